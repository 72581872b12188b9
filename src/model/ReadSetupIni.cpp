#include <cstring>
#include <vector>

#include "model/CatalogueNames.h"
#include "base/LeadingDecimal.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {

namespace {

constexpr uint32_t kFirstNamesBlock = 512;
constexpr uint32_t kLargestNamesBlock = 64u << 20;
constexpr uint32_t kShortNameBuffer = 100;
constexpr uint32_t kNumberBuffer = 12;

// Every section name of the file, each followed by a NUL, and one more NUL at the end.
// The block grows until the names fit, so no stock is ever dropped.
std::vector<char> ReadSectionNames(const std::string& file) {
    std::vector<char> block(kFirstNamesBlock);
    for (;;) {
        const uint32_t size = static_cast<uint32_t>(block.size());
        const uint32_t placed = Sys().profile->GetSectionNames(block.data(), size, file);
        if (placed == 0) return {};
        if (placed < size - 2 || size >= kLargestNamesBlock) return block;
        block.assign(size * 2, '\0');
    }
}

}  // namespace

bool CSetupData::ReadSetupIni() {
    const std::string file = CatalogueFile(m_strSourceDir);
    DestroyDatasets();

    const std::vector<char> names = ReadSectionNames(file);
    if (names.empty() || names[0] == '\0') {
        Sys().ui->ShowMessage("Fehler beim Einlesen der Setup.INI");
        return false;
    }

    char shortName[kShortNameBuffer];
    char number[kNumberBuffer];
    for (const char* name = names.data(); *name != '\0'; name += std::strlen(name) + 1) {
        // The name becomes a directory below the medium and the target and a registry key.
        if (!IsPlainDirectoryName(name)) {
            Sys().ui->ShowMessage(std::string("Fehler beim Einlesen der Setup.INI\nUngültiger Bestandsname: ") + name);
            return false;
        }
        if (Sys().profile->GetString(name, "Kurzform", "Fehler", shortName, kShortNameBuffer, file) == 0) {
            Sys().ui->ShowMessage("Fehler beim Einlesen der Setup.INI\nKurzform darf nicht leer sein");
            return false;
        }
        auto* dataset = new CDataset;
        m_pNewDataset = dataset;
        m_datasets.push_back(dataset);
        dataset->m_strSection = name;
        dataset->m_strShortName = shortName;
        dataset->m_bSelected = 0;
        if (Sys().profile->GetString(name, "Bestandsnummer", nullptr, number, kNumberBuffer, file) == 0)
            dataset->m_nStockNumber = 0;
        else
            dataset->m_nStockNumber = ParseLeadingDecimal(number);
    }
    return true;
}

}  // namespace setup
