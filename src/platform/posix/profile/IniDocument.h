#pragma once
// A parsed initialisation file with its sections found by name in constant time, so that
// reading a catalogue section by section stays linear in its size.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/IniText.h"

namespace setup::posix {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::vector<IniSection> sections);

    const std::vector<IniSection>& Sections() const { return m_sections; }
    // The names of the sections with a non-empty name, in file order.
    const std::vector<std::string_view>& Names() const { return m_names; }
    // The first section of that name (compared as IniNamesEqual does); null when none.
    const IniSection* Find(std::string_view name) const;

private:
    std::vector<IniSection> m_sections;
    std::vector<std::string_view> m_names;  // into m_sections
    std::unordered_map<std::string, size_t> m_index;  // name with ASCII letters in lower case
};

}  // namespace setup::posix
