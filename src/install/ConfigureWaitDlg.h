#pragma once
// The small wait box that writes one registry key per selected stock and closes itself.
#include "platform/Dialog.h"

namespace setup {

class CConfigureWaitDlg : public CDialog {
public:
    CConfigureWaitDlg();
    bool OnInitDialog() override;
    bool WriteRegistry();
};

}  // namespace setup
