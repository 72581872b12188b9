/*
 * Carries out the copy from within the page's initialisation. The target path is normalised,
 * stored and checked, the space needed is summed and compared with the free space, and then a copy
 * engine runs with this page as its display. A refusal before the copy shows a message and closes
 * the page with WIZARD_BACK; afterwards the engine's result decides between closing and running
 * the finish page.
 */
#include "wizard/CopyProgressPage.h"

#include <cctype>

#include "base/Kilobytes.h"
#include "base/LeadingDecimal.h"
#include "install/CopySpace.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "wizard/FinishPage.h"
#include "wizard/TargetCheck.h"

namespace setup {

CCopyProgressPage::CCopyProgressPage() : CWizardPage(IDD_COPY_PROGRESS) {}

bool CCopyProgressPage::OnInitDialog() {
    SetUpPage();
    // RunCopy returns only after the copy has ended or been refused, so the page must be visible
    // before it starts.
    if (!IsWindowVisible()) ShowWindow(true);
    RunCopy();
    return true;
}

void CCopyProgressPage::RunCopy() {
    // With no stock selected the check still asks for this base amount.
    int64_t required = BASE_REQUIRED_K;
    const std::string target = NormaliseInstallDir(g_pSetupData->m_szTargetPath);
    if (!g_pSetupData->SetTargetPath(target)) {
        Sys().ui->ShowMessage(kTargetTooLongMessage);
        g_pSetupData->m_pEvents->TargetRefused(target);
        return EndDialog(WIZARD_BACK);
    }
    // A file where a folder belongs, or a path too long for the stocks' files: refused
    // before anything is measured against the free space or copied.
    if (const std::string problem = TargetUnfitForCopy(*g_pSetupData); !problem.empty()) {
        Sys().ui->ShowMessage(problem);
        g_pSetupData->m_pEvents->TargetRefused(target);
        return EndDialog(WIZARD_BACK);
    }
    // A stock installed over its own earlier installation counts what its copy adds.
    for (CDataset* dataset : g_pSetupData->m_datasets) {
        if (!dataset->m_bSelected) continue;
        MeasureCopySpace(*g_pSetupData, *dataset, target);
        required += dataset->m_nNeededK;
    }
    // The free space is read back from its text, not measured here. A number beyond 32 bits counts
    // as the largest 32-bit value, so "3000000000 K" is taken as 2147483647.
    const int32_t freeK = ParseLeadingDecimal(g_pSetupData->m_strFreeSpace);

    Window().SetItemText(IDC_AVAILABLE, "Freier Festplattenspeicher: " + FormatKilobytes(freeK));
    Window().SetItemText(IDC_REQUIRED, "Größe der zu installierenden Files: " + FormatKilobytes(required));
    g_pSetupData->m_pEvents->SpaceChecked(*g_pSetupData, required, freeK);
    // An exact fit passes: 500 K needed with 500 K free goes on to the copy.
    if (required > freeK) {
        Sys().ui->ShowMessage("Der Festplattenplatz reicht nicht zum Kopieren!\nBitte überprüfen Sie Ihre Angaben!");
        return EndDialog(WIZARD_BACK);
    }

    switch (CopySelectedDatasets()) {
        case COPY_ABORTED: return EndDialog(IDCANCEL);
        case COPY_NOTHING_SELECTED:
        case COPY_NOT_STARTED: return EndDialog(WIZARD_BACK);
        default: {
            // If the finish page answers WIZARD_BACK, this page stays open; another result is
            // passed on and closes it too.
            CFinishPage next;
            const int result = RunNext(next);
            if (result != WIZARD_BACK) EndDialog(result);
        }
    }
}

int CCopyProgressPage::CopySelectedDatasets() { return CCopyEngine(*this, *Sys().fs).CopySelectedDatasets(); }

// "Abbrechen" and the close button only ask the copy to stop; the page stays open.
void CCopyProgressPage::OnCancel() { m_bAbort = 1; }

void CCopyProgressPage::SetStatusText(const std::string& text) { Window().SetItemText(IDC_STATUS, text); }

void CCopyProgressPage::ProgressSetRange(int lower, int upper) { Window().ProgressSetRange(IDC_PROGRESS, lower, upper); }

void CCopyProgressPage::ProgressSetStep(int step) { Window().ProgressSetStep(IDC_PROGRESS, step); }

void CCopyProgressPage::ProgressSetPos(int pos) { Window().ProgressSetPos(IDC_PROGRESS, pos); }

void CCopyProgressPage::ProgressStepIt() { Window().ProgressStepIt(IDC_PROGRESS); }

}  // namespace setup
