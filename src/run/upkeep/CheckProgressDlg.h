#pragma once
// The copy page's window for the runs that look after installed stocks: the status line
// and the bar move as files are compared or copied again, and "Abbrechen" asks the work
// to stop after the file in hand. The work runs in the initialisation, as the copy does.
#include <cstdint>
#include <functional>
#include <string>

#include "install/CopyEngine.h"
#include "platform/Dialog.h"

namespace setup {

class CheckProgressDlg : public CDialog, public ICopyPage {
public:
    // heading: the first line above the bar ("Prüfe Datenbestände", ...).
    CheckProgressDlg(std::string heading, std::function<void(CheckProgressDlg&)> work);
    bool OnInitDialog() override;
    void OnCancel() override { m_bAbort = 1; }

    // The second line above the bar: the stock at work.
    void SetStockText(const std::string& text);

    // ICopyPage
    void SetStatusText(const std::string& text) override;
    void ProgressSetRange(int lower, int upper) override;
    void ProgressSetStep(int step) override;
    void ProgressSetPos(int pos) override;
    void ProgressStepIt() override;
    bool AbortRequested() const override { return m_bAbort != 0; }
    WindowHandle OwnerWindow() const override { return ParentHandle(); }

    uint8_t m_bAbort = 0;

private:
    std::string m_heading;
    std::function<void(CheckProgressDlg&)> m_work;
};

}  // namespace setup
