#pragma once
// The copy page's window for the runs that look after installed stocks: the status line
// and the bar move as files are compared or copied again, and "Abbrechen" asks the work
// to stop after the file in hand. The work runs in the initialisation, as the copy does.
#include <functional>
#include <string>

#include "install/CopyPageControls.h"
#include "platform/Dialog.h"

namespace setup {

class CheckProgressDlg : public CDialog, public CCopyPageControls {
public:
    // heading: the first line above the bar ("Prüfe Datenbestände", ...).
    CheckProgressDlg(std::string heading, std::function<void(CheckProgressDlg&)> work);
    bool OnInitDialog() override;
    void OnCancel() override { RequestAbort(); }

    // The second line above the bar: the stock at work.
    void SetStockText(const std::string& text);

private:
    std::string m_heading;
    std::function<void(CheckProgressDlg&)> m_work;
};

}  // namespace setup
