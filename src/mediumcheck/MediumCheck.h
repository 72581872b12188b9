#pragma once
// The check of an installation medium before it is burnt: reads the catalogue and walks
// the stocks with the wizard's own code, and lists everything that would go wrong on the
// customer's machine, with a summary.
#include <cstdint>
#include <string>
#include <vector>

#include "mediumcheck/MediumFinding.h"
#include "platform/FileSystem.h"

namespace setup {

// What the check of a medium comes to.
enum class MediumVerdict {
    kClean,       // nothing found
    kFindings,    // something found
    kUnreadable,  // the catalogue cannot be read: no check at all
};

class MediumCheck {
public:
    // fs: where the medium is read. sourceDir: the medium's root, a DOS path ending in a
    // backslash. targets: the target directories as the wizard makes them (ending in "Dorv")
    // whose path limits count.
    MediumCheck(IFileSystem& fs, std::string sourceDir, std::vector<std::string> targets)
        : m_fs(fs), m_sourceDir(std::move(sourceDir)), m_targets(std::move(targets)) {}

    // Runs the check: the medium through fs, the catalogue through the profile in force.
    MediumVerdict Run();

    const std::vector<MediumFinding>& Findings() const { return m_findings; }
    // The medium in figures and the verdict, one line each.
    const std::vector<std::string>& Summary() const { return m_summary; }

private:
    struct StockPaths {
        std::string section;
        std::string deepestFile;       // below the stock's folder
        std::string deepestDirectory;  // below the stock's folder
    };

    void CheckStocks(const std::vector<StockPaths>& paths);
    void CheckDataDirectory(const std::vector<std::string>& sectionNames);
    void CheckRoot();
    // Section names that make a path too long for a folder below a target.
    void CheckSectionFolders(const std::vector<std::string>& sectionNames);
    void CheckPathLimits(const std::vector<StockPaths>& paths);
    void Summarise(size_t sections, size_t offered);

    IFileSystem& m_fs;
    std::string m_sourceDir;
    std::vector<std::string> m_targets;
    std::vector<MediumFinding> m_findings;
    std::vector<std::string> m_summary;
    uint64_t m_discBytes = 0;
    int64_t m_stockFiles = 0;
    std::vector<std::pair<std::string, size_t>> m_deepest;  // per target: the deepest path and its length
};

}  // namespace setup
