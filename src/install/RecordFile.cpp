// The shape every record file shares: its folder, its lines, its trusted read and write.
#include "install/RecordFile.h"

#include <charconv>
#include <memory>

#include "base/PathText.h"

namespace setup {

namespace {

// Marks the fingerprint's field, which stands before the path when the file has one. A path
// never holds a colon, so an earlier version takes such a line for a path outside the stock
// and trusts none of the record rather than reading the wrong names.
constexpr std::string_view kFingerprintMark = "xxh3:";

// Accepts the text only when the number uses all of it: "12" passes, while "12x", " 12", "+12", an
// empty text and a value too large for the type fail. An unsigned type refuses a minus sign as
// well.
template <typename Number>
bool ParseWhole(std::string_view text, Number& number, int base) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string RecordFolder(const std::string& commonData, const char* name) {
    return WithTrailingBackslash(commonData) + "Kelvaro\\" + name;
}

std::string KeyLine(std::string_view key, std::string_view value) {
    std::string line(key);
    line += value;
    return line + "\r\n";
}

// Size 1200, time 1700000000 and path SETUP.EXE under the key "Datei=" give
// "Datei=1200<TAB>1700000000<TAB>SETUP.EXE". The path is written unescaped, so the caller must
// have ruled out line breaks with HasLineBreak.
std::string FileLine(std::string_view key, const RecordedFile& file) {
    std::string line = std::string(key) + std::to_string(file.size) + "\t" + std::to_string(file.modified) + "\t";
    if (file.fingerprint) line += std::string(kFingerprintMark) + FingerprintText(*file.fingerprint) + "\t";
    return line + file.path + "\r\n";
}

bool ParseRecordNumber(std::string_view text, uint64_t& number, int base) { return ParseWhole(text, number, base); }
bool ParseRecordNumber(std::string_view text, int64_t& number, int base) { return ParseWhole(text, number, base); }

// Splits at the first tabs only and takes the rest as the path. The fields are filled one after
// another, so after false the file may be half changed and must not be used.
bool ParseFileLine(std::string_view text, RecordedFile& file) {
    const size_t tab1 = text.find('\t');
    if (tab1 == std::string_view::npos) return false;
    const size_t tab2 = text.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return false;
    if (!ParseRecordNumber(text.substr(0, tab1), file.size)) return false;
    if (!ParseRecordNumber(text.substr(tab1 + 1, tab2 - tab1 - 1), file.modified)) return false;
    std::string_view rest = text.substr(tab2 + 1);
    // The caller may pass the same object for several lines; without the reset a line without a
    // fingerprint would keep the previous one.
    file.fingerprint.reset();
    if (rest.starts_with(kFingerprintMark)) {
        const size_t tab3 = rest.find('\t');
        if (tab3 == std::string_view::npos) return false;
        file.fingerprint = ParseFingerprint(std::string(rest.substr(kFingerprintMark.size(), tab3 - kFingerprintMark.size())));
        // A marked but broken fingerprint spoils the line; it is not passed off as part of the
        // path.
        if (!file.fingerprint) return false;
        rest = rest.substr(tab3 + 1);
    }
    file.path = std::string(rest);
    return !file.path.empty();
}

// The length is given because a view made from the bare literal would end before the NUL and miss
// it.
bool HasLineBreak(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// Keeps only a view, so the text must outlive this object. For "a\r\nb" the last LF is at 2 and
// the size is 4: the text does not end whole, and with wholeOnly the end moves to 3, so only "a"
// is given. Without any LF, wholeOnly leaves no lines at all.
RecordLines::RecordLines(std::string_view text, bool wholeOnly) : m_text(text), m_end(text.size()) {
    const size_t last = text.rfind('\n');
    m_endsWhole = text.empty() || last == text.size() - 1;
    if (wholeOnly) m_end = last == std::string_view::npos ? 0 : last + 1;
}

bool RecordLines::Next(std::string_view& line) {
    if (m_pos >= m_end) return false;
    // The search may run over the whole text: with wholeOnly, m_end lies right behind an LF, so a
    // line that starts before it also ends before it. A final LF brings no extra empty line.
    const size_t newline = m_text.find('\n', m_pos);
    const size_t end = newline == std::string_view::npos ? m_text.size() : newline;
    line = m_text.substr(m_pos, end - m_pos);
    m_pos = newline == std::string_view::npos ? m_text.size() : newline + 1;
    ++m_number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    return true;
}

// The checks run from cheap to costly, and trust is settled before any content is read. Use text
// only after kRead: on kCutShort it still holds the part that was read.
RecordFileRead ReadTrustedRecordFile(IFileSystem& fs, IRecordStore& records, const std::string& path,
                                     std::string& text) {
    text.clear();
    EntryStatus status;
    if (!fs.QueryEntry(path, status)) return RecordFileRead::kNotExamined;
    if (status.kind == EntryKind::kMissing) return RecordFileRead::kMissing;
    if (status.kind != EntryKind::kFile) return RecordFileRead::kNotAFile;
    if (!records.IsTrustedRecordFile(path)) return RecordFileRead::kNotTrusted;
    const ReadResult read = fs.ReadWholeFile(path, kMaxRecordFileBytes, text);
    if (read == ReadResult::kCannotOpen) return RecordFileRead::kNotOpened;
    if (read == ReadResult::kTooLarge) return RecordFileRead::kTooLarge;
    // A read that ends before the length the file had is no end of the file.
    if (text.size() != status.size) return RecordFileRead::kCutShort;
    return RecordFileRead::kRead;
}

// The remaining failures, such as kNotTrusted or kTooLarge, say something about the file itself
// and give false, as does kMissing.
bool IsReadFailure(RecordFileRead read) {
    return read == RecordFileRead::kNotExamined || read == RecordFileRead::kNotOpened ||
           read == RecordFileRead::kCutShort;
}

bool WriteRecordFile(IFileSystem& fs, IRecordStore& records, const std::string& folder, const std::string& path,
                     const std::string& text) {
    // The folder comes first: if it cannot be made, the && keeps the file from being written at
    // all.
    return records.MakeRecordDirectory(folder) && fs.ReplaceWholeFile(path, text);
}

}  // namespace setup
