// Removing a stock the copy engine installed: the stock's files and the database file go,
// and the target folder with the last stock when this installation made it and nothing
// else is left in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "install/StockRecord.h"
#include "support/AlphaInstallation.h"
#include "upkeep/StockRemoval.h"

namespace setup::test {
namespace {

using StockRemovalTest = AlphaInstallation;

// The target folder goes with the last stock and the database file when this installation
// made it and nothing else is left in it.
TEST_F(StockRemovalTest, TheTargetFolderGoesWithTheLastStockWhenTheInstallationMadeIt) {
    const struct {
        const char* name;
        bool thereBefore;
        const char* userFile;  // left in the target by the user; null for none
        bool gone;
    } cases[] = {
        {"made by the installation", false, nullptr, true},
        {"there before", true, nullptr, false},
        {"a user's file in it", false, "C:\\Dorv\\notiz.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs.Remove("C:\\Dorv");
        if (c.thereBefore) fs.AddDirectory("C:\\Dorv");
        ASSERT_EQ(COPY_DONE, Install());
        StockRecord record;
        std::string problem;
        ASSERT_EQ(RecordRead::kRead, ReadStockRecord("Alpha", record, problem)) << problem;
        EXPECT_EQ(!c.thereBefore, record.madeTarget);
        // A new edition keeps what the first installation knew.
        ASSERT_EQ(COPY_DONE, Install());
        ASSERT_EQ(RecordRead::kRead, ReadStockRecord("Alpha", record, problem)) << problem;
        EXPECT_EQ(!c.thereBefore, record.madeTarget);
        if (c.userFile) fs.AddFile(c.userFile, "eigen");

        std::vector<std::string> notes;
        const RemovalNote note = [&](const std::string& text, bool) { notes.push_back(text); };
        EXPECT_EQ(RemovalEnd::kGone, RemoveStock(fs, {"Alpha", {}}, note));
        EXPECT_FALSE(fs.IsFile("C:\\Dorv\\Dorv_cbp.mdw"));
        EXPECT_EQ(c.gone, !fs.Find("C:\\Dorv"));
        EXPECT_EQ(c.gone, std::find(notes.begin(), notes.end(),
                                    "Ordner entfernt: C:\\Dorv (von der Installation angelegt)") != notes.end());
        if (c.userFile) {
            EXPECT_EQ("eigen", Content(c.userFile));
        }
    }
}

}  // namespace
}  // namespace setup::test
