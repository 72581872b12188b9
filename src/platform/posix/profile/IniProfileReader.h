#pragma once
// The profile functions of the Linux build, answering as GetPrivateProfileSectionNamesA and
// GetPrivateProfileStringA do on the files media carry. The file is a DOS path; the last
// file read is kept parsed while it is unchanged (IniFileCache.h). The file format is
// described in IniFile.h.
#include <memory>

#include "platform/Profile.h"
#include "platform/posix/profile/IniDocument.h"
#include "platform/posix/profile/IniFileCache.h"

namespace setup::posix {

// The names of the sections with a non-empty name, in file order, each with its NUL,
// and a NUL after the last. When the names and that final NUL do not leave one byte of
// room to spare, the block holds the first size - 2 characters of the names, then two
// NULs, and the result is size - 2 (an exactly fitting block counts as too small, as on
// Windows). 0 and a single NUL when there is no section.
uint32_t ProfileSectionNames(const IniDocument& document, char* buffer, uint32_t size);

// The value of key in the first section named section (names trimmed of blanks and
// compared without regard to ASCII case; of duplicate keys the first counts, even when
// it has no '='), else def with its trailing spaces removed. A value (or default)
// enclosed in a matching pair of double or single quotes loses them. The text is cut to
// size - 1 characters and a NUL. A null section gives the section names as above, a
// null key the section's key names in the same kind of block (the default when there is
// none).
uint32_t ProfileString(const IniDocument& document, const char* section, const char* key, const char* def,
                       char* buffer, uint32_t size);

class IniProfileReader final : public IProfileReader {
public:
    IniProfileReader() = default;

    // ProfileSectionNames of the file.
    uint32_t GetSectionNames(char* buffer, uint32_t size, const std::string& file) override;
    // ProfileString of the file.
    uint32_t GetString(const char* section, const char* key, const char* def, char* buffer, uint32_t size,
                       const std::string& file) override;

    // How many times a file was read and parsed.
    uint64_t FileReads() const { return m_cache.Reads(); }

private:
    std::shared_ptr<const IniDocument> Load(const std::string& file);

    IniFileCache m_cache;
};

}  // namespace setup::posix
