/*
 * Checks how raw command line text becomes SetupOptions in two spellings. SplitCommandLine cuts a
 * Windows line into arguments, and ParseCommandLine turns arguments into options plus a list of
 * problems in German. The tests are mostly tables of arguments with the expected options or
 * messages, and accepted input must leave the problem list empty. Tests that start from a whole
 * Windows line remove the program name between the two calls. One test runs the other way and
 * feeds the switches named by HelpText back into the parser.
 */
#include <gtest/gtest.h>

#include "run/CommandLine.h"
#include "run/HelpText.h"

namespace setup {
namespace {

using Strings = std::vector<std::string>;

// A backslash before a quote does not escape it. In the second row the quote after "Planung\"
// therefore closes the value, and /LOG=x becomes an argument of its own; read as an escaped quote,
// it would pull /LOG=x into the directory.
TEST(CommandLine, SplitsLikeTheProgramsOfItsPlatformWithBackslashesKept) {
    struct Case {
        const char* line;
        Strings args;
    };
    // Inside quotes a doubled quote yields one quote character: after /DIR= the first quote opens,
    // each pair around Zitat gives one literal quote, and the last quote closes. A bare pair
    // between spaces is an empty argument, not nothing, while an empty line yields no arguments at
    // all.
    const Case cases[] = {
        {"SETUP.EXE /SILENT", {"SETUP.EXE", "/SILENT"}},
        {"\"D:\\SETUP.EXE\"   /DIR=\"C:\\Meine Planung\\\" /LOG=x", {"D:\\SETUP.EXE", "/DIR=C:\\Meine Planung\\", "/LOG=x"}},
        {"a \"\" b", {"a", "", "b"}},
        {"/DIR=\"C:\\Ein \"\"Zitat\"\"\"", {"/DIR=C:\\Ein \"Zitat\""}},
        {"\t a\tb ", {"a", "b"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.args, SplitCommandLine(c.line)) << c.line;
}

// The Windows style takes a slash or a single dash and ignores letter case; the Gnu row uses
// lower-case names after two dashes, some of them different words, such as --save-answers for
// /SAVEINF. Both lists hold an empty entry and stray spaces, which must vanish from the stock
// names.
TEST(CommandLine, WindowsAndGnuSpellingsGiveTheSameOptions) {
    const SetupOptions windows = ParseCommandLine(
        {"/verysilent", "-Dir=C:\\Planung", "/STOCKS= Glasora ,, Brausfeld", "/log=C:\\l.log", "/SAVEINF=a.ini",
         "/LoadInf=b.ini", "/PLAN"},
        CommandLineStyle::Windows);
    const SetupOptions gnu = ParseCommandLine({"--silent", "--dir=C:\\Planung", "--stocks= Glasora ,, Brausfeld",
                                               "--log=C:\\l.log", "--save-answers=a.ini", "--load-answers=b.ini", "--plan"},
                                              CommandLineStyle::Gnu);
    for (const SetupOptions* o : {&windows, &gnu}) {
        EXPECT_TRUE(o->problems.empty()) << ::testing::PrintToString(o->problems);
        EXPECT_TRUE(o->Unattended());
        // The fallbacks of value_or differ from the expected values, so an option that was not set
        // fails the comparison instead of being read while empty.
        EXPECT_EQ("C:\\Planung", o->answers.dir.value_or(""));
        EXPECT_EQ((Strings{"Glasora", "Brausfeld"}), o->answers.stocks.value_or(Strings{}));
        // Neither command line gives a type: naming stocks alone selects the custom installation.
        EXPECT_EQ(kInstallCustom, o->answers.installType.value_or(-1));
        EXPECT_EQ("C:\\l.log", o->logFile.value_or(""));
        EXPECT_EQ("a.ini", o->saveAnswers.value_or(""));
        EXPECT_EQ("b.ini", o->loadAnswers.value_or(""));
        EXPECT_TRUE(o->plan);
    }
    // The mode is the one intended difference between the two results, so it is checked outside
    // the shared loop; both modes count as unattended.
    EXPECT_EQ(RunMode::VerySilent, windows.mode);
    EXPECT_EQ(RunMode::Silent, gnu.mode);
}

TEST(CommandLine, ModesTypesAndRequests) {
    struct Case {
        CommandLineStyle style;
        Strings args;
        RunMode mode;
        int type;  // -1: none given
        bool inPlace, help, version;
    };
    using S = CommandLineStyle;
    // The third row gives /SILENT after /VERYSILENT and still expects VerySilent, so the quieter
    // mode wins over the later switch. Type values are accepted in any letter case on Windows, as
    // Complete and CUSTOM show.
    const Case cases[] = {
        {S::Windows, {}, RunMode::Interactive, -1, false, false, false},
        {S::Windows, {"/SILENT"}, RunMode::Silent, -1, false, false, false},
        {S::Windows, {"/VERYSILENT", "/SILENT"}, RunMode::VerySilent, -1, false, false, false},
        {S::Windows, {"/TYPE=Complete", "/INPLACE"}, RunMode::Interactive, kInstallComplete, true, false, false},
        {S::Windows, {"/type=CUSTOM"}, RunMode::Interactive, kInstallCustom, false, false, false},
        {S::Windows, {"/?"}, RunMode::Interactive, -1, false, true, false},
        {S::Windows, {"-help"}, RunMode::Interactive, -1, false, true, false},
        {S::Gnu, {"--in-place", "--type=complete"}, RunMode::Interactive, kInstallComplete, true, false, false},
        {S::Gnu, {"--help"}, RunMode::Interactive, -1, false, true, false},
        {S::Gnu, {"--version"}, RunMode::Interactive, -1, false, false, true},
    };
    for (const Case& c : cases) {
        const SetupOptions o = ParseCommandLine(c.args, c.style);
        // The trace adds the arguments to the message of any expectation that fails below it in
        // this pass of the loop.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_TRUE(o.problems.empty()) << ::testing::PrintToString(o.problems);
        EXPECT_EQ(c.mode, o.mode);
        EXPECT_EQ(c.type, o.answers.installType.value_or(-1));
        EXPECT_EQ(c.inPlace, o.answers.inPlace);
        EXPECT_EQ(c.help, o.help);
        EXPECT_EQ(c.version, o.version);
    }
}

// How many files the copy keeps in flight, and whether it copies everything: 1 to 64,
// plain digits; /ALL takes no value and does not go with the runs that look after stocks.
TEST(CommandLine, ThreadsAndCopyAll) {
    struct Case {
        CommandLineStyle style;
        Strings args;
        // The sign selects the checks below: a positive number must be stored, 0 means the option
        // stays unset, and -1 expects a problem, whichever switch caused it. /ALL=1 is therefore
        // marked -1 too.
        int threads;  // 0: none; -1: refused
        bool all;
    };
    using S = CommandLineStyle;
    // Blanks, tabs and signs around the number are refused, unlike the blanks around stock names,
    // which are trimmed. Leading zeros are allowed and the number stays decimal, so 008 gives 8.
    // The rows with 1, 64, 0 and 65 pin both ends of the range.
    const Case cases[] = {
        {S::Windows, {"/THREADS=8"}, 8, false},
        {S::Windows, {"/threads=1", "/all"}, 1, true},
        {S::Gnu, {"--threads=64", "--all"}, 64, true},
        {S::Gnu, {"--threads= 12 "}, -1, false},
        {S::Windows, {"/THREADS= 4"}, -1, false},
        {S::Windows, {"/THREADS=4 "}, -1, false},
        {S::Gnu, {"--threads=\t4"}, -1, false},
        {S::Gnu, {"--threads=+4"}, -1, false},
        {S::Windows, {"/ALL"}, 0, true},
        {S::Windows, {"/THREADS=0"}, -1, false},
        {S::Windows, {"/THREADS=65"}, -1, false},
        {S::Gnu, {"--threads=-4"}, -1, false},
        {S::Gnu, {"--threads=vier"}, -1, false},
        {S::Gnu, {"--threads=008"}, 8, false},
        {S::Gnu, {"--threads"}, -1, false},
        {S::Windows, {"/ALL=1"}, -1, false},
        {S::Windows, {"/ALL", "/REPAIR"}, -1, true},
        {S::Windows, {"/THREADS=4", "/VERIFY"}, 4, false},
    };
    for (const Case& c : cases) {
        const SetupOptions o = ParseCommandLine(c.args, c.style);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Both sides are booleans, so this catches a refused row without a problem as well as an
        // accepted row with one.
        EXPECT_EQ(c.threads < 0, !o.problems.empty()) << ::testing::PrintToString(o.problems);
        if (c.threads > 0) {
            EXPECT_EQ(c.threads, o.copy.threads.value_or(0));
        }
        // Without the switch the option stays empty rather than holding a default number, so later
        // code can tell "not given" from a chosen count.
        if (c.threads == 0) {
            EXPECT_FALSE(o.copy.threads.has_value());
        }
        // For a refused command line the remaining options are not compared; its problems are what
        // counts.
        if (c.threads >= 0) {
            EXPECT_EQ(c.all, o.copy.copyAll);
        }
    }
    EXPECT_EQ(Strings{"/THREADS erwartet eine Zahl von 1 bis 64, nicht \"65\"."},
              ParseCommandLine({"/THREADS=65"}, S::Windows).problems);
}

TEST(CommandLine, CheckOfTheMediumWithOrWithoutItsFolder) {
    using S = CommandLineStyle;
    // The option has three states: absent, present but empty (no folder named), and present with a
    // folder. The fallback "none" keeps absent apart from empty, which a fallback of "" would
    // hide.
    EXPECT_EQ("", ParseCommandLine({"--check-medium"}, S::Gnu).checkMedium.value_or("none"));
    EXPECT_EQ("/srv/medium", ParseCommandLine({"--check-medium=/srv/medium"}, S::Gnu).checkMedium.value_or("none"));
    EXPECT_EQ("D:\\", ParseCommandLine({"/check=D:\\"}, S::Windows).checkMedium.value_or("none"));
    EXPECT_EQ("", ParseCommandLine({"-CHECK", "/VERYSILENT"}, S::Windows).checkMedium.value_or("none"));
    EXPECT_FALSE(ParseCommandLine({"--silent"}, S::Gnu).checkMedium);
    // With a target and a log it checks the paths below that target and records its findings.
    const SetupOptions o = ParseCommandLine({"--check-medium", "--dir=/srv", "--log=/tmp/x.log"}, S::Gnu);
    EXPECT_TRUE(o.problems.empty()) << ::testing::PrintToString(o.problems);
    const char* installing = "/CHECK prüft das ganze Medium und installiert nichts; dazu passen nur /DIR, /LOG und /SILENT.";
    // The order of the switches does not matter, as /PLAN before /CHECK shows, and each pair must
    // give this one message and no second one.
    for (const Strings& args : {Strings{"/CHECK", "/STOCKS=A"}, Strings{"/CHECK", "/INPLACE"}, Strings{"/PLAN", "/CHECK"},
                                Strings{"/CHECK", "/TYPE=custom"}, Strings{"/CHECK", "/LOADINF=a.ini"}})
        EXPECT_EQ(Strings{installing}, ParseCommandLine(args, S::Windows).problems) << ::testing::PrintToString(args);
}

TEST(CommandLine, BadInputNamesItsProblem) {
    struct Case {
        CommandLineStyle style;
        Strings args;
        const char* problem;
    };
    using S = CommandLineStyle;
    // A value of blanks, or a stock list of nothing but commas, counts as missing. In the Gnu
    // style a single dash does not start a switch, so -silent is an unexpected argument, while
    // --SILENT is an unknown switch because case matters there. A repeated switch is reported
    // under its standard name, so /DIR followed by /dir names /DIR.
    const Case cases[] = {
        {S::Windows, {"/FROBNICATE"}, "Unbekannter Schalter: /FROBNICATE"},
        {S::Windows, {"/silent", "Planung"}, "Unerwartetes Argument: Planung"},
        {S::Windows, {"/DIR"}, "Dem Schalter /DIR fehlt sein Wert."},
        {S::Windows, {"/LOG=  "}, "Dem Schalter /LOG fehlt sein Wert."},
        {S::Windows, {"/STOCKS=,"}, "Dem Schalter /STOCKS fehlt sein Wert."},
        {S::Windows, {"/SILENT=1"}, "Der Schalter /SILENT nimmt keinen Wert an."},
        {S::Windows, {"/TYPE=alles"}, "/TYPE erwartet complete oder custom, nicht \"alles\"."},
        {S::Windows, {"/DIR=C:\\x", "/INPLACE"}, "/DIR und /INPLACE schließen sich aus."},
        {S::Windows, {"/TYPE=complete", "/STOCKS=A"}, "/STOCKS wählt die Bestände selbst und passt nicht zu /TYPE=complete."},
        {S::Windows, {"/VERSION"}, "Unbekannter Schalter: /VERSION"},
        {S::Gnu, {"--SILENT"}, "Unbekannter Schalter: --SILENT"},
        {S::Gnu, {"-silent"}, "Unerwartetes Argument: -silent"},
        {S::Gnu, {"--verysilent"}, "Unbekannter Schalter: --verysilent"},
        {S::Gnu, {"--dir"}, "Dem Schalter --dir fehlt sein Wert."},
        {S::Gnu, {"--in-place", "--dir=/srv"}, "--dir und --in-place schließen sich aus."},
        {S::Gnu, {"--type=Vollständig"}, "--type erwartet complete oder custom, nicht \"Vollständig\"."},
        // A switch given twice is refused, whatever its values.
        {S::Windows, {"/DIR=C:\\a", "/dir=C:\\b"}, "Der Schalter /DIR ist mehrfach angegeben."},
        {S::Windows, {"/SILENT", "-silent"}, "Der Schalter /SILENT ist mehrfach angegeben."},
        {S::Gnu, {"--stocks=A", "--stocks=A"}, "Der Schalter --stocks ist mehrfach angegeben."},
        {S::Gnu, {"--log=a", "--log=b"}, "Der Schalter --log ist mehrfach angegeben."},
    };
    for (const Case& c : cases) {
        const SetupOptions o = ParseCommandLine(c.args, c.style);
        // The whole list is compared, so a fault that also raised a second message would fail
        // here.
        EXPECT_EQ(Strings{c.problem}, o.problems) << ::testing::PrintToString(c.args);
    }
}

}  // namespace
}  // namespace setup

namespace setup {
namespace {

// Every switch the help names is one the command line knows, and every exit code is there.
TEST(CommandLine, HelpNamesKnownSwitchesAndEveryExitCode) {
    for (CommandLineStyle style : {CommandLineStyle::Windows, CommandLineStyle::Gnu}) {
        const std::string help = HelpText(style);
        const std::string prefix = style == CommandLineStyle::Windows ? "/" : "--";
        int named = 0;
        for (size_t at = help.find(prefix); at != std::string::npos; at = help.find(prefix, at + 1)) {
            // A prefix counts only at the start of the text or after a blank or line break; this
            // skips a slash or double dash inside a word.
            if (at > 0 && help[at - 1] != ' ' && help[at - 1] != '\n') continue;
            // The name ends at an equals sign, comma, blank or line break, so "/DIR=..." gives
            // "/DIR". If none follows, the length becomes huge and substr stops at the end of the
            // text.
            const std::string name = help.substr(at, help.find_first_of("=, \n", at) - at);
            const SetupOptions options = ParseCommandLine({name}, style);
            // The name is parsed without a value, so a complaint about a missing value is expected
            // for some switches and must not fail the test.
            for (const std::string& problem : options.problems)
                EXPECT_EQ(std::string::npos, problem.find("Unbekannter Schalter")) << name;
            ++named;
        }
        // Guards against an empty pass: if the layout of the help changed and no name were found,
        // the loop above would check nothing and still succeed. Repeated names count again.
        EXPECT_GE(named, 10);
        // The two blanks after the digit tie the search to the layout of the exit code table;
        // changing that spacing in the help breaks this check.
        for (int code = 0; code <= 7; ++code)
            EXPECT_NE(std::string::npos, help.find(std::to_string(code) + "  ")) << code;
    }
}

}  // namespace
}  // namespace setup

namespace setup {
namespace {

// A stock whose name holds a comma is named in double quotes; on Windows the quotes of
// the list are doubled inside the quoted argument.
TEST(CommandLine, StockNamesWithCommasInQuotes) {
    const std::vector<std::string> expected{"Tonhagen, Sohn", "Glasora"};
    // Two layers of quoting are undone in turn. Splitting removes the outer quotes and halves the
    // doubled ones, leaving /STOCKS="Tonhagen, Sohn",Glasora; the list parser then reads the
    // remaining quotes, so the comma inside them does not separate names.
    std::vector<std::string> windowsArgs = SplitCommandLine("SETUP.EXE \"/STOCKS=\"\"Tonhagen, Sohn\"\",Glasora\"");
    // The first argument is the program itself; left in, it would be parsed as an argument that is
    // not a switch.
    windowsArgs.erase(windowsArgs.begin());
    const SetupOptions windows = ParseCommandLine(windowsArgs, CommandLineStyle::Windows);
    const SetupOptions gnu = ParseCommandLine({"--stocks=\"Tonhagen, Sohn\",Glasora"}, CommandLineStyle::Gnu);
    for (const SetupOptions* o : {&windows, &gnu}) {
        EXPECT_TRUE(o->problems.empty()) << ::testing::PrintToString(o->problems);
        EXPECT_EQ(expected, o->answers.stocks.value_or(std::vector<std::string>{}));
    }
}

}  // namespace
}  // namespace setup

namespace setup {
namespace {

// A quote in the list that is never closed leaves the names in doubt: the run is refused,
// in both spellings, and no stock is taken from the list.
TEST(CommandLine, StockListWithAnUnclosedQuoteIsRefused) {
    struct Case {
        const char* windowsLine;  // as the Windows command line holds it
        const char* gnuArgument;  // as a Linux shell hands it over
        const char* value;        // the list as both see it
    };
    // A quote in the middle of a name opens a quoted part too, as in Glas"ora. In the last row the
    // five quotes after A become two by splitting; the list reads those two as one literal quote,
    // so the opening one still has no partner.
    const Case cases[] = {
        {"SETUP.EXE \"/STOCKS=\"\"Glasora\"", "--stocks=\"Glasora", "\"Glasora"},
        {"SETUP.EXE \"/STOCKS=Norholz,\"\"Tonhagen, Sohn\"", "--stocks=Norholz,\"Tonhagen, Sohn", "Norholz,\"Tonhagen, Sohn"},
        {"SETUP.EXE \"/STOCKS=Glas\"\"ora\"", "--stocks=Glas\"ora", "Glas\"ora"},
        {"SETUP.EXE \"/STOCKS=\"\"A\"\"\"\"\"", "--stocks=\"A\"\"", "\"A\"\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> windowsArgs = SplitCommandLine(c.windowsLine);
        windowsArgs.erase(windowsArgs.begin());
        const SetupOptions windows = ParseCommandLine(windowsArgs, CommandLineStyle::Windows);
        const SetupOptions gnu = ParseCommandLine({c.gnuArgument}, CommandLineStyle::Gnu);
        // The message repeats the value as it stands after splitting, so this also proves that the
        // Windows line and the Gnu argument carry the same list.
        EXPECT_EQ(std::vector<std::string>{std::string("Im Wert von /STOCKS ist ein Anführungszeichen nicht geschlossen: ") +
                                           c.value},
                  windows.problems)
            << c.windowsLine;
        EXPECT_EQ(std::vector<std::string>{std::string("Im Wert von --stocks ist ein Anführungszeichen nicht geschlossen: ") +
                                           c.value},
                  gnu.problems)
            << c.gnuArgument;
        // The second row has a complete name, Norholz, before the open quote; not even that one
        // may be kept, or a refused list would look like a shorter valid one.
        EXPECT_FALSE(windows.answers.stocks.has_value());
        EXPECT_FALSE(gnu.answers.stocks.has_value());
    }
    // Closed quotes, doubled quotes inside them, and quotes around a whole name stay fine.
    for (const char* fine : {"--stocks=\"Glasora\"", "--stocks=\"Ton \"\"hagen\"\"\",A", "--stocks=Glasora"})
        EXPECT_TRUE(ParseCommandLine({fine}, CommandLineStyle::Gnu).problems.empty()) << fine;
}

}  // namespace
}  // namespace setup
