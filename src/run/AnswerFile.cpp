#include "run/AnswerFile.h"

#include <cstring>
#include <vector>

#include "run/CommandLine.h"
#include "base/TextCase.h"
#include "platform/Platform.h"

namespace setup {

namespace {

constexpr char kSection[] = "Setup";
// Room for the longest value: a target path of 255 characters, or a list of many stocks.
constexpr uint32_t kValueBuffer = 32768;
// Returned for a key that is not there; no value the program writes looks like it.
constexpr char kMissing[] = "\x01";

bool HasSetupSection(const std::string& path) {
    std::vector<char> names(kValueBuffer);
    if (Sys().profile->GetSectionNames(names.data(), kValueBuffer, path) == 0) return false;
    for (const char* name = names.data(); *name != '\0'; name += std::strlen(name) + 1)
        if (EqualsNoCase(name, kSection)) return true;
    return false;
}

// The value of key, or nothing when the key is missing or empty.
std::optional<std::string> Value(const std::string& path, const char* key) {
    std::vector<char> buffer(kValueBuffer);
    Sys().profile->GetString(kSection, key, kMissing, buffer.data(), kValueBuffer, path);
    const std::string value = buffer.data();
    if (value == kMissing || value.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string FormatAnswerFile(const SetupAnswers& answers) {
    std::string text = "[Setup]\r\n";
    if (answers.dir && !answers.inPlace) text += "Dir=" + *answers.dir + "\r\n";
    text += std::string("InPlace=") + (answers.inPlace ? "1" : "0") + "\r\n";
    const int type = answers.installType.value_or(kInstallComplete);
    text += std::string("Type=") + (type == kInstallComplete ? "complete" : "custom") + "\r\n";
    if (type != kInstallComplete && answers.stocks) {
        std::string list;
        for (const std::string& stock : *answers.stocks) list += (list.empty() ? "" : ",") + stock;
        text += "Stocks=" + list + "\r\n";
    }
    return text;
}

bool ReadAnswerFile(const std::string& path, SetupAnswers& answers, std::string& problem) {
    if (!Sys().fs->FileExists(path)) {
        problem = "Die Antwortdatei \"" + path + "\" ist nicht vorhanden.";
        return false;
    }
    if (!HasSetupSection(path)) {
        problem = "Die Antwortdatei \"" + path + "\" hat keinen Abschnitt [Setup].";
        return false;
    }
    SetupAnswers read;
    read.dir = Value(path, "Dir");
    if (const auto inPlace = Value(path, "InPlace")) {
        if (*inPlace != "0" && *inPlace != "1") {
            problem = "Die Antwortdatei \"" + path + "\": InPlace= erwartet 0 oder 1, nicht \"" + *inPlace + "\".";
            return false;
        }
        read.inPlace = *inPlace == "1";
    }
    if (const auto type = Value(path, "Type")) {
        const int parsed = ParseInstallType(*type);
        if (parsed < 0) {
            problem = "Die Antwortdatei \"" + path + "\": Type= erwartet complete oder custom, nicht \"" + *type + "\".";
            return false;
        }
        read.installType = parsed;
    }
    if (const auto stocks = Value(path, "Stocks")) {
        std::vector<std::string> names = SplitStockList(*stocks);
        if (!names.empty()) read.stocks = std::move(names);
    }
    if (read.dir && read.inPlace) {
        problem = "Die Antwortdatei \"" + path + "\": Dir= und InPlace=1 schließen sich aus.";
        return false;
    }
    if (read.stocks) {
        if (read.installType == kInstallComplete) {
            problem = "Die Antwortdatei \"" + path + "\": Stocks= passt nicht zu Type=complete.";
            return false;
        }
        read.installType = kInstallCustom;
    }
    answers = read;
    return true;
}

}  // namespace setup
