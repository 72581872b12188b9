// The rules a repair keeps before it writes into a stock's folder: only a folder its record
// proves to be the installation's, never one of a stock registered in place, and the other
// stocks are read only when the folder rules have to decide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/StockRecord.h"
#include "platform/Platform.h"
#include "support/FakeFileSystem.h"
#include "upkeep/FolderRules.h"

namespace setup::test {
namespace {

TEST(RepairRefusal, WritesOnlyIntoTheFolderTheRecordProves) {
    const struct {
        const char* name;
        RecordRead read;
        bool inPlace;
        const char* folder;
        std::vector<OtherStock> others;
        const char* refusal;  // a part of the refusal; empty: the repair may write
        bool othersAsked;
    } cases[] = {
        {"the recorded folder", RecordRead::kRead, false, "C:\\Dorv\\Alpha", {}, "", true},
        {"the recorded folder with a backslash", RecordRead::kRead, false, "C:\\Dorv\\Alpha\\", {}, "", true},
        {"registered in place", RecordRead::kRead, true, "C:\\Dorv\\Alpha", {}, "", false},
        {"registered in place without a record", RecordRead::kMissing, true, "C:\\Dorv\\Alpha", {}, "", false},
        {"no record", RecordRead::kMissing, false, "C:\\Dorv\\Alpha", {}, "keine Dateiliste", false},
        {"a record that cannot be used", RecordRead::kUnusable, false, "C:\\Dorv\\Alpha", {}, "nicht zu verwenden",
         false},
        {"no folder known", RecordRead::kRead, false, "", {}, "kein Ordner bekannt", false},
        {"another folder than the record's", RecordRead::kRead, false, "C:\\Dorv\\Anders", {},
         "nur der bei der Installation verzeichnete Ordner", true},
        {"a folder that holds another stock's", RecordRead::kRead, false, "C:\\Dorv\\Alpha",
         {OtherStock{"Beta", "C:\\Dorv\\Alpha\\Beta", true}}, "nie ein Ordner mit anderen Beständen", true},
        {"a link where the folder was", RecordRead::kRead, false, "C:\\Dorv\\Verweis", {}, "keiner Verknüpfung folgen",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileSystem files;
        files.AddDirectory("C:\\Dorv\\Alpha\\Beta");
        files.AddDirectory("C:\\Dorv\\Anders");
        files.AddDirectoryLink("C:\\Dorv\\Verweis");
        const ScopedPlatform platform(Platform{.fs = &files});
        StockRecord record;
        record.folder = "C:\\Dorv\\Alpha";
        record.identity = IdentityOf(record.folder);
        ASSERT_TRUE(record.identity);
        bool asked = false;
        const std::string refusal = RepairRefusal(files, c.read, c.inPlace, c.folder, record, [&] {
            asked = true;
            return c.others;
        });
        if (*c.refusal) {
            EXPECT_NE(std::string::npos, refusal.find(c.refusal)) << refusal;
        } else {
            EXPECT_EQ("", refusal);
        }
        EXPECT_EQ(c.othersAsked, asked);
    }
}

}  // namespace
}  // namespace setup::test
