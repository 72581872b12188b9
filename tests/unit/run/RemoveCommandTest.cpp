// The commands of an entry in Windows' list of installed programs, read back by the
// program's own command line: every section name comes back as the one stock to remove.
#include <gtest/gtest.h>

#include "install/ProgramListEntry.h"
#include "run/CommandLine.h"

namespace setup {
namespace {

TEST(RemoveCommandLine, EveryStockNameComesBackAsTheOneStockToRemove) {
    const std::string program = "C:\\Program Files (x86)\\Kelvaro\\Setup\\SETUP.EXE";
    for (const std::string section :
         {"Glasora", "Tonhagen Sohn", "Tonhagen, Sohn", "Nord,Holz", "Zitat\"Holz", "\"Rand\"", "Küchen & Bad"}) {
        const EntryStock stock{section, "K", "C:\\Dorv\\X", 1};
        for (const std::string& command : {MakeProgramListEntry(stock, "C:\\Program Files (x86)\\Kelvaro\\Setup", "1").uninstallString,
                                           MakeProgramListEntry(stock, "C:\\Program Files (x86)\\Kelvaro\\Setup", "1").quietUninstallString}) {
            std::vector<std::string> args = SplitCommandLine(command);
            ASSERT_FALSE(args.empty()) << command;
            EXPECT_EQ(program, args.front()) << command;
            args.erase(args.begin());
            const SetupOptions options = ParseCommandLine(args, CommandLineStyle::Windows);
            EXPECT_TRUE(options.problems.empty()) << command << ": " << (options.problems.empty() ? "" : options.problems[0]);
            EXPECT_EQ(Upkeep::Remove, options.upkeep) << command;
            ASSERT_TRUE(options.answers.stocks) << command;
            EXPECT_EQ(std::vector<std::string>{section}, *options.answers.stocks) << command;
            const bool quiet = command.ends_with("/VERYSILENT");
            EXPECT_EQ(quiet ? RunMode::VerySilent : RunMode::Interactive, options.mode) << command;
        }
    }
}

}  // namespace
}  // namespace setup
