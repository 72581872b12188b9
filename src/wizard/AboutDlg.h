#pragma once
#include "platform/Dialog.h"
#include "res/ResourceIds.h"

namespace setup {

// "Info über Setup": shows the program's name and version; OK, Enter and Escape close it.
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};

}  // namespace setup
