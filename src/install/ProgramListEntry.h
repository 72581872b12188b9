#pragma once
// A stock's entry in Windows' list of installed programs: one key per stock below
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall (the registry's
// 32-bit view, like the stocks' own keys), named after the program's key and the section,
// with the values the list shows and the commands its "Deinstallieren" runs. An entry
// carries the value kEntryMark; a key of that name without it belongs to something else
// and is never changed.
#include <cstdint>
#include <string>
#include <vector>

namespace setup {

inline constexpr char kProgramListKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The start of every entry's key name; the section follows.
inline constexpr char kEntryNamePrefix[] = "Kelvaro DORV ";
// The value that marks an entry as this program's; it holds the stock's section.
inline constexpr char kEntryMark[] = "DorvBestand";
inline constexpr char kProgramFileName[] = "SETUP.EXE";
inline constexpr char kLibraryFileName[] = "Setup32.dll";

// "SOFTWARE\...\Uninstall\Kelvaro DORV <section>".
std::string ProgramListKeyPath(const std::string& section);

// What an entry is made from.
struct EntryStock {
    std::string section;
    std::string shortName;  // "Kurzform"
    std::string folder;     // "Pfad"
    int64_t sizeK = 0;      // from the size scan
};

// The values of an entry, as the list's guidelines describe them.
struct ProgramListEntry {
    std::string section;               // kEntryMark
    std::string displayName;           // "<Kurzform> – 3D-Planungsdaten (DORV)"
    std::string publisher;             // "Kelvaro"
    std::string installLocation;       // "Pfad"
    uint32_t estimatedSizeK = 0;       // EstimatedSize, a DWORD in kilobytes
    std::string displayIcon;           // "<program>,0"
    std::string uninstallString;       // "<program>" /REMOVE /STOCKS=<section>
    std::string quietUninstallString;  // the same with /VERYSILENT
    std::string installDate;           // YYYYMMDD
};

// The entry of stock whose removal runs programFolder\SETUP.EXE, dated today.
ProgramListEntry MakeProgramListEntry(const EntryStock& stock, const std::string& programFolder, const std::string& today);

// The command line that removes section with program: the program in double quotes, then
// /REMOVE and /STOCKS, quoted as the program's own command line reads them back.
std::string RemoveCommand(const std::string& program, const std::string& section);

// The program an uninstall command starts: its first argument (quoted or not).
std::string ProgramOfCommand(const std::string& command);

// Whether a section can name an entry's key (a backslash would make it a key further down).
bool SectionFitsKeyName(const std::string& section);

enum class EntryState {
    kMissing,     // no key of that name
    kOurs,        // a key with the mark of this stock
    kForeign,     // a key of that name written by something else
    kUnreadable,  // the registry could not be asked
};

struct EntryLook {
    EntryState state = EntryState::kMissing;
    std::string uninstallString;  // of an entry of ours
    long error = 0;               // of kUnreadable
};

// What stands under the entry's name of section.
EntryLook ReadProgramListEntry(const std::string& section);

enum class EntryWrite { kWritten, kForeign, kFailed };

// Writes the entry unless a key of that name belongs to something else. error: of kFailed.
EntryWrite WriteProgramListEntry(const ProgramListEntry& entry, long& error);

enum class EntryRemoval { kRemoved, kNone, kForeign, kFailed };

// Deletes the entry of section when it is this program's.
EntryRemoval RemoveProgramListEntry(const std::string& section);

// The sections of every entry of this program in the list; false when the list (or one of
// its keys that might be ours) cannot be read.
bool EntriesOfThisProgram(std::vector<std::string>& sections);

}  // namespace setup
