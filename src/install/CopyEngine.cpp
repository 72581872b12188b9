#include "install/CopyEngine.h"

#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "install/ConfigureWaitDlg.h"
#include "install/CopyPathBuffer.h"
#include "install/StockRecord.h"
#include "base/TextCase.h"
#include "platform/Platform.h"

namespace setup {

namespace {


const char kMsgNothingSelected[] = "Sie haben keine Dateien zum kopieren ausgewählt!\nBitte überprüfen Sie Ihre Angaben!";
const char kMsgDatabaseFailed[] = "Schwerwiegender Fehler beim Kopieren!\nVorgang wird abgebrochen\n";
const char kMsgCopyAborted[] = "Kopiervorgang abgebrochen";

// Silent, replace without asking, create missing directories without asking.
constexpr unsigned kCopyFlags = kFofSilent | kFofNoConfirmation | kFofNoConfirmMkdir;

std::string FileFailedMessage(const std::string& sourcePath) {
    return "Kopieren der Datei \"" + sourcePath + "\" fehlgeschlagen!\nVorgang wird fortgeführt.";
}

// The copy request every copy of this page uses; only the two paths change per file.
CopyRequest NewCopyRequest(const ICopyPage& page) {
    CopyRequest request;
    request.owner = page.OwnerWindow();
    request.func = kFoCopy;
    request.flags = kCopyFlags;
    return request;
}

// Copies one file. A path longer than its 260-byte buffer allows fails the copy without
// calling the file system: the path is never cut, so no other file can be hit.
bool CopyOneFile(CopyRequest& request, const std::string& from, const std::string& to) {
    CCopyPathBuffer source;
    CCopyPathBuffer destination;
    const bool sourceFits = source.Set(from);
    const bool destinationFits = destination.Set(to);
    request.from = source.Data();
    request.to = destination.Data();
    const bool copied = sourceFits && destinationFits && Sys().fs->CopyOneFile(request);
    request.from = nullptr;
    request.to = nullptr;
    return copied;
}

}  // namespace

bool CopyStockFile(const ICopyPage& page, const std::string& from, const std::string& to) {
    IFileSystem& fs = *Sys().fs;
    CopyRequest request = NewCopyRequest(page);
    const bool copied = CopyOneFile(request, from, to);
    // Whatever the copy did, a file that is there afterwards is made writable. A reset
    // that fails leaves the copied file as it is and is not reported: the data are in
    // place and only their attributes differ.
    if (fs.FileExists(to)) fs.ResetAttributes(to);
    return copied;
}

int CCopyEngine::CopySelectedDatasets() {
    IUserInterface& ui = *Sys().ui;
    IFileSystem& fs = *Sys().fs;
    CSetupData& data = *g_pSetupData;
    IRunEvents& events = *data.m_pEvents;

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

    CopyRequest request = NewCopyRequest(m_page);
    const std::string target = data.m_szTargetPath;
    const std::string databaseSource = DatabaseFile(data.m_strSourceDir);
    fs.MakeDirectory(target);
    const std::string databaseDestination = InstalledDatabaseFile(target);
    m_page.SetStatusText(std::string("Kopiere Datei ...") + kDatabaseFileName);
    // The database file keeps the attributes the copy gives it and is not counted on the bar.
    if (!CopyOneFile(request, databaseSource, databaseDestination)) {
        ui.ShowMessage(kMsgDatabaseFailed);
        ui.EndWaitCursor();
        events.CopyEnded(COPY_ABORTED, false);
        return COPY_ABORTED;
    }

    ui.RestoreWaitCursor();
    m_page.ProgressSetPos(0);
    files = CountSelectedFiles();
    m_page.ProgressSetRange(0, files);
    m_page.ProgressSetStep(1);

    for (CDataset* dataset : data.m_datasets) {
        if (!dataset->m_bSelected || !IsOffered(*dataset)) continue;
        const std::string pattern = StockPattern(data.m_strSourceDir, dataset->m_strSection);
        const std::string destination = StockDirectory(target, dataset->m_strSection) + "\\";
        fs.MakeDirectory(destination);
        events.StockCopyStarting(*dataset);
        // Each stock's failed files are kept with it, for what the registry records.
        const int failedBefore = m_nFailedFiles;
        const int copiedBefore = m_nCopiedFiles;
        m_stockDestination = destination;
        m_stockFiles.clear();
        const bool walked = CopyTree(pattern, destination, kStockCopyStatus);
        RecordStockFiles(dataset->m_strSection, target);
        dataset->m_nCopyFailures = m_nFailedFiles - failedBefore;
        dataset->m_nCopiedFiles = m_nCopiedFiles - copiedBefore;
        if (!walked) {
            ui.ShowMessage(kMsgCopyAborted);
            ui.EndWaitCursor();
            events.CopyEnded(COPY_ABORTED, m_page.AbortRequested());
            return COPY_ABORTED;
        }
        ui.RestoreWaitCursor();
    }

    events.CopyEnded(COPY_DONE, false);
    // Stocks that could not be registered are reported; the data are in place, so the
    // installation goes on to its last page either way.
    RegisterSelectedDatasets();

    ui.EndWaitCursor();
    return COPY_DONE;
}

bool CCopyEngine::CopyTree(std::string pattern, std::string destination, std::string statusPrefix) {
    IUserInterface& ui = *Sys().ui;
    IFileSystem& fs = *Sys().fs;

    CopyRequest request = NewCopyRequest(m_page);
    ui.RestoreWaitCursor();

    std::unique_ptr<IDirectorySearch> search = fs.FindFirst(pattern);
    if (!search) return false;

    // The search runs one entry ahead, so that the queue is emptied once before each
    // entry is taken and not again after the last one.
    FindEntry entry;
    FindEntry next;
    bool more = search->Next(next);
    while (more) {
        ui.RestoreWaitCursor();
        ui.PumpMessages();
        std::swap(entry, next);
        more = search->Next(next);

        if (entry.isDots) continue;

        if (entry.isDirectory) {
            // A directory link is neither followed nor copied: a link cycle cannot make the
            // copy loop, and no tree outside the stock is copied into the target.
            if (!entry.isDirectoryLink) {
                const std::string subDestination = destination + entry.name + "\\";
                const std::string subPattern = entry.fullPath + kAllEntries;
                fs.MakeDirectory(subDestination);
                // An abort inside shows through the flag below; an unreadable subdirectory
                // is left behind.
                CopyTree(subPattern, subDestination, statusPrefix);
            }
        } else {
            m_page.SetStatusText(statusPrefix + entry.name);
            const std::string target = destination + entry.name;
            ui.RestoreWaitCursor();
            const bool copied = CopyOneFile(request, entry.fullPath, target);
            if (copied) {
                ++m_nCopiedFiles;
                if (target.starts_with(m_stockDestination))
                    m_stockFiles.push_back(target.substr(m_stockDestination.size()));
            } else {
                ++m_nFailedFiles;
                ui.ShowMessage(FileFailedMessage(entry.fullPath));
                g_pSetupData->m_pEvents->FileCopyFailed(entry.fullPath);
            }
            // As CopyStockFile: whatever the copy did, a file there afterwards is made writable.
            if (fs.FileExists(target)) fs.ResetAttributes(target);
            m_page.ProgressStepIt();
        }

        if (m_page.AbortRequested()) return false;
    }
    return true;
}

void CCopyEngine::RecordStockFiles(const std::string& section, const std::string& target) {
    IFileSystem& fs = *Sys().fs;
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
    RecordedFile database{InstalledDatabaseFile(target), 0, 0};
    if (describe(database.path, database)) record.database = database;
    for (const std::string& relative : m_stockFiles) {
        RecordedFile file{relative, 0, 0};
        if (!describe(m_stockDestination + relative, file)) continue;
        // The folders that hold the copied files were made for them.
        for (size_t end = relative.find('\\'); end != std::string::npos; end = relative.find('\\', end + 1)) {
            const std::string folder = relative.substr(0, end);
            bool known = false;
            for (const std::string& each : record.folders) known = known || EqualsNoCase(each, folder);
            if (!known) record.folders.push_back(folder);
        }
        record.files.push_back(std::move(file));
    }
    g_pSetupData->m_pEvents->FileListWritten(section, WriteStockRecord(record));
}

}  // namespace setup
