#pragma once
// The record files the program keeps below the common data folder ("<common data>\Kelvaro\..."):
// the stocks' records and journals and the program copy's record. They share one shape:
// a header line, "key=value" lines and file lines ("size<TAB>time<TAB>path", with the
// fingerprint before the path where it is kept), Windows-1252, CR LF; they lie in folders
// only administrators and the system may write, and are read only when the file proves
// that (the trusted read). Everything here is that shape; what each record means is its
// owner's.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Fingerprint.h"
#include "platform/FileSystem.h"
#include "platform/RecordStore.h"

namespace setup {

// A record file larger than this is no record of ours. Every record the program writes fits
// below it: a stock's record takes about 100 bytes a file, so this holds some 600,000 files,
// and the program copy's record takes less than a kilobyte.
inline constexpr size_t kMaxRecordFileBytes = 64u * 1024 * 1024;

// The keys both kinds of record write: the folder a record is about, a folder the program
// made, and a file it put in place.
inline constexpr char kFolderKey[] = "Ordner=";
inline constexpr char kMadeKey[] = "Angelegt=";
inline constexpr char kFileKey[] = "Datei=";

// "<common data>\Kelvaro\<name>": a folder of records.
std::string RecordFolder(const std::string& commonData, const char* name);

// One file of a record: where it is, its size and time as put in place, and the fingerprint
// of its content where the record keeps one.
struct RecordedFile {
    std::string path;  // of a stock's file: relative to the stock's folder; of the database: full
    uint64_t size = 0;
    int64_t modified = 0;  // seconds since 1970
    // Of the content the copy put there; none in a record of an earlier version, and for a
    // file whose content the run did not read.
    std::optional<Fingerprint> fingerprint = std::nullopt;
};

// "key" "value" CR LF.
std::string KeyLine(std::string_view key, std::string_view value);
// "key" "size<TAB>time<TAB>[xxh3:fingerprint<TAB>]path" CR LF.
std::string FileLine(std::string_view key, const RecordedFile& file);
// The part after the key of a file line; false when a field is missing or broken or the
// path is empty.
bool ParseFileLine(std::string_view text, RecordedFile& file);

// A whole decimal (or, with base 16, hexadecimal) number, nothing before or after it.
bool ParseRecordNumber(std::string_view text, uint64_t& number, int base = 10);
bool ParseRecordNumber(std::string_view text, int64_t& number, int base = 10);

// Whether a text holds a CR, an LF or a NUL, which would break a record's lines: such a
// text is never written into one.
bool HasLineBreak(std::string_view text);

// The lines of a record's text, split at LF, each without the CR before its LF. wholeOnly:
// a last line without its LF (an append cut short) is left out.
class RecordLines {
public:
    explicit RecordLines(std::string_view text, bool wholeOnly = false);
    // The next line; false when there is none left.
    bool Next(std::string_view& line);
    // The line last given, counted from 1.
    size_t Number() const { return m_number; }
    // Whether the text ends with a whole line (or is empty).
    bool EndsWhole() const { return m_endsWhole; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_end = 0;
    size_t m_number = 0;
    bool m_endsWhole = true;
};

// How the trusted read of a record file went.
enum class RecordFileRead {
    kRead,
    kMissing,      // no such entry
    kNotExamined,  // its status could not be asked
    kNotAFile,     // a folder or anything else but a plain file
    kNotTrusted,   // not the administrators' or writable by others
    kNotOpened,    // there and trusted, but it cannot be opened
    kTooLarge,     // larger than kMaxRecordFileBytes
    kCutShort,     // its read ended before the length the file has
};
// Reads the text of a record file through fs, only when it is a plain file the record store
// trusts, whole and no larger than kMaxRecordFileBytes.
RecordFileRead ReadTrustedRecordFile(IFileSystem& fs, IRecordStore& records, const std::string& path,
                                     std::string& text);
// Whether the outcome is a failure of the file system rather than a verdict on the file.
bool IsReadFailure(RecordFileRead read);

// Writes a record file through fs as a whole (never half), the record store making its
// folder (protected like every record folder) when missing.
bool WriteRecordFile(IFileSystem& fs, IRecordStore& records, const std::string& folder, const std::string& path,
                     const std::string& text);

}  // namespace setup
