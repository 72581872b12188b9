// What a stock's copied file gets afterwards, by what the size scan saw of its source and
// whether the copy succeeded: no call at all, a reset, or a reset only of a file that is there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "install/CopiedFileAttributes.h"
#include "support/FakeFileSystem.h"

namespace setup::test {
namespace {

const char kTo[] = "C:\\Dorv\\S\\datei.dat";

struct AttributeCase {
    const char* name;
    bool copied;
    std::optional<uint32_t> source;  // none: not seen by a scan
    bool destinationThere;
    unsigned destinationAttributes;  // of the file there after the copy
    AttributeWork work;
    std::vector<std::string> calls;  // on the file system
};

class CopiedFileAttributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(CopiedFileAttributes, AskAndChangeOnlyWhatNeedsIt) {
    const AttributeCase& c = GetParam();
    FakeFileSystem fs;
    fs.AddDirectory("C:\\Dorv\\S");
    if (c.destinationThere) fs.AddFile(kTo, "daten", c.destinationAttributes);

    EXPECT_EQ(c.work, AttributeWorkAfterCopy(c.copied, c.source));
    FinishCopiedFile(fs, kTo, c.copied, c.source);

    EXPECT_EQ(c.calls, fs.log);
    // Whatever the case, a file there afterwards has no attribute the source could give it.
    if (c.destinationThere) {
        EXPECT_EQ(0u, fs.Find(kTo)->attributes & kResettableAttributes);
    }
}

const std::string kExists = std::string("query ") + kTo;
const std::string kReset = std::string("reset ") + kTo;

INSTANTIATE_TEST_SUITE_P(
    Cases, CopiedFileAttributes,
    ::testing::Values(
        AttributeCase{"copied_from_a_plain_source", true, 0u, true, 0, AttributeWork::kNone, {}},
        AttributeCase{"copied_from_a_source_only_marked_for_backup", true, kAttributeArchive, true, kAttributeArchive,
                      AttributeWork::kNone, {}},
        AttributeCase{"copied_from_a_read_only_source", true, kAttributeReadOnly, true, kAttrReadOnly,
                      AttributeWork::kReset, {kReset}},
        AttributeCase{"copied_from_a_hidden_source", true, kAttributeHidden, true, kAttrHidden, AttributeWork::kReset,
                      {kReset}},
        AttributeCase{"copied_from_a_hidden_system_source", true, kAttributeSystem | kAttributeHidden, true,
                      kAttrSystem | kAttrHidden, AttributeWork::kReset, {kReset}},
        AttributeCase{"copied_from_a_temporary_source", true, kAttributeTemporary, true, kAttributeTemporary,
                      AttributeWork::kReset, {kReset}},
        AttributeCase{"copied_from_a_source_no_scan_saw", true, std::nullopt, true, kAttrReadOnly,
                      AttributeWork::kReset, {kReset}},
        // The copy failed: an earlier file refused to be replaced, or nothing is there.
        AttributeCase{"destination_refused_a_plain_source", false, 0u, true, kAttrReadOnly,
                      AttributeWork::kResetIfThere, {kExists, kReset}},
        AttributeCase{"destination_refused_a_read_only_source", false, kAttributeReadOnly, true,
                      kAttrReadOnly | kAttrHidden, AttributeWork::kResetIfThere, {kExists, kReset}},
        AttributeCase{"failed_copy_with_nothing_there", false, kAttributeReadOnly, false, 0,
                      AttributeWork::kResetIfThere, {kExists}}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup::test
