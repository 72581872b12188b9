// The answer file's text and the rules the answers obey wherever they come from.
#include <gtest/gtest.h>

#include "run/AnswerFile.h"
#include "run/AnswerRules.h"

namespace setup {
namespace {

using Strings = std::vector<std::string>;

TEST(StockList, QuotesHoldCommasAndBlanks) {
    // The raw list as typed, and the names expected from it in their order.
    struct Case {
        const char* text;
        Strings names;
    };
    // Blanks are trimmed outside quotes and kept inside them, a doubled quote stands for one, and
    // a quote left open runs to the end. Empty names drop out, even quoted ones. Duplicates are
    // found without regard to ASCII letter case and the first spelling stays:
    // Glasora,Brausfeld,GLASORA,"glasora", brausfeld gives Glasora and Brausfeld. In the last row
    // the ü is the same on both sides.
    const Case cases[] = {
        {"Glasora, Brausfeld", {"Glasora", "Brausfeld"}},
        {" ,Glasora,, ", {"Glasora"}},
        {"\"Tonhagen, Sohn\",Glasora", {"Tonhagen, Sohn", "Glasora"}},
        {"  \"  Rand  \"  ", {"  Rand  "}},
        {"\"Ein \"\"Zitat\"\"\"", {"Ein \"Zitat\""}},
        {"Norholz Küchen", {"Norholz Küchen"}},
        {"\"offen, bis zum Ende", {"offen, bis zum Ende"}},
        {"\"\",A", {"A"}},
        {"Alpha,alpha", {"Alpha"}},
        {"Glasora,Brausfeld,GLASORA,\"glasora\", brausfeld ", {"Glasora", "Brausfeld"}},
        {"\"Tonhagen, Sohn\",\"TONHAGEN, SOHN\",Tonhagen", {"Tonhagen, Sohn", "Tonhagen"}},
        {"Küche,KüCHE", {"Küche"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.names, SplitStockList(c.text)) << c.text;
}

TEST(StockList, WrittenSoThatItReadsBack) {
    const Strings lists[] = {
        {"Glasora", "Brausfeld"},
        {"Tonhagen, Sohn", "Glasora"},
        {" Rand ", "Ein \"Zitat\"", "a,b,c"},
    };
    // Holds only for lists without empty or repeated names, since SplitStockList drops those. "
    // Rand " survives because it is written in quotes; bare, it would lose its blanks.
    for (const Strings& names : lists) EXPECT_EQ(names, SplitStockList(JoinStockList(names))) << JoinStockList(names);
    // Quotes appear only where a name needs them, here for the comma in the second list.
    EXPECT_EQ("Glasora,Brausfeld", JoinStockList({"Glasora", "Brausfeld"}));
    EXPECT_EQ("\"Tonhagen, Sohn\",Glasora", JoinStockList({"Tonhagen, Sohn", "Glasora"}));
}

TEST(AnswerFile, ReadsWhatItWritesAndWhatPeopleEdit) {
    // Expected answers; a value the text does not set is nullopt, or -1 for the type.
    struct Case {
        std::string text;
        std::optional<std::string> dir;
        bool inPlace;
        int type;  // -1: none
        std::optional<Strings> stocks;
    };
    // In the row with [Andere], C:\b wins over C:\c, and InPlace=1 is ignored because it stands in
    // the second [Setup]; otherwise it would clash with Dir. The row with the UTF-8 byte order
    // mark expects the two bytes C3 BC to become the single byte FC. Literals such as "\xBC" "che"
    // are split because a hex escape would swallow the following c as another digit.
    const Case cases[] = {
        {"[Setup]\r\nDir=C:\\Planung\\Dorv\r\nInPlace=0\r\nType=custom\r\nStocks=Glasora,\"Tonhagen, Sohn\"\r\n",
         "C:\\Planung\\Dorv", false, kInstallCustom, Strings{"Glasora", "Tonhagen, Sohn"}},
        // Blanks, letter case, comments, LF line ends, quotes around a value.
        {"; aufgenommen\n [ setup ] \n  dir =  \"C:\\Meine Planung\"  \ntype=COMPLETE\n", "C:\\Meine Planung", false,
         kInstallComplete, std::nullopt},
        // The first [Setup] and the first line of a name count; other sections do not.
        {"[Andere]\rDir=C:\\a\r[Setup]\rDir=C:\\b\rDir=C:\\c\r[Setup]\rInPlace=1\r", "C:\\b", false, -1, std::nullopt},
        // Stocks imply custom; empty values are no values.
        {"[Setup]\r\nDir=\r\nStocks=Glasora\r\n", std::nullopt, false, kInstallCustom, Strings{"Glasora"}},
        {"\xEF\xBB\xBF[Setup]\r\nDir=C:\\K\xC3\xBC" "che\r\n", "C:\\K\xFC" "che", false, -1, std::nullopt},
        {"[Setup]\r\nInPlace=1\r\n", std::nullopt, true, -1, std::nullopt},
        // Lines as the profile functions read them: Ctrl-Z (an old editor's end of file) and
        // the other control blanks do not count, a section's name ends at its first ']'.
        {"[Setup]]\r\nType=custom\x1A\r\n\x1A", std::nullopt, false, kInstallCustom, std::nullopt},
        {"[Setup]\r\n\x0B" "Dir=C:\\x\x0C\r\n", "C:\\x", false, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that no answer from an earlier text can pass for one that was
        // read now.
        SetupAnswers answers;
        std::string problem;
        ASSERT_TRUE(ParseAnswerFile(c.text, answers, problem)) << c.text << problem;
        EXPECT_EQ(c.dir, answers.dir) << c.text;
        EXPECT_EQ(c.inPlace, answers.inPlace) << c.text;
        EXPECT_EQ(c.type, answers.installType.value_or(-1)) << c.text;
        EXPECT_EQ(c.stocks, answers.stocks) << c.text;
        // Parsing is more lenient than recognition: a text with a foreign section still yields
        // answers but is not taken for an answer file, hence the exception.
        EXPECT_TRUE(IsAnswerFileText(c.text) || c.text.find("[Andere]") != std::string::npos) << c.text;
    }
    // Type and stocks have to agree, since a list of stocks with a complete installation is
    // refused. The comma in the first name makes the round trip depend on quoting.
    SetupAnswers recorded;
    recorded.dir = "C:\\Planung\\Dorv";
    recorded.installType = kInstallCustom;
    recorded.stocks = Strings{"Tonhagen, Sohn", "Glasora"};
    SetupAnswers read;
    std::string problem;
    ASSERT_TRUE(ParseAnswerFile(FormatAnswerFile(recorded), read, problem));
    EXPECT_EQ(recorded.stocks, read.stocks);
}

TEST(AnswerFile, FindsSetupBehindManyOtherSections) {
    std::string text;
    // The headings add up to 83890 bytes, more than a 16-bit size could hold, so the search must
    // reach beyond 65535.
    for (int i = 0; i < 5000; ++i) text += "[Abschnitt" + std::to_string(i) + "]\r\n";
    text += "[Setup]\r\nType=complete\r\n";
    SetupAnswers answers;
    std::string problem;
    ASSERT_TRUE(ParseAnswerFile(text, answers, problem)) << problem;
    EXPECT_EQ(kInstallComplete, answers.installType.value_or(-1));
}

TEST(AnswerFile, RefusesWhatItCannotUse) {
    struct Case {
        std::string text;
        const char* problem;
    };
    // The messages begin with a blank or a colon, so that they read on from a name put in front.
    // The explicit length 19 covers the text up to and including the y after the NUL; without it
    // the string would end before the NUL and parse without a problem.
    const Case cases[] = {
        {"", " hat keinen Abschnitt [Setup]."},
        {"[Andere]\r\nDir=C:\\x\r\n", " hat keinen Abschnitt [Setup]."},
        {std::string("[Setup]\r\nDir=C:\\x\0y\r\n", 19), " ist keine Textdatei."},
        {"[Setup]\r\nInPlace=ja\r\n", ": InPlace= erwartet 0 oder 1, nicht \"ja\"."},
        {"[Setup]\r\nType=alles\r\n", ": Type= erwartet complete oder custom, nicht \"alles\"."},
        {"[Setup]\r\nDir=C:\\x\r\nInPlace=1\r\n", ": Dir= und InPlace=1 schließen sich aus."},
        {"[Setup]\r\nType=complete\r\nStocks=A\r\n",
         ": Stocks= wählt die Bestände selbst und passt nicht zu Type=complete."},
    };
    for (const Case& c : cases) {
        SetupAnswers answers;
        std::string problem;
        EXPECT_FALSE(ParseAnswerFile(c.text, answers, problem)) << c.text;
        EXPECT_EQ(c.problem, problem) << c.text;
    }
}

TEST(AnswerFile, OnlyAFileWithNothingButSetupCountsAsAnAnswerFile) {
    struct Case {
        std::string text;
        bool answerFile;
    };
    // Blank lines, comments and unknown names such as Fremd=1 are accepted, but one other section,
    // a second [Setup], a line before the heading or a line without "=" is enough to refuse. The
    // empty text passes here although ParseAnswerFile rejects it for lack of a section. [Setup]x]
    // counts as [Setup], because the name ends at the first bracket. Length 8 takes in the NUL
    // after the seven characters of the heading.
    const Case cases[] = {
        {"", true},
        {"[Setup]\r\nDir=C:\\x\r\nInPlace=0\r\n", true},
        {"; Kommentar\n\n[SETUP]\nFremd=1\n", true},
        {"[Setup]\r\n[Andere]\r\n", false},
        {"Dir=C:\\x\r\n[Setup]\r\n", false},
        {"[Setup]\r\nirgendein Text\r\n", false},
        {"REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n", false},
        {"[Norholz]\r\nKurzform=Norholz Küchen\r\nBestandsnummer=1017\r\n", false},
        {"[Setup]\r\n[Setup]\r\n", false},
        {std::string("[Setup]\0", 8), false},
        {"[Setup\r\nDir=C:\\x\r\n", false},
        {"[Setup]\r\n[Dir=C:\\x\r\n", false},
        {"[Setup]x]\r\nDir=C:\\x\r\n\x1A", true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answerFile, IsAnswerFileText(c.text)) << c.text;
}

// The same conflicts, told in the words of where the answers came from.
TEST(AnswerRules, ConflictsAreNamedInTheWordsOfTheirSource) {
    // The words stand in the order directory, in place, stocks, complete type, and are put into
    // the messages as they are.
    const AnswerSpelling spelling{"--dir", "--in-place", "--stocks", "--type=complete"};
    SetupAnswers both;
    both.dir = "C:\\x";
    both.inPlace = true;
    // value_or("") turns a missing conflict into a plain mismatch instead of reading an empty
    // optional.
    EXPECT_EQ("--dir und --in-place schließen sich aus.", SettleAnswers(both, spelling).value_or(""));
    SetupAnswers stocks;
    stocks.stocks = Strings{"A"};
    // No conflict, so nothing is returned; the call also changes its argument and fills in the
    // custom type that a list of stocks implies.
    EXPECT_FALSE(SettleAnswers(stocks, spelling));
    EXPECT_EQ(kInstallCustom, stocks.installType.value_or(-1));
    // Overwrites the type the previous call filled in, which creates the conflict while the stocks
    // stay set.
    stocks.installType = kInstallComplete;
    EXPECT_EQ("--stocks wählt die Bestände selbst und passt nicht zu --type=complete.",
              SettleAnswers(stocks, spelling).value_or(""));
}

}  // namespace
}  // namespace setup
