// The registry wait box: shows itself, paints once, writes one key per selected stock and
// closes itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InstallScope.h"
#include "MemoryRegistry.h"
#include "install/ConfigureWaitDlg.h"
#include "support/FakeFileSystem.h"

namespace setup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kBase = "SOFTWARE\\Kelvaro\\Version 2.0\\";

std::vector<unsigned char> Sz(const std::string& text) {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

class ConfigureWaitDlgTest : public ::testing::Test {
protected:
    ConfigureWaitDlgTest() { scope.data.SetTargetPath("C:\\Dorv"); }

    int Run() {
        CConfigureWaitDlg box;
        const int result = box.DoModal();
        EXPECT_EQ(0, scope.ui.WaitCursorCount()) << "wait cursor left on";
        EXPECT_EQ(0, registry.OpenHandles()) << "key left open";
        return result;
    }

    void ExpectStock(const std::string& section, const std::string& path, const std::string& maker,
                     std::vector<unsigned char> number) {
        const std::string key = kBase + section;
        const RegistryValue* pfad = registry.Value(key, "Pfad");
        const RegistryValue* hersteller = registry.Value(key, "Herstellername");
        const RegistryValue* bestand = registry.Value(key, "Bestandsnummer");
        ASSERT_TRUE(pfad && hersteller && bestand) << key;
        EXPECT_EQ(kRegSz, pfad->type);
        EXPECT_EQ(Sz(path), pfad->data);
        EXPECT_EQ(kRegSz, hersteller->type);
        EXPECT_EQ(Sz(maker), hersteller->data);
        EXPECT_EQ(kRegDword, bestand->type);
        EXPECT_EQ(number, bestand->data);
    }

    FakeFileSystem files;
    MemoryRegistry registry;
    InstallScope scope{files, registry};
};

TEST_F(ConfigureWaitDlgTest, WithNothingSelectedShowsItselfAndWritesNothing) {
    scope.AddStock("A", "Alpha", 1, false, 3);
    std::vector<std::string> pumpedWith;
    scope.ui.onPump = [&](headless::HeadlessDialogWindow* window) {
        pumpedWith.push_back(window ? window->Control(IDC_WAIT_TEXT).text : "(none)");
    };

    EXPECT_EQ(WIZARD_BACK, Run());

    EXPECT_THAT(scope.reg.log, IsEmpty());
    EXPECT_EQ(0u, registry.KeyCount());
    // Shown before its one pump, so that it paints; closed by itself without a script step.
    EXPECT_THAT(pumpedWith, ElementsAre("Bitte warten Sie, während Setup das System konfiguriert."));
    EXPECT_THAT(scope.ui.Log(), ElementsAre("show ", "hide ", "end  10"));
    EXPECT_THAT(scope.ui.Failures(), IsEmpty());
}

TEST_F(ConfigureWaitDlgTest, WritesOneKeyPerSelectedStockInCatalogueOrder) {
    scope.AddStock("Tonhagen", "V&B", 17, true, 3);
    scope.AddStock("Glasora", "Glasora", 5, false, 2);
    scope.AddStock("Norholz", "Norholz Küchen", 0x01020304, true, 1);
    // The stock number is not looked at: a selected stock is registered whatever it is.
    scope.AddStock("Muster", "Muster", 0, true, 1);
    std::vector<size_t> writtenAtPump;
    scope.ui.onPump = [&](headless::HeadlessDialogWindow*) { writtenAtPump.push_back(scope.reg.log.size()); };

    EXPECT_EQ(WIZARD_BACK, Run());

    EXPECT_THAT(writtenAtPump, ElementsAre(0u)) << "one pump, before any writing";
    EXPECT_THAT(scope.reg.log,
                ElementsAre("create " + kBase + "Tonhagen", "set Pfad", "set Herstellername", "set Bestandsnummer",
                            "close", "create " + kBase + "Norholz", "set Pfad", "set Herstellername",
                            "set Bestandsnummer", "close", "create " + kBase + "Muster", "set Pfad",
                            "set Herstellername", "set Bestandsnummer", "close"));
    ExpectStock("Tonhagen", "C:\\Dorv\\Tonhagen", "V&B", {17, 0, 0, 0});
    ExpectStock("Norholz", "C:\\Dorv\\Norholz", "Norholz Küchen", {4, 3, 2, 1});
    ExpectStock("Muster", "C:\\Dorv\\Muster", "Muster", {0, 0, 0, 0});
    EXPECT_FALSE(registry.HasKey(kBase + "Glasora"));
    EXPECT_EQ(3u, registry.ValueCount(kBase + "Tonhagen"));
}

TEST_F(ConfigureWaitDlgTest, SecondRunOverwritesTheThreeValuesAndKeepsEverythingElse) {
    registry.Put(kBase + "Tonhagen", "Pfad", kRegSz, Sz("E:\\Alt\\Tonhagen"));
    registry.Put(kBase + "Tonhagen", "Herstellername", kRegSz, Sz("Alt"));
    registry.Put(kBase + "Tonhagen", "Bestandsnummer", kRegSz, Sz("9"));
    registry.Put(kBase + "Tonhagen", "Fremd", kRegDword, {1, 0, 0, 0});
    registry.Put(kBase + "Frueher", "Pfad", kRegSz, Sz("E:\\Alt\\Frueher"));
    scope.AddStock("Tonhagen", "V&B", 17, true, 3);
    scope.AddStock("Frueher", "F", 2, false, 3);

    EXPECT_EQ(WIZARD_BACK, Run());

    ExpectStock("Tonhagen", "C:\\Dorv\\Tonhagen", "V&B", {17, 0, 0, 0});
    ASSERT_TRUE(registry.Value(kBase + "Tonhagen", "Fremd"));
    EXPECT_EQ(4u, registry.ValueCount(kBase + "Tonhagen"));
    ASSERT_TRUE(registry.Value(kBase + "Frueher", "Pfad"));
    EXPECT_EQ(Sz("E:\\Alt\\Frueher"), registry.Value(kBase + "Frueher", "Pfad")->data);
}

TEST_F(ConfigureWaitDlgTest, StockWhoseKeyCannotBeCreatedIsSkippedAndTheRestGoOn) {
    scope.AddStock("Gesperrt", "G", 1, true, 1);
    scope.AddStock("Offen", "O", 2, true, 1);
    scope.reg.failCreate.insert(kBase + "Gesperrt");

    CConfigureWaitDlg box;
    EXPECT_EQ(WIZARD_BACK, box.DoModal());

    EXPECT_EQ(0u, registry.ValueCount(RecordingRegistry::kDecoyKey)) << "values written through a failed key";
    EXPECT_FALSE(registry.HasKey(kBase + "Gesperrt"));
    ExpectStock("Offen", "C:\\Dorv\\Offen", "O", {2, 0, 0, 0});
    EXPECT_THAT(scope.ui.Messages(), IsEmpty());
    EXPECT_EQ(0, scope.ui.WaitCursorCount());
}

}  // namespace
}  // namespace setup::test
