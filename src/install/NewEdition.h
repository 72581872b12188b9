#pragma once
// A stock's earlier installation into the same folder, as its record tells it: which files
// it put there with their size and time. A new edition installed over it leaves a file
// that is unchanged on both sides, and removes the files the new edition no longer has,
// as far as they are unchanged since. Only a record that can be read and names the same
// folder (by identity, not by text) counts, of an installation that is not being removed;
// otherwise the whole stock is copied. The files pending in the journal of a run that did
// not finish count as recorded too, so that a rerun resumes where it stopped.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/TextCase.h"
#include "install/StockRecord.h"
#include "platform/FileSystem.h"
#include "model/StockTree.h"

namespace setup {

class CNewEdition {
public:
    // fs: where the installed files are looked at and removed.
    explicit CNewEdition(IFileSystem& fs) : m_fs(fs) {}

    // Reads the record of section; usable only when it names stockFolder.
    void Load(const std::string& section, const std::string& stockFolder);
    bool Usable() const { return m_usable; }
    // Whether it cannot be told if the folder holds an earlier installation: a record of the
    // stock is there but cannot be used, or the folder it names cannot be checked. Then no
    // file there can be told from a user's, and nothing in the folder may be changed.
    // doubt says why, naming the record or the folder.
    bool InDoubt() const { return !m_doubt.empty(); }
    const std::string& Doubt() const { return m_doubt; }

    // The recorded or pending version of the file at relative (any letter case) that the
    // installed file still is, by size and time; null when it is none of them.
    const RecordedFile* MatchingVersion(const std::string& relative) const;
    // Whether the record (or the journal of a run that did not finish) proves that the
    // program put files of the stock there: it names at least one file or folder.
    bool ProvesInstallation() const {
        return m_usable && (!m_record.files.empty() || !m_record.pending.empty() || !m_record.folders.empty());
    }
    // Whether the record (or a journal) names a file at relative, in any version.
    bool Lists(const std::string& relative) const { return m_usable && m_byName.count(Folded(relative)) != 0; }
    // Whether the file at relative is the installation's: the record names it, in any
    // version, or a journal names it with the size and time the file there has. A journal
    // names files before they are copied, so its name alone proves nothing.
    bool Owns(const std::string& relative) const;
    // Whether the file at relative was recorded, or is pending, with this size and time.
    bool RecordedAs(const std::string& relative, uint64_t size, int64_t modified) const;
    // Whether the installed file at path is a plain file of the size and time recorded.
    static bool StillAsRecorded(IFileSystem& fs, const std::string& path, const RecordedFile& recorded);
    // Whether it is still as recorded and, where the record keeps its fingerprint, still has
    // that content: only a file of the recorded size and time is read. A file that cannot
    // be read counts as changed.
    static bool ContentAsRecorded(IFileSystem& fs, const std::string& path, const RecordedFile& recorded);
    // The recorded or pending version of the file at relative with this size and time; null
    // when there is none.
    const RecordedFile* RecordedVersion(const std::string& relative, uint64_t size, int64_t modified) const;

    // The recorded (and pending) files that the medium's tree no longer holds, in the
    // record's order.
    std::vector<const RecordedFile*> Dropped(const StockTree& tree) const;
    // Deletes a dropped file when its content is still as recorded, and only through plain
    // folders below the stock's folder (a folder replaced by a link is not gone through).
    // changed, when given, is set when the file kept its size and time but not its content.
    bool RemoveDropped(const RecordedFile& file, bool* changed = nullptr) const;

    // Whether the record lists the folder at relative as one the installation made.
    bool RecordsFolder(const std::string& relative) const;
    // Makes room for a file of the new edition where the installation made the folder at
    // relative: deletes the folder and everything in it, but only when all of it is the
    // installation's and unchanged (every file recorded and its content as recorded, every folder
    // recorded, no link, every listing complete) and it is reached through plain folders
    // inside the stock's folder; otherwise nothing is deleted. The files deleted are added
    // to removed. True when the folder is gone.
    bool RemoveRecordedFolder(const std::string& relative, std::vector<std::string>& removed) const;

    const StockRecord& Record() const { return m_record; }

private:
    // Whether every folder on the way to relative (not relative itself) is a plain folder.
    bool PlainFoldersOnTheWay(const std::string& relative) const;
    // Lists what lies in the installed folder at path (relative below the stock's folder)
    // for RemoveRecordedFolder: its files, and its folders parents first. False when any of
    // it may not be deleted.
    bool PlanFolderRemoval(const std::string& path, const std::string& relative,
                           std::vector<std::pair<std::string, std::string>>& files,
                           std::vector<std::string>& folders) const;

    IFileSystem& m_fs;
    bool m_usable = false;
    std::string m_doubt;
    std::string m_folder;  // the stock's folder, without a trailing backslash
    StockRecord m_record;
    std::unordered_set<std::string> m_folderNames;     // folded relative paths of its folders
    // folded relative path -> its recorded versions: the record's, a journal's pending one
    std::unordered_map<std::string, std::vector<const RecordedFile*>> m_byName;
    std::unordered_set<std::string> m_recordNames;  // folded relative paths of the record's files
};

}  // namespace setup
