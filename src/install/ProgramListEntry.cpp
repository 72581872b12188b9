/*
 * Builds, reads, writes and deletes the registry key that stands for one stock in the list of
 * installed programs. Ownership rests on the mark value: ReadProgramListEntry decides from it
 * whose key it is, and both writing and removing ask it first, so a foreign key is left alone. The
 * uninstall command is quoted in two layers when it is built, and ProgramOfCommand gets the
 * program back out of it. Nothing is cached between calls; the registry is the only state.
 */
#include "install/ProgramListEntry.h"

#include <algorithm>
#include <limits>

#include "base/TextCase.h"
#include "platform/RegistryValues.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// A string value's text without its terminating NULs.
std::string StringOf(const StoredValue& value) {
    std::string text = value.data;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// An argument as the program's own command line reads it back: in double quotes, each
// double quote doubled, when it holds a blank or a quote.
std::string QuotedArgument(const std::string& argument) {
    if (argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    // Doubling inner quotes keeps them apart from the closing one: /STOCKS="A" becomes
    // "/STOCKS=""A""".
    for (const char c : argument) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace

std::string ProgramListKeyPath(const std::string& section) {
    std::string path = kProgramListKey;
    path.append("\\").append(kEntryNamePrefix).append(section);
    return path;
}

bool SectionFitsKeyName(const std::string& section) {
    if (section.empty() || section.find('\\') != std::string::npos) return false;
    // The cast matters where char is signed: an umlaut in a single-byte code page would be
    // negative there and count as a control character.
    return std::none_of(section.begin(), section.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Quotes in two layers: first the section as an item of the stock list, then the whole argument
// for the command line. Section Nord gives /STOCKS=Nord. Section A, B first becomes "A, B" and
// then, as the argument now holds quotes, "/STOCKS=""A, B""". Dropping the inner layer would let
// the comma split one section into two.
std::string RemoveCommand(const std::string& program, const std::string& section) {
    // A stock list names a section with a comma, blank or quote in double quotes.
    const bool quoted = section.find_first_of(", \t\"") != std::string::npos;
    std::string stock(quoted ? 1 : 0, '"');
    for (const char c : section) {
        stock += c;
        if (quoted && c == '"') stock += '"';
    }
    if (quoted) stock += '"';
    return "\"" + program + "\" /REMOVE " + QuotedArgument("/STOCKS=" + stock);
}

// Takes "C:\P\SETUP.EXE" /REMOVE apart into C:\P\SETUP.EXE. A blank command or an opening quote
// without its partner gives an empty string. Without quotes the program ends at the first blank,
// so a path with blanks comes back whole only when quoted.
std::string ProgramOfCommand(const std::string& command) {
    size_t start = command.find_first_not_of(" \t");
    if (start == std::string::npos) return std::string();
    if (command[start] == '"') {
        const size_t end = command.find('"', start + 1);
        return end == std::string::npos ? std::string() : command.substr(start + 1, end - start - 1);
    }
    const size_t end = command.find_first_of(" \t", start);
    return command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

ProgramListEntry MakeProgramListEntry(const EntryStock& stock, const std::string& programFolder, const std::string& today) {
    ProgramListEntry entry;
    const std::string program = programFolder + "\\" + kProgramFileName;
    entry.section = stock.section;
    entry.displayName = stock.shortName + " – 3D-Planungsdaten (DORV)";
    entry.publisher = "Kelvaro";
    entry.installLocation = stock.folder;
    const int64_t limit = std::numeric_limits<uint32_t>::max();
    // The clamp runs in 64 bits before the cast, which would otherwise wrap: -1 becomes 0, and
    // 4294967296 becomes 4294967295 instead of 0.
    entry.estimatedSizeK = static_cast<uint32_t>(std::clamp<int64_t>(stock.sizeK, 0, limit));
    entry.displayIcon = program + ",0";
    entry.uninstallString = RemoveCommand(program, stock.section);
    // Derived from the finished command, so both always name the same program and stock.
    entry.quietUninstallString = entry.uninstallString + " /VERYSILENT";
    entry.installDate = today;
    return entry;
}

EntryLook ReadProgramListEntry(const std::string& section) {
    EntryLook look;
    std::vector<StoredValue> values;
    const long result = Sys().registry->ReadKeyValues(ProgramListKeyPath(section), values);
    if (result == kRegNotFound) return look;
    if (result != 0) {
        look.state = EntryState::kUnreadable;
        look.error = result;
        return look;
    }
    // An existing key counts as foreign until its mark proves otherwise, so a key without values
    // is foreign too.
    look.state = EntryState::kForeign;
    for (const StoredValue& value : values) {
        if (value.type != kRegSz) continue;
        // The value's name may differ in case, but the section it holds must match exactly. A mark
        // of another type than a string was already skipped above.
        if (EqualsNoCase(value.name, kEntryMark) && StringOf(value) == section) look.state = EntryState::kOurs;
        if (EqualsNoCase(value.name, "UninstallString")) look.uninstallString = StringOf(value);
    }
    // The values come in no assured order, so the command may be picked up before the mark is
    // seen; a foreign key's command is dropped only here.
    if (look.state != EntryState::kOurs) look.uninstallString.clear();
    return look;
}

EntryWrite WriteProgramListEntry(const ProgramListEntry& entry, long& error) {
    error = 0;
    // Both a missing key and one of ours pass, so writing again refreshes an existing entry in
    // place.
    const EntryLook look = ReadProgramListEntry(entry.section);
    if (look.state == EntryState::kForeign) return EntryWrite::kForeign;
    if (look.state == EntryState::kUnreadable) {
        error = look.error;
        return EntryWrite::kFailed;
    }
    IRegistry& registry = *Sys().registry;
    RegistryKey key = nullptr;
    long result = registry.CreateKey(ProgramListKeyPath(entry.section), key);
    if (result == 0) {
        // Every call runs even after an earlier one failed, which is why the key is always closed.
        const long results[] = {  // a braced list runs its calls in this order
            SetStringValue(registry, key, "DisplayName", entry.displayName),
            SetStringValue(registry, key, "Publisher", entry.publisher),
            SetStringValue(registry, key, "InstallLocation", entry.installLocation),
            SetDwordValue(registry, key, "EstimatedSize", entry.estimatedSizeK),
            SetStringValue(registry, key, "DisplayIcon", entry.displayIcon),
            SetStringValue(registry, key, "UninstallString", entry.uninstallString),
            SetStringValue(registry, key, "QuietUninstallString", entry.quietUninstallString),
            SetDwordValue(registry, key, "NoModify", 1),
            SetDwordValue(registry, key, "NoRepair", 1),
            SetStringValue(registry, key, "InstallDate", entry.installDate),
            SetStringValue(registry, key, kEntryMark, entry.section),
            registry.CloseKey(key),
        };
        // Keeps the first failure: results 0, 5, 0, 87 give 5.
        for (const long each : results) result = result ? result : each;
    }
    error = result;
    return result == 0 ? EntryWrite::kWritten : EntryWrite::kFailed;
}

EntryRemoval RemoveProgramListEntry(const std::string& section) {
    const EntryLook look = ReadProgramListEntry(section);
    switch (look.state) {
        case EntryState::kMissing: return EntryRemoval::kNone;
        case EntryState::kForeign: return EntryRemoval::kForeign;
        case EntryState::kUnreadable: return EntryRemoval::kFailed;
        case EntryState::kOurs: break;
    }
    const long result = Sys().registry->DeleteKey(ProgramListKeyPath(section));
    // A key that vanished between the look and the deletion counts as removed, since the wanted
    // state is reached.
    return result == 0 || result == kRegNotFound ? EntryRemoval::kRemoved : EntryRemoval::kFailed;
}

bool EntriesOfThisProgram(std::vector<std::string>& sections) {
    sections.clear();
    std::vector<std::string> names;
    const long result = Sys().registry->ListSubKeys(kProgramListKey, names);
    // Without the list's key there can be no entries, so the empty result is a certain answer and
    // not a failure.
    if (result == kRegNotFound) return true;
    if (result != 0) return false;
    const std::string prefix = kEntryNamePrefix;
    // An unreadable key does not stop the loop, but it turns the result to false, so that a caller
    // does not take the sections found for the complete set.
    bool known = true;
    for (const std::string& name : names) {
        // The size test also drops a key named exactly like the prefix, which would leave an empty
        // section.
        if (name.size() <= prefix.size() || !EqualsNoCase(name.substr(0, prefix.size()), prefix)) continue;
        const std::string section = name.substr(prefix.size());
        switch (ReadProgramListEntry(section).state) {
            case EntryState::kOurs: sections.push_back(section); break;
            case EntryState::kUnreadable: known = false; break;
            // Foreign keys that share the prefix, and keys gone since the listing, do not count.
            default: break;
        }
    }
    return known;
}

}  // namespace setup
