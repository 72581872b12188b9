/*
 * Keeps parsed sections with an index of positions by folded name and a list of views of their
 * names, both of which rely on the section vector staying unchanged after construction.
 */
#include "platform/posix/profile/IniDocument.h"

namespace setup::posix {

IniDocument::IniDocument(std::vector<IniSection> sections) : m_sections(std::move(sections)) {
    m_names.reserve(m_sections.size());
    m_index.reserve(m_sections.size());
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const std::string& name = m_sections[i].name;
        // Unnamed sections are not listed, yet Find still reaches the first.
        if (!name.empty()) m_names.push_back(name);
        m_index.try_emplace(IniFoldedName(name), i);  // the first of duplicates counts
    }
}

const IniSection* IniDocument::Find(std::string_view name) const {
    const auto found = m_index.find(IniFoldedName(name));
    return found == m_index.end() ? nullptr : &m_sections[found->second];
}

}  // namespace setup::posix
