/*
 * Turns arguments into SetupOptions by way of one table of switches. ParseCommandLine cuts an
 * argument into name and value, looks the name up for the given style, screens out repeats and
 * wrong values, and leaves the rest to Apply. Problems are collected as German sentences instead
 * of ending the parse, so one call can report several. Rules that join more than one switch are
 * checked after the loop, because switches may come in any order. SplitCommandLine stands apart:
 * it makes the argument list from a raw line and knows nothing of switches.
 */
#include "run/CommandLine.h"

#include <algorithm>
#include <array>

#include "base/TextCase.h"
#include "run/AnswerRules.h"

namespace setup {

namespace {

// Names a switch apart from its spelling. Two rows of the table may share a value, as ? and HELP
// do, and then count as the same switch when repeats are looked for.
enum class Switch {
    Silent, VerySilent, Dir, InPlace, Type, Stocks, Log, SaveAnswers, LoadAnswers, Plan, CheckMedium, Help, Version,
    Status, Verify, Repair, Remove, Threads, All, AgainstRecord,
};

struct SwitchSpelling {
    Switch which;
    const char* windows;  // null: not offered on Windows
    const char* gnu;      // null: not offered on Linux
    bool takesValue;
    // Read only when takesValue is true.
    bool valueOptional = false;  // the value may be left out
};

// The size is written out: a further row does not compile until the 21 is raised. Row order
// matters where a switch has two rows, because Spelled takes the first that fits, so messages say
// /? and not /HELP. A new switch also needs its case in Apply.
constexpr std::array<SwitchSpelling, 21> kSwitches{{
    {Switch::Silent, "SILENT", "silent", false},
    {Switch::VerySilent, "VERYSILENT", nullptr, false},
    {Switch::Dir, "DIR", "dir", true},
    {Switch::InPlace, "INPLACE", "in-place", false},
    {Switch::Type, "TYPE", "type", true},
    {Switch::Stocks, "STOCKS", "stocks", true},
    {Switch::Log, "LOG", "log", true},
    {Switch::SaveAnswers, "SAVEINF", "save-answers", true},
    {Switch::LoadAnswers, "LOADINF", "load-answers", true},
    {Switch::Plan, "PLAN", "plan", false},
    {Switch::CheckMedium, "CHECK", "check-medium", true, true},
    {Switch::Help, "?", "help", false},
    {Switch::Help, "HELP", nullptr, false},
    {Switch::Version, nullptr, "version", false},
    {Switch::Status, "STATUS", "status", false},
    {Switch::Verify, "VERIFY", "verify", false},
    {Switch::Repair, "REPAIR", "repair", false},
    {Switch::Remove, "REMOVE", "remove", false},
    {Switch::Threads, "THREADS", "threads", true},
    {Switch::All, "ALL", "all", false},
    {Switch::AgainstRecord, "AGAINSTRECORD", "against-record", false},
}};

// Takes off blanks and tabs only. The result is a view into the caller's text and must not outlive
// it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Windows names match in any case, GNU names only exactly: /dir finds Dir, --DIR finds nothing. A
// row with null for the style is passed over, so --verysilent is unknown. The pointer goes into
// the constant table and stays valid; null means no such switch.
const SwitchSpelling* FindSwitch(std::string_view name, CommandLineStyle style) {
    for (const SwitchSpelling& s : kSwitches) {
        if (style == CommandLineStyle::Windows && s.windows && EqualsNoCase(name, s.windows)) return &s;
        if (style == CommandLineStyle::Gnu && s.gnu && name == s.gnu) return &s;
    }
    return nullptr;
}

// Gives the spelling used in messages, with "/" on Windows even if the user typed "-". The result
// is empty when the style has no spelling, as for VerySilent in Gnu style.
std::string Spelled(Switch which, CommandLineStyle style) {
    for (const SwitchSpelling& s : kSwitches) {
        if (s.which != which) continue;
        if (style == CommandLineStyle::Windows && s.windows) return std::string("/") + s.windows;
        if (style == CommandLineStyle::Gnu && s.gnu) return std::string("--") + s.gnu;
    }
    return "";
}

// Splits "/NAME=value" or "--name=value" into name and value; false when arg is no switch.
bool SplitSwitch(std::string_view arg, CommandLineStyle style, std::string_view& name,
                 std::optional<std::string_view>& value) {
    if (style == CommandLineStyle::Windows) {
        // Two characters at least, so a lone "/" or "-" is no switch. Only one sign is taken off:
        // "--dir" in Windows style leaves the name "-dir", which FindSwitch does not know.
        if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return false;
        arg.remove_prefix(1);
    } else {
        // Three characters at least, so a bare "--" is no switch.
        if (arg.size() < 3 || !arg.starts_with("--")) return false;
        arg.remove_prefix(2);
    }
    // Only the first equals sign divides: "--dir=a=b" gives the name "dir" and the value "a=b".
    // "/DIR=" yields an empty value and "/DIR" none at all, a difference the caller relies on.
    // Both results are views into the argument.
    const size_t equals = arg.find('=');
    name = arg.substr(0, equals);
    if (equals != std::string_view::npos) value = arg.substr(equals + 1);
    return true;
}

// A number of files in flight: plain digits, 1 to 64.
std::optional<int> ParseThreads(std::string_view text) {
    // At most nine digits, so the sum below ends at 999999999 and cannot overflow a 32-bit int.
    // Leading zeros count too: "004" is 4, but a ten-digit "0000000004" is refused.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // The range is tested after the loop, so "0" and "65" pass as digits and are refused here.
    if (value < kMinCopyThreads || value > kMaxCopyThreads) return std::nullopt;
    return value;
}

// Records one of the four upkeep switches. A second, different one adds a problem and still
// replaces the first: /VERIFY /REPAIR leaves Repair and one message that names /REPAIR in its
// brackets.
void SetUpkeep(SetupOptions& options, Upkeep which, Switch spelled, CommandLineStyle style) {
    if (options.upkeep != Upkeep::None && options.upkeep != which)
        options.problems.push_back("Nur einer der Schalter " + Spelled(Switch::Status, style) + ", " +
                                   Spelled(Switch::Verify, style) + ", " + Spelled(Switch::Repair, style) + " und " +
                                   Spelled(Switch::Remove, style) + " passt in einen Aufruf (" + Spelled(spelled, style) +
                                   ").");
    options.upkeep = which;
}

// Stores one accepted switch. ParseCommandLine drops repeats first, so a switch gets here at most
// once per command line. The value is a view into the argument, which is why it is copied into a
// string wherever it is kept; it is empty for switches without a value.
void Apply(SetupOptions& options, Switch which, std::string_view value, CommandLineStyle style) {
    SetupAnswers& answers = options.answers;
    switch (which) {
        case Switch::Status: SetUpkeep(options, Upkeep::Status, which, style); break;
        case Switch::Verify: SetUpkeep(options, Upkeep::Verify, which, style); break;
        case Switch::Repair: SetUpkeep(options, Upkeep::Repair, which, style); break;
        case Switch::Remove: SetUpkeep(options, Upkeep::Remove, which, style); break;
        // Silent never lowers VerySilent, so /VERYSILENT /SILENT and /SILENT /VERYSILENT end in
        // the same mode.
        case Switch::Silent: if (options.mode != RunMode::VerySilent) options.mode = RunMode::Silent; break;
        case Switch::VerySilent: options.mode = RunMode::VerySilent; break;
        case Switch::Dir: answers.dir = std::string(value); break;
        case Switch::InPlace: answers.inPlace = true; break;
        case Switch::Type: {
            // A negative result means the text names no type; the answer then stays unset.
            const int type = ParseInstallType(value);
            if (type < 0)
                options.problems.push_back(Spelled(Switch::Type, style) + " erwartet complete oder custom, nicht \"" +
                                           std::string(value) + "\".");
            else
                answers.installType = type;
            break;
        }
        case Switch::Stocks: {
            // The open quote is tested before the empty list, so a bad value gives one message,
            // not two. A blank value was already refused by the caller; the second test catches a
            // value that still yields no stock.
            bool unclosedQuote = false;
            std::vector<std::string> stocks = SplitStockList(value, &unclosedQuote);
            if (unclosedQuote)
                options.problems.push_back("Im Wert von " + Spelled(Switch::Stocks, style) +
                                           " ist ein Anführungszeichen nicht geschlossen: " + std::string(value));
            else if (stocks.empty())
                options.problems.push_back("Dem Schalter " + Spelled(Switch::Stocks, style) + " fehlt sein Wert.");
            else
                answers.stocks = std::move(stocks);
            break;
        }
        case Switch::Log: options.logFile = std::string(value); break;
        case Switch::SaveAnswers: options.saveAnswers = std::string(value); break;
        case Switch::LoadAnswers: options.loadAnswers = std::string(value); break;
        case Switch::Plan: options.plan = true; break;
        case Switch::Threads: {
            const std::optional<int> threads = ParseThreads(value);
            if (!threads)
                options.problems.push_back(Spelled(Switch::Threads, style) + " erwartet eine Zahl von " +
                                           std::to_string(kMinCopyThreads) + " bis " + std::to_string(kMaxCopyThreads) +
                                           ", nicht \"" + std::string(value) + "\".");
            else
                options.copy.threads = threads;
            break;
        }
        case Switch::All: options.copy.copyAll = true; break;
        case Switch::AgainstRecord: options.againstRecord = true; break;
        // /CHECK without a folder stores an empty string. The optional is set all the same, so
        // has_value tells that the switch was given, and emptiness tells that no folder was named.
        case Switch::CheckMedium: options.checkMedium = std::string(Trim(value)); break;
        case Switch::Help: options.help = true; break;
        case Switch::Version: options.version = true; break;
    }
}

// Which switches go with a run that looks after installed stocks.
void CheckUpkeep(SetupOptions& options, CommandLineStyle style) {
    const SetupAnswers& answers = options.answers;
    // The upkeep switch that the messages name. Status is the start value and so needs no case
    // below.
    Switch run = Switch::Status;
    switch (options.upkeep) {
        case Upkeep::Verify: run = Switch::Verify; break;
        case Upkeep::Repair: run = Switch::Repair; break;
        case Upkeep::Remove: run = Switch::Remove; break;
        default: break;
    }
    // Each switch given from this list adds its own message. Stocks clashes with Status only;
    // verify, repair and remove may take a list. Switches that are not listed, such as Log or
    // Threads, pass without a word here.
    const std::pair<bool, Switch> installing[] = {
        {answers.dir.has_value(), Switch::Dir},         {answers.inPlace, Switch::InPlace},
        {answers.installType.has_value(), Switch::Type}, {options.saveAnswers.has_value(), Switch::SaveAnswers},
        {options.loadAnswers.has_value(), Switch::LoadAnswers}, {options.plan, Switch::Plan},
        {options.checkMedium.has_value(), Switch::CheckMedium}, {options.copy.copyAll, Switch::All},
        {answers.stocks.has_value() && options.upkeep == Upkeep::Status, Switch::Stocks},
    };
    for (const auto& [given, which] : installing)
        if (given)
            options.problems.push_back(Spelled(which, style) + " passt nicht zu " + Spelled(run, style) + ".");
    // A removal must name its stocks; a bare /REMOVE is an error and does not stand for all of
    // them.
    if (options.upkeep == Upkeep::Remove && !answers.stocks)
        options.problems.push_back(Spelled(Switch::Remove, style) + " braucht " + Spelled(Switch::Stocks, style) +
                                   " mit den Beständen, die entfernt werden sollen.");
}

}  // namespace

// Reads the line once with two flags: quoted, and whether an argument has begun. /DIR="C:\My Data"
// /PLAN gives /DIR=C:\My Data and /PLAN. A quote left open is no error; the argument then runs to
// the end of the line.
std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Only inside quotes does a pair stand for one quote: "a""b" gives a"b. Outside, the
            // first quote opens and the second closes. The extra step over the second keeps it
            // from closing the group.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            // Set even if no character follows, so that "" yields an empty argument instead of
            // vanishing.
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            // Asks the flag and not current.empty(), so a run of blanks adds nothing while a
            // quoted empty argument is kept.
            if (inArgument) args.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument usually has no blank behind it to end it.
    if (inArgument) args.push_back(current);
    return args;
}

// An argument passes a row of tests; the first one it fails adds one problem and drops it, and the
// loop goes on with the next.
SetupOptions ParseCommandLine(const std::vector<std::string>& args, CommandLineStyle style) {
    SetupOptions options;
    std::vector<Switch> given;
    for (const std::string& arg : args) {
        // Done before the tests, so commandLine also shows the arguments that are refused.
        if (!options.commandLine.empty()) options.commandLine += ' ';
        options.commandLine += arg.find(' ') == std::string::npos ? arg : "\"" + arg + "\"";

        std::string_view name;
        std::optional<std::string_view> value;
        if (!SplitSwitch(arg, style, name, value)) {
            options.problems.push_back("Unerwartetes Argument: " + arg);
            continue;
        }
        const SwitchSpelling* spelling = FindSwitch(name, style);
        if (!spelling) {
            options.problems.push_back("Unbekannter Schalter: " + arg);
            continue;
        }
        const std::string spelled = Spelled(spelling->which, style);
        // Compares the switch and not its spelling, so /? after /HELP is a repeat. The switch is
        // noted before its value is tested: /DIR /DIR=X reports a missing value and then a repeat.
        if (std::find(given.begin(), given.end(), spelling->which) != given.end()) {
            options.problems.push_back("Der Schalter " + spelled + " ist mehrfach angegeben.");
            continue;
        }
        given.push_back(spelling->which);
        // A value of blanks counts as missing. CheckMedium gets past this because its value is
        // optional.
        if (spelling->takesValue && !spelling->valueOptional && (!value || Trim(*value).empty())) {
            options.problems.push_back("Dem Schalter " + spelled + " fehlt sein Wert.");
            continue;
        }
        // An empty value is a value too, so /PLAN= is refused.
        if (!spelling->takesValue && value) {
            options.problems.push_back("Der Schalter " + spelled + " nimmt keinen Wert an.");
            continue;
        }
        Apply(options, spelling->which, value ? *value : std::string_view(), style);
    }

    const SetupAnswers& answers = options.answers;
    // Tested here and not in CheckUpkeep, which does not run when no upkeep switch is given.
    if (options.againstRecord && options.upkeep != Upkeep::Verify)
        options.problems.push_back(Spelled(Switch::AgainstRecord, style) + " passt nur zu " +
                                   Spelled(Switch::Verify, style) + ".");
    // Upkeep runs leave here; the rules below concern installations and medium checks.
    if (options.upkeep != Upkeep::None) {
        CheckUpkeep(options, style);
        return options;
    }
    // One message covers however many of these were given.
    if (options.checkMedium && (answers.inPlace || answers.installType || answers.stocks || options.plan ||
                                options.saveAnswers || options.loadAnswers))
        options.problems.push_back(Spelled(Switch::CheckMedium, style) +
                                   " prüft das ganze Medium und installiert nichts; dazu passen nur " +
                                   Spelled(Switch::Dir, style) + ", " + Spelled(Switch::Log, style) + " und " +
                                   Spelled(Switch::Silent, style) + ".");
    // The spellings go along so that a conflict can be worded in the switches of the current
    // style.
    const AnswerSpelling spelling{Spelled(Switch::Dir, style), Spelled(Switch::InPlace, style),
                                  Spelled(Switch::Stocks, style), Spelled(Switch::Type, style) + "=complete"};
    if (const auto conflict = SettleAnswers(options.answers, spelling)) options.problems.push_back(*conflict);
    return options;
}

}  // namespace setup
