#include "platform/posix/profile/IniDocument.h"

namespace setup::posix {
namespace {

// The key under which IniNamesEqual names meet: ASCII letters in lower case.
std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace

IniDocument::IniDocument(std::vector<IniSection> sections) : m_sections(std::move(sections)) {
    m_names.reserve(m_sections.size());
    m_index.reserve(m_sections.size());
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const std::string& name = m_sections[i].name;
        if (!name.empty()) m_names.push_back(name);
        m_index.try_emplace(FoldedName(name), i);  // the first of duplicates counts
    }
}

const IniSection* IniDocument::Find(std::string_view name) const {
    const auto found = m_index.find(FoldedName(name));
    return found == m_index.end() ? nullptr : &m_sections[found->second];
}

}  // namespace setup::posix
