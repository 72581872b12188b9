#pragma once
// The usual discs a medium is burnt on, and which of them a number of bytes fits.
#include <cstdint>
#include <span>
#include <string>

namespace setup {

inline constexpr uint64_t kSectorBytes = 2048;

inline constexpr uint64_t SectorsOf(uint64_t bytes) { return (bytes + kSectorBytes - 1) / kSectorBytes; }

struct Disc {
    const char* name;
    uint64_t bytes;  // what the disc holds for data
};

// CD (700 MB), DVD (4.7 GB), DVD with two layers (8.5 GB) and BD (25 GB), smallest first.
std::span<const Disc> UsualDiscs();

// The smallest usual disc that holds bytes; null when none does.
const Disc* SmallestDiscFor(uint64_t bytes);

// bytes in megabytes (10^6), rounded up: "12 MB".
std::string Megabytes(uint64_t bytes);

}  // namespace setup
