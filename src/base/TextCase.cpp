/*
 * UpperCase is the one rule for letters, and folding, hashing and comparing all follow it. Names
 * equal under EqualsNoCase therefore have the same folded form and the same hash.
 */
#include "base/TextCase.h"

namespace setup {

char UpperCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 0x20);
    // 0xF7 is the division sign; without the exception it would match the multiplication sign at
    // 0xD7.
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<char>(byte - 0x20);
    // These capitals do not lie 0x20 below: 0xFF less 0x20 would be 0xDF, the sharp s.
    switch (byte) {
        case 0x9A: return static_cast<char>(0x8A);  // š
        case 0x9C: return static_cast<char>(0x8C);  // œ
        case 0x9E: return static_cast<char>(0x8E);  // ž
        case 0xFF: return static_cast<char>(0x9F);  // ÿ
        default: return c;
    }
}

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = UpperCase(c);
    return folded;
}

uint64_t FoldedHash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // Plain ASCII, by far the most, without a call.
        const auto byte = static_cast<unsigned char>(c);
        // Must give what UpperCase gives, or the hash would no longer fit Folded.
        const unsigned char upper = byte >= 0x80                 ? static_cast<unsigned char>(UpperCase(c))
                                    : byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A')
                                                                 : byte;
        hash ^= upper;
        // The product wraps modulo 2 to the 64th, as the hash intends.
        hash *= 1099511628211ull;
    }
    return hash;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperCase(a[i]) != UpperCase(b[i])) return false;
    return true;
}

}  // namespace setup
