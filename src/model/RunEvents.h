#pragma once
// What the wizard tells about its run as it goes: for the log and the exit code of a run
// from the command line, the recording of an answer file, and a dry run. A plain run
// listens to none of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace setup {

class CDataset;
class CSetupData;

class IRunEvents {
public:
    virtual ~IRunEvents() = default;

    // The catalogue has been read into the setup data.
    virtual void CatalogueRead(const CSetupData&) {}
    // The answers given in advance cannot be used; problem has been shown to the user.
    virtual void AnswersRefused(const std::string&) {}
    // The complete installation has selected every stock it takes; those it left out are
    // the ones not selected.
    virtual void CompleteSelectionMade(const CSetupData&) {}
    // The copy page compared the space the selected stocks need with the free space of
    // the target drive; the target has been made to end in the Dorv directory.
    virtual void SpaceChecked(const CSetupData&, int64_t /*requiredK*/, int32_t /*freeK*/) {}
    // The target (or the medium's directory when registering in place) does not fit the
    // target path; its message has been shown and nothing is done.
    virtual void TargetRefused(const std::string& /*target*/) {}
    // The copy onto the disk, or the registering in place, is about to start. False keeps
    // it from starting: nothing is copied or registered.
    virtual bool InstallStarting(const CSetupData&) { return true; }
    // The copy keeps threads files in flight at once, for reason (a German phrase).
    virtual void CopyThreadsChosen(int /*threads*/, const std::string& /*reason*/) {}
    virtual void StockCopyStarting(const CDataset&) {}
    // A stock's copy ended; the stock holds how many files were copied, left unchanged and
    // removed, and how many failed.
    virtual void StockCopyEnded(const CDataset&) {}
    // A file an earlier installation put there, which the medium no longer has, was removed.
    virtual void DroppedFileRemoved(const std::string& /*installedPath*/) {}
    // Such a file stays: it has its recorded size and time, but not its recorded content.
    virtual void DroppedFileKept(const std::string& /*installedPath*/) {}
    virtual void FileCopyFailed(const std::string& /*sourcePath*/) {}
    // One line about a file of the copy (why it was refused, a user's file kept), for the log.
    virtual void CopyNote(const std::string& /*line*/) {}
    // The copy onto the disk ended with copyResult, one of the copy engine's COPY_* values.
    // byUser: it was aborted by "Abbrechen" (not by a file or directory that could not be read).
    virtual void CopyEnded(int /*copyResult*/, bool /*byUser*/) {}
    // The record of the files a stock's copy put in place has been written, or could not be.
    virtual void FileListWritten(const std::string& /*section*/, bool /*written*/) {}
    // The stocks have been registered in place.
    virtual void RegisteredInPlace(const CSetupData&) {}
    // After the registry writing: the sections of the selected stocks that could not be
    // registered, in catalogue order (they have been reported to the user).
    virtual void RegistryWritten(const std::vector<std::string>& /*unregisteredSections*/) {}
    // One line about the stocks' entries in Windows' list of installed programs (written,
    // or not and why), for the log.
    virtual void ProgramListNote(const std::string& /*line*/) {}
    // The run's last change is made (files, records, registry, the program copy, Windows'
    // list) after InstallStarting let it start: what follows only tells the user (messages,
    // the last page). A lock taken for the run goes here, before anything waits for the user.
    virtual void ChangesDone() {}
};

// Listens to nothing: the events of a plain run.
IRunEvents& NoRunEvents();

}  // namespace setup
