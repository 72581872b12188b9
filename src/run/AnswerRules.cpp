/*
 * Turns the written form of stock lists and installation types into values and back, and checks
 * that a run's answers fit together. Splitting is a single pass over the characters with a quote
 * state; joining adds the quotes that splitting takes away.
 */
#include "run/AnswerRules.h"

#include "base/TextCase.h"

namespace setup {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(const std::string& name) {
    return name.empty() || IsBlank(name.front()) || IsBlank(name.back()) ||
           name.find_first_of(",\"") != std::string::npos;
}

}  // namespace

std::vector<std::string> SplitStockList(std::string_view text, bool* unclosedQuote) {
    std::vector<std::string> names;
    std::string name;
    // Blanks are added to name at once but counted only when a character follows: "A B ," has kept
    // 3, and finish cuts the last blank. Blanks inside quotes count immediately.
    size_t kept = 0;  // length of name without the blanks that follow its last character
    bool quoted = false;
    const auto finish = [&] {
        name.resize(kept);
        // A name given twice, in any letter case, is one stock: the first spelling counts.
        bool named = false;
        for (const std::string& each : names) named = named || EqualsNoCase(each, name);
        if (!name.empty() && !named) names.push_back(name);
        name.clear();
        kept = 0;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                name += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
                continue;
            } else {
                name += c;
            }
            kept = name.size();
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            finish();
        } else if (IsBlank(c)) {
            if (!name.empty()) name += c;
        } else {
            name += c;
            kept = name.size();
        }
    }
    // The last name has no comma after it; a name whose quotes never close is kept too.
    finish();
    if (unclosedQuote) *unclosedQuote = quoted;
    return names;
}

std::string JoinStockList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) list += ',';
        if (!NeedsQuotes(name)) {
            list += name;
            continue;
        }
        list += '"';
        // Doubling keeps a quote from ending the name: a "b" is written as "a ""b""".
        for (char c : name) list += c == '"' ? std::string("\"\"") : std::string(1, c);
        list += '"';
    }
    return list;
}

int ParseInstallType(std::string_view text) {
    if (EqualsNoCase(text, "complete")) return kInstallComplete;
    if (EqualsNoCase(text, "custom")) return kInstallCustom;
    return -1;
}

std::optional<std::string> SettleAnswers(SetupAnswers& answers, const AnswerSpelling& spelling) {
    if (answers.dir && answers.inPlace) return spelling.dir + " und " + spelling.inPlace + " schließen sich aus.";
    if (answers.stocks) {
        // A type not yet given differs from kInstallComplete, so it passes and becomes custom
        // below. On a conflict answers stays unchanged.
        if (answers.installType == kInstallComplete)
            return spelling.stocks + " wählt die Bestände selbst und passt nicht zu " + spelling.typeComplete + ".";
        answers.installType = kInstallCustom;
    }
    return std::nullopt;
}

}  // namespace setup
