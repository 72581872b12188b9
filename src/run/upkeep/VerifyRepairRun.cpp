// The verify and repair runs: each chosen stock compared with the medium (or, verified, with
// its record), and in a repair what differs copied again and registered again.
#include "run/upkeep/UpkeepRun.h"

#include <cstdio>
#include <map>
#include <memory>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "drive/ScanDatasetSize.h"
#include "install/ConfigureWaitDlg.h"
#include "install/CopyEngine.h"
#include "install/NewEdition.h"
#include "install/ProgramList.h"
#include "install/StockRecord.h"
#include "model/CopyThreads.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "run/ExitCode.h"
#include "run/upkeep/CheckProgressDlg.h"
#include "upkeep/FolderRules.h"
#include "upkeep/RecordComparison.h"
#include "upkeep/StockInventory.h"
#include "upkeep/StockStatus.h"
#include "upkeep/TreeComparison.h"

namespace setup {

int UpkeepRun::VerifyOrRepair(const std::vector<RegisteredStock>& stocks, bool repair) {
    std::vector<const RegisteredStock*> chosen;
    if (!SelectStocks(stocks, chosen) && repair) ++m_unrepairable;
    const bool named = m_options.answers.stocks.has_value();
    std::vector<const RegisteredStock*> checked;
    // A verify compares a stock the medium does not offer, and with /AGAINSTRECORD every
    // stock, with its record.
    std::vector<const RegisteredStock*> byRecord;
    for (const RegisteredStock* stock : chosen) {
        if (!stock->plainName) {
            Fault("Bestand " + stock->section + ": der Name des Schlüssels taugt nicht als Ordnername; nicht geprüft");
            if (repair) ++m_unrepairable;
        } else if (!repair && (m_options.againstRecord || !OfferedStock(m_pData, stock->section))) {
            byRecord.push_back(stock);
        } else if (OfferedStock(m_pData, stock->section)) {
            checked.push_back(stock);
        } else if (named) {
            Fault("Bestand " + stock->section + ": nicht auf dem Medium, nicht geprüft");
            if (repair) ++m_unrepairable;
        } else {
            m_log.Line("Bestand " + stock->section + ": nicht auf dem Medium, nicht geprüft");
        }
    }
    if (checked.empty() && byRecord.empty() && !named) {
        Fault(stocks.empty() ? "Es ist kein Datenbestand registriert; nichts zu vergleichen."
                             : "Das Medium bietet keinen der registrierten Datenbestände an; nichts verglichen.");
        return kExitCannotStart;
    }
    CheckProgressDlg page(repair ? "Repariere Datenbestände" : "Prüfe Datenbestände", [&](CheckProgressDlg& dlg) {
        for (const RegisteredStock* stock : checked) {
            if (m_stopped) break;
            CheckStock(*stock, repair, dlg);
        }
        for (const RegisteredStock* stock : byRecord) {
            if (m_stopped) break;
            VerifyWithRecord(*stock, dlg);
        }
    });
    page.DoModal();

    if (m_stopped) {
        m_log.Line((repair ? "Reparatur" : "Prüfung") + std::string(" abgebrochen"));
        return kExitCancelled;
    }
    if (!repair) return m_faults.empty() ? kExitInstalled : kExitDiffers;
    if (m_mediumUnreadable) return kExitCopyStopped;
    if (m_registryFailures > 0) return kExitRegistryFailed;
    if (m_filesNotCopied > 0 || m_unrepairable > 0) return kExitFilesFailed;
    return kExitInstalled;
}

// What the check of one stock learns, step by step.
struct UpkeepRun::StockCheck {
    StockCheck(const RegisteredStock& registered, const CDataset& onMedium) : stock(registered), offered(onMedium) {}

    const RegisteredStock& stock;
    const CDataset& offered;
    std::string mediumStock;  // the stock's folder on the medium
    StockRecord record;
    RecordRead read = RecordRead::kMissing;
    bool inPlace = false;       // registered in place, by its record
    bool mediumLayout = false;  // registered by an older version where it lies on a medium
    std::string folder;         // where it lies: its "Pfad", else the recorded folder
    bool valuesDiffer = false;
    bool folderUsable = false;
    std::vector<FileDifference> differences;
    std::vector<std::string> copied;  // relative paths a repair copied again
    std::map<std::string, Fingerprint> copiedFingerprints;  // folded relative path -> of the bytes copied
    bool journaled = false;           // the files to copy are named in the stock's journal
};

void UpkeepRun::CheckStock(const RegisteredStock& stock, bool repair, CheckProgressDlg& page) {
    StockCheck check(stock, *OfferedStock(m_pData, stock.section));
    page.SetStockText("Bestand " + stock.section);
    FindStockFolder(check);
    CompareValues(check);
    if (!DecideFolder(check, repair)) return;
    if (check.folderUsable) CompareFolder(check, repair, page);
    if (!repair || m_stopped) return;
    if (!CopyDifferences(check, page)) return;
    UpdateRecord(check);
    if (check.valuesDiffer || !stock.hasPath) RegisterAgain(check);
}

void UpkeepRun::FindStockFolder(StockCheck& check) {
    const RegisteredStock& stock = check.stock;
    check.mediumStock = StockDirectory(MediumDataDirectory(m_pData->m_strSourceDir), check.offered.m_strSection);
    std::string problem;
    check.read = ReadStockRecord(stock.section, check.record, problem);
    if (check.read == RecordRead::kUnusable) m_log.Line("Bestand " + stock.section + ": " + problem);
    check.inPlace = check.read == RecordRead::kRead && check.record.kind == RecordKind::kInPlace;
    check.folder = stock.hasPath ? WithoutTrailingBackslash(stock.path) : std::string();
    if (check.folder.empty() && check.read == RecordRead::kRead) check.folder = check.record.folder;
    check.mediumLayout = check.read != RecordRead::kRead && !check.folder.empty() &&
                         (EqualsNoCase(check.folder, check.mediumStock) || LiesInMedium(m_fs, check.folder));
}

// The values the planning programs read, against the medium's.
void UpkeepRun::CompareValues(StockCheck& check) {
    const RegisteredStock& stock = check.stock;
    const CDataset& offered = check.offered;
    const std::string& section = stock.section;
    check.valuesDiffer = !stock.problems.empty();
    for (const std::string& problem : stock.problems) Fault("Bestand " + section + ": " + problem);
    if (stock.hasNumber && stock.number != offered.m_nStockNumber) {
        check.valuesDiffer = true;
        Fault("Bestand " + section + ": Bestandsnummer " + std::to_string(stock.number) + ", auf dem Medium " +
              std::to_string(offered.m_nStockNumber));
    }
    if (stock.hasMaker && stock.maker != offered.m_strShortName) {
        check.valuesDiffer = true;
        Fault("Bestand " + section + ": Herstellername \"" + stock.maker + "\", auf dem Medium \"" +
              offered.m_strShortName + "\"");
    }
}

// Why a repair must not write into the stock's folder; empty when it may (FolderRules.h).
std::string UpkeepRun::RepairRefusal(const StockCheck& check) const {
    return setup::RepairRefusal(m_fs, check.read, check.inPlace || check.mediumLayout, check.folder, check.record,
                                [&] { return OthersThan(check.stock.section); });
}

// Whether the folder is compared (folderUsable) and the check goes on at all.
bool UpkeepRun::DecideFolder(StockCheck& check, bool repair) {
    const std::string& section = check.stock.section;
    const std::string& folder = check.folder;
    const std::string refusal = repair ? RepairRefusal(check) : std::string();
    check.folderUsable = !folder.empty() && !check.inPlace && !check.mediumLayout && refusal.empty();
    CheckProgramListEntry(check.offered, folder, repair);
    if (check.folderUsable) {
        EntryStatus status;
        const bool asked = m_fs.QueryEntry(folder, status);
        if (asked && status.kind == EntryKind::kLink) {
            Fault("Bestand " + section + ": der Ordner " + folder + " ist eine Verknüpfung; nicht geprüft");
            check.folderUsable = false;
            ++m_unrepairable;
        } else if (!asked || (status.kind != EntryKind::kDirectory && status.kind != EntryKind::kMissing)) {
            Fault("Bestand " + section + ": unter " + folder + " liegt kein Ordner; nicht geprüft");
            check.folderUsable = false;
            ++m_unrepairable;
        }
    }
    if (check.inPlace || check.mediumLayout) m_log.Line("Bestand " + section + ": am Ort registriert, nichts zu vergleichen");
    if (folder.empty() && refusal.empty()) Fault("Bestand " + section + ": kein Ordner bekannt; nicht geprüft");
    if (refusal.empty()) return true;
    Fault("Bestand " + section + ": " + refusal + "; nichts geschrieben");
    ++m_unrepairable;
    return false;
}

// The page's bar over the stock's files, its status line per file and its cancel, for a
// comparison of one stock.
static ComparisonHooks PageHooks(const std::function<void(const std::string&, int)>& onStockStarting,
                                 const std::string& section, int files, CheckProgressDlg& page) {
    if (onStockStarting) onStockStarting(section, files);
    page.ProgressSetPos(0);
    page.ProgressSetRange(0, files);
    page.ProgressSetStep(1);
    ComparisonHooks hooks;
    hooks.beforeFile = [&page](const std::string& name) {
        Sys().ui->PumpMessages();
        page.SetStatusText("Prüfe Datei... " + name);
        return page.AbortRequested();
    };
    hooks.afterFile = [&page] { page.ProgressStepIt(); };
    return hooks;
}

// The installed tree against the medium's, file by file, and the database file beside it.
void UpkeepRun::CompareFolder(StockCheck& check, bool repair, CheckProgressDlg& page) {
    const std::string& section = check.stock.section;
    int32_t files = 0;
    int64_t size = 0;
    // One walk of the medium's stock: it counts the files and is what the comparison uses.
    std::shared_ptr<const StockTree> tree;
    ScanDatasetSize(*m_pData, StockPattern(m_pData->m_strSourceDir, check.offered.m_strSection), size, files, &tree);
    m_log.Line((repair ? "Repariere" : "Prüfe") + std::string(" Bestand ") + section + " in " + check.folder + " (" +
               std::to_string(files) + " Dateien)");
    ComparisonHooks hooks = PageHooks(onStockStarting, section, files, page);
    hooks.mediumTree = tree.get();
    hooks.threads = CopyThreads(*m_pData);
    const ComparisonEnd end = CompareTrees(m_fs, check.mediumStock, check.folder, hooks, check.differences);
    if (end == ComparisonEnd::kStopped) m_stopped = true;
    if (end == ComparisonEnd::kMediumUnreadable) {
        m_mediumUnreadable = true;
        Fault("Bestand " + section + ": der Ordner " + check.mediumStock + " des Mediums ist nicht lesbar");
    }
    for (const FileDifference& difference : check.differences) {
        const std::string line = "Bestand " + section + ": " + check.folder + "\\" + difference.relative + " " +
                                 DifferenceText(difference.kind);
        if (IsFault(difference.kind)) Fault(line);
        else m_log.Line(line);
    }
    if (!m_stopped) CheckDatabase(ParentFolder(check.folder), repair, page);
}

namespace {

// "2026-12-19 18:40 UTC" from seconds since 1970.
std::string DateText(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970 (Howard Hinnant's algorithm).
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld UTC", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60));
    return text;
}

// Files in flight for reading the installed folder: as the command line says, else by what
// reading there costs. The folder is one the program wrote, so a seeking one is a rotating
// disk, never a disc: a disk takes several reads at once and orders them itself (from a cold
// cache 4 at once took a third of the time of one at a time), so it gets a local disk's number.
int ThreadsFor(ISystemQueries& queries, const std::string& folder, const CopySettings& settings) {
    if (settings.threads) return *settings.threads;
    switch (queries.SourceKindOf(folder)) {
        case SourceKind::kNetwork: return kThreadsNetwork;
        default: return kThreadsLocal;
    }
}

}  // namespace

void UpkeepRun::VerifyWithRecord(const RegisteredStock& stock, CheckProgressDlg& page) {
    const std::string& section = stock.section;
    page.SetStockText("Bestand " + section);
    StockRecord record;
    std::string problem;
    const RecordRead read = ReadStockRecord(section, record, problem);
    if (read == RecordRead::kMissing) {
        Fault("Bestand " + section + ": nicht auf dem Medium und keine Dateiliste (von einer älteren Version "
              "registriert); nicht geprüft");
        return;
    }
    if (read == RecordRead::kUnusable) {
        Fault("Bestand " + section + ": " + problem + "; nicht geprüft");
        return;
    }
    if (record.kind == RecordKind::kInPlace) {
        m_log.Line("Bestand " + section + ": am Ort registriert, nichts zu vergleichen");
        return;
    }
    const std::string folder = stock.hasPath ? WithoutTrailingBackslash(stock.path) : record.folder;
    EntryStatus status;
    if (m_fs.QueryEntry(folder, status) && status.kind == EntryKind::kLink) {
        Fault("Bestand " + section + ": der Ordner " + folder + " ist eine Verknüpfung; nicht geprüft");
        return;
    }
    EntryStatus recordFile;
    const std::string recordName = StockRecordFileName(section);
    const bool dated = m_fs.QueryEntry(recordName, recordFile) && recordFile.kind == EntryKind::kFile;
    size_t withFingerprint = 0;
    for (const RecordedFile& file : record.files) withFingerprint += file.fingerprint ? 1 : 0;
    m_log.Line("Prüfe Bestand " + section + " in " + folder + " gegen seine Dateiliste" +
               (dated ? " vom " + DateText(recordFile.modified) : std::string()) + " (" + recordName +
               "), nicht gegen ein Medium (" + std::to_string(record.files.size()) + " Dateien, " +
               std::to_string(withFingerprint) + " mit Fingerabdruck)");
    if (withFingerprint < record.files.size())
        m_log.Line("Bestand " + section + ": Dateien ohne Fingerabdruck (von einer älteren Version) werden nur nach "
                   "ihrer Größe verglichen");
    const int files = static_cast<int>(record.files.size());
    ComparisonHooks hooks = PageHooks(onStockStarting, section, files, page);
    hooks.threads = ThreadsFor(m_queries, folder, m_options.copy);
    std::vector<FileDifference> differences;
    if (CompareWithRecord(m_fs, folder, record, hooks, differences) == ComparisonEnd::kStopped) m_stopped = true;
    for (const FileDifference& difference : differences) {
        const std::string line =
            "Bestand " + section + ": " + folder + "\\" + difference.relative + " " + DifferenceText(difference.kind);
        if (IsFault(difference.kind)) Fault(line);
        else m_log.Line(line);
    }
}

// Copies again what differs; false when the user stopped it. The files about to be put in
// place are named in the stock's journal first, as the installation names them; without
// that nothing is copied.
bool UpkeepRun::CopyDifferences(StockCheck& check, CheckProgressDlg& page) {
    std::vector<RecordedFile> intents;
    for (const FileDifference& difference : check.differences) {
        EntryStatus medium;
        if (IsFault(difference.kind) && !difference.relative.ends_with('\\') &&
            m_fs.QueryEntry(check.mediumStock + "\\" + difference.relative, medium) && medium.kind == EntryKind::kFile)
            intents.push_back(RecordedFile{difference.relative, medium.size, medium.modified, std::nullopt});
    }
    if (!intents.empty() && check.read == RecordRead::kRead) {
        CStockJournal journal(check.stock.section, check.record.folder);
        if (!journal.Append(intents)) {
            Fault("Bestand " + check.stock.section + ": Die Dateiliste \"" + journal.FileName() +
                  "\" kann nicht geschrieben werden; nichts wird erneuert.");
            m_filesNotCopied += static_cast<int>(intents.size());
            return true;
        }
        check.journaled = true;
    }
    // Below the stock's target nothing is mended through a link found there.
    m_fs.ConfineChangesTo(ParentOf(check.folder));
    for (const FileDifference& difference : check.differences) {
        if (!IsFault(difference.kind)) continue;
        // What the medium cannot give, and a folder in the way, stay as they are.
        if (difference.kind == Difference::kMediumUnreadable || difference.relative.empty() ||
            difference.relative.ends_with('\\')) {
            ++m_unrepairable;
            continue;
        }
        Sys().ui->PumpMessages();
        if (page.AbortRequested()) {
            m_stopped = true;
            return false;
        }
        const std::string from = check.mediumStock + "\\" + difference.relative;
        const std::string to = check.folder + "\\" + difference.relative;
        page.SetStatusText(kStockCopyStatus + NameOf(difference.relative));
        Fingerprint fingerprint;
        if (CopyStockFile(m_fs, from, to, &fingerprint)) {
            ++m_repaired;
            check.copied.push_back(difference.relative);
            check.copiedFingerprints[Folded(difference.relative)] = fingerprint;
            m_log.Line("Erneuert: " + to);
        } else {
            ++m_filesNotCopied;
            if (const std::string refusal = m_fs.ChangeRefusal(to); !refusal.empty()) m_log.Line(refusal);
            m_log.Line("Nicht kopiert: " + from);
        }
    }
    return true;
}

// The record of the installation learns the files copied again and the folders that hold them.
void UpkeepRun::UpdateRecord(StockCheck& check) {
    StockRecord& record = check.record;
    if (!check.folderUsable || check.read != RecordRead::kRead ||
        (check.copied.empty() && record.identity && !record.unfinished))
        return;
    for (const std::string& relative : check.copied) {
        EntryStatus status;
        if (!m_fs.QueryEntry(check.folder + "\\" + relative, status) || status.kind != EntryKind::kFile) continue;
        bool listed = false;
        for (RecordedFile& file : record.files) {
            if (!EqualsNoCase(file.path, relative)) continue;
            file.size = status.size;
            file.modified = status.modified;
            file.fingerprint = check.copiedFingerprints.at(Folded(relative));
            listed = true;
        }
        if (!listed)
            record.files.push_back(
                RecordedFile{relative, status.size, status.modified, check.copiedFingerprints.at(Folded(relative))});
        for (size_t end = relative.find('\\'); end != std::string::npos; end = relative.find('\\', end + 1)) {
            bool known = false;
            for (const std::string& each : record.folders) known = known || EqualsNoCase(each, relative.substr(0, end));
            if (!known) record.folders.push_back(relative.substr(0, end));
        }
    }
    // What the journal of a run that did not finish names and is in place as it names it
    // becomes the record's.
    for (const RecordedFile& pending : record.pending) {
        if (!CNewEdition::StillAsRecorded(m_fs, check.folder + "\\" + pending.path, pending)) continue;
        bool listed = false;
        for (RecordedFile& file : record.files) {
            if (!EqualsNoCase(file.path, pending.path)) continue;
            file = pending;
            listed = true;
        }
        if (!listed) record.files.push_back(pending);
    }
    // A folder made again has another identity: the record follows it.
    record.identity = IdentityOf(record.folder);
    if (!WriteStockRecord(record)) {
        m_log.Line("Dateiliste des Bestands " + check.stock.section + " nicht geschrieben");
        return;
    }
    // Recorded: the journal has served.
    if ((check.journaled || record.unfinished) && !DeleteStockJournal(check.stock.section))
        m_log.Line("Der Nachtrag zur Dateiliste des Bestands " + check.stock.section + " lässt sich nicht löschen");
}

// Writes the three values again.
void UpkeepRun::RegisterAgain(const StockCheck& check) {
    const std::string& section = check.stock.section;
    const CDataset& offered = check.offered;
    const std::string path = check.inPlace ? check.record.folder : check.folder;  // a medium's folder stays as registered
    if (path.empty()) {
        ++m_registryFailures;
        Fault("Bestand " + section + ": ohne bekannten Ordner lässt er sich nicht neu registrieren");
        return;
    }
    const long result = WriteStockValues(offered.m_strSection, path, offered.m_strShortName, offered.m_nStockNumber);
    if (result != 0) {
        ++m_registryFailures;
        Fault("Bestand " + section + ": Registry nicht geschrieben (Fehler " + std::to_string(result) + ")");
    } else {
        m_log.Line("Bestand " + section + ": Registry-Werte neu geschrieben");
    }
}

void UpkeepRun::CheckProgramListEntry(const CDataset& offered, const std::string& folder, bool repair) {
    const std::string& section = offered.m_strSection;
    const std::optional<std::string> problem = ProgramListProblem(section);
    if (!problem) return;
    if (!repair) {
        Fault("Bestand " + section + ": " + *problem);
        return;
    }
    m_log.Line("Bestand " + section + ": " + *problem);
    if (folder.empty()) return;
    int32_t files = 0;
    int64_t bytes = 0;
    ScanDatasetSize(*m_pData, StockPattern(m_pData->m_strSourceDir, section), bytes, files);
    AddToProgramList({EntryStock{section, offered.m_strShortName, folder, (bytes + 1023) / 1024}},
                     [this](const std::string& line) { m_log.Line(line); });
    // As at an installation, the stock is repaired all the same; the message says what is
    // missing, and the repair does not end as if all were mended.
    if (const auto still = ProgramListProblem(section)) {
        Fault("Bestand " + section + ": " + *still);
        ++m_unrepairable;
    }
}

void UpkeepRun::CheckDatabase(const std::string& target, bool repair, CheckProgressDlg& page) {
    for (const std::string& done : m_checkedTargets)
        if (EqualsNoCase(done, target)) return;
    m_checkedTargets.push_back(target);
    const std::string medium = DatabaseFile(m_pData->m_strSourceDir);
    const std::string installed = InstalledDatabaseFile(target);
    page.SetStatusText(std::string("Prüfe Datei... ") + kDatabaseFileName);
    std::string fault;
    switch (m_fs.CompareFiles(medium, installed)) {
        case kFilesEqual: return;
        case kFilesDiffer: fault = "anderer Inhalt"; break;
        case kFirstUnreadable: m_log.Line("Datenbankdatei " + medium + " auf dem Medium nicht lesbar"); return;
        default: {
            EntryStatus status;
            fault = m_fs.QueryEntry(installed, status) && status.kind == EntryKind::kMissing ? "fehlt"
                                                                                                  : "nicht lesbar";
        }
    }
    Fault("Datenbankdatei " + installed + " " + fault);
    if (!repair) return;
    if (CopyStockFile(m_fs, medium, installed)) {
        ++m_repaired;
        m_log.Line("Erneuert: " + installed);
    } else {
        ++m_filesNotCopied;
        m_log.Line("Nicht kopiert: " + medium);
    }
}

}  // namespace setup
