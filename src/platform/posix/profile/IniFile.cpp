#include "platform/posix/profile/IniFile.h"

#include <cstdint>

#include "base/Cp1252.h"
#include "base/Utf8Text.h"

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

// UTF-8 as Windows decodes it for the profile functions: a piece that is not UTF-8
// (Utf8Text.h) is one '?', and a sequence cut off by the end of the text ends it with one.
std::string DecodeUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const Utf8Piece piece = NextUtf8(s, i);
        if (piece.cutOff) {
            out.push_back('?');
            break;
        }
        if (piece.bad) out.push_back('?');
        else AppendCodePoint(out, piece.codePoint);
        i += piece.length;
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
    if (bytes.starts_with(kUtf8ByteOrderMark)) return DecodeUtf8(bytes.substr(kUtf8ByteOrderMark.size()));
    if (bytes.starts_with(kUtf16LeByteOrderMark)) return DecodeUtf16(bytes.substr(kUtf16LeByteOrderMark.size()), false);
    if (bytes.starts_with(kUtf16BeByteOrderMark)) return DecodeUtf16(bytes.substr(kUtf16BeByteOrderMark.size()), true);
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
