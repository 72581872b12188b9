/*
 * Builds the hidden names of temporary files and takes them apart again, so that a sweep for
 * leftovers can tell which process wrote one and for which file. Parsing goes from the right,
 * since the destination's name may itself contain dots: suffix, nanoseconds, counter, process id,
 * and the rest is the name. Both directions share the suffix and the length limit, so the format
 * must change in both at once.
 */
#include "platform/posix/files/TemporaryName.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <ctime>

namespace setup::posix {
namespace {

constexpr size_t kKeptNameBytes = 160;
constexpr std::string_view kSuffix = ".tmp";

// Takes the last ".<field>" off name; the field must be 1 to maxDigits characters that
// digit accepts.
template <typename Digit>
std::optional<std::string_view> TakeField(std::string_view& name, size_t maxDigits, Digit digit) {
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view field = name.substr(dot + 1);
    if (field.empty() || field.size() > maxDigits) return std::nullopt;
    for (const char c : field) {
        if (!digit(c)) return std::nullopt;
    }
    // Shortened only on success, so the next call finds the field to the left: "a.b.7" gives "7"
    // and leaves "a.b".
    name = name.substr(0, dot);
    return field;
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string TemporaryName(const std::string& destination, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.%lx.tmp", static_cast<long>(getpid()), counter++ + attempt,
                  static_cast<unsigned long>(now.tv_nsec));
    const size_t slash = destination.find_last_of('/');
    // For "dir/a.ini" leaf is 4: "dir/" is kept and the new name starts with ".a.ini".
    const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    std::string path = destination.substr(0, leaf);
    path.push_back('.');
    path.append(destination, leaf, kKeptNameBytes);
    path.append(suffix);
    return path;
}

std::optional<TemporaryNameParts> ParseTemporaryName(std::string_view name) {
    if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix) || name.front() != '.') return std::nullopt;
    name.remove_suffix(kSuffix.size());
    // Nanoseconds below 10^9 take at most 8 hex digits; a 32-bit counter at most 10 decimal
    // digits, and so does a process id.
    if (!TakeField(name, 8, IsHex) || !TakeField(name, 10, IsDecimal)) return std::nullopt;
    const auto pid = TakeField(name, 10, IsDecimal);
    // What is left is the dot and the destination's name.
    if (!pid || name.size() < 2 || name.size() > 1 + kKeptNameBytes || (*pid)[0] == '0') return std::nullopt;
    long long value = 0;
    for (const char c : *pid) value = value * 10 + (c - '0');
    // Ten digits fit a long long but not an int, so 9999999999 is refused here before the cast
    // could change it.
    if (value > INT_MAX) return std::nullopt;
    // The destination is a view into the caller's characters and is valid only as long as they
    // are.
    return TemporaryNameParts{static_cast<pid_t>(value), name.substr(1)};
}

std::optional<pid_t> TemporaryNameWriter(std::string_view name) {
    const auto parts = ParseTemporaryName(name);
    if (!parts) return std::nullopt;
    return parts->writer;
}

std::string_view TemporaryNameKeptPart(std::string_view destinationName) {
    return destinationName.substr(0, kKeptNameBytes);
}

}  // namespace setup::posix
