#include "platform/posix/dospath/DirectorySearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "base/Cp1252.h"
#include "base/PathText.h"
#include "platform/posix/dospath/DosPath.h"
#include "base/TextCase.h"

namespace setup::posix {
namespace {

// Whether the running user may read a file, by its permission bits: root reads anything, the
// owner by the owner's bits, a member of its group by the group's, anyone else by the rest.
// (An access list may say more; the search asks nothing beyond the status it has.)
bool MayRead(const struct stat& st) {
    static const uid_t user = geteuid();
    static const std::vector<gid_t> groups = [] {
        std::vector<gid_t> list(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)) + 1);
        const int n = getgroups(static_cast<int>(list.size() - 1), list.data());
        list.resize(static_cast<size_t>(std::max(n, 0)));
        list.push_back(getegid());
        return list;
    }();
    if (user == 0) return true;
    if (st.st_uid == user) return (st.st_mode & S_IRUSR) != 0;
    if (std::find(groups.begin(), groups.end(), st.st_gid) != groups.end()) return (st.st_mode & S_IRGRP) != 0;
    return (st.st_mode & S_IROTH) != 0;
}

bool MatchFrom(const char* mask, const char* name) {
    // Iterative wildcard match with one back-tracking point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*mask == '*') {
            star = mask++;
            resume = name;
        } else if (*mask == '?' || (*mask && UpperCase(*mask) == UpperCase(*name))) {
            ++mask;
            ++name;
        } else if (star) {
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*mask == '*') ++mask;
    return *mask == 0;
}

// The entries of an open directory, read a buffer at a time straight from the kernel (a
// directory stream would ask for the descriptor's status and flags first).
class DirectoryReader {
public:
    explicit DirectoryReader(int fd) : m_fd(fd), m_buffer(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}
    ~DirectoryReader() { close(m_fd); }
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;
    int Fd() const { return m_fd; }
    bool Failed() const { return m_failed; }

    // The next entry; null at the end or on a read error (then Failed tells so).
    const dirent64* Next() {
        if (m_offset >= m_filled) {
            if (m_ended) return nullptr;
            ssize_t n;
            do n = getdents64(m_fd, m_buffer.get(), kBufferSize);
            while (n < 0 && errno == EINTR);
            if (n <= 0) {
                m_ended = true;
                m_failed = n < 0;
                return nullptr;
            }
            m_filled = static_cast<size_t>(n);
            m_offset = 0;
        }
        const auto* item = reinterpret_cast<const dirent64*>(m_buffer.get() + m_offset);
        m_offset += item->d_reclen;
        return item;
    }

private:
    static constexpr size_t kBufferSize = 32 * 1024;
    int m_fd;
    std::unique_ptr<char[]> m_buffer;
    size_t m_filled = 0;
    size_t m_offset = 0;
    bool m_ended = false;
    bool m_failed = false;  // a read of the listing gave an error
};

class PosixDirectorySearch final : public IDirectorySearch {
public:
    PosixDirectorySearch(int fd, std::string prefix, std::string mask)
        : m_dir(fd), m_prefix(std::move(prefix)), m_mask(std::move(mask)),
          m_everything(m_mask == "*" || m_mask == "*.*") {}

    bool Next(FindEntry& entry) override {
        while (const dirent64* item = m_dir.Next()) {
            const char* name = item->d_name;
            const bool dot = name[0] == '.' && name[1] == 0;
            const bool dotDot = name[0] == '.' && name[1] == '.' && name[2] == 0;
            m_sawDot = m_sawDot || dot;
            m_sawDotDot = m_sawDotDot || dotDot;
            entry.name.clear();
            AppendUtf8AsCp1252(entry.name, name);
            if (!m_everything && !MatchesMask(m_mask, entry.name)) continue;
            Describe(*item, dot || dotDot, entry);
            return true;
        }
        // A listing that failed part-way ends here: nothing is supplied to make it look whole.
        if (m_dir.Failed()) return false;
        // The file system did not list "." or "..": supply them, as Windows always does.
        while (m_supplied < 2) {
            const bool dotDot = m_supplied++ == 1;
            if (dotDot ? m_sawDotDot : m_sawDot) continue;
            entry.name = dotDot ? ".." : ".";
            if (!m_everything && !MatchesMask(m_mask, entry.name)) continue;
            SetDirectoryEntry(entry, true);
            return true;
        }
        return false;
    }

    bool Complete() const override { return !m_dir.Failed(); }

private:
    void SetDirectoryEntry(FindEntry& entry, bool dots) {
        entry.fullPath.assign(m_prefix).append(entry.name);
        entry.isDots = dots;
        entry.isDirectory = true;
        entry.isDirectoryLink = false;
        entry.isLink = false;
        entry.isOther = false;
        entry.unreadable = false;
        entry.size = 0;
        entry.modified = 0;
        entry.attributes = 0;
    }

    // A file's length and time, whether it is no regular file, whether its permissions let
    // the running user read it, and whether its owner may write it (else it is read-only,
    // which the copy's attribute reset takes away), from the status the search asks for anyway.
    static void DescribeFile(const struct stat& st, FindEntry& entry) {
        entry.size = Size(st);
        entry.attributes = (st.st_mode & S_IWUSR) ? 0 : kAttributeReadOnly;
        entry.modified = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_mtime) : 0;
        entry.isOther = !S_ISREG(st.st_mode);
        entry.unreadable = S_ISREG(st.st_mode) && !MayRead(st);
    }

    void Describe(const dirent64& item, bool dots, FindEntry& entry) {
        SetDirectoryEntry(entry, dots);
        if (dots) return;
        entry.isDirectory = false;
        // Until its status tells otherwise, a file is not known to be writable.
        entry.attributes = kAttributeReadOnly;
        struct stat st {};
        switch (item.d_type) {
        case DT_DIR:
            entry.isDirectory = true;
            entry.attributes = 0;
            return;
        case DT_REG:
            if (fstatat(m_dir.Fd(), item.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) DescribeFile(st, entry);
            return;
        case DT_LNK:
            DescribeLink(item.d_name, entry);
            return;
        case DT_UNKNOWN:
            break;
        default:  // fifo, socket, device: a file of no length
            entry.isOther = true;
            return;
        }
        if (fstatat(m_dir.Fd(), item.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (S_ISLNK(st.st_mode)) DescribeLink(item.d_name, entry);
        else if (S_ISDIR(st.st_mode)) {
            entry.isDirectory = true;
            entry.attributes = 0;
        } else {
            DescribeFile(st, entry);
        }
    }

    // A link to a directory is a directory link, never to be descended into; a link to a
    // file is that file; a dangling link is a file of no length.
    void DescribeLink(const char* name, FindEntry& entry) {
        entry.isLink = true;
        struct stat st {};
        if (fstatat(m_dir.Fd(), name, &st, 0) != 0) return;
        if (S_ISDIR(st.st_mode)) {
            entry.isDirectory = true;
            entry.isDirectoryLink = true;
            entry.attributes = 0;
        } else {
            DescribeFile(st, entry);
        }
    }

    static uint64_t Size(const struct stat& st) {
        return S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    }

    DirectoryReader m_dir;
    std::string m_prefix;  // the pattern's directory and a backslash
    std::string m_mask;
    bool m_everything;
    bool m_sawDot = false;
    bool m_sawDotDot = false;
    int m_supplied = 0;
};

}  // namespace

bool MatchesMask(const std::string& mask, const std::string& name) {
    if (mask == "*" || mask == "*.*") return true;
    if (MatchFrom(mask.c_str(), name.c_str())) return true;
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos) {
        return MatchFrom(mask.substr(0, mask.size() - 2).c_str(), name.c_str());
    }
    return false;
}

std::unique_ptr<IDirectorySearch> StartSearch(const std::string& pattern) {
    const size_t separator = pattern.find_last_of("\\/");
    std::string directory;
    std::string mask;
    if (separator != std::string::npos) {
        directory = pattern.substr(0, separator);
        mask = pattern.substr(separator + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
        directory = pattern.substr(0, 2);  // "C:*.*": the drive's root
        mask = pattern.substr(2);
    } else {
        mask = pattern;
    }
    if (mask.empty()) return nullptr;

    // The root of a drive keeps its separator ("C:\*.*" searches "C:\", not "C:"). The
    // directory's name as given is tried first; only when it is not there are its
    // components looked up without regard to case.
    const std::string searched = (directory.size() == 2 && directory[1] == ':') ? directory + "\\" : directory;
    const std::string dosDirectory = searched.empty() ? "." : searched;
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const auto exact = ExactHostPath(dosDirectory);
    if (!exact) return nullptr;
    int fd = open(exact->c_str(), kFlags);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        const auto host = ToHostPath(dosDirectory);
        if (host && *host != *exact) fd = open(host->c_str(), kFlags);
    }
    if (fd < 0) return nullptr;
    // A folder given with a forward slash at its end keeps it.
    std::string prefix = directory.ends_with('/') ? directory : WithTrailingBackslash(directory);
    return std::make_unique<PosixDirectorySearch>(fd, std::move(prefix), std::move(mask));
}

}  // namespace setup::posix
