// The profile reader on any file: the text is decoded and parsed as the Windows profile
// functions read it, and every answer fits its buffer, ends in its NUL and says how much
// it placed. The first two bytes of the input choose the buffer sizes, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/posix/profile/IniDocument.h"
#include "platform/posix/profile/IniFile.h"
#include "platform/posix/profile/IniProfileReader.h"

namespace {

using setup::posix::IniDocument;

constexpr char kUntouched = '\xCC';

// A buffer with guard bytes behind the size handed out.
class Buffer {
public:
    explicit Buffer(uint32_t size) : m_size(size), m_bytes(size + 8, kUntouched) {}
    char* Data() { return m_bytes.data(); }
    uint32_t Size() const { return m_size; }
    bool GuardsIntact() const {
        for (size_t i = m_size; i < m_bytes.size(); ++i)
            if (m_bytes[i] != kUntouched) return false;
        return true;
    }
    std::string_view Text(uint32_t length) const { return std::string_view(m_bytes.data(), length); }
    char At(size_t i) const { return m_bytes[i]; }

private:
    uint32_t m_size;
    std::vector<char> m_bytes;
};

// A block of names: result characters, each name with its NUL, the block closed by a
// second NUL; a block cut short ends in two NULs at size - 2 and size - 1.
void CheckBlock(const Buffer& buffer, uint32_t result) {
    FUZZ_CHECK(buffer.GuardsIntact());
    if (buffer.Size() == 0) {
        FUZZ_CHECK(result == 0);
        return;
    }
    FUZZ_CHECK(result < buffer.Size());
    FUZZ_CHECK(buffer.At(result) == '\0');
    const bool whole = result == 0 || buffer.At(result - 1) == '\0';
    const bool cut = result + 2 == buffer.Size() && buffer.At(result + 1) == '\0';
    FUZZ_CHECK(whole || cut);
}

void CheckString(const Buffer& buffer, uint32_t result) {
    FUZZ_CHECK(buffer.GuardsIntact());
    if (buffer.Size() == 0) {
        FUZZ_CHECK(result == 0);
        return;
    }
    FUZZ_CHECK(result < buffer.Size());
    FUZZ_CHECK(buffer.At(result) == '\0');
    FUZZ_CHECK(std::strlen(buffer.Text(result).data()) == result);  // no NUL inside a value
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t blockSize = data[0] * 4u;
    const uint32_t valueSize = data[1];
    const std::string_view file(reinterpret_cast<const char*>(data) + 2, size - 2);
    const IniDocument document(setup::ParseIni(setup::posix::DecodeIniText(file)).sections);

    // Every name the document has is found under it, whatever the letter case.
    for (const auto& name : document.Names()) {
        const auto* found = document.Find(name);
        FUZZ_CHECK(found && setup::IniNamesEqual(found->name, name));
        FUZZ_CHECK(name.find('\0') == std::string_view::npos);
    }

    Buffer names(blockSize);
    CheckBlock(names, setup::posix::ProfileSectionNames(document, names.Data(), names.Size()));

    // The questions the catalogue reader asks of every section, and a few more.
    size_t asked = 0;
    for (const auto& section : document.Sections()) {
        if (++asked > 64) break;
        const std::string sectionName = section.name;
        for (const char* key : {"Kurzform", "Bestandsnummer", "Name", ""}) {
            Buffer value(valueSize);
            CheckString(value, setup::posix::ProfileString(document, sectionName.c_str(), key, "Fehler", value.Data(),
                                                           value.Size()));
            Buffer noDefault(valueSize);
            CheckString(noDefault, setup::posix::ProfileString(document, sectionName.c_str(), key, nullptr,
                                                               noDefault.Data(), noDefault.Size()));
        }
        for (const auto& key : section.keys) {
            const std::string keyName = key.name;
            Buffer value(valueSize);
            CheckString(value, setup::posix::ProfileString(document, sectionName.c_str(), keyName.c_str(), nullptr,
                                                           value.Data(), value.Size()));
        }
        // The key names as a block, or the default when the section has none.
        Buffer keys(blockSize);
        const uint32_t placed =
            setup::posix::ProfileString(document, sectionName.c_str(), nullptr, "D", keys.Data(), keys.Size());
        if (keys.Size() >= 2 && placed == 1 && keys.Text(2) == std::string_view("D\0", 2)) CheckString(keys, placed);
        else CheckBlock(keys, placed);
    }
    Buffer all(blockSize);
    CheckBlock(all, setup::posix::ProfileString(document, nullptr, "x", nullptr, all.Data(), all.Size()));
    return 0;
}
