// A stock's entry in Windows' list of installed programs: its values as the list's
// guidelines describe them, written only over an entry of its own, removed only when its
// own, and the entries of this program told from those of others.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "install/ProgramListEntry.h"
#include "platform/Platform.h"
#include "support/FakeFileSystem.h"
#include "support/MemoryRegistry.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Checks how a stock's entry is built, written, read back, listed and removed, with the registry
// held in memory. MakeProgramListEntry turns a stock into values, WriteProgramListEntry stores
// them, and the calls for reading and removing find the key again by the stock's section. An entry
// counts as the program's own when its DorvBestand value names that same section; the key's name
// alone proves nothing. The tests of the commands and section names at the end work on plain text
// and need no fixture.
const char kAlphaEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvaro DORV Alpha";
// Holds blanks and brackets, so a command that named the program without quotes would break apart.
// No such folder is made in the file system; the entry merely names it.
const char kProgramFolder[] = "C:\\Program Files (x86)\\Kelvaro\\Setup";

// Accepts just a string value that ends in a zero and returns it without that zero. Anything else,
// a missing value included, gives a marker that matches no expected text. The test for empty data
// has to stand before back().
std::string Text(const RegistryValue* value) {
    if (!value || value->type != kRegSz || value->data.empty() || value->data.back() != 0) return "<no string>";
    return std::string(value->data.begin(), value->data.end() - 1);
}

// Puts the four bytes together with the lowest first: 1234 is stored as D2 04 00 00, and 0xD2 +
// 0x04 * 256 = 210 + 1024. The top byte is cast before the shift, since as an int it could be
// shifted into the sign bit. 0xDEADBEEF marks a value that is no DWORD.
uint32_t Number(const RegistryValue* value) {
    if (!value || value->type != kRegDword || value->data.size() != 4) return 0xDEADBEEF;
    return value->data[0] | value->data[1] << 8 | value->data[2] << 16 | static_cast<uint32_t>(value->data[3]) << 24;
}

class ProgramListEntryTest : public ::testing::Test {
protected:
    // Sets no program list, unlike the tests of the program copy: an entry is made of registry
    // values alone.
    ProgramListEntryTest() {
        Platform platform;
        platform.fs = &files;
        platform.records = &files;
        platform.locks = &files;
        platform.queries = &files;
        platform.registry = &registry;
        m_scope.emplace(platform);
    }

    // Writes a DisplayName and no DorvBestand, which is all it takes to be foreign. The zero is
    // added because registry strings are stored with it and Text insists on it.
    void PutForeign(const std::string& key) {
        const std::string name = "Ein anderes Programm";
        std::vector<unsigned char> data(name.begin(), name.end());
        data.push_back(0);
        registry.Put(key, "DisplayName", kRegSz, data);
    }

    // Section and title differ, so the tests can tell which of them ends up in which value. Tests
    // may change it, as each gets a fixture of its own.
    EntryStock alpha{"Alpha", "Alpha Küchen", "C:\\Planung\\Dorv\\Alpha", 1234};
    FakeFileSystem files;
    MemoryRegistry registry;

private:
    // Last in the class, so that it goes before the fakes its platform points to.
    std::optional<ScopedPlatform> m_scope;
};

TEST_F(ProgramListEntryTest, WritesTheValuesTheListShows) {
    // Starts at -1, so the 0 checked below must have been set by the call.
    long error = -1;
    ASSERT_EQ(EntryWrite::kWritten, WriteProgramListEntry(MakeProgramListEntry(alpha, kProgramFolder, "20240315"), error));
    EXPECT_EQ(0, error);
    const struct {
        const char* name;
        std::string text;
    } strings[] = {
        {"DisplayName", "Alpha Küchen – 3D-Planungsdaten (DORV)"},
        {"Publisher", "Kelvaro"},
        {"InstallLocation", "C:\\Planung\\Dorv\\Alpha"},
        {"DisplayIcon", "C:\\Program Files (x86)\\Kelvaro\\Setup\\SETUP.EXE,0"},
        {"UninstallString", "\"C:\\Program Files (x86)\\Kelvaro\\Setup\\SETUP.EXE\" /REMOVE /STOCKS=Alpha"},
        {"QuietUninstallString",
         "\"C:\\Program Files (x86)\\Kelvaro\\Setup\\SETUP.EXE\" /REMOVE /STOCKS=Alpha /VERYSILENT"},
        {"InstallDate", "20240315"},
        {"DorvBestand", "Alpha"},
    };
    for (const auto& expected : strings)
        EXPECT_EQ(expected.text, Text(registry.Value(kAlphaEntry, expected.name))) << expected.name;
    EXPECT_EQ(1234u, Number(registry.Value(kAlphaEntry, "EstimatedSize")));
    EXPECT_EQ(1u, Number(registry.Value(kAlphaEntry, "NoModify")));
    EXPECT_EQ(1u, Number(registry.Value(kAlphaEntry, "NoRepair")));
    // Eight strings and three numbers. The count catches a value written in addition, which the
    // checks by name would miss.
    EXPECT_EQ(11u, registry.ValueCount(kAlphaEntry));
    // Every key opened while writing has been closed again.
    EXPECT_EQ(0, registry.OpenHandles());
    // The stocks' own keys are not touched.
    EXPECT_FALSE(registry.HasKey("SOFTWARE\\Kelvaro\\Version 2.0\\Alpha"));
}

TEST_F(ProgramListEntryTest, SizesBeyondADwordAreCappedNotWrapped) {
    // The low 32 bits of this size are 5, so plain truncation would show a huge stock as 5 K.
    alpha.sizeK = 0x1'0000'0005LL;
    EXPECT_EQ(0xFFFFFFFFu, MakeProgramListEntry(alpha, kProgramFolder, "20240315").estimatedSizeK);
    // Converted without a check, -3 would become 0xFFFFFFFD, nearly the largest size there is.
    alpha.sizeK = -3;
    EXPECT_EQ(0u, MakeProgramListEntry(alpha, kProgramFolder, "20240315").estimatedSizeK);
}

TEST_F(ProgramListEntryTest, AnEntryOfSomethingElseUnderTheNameIsLeftAsItIs) {
    PutForeign(kAlphaEntry);
    long error = 0;
    EXPECT_EQ(EntryWrite::kForeign, WriteProgramListEntry(MakeProgramListEntry(alpha, kProgramFolder, "20240315"), error));
    // Still the one foreign value: the refusal comes before anything is written, not halfway
    // through.
    EXPECT_EQ(1u, registry.ValueCount(kAlphaEntry));
    EXPECT_EQ("Ein anderes Programm", Text(registry.Value(kAlphaEntry, "DisplayName")));
    EXPECT_EQ(EntryState::kForeign, ReadProgramListEntry("Alpha").state);
    EXPECT_EQ(EntryRemoval::kForeign, RemoveProgramListEntry("Alpha"));
    EXPECT_TRUE(registry.HasKey(kAlphaEntry));
}

TEST_F(ProgramListEntryTest, AMarkOfAnotherSectionIsNotOurs) {
    // A key renamed or copied by hand: it names another stock, so it is not this one's entry.
    std::vector<unsigned char> beta{'B', 'e', 't', 'a', 0};
    registry.Put(kAlphaEntry, "DorvBestand", kRegSz, beta);
    EXPECT_EQ(EntryState::kForeign, ReadProgramListEntry("Alpha").state);
}

TEST_F(ProgramListEntryTest, WritingAgainReplacesItsOwnValuesAndRemovingTakesTheKey) {
    long error = 0;
    ASSERT_EQ(EntryWrite::kWritten, WriteProgramListEntry(MakeProgramListEntry(alpha, kProgramFolder, "20240315"), error));
    alpha.folder = "D:\\Dorv\\Alpha";
    // The key exists this time, but its mark names Alpha, so it may be overwritten. The folder and
    // the date both change, which shows that old values are replaced.
    ASSERT_EQ(EntryWrite::kWritten, WriteProgramListEntry(MakeProgramListEntry(alpha, kProgramFolder, "20240401"), error));
    EXPECT_EQ("D:\\Dorv\\Alpha", Text(registry.Value(kAlphaEntry, "InstallLocation")));
    EXPECT_EQ("20240401", Text(registry.Value(kAlphaEntry, "InstallDate")));
    const EntryLook look = ReadProgramListEntry("Alpha");
    EXPECT_EQ(EntryState::kOurs, look.state);
    // The program's path can be won back from the stored command, without its quotes and
    // arguments.
    EXPECT_EQ("C:\\Program Files (x86)\\Kelvaro\\Setup\\SETUP.EXE", ProgramOfCommand(look.uninstallString));
    EXPECT_EQ(EntryRemoval::kRemoved, RemoveProgramListEntry("Alpha"));
    EXPECT_FALSE(registry.HasKey(kAlphaEntry));
    // An entry that is already gone has a result of its own, distinct from a foreign one and from
    // a removal.
    EXPECT_EQ(EntryRemoval::kNone, RemoveProgramListEntry("Alpha"));
}

TEST_F(ProgramListEntryTest, ARegistryThatCannotBeWrittenIsReported) {
    registry.failCreate = true;
    long error = 0;
    EXPECT_EQ(EntryWrite::kFailed, WriteProgramListEntry(MakeProgramListEntry(alpha, kProgramFolder, "20240315"), error));
    // The registry's own error code is passed on next to the general result.
    EXPECT_EQ(kRegAccessDenied, error);
}

TEST_F(ProgramListEntryTest, TheProgramsEntriesAreToldFromOthers) {
    long error = 0;
    for (const char* section : {"Alpha", "Beta"}) {
        EntryStock stock{section, section, std::string("C:\\Dorv\\") + section, 1};
        ASSERT_EQ(EntryWrite::kWritten, WriteProgramListEntry(MakeProgramListEntry(stock, kProgramFolder, "20240315"), error));
    }
    // Carries the program's prefix but no mark, so a search by key name alone would wrongly report
    // Gamma.
    PutForeign("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvaro DORV Gamma");
    PutForeign("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{0F1E2D3C-0000-1111-2222-333344445555}");
    std::vector<std::string> sections;
    ASSERT_TRUE(EntriesOfThisProgram(sections));
    // Compared without regard to order, as the listing promises none.
    EXPECT_THAT(sections, UnorderedElementsAre("Alpha", "Beta"));
}

TEST_F(ProgramListEntryTest, NoListAtAllHoldsNoEntry) {
    // Filled beforehand, so that a call which merely adds to the list is noticed. A missing
    // Uninstall key counts as an empty list, not as a failure.
    std::vector<std::string> sections{"stale"};
    EXPECT_TRUE(EntriesOfThisProgram(sections));
    EXPECT_TRUE(sections.empty());
}

TEST(UninstallCommand, NamesTheProgramInQuotesAndTheStockAsTheCommandLineReadsIt) {
    // A section with a blank or a comma needs quotes of its own inside the argument, and a comma
    // alone is enough. The whole argument is then quoted and the inner quotes doubled, so
    // "/STOCKS=""Nord,Holz""" reaches the program as /STOCKS="Nord,Holz".
    const struct {
        const char* section;
        const char* command;
    } cases[] = {
        {"Glasora", "\"C:\\P F\\SETUP.EXE\" /REMOVE /STOCKS=Glasora"},
        {"Tonhagen Sohn", "\"C:\\P F\\SETUP.EXE\" /REMOVE \"/STOCKS=\"\"Tonhagen Sohn\"\"\""},
        {"Tonhagen, Sohn", "\"C:\\P F\\SETUP.EXE\" /REMOVE \"/STOCKS=\"\"Tonhagen, Sohn\"\"\""},
        {"Nord,Holz", "\"C:\\P F\\SETUP.EXE\" /REMOVE \"/STOCKS=\"\"Nord,Holz\"\"\""},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.command, RemoveCommand("C:\\P F\\SETUP.EXE", each.section)) << each.section;
        EXPECT_EQ("C:\\P F\\SETUP.EXE", ProgramOfCommand(each.command));
    }
    // Without quotes, leading blanks are skipped and the path ends at the next blank.
    EXPECT_EQ("C:\\Setup\\SETUP.EXE", ProgramOfCommand("  C:\\Setup\\SETUP.EXE /REMOVE"));
    // A quote that is never closed gives no program at all, instead of a path with the arguments
    // attached.
    EXPECT_EQ("", ProgramOfCommand("\"C:\\Setup\\SETUP.EXE /REMOVE"));
    EXPECT_EQ("", ProgramOfCommand(""));
}

TEST(UninstallCommand, SectionsThatCannotNameAKeyAreRefused) {
    // Blanks and an ampersand are allowed in a key's name.
    EXPECT_TRUE(SectionFitsKeyName("Tonhagen & Sohn"));
    EXPECT_FALSE(SectionFitsKeyName(""));
    // A backslash separates registry keys, so this name would lead to a key Holz below another
    // one.
    EXPECT_FALSE(SectionFitsKeyName("Nord\\Holz"));
    EXPECT_FALSE(SectionFitsKeyName(std::string("Nord\nHolz")));
}

}  // namespace
}  // namespace setup::test
