#include "install/CopyEngine.h"

#include <optional>
#include <unordered_set>

#include "base/TextCase.h"
#include "model/CopyThreads.h"
#include "model/StockTreeWalk.h"
#include "install/ConfigureWaitDlg.h"
#include "install/CopiedFileAttributes.h"
#include "install/CopyPathBuffer.h"
#include "install/FilesInFlight.h"
#include "install/StockRecord.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {

namespace {


const char kMsgNothingSelected[] = "Sie haben keine Dateien zum kopieren ausgewählt!\nBitte überprüfen Sie Ihre Angaben!";
const char kMsgDatabaseFailed[] = "Schwerwiegender Fehler beim Kopieren!\nVorgang wird abgebrochen\n";
const char kMsgCopyAborted[] = "Kopiervorgang abgebrochen";

std::string RecordProblem(const std::string& file) {
    return "Die Dateiliste \"" + file + "\" kann nicht geschrieben werden.";
}

std::string FileFailedMessage(const std::string& sourcePath) {
    return "Kopieren der Datei \"" + sourcePath + "\" fehlgeschlagen!\nVorgang wird fortgeführt.";
}

std::string EmptiedStockMessage(const std::string& section, const std::string& sourceFolder) {
    return "Der Ordner \"" + sourceFolder + "\" enthält auf dem Medium keine Datei.\nDer installierte Datenbestand " +
           section + " bleibt, wie er ist.";
}

// Whether a file lies anywhere in a folder's tree.
bool HoldsFiles(const StockFolder& folder) {
    for (const StockTreeEntry& entry : folder.entries)
        if (entry.kind == StockTreeEntry::Kind::kFile ||
            (entry.kind == StockTreeEntry::Kind::kFolder && HoldsFiles(*entry.folder)))
            return true;
    return false;
}

// Copies one file. A path longer than its 260-byte buffer allows fails the copy without
// calling the file system: the path is never cut, so no other file can be hit.
bool CopyOneFile(IFileSystem& fs, const std::string& from, const std::string& to, Fingerprint* fingerprint) {
    CCopyPathBuffer source;
    CCopyPathBuffer destination;
    const bool sourceFits = source.Set(from);
    const bool destinationFits = destination.Set(to);
    return sourceFits && destinationFits && fs.CopyOneFile(from, to, fingerprint);
}

}  // namespace

bool CopyStockFile(IFileSystem& fs, const std::string& from, const std::string& to, Fingerprint* fingerprint) {
    const bool copied = CopyOneFile(fs, from, to, fingerprint);
    // Whatever the copy did, a file that is there afterwards is made writable; the source's
    // attributes are not known here.
    FinishCopiedFile(fs, to, copied, std::nullopt);
    return copied;
}

CCopyEngine::CCopyEngine(ICopyPage& page, IFileSystem& fs) : m_page(page), m_fs(fs), m_previous(fs) {}

CCopyEngine::~CCopyEngine() = default;

int CCopyEngine::CopySelectedDatasets() {
    IUserInterface& ui = *Sys().ui;
    IFileSystem& fs = m_fs;
    CSetupData& data = *g_pSetupData;
    IRunEvents& events = *data.m_pEvents;
    // However the copy ends, the medium's files the size scan held for it are let go of.
    struct LetGoOfHeldFiles {
        IFileSystem& fs;
        ~LetGoOfHeldFiles() { fs.LetGoOfHeldFiles(); }
    } letGo{fs};

    ui.BeginWaitCursor();
    ui.PumpMessages();

    int files = CountSelectedFiles();
    if (files == 0) {
        ui.ShowMessage(kMsgNothingSelected);
        ui.EndWaitCursor();
        events.CopyEnded(COPY_NOTHING_SELECTED, false);
        return COPY_NOTHING_SELECTED;
    }
    if (!events.InstallStarting(data)) {
        ui.EndWaitCursor();
        events.CopyEnded(COPY_NOT_STARTED, false);
        return COPY_NOT_STARTED;
    }
    // The page's bar takes a full 32-bit range, so more than 65535 files do not wrap.
    m_page.ProgressSetRange(0, files);
    m_page.ProgressSetStep(1);

    const int threads = CopyThreads(data);
    events.CopyThreadsChosen(threads, data.m_strCopyThreadsReason);
    m_copyAll = data.m_copySettings.copyAll;
    m_journalFailed = false;
    m_inFlight = std::make_unique<CFilesInFlight>(fs, threads, [&ui] {
        ui.PumpMessages();
        ui.RestoreWaitCursor();
    });

    const std::string target = data.m_szTargetPath;
    const std::string databaseSource = DatabaseFile(data.m_strSourceDir);
    EntryStatus targetBefore;
    m_madeTarget = fs.QueryEntry(target, targetBefore) && targetBefore.kind == EntryKind::kMissing;
    fs.MakeDirectory(target);
    // Below the chosen folder nothing is written through a link found there.
    fs.ConfineChangesTo(target);
    const std::string databaseDestination = InstalledDatabaseFile(target);
    // Every stock about to be installed names the database file in its journal before it
    // is put in place; without that nothing is copied.
    std::optional<RecordedFile> databaseIntent;
    if (EntryStatus source; fs.QueryEntry(databaseSource, source) && source.kind == EntryKind::kFile)
        databaseIntent = RecordedFile{databaseDestination, source.size, source.modified, std::nullopt};
    for (CDataset* dataset : data.m_datasets) {
        dataset->m_strRecordProblem.clear();
        if (!dataset->m_bSelected || !IsOffered(*dataset) || !databaseIntent) continue;
        CStockJournal journal(dataset->m_strSection, StockDirectory(target, dataset->m_strSection));
        if (!journal.Append({}, databaseIntent)) return JournalFailed(dataset->m_strSection, journal.FileName());
    }
    m_page.SetStatusText(std::string("Kopiere Datei ...") + kDatabaseFileName);
    // The database file keeps the attributes the copy gives it and is not counted on the bar.
    // One that stands behind a link fails alone, as a stock's file would.
    m_databaseRefused = false;
    if (!CopyOneFile(fs, databaseSource, databaseDestination, nullptr) &&
        !(m_databaseRefused = NoteRefusal(databaseDestination))) {
        fs.ConfineChangesTo(target);  // lets go of the folders held open for the copy
        events.ChangesDone();
        ui.ShowMessage(kMsgDatabaseFailed);
        ui.EndWaitCursor();
        events.CopyEnded(COPY_ABORTED, false);
        return COPY_ABORTED;
    }

    if (m_databaseRefused) {
        ++m_nFailedFiles;
        ui.ShowMessage(FileFailedMessage(databaseSource));
        events.FileCopyFailed(databaseSource);
    }
    ui.RestoreWaitCursor();
    m_page.ProgressSetPos(0);
    files = CountSelectedFiles();
    m_page.ProgressSetRange(0, files);
    m_page.ProgressSetStep(1);

    const auto finish = [this](const FileCopyJob& job) { Finish(job); };
    for (CDataset* dataset : data.m_datasets) {
        if (!dataset->m_bSelected || !IsOffered(*dataset)) continue;
        const std::string pattern = StockPattern(data.m_strSourceDir, dataset->m_strSection);
        const std::string sourceDirectory = pattern.substr(0, pattern.size() - (sizeof kAllEntries - 1));
        const std::string destination = StockDirectory(target, dataset->m_strSection) + "\\";
        fs.MakeDirectory(destination);
        events.StockCopyStarting(*dataset);
        // Each stock's counts are kept with it, for what the registry records and the log.
        const int failedBefore = m_nFailedFiles;
        const int copiedBefore = m_nCopiedFiles;
        const int unchangedBefore = m_nUnchangedFiles;
        m_stockDestination = destination;
        m_stockFiles.clear();
        m_removedFiles.clear();
        m_foldersInTheWay.clear();
        m_previous.Load(dataset->m_strSection, StockDirectory(target, dataset->m_strSection));

        // The tree the size scan found, unless it was found elsewhere; else walked now.
        std::shared_ptr<const StockTree> tree = dataset->m_pTree;
        if (!tree || !EqualsNoCase(tree->directory, sourceDirectory)) tree = WalkStockTreeOf(pattern, threads);
        m_journal = std::make_unique<CStockJournal>(dataset->m_strSection, StockDirectory(target, dataset->m_strSection));
        m_intents.clear();
        m_intentsSeen = m_intentsDurable = 0;
        // A folder whose record cannot be used, or cannot be checked, stays as it is: no
        // file there can be told from a user's. Its record, journal and key stay too.
        const bool inDoubt = m_previous.InDoubt();
        const bool emptied = !inDoubt && tree && MediumStockEmptied(*tree);
        dataset->m_bInstalledKept = emptied || inDoubt ? 1 : 0;
        if (inDoubt) m_untouched.insert(Folded(dataset->m_strSection));
        if (tree && !emptied && !inDoubt) CollectIntents(tree->root, "");
        bool walked =
            tree && (emptied || inDoubt || CopyTree(tree->root, sourceDirectory + "\\", destination, "", kStockCopyStatus));
        m_inFlight->FinishAll(finish);
        if (inDoubt) ReportStockInDoubt(dataset->m_strSection, sourceDirectory);
        else if (emptied) ReportEmptiedStock(dataset->m_strSection, sourceDirectory);
        else if (walked && !m_page.AbortRequested() && MayRemoveDropped(*tree)) RemoveDropped(*tree);
        if (!inDoubt) RecordStockFiles(*dataset, target);
        dataset->m_nCopyFailures = m_nFailedFiles - failedBefore;
        dataset->m_nCopiedFiles = m_nCopiedFiles - copiedBefore;
        dataset->m_nUnchangedFiles = m_nUnchangedFiles - unchangedBefore;
        dataset->m_nRemovedFiles = static_cast<int32_t>(m_removedFiles.size());
        events.StockCopyEnded(*dataset);
        if (m_journalFailed) return JournalFailed(dataset->m_strSection, m_journal->FileName());
        if (walked && m_page.AbortRequested()) walked = false;
        if (!walked) {
            m_inFlight.reset();
            fs.ConfineChangesTo(target);
            events.ChangesDone();
            ui.ShowMessage(kMsgCopyAborted);
            ui.EndWaitCursor();
            events.CopyEnded(COPY_ABORTED, m_page.AbortRequested());
            return COPY_ABORTED;
        }
        ui.RestoreWaitCursor();
    }
    m_inFlight.reset();
    // The folders held open for the copy are let go: while the last page waits, other
    // programs may rename or remove them.
    fs.ConfineChangesTo(target);

    events.CopyEnded(COPY_DONE, false);
    // Stocks that could not be registered are reported; the data are in place, so the
    // installation goes on to its last page either way.
    RegisterSelectedDatasets([this, &data](const std::vector<RegistryFailure>& failures) {
        // A stock is installed once its record and its key are written: only then has its
        // journal served. Until then a removal finds its files by the journal.
        for (const CDataset* dataset : data.m_datasets) {
            if (!dataset->m_bSelected || !IsOffered(*dataset) || !dataset->m_strRecordProblem.empty()) continue;
            if (m_untouched.count(Folded(dataset->m_strSection))) continue;
            bool registered = true;
            for (const RegistryFailure& failure : failures)
                registered = registered && failure.section != dataset->m_strSection;
            if (registered) DeleteStockJournal(dataset->m_strSection);
        }
    });

    ui.EndWaitCursor();
    return COPY_DONE;
}

bool CCopyEngine::CopyTree(const StockFolder& folder, const std::string& source, const std::string& destination,
                           const std::string& relative, const std::string& statusPrefix) {
    IUserInterface& ui = *Sys().ui;
    IFileSystem& fs = m_fs;
    const auto finish = [this](const FileCopyJob& job) { Finish(job); };

    ui.RestoreWaitCursor();
    for (const StockTreeEntry& entry : folder.entries) {
        ui.RestoreWaitCursor();
        ui.PumpMessages();
        m_inFlight->FinishDone(finish);

        switch (entry.kind) {
            case StockTreeEntry::Kind::kFolder: {
                const std::string subDestination = destination + entry.name + "\\";
                // A file that is not the installation's unchanged one may stand where the
                // folder goes: then each of its files fails and is reported, and a folder
                // without files is reported itself, in its place.
                if (!PlaceFolder(subDestination, relative + entry.name) && !HoldsFiles(*entry.folder)) {
                    FileCopyJob job;
                    job.from = source + entry.name;
                    job.unreadableFolder = true;
                    m_inFlight->Start(job, finish);
                    break;
                }
                // An abort inside ends this folder too, after the files in hand.
                if (!CopyTree(*entry.folder, source + entry.name + "\\", subDestination, relative + entry.name + "\\",
                              statusPrefix))
                    return false;
                break;
            }
            case StockTreeEntry::Kind::kUnreadableFolder: {
                // Its files cannot be copied: reported like a file that could not be, in its
                // place among the others.
                fs.MakeDirectory(destination + entry.name + "\\");
                FileCopyJob job;
                job.from = source + entry.name;
                job.unreadableFolder = true;
                m_inFlight->Start(job, finish);
                break;
            }
            case StockTreeEntry::Kind::kFile: {
                m_page.SetStatusText(statusPrefix + entry.name);
                ui.RestoreWaitCursor();
                FileCopyJob job;
                job.from = source + entry.name;
                job.to = destination + entry.name;
                job.name = entry.name;
                job.relative = relative + entry.name;
                job.size = entry.size;
                job.modified = entry.modified;
                job.sourceAttributes = entry.attributes;
                const RecordedFile* version = m_previous.RecordedVersion(job.relative, entry.size, entry.modified);
                const bool recorded = version != nullptr;
                job.mayBeUnchanged = !m_copyAll && recorded;
                if (job.mayBeUnchanged) job.fingerprint = version->fingerprint;
                // Nothing is put in place that the journal does not name.
                if (!recorded && !JournalNext()) {
                    m_inFlight->FinishAll(finish);
                    return false;
                }
                MakeRoomForFile(job.relative);
                // A user's file in the way stays, under another name; when it cannot, the
                // new file is not copied over it. A file the journal of a stopped run names
                // is the installation's only while it is what that run put there.
                if ((!recorded || !m_previous.Owns(job.relative)) && !KeepUsersFile(job.relative)) {
                    job.userFileInTheWay = true;
                    g_pSetupData->m_pEvents->CopyNote(
                        "Datei des Benutzers lässt sich nicht umbenennen, die neue wird nicht kopiert: " + job.to);
                }
                m_inFlight->Start(job, finish);
                break;
            }
        }

        if (m_page.AbortRequested()) {
            m_inFlight->FinishAll(finish);
            return false;
        }
    }
    return true;
}

void CCopyEngine::Finish(const FileCopyJob& job) {
    IRunEvents& events = *g_pSetupData->m_pEvents;
    switch (job.outcome) {
        case FileCopyJob::Outcome::kCopied:
            ++m_nCopiedFiles;
            m_stockFiles.push_back(RecordedFile{job.relative, job.size, job.modified, job.fingerprint});
            break;
        case FileCopyJob::Outcome::kUnchanged:
            ++m_nUnchangedFiles;
            m_stockFiles.push_back(RecordedFile{job.relative, job.size, job.modified, job.fingerprint});
            break;
        case FileCopyJob::Outcome::kFailed:
            ++m_nFailedFiles;
            if (!job.to.empty()) NoteRefusal(job.to);
            Sys().ui->ShowMessage(FileFailedMessage(job.from));
            events.FileCopyFailed(job.from);
            break;
    }
    // A folder is no file of the bar's count.
    if (!job.unreadableFolder) m_page.ProgressStepIt();
}

bool CCopyEngine::NoteRefusal(const std::string& destination) {
    const std::string refusal = m_fs.ChangeRefusal(destination);
    if (!refusal.empty()) g_pSetupData->m_pEvents->CopyNote(refusal);
    return !refusal.empty();
}

bool CCopyEngine::MediumStockEmptied(const StockTree& tree) const {
    return tree.files == 0 && StockFolderComplete(tree.root) && m_previous.Usable() && !m_previous.Record().files.empty();
}

bool CCopyEngine::MayRemoveDropped(const StockTree& tree) const {
    return tree.files > 0 && StockFolderComplete(tree.root);
}

void CCopyEngine::ReportStockInDoubt(const std::string& section, const std::string& sourceFolder) {
    ++m_nFailedFiles;
    Sys().ui->ShowMessage(m_previous.Doubt() + "\nDer installierte Datenbestand " + section + " bleibt, wie er ist.");
    g_pSetupData->m_pEvents->CopyNote("Bestand " + section + " nicht angetastet: " + m_previous.Doubt());
    g_pSetupData->m_pEvents->FileCopyFailed(sourceFolder);
}

void CCopyEngine::ReportEmptiedStock(const std::string& section, const std::string& sourceFolder) {
    ++m_nFailedFiles;
    Sys().ui->ShowMessage(EmptiedStockMessage(section, sourceFolder));
    g_pSetupData->m_pEvents->FileCopyFailed(sourceFolder);
}

bool CCopyEngine::PlaceFolder(const std::string& destination, const std::string& relative) {
    IFileSystem& fs = m_fs;
    if (fs.MakeDirectory(destination)) return true;
    const std::string path = destination.substr(0, destination.size() - 1);
    EntryStatus status;
    // Whatever else keeps the folder from being made (it is there, or cannot be asked about)
    // is left to the copies of its files, which report each failure.
    if (!fs.QueryEntry(path, status) || status.kind != EntryKind::kFile) return true;
    const RecordedFile* recorded = m_previous.MatchingVersion(relative);
    if (!recorded || !m_previous.RemoveDropped(*recorded)) return false;
    NoteRemoved(recorded->path);
    fs.MakeDirectory(destination);
    return fs.QueryEntry(path, status) && status.kind == EntryKind::kDirectory;
}

void CCopyEngine::MakeRoomForFile(const std::string& relative) {
    if (!m_previous.RecordsFolder(relative)) return;
    EntryStatus status;
    if (!m_fs.QueryEntry(m_stockDestination + relative, status) || status.kind != EntryKind::kDirectory) return;
    std::vector<std::string> removed;
    const bool gone = m_previous.RemoveRecordedFolder(relative, removed);
    for (const std::string& file : removed) NoteRemoved(file);
    // A folder that stays keeps everything in it, also what the new edition dropped.
    if (!gone) m_foldersInTheWay.push_back(Folded(relative) + "\\");
}

bool CCopyEngine::KeepUsersFile(const std::string& relative) {
    // Over a folder without the stock's record the new files replace what stands there.
    if (!m_previous.ProvesInstallation() || m_previous.Owns(relative)) return true;
    IFileSystem& fs = m_fs;
    const std::string path = m_stockDestination + relative;
    EntryStatus status;
    if (!fs.QueryEntry(path, status)) return false;
    if (status.kind != EntryKind::kFile) return true;
    // The kept name ends in ".benutzer": beside the new file, never read as one of the
    // stock's (its own ending is gone), and never over another file.
    for (int attempt = 1; attempt <= 99; ++attempt) {
        const std::string kept = path + ".benutzer" + (attempt == 1 ? std::string() : std::to_string(attempt));
        EntryStatus there;
        if (!fs.QueryEntry(kept, there)) return false;
        if (there.kind != EntryKind::kMissing) continue;
        if (!fs.RenameWithoutReplacing(path, kept)) {
            if (fs.QueryEntry(kept, there) && there.kind != EntryKind::kMissing) continue;
            return false;
        }
        g_pSetupData->m_pEvents->CopyNote("Datei des Benutzers behalten als " + kept + "; an ihrer Stelle die neue: " + path);
        return true;
    }
    return false;
}

void CCopyEngine::NoteRemoved(const std::string& relative) {
    m_removedFiles.push_back(relative);
    g_pSetupData->m_pEvents->DroppedFileRemoved(m_stockDestination + relative);
}

void CCopyEngine::RemoveDropped(const StockTree& tree) {
    if (!m_previous.Usable()) return;
    const auto inFolderInTheWay = [this](const std::string& path) {
        const std::string folded = Folded(path);
        for (const std::string& folder : m_foldersInTheWay)
            if (folded.starts_with(folder)) return true;
        return false;
    };
    for (const RecordedFile* file : m_previous.Dropped(tree)) {
        if (inFolderInTheWay(file->path)) continue;
        bool changed = false;
        if (m_previous.RemoveDropped(*file, &changed)) NoteRemoved(file->path);
        else if (changed) g_pSetupData->m_pEvents->DroppedFileKept(m_stockDestination + file->path);
    }
}

void CCopyEngine::CollectIntents(const StockFolder& folder, const std::string& relative) {
    for (const StockTreeEntry& entry : folder.entries) {
        if (entry.kind == StockTreeEntry::Kind::kFolder) {
            CollectIntents(*entry.folder, relative + entry.name + "\\");
        } else if (entry.kind == StockTreeEntry::Kind::kFile &&
                   !m_previous.RecordedAs(relative + entry.name, entry.size, entry.modified)) {
            m_intents.push_back(RecordedFile{relative + entry.name, entry.size, entry.modified, std::nullopt});
        }
    }
}

// The first file that needs it names all of them, in one flush: a journal that names a
// file before the copy reaches it costs nothing (a file not there, or not of that size and
// time, is not taken for the program's), while every flush costs a commit of the disk.
bool CCopyEngine::JournalNext() {
    if (m_journalFailed) return false;
    if (++m_intentsSeen <= m_intentsDurable) return true;
    if (!m_journal->Append(m_intents)) {
        m_journalFailed = true;
        return false;
    }
    m_intentsDurable = m_intents.size();
    return true;
}

int CCopyEngine::JournalFailed(const std::string& section, const std::string& journal) {
    m_inFlight.reset();
    m_fs.ConfineChangesTo(g_pSetupData->m_szTargetPath);
    g_pSetupData->m_pEvents->FileListWritten(section, false);
    g_pSetupData->m_pEvents->ChangesDone();
    Sys().ui->ShowMessage(RecordProblem(journal) + "\nVorgang wird abgebrochen");
    Sys().ui->EndWaitCursor();
    g_pSetupData->m_pEvents->CopyEnded(COPY_ABORTED, false);
    return COPY_ABORTED;
}

void CCopyEngine::RecordStockFiles(CDataset& dataset, const std::string& target) {
    const std::string& section = dataset.m_strSection;
    IFileSystem& fs = m_fs;
    StockRecord record;
    record.section = section;
    record.kind = RecordKind::kInstalled;
    record.folder = StockDirectory(target, section);
    record.identity = IdentityOf(record.folder);
    const auto describe = [&fs](const std::string& path, RecordedFile& file) {
        EntryStatus status;
        if (!fs.QueryEntry(path, status) || status.kind != EntryKind::kFile) return false;
        file.size = status.size;
        file.modified = status.modified;
        return true;
    };
    RecordedFile database{InstalledDatabaseFile(target), 0, 0, std::nullopt};
    if (!m_databaseRefused && describe(database.path, database)) record.database = database;
    record.madeTarget = m_madeTarget || (m_previous.Usable() && m_previous.Record().madeTarget);
    std::unordered_set<std::string> handled;
    const auto noteFolders = [&record](const std::string& relative) {
        // The folders that hold the installation's files were made for them.
        for (size_t end = relative.find('\\'); end != std::string::npos; end = relative.find('\\', end + 1)) {
            const std::string folder = relative.substr(0, end);
            bool known = false;
            for (const std::string& each : record.folders) known = known || EqualsNoCase(each, folder);
            if (!known) record.folders.push_back(folder);
        }
    };
    for (const RecordedFile& placed : m_stockFiles) {
        handled.insert(Folded(placed.path));
        RecordedFile file = placed;
        // As the file system tells it now; when it cannot be asked, as the copy put it there
        // (the medium's size and time, which the copy keeps).
        EntryStatus status;
        if (fs.QueryEntry(m_stockDestination + placed.path, status)) {
            if (status.kind != EntryKind::kFile) continue;
            file.size = status.size;
            file.modified = status.modified;
        }
        noteFolders(placed.path);
        record.files.push_back(std::move(file));
    }
    // What the earlier installation put there and this one neither replaced nor removed (a
    // file that failed, or that the copy did not reach) stays recorded while it is unchanged,
    // and so do the folders it made.
    if (m_previous.Usable()) {
        for (const std::string& removed : m_removedFiles) handled.insert(Folded(removed));
        // A file pending in the journal of a run that did not finish, likewise.
        for (const std::vector<RecordedFile>* files : {&m_previous.Record().files, &m_previous.Record().pending})
            for (const RecordedFile& file : *files)
                if (!handled.count(Folded(file.path)) &&
                    CNewEdition::StillAsRecorded(m_fs, m_stockDestination + file.path, file)) {
                    handled.insert(Folded(file.path));
                    noteFolders(file.path);
                    record.files.push_back(file);
                }
        for (const std::string& folder : m_previous.Record().folders) noteFolders(folder + "\\");
    }
    // Without its record the stock is not registered, and its journal stays, naming what
    // this run put there.
    const bool written = WriteStockRecord(record);
    if (!written) dataset.m_strRecordProblem = RecordProblem(StockRecordFileName(section));
    g_pSetupData->m_pEvents->FileListWritten(section, written);
}

}  // namespace setup
