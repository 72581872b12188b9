#pragma once
// File-system operations the program needs. Paths are 8-bit Windows-1252 strings with
// backslashes; a backend maps them to its own file system.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Fingerprint.h"

namespace setup {

// Attributes of a file, with the values Windows gives them.
inline constexpr uint32_t kAttributeReadOnly = 0x1;
inline constexpr uint32_t kAttributeHidden = 0x2;
inline constexpr uint32_t kAttributeSystem = 0x4;
inline constexpr uint32_t kAttributeArchive = 0x20;
inline constexpr uint32_t kAttributeTemporary = 0x100;
inline constexpr uint32_t kAttributeOffline = 0x1000;
inline constexpr uint32_t kAttributeNotContentIndexed = 0x2000;
// What setting a file's attributes to none takes away, but for the archive mark (which only
// tells a backup that the file is new): a copy with none of these needs no reset.
inline constexpr uint32_t kResettableAttributes = kAttributeReadOnly | kAttributeHidden | kAttributeSystem |
                                                  kAttributeTemporary | kAttributeOffline |
                                                  kAttributeNotContentIndexed;

struct FindEntry {
    std::string name;      // the entry's name
    std::string fullPath;  // the pattern's directory, a backslash, the name
    bool isDirectory = false;
    bool isDots = false;   // "." or ".."
    // A directory that is a link (symbolic link, junction): never descended into, so a
    // link cycle cannot make a walk loop or count a tree twice. A link to a file is
    // reported as the file it points to.
    bool isDirectoryLink = false;
    // The entry is a link of any kind (symbolic link to a file or a directory, dangling
    // link, junction or other reparse point), whatever it points to.
    bool isLink = false;
    uint64_t size = 0;     // length of a file in bytes, all 64 bits
    int64_t modified = 0;  // of a file: last write, seconds since 1970 (UTC)
    // Neither file nor directory nor link: a FIFO, a device or a socket (of no length).
    bool isOther = false;
    // A file the running user may not read, as far as its permissions tell at a glance;
    // false where the backend cannot tell without opening it.
    bool unreadable = false;
    // Of a file: its attributes (kAttribute...) as the search saw them. A backend that keeps
    // none reports read-only for a file its owner may not write.
    uint32_t attributes = 0;
};

// One running directory search. Delivers every entry once, in the order the file system
// gives, including "." and ".." and entries of every attribute.
class IDirectorySearch {
public:
    virtual ~IDirectorySearch() = default;
    // Fills the next entry; false when there is none left.
    virtual bool Next(FindEntry& entry) = 0;
    // After Next returned false: true when every entry of the folder was delivered, false
    // when the listing failed part-way (a read of the listing gave an error). A caller never
    // takes a failed listing for the end of the folder.
    virtual bool Complete() const = 0;
};

// How a whole-file read ended. Whatever the end, the bytes hold what was read.
enum class ReadResult {
    kRead,          // the whole file, to its end
    kCannotOpen,    // missing, no regular file, or held by another reader
    kTooLarge,      // longer than the limit: the bytes hold the first limit bytes
    kFailedPartWay, // a read gave an error before the end: the bytes hold what came before
};
inline constexpr uint64_t kNoReadLimit = UINT64_MAX;

// What lies at a path, the entry itself (a link is reported as a link, never followed).
enum class EntryKind { kMissing, kFile, kDirectory, kLink, kOther };

struct EntryStatus {
    EntryKind kind = EntryKind::kMissing;
    uint64_t size = 0;     // of a file
    int64_t modified = 0;  // of a file: last write, seconds since 1 January 1970 (UTC)
};

// Results of comparing two files byte for byte.
inline constexpr int kFilesEqual = 0;
inline constexpr int kFilesDiffer = 1;
inline constexpr int kFirstUnreadable = 2;   // the first file cannot be opened or read
inline constexpr int kSecondUnreadable = 3;  // the second file cannot be opened or read

// Which folder a path reaches, whatever path leads there: device and inode on Linux,
// volume serial number and file index on Windows (the same through a drive letter and its
// UNC path).
struct FolderIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The operations on files and folders. Those a copy makes on several threads at once
// (FindFirst and the search it returns, HoldForCopy, MakeDirectory, CopyOneFile,
// ResetAttributes, QueryEntry, DeleteOneFile, CompareFiles, FingerprintFile) are safe to call
// from any thread.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // Starts a search on "directory\*.*"; null when nothing matches (missing or unreadable).
    virtual std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) = 0;
    // Creates one directory whose parent exists.
    virtual bool MakeDirectory(const std::string& path) = 0;
    // Copies the file at from to the file path to: replaces an existing destination and
    // creates missing directories without asking, shows no progress. The copy is written
    // beside the destination under a temporary name and takes the destination's name only
    // when it holds the whole source: as many bytes as the source had when it was opened,
    // and the source's length and modification time still those at the end (a held source,
    // which no one else can change, is not asked again). A source cut short, grown or
    // rewritten meanwhile, any other failure, and a process killed on the way leave the
    // destination as it was. When fingerprint is given, a copy that succeeds sets it to the fingerprint
    // of the bytes it copied (computed on the bytes as it reads them). True on success.
    virtual bool CopyOneFile(const std::string& from, const std::string& to, Fingerprint* fingerprint) = 0;
    // Opens files of the medium just listed, for a copy that follows at once, while the file
    // system still knows them: a CopyOneFile from a held file then reads through what was
    // opened here instead of looking the file up again (on a share, a round trip a file).
    // A held file cannot be written, renamed or deleted by others until it is copied or let
    // go of; its length and last write time are those it had here. A backend holds as many
    // as it safely can, and may hold none; a file it could not open is copied by name, as
    // if never held.
    virtual void HoldForCopy(const std::vector<std::string>& files) = 0;
    // Closes every held file not copied yet.
    virtual void LetGoOfHeldFiles() = 0;
    // Sets the file's attributes to none (writable), keeping its time stamps to the second.
    virtual bool ResetAttributes(const std::string& path) = 0;
    // Reads the regular file at path as a whole, at most limit bytes, with no other reader
    // sharing it meanwhile; bytes gets what was read (see ReadResult).
    virtual ReadResult ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) = 0;

    // Looking after what was installed (and the record of what the copy put in place).
    // What is at path; false when that cannot be asked (a folder on the way is unreadable).
    // A missing entry is no failure: true with kind kMissing.
    virtual bool QueryEntry(const std::string& path, EntryStatus& status) = 0;
    // Deletes one file, or a link itself (never what it points to); never a directory.
    virtual bool DeleteOneFile(const std::string& path) = 0;
    // Gives the file at from the name to, in the same folder, when nothing stands at to:
    // never replaces anything. False when it could not (also when to is taken).
    virtual bool RenameWithoutReplacing(const std::string& from, const std::string& to) = 0;
    // Deletes a directory that is empty; false for anything else.
    virtual bool RemoveEmptyDirectory(const std::string& path) = 0;
    // Removes from the folder path the temporary files that a killed run of this program
    // left there, under the platform's rules for proving them dead (the rest stays), as a
    // run does before it first writes into a folder.
    virtual void RemoveStaleTemporaries(const std::string& path) = 0;
    // Compares the contents of two files: kFilesEqual, kFilesDiffer, kFirstUnreadable or
    // kSecondUnreadable. Each file is read once, to its end or to the first difference.
    virtual int CompareFiles(const std::string& first, const std::string& second) = 0;
    // Reads the file at path once, to its end, and computes the fingerprint of its content;
    // false when it cannot be opened or read to its end.
    virtual bool FingerprintFile(const std::string& path, Fingerprint& fingerprint) = 0;
    // Replaces a small file with bytes as a whole (never left half written), making the
    // missing folders above it. True on success.
    virtual bool ReplaceWholeFile(const std::string& path, const std::string& bytes) = 0;
    // Replaces several small files, each as ReplaceWholeFile does, made durable together
    // (a backend may flush them all at once rather than one by one); whether each was
    // replaced. All are on the disk when it returns.
    struct WholeFile {
        std::string path;
        std::string bytes;
    };
    virtual std::vector<bool> ReplaceWholeFiles(const std::vector<WholeFile>& files) = 0;
    // Appends bytes at the end of the file at path (made when missing, with the folders
    // above it) and returns only when they are on the disk, so that neither a kill nor a
    // crash afterwards loses them. A kill while appending may leave a torn last part of
    // these bytes, never changes what the file held before. True on success.
    virtual bool AppendDurably(const std::string& path, const std::string& bytes) = 0;
    // The folder below which the copies, folders made and deletions that follow go only
    // through plain folders and files, never through a link found there; empty for none.
    virtual void ConfineChangesTo(const std::string& folder) = 0;
    // Why a change at path is refused by that rule (a sentence that names the rule and the
    // path), for the report of a copy or deletion that failed; empty when it is not.
    virtual std::string ChangeRefusal(const std::string& path) = 0;
    // True when both paths name the same existing directory, however they reach it (another
    // drive mapped to it, a link, another letter case).
    virtual bool SameDirectory(const std::string& a, const std::string& b) = 0;

    // The identity of the existing folder at path (a link to a folder is followed); false
    // when nothing, or no folder, is there or it cannot be asked.
    virtual bool IdentifyFolder(const std::string& path, FolderIdentity& identity) = 0;
};

}  // namespace setup
