/*
 * Passes each request straight to Windows and its answer back unchanged: the number of characters
 * put into the caller's buffer, not counting the closing null.
 */
#include "platform/win32/Win32ProfileReader.h"

#include <windows.h>

namespace setup::win32 {

uint32_t Win32ProfileReader::GetSectionNames(char* buffer, uint32_t size, const std::string& file) {
    return GetPrivateProfileSectionNamesA(buffer, size, file.c_str());
}

uint32_t Win32ProfileReader::GetString(const char* section, const char* key, const char* def, char* buffer,
                                       uint32_t size, const std::string& file) {
    return GetPrivateProfileStringA(section, key, def, buffer, size, file.c_str());
}

}  // namespace setup::win32
