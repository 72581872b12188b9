// The removal run: the question first, then each stock named removed by its record, with
// its entry in Windows' list.
#include "run/upkeep/UpkeepRun.h"

#include "base/PathText.h"
#include "base/TextCase.h"
#include "install/ProgramList.h"
#include "model/CatalogueNames.h"
#include "platform/Platform.h"
#include "run/ExitCode.h"
#include "run/upkeep/CheckProgressDlg.h"
#include "upkeep/StockInventory.h"
#include "upkeep/StockRemoval.h"

namespace setup {

namespace {

// The worse of two exit codes of a removal: a key that stays, files that stay, a stock that
// was not registered, gone.
int WorseRemoval(int a, int b) {
    const auto rank = [](int code) {
        switch (code) {
            case kExitRegistryFailed: return 3;
            case kExitFilesFailed: return 2;
            case kExitCancelled: return 1;
            default: return 0;
        }
    };
    return rank(a) >= rank(b) ? a : b;
}

// The exit code of one stock's removal.
int RemovalExitCode(RemovalEnd end) {
    switch (end) {
        case RemovalEnd::kGone: return kExitInstalled;
        case RemovalEnd::kNotRegistered: return kExitCancelled;
        case RemovalEnd::kFilesStay: return kExitFilesFailed;
        case RemovalEnd::kKeyStays:
        case RemovalEnd::kRecordUnreadable: return kExitRegistryFailed;
    }
    return kExitInstalled;
}

}  // namespace

bool UpkeepRun::AskBeforeRemoval() {
    std::vector<RegisteredStock> stocks;
    std::string problem;
    // Without the registry the question names the stocks as given.
    if (!ReadStockInventory(m_fs, stocks, problem)) stocks.clear();
    if (ConfirmRemoval(stocks)) return true;
    m_declined = true;
    m_log.Line("Entfernen abgelehnt: nichts geändert");
    return false;
}

int UpkeepRun::Remove(const std::vector<RegisteredStock>& stocks) {
    int code = kExitInstalled;
    CheckProgressDlg page("Entferne Datenbestände", [&](CheckProgressDlg& dlg) {
        const std::vector<std::string>& names = *m_options.answers.stocks;
        dlg.ProgressSetRange(0, static_cast<int>(names.size()));
        dlg.ProgressSetStep(1);
        for (const std::string& name : names) {
            Sys().ui->PumpMessages();
            if (dlg.AbortRequested()) {
                m_stopped = true;
                break;
            }
            dlg.SetStockText("Bestand " + name);
            code = WorseRemoval(code, RemoveOne(name, stocks));
            dlg.ProgressStepIt();
        }
    });
    page.DoModal();
    if (m_stopped) {
        m_log.Line("Entfernen abgebrochen");
        code = WorseRemoval(code, kExitCancelled);
    }
    return code;
}

int UpkeepRun::RemoveOne(const std::string& name, const std::vector<RegisteredStock>& stocks) {
    // A name that cannot be a folder's name never becomes a path.
    if (!IsPlainDirectoryName(name)) {
        Fault("Bestand " + name + ": der Name taugt nicht als Ordnername; er bleibt unberührt.");
        m_outcomes.push_back("Nicht entfernt: " + name + " (der Name taugt nicht als Ordnername)");
        return kExitRegistryFailed;
    }
    RemovalRequest request;
    request.section = name;
    const RegisteredStock* found = nullptr;
    for (const RegisteredStock& stock : stocks) {
        if (!EqualsNoCase(stock.section, name)) continue;
        request.section = stock.section;
        found = &stock;
    }
    // Read again for each stock: one removed before no longer keeps the database file.
    request.others = OthersThan(request.section);
    const std::string shown = found && found->hasMaker ? found->maker : name;
    const std::string folder = found && found->hasPath ? found->path : std::string();
    m_log.Line("Entferne Bestand " + request.section);
    const RemovalNote note = [this](const std::string& line, bool problem) {
        if (problem) Fault(line);
        else m_log.Line(line);
    };
    const RemovalEnd end = RemoveStock(m_fs, request, note);
    // The entry in Windows' list goes with the key, whatever stays of the files.
    if (end != RemovalEnd::kKeyStays && end != RemovalEnd::kRecordUnreadable)
        RemoveFromProgramList(request.section, [this](const std::string& line) { m_log.Line(line); });
    if (const std::string outcome = RemovalOutcome(end, name, shown, folder); !outcome.empty())
        m_outcomes.push_back(outcome);
    return RemovalExitCode(end);
}

bool UpkeepRun::ConfirmRemoval(const std::vector<RegisteredStock>& stocks) {
    std::vector<std::string> shown;
    for (const std::string& name : *m_options.answers.stocks) {
        std::string label = name;
        for (const RegisteredStock& stock : stocks)
            if (EqualsNoCase(stock.section, name) && stock.hasMaker && !stock.maker.empty()) label = stock.maker;
        shown.push_back("„" + label + "“");
    }
    std::string list;
    for (size_t i = 0; i < shown.size(); ++i)
        list += (i == 0 ? "" : i + 1 == shown.size() ? " und " : ", ") + shown[i];
    const std::string question = shown.size() == 1 ? "Soll der Datenbestand " + list + " entfernt werden?"
                                                   : "Sollen die Datenbestände " + list + " entfernt werden?";
    m_log.Line("Frage: " + question);
    const bool yes = confirmRemoval(question);
    m_log.Line(yes ? "Antwort: Ja" : "Antwort: Nein");
    return yes;
}

}  // namespace setup
