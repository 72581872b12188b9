#pragma once
// Copies the database file and every selected stock's tree onto the disk, reporting on the
// copy progress page, and ends by running the registry wait box. The files of a stock are
// copied several at a time (model/CopyThreads.h), from the tree the size scan found, and
// reported in catalogue order. A stock installed over its own earlier installation leaves
// the files that are unchanged on both sides and removes those the medium no longer has.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "install/NewEdition.h"
#include "model/StockTree.h"
#include "platform/Ui.h"

namespace setup {

// The copy page's status while a stock's file is copied, before the file's name.
inline constexpr char kStockCopyStatus[] = "Kopiere Badplandatei... ";

inline constexpr int COPY_DONE = 0;
inline constexpr int COPY_ABORTED = 2;
inline constexpr int COPY_NOTHING_SELECTED = 3;
// Kept from starting by the run's listener (a dry run); nothing touched.
inline constexpr int COPY_NOT_STARTED = 4;

// What the engine uses of the copy progress page.
class ICopyPage {
public:
    virtual ~ICopyPage() = default;
    virtual void SetStatusText(const std::string& text) = 0;  // control 1037
    virtual void ProgressSetRange(int lower, int upper) = 0;  // progress control 1034
    virtual void ProgressSetStep(int step) = 0;
    virtual void ProgressSetPos(int pos) = 0;
    virtual void ProgressStepIt() = 0;
    virtual bool AbortRequested() const = 0;  // m_bAbort
    virtual WindowHandle OwnerWindow() const = 0;  // the page's parent window
};

// Copies one file of a stock as the engine does, through fs: never a truncated file under
// the destination's name, an existing one replaced, missing folders made; afterwards a
// destination that exists is made writable. True when copied. fingerprint, when given, is
// set to that of the bytes copied.
bool CopyStockFile(IFileSystem& fs, const std::string& from, const std::string& to,
                   Fingerprint* fingerprint = nullptr);

class CFilesInFlight;
class CDataset;
struct FileCopyJob;

class CCopyEngine {
public:
    // page: where the copy shows its progress; fs: what it reads and writes.
    CCopyEngine(ICopyPage& page, IFileSystem& fs);
    ~CCopyEngine();

    // One of COPY_DONE, COPY_ABORTED, COPY_NOTHING_SELECTED, COPY_NOT_STARTED.
    int CopySelectedDatasets();

private:
    // Copies one folder of a stock's tree: source and destination end in a backslash,
    // relative is the folder below the stock's. False when the copy was aborted.
    bool CopyTree(const StockFolder& folder, const std::string& source, const std::string& destination,
                  const std::string& relative, const std::string& statusPrefix);
    void Finish(const FileCopyJob& job);
    // Whether the medium's stock holds no file while its earlier installation has files: a
    // fault of the medium, never a reason to delete; the installation stays as it is.
    bool MediumStockEmptied(const StockTree& tree) const;
    // Logs why a change at destination was refused by the file system's rule for links;
    // true when it was.
    bool NoteRefusal(const std::string& destination);
    void ReportEmptiedStock(const std::string& section, const std::string& sourceFolder);
    // Tells that a stock's folder stays as it is because its record cannot be used or the
    // folder cannot be checked against it; counts as a failure.
    void ReportStockInDoubt(const std::string& section, const std::string& sourceFolder);
    // Dropped files are removed only on a positive view of the medium: every folder of the
    // stock listed to its end, and at least one file in it.
    bool MayRemoveDropped(const StockTree& tree) const;
    // Makes the folder destination (ending in a backslash; relative below the stock's
    // folder, without one). A file the earlier installation put there, unchanged, makes
    // room; false when another file stays in the way (the folder's files then fail).
    bool PlaceFolder(const std::string& destination, const std::string& relative);
    // Where a file goes that the earlier installation had as a folder: the folder makes
    // room when all of it is the installation's and unchanged; otherwise it stays whole
    // (nothing in it is removed) and the file's copy fails.
    void MakeRoomForFile(const std::string& relative);
    void NoteRemoved(const std::string& relative);
    // Where the new edition puts a file that the earlier installation's record does not
    // name, a user's file that stands there is kept under the name ".benutzer" added to its
    // own (the first such name that is free). False when it stays in the way.
    bool KeepUsersFile(const std::string& relative);
    // Removes what the earlier installation put there and the medium no longer has.
    void RemoveDropped(const StockTree& tree);
    // Records what the stock's folder now holds of this installation (StockRecord.h), and
    // when that is written deletes the stock's journal; else sets the stock's problem.
    void RecordStockFiles(CDataset& dataset, const std::string& target);
    // The files of the stock's tree that its record does not name with the size and time
    // they will have once in place, in the order the copy takes them: each goes into the
    // journal before it is put in place.
    void CollectIntents(const StockFolder& folder, const std::string& relative);
    // Makes sure the journal names the next of those files, appending them when it does
    // not; false when the journal cannot be written.
    bool JournalNext();
    // Stops the copy because the journal of section cannot be written: the message names it.
    int JournalFailed(const std::string& section, const std::string& journal);

    ICopyPage& m_page;
    IFileSystem& m_fs;
    std::unique_ptr<CFilesInFlight> m_inFlight;
    // Folded sections of the stocks left untouched, whose journal stays.
    std::unordered_set<std::string> m_untouched;
    CNewEdition m_previous;  // of the stock being copied
    bool m_copyAll = false;
    std::string m_stockDestination;        // the folder of the stock being copied, with a backslash
    std::vector<RecordedFile> m_stockFiles;  // what the copy put there or left, relative to it
    std::vector<std::string> m_removedFiles;  // dropped files removed, relative to it
    std::vector<std::string> m_foldersInTheWay;  // folded, with a backslash: kept whole
    std::unique_ptr<CStockJournal> m_journal;  // of the stock being copied
    std::vector<RecordedFile> m_intents;       // see CollectIntents
    size_t m_intentsSeen = 0;     // of them, reached by the copy
    size_t m_intentsDurable = 0;  // of them, named in the journal
    bool m_journalFailed = false;
    // The database file stood behind a link and was not copied.
    bool m_databaseRefused = false;
    // This run made the target folder.
    bool m_madeTarget = false;
    int m_nFailedFiles = 0;  // over the whole copy
    int m_nCopiedFiles = 0;
    int m_nUnchangedFiles = 0;
};

}  // namespace setup
