// The stock's record file through the file system in force: read, written, marked, deleted.
#include "base/TextCase.h"
#include "install/StockRecord.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// Larger than any record a medium can give; a bigger file is no record of ours.
constexpr size_t kMaxRecordBytes = 64u * 1024 * 1024;

bool HasLineBreak(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// A record whose texts would break its lines is never written.
bool Writable(const StockRecord& record) {
    if (HasLineBreak(record.section) || HasLineBreak(record.folder)) return false;
    if (record.database && HasLineBreak(record.database->path)) return false;
    for (const RecordedFile& file : record.files)
        if (HasLineBreak(file.path)) return false;
    for (const std::string& folder : record.folders)
        if (HasLineBreak(folder)) return false;
    return true;
}

RecordRead ReadRecordFile(const std::string& path, StockRecord& record, std::string& problem, bool& unreadable) {
    IFileSystem& fs = *Sys().fs;
    EntryStatus status;
    if (!fs.QueryEntry(path, status)) {
        problem = "Die Dateiliste \"" + path + "\" lässt sich nicht prüfen.";
        unreadable = true;
        return RecordRead::kUnusable;
    }
    if (status.kind == EntryKind::kMissing) return RecordRead::kMissing;
    if (status.kind != EntryKind::kFile) {
        problem = "Die Dateiliste \"" + path + "\" ist keine Datei.";
        return RecordRead::kUnusable;
    }
    if (!fs.IsTrustedRecordFile(path)) {
        problem = "Die Dateiliste \"" + path + "\" gehört nicht dem Administrator oder ist für andere beschreibbar; ihr wird nicht vertraut.";
        return RecordRead::kUnusable;
    }
    std::unique_ptr<IFileReader> reader = fs.OpenForReading(path);
    if (!reader) {
        problem = "Die Dateiliste \"" + path + "\" lässt sich nicht lesen.";
        unreadable = true;
        return RecordRead::kUnusable;
    }
    std::string text;
    for (char byte; reader->ReadByte(byte);) {
        if (text.size() == kMaxRecordBytes) {
            problem = "Die Dateiliste \"" + path + "\" ist zu groß.";
            return RecordRead::kUnusable;
        }
        text += byte;
    }
    // A read that ends before the length the file had is no end of the record.
    if (text.size() != status.size) {
        problem = "Die Dateiliste \"" + path + "\" lässt sich nicht ganz lesen.";
        unreadable = true;
        return RecordRead::kUnusable;
    }
    if (!ParseStockRecord(text, record, problem)) {
        problem += " (" + path + ")";
        return RecordRead::kUnusable;
    }
    return RecordRead::kRead;
}

}  // namespace

RecordRead ReadStockRecord(const std::string& section, StockRecord& record, std::string& problem,
                           bool* unreadable) {
    problem.clear();
    record = StockRecord{};
    bool failed = false;
    if (unreadable) *unreadable = false;
    const std::string common = Sys().fs->CommonDataDirectory();
    if (common.empty()) return RecordRead::kMissing;
    const std::string path = StockRecordPath(common, section);
    const RecordRead read = ReadRecordFile(path, record, problem, failed);
    if (unreadable) *unreadable = failed;
    if (read != RecordRead::kRead) return read;
    if (record.section.empty()) {
        record.section = section;  // an older list names no stock
    } else if (!EqualsNoCase(record.section, section)) {
        problem = "Die Dateiliste \"" + path + "\" gehört zum Bestand " + record.section + ".";
        return RecordRead::kUnusable;
    }
    return RecordRead::kRead;
}

bool WriteStockRecord(const StockRecord& record) {
    IFileSystem& fs = *Sys().fs;
    const std::string common = fs.CommonDataDirectory();
    if (common.empty() || !Writable(record)) return false;
    if (!fs.MakeRecordDirectory(StockRecordDirectory(common))) return false;
    return fs.ReplaceWholeFile(StockRecordPath(common, record.section), FormatStockRecord(record));
}

bool MarkStockRecordBeingRemoved(StockRecord& record) {
    record.beingRemoved = true;
    return WriteStockRecord(record);
}

bool DeleteStockRecord(const std::string& section) {
    IFileSystem& fs = *Sys().fs;
    const std::string common = fs.CommonDataDirectory();
    if (common.empty()) return true;
    const std::string path = StockRecordPath(common, section);
    EntryStatus status;
    if (fs.QueryEntry(path, status) && status.kind == EntryKind::kMissing) return true;
    return fs.DeleteOneFile(path);
}

std::vector<std::string> ListStockRecords() {
    std::vector<std::string> sections;
    IFileSystem& fs = *Sys().fs;
    const std::string common = fs.CommonDataDirectory();
    if (common.empty()) return sections;
    std::unique_ptr<IDirectorySearch> search = fs.FindFirst(StockRecordDirectory(common) + "\\*.*");
    if (!search) return sections;
    std::vector<std::string> paths;
    for (FindEntry entry; search->Next(entry);)
        if (!entry.isDirectory && !entry.isLink && entry.name.size() > 4 && EqualsNoCase(entry.name.substr(entry.name.size() - 4), ".txt"))
            paths.push_back(entry.fullPath);
    search.reset();
    for (const std::string& path : paths) {
        StockRecord record;
        std::string problem;
        bool unreadable = false;
        // Only a record that names its stock and lies under that stock's file name.
        if (ReadRecordFile(path, record, problem, unreadable) == RecordRead::kRead && !record.section.empty() &&
            EqualsNoCase(StockRecordPath(common, record.section), path))
            sections.push_back(record.section);
    }
    return sections;
}

std::optional<FolderIdentity> IdentityOf(const std::string& folder) {
    FolderIdentity identity;
    if (!Sys().fs->IdentifyFolder(folder, identity)) return std::nullopt;
    return identity;
}

}  // namespace setup
