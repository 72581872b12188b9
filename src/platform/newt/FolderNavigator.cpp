#include "platform/newt/FolderNavigator.h"

#include <algorithm>
#include <cctype>

namespace setup::newtui {

namespace {

bool IsRoot(const std::string& path) { return path.size() == 3 && path[1] == ':' && path[2] == '\\'; }

bool NameLess(const FolderEntry& a, const FolderEntry& b) {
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
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    if (p.size() == 2 && p[1] == ':') p += '\\';
    while (p.size() > 3 && p.back() == '\\') p.pop_back();
    if (p.size() == 3 && p[1] == ':' && p[2] == '\\')
        p[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    return p;
}

std::string FolderNavigator::ParentOf(const std::string& path) {
    if (IsRoot(path)) return "";
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) return "";
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, slash);
}

bool FolderNavigator::List(const std::string& folder, std::vector<FolderEntry>& entries) const {
    const std::string prefix = IsRoot(folder) ? folder : folder + "\\";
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
    const std::string parent = ParentOf(m_current);
    if (parent.empty() || !Open(parent)) OpenDriveList();
    return true;
}

}  // namespace setup::newtui
