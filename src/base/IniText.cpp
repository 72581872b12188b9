/*
 * The parser makes one pass over the text, line by line. Each line is cut out as a view, trimmed,
 * and then becomes a section or a key, and keys go to the section opened last. Names and values
 * are copied into strings, so the result does not depend on the text afterwards.
 */
#include "base/IniText.h"

namespace setup {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsIniBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsIniBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Without a NUL, find gives npos and the whole text is taken. Callers trim first, so a blank just
// before a NUL stays.
std::string UpToNul(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsIniBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1A'; }

bool IniNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::string IniFoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = LowerAscii(c);
    return folded;
}

IniText ParseIni(std::string_view text) {
    IniText ini;
    std::vector<IniSection>& sections = ini.sections;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        while (pos < text.size() && !IsLineEnd(text[pos])) ++pos;
        const std::string_view line = Trim(text.substr(start, pos - start));
        while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
        if (line.empty()) continue;

        if (line.front() == '[') {
            // "[a]b] x" gives the name "a]b". As the line starts with '[', close is at least 1 and
            // the length below cannot wrap.
            const size_t close = line.find_last_of(']');
            if (close != std::string_view::npos) {
                sections.push_back(IniSection{UpToNul(Trim(line.substr(1, close - 1))), {}});
                continue;
            }
        }
        IniKey key;
        // "a=b=c" gives the name "a" and the value "b=c"; "a=" gives an empty value, which differs
        // from none.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            key.name = UpToNul(line);
        } else {
            key.name = UpToNul(Trim(line.substr(0, equals)));
            key.value = UpToNul(Trim(line.substr(equals + 1)));
        }
        (sections.empty() ? ini.beforeSections : sections.back().keys).push_back(std::move(key));
    }
    return ini;
}

}  // namespace setup
