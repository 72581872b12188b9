// The shape every record file shares: its lines, its file lines and numbers, and the trusted
// read that stands before any record is believed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/RecordFile.h"
#include "support/FakeFileSystem.h"

namespace setup::test {
namespace {

using ::testing::ElementsAreArray;

// Checks record files in three layers: splitting a text into lines, reading and writing the lines
// and numbers in them, and fetching the text from a file that must first pass several checks. The
// first two layers work on plain strings, the last on a fake file system. Most cases stand in
// tables, where each row runs as a test of its own under the row's name, so these names must be
// unique within their table and made of letters and digits.
struct LinesCase {
    const char* name;
    std::string text;
    bool wholeOnly;
    std::vector<std::string> lines;
    bool endsWhole;
};

class RecordLinesSplit : public ::testing::TestWithParam<LinesCase> {};

TEST_P(RecordLinesSplit, AtEveryLineFeedWithoutTheCarriageReturnBeforeIt) {
    // The two arguments are independent of the final check: wholeOnly decides whether an
    // unfinished last line is handed out, while EndsWhole reports the missing line feed either
    // way.
    RecordLines lines(GetParam().text, GetParam().wholeOnly);
    std::vector<std::string> got;
    for (std::string_view line; lines.Next(line);) {
        // Copies the characters, as the view given by Next is reused for the following line.
        got.emplace_back(line);
        // Number counts from 1 and belongs to the line just handed out. Empty lines count as well,
        // so a reported number fits the text as an editor shows it.
        EXPECT_EQ(got.size(), lines.Number());
    }
    EXPECT_THAT(got, ElementsAreArray(GetParam().lines));
    EXPECT_EQ(GetParam().endsWhole, lines.EndsWhole());
}

// A line ends at a line feed, and at most one carriage return before it is dropped: "a\r\r\n"
// gives "a\r", and a carriage return inside a line stays. For "a\r\nb" the unfinished b is read or
// left out depending on wholeOnly, but the text never counts as whole. An empty text does.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordLinesSplit,
    ::testing::Values(LinesCase{"Empty", "", false, {}, true},
                      LinesCase{"CrLf", "a=1\r\nb=2\r\n", false, {"a=1", "b=2"}, true},
                      LinesCase{"LfOnly", "a=1\nb=2\n", false, {"a=1", "b=2"}, true},
                      LinesCase{"EmptyLineKept", "a\r\n\r\nb\r\n", false, {"a", "", "b"}, true},
                      LinesCase{"OnlyOneCarriageReturnTaken", "a\r\r\n", false, {"a\r"}, true},
                      LinesCase{"InnerCarriageReturnStays", "a\rb\r\n", false, {"a\rb"}, true},
                      LinesCase{"LastLineWithoutBreakRead", "a\r\nb", false, {"a", "b"}, false},
                      LinesCase{"LastLineWithoutBreakLeftOut", "a\r\nb", true, {"a"}, false},
                      LinesCase{"NoBreakAtAllLeftOut", "abc", true, {}, false},
                      LinesCase{"WholeTextWholeOnly", "a\r\nb\r\n", true, {"a", "b"}, true}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

struct FileLineCase {
    const char* name;
    std::string text;  // after the key
    // Serves both as the expected result and as the verdict: an empty value means that the line
    // must be refused.
    std::optional<RecordedFile> file;  // none: refused
};

class RecordFileLine : public ::testing::TestWithParam<FileLineCase> {};

TEST_P(RecordFileLine, ReadsSizeTimeFingerprintAndPathOrRefuses) {
    RecordedFile file;
    const bool read = ParseFileLine(GetParam().text, file);
    ASSERT_EQ(GetParam().file.has_value(), read) << GetParam().text;
    // A refused row has no expected file, so the comparisons below would reach into an empty
    // optional.
    if (!read) return;
    EXPECT_EQ(GetParam().file->path, file.path);
    EXPECT_EQ(GetParam().file->size, file.size);
    EXPECT_EQ(GetParam().file->modified, file.modified);
    // Compares character by character, so a row that is accepted has to be spelled exactly as
    // FileLine writes it.
    EXPECT_EQ(GetParam().file->fingerprint, file.fingerprint);
    // Written back, it is the same line.
    EXPECT_EQ("Datei=" + GetParam().text + "\r\n", FileLine("Datei=", file));
}

// The two halves differ and the first begins with a zero digit, so swapped halves or a lost
// leading zero can be told apart.
const Fingerprint kPrint{0x0123456789abcdefull, 0xfedcba9876543210ull};
// Made by FingerprintText, so the rows follow its spelling. It has to stand before the table that
// uses it.
const std::string kPrintText = FingerprintText(kPrint);

// The fields are size, time, an optional fingerprint and the path. In "3\t4\ta\tb" the third field
// does not begin with xxh3:, so all the rest is the path, tab included. With that prefix the field
// must be a valid fingerprint and a path must follow. Times may be negative, sizes may not carry a
// sign, and 18446744073709551616 is 2^64, one more than the size can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFileLine,
    ::testing::Values(
        FileLineCase{"Plain", "12\t1700000000\tSub\\a.dat", RecordedFile{"Sub\\a.dat", 12, 1700000000}},
        FileLineCase{"BeyondFourGiB", "5000000000\t-5\ta", RecordedFile{"a", 5000000000ull, -5}},
        FileLineCase{"Fingerprinted", "3\t4\txxh3:" + kPrintText + "\ta.dat", RecordedFile{"a.dat", 3, 4, kPrint}},
        FileLineCase{"TabInPathKept", "3\t4\ta\tb", RecordedFile{"a\tb", 3, 4}},
        FileLineCase{"NoPath", "3\t4\t", std::nullopt},
        FileLineCase{"NoTime", "3\ta.dat", std::nullopt},
        FileLineCase{"SizeNotANumber", "x\t4\ta.dat", std::nullopt},
        FileLineCase{"SizeWithSign", "+3\t4\ta.dat", std::nullopt},
        FileLineCase{"NegativeSize", "-3\t4\ta.dat", std::nullopt},
        FileLineCase{"TimeWithTail", "3\t4s\ta.dat", std::nullopt},
        FileLineCase{"EmptyTime", "3\t\ta.dat", std::nullopt},
        FileLineCase{"BrokenFingerprint", "3\t4\txxh3:zz\ta.dat", std::nullopt},
        FileLineCase{"FingerprintWithoutPath", "3\t4\txxh3:" + kPrintText, std::nullopt},
        FileLineCase{"SizeTooLarge", "18446744073709551616\t4\ta", std::nullopt}),
    [](const ::testing::TestParamInfo<FileLineCase>& info) { return std::string(info.param.name); });

TEST(RecordNumbers, WholeNumbersInEitherBaseOnly) {
    uint64_t unsignedNumber = 0;
    int64_t signedNumber = 0;
    // Leading zeros are fine, and the base has to be given by the caller.
    EXPECT_TRUE(ParseRecordNumber("00000000000000ff", unsignedNumber, 16));
    EXPECT_EQ(255u, unsignedNumber);
    EXPECT_TRUE(ParseRecordNumber("-42", signedNumber));
    EXPECT_EQ(-42, signedNumber);
    // The whole text must be the number, with no blanks, prefix or fraction. 9223372036854775808
    // is 2^63, one above the largest signed value, and is refused instead of wrapping to a
    // negative number.
    for (const char* refused : {"", " 1", "1 ", "0x1", "1.5", "9223372036854775808"})
        EXPECT_FALSE(ParseRecordNumber(refused, signedNumber)) << refused;
    // The f alone would be a valid digit; the g after it refuses the whole text.
    EXPECT_FALSE(ParseRecordNumber("fg", unsignedNumber, 16));
}

TEST(RecordText, KeyLinesAndTheirFolder) {
    EXPECT_EQ("Ordner=C:\\Dorv\\Alpha\r\n", KeyLine("Ordner=", "C:\\Dorv\\Alpha"));
    // With an empty value the key stands alone, which is how a header line is made.
    EXPECT_EQ("DORV-Dateiliste 2\r\n", KeyLine("DORV-Dateiliste 2", ""));
    EXPECT_EQ("C:\\ProgramData\\Kelvaro\\Dateilisten", RecordFolder("C:\\ProgramData", "Dateilisten"));
    // A drive's root already ends in a backslash, and no second one may be added.
    EXPECT_EQ("C:\\Kelvaro\\Programmkopie", RecordFolder("C:\\", "Programmkopie"));
    // The last text is given with its length, because a plain literal would end at the zero and
    // leave just "a". A zero counts as a break like the two line characters.
    for (const std::string& broken : {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)})
        EXPECT_TRUE(HasLineBreak(broken));
    // A tab does not break a line, which agrees with the file lines above, where a path may
    // contain one.
    EXPECT_FALSE(HasLineBreak("C:\\Dorv\\a\tb.dat"));
}

const char kRecord[] = "C:\\ProgramData\\Kelvaro\\Dateilisten\\Alpha.txt";

struct TrustedReadCase {
    const char* name;
    // Runs after an intact record has been put in place, so each row describes a single departure
    // from the good case.
    std::function<void(FakeFileSystem&)> arrange;
    RecordFileRead expected;
    bool failure;  // of the file system, not a verdict on the file
};

class TrustedRecordRead : public ::testing::TestWithParam<TrustedReadCase> {};

TEST_P(TrustedRecordRead, GivesTheTextOnlyOfAWholePlainTrustedFile) {
    FakeFileSystem files;
    files.AddFile(kRecord, "DORV-Dateiliste 2\r\n");
    GetParam().arrange(files);
    // Filled beforehand, so a read that reports success without setting the text is noticed.
    std::string text = "left over";
    const RecordFileRead read = ReadTrustedRecordFile(files, files, kRecord, text);
    EXPECT_EQ(GetParam().expected, read);
    // Missing, not a plain file and not trusted are verdicts on the file and no failures. A file
    // that could not be examined, opened or read to its end is a failure, as its real state
    // remains unknown.
    EXPECT_EQ(GetParam().failure, IsReadFailure(read));
    if (read == RecordFileRead::kRead) {
        EXPECT_TRUE(text == files.Find(kRecord)->data);
    }
}

// A link is refused although the text behind it is the same as in the good case, so the kind of
// file decides before its content. In the last row the file claims 19 bytes, the length of the
// header line with its break, but the read ends before that and the result is a cut record, not a
// shorter valid one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrustedRecordRead,
    ::testing::Values(
        TrustedReadCase{"Whole", [](FakeFileSystem&) {}, RecordFileRead::kRead, false},
        TrustedReadCase{"Missing", [](FakeFileSystem& files) { files.Remove(kRecord); }, RecordFileRead::kMissing, false},
        TrustedReadCase{"StatusUnknown", [](FakeFileSystem& files) { files.Fail(FakeFileSystem::Call::kQuery, kRecord); },
                        RecordFileRead::kNotExamined, true},
        TrustedReadCase{"AFolder",
                        [](FakeFileSystem& files) {
                            // The intact file has to go first, since the folder takes the same
                            // path.
                            files.Remove(kRecord);
                            files.AddDirectory(kRecord);
                        },
                        RecordFileRead::kNotAFile, false},
        TrustedReadCase{"ALink",
                        [](FakeFileSystem& files) {
                            files.Remove(kRecord);
                            files.AddFileLink(kRecord, "DORV-Dateiliste 2\r\n");
                        },
                        RecordFileRead::kNotAFile, false},
        TrustedReadCase{"NotTrusted", [](FakeFileSystem& files) { files.untrustedRecords.insert(kRecord); },
                        RecordFileRead::kNotTrusted, false},
        TrustedReadCase{"CannotBeOpened", [](FakeFileSystem& files) { files.Fail(FakeFileSystem::Call::kOpen, kRecord); },
                        RecordFileRead::kNotOpened, true},
        TrustedReadCase{"ReadEndsEarly", [](FakeFileSystem& files) { files.AddFileOfSize(kRecord, 19); },
                        RecordFileRead::kCutShort, true}),
    [](const ::testing::TestParamInfo<TrustedReadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup::test
