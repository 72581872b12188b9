#include "platform/posix/profile/IniFile.h"

#include <cstdint>

#include "base/Cp1252.h"

namespace setup::posix {
namespace {

void AppendCodeUnit(std::string& out, uint32_t unit) {
    const int byte = UnicodeToCp1252(unit);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
}

void AppendCodePoint(std::string& out, uint32_t cp) {
    if (cp > 0xFFFF) {
        out += "??";  // a surrogate pair: two characters the code page lacks
    } else {
        AppendCodeUnit(out, cp);
    }
}

// UTF-8 as Windows decodes it for the profile functions: the longest start of a
// well-formed sequence counts as one invalid character, a stray byte as one, and a
// sequence cut off by the end of the text ends it with one.
std::string DecodeUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    static constexpr uint8_t kMask[4] = {0x7F, 0x1F, 0x0F, 0x07};
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        const unsigned length = (lead >= 0xC2 && lead <= 0xDF)   ? 1
                                : (lead >= 0xE0 && lead <= 0xEF) ? 2
                                : (lead >= 0xF0 && lead <= 0xF4) ? 3
                                                                 : 0;
        const size_t end = i + 1 + length;
        if (end > s.size()) {
            out.push_back('?');
            break;
        }
        const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]) ^ 0x80u; };
        uint32_t cp = lead & kMask[length];
        size_t consumed = i;
        bool valid = false;
        switch (length) {
        case 3:
            if (at(end - 3) >= 0x40) break;
            cp = (cp << 6) | at(end - 3);
            ++consumed;
            if (cp < 0x10) break;
            [[fallthrough]];
        case 2:
            if (at(end - 2) >= 0x40) break;
            cp = (cp << 6) | at(end - 2);
            if (cp >= (0x110000 >> 6)) break;
            ++consumed;
            if (cp < 0x20) break;
            if (cp >= (0xD800 >> 6) && cp <= (0xDFFF >> 6)) break;
            [[fallthrough]];
        case 1:
            if (at(end - 1) >= 0x40) break;
            cp = (cp << 6) | at(end - 1);
            ++consumed;
            if (cp < 0x80) break;
            valid = true;
            break;
        default:
            break;
        }
        if (valid) AppendCodePoint(out, cp);
        else out.push_back('?');
        i = consumed + 1;
    }
    return out;
}

std::string DecodeUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size() / 2);
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const auto first = static_cast<unsigned char>(s[i]);
        const auto second = static_cast<unsigned char>(s[i + 1]);
        AppendCodeUnit(out, bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return out;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsIniBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsIniBlank(s.back())) s.remove_suffix(1);
    return s;
}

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

std::string DecodeIniText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return DecodeUtf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
    return std::string(bytes);
}

std::vector<IniSection> ParseIni(std::string_view text) {
    std::vector<IniSection> sections;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        while (pos < text.size() && !IsLineEnd(text[pos])) ++pos;
        const std::string_view line = Trim(text.substr(start, pos - start));
        while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
        if (line.empty()) continue;

        if (line.front() == '[') {
            const size_t close = line.find_last_of(']');
            if (close != std::string_view::npos) {
                sections.push_back(IniSection{UpToNul(Trim(line.substr(1, close - 1))), {}});
                continue;
            }
        }
        if (sections.empty()) continue;  // before the first section
        IniKey key;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            key.name = UpToNul(line);
        } else {
            key.name = UpToNul(Trim(line.substr(0, equals)));
            key.value = UpToNul(Trim(line.substr(equals + 1)));
        }
        sections.back().keys.push_back(std::move(key));
    }
    return sections;
}

}  // namespace setup::posix
