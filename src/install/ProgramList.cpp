/*
 * Ties the stocks to their entries in the list of installed programs. Writing puts the program's
 * copy in place first, because the entries' commands start that copy, then handles the stocks one
 * by one and tells the outcome through the note callback. Removal runs the other way round: the
 * entry goes first, then the copy if nothing needs it any more. The check reads an entry back and
 * looks for the program it starts. Failures reach the caller as text only, never as an error code.
 */
#include "install/ProgramList.h"

#include "base/PathText.h"
#include "base/TextCase.h"
#include "model/MediumLayout.h"
#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {

namespace {

const char kList[] = "Liste der installierten Programme";

std::string EntryName(const std::string& section) { return "Eintrag \"" + std::string(kEntryNamePrefix) + section + "\""; }

}  // namespace

bool HaveProgramList() { return Sys().programs != nullptr; }

void AddToProgramList(const std::vector<EntryStock>& stocks, const ProgramNote& note) {
    if (!HaveProgramList() || stocks.empty()) return;
    // Asked once for the whole batch, since its entries all start the same copy. Without a copy
    // the loop still runs, so that each stock gets its own line in the log.
    const std::optional<std::string> program = EnsureProgramCopy(note);
    const std::string today = Sys().programs->Today();
    for (const EntryStock& stock : stocks) {
        if (!program) {
            note(EntryName(stock.section) + " in der " + kList + " nicht geschrieben: keine Programmkopie, die ihn entfernen könnte");
            continue;
        }
        // The write itself does not test this. A section "A\B" would otherwise end up as a key "B"
        // below "Kelvaro DORV A".
        if (!SectionFitsKeyName(stock.section)) {
            note(EntryName(stock.section) + " nicht geschrieben: der Abschnittsname taugt nicht als Schlüsselname");
            continue;
        }
        // MakeProgramListEntry appends the file name itself, so it needs the folder and not the
        // full path.
        const std::string folder = ParentOf(*program);
        long error = 0;
        switch (WriteProgramListEntry(MakeProgramListEntry(stock, folder, today), error)) {
            case EntryWrite::kWritten: note(EntryName(stock.section) + " in der " + kList + " geschrieben"); break;
            case EntryWrite::kForeign:
                note(EntryName(stock.section) + " nicht geschrieben: unter diesem Namen steht der Eintrag eines anderen "
                     "Programms; er bleibt unverändert");
                break;
            case EntryWrite::kFailed:
                note(EntryName(stock.section) + " in der " + kList + " nicht geschrieben (Fehler " +
                     std::to_string(error) + ")");
                break;
        }
    }
}

void AddSelectedToProgramList(const std::vector<std::string>& unregistered) {
    if (!HaveProgramList() || !g_pSetupData) return;
    const CSetupData& data = *g_pSetupData;
    std::vector<EntryStock> stocks;
    for (const CDataset* dataset : data.m_datasets) {
        if (!dataset->m_bSelected) continue;
        bool registered = true;
        // Sections are compared without regard to case, so "NORD" in unregistered also holds back
        // a selected stock "Nord".
        for (const std::string& section : unregistered)
            if (EqualsNoCase(section, dataset->m_strSection)) registered = false;
        if (!registered) continue;
        stocks.push_back(EntryStock{dataset->m_strSection, dataset->m_strShortName,
                                    StockDirectory(data.m_szTargetPath, dataset->m_strSection), dataset->m_nSize});
    }
    // NoRunEvents() steps in when the run has no receiver, so the callback need not test for null.
    IRunEvents& events = data.m_pEvents ? *data.m_pEvents : NoRunEvents();
    AddToProgramList(stocks, [&events](const std::string& line) { events.ProgramListNote(line); });
}

void RemoveFromProgramList(const std::string& section, const ProgramNote& note) {
    if (!HaveProgramList()) return;
    switch (RemoveProgramListEntry(section)) {
        case EntryRemoval::kRemoved: note(EntryName(section) + " aus der " + kList + " entfernt"); break;
        case EntryRemoval::kNone: break;
        case EntryRemoval::kForeign:
            note(EntryName(section) + " gehört einem anderen Programm; er bleibt unverändert");
            break;
        case EntryRemoval::kFailed: note(EntryName(section) + " lässt sich nicht entfernen"); break;
    }
    // Reached after every outcome, even when there was no entry to remove: whether the copy may go
    // depends on what is left in the list, not on this one removal.
    RemoveProgramCopyWhenUnused(note);
}

std::optional<std::string> ProgramListProblem(const std::string& section) {
    if (!HaveProgramList()) return std::nullopt;
    const EntryLook look = ReadProgramListEntry(section);
    switch (look.state) {
        case EntryState::kMissing: return "kein Eintrag in der " + std::string(kList);
        case EntryState::kForeign: return EntryName(section) + " gehört einem anderen Programm";
        case EntryState::kUnreadable: return "Eintrag in der " + std::string(kList) + " nicht lesbar";
        case EntryState::kOurs: break;
    }
    // Only an entry of ours gets this far, and only for such an entry is uninstallString filled.
    const std::string program = ProgramOfCommand(look.uninstallString);
    EntryStatus status;
    if (program.empty() || !Sys().fs->QueryEntry(program, status) || status.kind != EntryKind::kFile)
        return "der Eintrag in der " + std::string(kList) + " startet ein Programm, das fehlt: " +
               (program.empty() ? look.uninstallString : program);
    return std::nullopt;
}

}  // namespace setup
