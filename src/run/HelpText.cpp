/*
 * Builds the whole help as one string: a usage line, a row for each switch the style offers, the
 * exit codes, and notes on what some codes mean after an upkeep run. The style decides spelling,
 * indent and padding. The rows come from a table of their own, not from the parser's, so a change
 * to a switch has to be made in both. The meanings of the codes come from ExitCodeMeaning and
 * follow it by themselves.
 */
#include "run/HelpText.h"

#include <algorithm>

#include "run/ExitCode.h"

namespace setup {

namespace {

// A null name leaves the row out for that style.
struct HelpLine {
    const char* windows;
    const char* gnu;
    const char* text;
};

// Rows are plain text and need not match one switch each: some show two spellings or a pair of
// switches used together. The thread range is written out here, whereas the parser takes it from
// constants.
constexpr HelpLine kLines[] = {
    {"/SILENT", "--silent", "ohne Fragen installieren"},
    {"/VERYSILENT", nullptr, "ohne Fragen und ohne Fenster installieren"},
    {"/DIR=\"Ordner\"", "--dir=ORDNER", "Zielordner (\"Dorv\" wird angehängt)"},
    {"/INPLACE", "--in-place", "vom aktuellen Pfad registrieren, nichts kopieren"},
    {"/TYPE=complete|custom", "--type=complete|custom", "Installationsart"},
    {"/STOCKS=A,B", "--stocks=A,B", "diese Datenbestände (Abschnitte der Setup.ini)"},
    {"/LOG=\"Datei\"", "--log=DATEI", "Protokoll anhängen (UTF-8)"},
    {"/SAVEINF=\"Datei\"", "--save-answers=DATEI", "Antworten beim Kopieren in eine Antwortdatei schreiben"},
    {"/LOADINF=\"Datei\"", "--load-answers=DATEI", "Antworten aus einer Antwortdatei nehmen"},
    {"/PLAN", "--plan", "Probelauf: Plan zeigen, nichts kopieren oder registrieren"},
    {"/THREADS=N", "--threads=N", "N Dateien (1 bis 64) zugleich kopieren statt nach Art des Mediums"},
    {"/ALL", "--all", "alle Dateien kopieren, auch unverändert installierte"},
    {"/STATUS", "--status", "die registrierten Datenbestände und ihren Zustand zeigen"},
    {"/VERIFY", "--verify", "installierte Datenbestände mit dem Medium vergleichen, nichts ändern"},
    {"/VERIFY /AGAINSTRECORD", "--verify --against-record",
     "mit der Dateiliste der Installation vergleichen statt mit dem Medium"},
    {"/REPAIR", "--repair", "abweichende oder fehlende Dateien und Registry-Werte erneuern"},
    {"/REMOVE /STOCKS=A", "--remove --stocks=A", "diese Datenbestände entfernen"},
    {"/CHECK, /CHECK=\"Ordner\"", "--check-medium, --check-medium=ORDNER",
     "Medium vor dem Brennen prüfen (ohne Ordner: das eigene)"},
    {"/?, /HELP", "--help", "diese Hilfe"},
    {nullptr, "--version", "die Version"},
};

}  // namespace

std::string HelpText(CommandLineStyle style) {
    const bool windows = style == CommandLineStyle::Windows;
    std::string text = windows ? "SETUP [Schalter]\n\n" : "setup [Schalter]\n\n";
    for (const HelpLine& line : kLines) {
        const char* name = windows ? line.windows : line.gnu;
        if (!name) continue;
        std::string entry = std::string(windows ? "" : "  ") + name;
        // Pads names to a column of 26, with at least two blanks before the text. "  --dir=ORDNER"
        // has 14 characters and grows to 26; the check-medium row has 39 and grows to 41. The
        // maximum also keeps resize from cutting a long name.
        if (!windows) entry.resize(std::max<size_t>(entry.size() + 2, 26), ' ');
        text += entry + (windows ? "  " : "") + line.text + "\n";
    }
    text += windows ? "\nExitcodes (ohne Schalter endet das Setup immer mit 0):\n"
                    : "\nExitcodes (ohne Schalter endet das Setup mit 0, ohne Terminal mit 1):\n";
    // Counts through the enum, so the codes must run without gaps up to kExitLast; a gap would
    // print "unbekannt".
    for (int code = kExitInstalled; code <= kExitLast; ++code)
        text += std::string(windows ? "" : "  ") + std::to_string(code) + "  " + ExitCodeMeaning(code) + "\n";
    const std::string indent = windows ? "" : "  ";
    const std::string verify = windows ? "/VERIFY" : "--verify";
    const std::string remove = windows ? "/REMOVE" : "--remove";
    const std::string repair = windows ? "/REPAIR" : "--repair";
    // After these switches the same numbers mean something narrower than in the list above, so
    // they are explained once more.
    text += "\n" + indent + "Nach " + verify + " heißt 0 alles gleich, 7 Unterschiede oder nicht Geprüftes (im Protokoll).\n" +
            indent + "Nach " + repair + " heißt 0 repariert, 4 nicht alles repariert (im Protokoll).\n" + indent + "Nach " +
            remove + " heißt 0 entfernt, 2 nicht registriert, 4 Dateien bleiben, 6 Registry-Schlüssel bleibt.\n";
    text += indent + "(1 auch, wenn das Protokoll nicht bis zum Ende geschrieben werden konnte, wenn ein anderes\n" + indent +
            "Setup gerade Datenbestände installiert, repariert oder entfernt, oder wenn das Medium keinen der\n" + indent +
            "registrierten Datenbestände anbietet)\n";
    return text;
}

}  // namespace setup
