// The registry file reader and merger on any file: a file is merged exactly when it is
// taken for a registry file, a merged file is one again in the same encoding, merging the
// same values into it a second time changes nothing, and two keys merged at once give what
// merging one after the other gives. The first byte of the input chooses the keys and the
// values, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/posix/registry/RegistryFileFormat.h"

namespace {

using setup::posix::RegValue;

const char* const kKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\norholz",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Tonhagen [2]",
};

std::vector<RegValue> ValuesFor(uint8_t choice) {
    const uint32_t number = choice * 0x01010101u;
    std::vector<RegValue> values = {
        {"Pfad", 1, std::string("C:\\Dorv\\Glasora") + '\0'},
        {"Herstellername", 1, std::string("Glasora \"Küchen\"") + '\0'},
        {"Bestandsnummer", 4, std::string(reinterpret_cast<const char*>(&number), 4)},
    };
    if (choice & 0x10) values.push_back({"", 1, std::string("Standard") + '\0'});
    if (choice & 0x20) values.push_back({"Roh", 3, std::string(choice, '\x7f')});
    if (choice & 0x40) values.push_back({"Zeilen", 1, std::string("a\r\nb") + '\0'});
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string key = kKeys[data[0] % (sizeof kKeys / sizeof kKeys[0])];
    const std::vector<RegValue> values = ValuesFor(data[0]);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const bool isRegFile = setup::posix::IsRegFile(text);
    const auto merged = setup::posix::MergeRegValues(text, key, values);
    FUZZ_CHECK(merged.has_value() == isRegFile);
    if (!merged) return 0;
    FUZZ_CHECK(setup::posix::IsRegFile(*merged));
    const auto again = setup::posix::MergeRegValues(*merged, key, values);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *merged);
    // The byte-order mark, and so the encoding, stays.
    for (const std::string mark : {"\xFF\xFE", "\xEF\xBB\xBF"}) FUZZ_CHECK(text.starts_with(mark) == merged->starts_with(mark));

    const std::string other = kKeys[(data[0] + 1) % (sizeof kKeys / sizeof kKeys[0])];
    const std::vector<RegValue> otherValues = ValuesFor(static_cast<uint8_t>(data[0] ^ 0x40));
    const auto both = setup::posix::MergeRegValues(text, {{key, values}, {other, otherValues}});
    FUZZ_CHECK(both.has_value());
    const auto inTurn = setup::posix::MergeRegValues(*merged, other, otherValues);
    FUZZ_CHECK(inTurn.has_value());
    FUZZ_CHECK(*both == *inTurn);
    return 0;
}
