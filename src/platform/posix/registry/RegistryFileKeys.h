#pragma once
// Reading a registry export file's keys and values as an import would leave them, and
// taking a key out of the file: what the Linux registry needs to look after installed
// stocks. Both work on the file's bytes as RegFileBadLine accepts them (any of regedit's
// encodings, see RegistryFileFormat.h), through the structure ParseRegFile finds.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace setup::posix {

struct RegKeyContents {
    std::string name;                            // "HKEY_LOCAL_MACHINE\...", as first written
    std::map<std::string, StoredValue> values;  // by value name in capitals
};

// Every key the file leaves after an import, by its full name in capitals, with the values
// that are left in it: later entries replace earlier ones, "name"=- deletes a value and
// "[-key]" the key with everything below it. Parents of a key exist without values. Names
// and strings in Windows-1252; what cannot be written there is left out.
std::map<std::string, RegKeyContents> ReadRegKeys(const std::string& bytes);

// The file's bytes without the sections of key fullKey ("HKEY_LOCAL_MACHINE\..."), each
// from its key line to its last entry and the blank lines after it, in the file's own
// encoding; every other byte stays, comments and blank lines before the next key included. Nothing when there is no such section or the bytes are no registry file.
std::optional<std::string> RemoveRegKeySections(const std::string& bytes, const std::string& fullKey);

}  // namespace setup::posix
