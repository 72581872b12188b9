#pragma once
// The stocks in Windows' list of installed programs, as the runs use it: entries written
// after the stocks are registered (with the program's copy they start), an entry taken
// away with its stock (and the copy with the last one), and what is wrong with a stock's
// entry. On a platform without such a list all of this does nothing.
#include <optional>
#include <string>
#include <vector>

#include "install/ProgramCopy.h"
#include "install/ProgramListEntry.h"

namespace setup {

// Whether the platform in force keeps such a list.
bool HaveProgramList();

// Writes the entry of each stock (with the program's copy first). Nothing of it decides
// whether the stocks count as installed; what is not written is told to note.
void AddToProgramList(const std::vector<EntryStock>& stocks, const ProgramNote& note);

// After the registry writing of an installation or a registering in place: the entries of
// the selected stocks of g_pSetupData that were registered (all but unregistered), each
// line about it told to the run's events.
void AddSelectedToProgramList(const std::vector<std::string>& unregistered);

// Takes the entry of section out of the list, and the program's copy with the last entry.
void RemoveFromProgramList(const std::string& section, const ProgramNote& note);

// What is wrong with the entry of a registered stock, as one German sentence: missing,
// written by something else, or starting a program that is gone. Nothing when all is well
// or the platform keeps no list.
std::optional<std::string> ProgramListProblem(const std::string& section);

}  // namespace setup
