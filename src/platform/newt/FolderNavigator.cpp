/*
 * Moves between DOS folders and keeps the current folder and its entries in step. Open() lists the
 * target into a local vector and replaces both members only when that succeeds, so a failed move
 * leaves the old position whole. An empty current folder stands for the drive list, where the
 * constructor starts and to which Up() falls back.
 */
#include "platform/newt/FolderNavigator.h"

#include <algorithm>
#include <cctype>

#include "base/PathText.h"

namespace setup::newtui {

namespace {

bool NameLess(const FolderEntry& a, const FolderEntry& b) {
    // The cast matters for Windows-1252 letters above 127, since std::tolower is undefined for
    // negative values.
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

FolderNavigator::FolderNavigator(IFileSystem& fs, std::vector<std::string> drives)
    : m_fs(fs), m_drives(std::move(drives)) {
    OpenDriveList();
}

std::string FolderNavigator::Normalise(const std::string& path) {
    std::string p = PlainFolder(path);
    // Only a bare root gets a capital: "c:\" becomes "C:\", while "c:\x" keeps its small letter.
    if (p.size() == 3 && p[1] == ':' && p[2] == '\\')
        p[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    return p;
}

// After a false result entries may hold part of a listing, so callers pass a scratch vector.
bool FolderNavigator::List(const std::string& folder, std::vector<FolderEntry>& entries) const {
    const std::string prefix = WithTrailingBackslash(folder);
    auto search = m_fs.FindFirst(prefix + "*.*");
    if (!search) return false;
    entries.clear();
    FindEntry entry;
    while (search->Next(entry))
        if (entry.isDirectory && !entry.isDots) entries.push_back({entry.name, prefix + entry.name});
    // A listing that failed part-way would show a folder with subfolders missing.
    if (!search->Complete()) return false;
    std::sort(entries.begin(), entries.end(), NameLess);
    return true;
}

bool FolderNavigator::Open(const std::string& path) {
    const std::string folder = Normalise(path);
    if (folder.empty()) return false;
    std::vector<FolderEntry> entries;
    if (!List(folder, entries)) return false;
    m_current = folder;
    m_entries = std::move(entries);
    return true;
}

void FolderNavigator::OpenDriveList() {
    m_current.clear();
    m_entries.clear();
    for (const std::string& drive : m_drives) m_entries.push_back({drive, drive});
}

bool FolderNavigator::Up() {
    if (AtDriveList()) return false;
    const std::string parent = ParentFolder(m_current);
    // A parent that cannot be listed also leads to the drive list, so Up() still moves and returns
    // true.
    if (parent.empty() || !Open(parent)) OpenDriveList();
    return true;
}

}  // namespace setup::newtui
