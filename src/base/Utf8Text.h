#pragma once
// UTF-8 itself: reading it piece by piece under one rule for bytes that are not UTF-8,
// writing code points, its byte-order mark, and telling UTF-8 text from Windows-1252 text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace setup {

// The mark editors put before UTF-8 text, and the marks of UTF-16 text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeByteOrderMark = "\xFE\xFF";

// What counts as a character: well-formed UTF-8 (no overlong form, nothing above U+10FFFF,
// no surrogate), or that and the three-byte forms of the UTF-16 surrogates, in which text
// converted from UTF-16 holds a surrogate without its other half.
enum class Utf8Form { kWellFormed, kWithSurrogates };

// One piece of UTF-8 text: a character, or bytes that are not UTF-8.
struct Utf8Piece {
    uint32_t codePoint = 0;  // the character's; the first byte's value for bytes that are not UTF-8
    size_t length = 1;       // the bytes it takes, at least one
    bool bad = false;        // the bytes are not UTF-8
    bool cutOff = false;     // bad because the text ends before the sequence its first byte starts
};

// The piece at text[at] (at < text.size()). The one rule for bytes that are not UTF-8, as
// Windows counts them when it converts: a byte that starts no sequence, or a stray
// continuation byte, is a piece of its own; a sequence that proves bad (a byte that does not
// continue it, an overlong form, a surrogate, a code point above U+10FFFF, the end of the
// text) is one piece of its first byte and the continuation bytes read until it did. A bad
// piece never holds the first byte of a character, so a reader that takes its bytes one by
// one reads the same as one that takes the piece whole. What a bad piece stands for is the
// reader's rule: kept as Windows-1252 bytes (Cp1252.h), '?' (initialisation files), or the
// code points of the bytes' values (registry files).
Utf8Piece NextUtf8(std::string_view text, size_t at, Utf8Form form = Utf8Form::kWellFormed);

// Writes the UTF-8 form of a code point (one to four bytes) at out; returns where it ends.
char* WriteUtf8(char* out, uint32_t codePoint);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, uint32_t codePoint);

// Where the first sign of UTF-8 lies in text: a byte-order mark at the start, or else the
// first multi-byte sequence, provided every byte above 0x7F belongs to a well-formed
// sequence. Windows-1252 letters such as ä (E4) or ü (FC) between plain letters never form
// one. npos when the text does not look like UTF-8 (plain ASCII included).
size_t FirstUtf8Sign(std::string_view text);

}  // namespace setup
