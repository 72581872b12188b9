#pragma once
// The copy of SETUP.EXE and Setup32.dll that the entries in Windows' list of installed
// programs start: in a folder of the program's own (IProgramList::ProgramFolder), made
// writable only by administrators and the system, put there when the first entry is
// written and replaced when another version installs. What the program put there is
// recorded below the common data folder ("Kelvaro\Programmkopie\Setup.txt", in a folder
// made like the stocks' records: the copy's folder, the folders it made, each file with size
// and time); the copy goes with the last entry, and only what a trusted record proves and is
// unchanged since.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/RecordFile.h"

namespace setup {

struct ProgramCopyRecord {
    std::string folder;
    std::vector<std::string> madeFolders;  // outermost first
    std::vector<RecordedFile> files;        // each file of the copy as put there: its name in folder
};

std::string FormatProgramCopyRecord(const ProgramCopyRecord& record);
// False when the text is no record of ours or names a file outside its folder.
bool ParseProgramCopyRecord(const std::string& text, ProgramCopyRecord& record);

// Receives one German line for the log per thing done or left undone.
using ProgramNote = std::function<void(const std::string& line)>;

// Puts the running program's files into the copy's folder unless they are there already.
// The copy's SETUP.EXE when it is in place afterwards; nothing when it is not (the note
// says why), and then no entry may be written that starts it.
std::optional<std::string> EnsureProgramCopy(const ProgramNote& note);

// Removes the copy as far as its record proves it, once no entry of this program is left
// in the list. Files in use go when Windows starts next.
void RemoveProgramCopyWhenUnused(const ProgramNote& note);

}  // namespace setup
