#include "run/AnswerFile.h"

#include <optional>
#include <vector>

#include "base/Cp1252.h"
#include "base/TextCase.h"
#include "base/Utf8Text.h"
#include "run/AnswerRules.h"

namespace setup {

namespace {

constexpr char kSection[] = "Setup";

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

struct IniLine {
    enum Kind { kBlank, kSection, kEntry, kOther } kind = kBlank;
    std::string_view name;
    std::string_view value;
};

IniLine ClassifyLine(std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') return {};
    if (line.front() == '[') {
        const size_t close = line.find(']');
        if (close == std::string_view::npos) return {IniLine::kOther, {}, {}};
        return {IniLine::kSection, Trim(line.substr(1, close - 1)), {}};
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {IniLine::kOther, {}, {}};
    return {IniLine::kEntry, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// The lines of text, split at CR LF, LF or CR.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        const size_t next = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        text.remove_prefix(next);
    }
    return lines;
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
    std::optional<SetupSection> found;
    bool inside = false;
    for (const std::string_view raw : Lines(text)) {
        const IniLine line = ClassifyLine(raw);
        if (line.kind == IniLine::kSection) {
            if (found) break;  // the first [Setup] section is over
            inside = EqualsNoCase(line.name, kSection);
            if (inside) found.emplace();
            continue;
        }
        if (!inside || line.kind != IniLine::kEntry) continue;
        for (auto [key, slot] : {std::pair{"Dir", &found->dir}, std::pair{"InPlace", &found->inPlace},
                                 std::pair{"Type", &found->type}, std::pair{"Stocks", &found->stocks}})
            if (EqualsNoCase(line.name, key) && !*slot) *slot = std::string(line.value);
    }
    return found;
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
    bool seen = false;
    for (const std::string_view raw : Lines(text)) {
        const IniLine line = ClassifyLine(raw);
        switch (line.kind) {
            case IniLine::kBlank: break;
            case IniLine::kSection:
                if (seen || !EqualsNoCase(line.name, kSection)) return false;
                seen = true;
                break;
            case IniLine::kEntry:
                if (!seen) return false;
                break;
            case IniLine::kOther: return false;
        }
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
