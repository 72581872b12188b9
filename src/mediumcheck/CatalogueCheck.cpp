/*
 * Compares what ReadSection makes of each catalogue section with the raw profile text, and reports
 * records that would be cut, misread or refused. CheckCatalogue drives the loop: an accepted
 * section passes the name, short name and stock number checks and joins the result, while a
 * refused one yields only a finding. The encoding is judged last, from the bytes of the file
 * itself. Findings are appended to the caller's vector.
 */
#include "mediumcheck/CatalogueCheck.h"

#include <map>

#include "base/ControlCharacters.h"
#include "base/Utf8Text.h"
#include "model/CatalogueSections.h"
#include "model/MediumLayout.h"
#include "platform/Platform.h"
#include "mediumcheck/MediumFile.h"

namespace setup {

namespace {

// Longer than any value the reader takes, so that what it cuts shows.
constexpr uint32_t kRawValueBuffer = 4096;
constexpr size_t kShortNameChars = 99;
constexpr size_t kNumberChars = 11;

// A missing key and an empty value both come back as an empty string, so callers cannot tell them
// apart.
std::string RawValue(const std::string& file, const std::string& section, const char* key) {
    char value[kRawValueBuffer];
    const uint32_t length = Sys().profile->GetString(section.c_str(), key, "", value, kRawValueBuffer, file);
    return std::string(value, length);
}

std::string Where(const std::string& section) { return "Setup.ini, Abschnitt [" + section + "]"; }

// Signs, spaces and empty text fail, so "-5" and "12 " are refused while "007" passes.
bool OnlyDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A record that is not offered gets one of three wordings: empty value, plain 0, or other text. An
// offered one can still be garbled: "12a" fails the digit test, and twelve digits exceed
// kNumberChars although each is a digit.
void CheckStockNumber(const std::string& file, const CDataset& stock, std::vector<MediumFinding>& findings) {
    const std::string raw = RawValue(file, stock.m_strSection, "Bestandsnummer");
    const std::string number = std::to_string(stock.m_nStockNumber);
    if (!IsOffered(stock)) {
        const std::string what = raw.empty() ? "Bestandsnummer fehlt oder ist leer"
                                 : raw == "0" ? "Bestandsnummer ist 0"
                                              : "Bestandsnummer \"" + raw + "\" ergibt 0";
        findings.push_back({FindingKind::kStockNumberMissing, Severity::kError, what, Where(stock.m_strSection),
                            "bietet den Bestand nie an und installiert ihn nicht"});
    } else if (!OnlyDigits(raw) || raw.size() > kNumberChars) {
        findings.push_back({FindingKind::kStockNumberGarbled, Severity::kError,
                            "Bestandsnummer \"" + raw + "\" ist keine schlichte Zahl", Where(stock.m_strSection),
                            "liest sie als " + number + " und trägt " + number + " in die Registrierung ein"});
    }
}

// The length is taken from the raw text, because the record holds the cut name: 120 characters
// give a warning that quotes the first 99. Exactly 99 pass.
void CheckShortName(const std::string& file, const CDataset& stock, std::vector<MediumFinding>& findings) {
    const std::string raw = RawValue(file, stock.m_strSection, "Kurzform");
    if (raw.empty())
        findings.push_back({FindingKind::kShortNameMissing, Severity::kError, "Kurzform fehlt",
                            Where(stock.m_strSection),
                            "zeigt den Bestand als \"Fehler\" und trägt \"Fehler\" als Herstellername ein"});
    else if (raw.size() > kShortNameChars)
        findings.push_back({FindingKind::kShortNameCut, Severity::kWarning,
                            "Kurzform ist " + std::to_string(raw.size()) + " Zeichen lang",
                            Where(stock.m_strSection),
                            "nimmt nur die ersten " + std::to_string(kShortNameChars) + " Zeichen: \"" +
                                stock.m_strShortName + "\""});
}

// The name must not be empty, since back() is undefined on an empty string.
void CheckSectionName(const CDataset& stock, std::vector<MediumFinding>& findings) {
    const std::string& name = stock.m_strSection;
    if (name.back() != '.' && name.back() != ' ') return;
    findings.push_back({FindingKind::kSectionNameAltered, Severity::kError,
                        "Bestandsname endet auf Punkt oder Leerzeichen, das Windows bei Ordnernamen weglässt",
                        Where(name),
                        "legt den Ordner ohne dieses Zeichen an, trägt als Pfad aber \"" + name +
                            "\" ein: die Planungsprogramme finden die Daten nicht"});
}

// Reads the file through fs, because the finding needs a byte offset to turn into a line number.
// Without bytes it just returns: ReadWholeFile has then already reported a read that failed
// part-way, and a file it cannot open adds no finding.
void CheckEncoding(IFileSystem& fs, const std::string& sourceDir, std::vector<MediumFinding>& findings) {
    const std::optional<std::string> bytes = ReadWholeFile(fs, sourceDir, CatalogueFile(sourceDir), findings);
    if (!bytes) return;
    const size_t sign = FirstUtf8Sign(*bytes);
    if (sign == std::string::npos) return;
    findings.push_back({FindingKind::kCatalogueUtf8, Severity::kError,
                        "Setup.ini ist in UTF-8 gespeichert, nicht in Windows-1252",
                        "Setup.ini, Zeile " + std::to_string(LineAt(*bytes, sign)),
                        "zeigt jeden Umlaut als zwei Zeichen, in der Liste und in der Registrierung"});
}

}  // namespace

CatalogueCheckResult CheckCatalogue(IFileSystem& fs, const std::string& sourceDir,
                                    std::vector<MediumFinding>& findings) {
    CatalogueCheckResult result;
    const std::string file = CatalogueFile(sourceDir);
    result.sectionNames = ReadSectionNames(file);
    // An empty first name counts like no section at all: readable stays false and no finding is
    // added.
    if (result.sectionNames.empty() || result.sectionNames.front().empty()) return result;
    result.readable = true;

    bool readerStopped = false;
    std::map<std::string, std::string> sectionOfShortName;
    for (const std::string& name : result.sectionNames) {
        auto stock = std::make_unique<CDataset>();
        const SectionRead read = ReadSection(file, name, *stock);
        // A refusal does not end the loop, so later sections are still checked. The first one
        // quotes the message the wizard stops with; later ones only say that it gave up earlier.
        if (read != SectionRead::kRead) {
            const std::string wizard =
                readerStopped ? "liest diesen Abschnitt nicht mehr, weil es schon an einem früheren aufgibt"
                              : "bricht beim Start mit \"" + OneLine(SectionReadMessage(read, name)) +
                                    "\" ab und installiert gar nichts";
            const std::string what = read == SectionRead::kBadName
                                         ? "Bestandsname taugt nicht als Ordner- und Registrierungsname"
                                         : "Kurzform ist leer";
            findings.push_back({FindingKind::kCatalogueStops, Severity::kError, what, Where(name), wizard});
            readerStopped = true;
            continue;
        }
        CheckSectionName(*stock, findings);
        CheckShortName(file, *stock, findings);
        CheckStockNumber(file, *stock, findings);
        // emplace keeps an existing entry, so if sections A, B and C share a short name, B and C
        // are both reported against A. The comparison is case-sensitive.
        const auto [first, inserted] = sectionOfShortName.emplace(stock->m_strShortName, name);
        if (!inserted)
            findings.push_back({FindingKind::kShortNameTwice, Severity::kWarning,
                                "Kurzform \"" + stock->m_strShortName + "\" steht schon bei [" + first->second + "]",
                                Where(name),
                                "zeigt zwei gleich benannte Bestände und trägt denselben Herstellernamen ein"});
        // Moved last, because the checks above still use the record.
        result.stocks.push_back(std::move(stock));
    }
    CheckEncoding(fs, sourceDir, findings);
    return result;
}

}  // namespace setup
