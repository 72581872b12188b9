#pragma once
// A run that looks after the installed stocks instead of installing: status, verify,
// repair or remove (SetupOptions::upkeep). It reads the registry, the files the
// installations recorded and, where there is one, the medium beside the program; it logs
// like an installation and ends with an exit code (ExitCode.h).
#include <functional>
#include <string>
#include <vector>

#include "model/SetupOptions.h"
#include "platform/FileSystem.h"
#include "platform/MachineLocks.h"
#include "platform/RecordStore.h"
#include "platform/SystemQueries.h"
#include "run/SetupLog.h"

namespace setup {

class CSetupData;
class CDataset;
class CheckProgressDlg;
struct RegisteredStock;
struct OtherStock;

class UpkeepRun {
public:
    // The installations are looked at and changed through fs, their records' folder named by
    // records, one run at a time by locks; queries names the program and what reading a
    // folder costs. The user interface and the registry are those in force.
    UpkeepRun(const SetupOptions& options, CSetupLog& log, IFileSystem& fs, IRecordStore& records,
              IMachineLocks& locks, ISystemQueries& queries)
        : m_options(options), m_log(log), m_fs(fs), m_records(records), m_locks(locks), m_queries(queries) {}

    int Run();

    // Of a status run: the table, a header line and one line per stock, tab-separated.
    const std::vector<std::string>& Table() const { return m_table; }
    // What the run found, for a message at its end: the faults, or that all is well.
    std::string Summary() const;

    // Told about every stock that is compared or repaired, with its number of files.
    std::function<void(const std::string& section, int files)> onStockStarting;
    // Asks the user the question before a removal (Ja/Nein); without it nothing is asked.
    std::function<bool(const std::string& question)> confirmRemoval;
    // The user answered the question before a removal with "Nein".
    bool Declined() const { return m_declined; }

private:
    bool ReadMedium();
    bool SelectStocks(const std::vector<RegisteredStock>& all, std::vector<const RegisteredStock*>& chosen);
    int Status(const std::vector<RegisteredStock>& stocks);
    int VerifyOrRepair(const std::vector<RegisteredStock>& stocks, bool repair);
    int Remove(const std::vector<RegisteredStock>& stocks);
    // One stock of a removal and its entry in Windows' list; its exit code.
    int RemoveOne(const std::string& name, const std::vector<RegisteredStock>& stocks);
    bool ConfirmRemoval(const std::vector<RegisteredStock>& stocks);
    // The question before a removal, asked before the lock is taken; false when declined.
    bool AskBeforeRemoval();
    // Verify or repair one stock: find its folder, compare its values, decide whether its
    // folder may be compared (and written), compare it, copy again what differs, update its
    // record, register it again.
    struct StockCheck;
    void CheckStock(const RegisteredStock& stock, bool repair, CheckProgressDlg& page);
    // Verify one stock against its record, without the medium.
    void VerifyWithRecord(const RegisteredStock& stock, CheckProgressDlg& page);
    void FindStockFolder(StockCheck& check);
    void CompareValues(StockCheck& check);
    std::string RepairRefusal(const StockCheck& check) const;
    bool DecideFolder(StockCheck& check, bool repair);
    void CompareFolder(StockCheck& check, bool repair, CheckProgressDlg& page);
    bool CopyDifferences(StockCheck& check, CheckProgressDlg& page);
    void UpdateRecord(StockCheck& check);
    void RegisterAgain(const StockCheck& check);
    // The stock's entry in Windows' list of installed programs: a fault, or written again.
    void CheckProgramListEntry(const CDataset& offered, const std::string& folder, bool repair);
    // Every registered stock but section, read now.
    std::vector<OtherStock> OthersThan(const std::string& section) const;
    void CheckDatabase(const std::string& target, bool repair, CheckProgressDlg& page);
    // A fault: logged, and kept for the summary.
    void Fault(const std::string& text);
    int Finish(int code);

    const SetupOptions& m_options;
    CSetupLog& m_log;
    IFileSystem& m_fs;
    IRecordStore& m_records;
    IMachineLocks& m_locks;
    ISystemQueries& m_queries;
    CSetupData* m_pData = nullptr;  // the medium's catalogue; null without a medium
    std::vector<std::string> m_table;
    std::vector<std::string> m_faults;
    std::vector<std::string> m_outcomes;  // of a removal: per stock what went and what stays
    std::vector<std::string> m_checkedTargets;  // folders whose database file was looked at
    bool m_stopped = false;
    bool m_declined = false;
    bool m_mediumUnreadable = false;
    int m_filesNotCopied = 0;
    int m_unrepairable = 0;  // faults a repair cannot mend (a link, no folder, ...)
    int m_registryFailures = 0;
    int m_repaired = 0;
};

}  // namespace setup
