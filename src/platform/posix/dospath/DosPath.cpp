#include "platform/posix/dospath/DosPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Cp1252.h"
#include "base/PathText.h"
#include "platform/posix/dospath/HostDirectory.h"
#include "platform/posix/dospath/NameCache.h"
#include "platform/posix/files/UserDataDirectory.h"

namespace setup::posix {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDriveLetter(char c) {
    const char upper = UpperAscii(c);
    return upper >= 'A' && upper <= 'Z';
}

// Appends one component with a single slash between.
void AppendComponent(std::string& path, std::string_view component) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(component);
}

std::string CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The drive's directory as set in the environment (trailing slashes left out), if it is.
std::optional<std::string_view> EnvironmentDrive(char letter) {
    if (!IsDriveLetter(letter)) return std::nullopt;
    char variable[] = "SETUP_DRIVE_?";
    variable[sizeof variable - 2] = UpperAscii(letter);
    const char* value = std::getenv(variable);
    if (!value || !value[0]) return std::nullopt;
    std::string_view dir(value);
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    return dir;
}

// The drive's directory as configured, without creating anything.
std::optional<std::string> ConfiguredDrive(char letter) {
    if (!IsDriveLetter(letter)) return std::nullopt;
    letter = UpperAscii(letter);
    if (const auto dir = EnvironmentDrive(letter)) return std::string(*dir);
    if (letter == 'Z') return std::string("/");
    if (letter == 'C') return UserDataDirectory() + "/dorv-setup/drive_c";
    return std::nullopt;
}

bool IsDefaultDriveC(char letter) {
    if (UpperAscii(letter) != 'C') return false;
    const char* value = std::getenv("SETUP_DRIVE_C");
    return !value || !value[0];
}

// How much of hostPath the directory dir covers: its length when hostPath is dir or lies
// below it, else nothing.
std::optional<size_t> Covers(const std::string& dir, const std::string& hostPath) {
    if (dir == "/") return 1;
    if (hostPath.compare(0, dir.size(), dir) != 0) return std::nullopt;
    if (hostPath.size() == dir.size() || hostPath[dir.size()] == '/') return dir.size();
    return std::nullopt;
}

std::string Canonical(const std::string& path) {
    std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), std::free);
    return resolved ? std::string(resolved.get()) : path;
}

}  // namespace

std::optional<std::string> DriveDirectory(char letter) {
    auto dir = ConfiguredDrive(letter);
    if (dir && IsDefaultDriveC(letter)) {
        // The per-user drive C: is made the first time it is needed.
        thread_local std::string made;
        if (made != *dir && MakeHostDirectories(*dir)) made = *dir;
    }
    return dir;
}

namespace {

// The host directory a DOS path starts from, and in pos where its components begin.
std::optional<std::string> StartOf(std::string_view dosPath, size_t& pos) {
    pos = 0;
    if (dosPath.size() >= 2 && IsSeparator(dosPath[0]) && IsSeparator(dosPath[1])) return std::nullopt;  // UNC
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        pos = 2;
        return DriveDirectory(dosPath[0]);
    }
    if (!dosPath.empty() && IsSeparator(dosPath[0])) return DriveDirectory(ToDosPath(CurrentDirectory())[0]);
    return CurrentDirectory();
}

// Calls take(component) for every component from pos on, "." and ".." still among them.
template <typename Take>
void ForEachComponent(std::string_view dosPath, size_t pos, Take take) {
    while (pos < dosPath.size()) {
        size_t end = pos;
        while (end < dosPath.size() && !IsSeparator(dosPath[end])) ++end;
        if (end > pos) take(dosPath.substr(pos, end - pos));
        pos = end + 1;
    }
}

}  // namespace

std::optional<DosComponents> SplitDosPath(const std::string& dosPath) {
    DosComponents result;
    size_t pos = 0;
    auto start = StartOf(dosPath, pos);
    if (!start) return std::nullopt;
    result.base = std::move(*start);
    std::vector<std::string>& names = result.names;
    ForEachComponent(dosPath, pos, [&](std::string_view component) {
        if (component == "..") {
            if (!names.empty()) names.pop_back();
        } else if (component != ".") {
            names.emplace_back(component);
        }
    });
    return result;
}

std::optional<std::string> ExactHostPath(std::string_view dosPath) {
    // One pass over the path, writing into room enough for every byte in UTF-8 and a
    // separator before each: this runs several times for every file copied.
    std::string exact;
    size_t pos = 0;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        const auto drive = EnvironmentDrive(dosPath[0]);
        if (drive) exact.reserve(drive->size() + 3 * dosPath.size());
        if (drive) exact.assign(*drive);
        else if (auto dir = DriveDirectory(dosPath[0])) exact = std::move(*dir);
        else return std::nullopt;
        pos = 2;
    } else {
        auto start = StartOf(dosPath, pos);
        if (!start) return std::nullopt;
        exact = std::move(*start);
    }
    const size_t baseLength = exact.size();
    exact.resize(baseLength + 3 * (dosPath.size() - pos) + dosPath.size());
    char* const begin = exact.data();
    char* const base = begin + baseLength;
    char* out = base;
    size_t i = pos;
    while (i < dosPath.size()) {
        if (IsSeparator(dosPath[i])) {
            ++i;
            continue;
        }
        char* const separator = out;
        if (out == begin || out[-1] != '/') *out++ = '/';
        char* const name = out;
        for (; i < dosPath.size() && !IsSeparator(dosPath[i]); ++i) {
            const auto byte = static_cast<unsigned char>(dosPath[i]);
            if (byte < 0x80) *out++ = static_cast<char>(byte);
            else out = WriteCp1252AsUtf8(out, byte);
        }
        const auto length = out - name;
        if (length == 1 && name[0] == '.') {
            out = separator;
        } else if (length == 2 && name[0] == '.' && name[1] == '.') {
            // Back to the previous component, never above the start. A converted name
            // holds no '/', so the last one marks where the previous component ends.
            out = separator;
            char* previous = out;
            while (previous > base && previous[-1] != '/') --previous;
            out = previous > base ? previous - 1 : base;
        }
    }
    exact.resize(static_cast<size_t>(out - begin));
    return exact;
}

std::string ExactHostPath(const DosComponents& path, size_t count) {
    count = std::min(count, path.names.size());
    size_t length = path.base.size();
    for (size_t i = 0; i < count; ++i) length += path.names[i].size() + 1;
    std::string exact;
    exact.reserve(length + 8);
    exact = path.base;
    for (size_t i = 0; i < count; ++i) {
        if (exact.empty() || exact.back() != '/') exact.push_back('/');
        AppendCp1252AsUtf8(exact, path.names[i]);
    }
    return exact;
}

namespace {

// Resolves the first count components when their exact path is known to be missing.
HostPath ResolveMissing(const DosComponents& dos, size_t count) {
    const std::string& base = dos.base;
    HostPath result;
    if (count == 0) {
        result.path = base;
        return result;
    }
    std::vector<std::string> utf8(count);
    for (size_t i = 0; i < count; ++i) AppendCp1252AsUtf8(utf8[i], dos.names[i]);
    const std::string exactParent = ExactHostPath(dos, count - 1);

    // Some component differs: walk them, matching each without regard to case until one
    // does not exist at all; from there on the components are kept as given. Mostly only
    // the last one is new (a file about to be made), so try its directory first.
    std::string path = base;
    size_t first = 0;
    bool exactSoFar = true;  // path is the start of exact
    struct stat st {};
    const struct stat* knownDirectory = nullptr;  // the status of path, when known
    if (count > 1 && stat(exactParent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        path = exactParent;
        first = count - 1;
        knownDirectory = &st;
    }
    bool resolving = true;
    for (size_t i = first; i < count; ++i) {
        const bool last = i + 1 == count;
        if (resolving) {
            std::string candidate = path;
            AppendComponent(candidate, utf8[i]);
            // The whole exact path is known to be missing; no need to ask again.
            const bool knownMissing = exactSoFar && last;
            if (!knownMissing && lstat(candidate.c_str(), &result.entry) == 0) {
                path = std::move(candidate);
                result.exists = last;
                knownDirectory = nullptr;
                continue;
            }
            if (auto match = FindNameNoCase(path, dos.names[i], knownDirectory)) {
                exactSoFar = exactSoFar && *match == utf8[i];
                AppendComponent(path, *match);
                result.exists = last && lstat(path.c_str(), &result.entry) == 0;
                knownDirectory = nullptr;
                continue;
            }
            resolving = false;
        }
        AppendComponent(path, utf8[i]);
    }
    if (!result.exists) result.entry = {};
    result.path = std::move(path);
    return result;
}

}  // namespace

HostPath ResolveComponents(const DosComponents& dos, size_t count) {
    count = std::min(count, dos.names.size());
    HostPath result;
    std::string exact = ExactHostPath(dos, count);
    if (lstat(exact.c_str(), &result.entry) == 0) {
        result.path = std::move(exact);
        result.exists = true;
        return result;
    }
    return ResolveMissing(dos, count);
}

std::optional<HostPath> ResolveDosPath(const std::string& dosPath) {
    // Mostly every name is there as given: one look at the file system.
    auto exact = ExactHostPath(dosPath);
    if (!exact) return std::nullopt;
    HostPath result;
    if (lstat(exact->c_str(), &result.entry) == 0) {
        result.path = std::move(*exact);
        result.exists = true;
        return result;
    }
    const auto split = SplitDosPath(dosPath);
    if (!split) return std::nullopt;
    return ResolveMissing(*split, split->names.size());
}

std::optional<std::string> ToHostPath(const std::string& dosPath) {
    auto resolved = ResolveDosPath(dosPath);
    if (!resolved) return std::nullopt;
    return std::move(resolved->path);
}

std::string ToDosPath(const std::string& hostPath) {
    std::string path = hostPath;
    if (path.empty() || path[0] != '/') {
        std::string absolute = CurrentDirectory();
        if (!path.empty()) AppendComponent(absolute, path);
        path = std::move(absolute);
    }
    const std::string canonical = Canonical(path);  // links resolved

    char bestLetter = 0;
    size_t bestLength = 0;
    std::string bestSource;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto dir = ConfiguredDrive(letter);
        if (!dir) continue;
        const std::string roots[2] = {*dir, Canonical(*dir)};
        for (const std::string& candidate : {path, canonical}) {
            for (const std::string& root : roots) {
                auto covered = Covers(root, candidate);
                if (covered && (!bestLetter || *covered > bestLength)) {
                    bestLetter = letter;
                    bestLength = *covered;
                    bestSource = candidate.substr(*covered);
                }
            }
        }
    }
    if (!bestLetter) {
        bestLetter = 'Z';
        bestSource = path;
    }

    std::string dos;
    dos.push_back(bestLetter);
    dos += ":\\";
    size_t pos = 0;
    while (pos < bestSource.size()) {
        size_t end = bestSource.find('/', pos);
        if (end == std::string::npos) end = bestSource.size();
        if (end > pos) {
            dos = WithTrailingBackslash(std::move(dos));
            AppendUtf8AsCp1252(dos, std::string_view(bestSource).substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return dos;
}

}  // namespace setup::posix
