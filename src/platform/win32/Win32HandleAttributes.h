#pragma once

#include <windows.h>

namespace setup::win32 {

// The attributes of an open file or folder, through its basic information where Windows has
// that call (Vista and later), else through the whole file information. The whole information
// asks for the volume too, which under Wine is a request to its mount manager each time.
bool AttributesOfOpen(HANDLE handle, DWORD& attributes);

}  // namespace setup::win32
