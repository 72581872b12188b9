/*
 * Turns failed registry results into German text for the user. RegistryFailureReason words one
 * failure as a sentence, and RegistryFailureMessage gathers entries that carry such sentences into
 * one message. Grouping compares the sentences as plain text, so two stocks share a paragraph
 * exactly when their reasons are identical, file name and line number included.
 */
#include "install/RegistryFailure.h"

namespace setup {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string RegistryFailureReason(long result, const RegistryFailureDetail& detail) {
    // An empty file name selects the wording for a registry that is not kept in a file; the quoted
    // name is then unused.
    const bool inFile = !detail.file.empty();
    const std::string file = Quoted(detail.file);
    switch (result) {
        case kRegAccessDenied:
            if (inFile) return "Keine Berechtigung für die Registrierungsdatei " + file + " oder ihren Ordner.";
            return "Zugriff verweigert. Zum Registrieren sind Administratorrechte nötig.";
        case kRegDiskFull:
            if (inFile) return "Der Datenträger der Registrierungsdatei " + file + " ist voll.";
            return "Der Datenträger ist voll.";
        case kRegNotAFile:
            if (inFile) return file + " ist keine gewöhnliche Datei und bleibt unverändert.";
            // With no file to name, this result gets the numbered sentence at the end.
            break;
        case kRegBadFile:
            if (!inFile) return "Die Registrierung ist beschädigt.";
            if (detail.line == 0) return "Die Datei " + file + " ist keine gültige Registrierungsdatei und bleibt unverändert.";
            return "Die Datei " + file + " ist keine gültige Registrierungsdatei (Fehler in Zeile " +
                   std::to_string(detail.line) + ") und bleibt unverändert.";
        case kRegCannotRead:
            if (inFile) return "Die Registrierungsdatei " + file + " kann nicht gelesen werden.";
            return "Die Registrierung kann nicht gelesen werden.";
        case kRegCannotWrite:
            if (inFile) return "Die Registrierungsdatei " + file + " kann nicht geschrieben werden.";
            return "Die Registrierung kann nicht geschrieben werden.";
        default: break;
    }
    return "Die Registrierung meldet den Fehler " + std::to_string(result) + ".";
}

std::string RegistryFailureMessage(const std::vector<RegistryFailure>& failures) {
    std::vector<std::pair<std::string, std::string>> groups;  // reason, names
    for (const RegistryFailure& failure : failures) {
        // A linear search keeps the groups in order of first occurrence: stocks A, B, C with
        // reasons X, Y, X give "A, C" under X, then "B" under Y.
        auto group = groups.begin();
        while (group != groups.end() && group->first != failure.reason) ++group;
        if (group == groups.end()) {
            groups.emplace_back(failure.reason, failure.shortName);
        } else {
            group->second += ", " + failure.shortName;
        }
    }
    // An empty list still yields this heading and the closing advice, with no stock between them.
    std::string message = "Die folgenden Datenbestände konnten nicht registriert werden:\n";
    for (const auto& [reason, names] : groups) message += "\n" + names + "\nGrund: " + reason + "\n";
    message +=
        "\nOhne Registrierung finden die Planungsprogramme diese Daten nicht. Bitte beheben Sie die Ursache und "
        "führen Sie das Setup erneut aus.";
    return message;
}

}  // namespace setup
