// The stock's record and its journal on any bytes: what they accept names only files and
// folders inside the stock's folder, and what they accept is written back as text that
// reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "install/StockRecord.h"
#include "model/CatalogueNames.h"

namespace {

// The order of the tests matters: the number of files is compared before the loop indexes both
// lists, and the presence of a database before both are dereferenced.
bool Same(const setup::StockRecord& a, const setup::StockRecord& b) {
    if (a.section != b.section || a.kind != b.kind || a.folder != b.folder || a.identity != b.identity ||
        a.beingRemoved != b.beingRemoved || a.folders != b.folders || a.files.size() != b.files.size() ||
        a.database.has_value() != b.database.has_value())
        return false;
    // Both records have a database here or neither has, so looking at one side is enough.
    if (a.database && (a.database->path != b.database->path || a.database->size != b.database->size ||
                       a.database->modified != b.database->modified))
        return false;
    for (size_t i = 0; i < a.files.size(); ++i)
        if (a.files[i].path != b.files[i].path || a.files[i].size != b.files[i].size ||
            a.files[i].modified != b.files[i].modified)
            return false;
    return true;
}

// The journal: its whole lines only, each file inside the stock's folder.
void CheckJournal(const std::string& text) {
    // A refused text ends the check. For an accepted one, complete is not looked at, since the
    // input may stop in the middle of a line; the rewritten text below has whole lines only and
    // must come back complete.
    setup::StockJournal journal;
    bool complete = true;
    std::string problem;
    if (!setup::ParseStockJournal(text, journal, complete, problem)) return;
    FUZZ_CHECK(!journal.folder.empty() && setup::IsPlainDirectoryName(journal.section));
    for (const setup::RecordedFile& file : journal.files) FUZZ_CHECK(setup::IsInsidePath(file.path));
    // The journal is put together in the order start, identity, files. The identity goes in only
    // when the first reading found one, so that its absence has to survive the round trip as well.
    std::string written = setup::FormatJournalStart(journal.section, journal.folder);
    if (journal.identity) written += setup::FormatJournalIdentity(*journal.identity);
    written += setup::FormatJournalFiles(journal.files, journal.database);
    setup::StockJournal again;
    FUZZ_CHECK(setup::ParseStockJournal(written, again, complete, problem) && complete);
    // Files are compared by their number here, not path by path.
    FUZZ_CHECK(again.files.size() == journal.files.size() && again.folder == journal.folder &&
               again.identity == journal.identity && again.database.has_value() == journal.database.has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckJournal(text);
    setup::StockRecord record;
    std::string problem;
    if (!setup::ParseStockRecord(text, record, problem)) {
        // A refusal must come with a reason to show.
        FUZZ_CHECK(!problem.empty());
        return 0;
    }
    FUZZ_CHECK(!record.folder.empty());
    FUZZ_CHECK(record.section.empty() || setup::IsPlainDirectoryName(record.section));
    for (const setup::RecordedFile& file : record.files) FUZZ_CHECK(setup::IsInsidePath(file.path));
    for (const std::string& folder : record.folders) FUZZ_CHECK(setup::IsInsidePath(folder));
    // An in-place record has no files or folders of its own to list.
    if (record.kind == setup::RecordKind::kInPlace) FUZZ_CHECK(record.files.empty() && record.folders.empty());

    // An older list names no stock; a written record always does.
    if (record.section.empty()) record.section = "Bestand";
    const std::string written = setup::FormatStockRecord(record);
    setup::StockRecord again;
    std::string problemAgain;
    FUZZ_CHECK(setup::ParseStockRecord(written, again, problemAgain));
    FUZZ_CHECK(Same(record, again));
    // Formatting what was read back must give the same bytes, so writing a record again and again
    // does not alter it.
    FUZZ_CHECK(setup::FormatStockRecord(again) == written);
    return 0;
}
