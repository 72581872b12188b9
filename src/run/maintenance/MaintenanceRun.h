#pragma once
// A run that looks after the installed stocks instead of installing: status, verify,
// repair or remove (SetupOptions::maintenance). It reads the registry, the files the
// installations recorded and, where there is one, the medium beside the program; it logs
// like an installation and ends with an exit code (ExitCode.h).
#include <functional>
#include <string>
#include <vector>

#include "model/SetupOptions.h"
#include "run/SetupLog.h"

namespace setup {

class CSetupData;
class CCheckProgressDlg;
struct RegisteredStock;
struct OtherStock;

class CMaintenanceRun {
public:
    CMaintenanceRun(const SetupOptions& options, CSetupLog& log) : m_options(options), m_log(log) {}

    int Run();

    // Of a status run: the table, a header line and one line per stock, tab-separated.
    const std::vector<std::string>& Table() const { return m_table; }
    // What the run found, for a message at its end: the faults, or that all is well.
    std::string Summary() const;

    // Told about every stock that is compared or repaired, with its number of files.
    std::function<void(const std::string& section, int files)> onStockStarting;

private:
    bool ReadMedium();
    bool SelectStocks(const std::vector<RegisteredStock>& all, std::vector<const RegisteredStock*>& chosen);
    int Status(const std::vector<RegisteredStock>& stocks);
    int VerifyOrRepair(const std::vector<RegisteredStock>& stocks, bool repair);
    int Remove(const std::vector<RegisteredStock>& stocks);
    void CheckStock(const RegisteredStock& stock, bool repair, CCheckProgressDlg& page);
    // Every registered stock but section, read now.
    std::vector<OtherStock> OthersThan(const std::string& section) const;
    void CheckDatabase(const std::string& target, bool repair, CCheckProgressDlg& page);
    // A fault: logged, and kept for the summary.
    void Fault(const std::string& text);
    int Finish(int code);

    const SetupOptions& m_options;
    CSetupLog& m_log;
    CSetupData* m_pData = nullptr;  // the medium's catalogue; null without a medium
    std::vector<std::string> m_table;
    std::vector<std::string> m_faults;
    std::vector<std::string> m_checkedTargets;  // folders whose database file was looked at
    bool m_stopped = false;
    bool m_mediumUnreadable = false;
    int m_filesNotCopied = 0;
    int m_unrepairable = 0;  // faults a repair cannot mend (a link, no folder, ...)
    int m_registryFailures = 0;
    int m_repaired = 0;
};

}  // namespace setup
