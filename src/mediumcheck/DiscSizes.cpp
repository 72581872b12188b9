#include "mediumcheck/DiscSizes.h"

#include <array>

namespace setup {

namespace {

// Sectors of 2048 bytes each: a 80-minute CD-R, DVD±R, DVD±R DL, single-layer BD-R.
constexpr std::array<Disc, 4> kDiscs{{
    {"CD (700 MB)", 359'847 * kSectorBytes},
    {"DVD (4,7 GB)", 2'295'104 * kSectorBytes},
    {"DVD DL (8,5 GB)", 4'171'712 * kSectorBytes},
    {"BD (25 GB)", 12'219'392 * kSectorBytes},
}};

}  // namespace

std::span<const Disc> UsualDiscs() { return kDiscs; }

const Disc* SmallestDiscFor(uint64_t bytes) {
    for (const Disc& disc : kDiscs)
        if (bytes <= disc.bytes) return &disc;
    return nullptr;
}

std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + 999'999) / 1'000'000) + " MB"; }

}  // namespace setup
