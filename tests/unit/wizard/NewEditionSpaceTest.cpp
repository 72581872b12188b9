// The space a stock's copy needs, as the selection page and the copy page show and check it:
// a first installation counts the whole stock; a new edition over the stock's own earlier
// installation counts what its copy adds, with a record the program wrote, one written by
// the previous versions, or none it can use.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "support/Pages.h"
#include "support/WizardFixture.h"
#include "res/ResourceIds.h"

namespace setup::testing {
namespace {

using headless::HeadlessDialogWindow;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// The earlier installation found on drive C: before the run.
enum class Earlier {
    kNone,           // nothing there: a first installation
    kInstalled,      // installed by the program, with the record it writes
    kRecordV2,       // a record as the previous version wrote it, by hand
    kRecordV1,       // a record of the earliest versions: the folder and its files only
    kOtherFolder,    // a record that names another folder: of no use
};

struct SpaceCase {
    const char* name;
    Earlier earlier;
    bool newEdition;      // the medium holds the next edition (one file changed, one new, one gone)
    int clustersShort;    // the free space given: exactly what is counted, less this many clusters
};

class NewEditionSpace : public WizardFixture, public ::testing::WithParamInterface<SpaceCase> {
protected:
    NewEditionSpace() {
        struct statvfs info {};
        if (statvfs(DriveC().c_str(), &info) == 0) cluster = static_cast<int64_t>(info.f_frsize ? info.f_frsize : info.f_bsize);
        // Every file of the stock in flight at once: the need does not hang on the order.
        Fs().sourceKind = SourceKind::kNetwork;
    }

    void Next(const char* caption) {
        ui.On(caption, [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); });
    }
    fs::path Stock() const { return Medium() / "Dorv" / "Glasora"; }
    fs::path Installed() const { return DriveC() / "Dorv" / "Glasora"; }
    // A file's room as the size scan counts it.
    int64_t Rounded(uint64_t size) const { return (static_cast<int64_t>(size) / cluster + 1) * cluster; }

    // One run of the wizard that ticks Glasora; what the pages showed lands in the members.
    void RunCustomGlasora(bool expectCopy) {
        Next(kWelcome);
        Next(kTargetPath);
        ui.On(kInstallType, [](HeadlessDialogWindow& p) {
            p.Click(IDC_CUSTOM);
            p.Click(IDC_NEXT);
        });
        ui.On(kSelect, [this](HeadlessDialogWindow& p) {
            const int rows = p.ListGetItemCount(IDC_DATASET_LIST);
            for (int row = 0; row < rows; ++row) {
                if (p.ListGetItemText(IDC_DATASET_LIST, row, 0) != "Glasora") continue;
                rowText = p.ListGetItemText(IDC_DATASET_LIST, row, 1);
                p.ToggleCheck(IDC_DATASET_LIST, row);
            }
            requiredText = Text(p, IDC_REQUIRED);
            p.Click(IDC_NEXT);
        });
        if (expectCopy) {
            Next(kFinish);
        } else {
            ui.On(kSelect, [](HeadlessDialogWindow& p) { p.Click(IDCANCEL); });
        }
        ui.onPump = [this](HeadlessDialogWindow* page) {
            if (page && page->Caption() == std::string(kCopy) && !Text(*page, IDC_REQUIRED).empty())
                copyLines = {Text(*page, IDC_AVAILABLE), Text(*page, IDC_REQUIRED)};
        };
        ui.onMessage = [this](const std::string& text) {
            if (text != kNoSpaceMessage || ui.OpenDialogs().empty()) return;
            const HeadlessDialogWindow* copy = ui.OpenDialogs().back();
            if (copy->Caption() == std::string(kCopy)) copyLines = {Text(*copy, IDC_AVAILABLE), Text(*copy, IDC_REQUIRED)};
        };
        RunSetup();
        ui.onPump = nullptr;
        ui.onMessage = nullptr;
    }

    void Write(const fs::path& file, const std::string& data, int minutesLater) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << data;
        fs::last_write_time(file, fs::last_write_time(Stock() / "Texturen" / "weiss.bmp") + std::chrono::minutes(minutesLater));
    }

    static int64_t Seconds(const fs::path& file) {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::file_clock::to_sys(fs::last_write_time(file)).time_since_epoch())
            .count();
    }

    // The record of the installed Glasora as the earlier versions wrote it.
    void WriteOldRecord(int version, const std::string& folder) {
        std::string text = "DORV-Dateiliste " + std::to_string(version) + "\r\n";
        if (version == 2) text += "Bestand=Glasora\r\nArt=Installation\r\n";
        text += "Ordner=" + folder + "\r\n";
        for (const std::string& relative : FilesBelow(Installed())) {
            std::string dos = relative;
            for (char& c : dos) c = c == '/' ? '\\' : c;
            const fs::path file = Installed() / relative;
            text += "Datei=" + std::to_string(fs::file_size(file)) + "\t" + std::to_string(Seconds(file)) + "\t" + dos + "\r\n";
        }
        std::ofstream(DriveC() / "ProgramData" / "Kelvaro" / "Dateilisten" / "Glasora.txt", std::ios::binary) << text;
    }

    int64_t cluster = 4096;
    std::string rowText, requiredText;
    Strings copyLines;
};

TEST_P(NewEditionSpace, CountsWhatTheCopyNeeds) {
    const SpaceCase& c = GetParam();
    if (c.earlier != Earlier::kNone) {
        SetFreeSpaceText("99999999 K frei");
        RunCustomGlasora(true);
        ASSERT_EQ(FilesBelow(Stock()), FilesBelow(Installed()));
        if (c.earlier == Earlier::kRecordV2) WriteOldRecord(2, "C:\\Dorv\\Glasora");
        if (c.earlier == Earlier::kRecordV1) WriteOldRecord(1, "C:\\Dorv\\Glasora");
        if (c.earlier == Earlier::kOtherFolder) {
            fs::create_directories(DriveC() / "Anderswo" / "Glasora");
            WriteOldRecord(2, "C:\\Anderswo\\Glasora");
        }
    }
    std::map<std::string, std::string> before;
    for (const std::string& file : FilesBelow(DriveC() / "Dorv")) before[file] = ReadFile(DriveC() / "Dorv" / file);

    int64_t full = 0;
    for (const std::string& file : FilesBelow(Stock())) full += Rounded(fs::file_size(Stock() / file));
    const bool overItsOwn =
        c.earlier == Earlier::kInstalled || c.earlier == Earlier::kRecordV2 || c.earlier == Earlier::kRecordV1;
    // The same edition again leaves every file as it is.
    int64_t neededK = overItsOwn ? 0 : full / 1024;
    if (c.newEdition) {
        const std::string changed(5000, 'n'), added(3000, 'a');
        Write(Stock() / "Sanitaer" / "Waschtisch" / "wt60.dat", changed, 1);
        Write(Stock() / "Texturen" / "neu.bmp", added, 1);
        fs::remove(Stock() / "Sanitaer" / "WC" / "wand_wc.dat");
        full = 0;
        for (const std::string& file : FilesBelow(Stock())) full += Rounded(fs::file_size(Stock() / file));
        neededK = full / 1024;
        // Both written files in flight at once; the one they replace is still there.
        if (overItsOwn) neededK = (Rounded(changed.size()) + Rounded(added.size()) + 1023) / 1024;
    }
    const int64_t requiredK = 78 + neededK;
    const int64_t freeK = requiredK - c.clustersShort * cluster / 1024;
    SetFreeSpaceText(std::to_string(freeK) + " K frei");
    const size_t messagesBefore = ui.Messages().size();

    RunCustomGlasora(c.clustersShort == 0);

    EXPECT_EQ(std::to_string(neededK) + " K", rowText);
    EXPECT_EQ(std::to_string(requiredK) + " K", requiredText);
    EXPECT_EQ((Strings{"Freier Festplattenspeicher: " + std::to_string(freeK) + " K",
                       "Größe der zu installierenden Files: " + std::to_string(requiredK) + " K"}),
              copyLines);
    const Strings messages(ui.Messages().begin() + static_cast<long>(messagesBefore), ui.Messages().end());
    if (c.clustersShort == 0) {
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        EXPECT_EQ(FilesBelow(Stock()), FilesBelow(Installed()));
        for (const std::string& file : FilesBelow(Stock()))
            EXPECT_EQ(ReadFile(Stock() / file), ReadFile(Installed() / file)) << file;
        EXPECT_EQ((Strings{"Glasora"}), RegisteredStocks());
    } else {
        EXPECT_EQ((Strings{kNoSpaceMessage, kCancelledMessage}), messages);
        std::map<std::string, std::string> after;
        for (const std::string& file : FilesBelow(DriveC() / "Dorv")) after[file] = ReadFile(DriveC() / "Dorv" / file);
        EXPECT_EQ(before, after) << "the refused copy changed the installation";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewEditionSpace,
    ::testing::Values(SpaceCase{"FirstInstallation", Earlier::kNone, false, 0},
                      SpaceCase{"FirstInstallationOneClusterShort", Earlier::kNone, false, 1},
                      SpaceCase{"SameEditionAgain", Earlier::kInstalled, false, 0},
                      SpaceCase{"NewEditionThatFits", Earlier::kInstalled, true, 0},
                      SpaceCase{"NewEditionOneClusterShort", Earlier::kInstalled, true, 1},
                      SpaceCase{"RecordOfThePreviousVersion", Earlier::kRecordV2, true, 0},
                      SpaceCase{"RecordOfThePreviousVersionOneClusterShort", Earlier::kRecordV2, true, 1},
                      SpaceCase{"RecordOfTheEarliestVersions", Earlier::kRecordV1, true, 0},
                      SpaceCase{"RecordOfAnotherFolderCountsTheWholeStock", Earlier::kOtherFolder, true, 1}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup::testing
