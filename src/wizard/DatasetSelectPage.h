#pragma once
// "Auswahl der zu installierenden Datenbestände": one row with a check box per stock
// present on the medium, and the running total of the space the ticked stocks need.
#include <cstdint>
#include <string>

#include "wizard/WizardPage.h"

namespace setup {

class CDatasetSelectPage : public CWizardPage {
public:
    CDatasetSelectPage();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnListItemChanged(int listId, const ListItemChange& change) override;

    int64_t m_nRequiredK = 0;

private:
    void FillList();
    // Ticks the stocks that answers given in advance name.
    void TickPresetStocks();
    int FindRow(const std::string& label) const;
    void ShowRequired();
    void OnNext();
};

}  // namespace setup
