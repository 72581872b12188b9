// The stock's record file through the file system in force: read, written, marked, deleted.
#include "base/TextCase.h"
#include "install/StockRecord.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// A record whose texts would break its lines is never written.
bool Writable(const StockRecord& record) {
    // Checks each free text that FormatStockRecord puts on a line of its own. A break inside one
    // would split it into two lines, and the second half would be read back as an entry in its own
    // right or make the record broken.
    if (HasLineBreak(record.section) || HasLineBreak(record.folder)) return false;
    if (record.database && HasLineBreak(record.database->path)) return false;
    for (const RecordedFile& file : record.files)
        if (HasLineBreak(file.path)) return false;
    for (const std::string& folder : record.folders)
        if (HasLineBreak(folder)) return false;
    return true;
}

// The text of a record's or journal's file, when it is a plain file the program may trust.
// unreadable: the file is there but could not be examined or read to its end (a failure of
// the file system, not a verdict on the file).
RecordRead ReadTrustedText(const std::string& path, const char* what, std::string& text, std::string& problem,
                           bool& unreadable) {
    // Maps the detailed read result to the three outcomes callers act on. Each case that ends as
    // kUnusable also sets problem, so the caller has a sentence to show; kRead and kMissing leave
    // problem untouched.
    const RecordFileRead read = ReadTrustedRecordFile(*Sys().fs, *Sys().records, path, text);
    const std::string named = std::string(what) + " \"" + path + "\" ";
    // The flag is raised here but not cleared, so one variable can be passed through several reads
    // and keeps an earlier failure. The caller sets it to false first.
    if (IsReadFailure(read)) unreadable = true;
    switch (read) {
        case RecordFileRead::kRead: return RecordRead::kRead;
        case RecordFileRead::kMissing: return RecordRead::kMissing;
        case RecordFileRead::kNotExamined: problem = named + "lässt sich nicht prüfen."; break;
        case RecordFileRead::kNotAFile: problem = named + "ist keine Datei."; break;
        case RecordFileRead::kNotTrusted:
            problem = named + "gehört nicht dem Administrator oder ist für andere beschreibbar; ihr wird nicht vertraut.";
            break;
        case RecordFileRead::kNotOpened: problem = named + "lässt sich nicht lesen."; break;
        case RecordFileRead::kTooLarge: problem = named + "ist zu groß."; break;
        case RecordFileRead::kCutShort: problem = named + "lässt sich nicht ganz lesen."; break;
    }
    return RecordRead::kUnusable;
}

// Reads and parses one record file without looking at its journal. A parse error gets the path
// appended, because the parser knows the line number but not which file the text came from.
RecordRead ReadRecordFile(const std::string& path, StockRecord& record, std::string& problem, bool& unreadable) {
    std::string text;
    const RecordRead read = ReadTrustedText(path, "Die Dateiliste", text, problem, unreadable);
    if (read != RecordRead::kRead) return read;
    if (!ParseStockRecord(text, record, problem)) {
        problem += " (" + path + ")";
        return RecordRead::kUnusable;
    }
    return RecordRead::kRead;
}

// complete: whether its last line was whole.
RecordRead ReadJournalFile(const std::string& path, StockJournal& journal, bool& complete, std::string& problem,
                           bool& unreadable) {
    std::string text;
    // Set before the read, so it has a defined value even when the file is missing or unusable and
    // the parser does not run.
    complete = true;
    const RecordRead read = ReadTrustedText(path, "Der Nachtrag zur Dateiliste", text, problem, unreadable);
    if (read != RecordRead::kRead) return read;
    if (!ParseStockJournal(text, journal, complete, problem)) {
        if (problem.empty()) return RecordRead::kMissing;  // cut short before it named anything
        problem += " (" + path + ")";
        return RecordRead::kUnusable;
    }
    return RecordRead::kRead;
}

// The journal's files become the record's pending ones; a journal of another folder (or
// of no record) stands for the whole record: the last run was installing there.
void MergeJournal(StockRecord& record, bool recordRead, StockJournal& journal) {
    // The journal is added to the record only when both describe an installation into the same
    // folder, letter case ignored. With a record of D:\A and a journal of D:\B, the result
    // describes D:\B alone, and the files listed for D:\A are dropped from it.
    if (!recordRead || record.kind != RecordKind::kInstalled || !EqualsNoCase(record.folder, journal.folder)) {
        // Taken before the record is reset below. It can be true here only for a stock registered
        // in place whose folder the journal also names; a removal mark for another folder is not
        // carried over.
        const bool removing = recordRead && record.beingRemoved && EqualsNoCase(record.folder, journal.folder);
        record = StockRecord{};
        record.section = journal.section;
        record.kind = RecordKind::kInstalled;
        record.folder = journal.folder;
        record.beingRemoved = removing;
    }
    // The identity noted in the record takes precedence; the journal's fills the gap when the
    // record has none or was just reset.
    if (!record.identity) record.identity = journal.identity;
    record.unfinished = true;
    record.pending = std::move(journal.files);
    record.pendingDatabase = journal.database;
    // The journal has no lines for folders, so they are derived from the paths of its files. This
    // reads record.pending because journal.files has been moved from.
    for (const RecordedFile& file : record.pending) AddFoldersOf(record.folders, file.path);
}

bool DeleteIfThere(const std::string& path) {
    IFileSystem& fs = *Sys().fs;
    EntryStatus status;
    // A file that is already gone counts as deleted, so a repeated removal succeeds. When the
    // query fails, the deletion is still tried and its result decides.
    if (fs.QueryEntry(path, status) && status.kind == EntryKind::kMissing) return true;
    return fs.DeleteOneFile(path);
}

}  // namespace

// Reads the record, then its journal, and merges the two. An unusable file of either kind makes
// the whole result unusable, since acting on half of the evidence could miss files or take the
// wrong ones. A journal without a record still gives kRead, with the record built from the
// journal.
RecordRead ReadStockRecord(const std::string& section, StockRecord& record, std::string& problem,
                           bool* unreadable) {
    problem.clear();
    record = StockRecord{};
    bool failed = false;
    if (unreadable) *unreadable = false;
    const std::string common = Sys().records->CommonDataDirectory();
    if (common.empty()) return RecordRead::kMissing;
    const std::string path = StockRecordPath(common, section);
    const RecordRead read = ReadRecordFile(path, record, problem, failed);
    if (unreadable) *unreadable = failed;
    // Returned before the journal is looked at: a broken record is not replaced by what the
    // journal says.
    if (read == RecordRead::kUnusable) return read;
    if (read == RecordRead::kRead) {
        if (record.section.empty()) {
            // The name asked for is filled in, so that writing the record back gives it a stock
            // name.
            record.section = section;  // an older list names no stock
        } else if (!EqualsNoCase(record.section, section)) {
            // The file name was derived from section, so a different name inside means the content
            // belongs to another stock.
            problem = "Die Dateiliste \"" + path + "\" gehört zum Bestand " + record.section + ".";
            return RecordRead::kUnusable;
        }
    }
    StockJournal journal;
    bool complete = true;
    const std::string journalPath = StockJournalPath(common, section);
    const RecordRead journalRead = ReadJournalFile(journalPath, journal, complete, problem, failed);
    if (unreadable) *unreadable = failed;
    if (journalRead == RecordRead::kUnusable) return journalRead;
    // Without a journal the record's own result stands, either kRead or kMissing.
    if (journalRead == RecordRead::kMissing) return read;
    if (!EqualsNoCase(journal.section, section)) {
        problem = "Der Nachtrag \"" + journalPath + "\" gehört zum Bestand " + journal.section + ".";
        return RecordRead::kUnusable;
    }
    MergeJournal(record, read == RecordRead::kRead, journal);
    return RecordRead::kRead;
}

bool WriteStockRecord(const StockRecord& record) {
    const std::string common = Sys().records->CommonDataDirectory();
    if (common.empty() || !Writable(record)) return false;
    // The path comes from record.section, not from a parameter, so a record must carry its stock's
    // name before it is written.
    return WriteRecordFile(*Sys().fs, *Sys().records, StockRecordDirectory(common), StockRecordPath(common, record.section),
                           FormatStockRecord(record));
}

std::vector<bool> WriteStockRecords(const std::vector<StockRecord>& records) {
    IFileSystem& fs = *Sys().fs;
    // Starts as all false, so each early return and each skipped record reports "not written" at
    // its own index.
    std::vector<bool> written(records.size(), false);
    const std::string common = Sys().records->CommonDataDirectory();
    if (records.empty() || common.empty() || !Sys().records->MakeRecordDirectory(StockRecordDirectory(common)))
        return written;
    std::vector<IFileSystem::WholeFile> files;
    std::vector<size_t> of;  // the record of each file
    for (size_t i = 0; i < records.size(); ++i) {
        if (!Writable(records[i])) continue;
        files.push_back({StockRecordPath(common, records[i].section), FormatStockRecord(records[i])});
        // Skipped records shift the positions in files, and this remembers where each came from.
        // With three records of which the second is not writable, of is {0, 2}, so the result for
        // files[1] goes to written[2].
        of.push_back(i);
    }
    const std::vector<bool> replaced = fs.ReplaceWholeFiles(files);
    for (size_t i = 0; i < replaced.size() && i < of.size(); ++i) written[of[i]] = replaced[i];
    return written;
}

std::string StockRecordFileName(const std::string& section) {
    return StockRecordPath(Sys().records->CommonDataDirectory(), section);
}

// Checks the texts, settles on the first append how an existing journal is treated, then writes
// the new lines behind whatever start is needed. Callers must get true before they put the named
// files in place; otherwise a run that is stopped leaves files no journal names.
bool CStockJournal::Append(const std::vector<RecordedFile>& files, const std::optional<RecordedFile>& database) {
    IFileSystem& fs = *Sys().fs;
    const std::string common = Sys().records->CommonDataDirectory();
    if (common.empty() || HasLineBreak(m_section) || HasLineBreak(m_folder)) return false;
    for (const RecordedFile& file : files)
        if (HasLineBreak(file.path)) return false;
    if (database && HasLineBreak(database->path)) return false;
    const std::string path = StockJournalPath(common, m_section);
    std::string text;
    bool replace = false;
    // Runs until one write has succeeded. Later appends skip the read and add their lines to the
    // end.
    if (!m_begun) {
        if (!Sys().records->MakeRecordDirectory(StockRecordDirectory(common))) return false;
        StockJournal existing;
        bool complete = true;
        std::string problem;
        bool unreadable = false;
        const RecordRead read = ReadJournalFile(path, existing, complete, problem, unreadable);
        if (read == RecordRead::kRead && EqualsNoCase(existing.folder, m_folder) && EqualsNoCase(existing.section, m_section)) {
            // Continued; one whose last append was cut short is written again without it.
            if (!complete) {
                // Appending behind a torn last line would join it to the first new line and make
                // the journal unreadable. The entries that were read whole are therefore formatted
                // afresh, and the file is replaced together with the new lines.
                text = FormatJournalStart(existing.section, existing.folder);
                if (existing.identity) text += FormatJournalIdentity(*existing.identity);
                text += FormatJournalFiles(existing.files, existing.database);
                replace = true;
            }
            // Keeps a continued journal from getting a second identity line; if it had none, one
            // is added below.
            m_identified = existing.identity.has_value();
        } else {
            text = FormatJournalStart(m_section, m_folder);
            // Lines of another folder's journal or of a broken one must not stay in front of the
            // new start, so such a file is replaced as a whole.
            replace = read != RecordRead::kMissing;
        }
    }
    // Tried again on each append while the folder cannot be identified. The parser accepts the
    // identity line at any place after the header, so it may follow lines of files.
    if (!m_identified) {
        if (const std::optional<FolderIdentity> identity = IdentityOf(m_folder)) {
            text += FormatJournalIdentity(*identity);
            m_identified = true;
        }
    }
    text += FormatJournalFiles(files, database);
    const bool ok = replace ? fs.ReplaceWholeFile(path, text) : fs.AppendDurably(path, text);
    m_begun = m_begun || ok;
    return ok;
}

std::string CStockJournal::FileName() const {
    return StockJournalPath(Sys().records->CommonDataDirectory(), m_section);
}

bool DeleteStockJournal(const std::string& section) {
    const std::string common = Sys().records->CommonDataDirectory();
    // With no common data folder there is no place for a journal, which counts as gone.
    return common.empty() || DeleteIfThere(StockJournalPath(common, section));
}

bool MarkStockRecordBeingRemoved(StockRecord& record) {
    // The mark is set in the caller's record too, and stays there even when the write fails.
    record.beingRemoved = true;
    return WriteStockRecord(record);
}

// The journal is deleted only after the record is gone; if the first deletion fails, the journal
// stays and the result is false.
bool DeleteStockRecord(const std::string& section) {
    const std::string common = Sys().records->CommonDataDirectory();
    if (common.empty()) return true;
    // The record first: a journal left alone still names what may be in place.
    return DeleteIfThere(StockRecordPath(common, section)) && DeleteIfThere(StockJournalPath(common, section));
}

// Collects the candidate paths first, closes the search, then reads each file and takes the
// stock's name from its content. The file name alone is not enough, because long names are
// shortened in it.
StockRecordList ListStockRecords() {
    StockRecordList list;
    std::vector<std::string>& sections = list.sections;
    IFileSystem& fs = *Sys().fs;
    const std::string common = Sys().records->CommonDataDirectory();
    if (common.empty()) return list;
    std::unique_ptr<IDirectorySearch> search = fs.FindFirst(StockRecordDirectory(common) + "\\*.*");
    if (!search) {
        // No folder means no record; a folder that cannot be searched tells nothing.
        EntryStatus status;
        list.complete = fs.QueryEntry(StockRecordDirectory(common), status) && status.kind == EntryKind::kMissing;
        return list;
    }
    const auto endsWith = [](const std::string& name, const std::string& end) {
        // The name must be longer than the ending, so a file called just ".txt" does not match.
        return name.size() > end.size() && EqualsNoCase(name.substr(name.size() - end.size()), end);
    };
    std::vector<std::string> paths;
    for (FindEntry entry; search->Next(entry);)
        if (!entry.isDirectory && !entry.isLink && (endsWith(entry.name, ".txt") || endsWith(entry.name, ".journal")))
            paths.push_back(entry.fullPath);
    // Asked before the search is released, since the answer comes from it.
    list.complete = search->Complete();
    search.reset();
    for (const std::string& path : paths) {
        std::string section;
        std::string problem;
        bool unreadable = false;
        // Only a record or journal that names its stock and lies under that stock's file name.
        if (endsWith(path, ".txt")) {
            StockRecord record;
            // The path is rebuilt from the name inside the file and compared with the real one. A
            // copy such as "Alt.txt" that names the stock "Neu" is left out, because reading "Neu"
            // would open "Neu.txt".
            if (ReadRecordFile(path, record, problem, unreadable) == RecordRead::kRead && !record.section.empty() &&
                EqualsNoCase(StockRecordPath(common, record.section), path))
                section = record.section;
        } else {
            StockJournal journal;
            bool complete = true;
            if (ReadJournalFile(path, journal, complete, problem, unreadable) == RecordRead::kRead &&
                EqualsNoCase(StockJournalPath(common, journal.section), path))
                section = journal.section;
        }
        // An empty section marks a file that was rejected, and treating it as known skips it. The
        // comparison below keeps a stock with both a record and a journal from being listed twice.
        bool known = section.empty();
        for (const std::string& each : sections) known = known || EqualsNoCase(each, section);
        if (!known) sections.push_back(section);
    }
    return list;
}

std::optional<FolderIdentity> IdentityOf(const std::string& folder) {
    FolderIdentity identity;
    if (!Sys().fs->IdentifyFolder(folder, identity)) return std::nullopt;
    return identity;
}

}  // namespace setup
