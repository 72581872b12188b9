#pragma once
// The fingerprint of a file's content: XXH3 with 128 bits. Chosen because it is fast (a copy
// computes it on the bytes it reads anyway, at far more than disk speed), well kept (Debian's
// libxxhash), and one header-only source for the Linux and the Windows build. It is no
// security hash: it tells that a file changed, not that nobody forged it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace setup {

struct Fingerprint {
    uint64_t high = 0;
    uint64_t low = 0;
    bool operator==(const Fingerprint&) const = default;
};

// Computes a fingerprint over bytes given in parts, in order.
class CFingerprinter {
public:
    CFingerprinter();
    ~CFingerprinter();
    CFingerprinter(const CFingerprinter&) = delete;
    CFingerprinter& operator=(const CFingerprinter&) = delete;
    void Update(const void* data, size_t size);
    Fingerprint Result() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

Fingerprint FingerprintOf(const std::string& bytes);

// 32 lower-case hexadecimal digits, the high half first; and back (none for other text).
std::string FingerprintText(const Fingerprint& fingerprint);
std::optional<Fingerprint> ParseFingerprint(const std::string& text);

}  // namespace setup
