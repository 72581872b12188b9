/*
 * Wraps the streaming and the one-call form of the library's 128-bit hash, which give the same
 * result for the same bytes. The text form is fixed in length and order, so it parses back to the
 * same two halves.
 */
#include "base/Fingerprint.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace setup {

struct CFingerprinter::State {
    XXH3_state_t xxh;
};

CFingerprinter::CFingerprinter() : m_state(std::make_unique<State>()) { XXH3_128bits_reset(&m_state->xxh); }

// Defined here because deleting m_state needs the complete State.
CFingerprinter::~CFingerprinter() = default;

void CFingerprinter::Update(const void* data, size_t size) {
    if (size > 0) XXH3_128bits_update(&m_state->xxh, data, size);
}

// The digest leaves the state as it is, so more parts may follow.
Fingerprint CFingerprinter::Result() const {
    const XXH128_hash_t hash = XXH3_128bits_digest(&m_state->xxh);
    return Fingerprint{hash.high64, hash.low64};
}

Fingerprint FingerprintOf(const std::string& bytes) {
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return Fingerprint{hash.high64, hash.low64};
}

std::string FingerprintText(const Fingerprint& fingerprint) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    // Digit i counts from the low end of each half, hence the positions 15 and 31 minus i.
    for (int i = 0; i < 16; ++i) {
        text[15 - i] = kDigits[(fingerprint.high >> (4 * i)) & 0xF];
        text[31 - i] = kDigits[(fingerprint.low >> (4 * i)) & 0xF];
    }
    return text;
}

std::optional<Fingerprint> ParseFingerprint(const std::string& text) {
    if (text.size() != 32) return std::nullopt;
    Fingerprint result;
    for (size_t i = 0; i < 32; ++i) {
        const char c = text[i];
        uint64_t digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint64_t>(c - 'a' + 10);
        else return std::nullopt;
        uint64_t& half = i < 16 ? result.high : result.low;
        // Sixteen digits of four bits fill a half exactly, so nothing is shifted out.
        half = (half << 4) | digit;
    }
    return result;
}

}  // namespace setup
