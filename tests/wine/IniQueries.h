#pragma once
// The query list and output format shared by ini_reference.exe (the Windows profile
// functions, run under Wine) and ini_native (the Linux reader), so that their outputs can be
// compared line by line.
//
// The query file has one query per line; arguments are hex-encoded bytes, "-" for a null
// pointer, "=" for the empty string:
//   names SIZE
//   string SECTION KEY DEFAULT SIZE
// Each query prints one line: the query, the return value and every byte of the buffer in
// hex ("ret=R buf=HEX"); bytes the call left untouched are "..". A guard area behind the
// buffer is checked and reported as "overrun" when written.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ini_queries {

constexpr unsigned char kFill = 0xCC;
constexpr size_t kGuard = 16;

using NamesCall = std::function<uint32_t(char* buffer, uint32_t size)>;
using StringCall = std::function<uint32_t(const char* section, const char* key, const char* def, char* buffer,
                                          uint32_t size)>;

inline bool Unhex(const char* text, std::string& out) {
    out.clear();
    if (std::strcmp(text, "-") == 0) return false;
    if (std::strcmp(text, "=") == 0) return true;
    for (size_t i = 0; text[i] && text[i + 1]; i += 2) {
        unsigned value = 0;
        std::sscanf(text + i, "%2x", &value);
        out.push_back(static_cast<char>(value));
    }
    return true;
}

inline void Print(const char* line, uint32_t result, const std::vector<unsigned char>& buffer, size_t size) {
    std::printf("%s ret=%lu buf=", line, static_cast<unsigned long>(result));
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

// Runs every query of the file; false when it cannot be read.
inline bool Run(const char* queriesPath, const NamesCall& names, const StringCall& string) {
    FILE* queries = std::fopen(queriesPath, "r");
    if (!queries) return false;
    char line[4096];
    while (std::fgets(line, sizeof line, queries)) {
        line[std::strcspn(line, "\r\n")] = 0;
        char a[1024], b[1024], c[1024];
        unsigned size = 0;
        if (std::sscanf(line, "names %u", &size) == 1) {
            std::vector<unsigned char> buffer(size + kGuard, kFill);
            Print(line, names(reinterpret_cast<char*>(buffer.data()), size), buffer, size);
        } else if (std::sscanf(line, "string %1023s %1023s %1023s %u", a, b, c, &size) == 4) {
            std::string section, key, def;
            const bool hasSection = Unhex(a, section), hasKey = Unhex(b, key), hasDef = Unhex(c, def);
            std::vector<unsigned char> buffer(size + kGuard, kFill);
            const uint32_t result = string(hasSection ? section.c_str() : nullptr, hasKey ? key.c_str() : nullptr,
                                           hasDef ? def.c_str() : nullptr, reinterpret_cast<char*>(buffer.data()),
                                           size);
            Print(line, result, buffer, size);
        } else if (line[0]) {
            std::printf("%s bad-query\n", line);
        }
    }
    std::fclose(queries);
    return true;
}

}  // namespace ini_queries
