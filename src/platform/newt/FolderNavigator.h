#pragma once
// Where the folder chooser stands: a folder of the DOS view and its subfolders, or, above
// the drive roots, the list of drives. Paths are DOS paths (Windows-1252, backslashes);
// a drive root keeps its backslash ("C:\"), other folders have none at the end.
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace setup::newtui {

struct FolderEntry {
    std::string name;  // as listed: a folder's name, or a drive root
    std::string path;
};

class FolderNavigator {
public:
    // drives: the roots of the mapped drives, such as "C:\".
    FolderNavigator(IFileSystem& fs, std::vector<std::string> drives);

    // Moves to a folder that can be listed; false (and no move) otherwise.
    bool Open(const std::string& path);
    void OpenDriveList();
    // Moves one level up: from a drive root to the drive list. False at the drive list.
    bool Up();

    bool AtDriveList() const { return m_current.empty(); }
    // The current folder; empty at the drive list.
    const std::string& Current() const { return m_current; }
    // Subfolders sorted by name without regard to case, or the drives.
    const std::vector<FolderEntry>& Entries() const { return m_entries; }

    // "C:" and "c:/x/" become "C:\" and "c:\x".
    static std::string Normalise(const std::string& path);

private:
    bool List(const std::string& folder, std::vector<FolderEntry>& entries) const;

    IFileSystem& m_fs;
    std::vector<std::string> m_drives;
    std::string m_current;
    std::vector<FolderEntry> m_entries;
};

}  // namespace setup::newtui
