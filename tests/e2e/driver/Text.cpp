/*
 * Converts between UTF-8 and Windows-1252 by way of UTF-16, as Windows offers no direct conversion
 * between two code pages.
 */
#include "Text.h"

#include <windows.h>

namespace e2e {
namespace {

std::string Convert(const std::string& text, UINT from, UINT to) {
    // The conversion functions treat a length of 0 as an error, so empty text returns early.
    if (text.empty()) return {};
    // Each step runs twice, first to measure and then to fill. Passing the length keeps embedded
    // NULs and adds no terminator.
    const int wideLength = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(), wideLength);
    const int length = WideCharToMultiByte(to, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(to, 0, wide.data(), wideLength, out.data(), length, nullptr, nullptr);
    return out;
}

}  // namespace

std::string Cp1252FromUtf8(const std::string& utf8) { return Convert(utf8, CP_UTF8, 1252); }

std::string Utf8FromCp1252(const std::string& cp1252) { return Convert(cp1252, 1252, CP_UTF8); }

std::string Printable(const std::string& cp1252) {
    std::string escaped;
    for (char c : cp1252) {
        if (c == '\n') escaped += "\\n";
        else if (c == '\r') escaped += "\\r";
        else if (c == '\t') escaped += "\\t";
        else escaped += c;
    }
    // Escaping comes first, while each character is still one byte.
    return Utf8FromCp1252(escaped);
}

}  // namespace e2e
