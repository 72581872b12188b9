#pragma once
// One run of the program with options from its command line: the answers read and
// checked, the wizard run on the user interface in force with the answers preset, the
// registry and every message recorded in the log, an answer file recorded when the copy
// starts, the plan of a dry run, and the exit code.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/RunEvents.h"
#include "model/SetupOptions.h"
#include "platform/FileSystem.h"
#include "platform/MachineLocks.h"
#include "platform/RequestedFiles.h"
#include "run/SetupLog.h"

namespace setup {

class InstallRun : private IRunEvents {
public:
    // options.loadAnswers and saveAnswers, when given, are paths that files (set before Run)
    // understands.
    // The medium is looked at through fs, the machine-wide lock had from locks; the wizard
    // runs with the operations in force.
    InstallRun(const SetupOptions& options, CSetupLog& log, IFileSystem& fs, IMachineLocks& locks)
        : m_options(options), m_log(log), m_fs(fs), m_locks(locks) {}

    // Runs the program and returns its exit code (see ExitCode.h); the log ends with it.
    int Run();

    // The plan of a dry run, one line each; empty when the run was no dry run or did not
    // get as far as the target.
    const std::vector<std::string>& PlanLines() const { return m_plan; }
    // True when the command line or the answers could not be used, so nothing ran.
    bool Refused() const { return m_refused; }

    // Reads and writes the answer files; given by the platform's start-up.
    IRequestedFiles* files = nullptr;
    // Told about every stock the copy starts on, for a progress display.
    std::function<void(const CDataset&)> onStockStarting;

private:
    // IRunEvents
    void CatalogueRead(const CSetupData& data) override;
    void AnswersRefused(const std::string& problem) override;
    void CompleteSelectionMade(const CSetupData& data) override;
    void SpaceChecked(const CSetupData& data, int64_t requiredK, int32_t freeK) override;
    void TargetRefused(const std::string& target) override;
    bool InstallStarting(const CSetupData& data) override;
    void StockCopyStarting(const CDataset& dataset) override;
    void FileCopyFailed(const std::string& sourcePath) override;
    void CopyThreadsChosen(int threads, const std::string& reason) override;
    void StockCopyEnded(const CDataset& dataset) override;
    void DroppedFileRemoved(const std::string& installedPath) override;
    void DroppedFileKept(const std::string& installedPath) override;
    void CopyEnded(int copyResult, bool byUser) override;
    void FileListWritten(const std::string& section, bool written) override;
    void RegisteredInPlace(const CSetupData& data) override;
    void RegistryWritten(const std::vector<std::string>& unregisteredSections) override;
    void ProgramListNote(const std::string& line) override { m_log.Line(line); }
    void CopyNote(const std::string& line) override { m_log.Line(line); }
    void ChangesDone() override { m_machineLock.reset(); }

    bool PrepareAnswers();
    void RunWizard();
    void MakePlan(const CSetupData& data, std::optional<int64_t> requiredK, std::optional<int32_t> freeK);
    bool SaveAnswers(const CSetupData& data);
    int ExitCode() const;

    const SetupOptions& m_options;
    CSetupLog& m_log;
    IFileSystem& m_fs;
    IMachineLocks& m_locks;
    SetupAnswers m_answers;
    bool m_haveAnswers = false;

    // What happened, for the exit code.
    bool m_refused = false;
    bool m_answersNotSaved = false;
    bool m_catalogueRead = false;
    bool m_targetRefused = false;
    bool m_spaceShort = false;
    bool m_inPlaceStarting = false;
    bool m_inPlaceRegistered = false;
    int m_inPlaceStocks = 0;
    std::optional<int> m_copyResult;  // the copy engine's COPY_* result
    bool m_copyCancelled = false;
    bool m_stockStarted = false;
    int m_failedFiles = 0;
    // Stocks a complete installation left out because their folder on the medium is there
    // but cannot be searched.
    int m_unsearchableStocks = 0;
    size_t m_stocksNotRegistered = 0;
    size_t m_recordsNotWritten = 0;  // records or journals of stocks
    std::vector<std::string> m_plan;
    // Held from the start of the copy (or the registering in place) to its last change.
    std::unique_ptr<IMachineLock> m_machineLock;
    bool m_lockedOut = false;
};

}  // namespace setup
