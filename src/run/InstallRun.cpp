/*
 * Carries out one installation run and turns what happened into an exit code. Run starts the
 * frame, settles the answers and hands control to CSetupApp, which is given this object to report
 * to. The event methods write to the log and leave notes in member fields; InstallStarting can
 * also hold the run back by returning false. ExitCode reads those notes after the wizard has
 * returned, so an event that leaves no note cannot change the result.
 */
#include "run/InstallRun.h"

#include "base/Kilobytes.h"
#include "install/CopyEngine.h"
#include "run/AnswerFile.h"
#include "run/ExitCode.h"
#include "run/InstallPlan.h"
#include "run/LoggedPlatform.h"
#include "model/MediumLayout.h"
#include "run/RunFrame.h"
#include "install/MachineLock.h"
#include "wizard/SetupApp.h"
#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// The answers of the command line laid over those of an answer file.
SetupAnswers Merge(SetupAnswers base, const SetupAnswers& over) {
    // Folder and in-place exclude each other, so either one given on the command line clears the
    // other from the file. A file that says in place, under /DIR=X, ends as folder X with inPlace
    // false.
    if (over.dir) {
        base.dir = over.dir;
        base.inPlace = false;
    }
    if (over.inPlace) {
        base.inPlace = true;
        base.dir.reset();
    }
    if (over.installType) {
        base.installType = over.installType;
        // The file's list of stocks would contradict a complete installation asked for on the
        // command line.
        if (*over.installType == kInstallComplete) base.stocks.reset();
    }
    // Replaces the file's list as a whole; the two are not joined.
    if (over.stocks) base.stocks = over.stocks;
    return base;
}

}  // namespace

int InstallRun::Run() {
    RunFrame frame(m_options, m_log);
    // PrepareAnswers runs only if the frame has started. Either failure ends with the same code,
    // before a wizard exists.
    if (!frame.Start() || !PrepareAnswers()) {
        m_refused = true;
        return frame.Finish(kExitCannotStart);
    }
    RunWizard();
    // MakePlan replaces the plan at each call, so writing it only now logs the last one and no
    // earlier attempts.
    for (const std::string& line : m_plan) m_log.Line(line);
    return frame.Finish(ExitCode());
}

bool InstallRun::PrepareAnswers() {
    // Returns false so that a caller can report and leave in one statement.
    const auto refuse = [this](const std::string& problem) {
        m_log.Line("Fehler: " + problem);
        // A person waiting for the pages is told why none opens.
        if (!m_options.Unattended()) Sys().ui->ShowMessage(problem);
        return false;
    };
    // Must come first: the steps below dereference files without asking again.
    if ((m_options.loadAnswers || m_options.saveAnswers) && !files)
        return refuse("Antwortdateien werden hier nicht unterstützt.");
    SetupAnswers fromFile;
    if (m_options.loadAnswers) {
        std::string problem;
        if (!ReadAnswerFile(*files, *m_options.loadAnswers, fromFile, problem)) return refuse(problem);
        m_log.Line("Antwortdatei gelesen: " + *m_options.loadAnswers);
    }
    // Only an answer file may be replaced by one; anything else is refused before the pages.
    if (m_options.saveAnswers)
        if (const std::string problem = AnswerFileTargetProblem(*files, *m_options.saveAnswers); !problem.empty())
            return refuse(problem);
    // Without an answer file the base is empty, and the result is just the command line's answers.
    m_answers = Merge(fromFile, m_options.answers);
    // A loaded file counts as answers even if nothing is set in it.
    m_haveAnswers = m_options.loadAnswers || !m_answers.Empty();
    return true;
}

void InstallRun::RunWizard() {
    // Needs a name to last until the function returns; a temporary would be gone before the wizard
    // starts.
    const LoggedPlatform inForce(m_log);
    CSetupApp app;
    // The wizard gets a pointer to a member, which outlives it; null stands for no answers.
    app.m_pAnswers = m_haveAnswers ? &m_answers : nullptr;
    app.m_pEvents = this;
    app.m_copySettings = m_options.copy;
    // Only for an unattended run that really copies; a dry run and a registration in place copy
    // nothing.
    app.m_copySettings.copyFollowsScan = m_options.Unattended() && !m_options.plan && !m_answers.inPlace;
    app.InitInstance();
    // A run that ends before its copy (no room, refused) holds none of the medium's files.
    m_fs.LetGoOfHeldFiles();
}

// The one place where what happened becomes the exit code.
int InstallRun::ExitCode() const {
    // The order of the tests is the order of precedence. Whatever kept the run from starting comes
    // first, so a refused target gives 1 even if space was short as well.
    if (!m_catalogueRead || m_refused || m_targetRefused || m_answersNotSaved || m_lockedOut) return kExitCannotStart;
    // Holds for a dry run too.
    if (m_spaceShort) return kExitNoSpace;
    // A stock without its registry entry and a stock without its file list weigh the same.
    const bool registryFailed = m_stocksNotRegistered > 0 || m_recordsNotWritten > 0;
    if (m_copyResult) {
        switch (*m_copyResult) {
            case COPY_NOTHING_SELECTED: return kExitCancelled;
            case COPY_NOT_STARTED: return kExitInstalled;  // a dry run that found room
            case COPY_ABORTED:
                // The user's wish outranks the other reasons for an abort and gives 2. Otherwise a
                // file list that could not be written gives 6, and anything else 5.
                if (m_copyCancelled) return kExitCancelled;
                return m_recordsNotWritten > 0 ? kExitRegistryFailed : kExitCopyStopped;
            case COPY_DONE:
                // Outranks failed files: three files not copied and one stock not registered give
                // 6, not 4.
                if (registryFailed) return kExitRegistryFailed;
                return m_failedFiles + m_unsearchableStocks > 0 ? kExitFilesFailed : kExitInstalled;
        }
    }
    if (m_inPlaceStarting) {
        // Comes before the test for a dry run, so a plan without any selected stock gives 2 and
        // not 0.
        if (m_inPlaceStocks == 0) return kExitCancelled;
        if (m_options.plan) return kExitInstalled;
        if (registryFailed) return kExitRegistryFailed;
        // The registration was announced but RegisteredInPlace never came.
        if (!m_inPlaceRegistered) return kExitCancelled;
        // A stock left out because its folder cannot be searched is no clean registration.
        return m_unsearchableStocks > 0 ? kExitFilesFailed : kExitInstalled;
    }
    // The wizard ended before anything was installed.
    return kExitCancelled;
}

// Sets the note without which ExitCode answers 1, whatever else happened.
void InstallRun::CatalogueRead(const CSetupData& data) {
    m_catalogueRead = true;
    std::string stocks;
    for (const CDataset* dataset : data.m_datasets) {
        stocks += stocks.empty() ? "" : ", ";
        stocks += dataset->m_strSection + " (" + dataset->m_strShortName + ", Nr. " +
                  std::to_string(dataset->m_nStockNumber) + (IsOffered(*dataset) ? "" : ", nicht angeboten") + ")";
    }
    m_log.Line("Katalog " + CatalogueFile(data.m_strSourceDir) + " gelesen, " + std::to_string(data.m_datasets.size()) +
               " Bestände: " + stocks);
}

void InstallRun::AnswersRefused(const std::string&) { m_refused = true; }

// Every stock of the catalogue that the complete installation leaves out, and why.
void InstallRun::CompleteSelectionMade(const CSetupData& data) {
    // Counted afresh at each call, so that a selection made again does not add to the earlier one.
    m_unsearchableStocks = 0;
    for (const CDataset* dataset : data.m_datasets) {
        if (dataset->m_bSelected) continue;
        std::string why;
        if (!IsOffered(*dataset)) {
            why = "nicht angeboten (Bestandsnummer 0)";
        } else {
            const std::string folder = StockDirectory(MediumDataDirectory(data.m_strSourceDir), dataset->m_strSection);
            EntryStatus status;
            // Missing means that the query succeeded and found nothing. A query that fails counts
            // as a folder that cannot be searched, and so ends in the fault branch below.
            const bool missing = m_fs.QueryEntry(folder, status) && status.kind == EntryKind::kMissing;
            why = "sein Ordner " + folder + (missing ? " fehlt auf dem Medium" : " lässt sich auf dem Medium nicht durchsuchen");
            // A folder that is there but cannot be read is a fault of the medium, never a
            // clean installation: its files were not copied.
            if (!missing) {
                ++m_unsearchableStocks;
                m_log.Line("Nicht kopiert: " + folder);
            }
        }
        m_log.Line("Vollständige Installation ohne Bestand " + dataset->m_strSection + ": " + why);
    }
}

void InstallRun::SpaceChecked(const CSetupData& data, int64_t requiredK, int32_t freeK) {
    // Set anew at each check, so a later target with enough room clears an earlier shortage. Equal
    // numbers are enough.
    m_spaceShort = requiredK > freeK;
    m_log.Line("Ziel " + std::string(data.m_szTargetPath) + ": frei " + FormatKilobytes(freeK) + ", benötigt " +
               FormatKilobytes(requiredK));
    for (const CDataset* dataset : data.m_datasets)
        if (dataset->m_bSelected && dataset->m_bNewEdition)
            m_log.Line("Bestand " + dataset->m_strSection + ": " + FormatKilobytes(dataset->m_nSize) +
                       NewEditionNote(*dataset));
    MakePlan(data, requiredK, freeK);
}

void InstallRun::TargetRefused(const std::string& target) {
    m_targetRefused = true;
    m_log.Line("Ziel nicht verwendbar: " + target);
}

// Tells the wizard whether it may go on. The steps run from harmless to binding: notes for a run
// in place, the end of a dry run, the lock, the answer file. A dry run therefore takes no lock and
// writes no answer file.
bool InstallRun::InstallStarting(const CSetupData& data) {
    if (g_bRegisterInPlace) {
        m_inPlaceStarting = true;
        // Counts from zero in case the wizard gets here more than once.
        m_inPlaceStocks = 0;
        for (const CDataset* dataset : data.m_datasets) m_inPlaceStocks += dataset->m_bSelected ? 1 : 0;
        m_log.Line("Registrieren am aktuellen Pfad " + std::string(data.m_szTargetPath) + ", " +
                   std::to_string(m_inPlaceStocks) + " Bestände");
        // No space was compared for a run in place, so the plan gets no numbers.
        MakePlan(data, std::nullopt, std::nullopt);
    }
    if (m_options.plan) {
        m_log.Line("Probelauf: nichts wird kopiert oder registriert");
        return false;
    }
    // One run at a time installs, repairs or removes stocks on this machine.
    std::string refusal;
    // Kept in a member so that the lock outlives this call and covers the work that follows.
    m_machineLock = m_locks.LockStocks(kMachineLockWaitMilliseconds, refusal);
    if (!m_machineLock) {
        // Makes ExitCode answer 1; returning false alone would look like a cancelled run.
        m_lockedOut = true;
        Sys().ui->ShowMessage(LockedOutText(refusal));
        return false;
    }
    // Nothing is installed when the answers asked for cannot be recorded; the user is told
    // without the lock, which nothing needs any more.
    if (!m_options.saveAnswers || SaveAnswers(data)) return true;
    m_machineLock.reset();
    Sys().ui->ShowMessage("Die Antwortdatei \"" + *m_options.saveAnswers + "\" konnte nicht geschrieben werden.");
    return false;
}

void InstallRun::StockCopyStarting(const CDataset& dataset) {
    // Lets CopyEnded tell an abort inside a stock from one at the database file.
    m_stockStarted = true;
    m_log.Line("Kopiere Bestand " + dataset.m_strSection + " (" + std::to_string(dataset.m_nFileCount) + " Dateien)");
    // The callback may be unset.
    if (onStockStarting) onStockStarting(dataset);
}

void InstallRun::CopyThreadsChosen(int threads, const std::string& reason) {
    m_log.Line("Dateien zugleich in Arbeit: " + std::to_string(threads) + " (" + reason + ")");
}

void InstallRun::StockCopyEnded(const CDataset& dataset) {
    m_log.Line("Bestand " + dataset.m_strSection + ": " + std::to_string(dataset.m_nCopiedFiles) + " Dateien kopiert, " +
               std::to_string(dataset.m_nUnchangedFiles) + " unverändert gelassen, " +
               std::to_string(dataset.m_nRemovedFiles) + " entfernt" +
               (dataset.m_nCopyFailures ? ", " + std::to_string(dataset.m_nCopyFailures) + " nicht kopiert" : ""));
}

void InstallRun::DroppedFileRemoved(const std::string& installedPath) {
    m_log.Line("Entfernt (nicht mehr auf dem Medium): " + installedPath);
}

void InstallRun::DroppedFileKept(const std::string& installedPath) {
    m_log.Line("Bleibt (seit der Installation geändert, nicht mehr auf dem Medium): " + installedPath);
}

void InstallRun::FileCopyFailed(const std::string& sourcePath) {
    // Counted for the closing line of CopyEnded and for exit code 4.
    ++m_failedFiles;
    m_log.Line("Nicht kopiert: " + sourcePath);
}

// Keeps result and cause for ExitCode, then logs the end. For an abort the cause is narrowed down
// from earlier notes: first the user, then an unwritten file list, then whether a stock had begun.
// COPY_NOT_STARTED gets no line here.
void InstallRun::CopyEnded(int copyResult, bool byUser) {
    m_copyResult = copyResult;
    m_copyCancelled = byUser;
    switch (copyResult) {
        case COPY_DONE:
            m_log.Line("Kopieren beendet" + (m_failedFiles ? ", " + std::to_string(m_failedFiles) + " Dateien nicht kopiert"
                                                          : std::string()));
            break;
        case COPY_NOTHING_SELECTED: m_log.Line("Nichts zu kopieren"); break;
        case COPY_ABORTED:
            // The database file is copied before the first stock.
            if (byUser)
                m_log.Line("Kopieren abgebrochen auf Wunsch");
            else if (m_recordsNotWritten)
                m_log.Line("Kopieren abgebrochen: die Dateiliste kann nicht geschrieben werden");
            else if (m_stockStarted)
                m_log.Line("Kopieren abgebrochen: ein Bestand ist nicht lesbar");
            else
                m_log.Line("Kopieren abgebrochen: die Datenbankdatei fehlt oder ist nicht lesbar");
            break;
    }
}

void InstallRun::FileListWritten(const std::string& section, bool written) {
    // The registration of a stock is its key and its record: a record that cannot be
    // written is no success (the message names its file).
    if (written) return;
    // CopyEnded reads this count to explain an abort, and ExitCode reads it for code 6.
    ++m_recordsNotWritten;
    m_log.Line("Dateiliste des Bestands " + section + " nicht geschrieben");
}

// Without this note a run in place counts as cancelled.
void InstallRun::RegisteredInPlace(const CSetupData&) { m_inPlaceRegistered = true; }

void InstallRun::RegistryWritten(const std::vector<std::string>& unregisteredSections) {
    // Only the number is kept; ExitCode asks whether it is above zero.
    m_stocksNotRegistered = unregisteredSections.size();
}

void InstallRun::MakePlan(const CSetupData& data, std::optional<int64_t> requiredK, std::optional<int32_t> freeK) {
    // Does nothing outside a dry run, so callers need not ask first.
    if (m_options.plan) m_plan = InstallPlan(data, g_bRegisterInPlace != 0, requiredK, freeK);
}

// Saves what was chosen in the end, taken from the wizard's data and not from the answers the run
// began with. Folder and in-place exclude each other here as in Merge.
bool InstallRun::SaveAnswers(const CSetupData& data) {
    SetupAnswers answers;
    answers.inPlace = g_bRegisterInPlace != 0;
    if (!answers.inPlace) answers.dir = std::string(data.m_szTargetPath);
    // Anything but complete is saved as custom, and only custom carries a list of stocks.
    answers.installType = data.m_nInstallType == kInstallComplete ? kInstallComplete : kInstallCustom;
    if (*answers.installType == kInstallCustom) {
        std::vector<std::string> stocks;
        for (const CDataset* dataset : data.m_datasets)
            if (dataset->m_bSelected) stocks.push_back(dataset->m_strSection);
        answers.stocks = stocks;
    }
    const std::string& path = *m_options.saveAnswers;
    if (files && files->Replace(path, FormatAnswerFile(answers))) {
        m_log.Line("Antwortdatei geschrieben: " + path);
        return true;
    }
    // Makes ExitCode answer 1. The message to the user is left to InstallStarting, which gives up
    // the lock first.
    m_answersNotSaved = true;
    return false;
}

}  // namespace setup
