#include "run/AnswerFile.h"

#include <optional>
#include <vector>

#include "base/Cp1252.h"
#include "base/IniText.h"
#include "base/TextCase.h"
#include "base/Utf8Text.h"
#include "run/AnswerRules.h"

namespace setup {

namespace {

constexpr char kSection[] = "Setup";

// How the answer file takes a line the reader gives: a comment (";...") counts as a blank
// line, a key whose name opens a bracket it never closes ("[Setup") or a key without '=' is
// no line of an answer file.
enum class LineKind { kBlank, kEntry, kOther };

LineKind KindOf(const IniKey& key) {
    if (key.name.starts_with(';')) return LineKind::kBlank;
    if (key.name.starts_with('[') || !key.value) return LineKind::kOther;
    return LineKind::kEntry;
}

// A section's name up to its first ']': "[Setup]x]" names the section "Setup".
std::string_view SectionName(std::string_view name) {
    name = name.substr(0, name.find(']'));
    while (!name.empty() && IsIniBlank(name.back())) name.remove_suffix(1);
    return name;
}

// The text in Windows-1252: a UTF-8 file (with its byte-order mark, as editors write it)
// converted.
std::string Decoded(std::string_view text) {
    if (text.starts_with(kUtf8ByteOrderMark)) return Utf8ToCp1252(std::string(text.substr(kUtf8ByteOrderMark.size())));
    return std::string(text);
}

// The values of the first [Setup] section, the first line of each name; nothing when the
// text has no such section.
struct SetupSection {
    std::optional<std::string> dir, inPlace, type, stocks;
};

std::optional<SetupSection> FindSetupSection(std::string_view text) {
    const IniText ini = ParseIni(text);
    for (const IniSection& section : ini.sections) {
        if (!EqualsNoCase(SectionName(section.name), kSection)) continue;
        SetupSection found;
        for (const IniKey& key : section.keys) {
            if (KindOf(key) != LineKind::kEntry) continue;
            for (auto [name, slot] : {std::pair{"Dir", &found.dir}, std::pair{"InPlace", &found.inPlace},
                                      std::pair{"Type", &found.type}, std::pair{"Stocks", &found.stocks}})
                if (EqualsNoCase(key.name, name) && !*slot) *slot = *key.value;
        }
        return found;
    }
    return std::nullopt;
}

// A value without the double quotes around it, as the profile functions give it; empty is
// the same as missing.
std::optional<std::string> Unquoted(const std::optional<std::string>& value) {
    if (!value || value->empty()) return std::nullopt;
    if (value->size() >= 2 && value->front() == '"' && value->back() == '"') {
        std::string inner = value->substr(1, value->size() - 2);
        if (inner.empty()) return std::nullopt;
        return inner;
    }
    return value;
}

// A value as written: in double quotes when reading would otherwise change it (blanks at
// its ends, or quotes around it).
std::string Written(const std::string& value) {
    const bool edgeBlank = !value.empty() && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                                              value.back() == '\t');
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    return edgeBlank || quoted ? "\"" + value + "\"" : value;
}

std::string Named(const std::string& path) { return "Die Antwortdatei \"" + path + "\""; }

}  // namespace

std::string FormatAnswerFile(const SetupAnswers& answers) {
    std::string text = "[Setup]\r\n";
    if (answers.dir && !answers.inPlace) text += "Dir=" + Written(*answers.dir) + "\r\n";
    text += std::string("InPlace=") + (answers.inPlace ? "1" : "0") + "\r\n";
    const int type = answers.installType.value_or(kInstallComplete);
    text += std::string("Type=") + (type == kInstallComplete ? "complete" : "custom") + "\r\n";
    if (type != kInstallComplete && answers.stocks) text += "Stocks=" + JoinStockList(*answers.stocks) + "\r\n";
    return text;
}

bool ParseAnswerFile(std::string_view bytes, SetupAnswers& answers, std::string& problem) {
    const std::string text = Decoded(bytes);
    if (text.find('\0') != std::string::npos) {
        problem = " ist keine Textdatei.";
        return false;
    }
    const std::optional<SetupSection> section = FindSetupSection(text);
    if (!section) {
        problem = " hat keinen Abschnitt [Setup].";
        return false;
    }
    SetupAnswers read;
    read.dir = Unquoted(section->dir);
    if (const auto inPlace = Unquoted(section->inPlace)) {
        if (*inPlace != "0" && *inPlace != "1") {
            problem = ": InPlace= erwartet 0 oder 1, nicht \"" + *inPlace + "\".";
            return false;
        }
        read.inPlace = *inPlace == "1";
    }
    if (const auto type = Unquoted(section->type)) {
        const int parsed = ParseInstallType(*type);
        if (parsed < 0) {
            problem = ": Type= erwartet complete oder custom, nicht \"" + *type + "\".";
            return false;
        }
        read.installType = parsed;
    }
    // Quotes in the list are its own: they hold names with commas.
    if (section->stocks) {
        std::vector<std::string> names = SplitStockList(*section->stocks);
        if (!names.empty()) read.stocks = std::move(names);
    }
    if (const auto conflict = SettleAnswers(read, {"Dir=", "InPlace=1", "Stocks=", "Type=complete"})) {
        problem = ": " + *conflict;
        return false;
    }
    answers = read;
    return true;
}

bool IsAnswerFileText(std::string_view bytes) {
    const std::string text = Decoded(bytes);
    if (text.find('\0') != std::string::npos) return false;
    const IniText ini = ParseIni(text);
    for (const IniKey& key : ini.beforeSections)
        if (KindOf(key) != LineKind::kBlank) return false;
    if (ini.sections.size() > 1) return false;
    for (const IniSection& section : ini.sections) {
        if (!EqualsNoCase(SectionName(section.name), kSection)) return false;
        for (const IniKey& key : section.keys)
            if (KindOf(key) == LineKind::kOther) return false;
    }
    return true;
}

bool ReadAnswerFile(IRequestedFiles& files, const std::string& path, SetupAnswers& answers, std::string& problem) {
    std::string bytes;
    switch (files.Read(path, kAnswerFileLimit, bytes)) {
        case IRequestedFiles::State::kRead: break;
        case IRequestedFiles::State::kMissing: problem = Named(path) + " ist nicht vorhanden."; return false;
        case IRequestedFiles::State::kNotRegular:
            problem = Named(path) + " ist keine Datei, sondern ein Ordner, ein Gerät oder eine Pipe.";
            return false;
        case IRequestedFiles::State::kTooLarge: problem = Named(path) + " ist größer als 1 MB."; return false;
        case IRequestedFiles::State::kUnreadable: problem = Named(path) + " lässt sich nicht lesen."; return false;
    }
    std::string what;
    if (ParseAnswerFile(bytes, answers, what)) return true;
    problem = Named(path) + what;
    return false;
}

std::string AnswerFileTargetProblem(IRequestedFiles& files, const std::string& path) {
    std::string bytes;
    switch (files.Read(path, kAnswerFileLimit, bytes)) {
        case IRequestedFiles::State::kMissing: return "";
        case IRequestedFiles::State::kRead:
            if (IsAnswerFileText(bytes)) return "";
            [[fallthrough]];
        case IRequestedFiles::State::kTooLarge:
            return "Die Datei \"" + path + "\" ist keine Antwortdatei und wird nicht überschrieben.";
        case IRequestedFiles::State::kNotRegular:
            return Named(path) + " ist keine Datei, sondern ein Ordner, ein Gerät oder eine Pipe.";
        case IRequestedFiles::State::kUnreadable: return Named(path) + " lässt sich nicht lesen.";
    }
    return "";
}

}  // namespace setup
