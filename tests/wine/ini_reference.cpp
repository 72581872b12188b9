// Prints what the Windows profile functions return for an initialisation file, as the
// reference the Linux reader is compared with.
//
//   ini_reference.exe FILE QUERIES
//
// QUERIES is a text file with one query per line; arguments are hex-encoded bytes, "-"
// for a null pointer:
//   names SIZE
//   string SECTION KEY DEFAULT SIZE
// Each query prints one line: the query, the return value and every byte of the buffer
// in hex ("ret=R buf=HEX"); bytes the call left untouched are "..". A guard area behind
// the buffer is checked and reported as "overrun" when written.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kFill = 0xCC;
constexpr size_t kGuard = 16;

bool Unhex(const char* text, std::string& out) {
    out.clear();
    if (std::strcmp(text, "-") == 0) return false;
    if (std::strcmp(text, "=") == 0) return true;  // the empty string
    for (size_t i = 0; text[i] && text[i + 1]; i += 2) {
        unsigned value = 0;
        std::sscanf(text + i, "%2x", &value);
        out.push_back(static_cast<char>(value));
    }
    return true;
}

void PrintBuffer(const std::vector<unsigned char>& buffer, size_t size) {
    std::printf(" buf=");
    for (size_t i = 0; i < size; ++i) {
        if (buffer[i] == kFill) std::printf("..");
        else std::printf("%02x", buffer[i]);
    }
    for (size_t i = size; i < size + kGuard; ++i) {
        if (buffer[i] != kFill) {
            std::printf(" overrun");
            break;
        }
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ini_reference FILE QUERIES\n");
        return 2;
    }
    char full[MAX_PATH];
    if (!GetFullPathNameA(argv[1], MAX_PATH, full, nullptr)) return 2;
    FILE* queries = std::fopen(argv[2], "r");
    if (!queries) return 2;
    char line[4096];
    while (std::fgets(line, sizeof line, queries)) {
        line[std::strcspn(line, "\r\n")] = 0;
        char a[1024], b[1024], c[1024];
        unsigned size = 0;
        if (std::sscanf(line, "names %u", &size) == 1) {
            std::vector<unsigned char> buffer(size + kGuard, kFill);
            DWORD ret = GetPrivateProfileSectionNamesA(reinterpret_cast<char*>(buffer.data()), size, full);
            std::printf("%s ret=%lu", line, static_cast<unsigned long>(ret));
            PrintBuffer(buffer, size);
        } else if (std::sscanf(line, "string %1023s %1023s %1023s %u", a, b, c, &size) == 4) {
            std::string section, key, def;
            bool hasSection = Unhex(a, section), hasKey = Unhex(b, key), hasDef = Unhex(c, def);
            std::vector<unsigned char> buffer(size + kGuard, kFill);
            DWORD ret = GetPrivateProfileStringA(hasSection ? section.c_str() : nullptr, hasKey ? key.c_str() : nullptr,
                                                 hasDef ? def.c_str() : nullptr,
                                                 reinterpret_cast<char*>(buffer.data()), size, full);
            std::printf("%s ret=%lu", line, static_cast<unsigned long>(ret));
            PrintBuffer(buffer, size);
        } else if (line[0]) {
            std::printf("%s bad-query\n", line);
        }
    }
    std::fclose(queries);
    return 0;
}
