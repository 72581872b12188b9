#pragma once
// The text of an initialisation file the way the Windows profile functions decode it; the
// text is then read by the one reader of such text (base/IniText.h).
#include <string>
#include <string_view>

#include "base/IniText.h"

namespace setup::posix {

// The text of a file as Windows-1252: after a UTF-8 byte-order mark the UTF-8 text
// converted (a sequence that is not valid UTF-8 and a character the code page lacks each
// become '?'), after a UTF-16 mark (either byte order) the UTF-16 text converted likewise,
// else the bytes unchanged.
std::string DecodeIniText(std::string_view bytes);

}  // namespace setup::posix
