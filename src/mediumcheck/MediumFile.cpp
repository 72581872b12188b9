/*
 * Reads whole files for the checks and turns paths and byte offsets into the places that findings
 * name.
 */
#include "mediumcheck/MediumFile.h"

#include <algorithm>


namespace setup {

std::optional<std::string> ReadWholeFile(IFileSystem& fs, const std::string& sourceDir, const std::string& path,
                                         std::vector<MediumFinding>& findings) {
    std::string bytes;
    const ReadResult result = fs.ReadWholeFile(path, kNoReadLimit, bytes);
    // No finding is added here, so the caller decides what a file that cannot be opened means.
    if (result == ReadResult::kCannotOpen) return std::nullopt;
    if (result == ReadResult::kFailedPartWay) {
        findings.push_back({FindingKind::kUnreadable, Severity::kError, "Datei nicht vollständig lesbar (Lesefehler)",
                            OnMedium(sourceDir, path), "liest nur einen Teil der Datei oder bricht ab"});
        return std::nullopt;
    }
    return bytes;
}

// A path outside sourceDir comes back whole; the comparison is case-sensitive.
std::string OnMedium(const std::string& sourceDir, const std::string& path) {
    return path.starts_with(sourceDir) ? path.substr(sourceDir.size()) : path;
}

size_t LineAt(const std::string& text, size_t offset) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size()));
    return 1 + static_cast<size_t>(std::count(text.begin(), end, '\n'));
}

}  // namespace setup
