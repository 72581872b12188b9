// Reading, listing and deleting keys of the Linux registry file as an import leaves them,
// and the file operations the runs that look after installed stocks need.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PosixTestSupport.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "platform/posix/registry/RegistryFileFormat.h"
#include "platform/posix/registry/RegistryFile.h"

namespace setup::posix {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using test::TemporaryFolder;
using testing::WriteFile;

// Registry text that the first four registry tests share: each test gets a fresh copy in its own
// folder, and the ones that must leave the file alone compare it byte for byte with this string.
// Its sections are applied from top to bottom, as an import would do it. The later alpha section
// therefore adds to the earlier Alpha, removes Alt and sets Herstellername, because key names
// ignore letter case. Gamma has no section of its own and exists only through Gamma\Unter, and
// Delta appears only in a deleting key line.
const char kFile[] =
    "REGEDIT4\r\n"
    "\r\n"
    "; a comment\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Alpha]\r\n"
    "\"Pfad\"=\"C:\\\\Dorv\\\\Alpha \\\"A\\\"\"\r\n"
    "\"Bestandsnummer\"=dword:0000000b\r\n"
    "\"Alt\"=\"weg\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Beta]\r\n"
    "\"Herstellername\"=hex(1):42,45,\\\r\n"
    "  00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Gamma\\Unter]\r\n"
    "@=\"x\"\r\n"
    "\r\n"
    "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Delta]\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\alpha]\r\n"
    "\"Alt\"=-\r\n"
    "\"Herstellername\"=\"AL\"\r\n";

class RegistryKeysTest : public ::testing::Test {
protected:
    // The members are initialised in the order of their declaration, before this body runs: path
    // needs dir, and registry needs path. The file is written only after registry has been built,
    // so its content must be read by the later calls.
    RegistryKeysTest() { WriteFile(path, kFile); }
    TemporaryFolder dir;
    std::string path = dir / "registry.reg";
    RegistryFile registry{path};
};

// Looks a value up by its exact name and hands back its raw bytes, with the type in the out
// parameter. A missing name gives "(none)" and type 0, so a test can expect absence with the same
// call. The first match wins, so an outdated entry further up the list would show.
std::string Value(const std::vector<StoredValue>& values, const std::string& name, uint32_t& type) {
    for (const StoredValue& value : values)
        if (value.name == name) {
            type = value.type;
            return value.data;
        }
    type = 0;
    return "(none)";
}

TEST_F(RegistryKeysTest, ReadsTheValuesAnImportLeaves) {
    std::vector<StoredValue> values;
    ASSERT_EQ(0, registry.ReadKeyValues("SOFTWARE\\Kelvaro\\Version 2.0\\ALPHA", values));
    uint32_t type = 0;
    // The length is given because the stored text includes its closing NUL, which a plain C string
    // comparison would drop: 17 characters and the NUL make 18. The doubled backslashes and
    // escaped quotes of the file are resolved.
    EXPECT_EQ(std::string("C:\\Dorv\\Alpha \"A\"\0", 18), Value(values, "Pfad", type));
    EXPECT_EQ(kRegSz, type);
    // A dword is stored as four bytes with the lowest first, so 0000000b becomes 0b 00 00 00.
    EXPECT_EQ(std::string("\x0b\0\0\0", 4), Value(values, "Bestandsnummer", type));
    EXPECT_EQ(kRegDword, type);
    EXPECT_EQ(std::string("AL\0", 3), Value(values, "Herstellername", type));
    EXPECT_EQ("(none)", Value(values, "Alt", type)) << "a deleted value was read";
    // The same vector is passed again while it still holds Alpha's values. Since Value takes the
    // first match, reading BE here also proves that Alpha's AL was cleared out. The data 42,45,00
    // is split over two lines in the file and must be joined at the backslash.
    ASSERT_EQ(0, registry.ReadKeyValues("SOFTWARE\\Kelvaro\\Version 2.0\\Beta", values));
    EXPECT_EQ(std::string("BE\0", 3), Value(values, "Herstellername", type));
    EXPECT_EQ(kRegNotFound, registry.ReadKeyValues("SOFTWARE\\Kelvaro\\Version 2.0\\Delta", values));
}

TEST_F(RegistryKeysTest, ListsTheKeysDirectlyBelow) {
    std::vector<std::string> names;
    ASSERT_EQ(0, registry.ListSubKeys("SOFTWARE\\Kelvaro\\Version 2.0", names));
    // Alpha is listed once, in the spelling of its first section, although two sections name it.
    // Gamma is listed because a key exists below it, while Unter lies one level too deep and Delta
    // was deleted.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), names);
    EXPECT_EQ(kRegNotFound, registry.ListSubKeys("SOFTWARE\\Andere", names));
    // A registry file that does not exist reads like an empty one: the key is not found, and no
    // bad file is reported.
    RegistryFile missing(dir / "none.reg");
    EXPECT_EQ(kRegNotFound, missing.ListSubKeys("SOFTWARE\\Kelvaro\\Version 2.0", names));
}

TEST_F(RegistryKeysTest, DeletesEverySectionOfTheKeyAndKeepsTheRest) {
    ASSERT_EQ(0, registry.DeleteKey("SOFTWARE\\Kelvaro\\Version 2.0\\Alpha"));
    const std::string text = ReadFile(path);
    // The closing bracket limits the search to key lines. Both spellings are looked for, as a
    // section left behind under the other one would bring the key back.
    EXPECT_EQ(std::string::npos, text.find("Alpha]")) << text;
    EXPECT_EQ(std::string::npos, text.find("alpha]")) << text;
    // With the first Alpha section gone, the comment that stood above it must be followed directly
    // by Beta. The next check looks for Beta's continuation line with its indentation, which would
    // be lost if the kept values were written anew instead of copied.
    EXPECT_NE(std::string::npos, text.find("; a comment\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Beta]"));
    EXPECT_NE(std::string::npos, text.find("  00\r\n"));
    std::vector<StoredValue> values;
    EXPECT_EQ(kRegNotFound, registry.ReadKeyValues("SOFTWARE\\Kelvaro\\Version 2.0\\Alpha", values));
    EXPECT_EQ(0, registry.ReadKeyValues("SOFTWARE\\Kelvaro\\Version 2.0\\Beta", values));
    EXPECT_EQ(kRegNotFound, registry.DeleteKey("SOFTWARE\\Kelvaro\\Version 2.0\\Alpha"));
}

TEST_F(RegistryKeysTest, AKeyWithKeysBelowStays) {
    // Deleting is not recursive: Gamma\Unter still exists, so Gamma is refused, as Windows refuses
    // to delete a key that has subkeys. The file must then keep every byte.
    EXPECT_EQ(kRegAccessDenied, registry.DeleteKey("SOFTWARE\\Kelvaro\\Version 2.0\\Gamma"));
    EXPECT_EQ(kFile, ReadFile(path));
}

TEST_F(RegistryKeysTest, AFileNotInTheFormatIsNeitherReadNorChanged) {
    // The data after Pfad is neither quoted text, dword, hex nor a deletion mark. One such line
    // spoils the whole file, so even the section of X, which is there, gives kRegBadFile and not
    // kRegNotFound.
    WriteFile(path, "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"Pfad\"=unsinn\r\n");
    std::vector<StoredValue> values;
    EXPECT_EQ(kRegBadFile, registry.ReadKeyValues("X", values));
    EXPECT_EQ(kRegBadFile, registry.DeleteKey("X"));
    EXPECT_EQ("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"Pfad\"=unsinn\r\n", ReadFile(path));
}

TEST_F(RegistryKeysTest, ReadsAndDeletesInAUnicodeFileAsRegeditWritesIt) {
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Norholz]\r\n"
        "\"Herstellername\"=\"Norholz K\xC3\xBC" "chen\"\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n"
        "\"Pfad\"=\"C:\\\\Dorv\\\\Glasora\"\r\n";
    // The text above is UTF-8 and is encoded as UTF-16 only here. Its literal is split after \xBC
    // because the c of "chen" would otherwise be read as another hex digit.
    WriteFile(path, EncodeRegFile(RegFileEncoding::kUtf16Le, text));
    std::vector<StoredValue> values;
    ASSERT_EQ(0, registry.ReadKeyValues("SOFTWARE\\Kelvaro\\Version 2.0\\Norholz", values));
    uint32_t type = 0;
    // Values come back in a single-byte code page whatever the file's encoding: the ü, C3 BC in
    // the UTF-8 text, is the one byte FC here. That makes 14 characters and the NUL, 15 bytes.
    EXPECT_EQ(std::string("Norholz K\xFC" "chen\0", 15), Value(values, "Herstellername", type));
    ASSERT_EQ(0, registry.DeleteKey("SOFTWARE\\Kelvaro\\Version 2.0\\Norholz"));
    const auto decoded = DecodeRegFile(ReadFile(path));
    ASSERT_TRUE(decoded);
    // A rewrite must keep the encoding it found, so the file is decoded again before its text is
    // searched.
    EXPECT_EQ(RegFileEncoding::kUtf16Le, decoded->encoding);
    EXPECT_EQ(std::string::npos, decoded->text.find("Norholz"));
    EXPECT_NE(std::string::npos, decoded->text.find("Glasora]\r\n\"Pfad\""));
}

// Maps drive C: to a temporary folder, so that C:\d is the folder d made in the constructor. The
// variable is set before fs is built, which the order of the members ensures.
class PosixUpkeepFilesTest : public ::testing::Test {
protected:
    PosixUpkeepFilesTest() { mkdir((dir / "d").c_str(), 0755); }
    TemporaryFolder dir;
    ScopedEnv driveC{"SETUP_DRIVE_C", dir.Path()};
    PosixFileSystem fs;
};

TEST_F(PosixUpkeepFilesTest, QueriesDeletesComparesAndReplaces) {
    WriteFile(dir / "d/a.dat", "same");
    WriteFile(dir / "d/b.dat", "same");
    WriteFile(dir / "d/c.dat", "diff");
    ASSERT_EQ(0, symlink("a.dat", (dir / "d/link").c_str()));
    EntryStatus status;
    // The path is in capitals while the entries on disk are in small letters, so the lookup has to
    // ignore case.
    ASSERT_TRUE(fs.QueryEntry("C:\\D\\A.DAT", status));
    EXPECT_EQ(EntryKind::kFile, status.kind);
    EXPECT_EQ(4u, status.size);
    ASSERT_TRUE(fs.QueryEntry("C:\\d\\link", status));
    EXPECT_EQ(EntryKind::kLink, status.kind);
    // A missing entry is an answer and not a failure: the call returns true and the kind says
    // kMissing.
    ASSERT_TRUE(fs.QueryEntry("C:\\d\\none", status));
    EXPECT_EQ(EntryKind::kMissing, status.kind);

    EXPECT_EQ(kFilesEqual, fs.CompareFiles("C:\\d\\a.dat", "C:\\d\\b.dat"));
    // Both files are four bytes long, so comparing sizes alone would not tell them apart.
    EXPECT_EQ(kFilesDiffer, fs.CompareFiles("C:\\d\\a.dat", "C:\\d\\c.dat"));
    // The link leads to a.dat itself; had it been followed, the result would be kFilesEqual.
    EXPECT_EQ(kSecondUnreadable, fs.CompareFiles("C:\\d\\a.dat", "C:\\d\\link")) << "read through a link";
    EXPECT_EQ(kFirstUnreadable, fs.CompareFiles("C:\\d\\none", "C:\\d\\a.dat"));

    EXPECT_TRUE(fs.DeleteOneFile("C:\\d\\link"));
    EXPECT_TRUE(testing::Exists(dir / "d/a.dat")) << "deleted what the link pointed to";
    EXPECT_FALSE(fs.DeleteOneFile("C:\\d"));
    // The folder still holds three files here and must be refused. Only after the loop has emptied
    // it does the same call succeed.
    EXPECT_FALSE(fs.RemoveEmptyDirectory("C:\\d"));
    for (const char* name : {"a.dat", "b.dat", "c.dat"}) EXPECT_TRUE(fs.DeleteOneFile(std::string("C:\\d\\") + name));
    EXPECT_TRUE(fs.RemoveEmptyDirectory("C:\\d"));

    // Neither neu nor tief exists yet, so the first call has to make both folders. The second must
    // leave "zwei" alone, not "einszwei".
    EXPECT_TRUE(fs.ReplaceWholeFile("C:\\neu\\tief\\liste.txt", "eins"));
    EXPECT_TRUE(fs.ReplaceWholeFile("C:\\neu\\tief\\liste.txt", "zwei"));
    EXPECT_EQ("zwei", ReadFile(dir / "neu/tief/liste.txt"));
}

// Several files replaced together: made where missing, an existing one found in any letter
// case and replaced whole; a place that holds a folder fails alone. Appending makes the
// file, then adds to it, never through a link.
TEST_F(PosixUpkeepFilesTest, ReplacesSeveralTogetherAndAppends) {
    mkdir((dir / "listen").c_str(), 0755);
    mkdir((dir / "listen/ordner.txt").c_str(), 0755);
    WriteFile(dir / "listen/Alt.txt", "alt");
    const std::vector<bool> replaced = fs.ReplaceWholeFiles({{"C:\\listen\\eins.txt", "1"},
                                                             {"C:\\listen\\ALT.TXT", "neu"},
                                                             {"C:\\listen\\ordner.txt", "x"},
                                                             {"C:\\listen\\unter\\zwei.txt", "2"}});
    // The results stand in the order of the requests. The folder at the third place yields false
    // without stopping the fourth, whose parent folder is made on the way.
    EXPECT_EQ((std::vector<bool>{true, true, false, true}), replaced);
    EXPECT_EQ("1", ReadFile(dir / "listen/eins.txt"));
    EXPECT_EQ("neu", ReadFile(dir / "listen/Alt.txt"));
    EXPECT_FALSE(testing::Exists(dir / "listen/ALT.TXT"));
    EXPECT_EQ("2", ReadFile(dir / "listen/unter/zwei.txt"));

    EXPECT_TRUE(fs.AppendDurably("C:\\listen\\neu\\nachtrag", "eins\r\n"));
    EXPECT_TRUE(fs.AppendDurably("C:\\listen\\neu\\nachtrag", "zwei\r\n"));
    EXPECT_EQ("eins\r\nzwei\r\n", ReadFile(dir / "listen/neu/nachtrag"));
    ASSERT_EQ(0, symlink((dir / "listen/eins.txt").c_str(), (dir / "listen/link").c_str()));
    EXPECT_FALSE(fs.AppendDurably("C:\\listen\\link", "x"));
    EXPECT_EQ("1", ReadFile(dir / "listen/eins.txt"));
    EXPECT_FALSE(fs.AppendDurably("C:\\listen\\ordner.txt", "x"));
}

}  // namespace
}  // namespace setup::posix

namespace setup::posix {
namespace {

// Deleting a key takes out its key line, its values (with what stands between them) and the
// blank lines that close it; every other line stays as it was, comments before the next
// key included, and no blank line is added or doubled.
TEST(RegistryKeyRemoval, KeepsEveryOtherLine) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const std::string header = "REGEDIT4\r\n\r\n";
    // a is the key that every case but the last two deletes, b the one that must survive. Neither
    // ends in a blank line, so each case adds its own and shows which of them goes.
    const std::string a = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n\"Pfad\"=\"C:\\\\Dorv\\\\Glasora\"\r\n";
    const std::string b = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Norholz]\r\n\"Pfad\"=\"C:\\\\Dorv\\\\Norholz\"\r\n";
    // A blank line belongs to the key above it. In "the last section" the one between b and a
    // therefore stays, and the one after a goes. A comment goes only if another value of the
    // deleted key follows it, as "; Herkunft" does; after the last value it stays.
    const Case cases[] = {
        {"a comment before the next key", header + a + "; Norholz kommt vom Medium 2\r\n" + b,
         header + "; Norholz kommt vom Medium 2\r\n" + b},
        {"a blank line and a comment before the next key", header + a + "\r\n; zweiter Bestand\r\n" + b,
         header + "; zweiter Bestand\r\n" + b},
        {"sections apart by one blank line", header + a + "\r\n" + b, header + b},
        {"the last section", header + b + "\r\n" + a + "\r\n", header + b + "\r\n"},
        {"the last section without a line end", header + b + "\r\n" + a.substr(0, a.size() - 2), header + b + "\r\n"},
        {"a comment among its values", header + a + "; Herkunft\r\n\"Bestandsnummer\"=dword:000007ef\r\n\r\n" + b,
         header + b},
        {"a key without values", header + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\r\n\r\n# Rest\r\n" + b,
         header + "# Rest\r\n" + b},
        {"LF line ends", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Glasora]\n\"Pfad\"=\"x\"\n\n; c\n\n" +
                             std::string("[HKEY_LOCAL_MACHINE\\X]\n"),
         "REGEDIT4\n\n; c\n\n[HKEY_LOCAL_MACHINE\\X]\n"},
    };
    for (const Case& c : cases) {
        TemporaryFolder dir;
        const std::string path = dir / "registry.reg";
        WriteFile(path, c.before);
        RegistryFile registry(path);
        ASSERT_EQ(0, registry.DeleteKey("SOFTWARE\\Kelvaro\\Version 2.0\\Glasora")) << c.name;
        EXPECT_EQ(c.after, ReadFile(path)) << c.name;
    }
}

}  // namespace
}  // namespace setup::posix
