#pragma once
// Telling text saved as UTF-8 from Windows-1252 text.
#include <cstddef>
#include <string_view>

namespace setup {

// Where the first sign of UTF-8 lies in text: a byte-order mark at the start, or else the
// first multi-byte sequence, provided every byte above 0x7F belongs to a well-formed
// sequence. Windows-1252 letters such as ä (E4) or ü (FC) between plain letters never form
// one. npos when the text does not look like UTF-8 (plain ASCII included).
size_t FirstUtf8Sign(std::string_view text);

}  // namespace setup
