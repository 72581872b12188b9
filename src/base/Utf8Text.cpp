/*
 * NextUtf8 is the one decoder: it reads a piece at a position and reports its code point and
 * length, or marks it bad. The length is at least 1 even then, so a loop that adds it to its
 * position moves on. WriteUtf8 is the counterpart for a single code point. FirstUtf8Sign uses the
 * decoder to judge whether a whole text is UTF-8.
 */
#include "base/Utf8Text.h"

namespace setup {

// The position must lie inside the text, since the first byte is read without a check. A bad piece
// carries that byte as its code point.
Utf8Piece NextUtf8(std::string_view text, size_t at, Utf8Form form) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, false, false};
    // The continuation bytes the first byte asks for.
    const size_t wanted = (lead >= 0xC2 && lead <= 0xDF)   ? 1
                          : (lead >= 0xE0 && lead <= 0xEF) ? 2
                          : (lead >= 0xF0 && lead <= 0xF4) ? 3
                                                           : 0;
    if (wanted == 0) return {lead, 1, true, false};
    const auto continues = [&](size_t k) {
        return k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
    };
    const auto bits = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[k]) & 0x3F); };
    // When a continuation byte is missing, the length stops before the byte in its place, so that
    // byte is read afresh as the start of the next piece.
    const auto bad = [&](size_t length) { return Utf8Piece{lead, length, true, false}; };
    // Fewer bytes are left than the first one asks for. E2 82 at the end of the text gives a bad
    // piece of length 2, with the last field set.
    if (at + 1 + wanted > text.size()) {
        size_t length = 1;
        while (length <= wanted && continues(at + length)) ++length;
        return {lead, length, true, true};
    }
    static constexpr uint8_t kLeadBits[4] = {0x7F, 0x1F, 0x0F, 0x07};
    // Takes the payload of the first byte. For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
    uint32_t cp = lead & kLeadBits[wanted];
    size_t length = 1;
    // Each step takes one continuation byte; the checks fall where the bits they need are in.
    if (wanted == 3) {
        if (!continues(at + length)) return bad(length);
        cp = (cp << 6) | bits(at + length);
        ++length;
        if (cp < 0x10) return bad(length);  // overlong
    }
    if (wanted >= 2) {
        if (!continues(at + length)) return bad(length);
        cp = (cp << 6) | bits(at + length);
        // Here cp lacks only its last six bits, so the limits are shifted by six: F4 90 80 reaches
        // 0x4400 and is refused.
        if (cp >= (0x110000 >> 6)) return bad(length);  // above U+10FFFF
        ++length;
        if (cp < 0x20) return bad(length);  // overlong
        // ED A0 gives 0x360, the start of the surrogates. Only the well-formed reading refuses
        // them.
        if (form == Utf8Form::kWellFormed && cp >= (0xD800 >> 6) && cp <= (0xDFFF >> 6)) return bad(length);
    }
    if (!continues(at + length)) return bad(length);
    cp = (cp << 6) | bits(at + length);
    ++length;
    if (cp < 0x80) return bad(length);
    return {cp, length, false, false};
}

// Needs room for up to four bytes, adds no NUL and does not check that cp is a valid code point.
char* WriteUtf8(char* out, uint32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
    char bytes[4];
    out.append(bytes, WriteUtf8(bytes, codePoint));
}

size_t FirstUtf8Sign(std::string_view text) {
    // A byte order mark decides at once; what follows it is not examined.
    if (text.starts_with(kUtf8ByteOrderMark)) return 0;
    size_t first = std::string_view::npos;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Piece piece = NextUtf8(text, i);
        // One bad piece denies the whole text, which is why the scan goes on after the first sign
        // is found. Plain ASCII gives npos as well.
        if (piece.bad) return std::string_view::npos;
        if (first == std::string_view::npos) first = i;
        i += piece.length;
    }
    return first;
}

}  // namespace setup
