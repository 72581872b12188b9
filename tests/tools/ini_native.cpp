// Prints what the Linux profile reader returns for an initialisation file, in the format of
// ini_reference.exe (see IniQueries.h).
//
//   ini_native FILE QUERIES        (FILE is a host path)
#include <cstdio>

#include "wine/IniQueries.h"
#include "platform/posix/dospath/DosPath.h"
#include "platform/posix/profile/IniProfileReader.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ini_native FILE QUERIES\n");
        return 2;
    }
    const std::string file = setup::posix::ToDosPath(argv[1]);
    setup::posix::IniProfileReader reader;
    const bool ok = ini_queries::Run(
        argv[2], [&](char* buffer, uint32_t size) { return reader.GetSectionNames(buffer, size, file); },
        [&](const char* section, const char* key, const char* def, char* buffer, uint32_t size) {
            return reader.GetString(section, key, def, buffer, size, file);
        });
    return ok ? 0 : 2;
}
