/*
 * Converts between a file's bytes and the text that the parser and merger work on. The mark at the
 * start decides the encoding: without one the bytes pass unchanged, with the UTF-8 mark just the
 * mark is removed, and UTF-16 becomes UTF-8. EncodeRegFile puts the mark back and reverses the
 * conversion, and decoding UTF-16 runs it as a check that the same bytes return. Names and new
 * text cross to and from Windows-1252 through the last two functions.
 */
#include "platform/posix/registry/RegFileText.h"

#include <cstdint>

#include "base/Cp1252.h"

namespace setup::posix {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

// Surrogates are not refused: 0xD800 becomes ED A0 80, which TakeUtf8 reads back as 0xD800, so an
// unpaired half inside a UTF-16 file can survive the round trip.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Low byte first, so 0x20AC is written as AC 20. The value must fit in 16 bits; EncodeRegFile
// splits larger ones into a pair beforehand.
void AppendUtf16Le(std::string& out, uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

// Takes the code point of one UTF-8 sequence from the front of text (any three-byte form,
// surrogates included); a byte that starts no sequence stands for itself.
uint32_t TakeUtf8(std::string_view& text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // text must not be empty; both callers loop until it is.
    const unsigned char lead = byte(0);
    size_t length = 1;
    uint32_t c = lead;
    if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        c = lead & 0x07;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        c = lead & 0x1F;
    }
    if (length > text.size()) length = 1;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            // A byte that does not continue the sequence gives up just the lead: E9 61 62 yields
            // 0xE9, and the next call starts at 61.
            length = 1;
            c = lead;
            break;
        }
        c = (c << 6) | (byte(i) & 0x3F);
    }
    text.remove_prefix(length);
    return c;
}

}  // namespace

std::optional<RegFileText> DecodeRegFile(const std::string& bytes) {
    const std::string_view all(bytes);
    if (all.starts_with(kUtf8Mark)) return RegFileText{RegFileEncoding::kUtf8, bytes.substr(kUtf8Mark.size())};
    // UTF-8 without its mark also comes here and is kept as plain bytes.
    if (!all.starts_with(kUtf16LeMark)) return RegFileText{RegFileEncoding::kAnsi, bytes};
    const std::string_view units = all.substr(kUtf16LeMark.size());
    // An odd count cannot be whole 16-bit units, and unitAt below reads two bytes at a time.
    if (units.size() % 2 != 0) return std::nullopt;
    RegFileText file{RegFileEncoding::kUtf16Le, {}};
    file.text.reserve(units.size());
    const auto unitAt = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(units[i])) |
               static_cast<uint32_t>(static_cast<unsigned char>(units[i + 1])) << 8;
    };
    for (size_t i = 0; i < units.size(); i += 2) {
        uint32_t c = unitAt(i);
        // i + 3 must be inside the data so that the second unit can be read whole.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < units.size()) {
            const uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step over the
                // second unit keeps it from being written again by itself.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(file.text, c);
    }
    // A text that ends in the first half of a pair, or a pair written as two three-byte
    // forms, would not come back as the same bytes: refused as a whole.
    if (EncodeRegFile(file.encoding, file.text) != bytes) return std::nullopt;
    return file;
}

std::string EncodeRegFile(RegFileEncoding encoding, std::string_view text) {
    switch (encoding) {
        case RegFileEncoding::kAnsi: return std::string(text);
        case RegFileEncoding::kUtf8: return std::string(kUtf8Mark) + std::string(text);
        case RegFileEncoding::kUtf16Le: break;
    }
    std::string out(kUtf16LeMark);
    // An upper bound: one byte of text gives at most one unit, and a four-byte form gives two.
    out.reserve(2 + 2 * text.size());
    while (!text.empty()) {
        const uint32_t c = TakeUtf8(text);
        if (c >= 0x10000) {
            // The reverse of the joining in DecodeRegFile: 0x1F600 leaves 0xF600, whose upper bits
            // give D83D and lower ten bits DE00.
            AppendUtf16Le(out, 0xD800 + ((c - 0x10000) >> 10));
            AppendUtf16Le(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            AppendUtf16Le(out, c);
        }
    }
    return out;
}

std::string Cp1252AsRegFileText(RegFileEncoding encoding, std::string_view text) {
    if (encoding == RegFileEncoding::kAnsi) return std::string(text);
    std::string out;
    // UTF-16 files get UTF-8 here as well, since their text stays UTF-8 until EncodeRegFile.
    AppendCp1252AsUtf8(out, text);
    return out;
}

bool RegFileTextAsCp1252(RegFileEncoding encoding, std::string_view text, std::string& out) {
    out.clear();
    if (encoding == RegFileEncoding::kAnsi) {
        out.assign(text);
        return true;
    }
    // Each character on its own: a byte outside any UTF-8 sequence is no character of the
    // file's text and so names nothing this program writes.
    while (!text.empty()) {
        const uint32_t c = TakeUtf8(text);
        const int byte = UnicodeToCp1252(c);
        // out then holds the characters converted so far, so a caller must not use it after false.
        if (byte < 0) return false;
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

}  // namespace setup::posix
