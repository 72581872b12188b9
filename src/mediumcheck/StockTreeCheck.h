#pragma once
// What the walk of one stock's tree shows that would go wrong on Windows: two names in one
// folder that differ only in letter case, names Windows cannot use, files of 4 GiB or more,
// links, FIFOs, devices and sockets, what cannot be read, folders too deep to search. It also keeps the deepest paths, for the path limits below a target, and the room
// the tree takes on a disc.
#include <cstdint>
#include <string>
#include <vector>

#include "model/StockTreeWalk.h"
#include "mediumcheck/MediumFinding.h"

namespace setup {

// A FIFO, device or socket, or a file that cannot be read, where the copy would read a file;
// nothing for a directory or a link (reported as such).
void CheckFileReadable(const std::string& sourceDir, const FindEntry& entry, std::vector<MediumFinding>& findings);

// A folder that a directory search cannot enter: too deep for it, or unreadable.
void ReportFolderNotSearched(const std::string& sourceDir, const std::string& folder,
                             std::vector<MediumFinding>& findings);

class StockTreeCheck final : public IStockWalkWatcher {
public:
    // fs: where a folder is listed again; root: the walked directory's path with a trailing
    // backslash; sourceDir: the medium's root, for the places named in findings.
    StockTreeCheck(IFileSystem& fs, std::string sourceDir, std::string root, std::vector<MediumFinding>& findings)
        : m_fs(fs), m_sourceDir(std::move(sourceDir)), m_root(std::move(root)), m_findings(findings) {}

    void DirectoryEntered(const std::string& pattern) override;
    void DirectoryLeft() override;
    void Entry(const FindEntry& entry) override;
    void DirectoryNotSearched(const FindEntry& directory) override;

    // The longest paths below the root, relative to it; empty when there is none.
    const std::string& DeepestFile() const { return m_deepestFile; }
    const std::string& DeepestDirectory() const { return m_deepestDirectory; }
    // Bytes the tree takes on a disc: every file and folder in whole 2048-byte sectors.
    uint64_t DiscBytes() const { return m_discBytes; }

private:
    IFileSystem& m_fs;
    std::string m_sourceDir;
    std::string m_root;
    std::vector<MediumFinding>& m_findings;
    struct Folder {
        std::string pattern;              // the folder's search pattern
        std::vector<uint64_t> nameHashes;  // of the upper-case form of every name in it
    };
    // Reports the names of a folder that differ only in letter case, once its walk is done.
    void CheckLetterCase(const Folder& folder);

    // The folders open in the walk, innermost last; the vector keeps folders of earlier
    // depths for reuse, m_depth counts those in use.
    std::vector<Folder> m_folders;
    size_t m_depth = 0;
    std::string m_deepestFile;
    std::string m_deepestDirectory;
    uint64_t m_discBytes = 0;
};

}  // namespace setup
