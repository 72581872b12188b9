// The switches of the runs that look after installed stocks.
#include <gtest/gtest.h>

#include "run/CommandLine.h"
#include "run/HelpText.h"

namespace setup {
namespace {

// Remove rows carry a stock list because a bare remove switch is refused, and these rows must
// parse without problems. The Windows rows also mix upper, lower and mixed case and a leading
// dash, so "-verify" has to choose the same run as "/VERIFY" would.
TEST(UpkeepSwitches, EachSpellingChoosesItsRun) {
    struct Case {
        std::vector<std::string> args;
        CommandLineStyle style;
        Upkeep run;
    };
    const Case cases[] = {
        {{"/STATUS"}, CommandLineStyle::Windows, Upkeep::Status},
        {{"-verify", "/stocks=Glasora"}, CommandLineStyle::Windows, Upkeep::Verify},
        {{"/Repair", "/VERYSILENT", "/LOG=C:\\r.log"}, CommandLineStyle::Windows, Upkeep::Repair},
        {{"/REMOVE", "/STOCKS=Glasora"}, CommandLineStyle::Windows, Upkeep::Remove},
        {{"--status"}, CommandLineStyle::Gnu, Upkeep::Status},
        {{"--verify"}, CommandLineStyle::Gnu, Upkeep::Verify},
        {{"--repair", "--stocks=Norholz"}, CommandLineStyle::Gnu, Upkeep::Repair},
        {{"--remove", "--stocks=Norholz"}, CommandLineStyle::Gnu, Upkeep::Remove},
    };
    for (const Case& c : cases) {
        const SetupOptions options = ParseCommandLine(c.args, c.style);
        // EXPECT rather than ASSERT, so a row with problems still has its run compared and the
        // later rows are still tried.
        EXPECT_TRUE(options.problems.empty()) << c.args[0] << ": " << ::testing::PrintToString(options.problems);
        EXPECT_EQ(c.run, options.upkeep) << c.args[0];
    }
}

TEST(UpkeepSwitches, WhatDoesNotGoTogetherIsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    // Each text is a fragment that must occur in the first reported problem, so the order in which
    // the parser reports problems matters here.
    const Case cases[] = {
        {{"/REMOVE"}, "/REMOVE braucht /STOCKS"},
        {{"/VERIFY", "/REPAIR"}, "Nur einer der Schalter"},
        {{"/STATUS", "/STOCKS=A"}, "/STOCKS passt nicht zu /STATUS"},
        {{"/REPAIR", "/DIR=C:\\x"}, "/DIR passt nicht zu /REPAIR"},
        {{"/VERIFY", "/PLAN"}, "/PLAN passt nicht zu /VERIFY"},
        {{"/REMOVE", "/STOCKS=A", "/INPLACE"}, "/INPLACE passt nicht zu /REMOVE"},
        {{"/STATUS=x"}, "nimmt keinen Wert an"},
    };
    for (const Case& c : cases) {
        const SetupOptions options = ParseCommandLine(c.args, CommandLineStyle::Windows);
        // ASSERT protects the problems[0] access below; a row that is wrongly accepted ends the
        // whole test, including the Gnu check after the loop.
        ASSERT_FALSE(options.problems.empty()) << c.args[0];
        EXPECT_NE(std::string::npos, options.problems[0].find(c.problem)) << options.problems[0];
    }
    // Here the full sentence and the count are fixed: one problem, with both switches spelled in
    // the Gnu style.
    const SetupOptions gnu = ParseCommandLine({"--remove"}, CommandLineStyle::Gnu);
    ASSERT_EQ(1u, gnu.problems.size());
    EXPECT_EQ("--remove braucht --stocks mit den Beständen, die entfernt werden sollen.", gnu.problems[0]);
}

TEST(UpkeepSwitches, TheHelpNamesThem) {
    // Both pairs must deduce to the same type, or the braced list cannot be looped over.
    for (const auto& [style, names] :
         {std::pair{CommandLineStyle::Windows, std::vector<const char*>{"/STATUS", "/VERIFY", "/REPAIR", "/REMOVE"}},
          std::pair{CommandLineStyle::Gnu, std::vector<const char*>{"--status", "--verify", "--repair", "--remove"}}}) {
        const std::string help = HelpText(style);
        for (const char* name : names) EXPECT_NE(std::string::npos, help.find(name)) << name;
        // The search is exact, so the two spaces after the 7 count, and both styles must contain
        // this text.
        EXPECT_NE(std::string::npos, help.find("7  Unterschiede oder Fehler gefunden"));
    }
}

}  // namespace
}  // namespace setup
