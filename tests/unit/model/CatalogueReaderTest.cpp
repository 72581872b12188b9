/*
 * Checks the reading of the stock catalogue from start to end against a scripted profile, so no
 * real Setup.INI is needed. The fixture installs a fake profile and a scripted UI as the current
 * platform; a test fills the profile with sections, calls ReadSetupIni and then compares the
 * records in data with the messages the UI collected. A failed read is expected to return false
 * and leave exactly one message. The two tests at the end call the name check and the number
 * parser directly, without the fixture.
 */
#include <gtest/gtest.h>

#include "model/CatalogueNames.h"
#include "base/LeadingDecimal.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "support/ScriptedUi.h"
#include "support/FakeProfile.h"

namespace setup {
namespace {

using testing::FakeProfile;

class CatalogueReader : public ::testing::Test {
protected:
    headless::ScriptedUi ui;
    FakeProfile profile;
    CSetupData data;
    // Holds pointers to ui and profile, so it must stay declared after them: it is then built last
    // and destroyed first, while both still exist.
    ScopedPlatform platform{[this] {
        Platform p;
        p.ui = &ui;
        p.profile = &profile;
        return p;
    }()};

    CatalogueReader() { data.m_strSourceDir = "D:\\"; }
    // The records are raw pointers, released here while the platform is still installed, since
    // members go only after this body.
    ~CatalogueReader() override { data.DestroyDatasets(); }

    std::vector<std::string> Sections() const {
        std::vector<std::string> names;
        for (const CDataset* d : data.m_datasets) names.push_back(d->m_strSection);
        return names;
    }
};

TEST_F(CatalogueReader, BuildsOneRecordPerSectionInFileOrder) {
    // Each section varies one thing: A lacks the Kurzform key and gets "Fehler", C spells the key
    // in lower case, D has blanks and a sign before its number, E has no number and gets 0.
    profile.Add("B", {{"Kurzform", "Bert"}, {"Bestandsnummer", "12abc"}})
        .Add("A", {{"Name", "ohne Kurzform"}, {"Bestandsnummer", "abc"}})
        .Add("C", {{"kurzform", "Cäsar"}, {"Bestandsnummer", ""}})
        .Add("D", {{"Kurzform", "Dora"}, {"Bestandsnummer", "  -7"}})
        .Add("E", {{"Kurzform", "Emil"}});
    ASSERT_TRUE(data.ReadSetupIni());
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ((std::vector<std::string>{"B", "A", "C", "D", "E"}), Sections());

    struct Expected {
        const char* shortName;
        int32_t number;
    };
    const Expected expected[] = {{"Bert", 12}, {"Fehler", 0}, {"Cäsar", 0}, {"Dora", -7}, {"Emil", 0}};
    size_t i = 0;
    for (const CDataset* d : data.m_datasets) {
        EXPECT_EQ(expected[i].shortName, d->m_strShortName) << d->m_strSection;
        EXPECT_EQ(expected[i].number, d->m_nStockNumber) << d->m_strSection;
        EXPECT_EQ(0, d->m_bSelected);
        ++i;
    }
    EXPECT_EQ(data.m_datasets.back(), data.m_pNewDataset);
}

TEST_F(CatalogueReader, MissingOrEmptyCatalogueIsReportedOnce) {
    for (bool readable : {false, true}) {
        profile.readable = readable;  // unreadable file, or a file without sections
        headless::ScriptedUi fresh;
        // The platform must get ui back before fresh leaves its scope, or it would keep a dangling
        // pointer.
        Sys().ui = &fresh;
        EXPECT_FALSE(data.ReadSetupIni());
        EXPECT_EQ(std::vector<std::string>{"Fehler beim Einlesen der Setup.INI"}, fresh.Messages());
        EXPECT_TRUE(data.m_datasets.empty());
        Sys().ui = &ui;
    }
}

TEST_F(CatalogueReader, EmptyShortNameStopsAfterTheEarlierRecords) {
    // A present but empty Kurzform ends the read, unlike a missing one. Eins was stored before and
    // stays, Drei is not reached.
    profile.Add("Eins", {{"Kurzform", "Erster"}}).Add("Zwei", {{"Kurzform", ""}}).Add("Drei", {{"Kurzform", "x"}});
    EXPECT_FALSE(data.ReadSetupIni());
    EXPECT_EQ(std::vector<std::string>{"Fehler beim Einlesen der Setup.INI\nKurzform darf nicht leer sein"},
              ui.Messages());
    EXPECT_EQ(std::vector<std::string>{"Eins"}, Sections());
}

TEST_F(CatalogueReader, LongValuesAreCutToTheirBuffers) {
    // The 120 characters come back as 99, the 15 digits as 11.
    profile.Add("S", {{"Kurzform", std::string(120, 'k')}, {"Bestandsnummer", "123456789012345"}});
    ASSERT_TRUE(data.ReadSetupIni());
    EXPECT_EQ(std::string(99, 'k'), data.m_datasets.front()->m_strShortName);
    EXPECT_EQ(2147483647, data.m_datasets.front()->m_nStockNumber);  // "12345678901" clamped
}

TEST_F(CatalogueReader, ReadsEverySectionHoweverManyThereAre) {
    for (int i = 0; i < 300; ++i) profile.Add("Bestand" + std::to_string(i), {{"Kurzform", "K" + std::to_string(i)}});
    ASSERT_TRUE(data.ReadSetupIni());
    ASSERT_EQ(300u, data.m_datasets.size());
    EXPECT_EQ("Bestand299", data.m_datasets.back()->m_strSection);
    EXPECT_EQ("K299", data.m_datasets.back()->m_strShortName);
}

TEST_F(CatalogueReader, ReplacesEarlierRecords) {
    profile.Add("A", {{"Kurzform", "a"}});
    ASSERT_TRUE(data.ReadSetupIni());
    // Appending instead of replacing would give "A" twice.
    ASSERT_TRUE(data.ReadSetupIni());
    EXPECT_EQ(std::vector<std::string>{"A"}, Sections());
}

TEST_F(CatalogueReader, RefusesSectionNamesThatAreNoPlainDirectoryName) {
    // "nul.txt" and "Lpt1" show that device names are refused with an extension and in any case;
    // "tab\there" holds a control character.
    for (const char* bad : {"..", ".", "a\\b", "a/b", "C:x", "CON", "nul.txt", "Lpt1", "a*b", "a?b", "a\"b", "a|b",
                            "a<b", "a>b", "tab\there"}) {
        // Without this the name refused in the previous pass would still be in the profile and
        // fail the read first.
        profile.sections.clear();
        profile.Add("Gut", {{"Kurzform", "g"}}).Add(bad, {{"Kurzform", "b"}});
        headless::ScriptedUi fresh;
        Sys().ui = &fresh;
        EXPECT_FALSE(data.ReadSetupIni()) << bad;
        EXPECT_EQ(std::vector<std::string>{std::string("Fehler beim Einlesen der Setup.INI\nUngültiger Bestandsname: ") +
                                           bad},
                  fresh.Messages());
        Sys().ui = &ui;
    }
}

TEST(CatalogueNames, PlainDirectoryNames) {
    // These are near misses: CONSOLE only begins like a device name, and COM0 and LPT10 lie just
    // outside the numbers 1 to 9.
    for (const char* good : {"Norholz", "Tonhagen & Sohn", "Küchen 2.0", "CONSOLE", "COM0", "a.b", "LPT10"})
        EXPECT_TRUE(IsPlainDirectoryName(good)) << good;
}

TEST(LeadingDecimal, ParsesLikeTheCRunTime) {
    // Parsing stops at the first character that is no digit, and values outside 32 bits are
    // clamped. In "- 5" the blank after the sign leaves no digits, hence 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"12abc", 12},        {"abc", 0},          {"", 0},           {"  42", 42},      {"-17", -17},
        {"+5", 5},            {"1234567 K frei", 1234567},            {"2147483647", 2147483647},
        {"2147483648", 2147483647},                {"99999999999999999999 K", 2147483647},
        {"-99999999999", -2147483647 - 1},         {"- 5", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(value, ParseLeadingDecimal(text)) << text;
}

}  // namespace
}  // namespace setup
