/*
 * Keeps ordered sections of key and value pairs that a test fills through Add and its reader
 * queries through the two profile calls.
 */
#pragma once
// An in-memory catalogue that answers with the contracts of the Windows profile functions.
#include <string>
#include <utility>
#include <vector>

#include "platform/Profile.h"

namespace setup::testing {

class FakeProfile : public IProfileReader {
public:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    std::vector<Section> sections;
    // When false, GetSectionNames delivers an empty list, while GetString still answers from
    // sections.
    bool readable = true;
    int sectionNameCalls = 0;

    // Returns the object so that calls can be chained. Sections of the same name are not merged.
    FakeProfile& Add(std::string name, std::vector<std::pair<std::string, std::string>> keys) {
        sections.push_back({std::move(name), std::move(keys)});
        return *this;
    }

    uint32_t GetSectionNames(char* buffer, uint32_t size, const std::string& file) override;
    uint32_t GetString(const char* section, const char* key, const char* def, char* buffer, uint32_t size,
                       const std::string& file) override;
};

}  // namespace setup::testing
