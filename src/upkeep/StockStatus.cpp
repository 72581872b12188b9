#include "upkeep/StockStatus.h"

#include <initializer_list>

#include "base/ControlCharacters.h"
#include "base/TextCase.h"
#include "install/ProgramList.h"
#include "install/StockRecord.h"

namespace setup {

namespace {

const char kUnfinishedRemoval[] = "Entfernen nicht abgeschlossen";
const char kKeyMissing[] = "Schlüssel fehlt";
const char kRecordsIncomplete[] =
    "Der Ordner der Dateilisten ist nicht vollständig lesbar: Datenbestände ohne Schlüssel fehlen vielleicht in dieser Liste.";
// The journal of an installation is there: the run that put the stock's files in place
// did not finish (it was stopped, or its record could not be written).
const char kUnfinishedInstall[] = "Installation nicht abgeschlossen";

// One line of the status table: its fields separated by tabs, each with its control
// characters blanked, tabs included, so that a value never splits a column.
std::string TableRow(std::initializer_list<std::string> fields) {
    std::string row;
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) row += '\t';
        first = false;
        row += BlankControlCharacters(field);
    }
    return row;
}

}  // namespace

const CDataset* OfferedStock(const CSetupData* medium, const std::string& section) {
    if (!medium) return nullptr;
    for (const CDataset* dataset : medium->m_datasets)
        if (IsOffered(*dataset) && EqualsNoCase(dataset->m_strSection, section)) return dataset;
    return nullptr;
}

std::vector<std::string> StatusTable(IFileSystem& fs, const std::vector<RegisteredStock>& stocks,
                                     const CSetupData* medium) {
    std::vector<std::string> table{kStatusHeader};
    const auto mediumText = [medium](const std::string& section, const StockValues* values) {
        if (!medium) return std::string("kein Medium");
        const CDataset* offered = OfferedStock(medium, section);
        if (!offered) return std::string("nicht auf dem Medium");
        if (values && values->hasNumber && offered->m_nStockNumber == values->number) return std::string("gleiche Bestandsnummer");
        return "Bestandsnummer auf dem Medium: " + std::to_string(offered->m_nStockNumber);
    };
    for (const RegisteredStock& stock : stocks) {
        std::string state;
        for (const std::string& problem : stock.problems) state += (state.empty() ? "" : " ") + problem;
        if (stock.hasPath) state = FolderStateText(stock.folder) + (state.empty() ? "" : "; " + state);
        StockRecord record;
        std::string problem;
        if (stock.plainName && ReadStockRecord(stock.section, record, problem) == RecordRead::kRead &&
            (record.beingRemoved || record.unfinished))
            state += std::string(state.empty() ? "" : "; ") + (record.beingRemoved ? kUnfinishedRemoval : kUnfinishedInstall);
        if (const auto entry = ProgramListProblem(stock.section)) state += "; " + *entry;
        table.push_back(TableRow({stock.section, stock.hasMaker ? stock.maker : "",
                                  stock.hasNumber ? std::to_string(stock.number) : "", stock.hasPath ? stock.path : "",
                                  state, mediumText(stock.section, &stock)}));
    }
    // Stocks whose key is gone and whose trusted record is left: a removal stopped after the
    // key went, an installation stopped before it was written (its journal is left), or a
    // key deleted by other hands. /REMOVE removes each by its record.
    const StockRecordList records = ListStockRecords();
    for (const std::string& section : records.sections) {
        bool registered = false;
        for (const RegisteredStock& stock : stocks) registered = registered || EqualsNoCase(stock.section, section);
        StockRecord record;
        std::string problem;
        if (registered || ReadStockRecord(section, record, problem) != RecordRead::kRead) continue;
        const std::string state = record.beingRemoved ? kUnfinishedRemoval
                                  : record.unfinished ? kUnfinishedInstall
                                                      : std::string(kKeyMissing) + "; " +
                                                            FolderStateText(FolderStateOf(fs, record.folder));
        table.push_back(TableRow({section, "", "", record.folder, state, mediumText(section, nullptr)}));
    }
    // A listing that broke off proves nothing about the stocks it did not reach.
    if (!records.complete) table.push_back(kRecordsIncomplete);
    return table;
}

}  // namespace setup
