/*
 * Answers INI queries into a caller's buffer, with the cutting and result lengths of the Windows
 * calls. The reader turns a DOS path into a host path, takes the parsed document from its cache
 * and hands it to the free functions, which search it. Lists of names leave through CopyBlock, a
 * single text through CopyEntry. In a string query, a path without a host form, a missing section
 * or a missing key all end in the default rather than in an error.
 */
#include "platform/posix/profile/IniProfileReader.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/dospath/DosPath.h"

namespace setup::posix {
namespace {

std::string_view TrimQuery(const char* text) {
    std::string_view s(text);
    while (!s.empty() && IsIniBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsIniBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A block of NUL-terminated names and a final NUL, cut as Windows cuts it.
uint32_t CopyBlock(const std::vector<std::string_view>& names, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 0;
    size_t total = 0;
    for (const auto& name : names) total += name.size() + 1;
    if (total == 0 || size == 1) {
        buffer[0] = 0;
        return 0;
    }
    // "ab" and "cd" take 6 characters with their NULs. Size 8 fits and gives 6; size 7 does not,
    // so room is 5: "ab", NUL, "cd", then two NULs. Size 1 has returned above, where size - 2
    // would wrap.
    const bool fits = total + 1 < size;
    const size_t room = fits ? total : size - 2;
    size_t placed = 0;
    for (const auto& name : names) {
        if (placed == room) break;
        const size_t part = std::min(name.size(), room - placed);
        std::memcpy(buffer + placed, name.data(), part);
        placed += part;
        if (placed < room) buffer[placed++] = 0;
    }
    buffer[placed] = 0;
    if (!fits) buffer[placed + 1] = 0;
    return static_cast<uint32_t>(placed);
}

// Copies a value, without a pair of enclosing quotes, cut to size - 1 characters.
uint32_t CopyEntry(std::string_view value, char* buffer, uint32_t size) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    // size must be at least 1 here, or size - 1 would wrap; ProfileString turns zero away first.
    const size_t length = std::min<size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = 0;
    return static_cast<uint32_t>(length);
}

// The default without trailing spaces; its first character always stays.
std::string_view TrimDefault(const char* def) {
    std::string_view s = def ? def : "";
    while (s.size() > 1 && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

uint32_t ProfileSectionNames(const IniDocument& document, char* buffer, uint32_t size) {
    return CopyBlock(document.Names(), buffer, size);
}

uint32_t ProfileString(const IniDocument& document, const char* section, const char* key, const char* def,
                       char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 0;
    if (!section) return CopyBlock(document.Names(), buffer, size);

    const IniSection* found = document.Find(TrimQuery(section));
    if (!key) {
        std::vector<std::string_view> keys;
        if (found) {
            for (const auto& entry : found->keys) {
                // The list leaves out keys without a value and names starting with ";". The lookup
                // by name below has no ";" test, so such a key can still be asked for.
                if (entry.value && !(entry.name.size() > 0 && entry.name[0] == ';')) keys.push_back(entry.name);
            }
        }
        if (!keys.empty()) return CopyBlock(keys, buffer, size);
        return CopyEntry(TrimDefault(def), buffer, size);
    }
    if (found) {
        const std::string_view wanted = TrimQuery(key);
        for (const auto& entry : found->keys) {
            if (!IniNamesEqual(entry.name, wanted)) continue;
            if (entry.value) return CopyEntry(*entry.value, buffer, size);
            break;  // the first key of that name has no value: it counts as missing
        }
    }
    return CopyEntry(TrimDefault(def), buffer, size);
}

std::shared_ptr<const IniDocument> IniProfileReader::Load(const std::string& file) {
    const auto host = ToHostPath(file);
    // Both callers dereference the result at once, so an unmappable path gives an empty document,
    // not null.
    return host ? m_cache.Load(*host) : std::make_shared<const IniDocument>();
}

uint32_t IniProfileReader::GetSectionNames(char* buffer, uint32_t size, const std::string& file) {
    return ProfileSectionNames(*Load(file), buffer, size);
}

uint32_t IniProfileReader::GetString(const char* section, const char* key, const char* def, char* buffer,
                                     uint32_t size, const std::string& file) {
    if (!buffer || size == 0) return 0;
    // The temporary shared_ptr keeps the document alive until the call has copied its text out.
    return ProfileString(*Load(file), section, key, def, buffer, size);
}

}  // namespace setup::posix
