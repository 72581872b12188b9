#pragma once
// The exit codes of a run from the command line, the same on every platform.
#include <string>

namespace setup {

enum ExitCode : int {
    kExitInstalled = 0,         // installed or registered
    kExitCannotStart = 1,       // no or bad catalogue, bad command line or answer file, bad target, log
    kExitCancelled = 2,         // cancelled, or nothing to install
    kExitNoSpace = 3,           // not enough space on the target drive
    kExitFilesFailed = 4,       // installed, but some files could not be copied
    kExitCopyStopped = 5,       // stopped by a fatal copy error (the database file)
    kExitRegistryFailed = 6,    // copied, but the registry could not be written
    kExitDiffers = 7,           // a check found differences or faults (verify, medium check)
    kExitLast = kExitDiffers,
};

// What an exit code means, in German, for the log.
std::string ExitCodeMeaning(int code);

}  // namespace setup
