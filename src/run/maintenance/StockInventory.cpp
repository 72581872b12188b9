/*
 * Reads the stocks' registry keys into RegisteredStock records, collecting bad values as German
 * sentences instead of stopping at the first one. ReadStockInventory lists the subkeys and passes
 * each name to ReadRegisteredStock, which fetches the values, lets ReadValues pick and type-check
 * them, tests the form of the path and only then asks the file system what lies there. The has...
 * flags tell later code which fields may be used.
 */
#include "run/maintenance/StockInventory.h"

#include "base/TextCase.h"
#include "model/RegistryLayout.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// Cuts the last character unconditionally, so kStockKeyBase must end in the backslash.
std::string KeyBase() {
    std::string base = kStockKeyBase;
    base.pop_back();  // without its trailing backslash
    return base;
}

// The result points into values and is valid only as long as that vector lives unchanged.
const StoredValue* FindValue(const std::vector<StoredValue>& values, const char* name) {
    for (const StoredValue& value : values)
        if (EqualsNoCase(value.name, name)) return &value;
    return nullptr;
}

// A REG_SZ value's text up to its terminating NUL.
bool StringValue(const std::vector<StoredValue>& values, const char* name, std::string& text,
                 std::vector<std::string>& problems) {
    const StoredValue* value = FindValue(values, name);
    if (!value) {
        problems.push_back(std::string("Der Wert \"") + name + "\" fehlt.");
        return false;
    }
    if (value->type != kRegSz) {
        problems.push_back(std::string("Der Wert \"") + name + "\" ist keine Zeichenfolge (REG_SZ).");
        return false;
    }
    // Without a NUL, find returns npos and substr takes the whole data; "C:\A" followed by two
    // NULs yields "C:\A".
    text = value->data.substr(0, value->data.find('\0'));
    return true;
}

// The three values are read independently, so one missing value does not hide faults in the
// others.
void ReadValues(const std::vector<StoredValue>& values, RegisteredStock& stock) {
    stock.hasPath = StringValue(values, "Pfad", stock.path, stock.problems);
    if (stock.hasPath && stock.path.empty()) {
        stock.hasPath = false;
        stock.problems.push_back("Der Wert \"Pfad\" ist leer.");
    }
    stock.hasMaker = StringValue(values, "Herstellername", stock.maker, stock.problems);
    const StoredValue* number = FindValue(values, "Bestandsnummer");
    if (!number) {
        stock.problems.push_back("Der Wert \"Bestandsnummer\" fehlt.");
    } else if (number->type != kRegDword || number->data.size() != 4) {
        stock.problems.push_back("Der Wert \"Bestandsnummer\" ist keine Zahl (REG_DWORD).");
    } else {
        // A REG_DWORD is stored low byte first: 2A 01 00 00 gives 42 + 256 = 298. The cast through
        // unsigned char keeps a byte from 0x80 up from being sign-extended over the higher bytes.
        const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(number->data[i])); };
        stock.number = static_cast<int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
        stock.hasNumber = true;
    }
}

// A failed query gives kUnknown, not kMissing, so a folder that could not be looked at is never
// reported as gone.
FolderState LookAtFolder(const std::string& path) {
    EntryStatus status;
    if (!Sys().fs->QueryEntry(path, status)) return FolderState::kUnknown;
    switch (status.kind) {
        case EntryKind::kDirectory: return FolderState::kPresent;
        case EntryKind::kMissing: return FolderState::kMissing;
        case EntryKind::kLink: return FolderState::kLink;
        default: return FolderState::kNotAFolder;
    }
}

// Judges the form alone: "C:\X" and "\\server\share" pass, "C:X" and "\X" do not. The size test
// keeps the indexing in range.
bool IsFullPath(const std::string& path) {
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.starts_with("\\\\");
}

}  // namespace

// On false, only problem separates an unregistered stock from an unreadable key, and it is left
// untouched for the former; callers must pass it in empty.
bool ReadRegisteredStock(const std::string& section, RegisteredStock& stock, std::string& problem) {
    stock = RegisteredStock{};
    stock.section = section;
    std::vector<StoredValue> values;
    const long result = Sys().registry->ReadKeyValues(StockKeyPath(section), values);
    if (result == kRegNotFound) return false;
    if (result != 0) {
        problem = "Der Registry-Schlüssel des Bestands " + section + " lässt sich nicht lesen (Fehler " +
                  std::to_string(result) + ").";
        return false;
    }
    ReadValues(values, stock);
    if (stock.hasPath && !IsFullPath(stock.path)) {
        stock.problems.push_back("Der Wert \"Pfad\" ist kein vollständiger Pfad: " + stock.path);
        // The text stays in stock.path for display, but with the flag down the folder is not
        // looked at and remains kUnknown.
        stock.hasPath = false;
    }
    if (stock.hasPath) stock.folder = LookAtFolder(stock.path);
    return true;
}

bool ReadStockInventory(std::vector<RegisteredStock>& stocks, std::string& problem) {
    stocks.clear();
    std::vector<std::string> sections;
    const long result = Sys().registry->ListSubKeys(KeyBase(), sections);
    if (result == kRegNotFound) return true;
    if (result != 0) {
        problem = "Die Registry lässt sich nicht lesen (Fehler " + std::to_string(result) + ").";
        return false;
    }
    for (const std::string& section : sections) {
        RegisteredStock stock;
        std::string unreadable;
        // A key that vanished since the listing returns false with no problem text and is left
        // out; an unreadable one stays in the list with its problem.
        if (ReadRegisteredStock(section, stock, unreadable)) {
            stocks.push_back(std::move(stock));
        } else if (!unreadable.empty()) {
            stock.section = section;
            stock.problems.push_back(unreadable);
            stocks.push_back(std::move(stock));
        }
    }
    return true;
}

std::string FolderStateText(FolderState state) {
    switch (state) {
        case FolderState::kPresent: return "Ordner vorhanden";
        case FolderState::kMissing: return "Ordner fehlt";
        case FolderState::kNotAFolder: return "Pfad ist kein Ordner";
        case FolderState::kLink: return "Ordner ist eine Verknüpfung";
        case FolderState::kUnknown: break;
    }
    return "Ordner unbekannt";
}

}  // namespace setup
