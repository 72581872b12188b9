#pragma once
// The stock's record: everything the program keeps about one registered stock, read and
// written only here. It has two parts:
//  - the registry values the planning programs read, below the stock's key
//    ("Pfad", "Herstellername", "Bestandsnummer");
//  - the record file, outside the stock's folder and outside those values, one per stock
//    below the common data folder ("<common data>\Kelvaro\Dateilisten\<section>.txt"): the
//    kind of registration, the stock's folder by path and by identity, and for an
//    installation the database file, every file it copied (size, modification time and the
//    fingerprint of its content) and
//    the folders it made; a mark while the stock is being removed;
//  - beside the record file, while a run puts the stock's files in place, its journal
//    ("<section>.journal"), read together with the record.
// Removal and repair act only on what the record proves the program put there.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "install/RecordFile.h"
#include "platform/FileSystem.h"

namespace setup {

// --- The registry values -----------------------------------------------------------------

struct StockValues {
    std::string section;
    std::string maker;  // "Herstellername"
    int32_t number = 0; // "Bestandsnummer"
    std::string path;   // "Pfad" (REG_EXPAND_SZ expanded)
    bool hasMaker = false, hasNumber = false, hasPath = false;
    // What is wrong with the values, one German sentence each.
    std::vector<std::string> problems;
};

// Writes the three values of one stock's key, creating the key when it is missing; 0, or
// the first failure of the registry.
long WriteStockValues(const std::string& section, const std::string& directory, const std::string& maker,
                      int32_t stockNumber);

// Reads one stock's key: kRead, kNotRegistered, or kUnreadable (problem set).
enum class ValuesRead { kRead, kNotRegistered, kUnreadable };
ValuesRead ReadStockValues(const std::string& section, StockValues& values, std::string& problem);

// The names of the stocks' keys, in the registry's order; false (problem set) when the
// registry cannot be read. No key at all is an empty list.
bool ListStockKeys(std::vector<std::string>& sections, std::string& problem);

// Deletes the stock's key; 0, kRegNotFound, or the registry's failure.
long DeleteStockKey(const std::string& section);

// --- The record file ---------------------------------------------------------------------

enum class RecordKind {
    kInstalled,  // copied by the program into folder
    kInPlace,    // registered where it lies: nothing of it was put there by the program
};

struct StockRecord {
    std::string section;
    RecordKind kind = RecordKind::kInstalled;
    std::string folder;  // the stock's folder, "C:\Dorv\Glasora"
    std::optional<FolderIdentity> identity;  // of folder when it was recorded
    bool beingRemoved = false;
    std::optional<RecordedFile> database;
    // The installation made the target folder (the one that holds the stocks' folders and
    // the database file): it goes with the last stock and the database file, when empty.
    bool madeTarget = false;
    std::vector<RecordedFile> files;
    // The folders below the stock's folder the installation made, relative; the stock's
    // folder itself is the installation's when the kind is kInstalled.
    std::vector<std::string> folders;

    // From the journal of a run that put files in place and did not finish (it was killed,
    // or its record could not be written): what it may have put there, each with the size
    // and time it has once in place. A file the record lists may have been replaced by
    // its pending version: either one proves the program put it there.
    bool unfinished = false;
    std::vector<RecordedFile> pending;
    std::optional<RecordedFile> pendingDatabase;
};

// The journal of an installation in progress, beside the stock's record: appended to, and
// made durable, before files are put in place, so that whatever stops the run every file it
// may have put there is named; folded into the record when the stock is finished.
struct StockJournal {
    std::string section;
    std::string folder;
    std::optional<FolderIdentity> identity;
    std::optional<RecordedFile> database;
    std::vector<RecordedFile> files;
};

// "<common data>\Kelvaro\Dateilisten": the folder of every record.
std::string StockRecordDirectory(const std::string& commonData);
// The record's file: "<section>.txt", or for a name whose file name would be too long its
// first characters, "~" and a hash of the whole name (letter case ignored).
std::string StockRecordPath(const std::string& commonData, const std::string& section);

// The record's text (Windows-1252, CR LF) and back. ParseStockRecord is false, with a
// German sentence in problem, when the text is broken or names a file or folder that does
// not lie inside the stock's folder ("..", a full path, a drive, an empty part), so nothing
// is ever deleted on its word. An older list without kind or identity reads as an
// installation whose folders are those that hold its files.
std::string FormatStockRecord(const StockRecord& record);
bool ParseStockRecord(const std::string& text, StockRecord& record, std::string& problem);

// The journal's file: the record's name with ".journal" in place of ".txt".
std::string StockJournalPath(const std::string& commonData, const std::string& section);
// The journal's first lines (its name, stock and folder), and the lines of files about to
// be put in place (database: the database file's).
std::string FormatJournalStart(const std::string& section, const std::string& folder);
std::string FormatJournalIdentity(const FolderIdentity& identity);
std::string FormatJournalFiles(const std::vector<RecordedFile>& files, const std::optional<RecordedFile>& database);
// Reads a journal's text. A last line without its line break (an append cut short by a
// kill) is left out, and complete tells whether there was none; any other broken line
// makes the journal unusable (false, problem set), like a broken record. A journal cut
// short within its first lines is false with no problem: nothing was put in place on its
// word, so it counts as none.
bool ParseStockJournal(const std::string& text, StockJournal& journal, bool& complete, std::string& problem);

// Whether a relative path stays inside the folder it is relative to.
bool IsInsidePath(const std::string& relative);
// Adds the folders that hold a relative path to folders, each once (letter case ignored),
// outermost first: the folders an older record or a journal proves the program made.
void AddFoldersOf(std::vector<std::string>& folders, const std::string& relative);

// The record of section through the file system in force.
// A journal beside the record is read with it: its files are the record's pending ones, and
// a journal of another folder than the record's (or without a record) stands alone.
enum class RecordRead {
    kRead,
    kMissing,    // none: registered by an older version, or never
    kUnusable,   // broken, no file, not trusted, unreadable: problem says which
};
// unreadable, when given, tells of an unusable record whether the file is there but could
// not be examined or read to its end (a failure of the file system, not a verdict on it).
RecordRead ReadStockRecord(const std::string& section, StockRecord& record, std::string& problem,
                           bool* unreadable = nullptr);
// Writes it as a whole (never half), making the records' folder when missing. The
// pending files of a journal are not part of it: the journal keeps them until it is
// deleted.
bool WriteStockRecord(const StockRecord& record);
// Writes several records, made durable together; whether each was written.
std::vector<bool> WriteStockRecords(const std::vector<StockRecord>& records);
// The record's file as the file system in force names it, for messages.
std::string StockRecordFileName(const std::string& section);

// Appends the files about to be put in place to the journal of section's installation into
// folder, durably (database: the database file about to be copied). The first append of a
// run begins the journal when there is none, continues one of the same folder, and begins
// anew in place of one of another folder or a broken one. False when it cannot be written.
class CStockJournal {
public:
    CStockJournal(std::string section, std::string folder) : m_section(std::move(section)), m_folder(std::move(folder)) {}
    bool Append(const std::vector<RecordedFile>& files, const std::optional<RecordedFile>& database = std::nullopt);
    // The journal's file, for messages.
    std::string FileName() const;

private:
    std::string m_section, m_folder;
    bool m_begun = false;
    bool m_identified = false;
};
// Deletes the journal of section; true when it is gone.
bool DeleteStockJournal(const std::string& section);
// Marks it as being removed (written before the key goes).
bool MarkStockRecordBeingRemoved(StockRecord& record);
// Deletes it, and its journal; true when both are gone.
bool DeleteStockRecord(const std::string& section);
// The sections of every readable, trusted record or journal, in the folder's order;
// complete is false when the records folder is there but could not be listed to its end
// (then a stock may be missing from sections).
struct StockRecordList {
    std::vector<std::string> sections;
    bool complete = true;
};
StockRecordList ListStockRecords();

// The stock's folder's identity now, for a new record; empty when it cannot be asked.
std::optional<FolderIdentity> IdentityOf(const std::string& folder);

}  // namespace setup
