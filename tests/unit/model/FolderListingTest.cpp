// One folder's listing as every walk takes it: the entries without "." and "..", and whether
// the listing reached its end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/FolderListing.h"
#include "support/FakeFileSystem.h"

namespace setup {
namespace {

using ::testing::ElementsAreArray;
using test::FakeFileSystem;

const std::string kFolder = "X:\\Dorv\\Stock";

struct ListingCase {
    const char* name;
    // Runs after the common entries are in place, so a case can break or remove what is already
    // there.
    std::function<void(FakeFileSystem&)> arrange;
    // A listing that opens and then fails is kPartWay even with no entry read; kNotSearched means
    // it could not be opened at all.
    FolderListing expected;
    std::vector<std::string> names;
};

class FolderListingOf : public ::testing::TestWithParam<ListingCase> {};

TEST_P(FolderListingOf, GivesWhatWasFoundAndWhetherItIsAll) {
    FakeFileSystem fs;
    fs.AddFileOfSize(kFolder + "\\a.dat", 1);
    // Adding this file also makes Sub an entry of the folder. The file itself is expected in no
    // case, because a listing covers one level only.
    fs.AddFileOfSize(kFolder + "\\Sub\\s.dat", 1);
    fs.AddDirectoryLink(kFolder + "\\Link");
    GetParam().arrange(fs);
    std::vector<FindEntry> entries(1);  // what was there before goes
    EXPECT_EQ(GetParam().expected, ListFolderEntries(fs, kFolder + "\\*.*", entries));
    std::vector<std::string> names;
    for (const FindEntry& entry : entries) names.push_back(entry.name);
    // The order counts as well: entries are expected as the file system gave them, unsorted.
    EXPECT_THAT(names, ElementsAreArray(GetParam().names));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderListingOf,
    ::testing::Values(
        ListingCase{"Whole", [](FakeFileSystem&) {}, FolderListing::kWhole, {"a.dat", "Sub", "Link"}},
        ListingCase{"PartWay", [](FakeFileSystem& fs) { fs.FailListingAfter(kFolder, 2); }, FolderListing::kPartWay,
                    {"a.dat", "Sub"}},
        ListingCase{"FailsBeforeAnyEntry", [](FakeFileSystem& fs) { fs.FailListingAfter(kFolder, 0); },
                    FolderListing::kPartWay, {}},
        ListingCase{"CannotBeSearched", [](FakeFileSystem& fs) { fs.Fail(FakeFileSystem::Call::kFind, kFolder + "\\*.*"); },
                    FolderListing::kNotSearched, {}},
        ListingCase{"Missing", [](FakeFileSystem& fs) { fs.Remove(kFolder); }, FolderListing::kNotSearched, {}},
        ListingCase{"Empty",
                    [](FakeFileSystem& fs) {
                        // Removing the folder takes its entries along, and adding it back leaves
                        // it empty. That must read as kWhole with no names, where a missing folder
                        // gives kNotSearched.
                        fs.Remove(kFolder);
                        fs.AddDirectory(kFolder);
                    },
                    FolderListing::kWhole, {}}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup
