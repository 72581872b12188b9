/*
 * Checks the readme of a medium by its bytes and appends what it finds to the caller's list.
 * CheckReadme loads the file once and runs three independent tests on that text: encoding, line
 * ends and line width, so one readme can earn several findings. Each test reports only the first
 * place that fails. The width limit comes from the finish page's own dialog template, so it
 * follows the text box when its size there changes.
 */
#include "mediumcheck/ReadmeCheck.h"

#include <optional>

#include "base/Utf8Text.h"
#include "model/MediumLayout.h"
#include "res/Templates.h"
#include "mediumcheck/MediumFile.h"

namespace setup {

namespace {

constexpr int kScrollBarAndFrameUnits = 17;
constexpr int kUnitsPerCharacter = 4;
constexpr int kTabWidth = 8;

// The same file name that ReadmeFile appends to the source directory; the two have to change
// together, or the findings name another file than the one read.
const char kWhere[] = "Dorv.txt";

// The width of each line in characters, tabs to the next multiple of eight; the first
// line wider than columns, from 1, and its width; 0 when every line fits.
std::pair<size_t, int> FirstWideLine(const std::string& text, int columns) {
    size_t line = 1;
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            // Only LF advances the line number, so CR LF counts as one line, while either
            // character restarts the width.
            if (c == '\n') ++line;
            width = 0;
            continue;
        }
        // A tab moves to the next stop even when it stands on one: from width 3 it gives (3 / 8 +
        // 1) * 8 = 8, from width 8 it gives 16.
        width = c == '\t' ? (width / kTabWidth + 1) * kTabWidth : width + 1;
        if (width > columns) {
            // The whole line's width, for the finding.
            for (size_t j = i + 1; j < text.size() && text[j] != '\n' && text[j] != '\r'; ++j)
                width = text[j] == '\t' ? (width / kTabWidth + 1) * kTabWidth : width + 1;
            return {line, width};
        }
    }
    return {0, 0};
}

}  // namespace

int ReadmeColumns() {
    const DialogTemplate* finish = FindDialogTemplate(IDD_FINISH);
    // The division rounds down, so a partly visible character does not count: a control 220 units
    // wide gives (220 - 17) / 4 = 50 columns.
    for (const ControlTemplate& control : finish->controls)
        if (control.id == IDC_README) return (control.cx - kScrollBarAndFrameUnits) / kUnitsPerCharacter;
    return 0;
}

void CheckReadme(IFileSystem& fs, const std::string& sourceDir, std::vector<MediumFinding>& findings) {
    // ReadWholeFile returns nothing both for a file it cannot open and for one that breaks off,
    // but adds a finding only for the latter. The count taken beforehand tells the two apart, so a
    // broken read is not also reported as a missing readme.
    const size_t before = findings.size();
    const std::optional<std::string> text = ReadWholeFile(fs, sourceDir, ReadmeFile(sourceDir), findings);
    if (!text) {
        if (findings.size() > before) return;  // there, but not readable to its end
        findings.push_back({FindingKind::kReadmeMissing, Severity::kWarning, "Die Liesmich-Datei fehlt", kWhere,
                            "zeigt auf der letzten Seite ein leeres Textfeld"});
        return;
    }
    const size_t sign = FirstUtf8Sign(*text);
    if (sign != std::string::npos)
        findings.push_back({FindingKind::kReadmeUtf8, Severity::kWarning,
                            "Dorv.txt ist in UTF-8 gespeichert, nicht in Windows-1252",
                            std::string(kWhere) + ", Zeile " + std::to_string(LineAt(*text, sign)),
                            "zeigt jeden Umlaut als zwei Zeichen"});
    // Offset of the first LF without a CR before it. The test for i == 0 comes first because there
    // is no byte before the start. In "a\r\nb\n" the LF at offset 2 passes and the one at offset 4
    // is returned.
    const size_t bareLf = [&] {
        for (size_t i = 0; i < text->size(); ++i)
            if ((*text)[i] == '\n' && (i == 0 || (*text)[i - 1] != '\r')) return i;
        return std::string::npos;
    }();
    if (bareLf != std::string::npos)
        findings.push_back({FindingKind::kReadmeLineEnds, Severity::kWarning,
                            "Zeilen enden mit LF allein statt mit CR LF",
                            std::string(kWhere) + ", Zeile " + std::to_string(LineAt(*text, bareLf)),
                            "zeigt unter Windows keinen Zeilenumbruch: der Text läuft in einer Zeile"});
    const int columns = ReadmeColumns();
    const auto [line, width] = FirstWideLine(*text, columns);
    if (line != 0)
        findings.push_back({FindingKind::kReadmeTooWide, Severity::kWarning,
                            "Zeile mit " + std::to_string(width) + " Zeichen, das Textfeld zeigt " +
                                std::to_string(columns),
                            std::string(kWhere) + ", Zeile " + std::to_string(line),
                            "zeigt sie nur mit waagrechtem Blättern, im Terminal umbrochen"});
}

}  // namespace setup
