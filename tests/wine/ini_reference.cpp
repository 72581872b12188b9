// Prints what the Windows profile functions return for an initialisation file, as the
// reference the Linux reader is compared with (see IniQueries.h for the format).
//
//   ini_reference.exe FILE QUERIES
#include <windows.h>

#include <cstdio>

#include "IniQueries.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ini_reference FILE QUERIES\n");
        return 2;
    }
    char full[MAX_PATH];
    if (!GetFullPathNameA(argv[1], MAX_PATH, full, nullptr)) return 2;
    const bool ok = ini_queries::Run(
        argv[2], [&](char* buffer, uint32_t size) { return GetPrivateProfileSectionNamesA(buffer, size, full); },
        [&](const char* section, const char* key, const char* def, char* buffer, uint32_t size) {
            return GetPrivateProfileStringA(section, key, def, buffer, size, full);
        });
    return ok ? 0 : 2;
}
