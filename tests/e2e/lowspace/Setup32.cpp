// A stand-in for Setup32.dll that reports a nearly full drive, so that the end-to-end
// tests can show the copy page refusing to copy. Same export and calling convention as
// the real library (src/dll/Setup32.cpp).
#include <cstring>

namespace {
constexpr char kFreeSpaceText[] = "10 K frei";
}

extern "C" __declspec(dllexport) int __cdecl GetFreeDiskSpace_Fat32(const char* root, char* text, int textSize) {
    if (!text || textSize <= 0) return 0;
    text[0] = '\0';
    if (!root || textSize <= static_cast<int>(std::strlen(kFreeSpaceText))) return 0;
    std::strcpy(text, kFreeSpaceText);
    return static_cast<int>(std::strlen(kFreeSpaceText));
}
