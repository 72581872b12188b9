// The frame of every run that looks after the installed stocks, and the status run; the
// verify and repair runs are VerifyRepairRun.cpp, the removal RemoveRun.cpp.
#include "run/upkeep/UpkeepRun.h"

#include <memory>

#include "base/TextCase.h"
#include "install/MachineLock.h"
#include "install/StockRecord.h"
#include "model/CatalogueNames.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "platform/ProgramName.h"
#include "run/ExitCode.h"
#include "run/LoggingUserInterface.h"
#include "run/RegistryRecorder.h"
#include "run/RunFrame.h"
#include "upkeep/FolderRules.h"
#include "upkeep/StockInventory.h"
#include "upkeep/StockStatus.h"

namespace setup {

namespace {

std::string RunName(Upkeep which) {
    switch (which) {
        case Upkeep::Status: return "Zustand";
        case Upkeep::Verify: return "Prüfung";
        case Upkeep::Repair: return "Reparatur";
        case Upkeep::Remove: return "Entfernen";
        case Upkeep::None: break;
    }
    return "";
}

// What an exit code means for this kind of run, for the log's last line.
std::string Meaning(Upkeep which, int code) {
    switch (code) {
        case kExitInstalled:
            return which == Upkeep::Remove ? "entfernt" : which == Upkeep::Repair ? "repariert oder in Ordnung"
                                                                                            : "alles in Ordnung";
        case kExitCancelled:
            return which == Upkeep::Remove ? "nicht registriert" : "abgebrochen oder nichts zu tun";
        case kExitFilesFailed:
            return which == Upkeep::Remove ? "Dateien bleiben" : "nicht alle Dateien kopiert";
        case kExitRegistryFailed:
            return which == Upkeep::Remove ? "Registry-Schlüssel nicht gelöscht" : ExitCodeMeaning(code);
        default: return ExitCodeMeaning(code);
    }
}

// What a killed run left in the records' folder goes before a run changes records (a
// removal may delete a record without writing one).
void ClearRecordsFolder(IRecordStore& records, IFileSystem& fs) {
    const std::string common = records.CommonDataDirectory();
    if (!common.empty()) fs.RemoveStaleTemporaries(StockRecordDirectory(common));
}

}  // namespace

int UpkeepRun::Run() {
    if (!RunFrame(m_options, m_log).Start()) {
        for (const std::string& problem : m_options.problems) m_faults.push_back("Fehler: " + problem);
        return Finish(kExitCannotStart);
    }
    m_log.Line(RunName(m_options.upkeep) + " der installierten Datenbestände");
    // Every message and every registry change goes into the log as well.
    CLoggingUserInterface ui(*Sys().ui, m_log);
    CRegistryRecorder registry(*Sys().registry, m_log);
    Platform platform = Sys();
    platform.ui = &ui;
    platform.registry = &registry;
    const ScopedPlatform inForce(platform);

    CSetupData data;
    CSetupData* previous = g_pSetupData;
    g_pSetupData = &data;
    m_pData = &data;
    const bool medium = ReadMedium();
    if (!medium) m_pData = nullptr;

    int code = kExitCannotStart;
    std::vector<RegisteredStock> stocks;
    std::string problem;
    // Repair and remove change stocks: one run at a time on the machine, installations too.
    // The lock is taken after the last question and before the first change, so that no
    // question ever waits with it held; what the question showed is read again under it.
    std::unique_ptr<IMachineLock> lock;
    const bool changes = m_options.upkeep == Upkeep::Repair || m_options.upkeep == Upkeep::Remove;
    const bool asks = m_options.upkeep == Upkeep::Remove && confirmRemoval;
    std::string refusal;
    if (asks && !AskBeforeRemoval()) {
        code = kExitCancelled;
    } else if (changes && !(lock = m_locks.LockStocks(kMachineLockWaitMilliseconds, refusal))) {
        Fault(LockedOutText(refusal));
    } else if (!ReadStockInventory(m_fs, stocks, problem)) {
        Fault(problem);
    } else if (m_options.upkeep == Upkeep::Status) {
        code = Status(stocks);
    } else if (m_options.upkeep == Upkeep::Remove) {
        ClearRecordsFolder(m_records, m_fs);
        code = Remove(stocks);
    } else if (!medium && m_options.upkeep != Upkeep::Verify) {
        Fault("Ohne Medium (Setup.ini neben dem Programm) lässt sich nichts vergleichen.");
    } else {
        if (changes) ClearRecordsFolder(m_records, m_fs);
        code = VerifyOrRepair(stocks, m_options.upkeep == Upkeep::Repair);
    }
    data.DestroyDatasets();
    g_pSetupData = previous;
    m_pData = nullptr;
    return Finish(code);
}

bool UpkeepRun::ReadMedium() {
    CSetupData& data = *m_pData;
    data.m_strSourceDir = SourceDirectoryOf(m_queries.ModuleFileName());
    data.m_copySettings = m_options.copy;
    const std::string catalogue = CatalogueFile(data.m_strSourceDir);
    EntryStatus status;
    if (!m_fs.QueryEntry(catalogue, status) || status.kind != EntryKind::kFile) {
        m_log.Line("Kein Medium: " + catalogue + " fehlt");
        return false;
    }
    if (!data.ReadSetupIni()) return false;
    m_log.Line("Katalog " + catalogue + " gelesen, " + std::to_string(data.m_datasets.size()) + " Bestände");
    return true;
}

bool UpkeepRun::SelectStocks(const std::vector<RegisteredStock>& all, std::vector<const RegisteredStock*>& chosen) {
    bool allFound = true;
    if (!m_options.answers.stocks) {
        for (const RegisteredStock& stock : all) chosen.push_back(&stock);
        return true;
    }
    for (const std::string& name : *m_options.answers.stocks) {
        const RegisteredStock* found = nullptr;
        for (const RegisteredStock& stock : all)
            if (EqualsNoCase(stock.section, name)) found = &stock;
        if (found) {
            chosen.push_back(found);
        } else {
            allFound = false;
            Fault("Bestand " + name + " ist nicht registriert.");
        }
    }
    return allFound;
}

int UpkeepRun::Status(const std::vector<RegisteredStock>& stocks) {
    m_table = StatusTable(m_fs, stocks, m_pData);
    for (const std::string& line : m_table) m_log.Line(line);
    return kExitInstalled;
}

std::vector<OtherStock> UpkeepRun::OthersThan(const std::string& section) const {
    std::vector<OtherStock> others;
    std::vector<RegisteredStock> now;
    std::string problem;
    if (!ReadStockInventory(m_fs, now, problem)) {
        // Nothing is known of the others: they count as users of everything.
        others.push_back(OtherStock{"?", "", false, false});
        return others;
    }
    for (const RegisteredStock& stock : now) {
        if (EqualsNoCase(stock.section, section)) continue;
        others.push_back(OtherStock{stock.section, stock.hasPath ? stock.path : std::string(), stock.hasPath});
    }
    return others;
}

void UpkeepRun::Fault(const std::string& text) {
    m_faults.push_back(text);
    m_log.Line(text);
}

std::string UpkeepRun::Summary() const {
    if (m_faults.empty()) {
        switch (m_options.upkeep) {
            case Upkeep::Verify: return "Alle geprüften Datenbestände stimmen mit dem Medium überein.";
            case Upkeep::Repair:
                return m_repaired ? std::to_string(m_repaired) + " Dateien wurden erneuert." : "Es war nichts zu reparieren.";
            case Upkeep::Remove: break;
            default: return "";
        }
    }
    std::string text;
    // A removal says first what went and what stays.
    for (const std::string& outcome : m_outcomes) text += outcome + "\n";
    if (m_faults.empty()) return text.empty() ? "Die Datenbestände wurden entfernt." : text;
    if (!text.empty()) text += "\n";
    const size_t shown = std::min<size_t>(m_faults.size(), 20);
    for (size_t i = 0; i < shown; ++i) text += m_faults[i] + "\n";
    if (shown < m_faults.size()) text += "... und " + std::to_string(m_faults.size() - shown) + " weitere (siehe Protokoll)\n";
    return text;
}

int UpkeepRun::Finish(int code) {
    return RunFrame(m_options, m_log).Finish(code, [this](int c) { return Meaning(m_options.upkeep, c); });
}

}  // namespace setup
