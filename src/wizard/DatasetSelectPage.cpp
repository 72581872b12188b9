#include "wizard/DatasetSelectPage.h"

#include <algorithm>

#include "base/Kilobytes.h"
#include "drive/ScanDatasetSize.h"
#include "install/CopySpace.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "base/TextCase.h"
#include "platform/Platform.h"
#include "wizard/InstallPage.h"

namespace setup {

namespace {

constexpr int kLabelColumnWidth = 230;
constexpr int kSizeColumnWidth = 88;

// Index of a state's check-box image: 0 no box, 1 empty box, 2 ticked box.
int CheckImage(unsigned state) { return std::max(0, static_cast<int>((state & kItemStateImageMask) >> 12) - 1); }

}  // namespace

CDatasetSelectPage::CDatasetSelectPage() : CWizardPage(IDD_DATASET_SELECT) {}

bool CDatasetSelectPage::OnInitDialog() {
    m_nRequiredK = BASE_REQUIRED_K;
    Window().SetItemText(IDC_REQUIRED, FormatKilobytes(m_nRequiredK));
    Sys().ui->BeginWaitCursor();
    SetUpPage();
    if (!IsWindowVisible()) ShowWindow(true);
    // Let the page paint with its first texts before the stocks are measured.
    Sys().ui->PumpMessages();
    Sys().ui->RestoreWaitCursor();

    FillList();
    TickPresetStocks();
    Window().SetItemText(IDC_AVAILABLE, g_pSetupData->m_strFreeSpace);
    Sys().ui->EndWaitCursor();
    return true;
}

void CDatasetSelectPage::FillList() {
    IDialogWindow& window = Window();
    window.ListSetExtendedStyle(IDC_DATASET_LIST, 0, kListExCheckBoxes | kListExFullRowSelect);
    window.ListInsertColumn(IDC_DATASET_LIST, 0, "Hersteller", kColumnLeft, kLabelColumnWidth);
    window.ListInsertColumn(IDC_DATASET_LIST, 1, "Größe", kColumnRight, kSizeColumnWidth);

    // Where the copy page will put the stocks; registered in place, nothing is copied.
    const std::string target = NormaliseInstallDir(g_pSetupData->m_szTargetPath);
    int index = 0;
    for (CDataset* dataset : g_pSetupData->m_datasets) {
        const int i = index++;
        Sys().ui->RestoreWaitCursor();
        const std::string label = dataset->m_strShortName;
        if (!IsOffered(*dataset)) continue;
        dataset->m_bSelected = 0;
        if (ScanDatasetSize(*g_pSetupData, *dataset)) window.ListInsertItem(IDC_DATASET_LIST, i, label);
        // The row shows what ticking it adds to the total: for a stock installed in the
        // target before, what its new edition's copy adds.
        if (g_bRegisterInPlace) {
            dataset->m_nNeededK = dataset->m_nSize;
            dataset->m_bNewEdition = 0;
        } else {
            MeasureCopySpace(*g_pSetupData, *dataset, target);
        }
        const int rows = window.ListGetItemCount(IDC_DATASET_LIST);
        for (int row = 0; row < rows; ++row)
            if (window.ListGetItemText(IDC_DATASET_LIST, row, 0) == label)
                window.ListSetItemText(IDC_DATASET_LIST, row, 1, FormatKilobytes(dataset->m_nNeededK));
    }
}

void CDatasetSelectPage::TickPresetStocks() {
    const SetupAnswers* presets = g_pSetupData->m_pPresets;
    if (!presets || !presets->stocks) return;
    IDialogWindow& window = Window();
    for (const std::string& name : *presets->stocks) {
        for (const CDataset* dataset : g_pSetupData->m_datasets) {
            if (!IsOffered(*dataset) || !EqualsNoCase(dataset->m_strSection, name)) continue;
            // Ticked the way a user ticks it: the list's notification does the rest.
            const int row = FindRow(dataset->m_strShortName);
            if (row >= 0 && !dataset->m_bSelected)
                window.ListSetItemState(IDC_DATASET_LIST, row, kStateImageChecked, kItemStateImageMask);
            break;
        }
    }
}

int CDatasetSelectPage::FindRow(const std::string& label) const {
    const int rows = Window().ListGetItemCount(IDC_DATASET_LIST);
    for (int row = 0; row < rows; ++row)
        if (Window().ListGetItemText(IDC_DATASET_LIST, row, 0) == label) return row;
    return -1;
}

void CDatasetSelectPage::ShowRequired() { Window().SetItemText(IDC_REQUIRED, FormatKilobytes(m_nRequiredK)); }

void CDatasetSelectPage::OnListItemChanged(int listId, const ListItemChange& change) {
    if (listId != IDC_DATASET_LIST) return;
    if (change.oldState == 0 && change.newState == 0) return;
    if (CheckImage(change.oldState) == CheckImage(change.newState)) return;

    IDialogWindow& window = Window();
    const std::string label = window.ListGetItemText(IDC_DATASET_LIST, change.item, 0);
    for (CDataset* dataset : g_pSetupData->m_datasets) {
        if (dataset->m_strShortName != label) continue;
        // The stock's flag decides, not the box; the box is then set to agree with the flag.
        if (!dataset->m_bSelected) {
            m_nRequiredK += dataset->m_nNeededK;
            window.ListSetItemState(IDC_DATASET_LIST, change.item, kStateImageChecked, kItemStateImageMask);
        } else {
            m_nRequiredK -= dataset->m_nNeededK;
            window.ListSetItemState(IDC_DATASET_LIST, change.item, kStateImageUnchecked, kItemStateImageMask);
        }
        dataset->m_bSelected = !dataset->m_bSelected;
        break;
    }
    ShowRequired();
    window.ListSetItemState(IDC_DATASET_LIST, -1, 0, kItemSelected);
}

void CDatasetSelectPage::OnCommand(int id) {
    if (id == IDC_NEXT) return OnNext();
    if (id == IDC_BACK) return EndDialog(WIZARD_BACK);
    CWizardPage::OnCommand(id);
}

void CDatasetSelectPage::OnNext() {
    if (RunInstallPage(*this) != WIZARD_BACK) EndDialog(IDOK);
}

}  // namespace setup
