#pragma once
// Reading a registry export file's keys and values as an import would leave them, and
// taking a key out of the file: what the Linux registry needs to look after installed
// stocks. The text is that of a file RegFileBadLine accepts.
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
// "[-key]" the key with everything below it. Parents of a key exist without values.
std::map<std::string, RegKeyContents> ReadRegKeys(const std::string& text);

// The text without the sections of key fullKey ("HKEY_LOCAL_MACHINE\..."), each from its
// key line to the next key line; every other byte stays. Nothing when there is none.
std::optional<std::string> RemoveRegKeySections(const std::string& text, const std::string& fullKey);

}  // namespace setup::posix
