#include "model/CatalogueSections.h"

#include <cstring>

#include "base/LeadingDecimal.h"
#include "model/CatalogueNames.h"
#include "model/Dataset.h"
#include "platform/Platform.h"

namespace setup {

namespace {

constexpr uint32_t kFirstNamesBlock = 512;
constexpr uint32_t kLargestNamesBlock = 64u << 20;
constexpr uint32_t kShortNameBuffer = 100;
constexpr uint32_t kNumberBuffer = 12;

// Every section name of the file, each followed by a NUL, and one more NUL at the end.
// The block grows until the names fit, so no stock is ever dropped.
std::vector<char> ReadNamesBlock(const std::string& file) {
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

std::vector<std::string> ReadSectionNames(const std::string& file) {
    const std::vector<char> block = ReadNamesBlock(file);
    std::vector<std::string> names;
    if (block.empty()) return names;
    for (const char* name = block.data(); *name != '\0'; name += std::strlen(name) + 1) names.emplace_back(name);
    return names;
}

SectionRead ReadSection(const std::string& file, const std::string& name, CDataset& dataset) {
    // The name becomes a directory below the medium and the target and a registry key.
    if (!IsPlainDirectoryName(name)) return SectionRead::kBadName;
    char shortName[kShortNameBuffer];
    if (Sys().profile->GetString(name.c_str(), "Kurzform", "Fehler", shortName, kShortNameBuffer, file) == 0)
        return SectionRead::kEmptyShortName;
    dataset.m_strSection = name;
    dataset.m_strShortName = shortName;
    dataset.m_bSelected = 0;
    char number[kNumberBuffer];
    if (Sys().profile->GetString(name.c_str(), "Bestandsnummer", nullptr, number, kNumberBuffer, file) == 0)
        dataset.m_nStockNumber = 0;
    else
        dataset.m_nStockNumber = ParseLeadingDecimal(number);
    return SectionRead::kRead;
}

std::string SectionReadMessage(SectionRead how, const std::string& name) {
    const std::string failed = "Fehler beim Einlesen der Setup.INI";
    switch (how) {
        case SectionRead::kBadName: return failed + "\nUngültiger Bestandsname: " + name;
        case SectionRead::kEmptyShortName: return failed + "\nKurzform darf nicht leer sein";
        case SectionRead::kRead: break;
    }
    return failed;
}

}  // namespace setup
