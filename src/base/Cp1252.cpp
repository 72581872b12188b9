/*
 * One table covers the bytes 0x80 to 0x9F; all other bytes equal their code points. Text going out
 * is turned byte by byte into code points, which Utf8Text.h writes. Text coming in is split there
 * into pieces, and their code points are looked up backwards in the table. The whole-string
 * functions reserve room and leave the work to the appending ones.
 */
#include "base/Cp1252.h"

#include "base/Utf8Text.h"

namespace setup {
namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined ones map to themselves.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

uint32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// U+20AC stands at index 0 and gives 0x80. U+0081 is found at index 1 and gives 0x81, but U+0080
// is not in the table and gives -1.
int UnicodeToCp1252(uint32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint) return 0x80 + i;
    }
    return -1;
}

char* WriteCp1252AsUtf8(char* out, unsigned char byte) { return WriteUtf8(out, Cp1252ToUnicode(byte)); }

void AppendCp1252AsUtf8(std::string& out, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII, the usual case for file names, are taken over as they are.
        size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
        out.append(text, i, end - i);
        if (end == text.size()) return;
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(text[end])));
        i = end + 1;
    }
}

bool AppendUtf8AsCp1252(std::string& out, std::string_view text) {
    bool exact = true;
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(text[i++]);
            continue;
        }
        const Utf8Piece piece = NextUtf8(text, i);
        if (piece.bad) {
            // Kept bytes leave exact as it is; only a '?' clears it.
            out.append(text, i, piece.length);  // not UTF-8: the bytes themselves
            i += piece.length;
            continue;
        }
        const int mapped = UnicodeToCp1252(piece.codePoint);
        if (mapped < 0) {
            out.push_back('?');
            exact = false;
        } else {
            out.push_back(static_cast<char>(mapped));
        }
        i += piece.length;
    }
    return exact;
}

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    AppendCp1252AsUtf8(out, text);
    return out;
}

std::string Utf8ToCp1252(const std::string& text) {
    std::string out;
    // Enough for the whole result: a character shrinks to one byte and a bad piece keeps its
    // length.
    out.reserve(text.size());
    AppendUtf8AsCp1252(out, text);
    return out;
}

}  // namespace setup
