#include "platform/posix/DosPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/posix/Cp1252.h"
#include "platform/posix/HostDirectory.h"
#include "platform/posix/NameCache.h"
#include "platform/posix/UserDataDirectory.h"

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

// A configured directory without trailing slashes ("/" stays "/").
std::string TrimTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The drive's directory as configured, without creating anything.
std::optional<std::string> ConfiguredDrive(char letter) {
    if (!IsDriveLetter(letter)) return std::nullopt;
    letter = UpperAscii(letter);
    const std::string variable = std::string("SETUP_DRIVE_") + letter;
    if (const char* value = std::getenv(variable.c_str()); value && value[0]) return TrimTrailingSlashes(value);
    if (letter == 'Z') return std::string("/");
    if (letter == 'C') return UserDataDirectory() + "/dorv-setup/drive_c";
    return std::nullopt;
}

bool IsDefaultDriveC(char letter) {
    if (UpperAscii(letter) != 'C') return false;
    const char* value = std::getenv("SETUP_DRIVE_C");
    return !value || !value[0];
}

// Splits a DOS path into its starting host directory and its components (Windows-1252),
// with "." and ".." resolved by name.
bool SplitDosPath(const std::string& dosPath, std::string& base, std::vector<std::string>& components) {
    if (dosPath.size() >= 2 && IsSeparator(dosPath[0]) && IsSeparator(dosPath[1])) return false;  // UNC
    size_t pos = 0;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        auto drive = DriveDirectory(dosPath[0]);
        if (!drive) return false;
        base = *drive;
        pos = 2;
    } else if (!dosPath.empty() && IsSeparator(dosPath[0])) {
        const std::string current = ToDosPath(CurrentDirectory());
        auto drive = DriveDirectory(current[0]);
        if (!drive) return false;
        base = *drive;
    } else {
        base = CurrentDirectory();
    }
    while (pos < dosPath.size()) {
        size_t end = pos;
        while (end < dosPath.size() && !IsSeparator(dosPath[end])) ++end;
        const std::string_view component(dosPath.data() + pos, end - pos);
        if (component == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.emplace_back(component);
        }
        pos = end + 1;
    }
    return true;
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

std::optional<HostPath> ResolveDosPath(const std::string& dosPath) {
    std::string base;
    std::vector<std::string> components;
    if (!SplitDosPath(dosPath, base, components)) return std::nullopt;

    std::vector<std::string> utf8(components.size());
    std::string exact = base;
    std::string exactParent;
    for (size_t i = 0; i < components.size(); ++i) {
        AppendCp1252AsUtf8(utf8[i], components[i]);
        if (i + 1 == components.size()) exactParent = exact;
        AppendComponent(exact, utf8[i]);
    }
    HostPath result;
    if (lstat(exact.c_str(), &result.entry) == 0) {
        result.path = std::move(exact);
        result.exists = true;
        return result;
    }
    result.entry = {};
    if (components.empty()) {
        result.path = std::move(exact);
        return result;
    }

    // Some component differs: walk them, matching each without regard to case until one
    // does not exist at all; from there on the components are kept as given. Mostly only
    // the last one is new (a file about to be made), so try its directory first.
    std::string path = base;
    size_t first = 0;
    bool exactSoFar = true;  // path is the start of exact
    struct stat st {};
    const struct stat* knownDirectory = nullptr;  // the status of path, when known
    if (components.size() > 1 && stat(exactParent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        path = exactParent;
        first = components.size() - 1;
        knownDirectory = &st;
    }
    bool resolving = true;
    for (size_t i = first; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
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
            if (auto match = FindNameNoCase(path, components[i], knownDirectory)) {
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
            if (dos.back() != '\\') dos.push_back('\\');
            AppendUtf8AsCp1252(dos, std::string_view(bestSource).substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return dos;
}

}  // namespace setup::posix
