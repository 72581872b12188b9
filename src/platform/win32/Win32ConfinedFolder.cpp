#include "platform/win32/Win32ConfinedFolder.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "platform/win32/Win32HandleAttributes.h"

namespace setup::win32 {

// One checked folder, open as itself without delete sharing, with the folders above it: as
// long as it is held, so are they.
struct HeldFolder {
    HeldFolder(HANDLE open, std::shared_ptr<const HeldFolder> parent, std::string final)
        : handle(open), above(std::move(parent)), finalPath(std::move(final)) {}
    ~HeldFolder() { CloseHandle(handle); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    HANDLE handle;
    std::shared_ptr<const HeldFolder> above;
    std::string finalPath;  // its final path, which a folder below it extends; empty when unknown
};

namespace {

// Checked folders kept for the next changes, by their folded path below the confining folder
// ("" for that folder itself). Every check costs a round trip per folder (under Wine several,
// one of them through the mount manager), so a folder is checked once for all its files. At
// most this many are kept: beyond it they are let go of all at once and checked again when
// needed, so that a tree of many folders does not hold a handle for each.
constexpr size_t kMostKept = 256;

struct Checked {
    std::mutex mutex;
    // Taken while a folder not kept yet is checked: the threads copying into a new folder
    // check it once, not each for itself.
    std::mutex checking;
    std::string root;
    uint64_t generation = 0;  // counts the times the kept folders were let go of
    std::unordered_map<std::string, std::shared_ptr<const HeldFolder>> kept;
};

// Made once and never destroyed: the system closes the handles when the process ends, and no
// destructor runs at exit while a thread may still use one.
Checked& CheckedFolders() {
    static Checked* const checked = new Checked;
    return *checked;
}

std::shared_ptr<const HeldFolder> Kept(uint64_t generation, const std::string& key) {
    Checked& checked = CheckedFolders();
    std::lock_guard lock(checked.mutex);
    if (checked.generation != generation) return nullptr;
    const auto found = checked.kept.find(key);
    return found == checked.kept.end() ? nullptr : found->second;
}

// Keeps a folder just checked, unless the kept ones were let go of since the walk began; the
// one kept under the key (another thread's, checked at the same time) when there is one.
std::shared_ptr<const HeldFolder> Keep(uint64_t generation, const std::string& key,
                                       std::shared_ptr<const HeldFolder> folder) {
    Checked& checked = CheckedFolders();
    std::lock_guard lock(checked.mutex);
    if (checked.generation != generation) return folder;
    if (checked.kept.size() >= kMostKept && !checked.kept.count(key)) checked.kept.clear();
    return checked.kept.emplace(key, std::move(folder)).first->second;
}

void LetGo(const std::string* root) {
    Checked& checked = CheckedFolders();
    std::unordered_map<std::string, std::shared_ptr<const HeldFolder>> released;
    {
        std::lock_guard lock(checked.mutex);
        if (root) checked.root = *root;
        ++checked.generation;
        released.swap(checked.kept);
    }
}

using FinalPathCall = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);

// GetFinalPathNameByHandleA, where Windows has it (Vista and later).
FinalPathCall FinalPathFunction() {
    static const FinalPathCall call = reinterpret_cast<FinalPathCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    return call;
}

// The final path of an open handle without its "\\?\" prefix ("\\?\UNC\" becomes "\\");
// empty when it cannot be had.
std::string FinalPath(HANDLE handle) {
    const FinalPathCall call = FinalPathFunction();
    if (!call) return std::string();
    std::string path(MAX_PATH * 4, '\0');
    const DWORD length = call(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0 || length >= path.size()) return std::string();
    path.resize(length);
    if (path.rfind("\\\\?\\UNC\\", 0) == 0) {
        path.erase(0, 8);
        path.insert(0, 2, '\\');
    } else if (path.rfind("\\\\?\\", 0) == 0) {
        path.erase(0, 4);
    }
    return path;
}

// The part of path below root ("" for root itself); false when path is not root or below it.
bool BelowRoot(const std::string& root, const std::string& path, std::string& relative) {
    if (root.empty() || path.size() < root.size() || !EqualsNoCase(path.substr(0, root.size()), root)) return false;
    if (path.size() == root.size()) {
        relative.clear();
        return true;
    }
    if (path[root.size()] != '\\' && path[root.size()] != '/') return false;
    relative = WithoutTrailingSeparators(path.substr(root.size() + 1));
    return true;
}

// Opens a folder or file as itself (a link is not followed), for its attributes only. Others
// may read and write it, but none may delete or rename it while the handle is open.
HANDLE OpenAsItself(const std::string& path, bool folder) {
    return CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OPEN_REPARSE_POINT | (folder ? FILE_FLAG_BACKUP_SEMANTICS : 0), nullptr);
}

// Whether the open handle is a plain folder (or file) whose final path is expected.
bool Plain(HANDLE handle, bool folder, const std::string& expected) {
    DWORD attributes = 0;
    if (!AttributesOfOpen(handle, attributes)) return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
    if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) return false;
    if (expected.empty()) return true;
    return EqualsNoCase(FinalPath(handle), expected);
}

}  // namespace

void ConfineChangesTo(const std::string& folder) {
    const std::string root = WithoutTrailingSeparators(folder);
    LetGo(&root);
}

void LetGoOfCheckedFolders() { LetGo(nullptr); }

CConfinedFolder::~CConfinedFolder() = default;

bool CConfinedFolder::Hold(const std::string& folder) {
    m_held.reset();
    m_complete = true;
    m_missing.clear();
    m_finalRoot.clear();
    uint64_t generation = 0;
    {
        Checked& checked = CheckedFolders();
        std::lock_guard lock(checked.mutex);
        m_root = checked.root;
        generation = checked.generation;
    }
    std::string relative;
    if (!BelowRoot(m_root, WithoutTrailingSeparators(folder), relative)) {
        m_root.clear();
        return true;
    }
    std::shared_ptr<const HeldFolder> held = Kept(generation, std::string());
    std::unique_lock checking(CheckedFolders().checking, std::defer_lock);
    if (!held) {
        checking.lock();
        held = Kept(generation, std::string());
    }
    if (!held) {
        // The chosen folder itself may be reached through links; below it, nothing may.
        const HANDLE root = CreateFileA(m_root.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (root == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            m_complete = false;
            m_missing = m_root;
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        }
        held = Keep(generation, std::string(), std::make_shared<HeldFolder>(root, nullptr, FinalPath(root)));
    }
    if (checking.owns_lock()) checking.unlock();
    m_finalRoot = held->finalPath;
    std::string path = m_root;
    std::string key;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find_first_of("\\/", start);
        if (end == std::string::npos) end = relative.size();
        const std::string name = relative.substr(start, end - start);
        start = end + 1;
        path += "\\" + name;
        if (!key.empty()) key += '\\';
        key += Folded(name);
        if (std::shared_ptr<const HeldFolder> kept = Kept(generation, key)) {
            held = std::move(kept);
            continue;
        }
        std::lock_guard checking(CheckedFolders().checking);
        if (std::shared_ptr<const HeldFolder> kept = Kept(generation, key)) {
            held = std::move(kept);
            continue;
        }
        const std::string expected = held->finalPath.empty() ? std::string() : held->finalPath + "\\" + name;
        const HANDLE handle = OpenAsItself(path, true);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return false;
            m_held = std::move(held);
            m_complete = false;
            m_missing = path;
            return true;
        }
        auto checked = std::make_shared<HeldFolder>(handle, held, expected);
        if (!Plain(handle, true, expected)) return false;
        held = Keep(generation, key, std::move(checked));
    }
    m_held = std::move(held);
    return true;
}

bool CConfinedFolder::PlainFile(const std::string& path) const {
    std::string relative;
    if (m_root.empty() || !BelowRoot(m_root, path, relative)) return true;
    const HANDLE handle = OpenAsItself(path, false);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder in the way is left to the move, which refuses it.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
               (GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                   FILE_ATTRIBUTE_DIRECTORY;
    }
    DWORD attributes = 0;
    bool plain = AttributesOfOpen(handle, attributes);
    if (plain && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        plain = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    } else if (plain) {
        plain = Plain(handle, false, m_finalRoot.empty() ? std::string() : m_finalRoot + "\\" + relative);
    }
    CloseHandle(handle);
    return plain;
}

}  // namespace setup::win32
