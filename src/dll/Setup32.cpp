// Setup32.dll: the free-space library that SETUP.EXE loads at run time.
#include <windows.h>

#include "dll/FreeSpaceText.h"

// Free space of a drive root such as "C:/" as text, e.g. "1234567 K frei": the kilobytes
// available to the calling user, from the 64-bit query, at most 2147483647. The text is
// NUL-terminated in text (textSize bytes); the result is its length, or 0 with an empty
// text when the drive cannot be queried or the buffer is too small.
//
// Calling convention: cdecl (the caller removes the arguments), exported under its plain
// name "GetFreeDiskSpace_Fat32" with no decoration; it matches setup::FreeSpaceProc.
extern "C" __declspec(dllexport) int __cdecl GetFreeDiskSpace_Fat32(const char* root, char* text, int textSize) {
    if (!text || textSize <= 0) return 0;
    text[0] = '\0';
    if (!root) return 0;
    ULARGE_INTEGER availableToCaller, totalBytes, totalFree;
    if (!GetDiskFreeSpaceExA(root, &availableToCaller, &totalBytes, &totalFree)) return 0;
    return setup::FormatFreeSpaceText(availableToCaller.QuadPart, text, textSize);
}
