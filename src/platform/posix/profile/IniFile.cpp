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

}  // namespace

std::string DecodeIniText(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) return DecodeUtf8(bytes.substr(kUtf8ByteOrderMark.size()));
    if (bytes.starts_with(kUtf16LeByteOrderMark)) return DecodeUtf16(bytes.substr(kUtf16LeByteOrderMark.size()), false);
    if (bytes.starts_with(kUtf16BeByteOrderMark)) return DecodeUtf16(bytes.substr(kUtf16BeByteOrderMark.size()), true);
    return std::string(bytes);
}

}  // namespace setup::posix
