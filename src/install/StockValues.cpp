// The stock's registry values: written by every registration, read by the runs that look
// after the stocks.
#include <cstdint>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "install/StockRecord.h"
#include "model/RegistryLayout.h"
#include "platform/RegistryValues.h"
#include "platform/Platform.h"

namespace setup {

namespace {

const char kPathValue[] = "Pfad";
const char kMakerValue[] = "Herstellername";
const char kNumberValue[] = "Bestandsnummer";

std::string KeyBase() {
    std::string base = kStockKeyBase;
    base.pop_back();  // without its trailing backslash
    return base;
}

const StoredValue* FindValue(const std::vector<StoredValue>& values, const char* name) {
    for (const StoredValue& value : values)
        if (EqualsNoCase(value.name, name)) return &value;
    return nullptr;
}

// A string value's text up to its terminating NUL; REG_EXPAND_SZ where expandable.
bool StringValue(const std::vector<StoredValue>& values, const char* name, bool expandable, std::string& text,
                 std::vector<std::string>& problems) {
    const StoredValue* value = FindValue(values, name);
    if (!value) {
        problems.push_back(std::string("Der Wert \"") + name + "\" fehlt.");
        return false;
    }
    const std::string raw = value->data.substr(0, value->data.find('\0'));
    if (expandable && value->type == kRegExpandSz) {
        if (Sys().queries->ExpandVariables(raw, text)) return true;
        problems.push_back(std::string("Der Wert \"") + name + "\" (REG_EXPAND_SZ) lässt sich nicht auflösen: " + raw);
        return false;
    }
    if (value->type != kRegSz) {
        problems.push_back(std::string("Der Wert \"") + name + "\" ist keine Zeichenfolge (REG_SZ).");
        return false;
    }
    text = raw;
    return true;
}

}  // namespace

long WriteStockValues(const std::string& section, const std::string& directory, const std::string& maker,
                      int32_t stockNumber) {
    IRegistry& registry = *Sys().registry;
    // A key that can be neither created nor opened leaves no handle: that stock's values
    // are not written at all (never into some other key). Otherwise all three values are
    // written and the key closed whatever each call answers; the first failure counts (on
    // some registries closing is the writing).
    RegistryKey key = nullptr;
    long result = registry.CreateKey(StockKeyPath(section), key);
    if (result == 0) {
        const long results[] = {  // a braced list runs its calls in this order
            SetStringValue(registry, key, kPathValue, directory),
            SetStringValue(registry, key, kMakerValue, maker),
            SetDwordValue(registry, key, kNumberValue, stockNumber),
            registry.CloseKey(key),
        };
        for (const long each : results) result = result ? result : each;
    }
    return result;
}

ValuesRead ReadStockValues(const std::string& section, StockValues& stock, std::string& problem) {
    stock = StockValues{};
    stock.section = section;
    std::vector<StoredValue> values;
    const long result = Sys().registry->ReadKeyValues(StockKeyPath(section), values);
    if (result == kRegNotFound) return ValuesRead::kNotRegistered;
    if (result != 0) {
        problem = "Der Registry-Schlüssel des Bestands " + section + " lässt sich nicht lesen (Fehler " +
                  std::to_string(result) + ").";
        return ValuesRead::kUnreadable;
    }
    stock.hasPath = StringValue(values, kPathValue, true, stock.path, stock.problems);
    if (stock.hasPath && stock.path.empty()) {
        stock.hasPath = false;
        stock.problems.push_back("Der Wert \"Pfad\" ist leer.");
    }
    if (stock.hasPath && !IsFullPath(stock.path)) {
        stock.problems.push_back("Der Wert \"Pfad\" ist kein vollständiger Pfad: " + stock.path);
        stock.hasPath = false;
    }
    stock.hasMaker = StringValue(values, kMakerValue, false, stock.maker, stock.problems);
    const StoredValue* number = FindValue(values, kNumberValue);
    if (!number) {
        stock.problems.push_back("Der Wert \"Bestandsnummer\" fehlt.");
    } else if (number->type != kRegDword || number->data.size() != 4) {
        stock.problems.push_back("Der Wert \"Bestandsnummer\" ist keine Zahl (REG_DWORD).");
    } else {
        const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(number->data[i])); };
        stock.number = static_cast<int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
        stock.hasNumber = true;
    }
    return ValuesRead::kRead;
}

bool ListStockKeys(std::vector<std::string>& sections, std::string& problem) {
    sections.clear();
    const long result = Sys().registry->ListSubKeys(KeyBase(), sections);
    if (result == kRegNotFound) return true;
    if (result != 0) {
        problem = "Die Registry lässt sich nicht lesen (Fehler " + std::to_string(result) + ").";
        return false;
    }
    return true;
}

long DeleteStockKey(const std::string& section) { return Sys().registry->DeleteKey(StockKeyPath(section)); }

}  // namespace setup
