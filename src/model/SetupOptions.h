#pragma once
// What a command line or an answer file asks of one run of the program.
#include <optional>
#include <string>
#include <vector>

namespace setup {

inline constexpr int kInstallComplete = 0;
inline constexpr int kInstallCustom = 1;

// The answers a person gives on the pages: install onto the disk (into a directory) or
// register in place, the installation type, and the stocks ticked on the selection page.
// Anything not given keeps what the pages start with.
struct SetupAnswers {
    std::optional<std::string> dir;              // the target directory, as if chosen on the page
    bool inPlace = false;                        // "Von aktuellem Pfad registrieren"
    std::optional<int> installType;              // kInstallComplete or kInstallCustom
    std::optional<std::vector<std::string>> stocks;  // section names; implies custom

    bool Empty() const { return !dir && !inPlace && !installType && !stocks; }
};

// How an installation copies, from the command line.
inline constexpr int kMinCopyThreads = 1;
inline constexpr int kMaxCopyThreads = 64;
struct CopySettings {
    std::optional<int> threads;  // files in flight; without it chosen by the kind of medium
    bool copyAll = false;        // copy every file, also those an earlier installation left unchanged
    // Nobody answers a page between the size scan and the copy (a run without questions that
    // copies): the scan holds the files of the stocks to be copied for the copy.
    bool copyFollowsScan = false;
};

enum class RunMode {
    Interactive,  // the pages ask, as without a command line
    Silent,       // no questions; Windows shows only the copy page
    VerySilent,   // no questions and no window
};

// Looking after installed stocks instead of installing.
enum class Upkeep {
    None,
    Status,  // list the registered stocks
    Verify,  // compare them with the medium, change nothing
    Repair,  // copy again what differs, register again
    Remove,  // delete the stocks named
};

struct SetupOptions {
    RunMode mode = RunMode::Interactive;
    SetupAnswers answers;  // from the command line; they take precedence over an answer file
    std::optional<std::string> logFile;
    std::optional<std::string> saveAnswers;
    std::optional<std::string> loadAnswers;
    bool plan = false;     // a dry run: measure and report, copy and register nothing
    CopySettings copy;
    Upkeep upkeep = Upkeep::None;
    // Of a verify: compare every stock with its record instead of the medium.
    bool againstRecord = false;
    // Check the medium instead of installing: the medium's folder, empty for the program's own.
    std::optional<std::string> checkMedium;
    bool help = false;
    bool version = false;
    // The command line as given, for the log.
    std::string commandLine;
    // What is wrong with the command line, one German sentence each; empty when nothing.
    std::vector<std::string> problems;

    // True when the pages ask nobody.
    bool Unattended() const { return mode != RunMode::Interactive || plan; }
};

}  // namespace setup
