/*
 * Checks how a registry file on disk is created, merged, refused and locked when keys are written
 * to it, and how single values are turned into text. Most tests go through WriteStock, which opens
 * a key, sets three values and closes it; outside a batch the close brings them into the file, so
 * its result tells whether the write worked. The fixture gives each test a fresh path, and tests
 * that need a file there first make its folders themselves. Situations that could block, need
 * other rights or make system calls fail run in child processes, whose exit codes name the step
 * that went wrong. The last test and the one on accepted texts call the format functions directly,
 * without a fixture.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>

#include "platform/posix/registry/RegistryFileFormat.h"
#include "platform/posix/registry/RegistryFile.h"
#include "PosixTestSupport.h"

namespace setup::posix {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using test::TemporaryFolder;
using testing::WriteFile;
using namespace std::string_literals;

// Given without a root: the file shows it under HKEY_LOCAL_MACHINE, as the expected texts below
// spell out.
constexpr const char* kStockKey = "SOFTWARE\\Kelvaro\\Version 2.0\\Stock";

// Writes one stock's three values the way the registry writer does.
long WriteStock(RegistryFile& registry, const std::string& subKey, const std::string& path,
                const std::string& maker, uint32_t number) {
    RegistryKey key = nullptr;
    // A refused file or key name shows up here already, before any value is set; a failing write
    // shows up only in the result of CloseKey.
    if (long result = registry.CreateKey(subKey, key)) return result;
    // The size counts the closing NUL. A string handed over without it would not come out as
    // quoted text but as hex(1) data, as the "Ohne" case of the last test shows.
    registry.SetValue(key, "Pfad", kRegSz, reinterpret_cast<const unsigned char*>(path.c_str()),
                      static_cast<uint32_t>(path.size() + 1));
    registry.SetValue(key, "Herstellername", kRegSz, reinterpret_cast<const unsigned char*>(maker.c_str()),
                      static_cast<uint32_t>(maker.size() + 1));
    unsigned char bytes[4];
    // The bytes are taken as they lie in memory, lowest first on a little-endian machine: 17
    // becomes 11 00 00 00 and stands in the file as dword:00000011.
    std::memcpy(bytes, &number, 4);
    registry.SetValue(key, "Bestandsnummer", kRegDword, bytes, 4);
    return registry.CloseKey(key);
}

// The lines that set a value named Pfad (in any case).
int PfadLines(const std::string& text) {
    int count = 0;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        // Seven is the length of the quoted name with its equals sign. Comparing only at the start
        // of a line keeps the same text inside some value's data from being counted.
        if (text.compare(at, 7, "\"Pfad\"=") == 0 || text.compare(at, 7, "\"pfad\"=") == 0) ++count;
        // On a last line without a line end, find returns npos, and npos + 1 wraps round to 0:
        // without this break the loop would start again from the top and never end. A text that
        // ends in a line end stops through the loop condition instead.
        if (text.find('\n', at) == std::string::npos) break;
    }
    return count;
}

// The path lies two folders below the temporary one, and neither exists at the start. Tests that
// write no file beforehand therefore also check that RegistryFile makes the missing folders.
class RegistryFileTest : public ::testing::Test {
protected:
    TemporaryFolder dir;
    // Built from dir, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    std::string path = dir / "sub/dir/registry.reg";
};

// Backslashes and quotes in the data are escaped with a backslash, the Windows-1252 byte FC goes
// out unchanged, and 17 is written as eight hexadecimal digits, 00000011. An empty line closes the
// key.
TEST_F(RegistryFileTest, CreatesAMissingFileInTheExportFormat) {
    RegistryFile registry(path);
    ASSERT_EQ(kRegOk, WriteStock(registry, kStockKey, "C:\\Dorv\\Stock", "M\xFCller \"M\"", 17));
    EXPECT_EQ(
        "REGEDIT4\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Stock]\r\n"
        "\"Pfad\"=\"C:\\\\Dorv\\\\Stock\"\r\n"
        "\"Herstellername\"=\"M\xFCller \\\"M\\\"\"\r\n"
        "\"Bestandsnummer\"=dword:00000011\r\n"
        "\r\n",
        ReadFile(path));
}

// The file mixes both line ends, other letter case, a comment, continued hex data and a last line
// without a line end, so that anything rewritten without need shows up as a difference.
TEST_F(RegistryFileTest, MergesKeepingEverythingElseByteForByte) {
    ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir / "sub/dir").c_str(), 0755));
    const std::string before =
        "REGEDIT4\r\n"
        "\r\n"
        "; kept by hand\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
        "\"Foreign\"=\"keep \\\"me\\\"\"\r\n"
        "\"Bin\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\software\\kelvaro\\version 2.0\\STOCK]\n"
        "\"PFAD\"=\"old\"\n"
        "\"Herstellername\"=hex(1):41,42,\\\n"
        "  43,00\n"
        "\"Extra\"=dword:00000001\n"
        "\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zzz]\r\n"
        "@=\"default\"";
    WriteFile(path, before);
    // A mode unlike the usual 0644, so that a file rewritten with default rights is noticed by the
    // check at the end.
    ASSERT_EQ(0, chmod(path.c_str(), 0640));

    RegistryFile registry(path);
    ASSERT_EQ(kRegOk, WriteStock(registry, kStockKey, "C:\\Dorv\\Stock", "Neu", 42));
    // This key is not in the file yet and is given with a trailing backslash, which the written
    // key line drops. It goes to the end, after the unfinished last line has been given its line
    // end and an empty line.
    ASSERT_EQ(kRegOk, WriteStock(registry, "SOFTWARE\\Kelvaro\\Version 2.0\\Second\\", "D:\\Dorv\\Second", "Zwei", 2));
    // Values already there are replaced in their place, with the name as the caller spells it:
    // PFAD becomes Pfad, and the two lines of hex(1) data become one. Bestandsnummer is new and
    // goes after the key's last value but before the empty line, with 42 as 0000002a. Replaced and
    // added lines end in CR LF here, while untouched ones keep their bare LF.
    EXPECT_EQ(
        "REGEDIT4\r\n"
        "\r\n"
        "; kept by hand\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n"
        "\"Foreign\"=\"keep \\\"me\\\"\"\r\n"
        "\"Bin\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\software\\kelvaro\\version 2.0\\STOCK]\n"
        "\"Pfad\"=\"C:\\\\Dorv\\\\Stock\"\r\n"
        "\"Herstellername\"=\"Neu\"\r\n"
        "\"Extra\"=dword:00000001\n"
        "\"Bestandsnummer\"=dword:0000002a\r\n"
        "\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zzz]\r\n"
        "@=\"default\"\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Second]\r\n"
        "\"Pfad\"=\"D:\\\\Dorv\\\\Second\"\r\n"
        "\"Herstellername\"=\"Zwei\"\r\n"
        "\"Bestandsnummer\"=dword:00000002\r\n"
        "\r\n",
        ReadFile(path));
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ(1, testing::CountEntries(dir / "sub/dir"));  // the file alone: no lock file stays
}

TEST_F(RegistryFileTest, ALaterRunOverwritesTheThreeValuesOnly) {
    {
        // The block ends the first object before the file is read, as if an earlier run of the
        // program had finished.
        RegistryFile first(path);
        ASSERT_EQ(kRegOk, WriteStock(first, kStockKey, "C:\\Dorv\\Stock", "Alt", 1));
        ASSERT_EQ(kRegOk, WriteStock(first, "SOFTWARE\\Kelvaro\\Version 2.0\\Other", "C:\\Dorv\\Other", "O", 5));
    }
    const std::string afterFirst = ReadFile(path);
    RegistryFile second(path);
    ASSERT_EQ(kRegOk, WriteStock(second, kStockKey, "E:\\Daten\\Dorv\\Stock", "Neu", 2));
    std::string expected = afterFirst;
    // Replaces the first match only, so each text searched for must first occur in the Stock key.
    // That holds for dword:00000001, because the other key carries the number 5. A text not found
    // would make std::string::replace throw.
    auto replace = [&](const std::string& from, const std::string& to) {
        expected.replace(expected.find(from), from.size(), to);
    };
    replace("\"C:\\\\Dorv\\\\Stock\"", "\"E:\\\\Daten\\\\Dorv\\\\Stock\"");
    replace("\"Alt\"", "\"Neu\"");
    replace("dword:00000001", "dword:00000002");
    EXPECT_EQ(expected, ReadFile(path));
}

// An import works from top to bottom, so the later of two equal keys has the last word. Pfad is
// replaced there, the two missing values are added there as well, and the first section keeps its
// old value.
TEST_F(RegistryFileTest, AValueInADuplicatedKeyIsSetWhereAnImportTakesIt) {
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Stock]\r\n";
    ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir / "sub/dir").c_str(), 0755));
    WriteFile(path, "REGEDIT4\r\n\r\n" + key + "\"Pfad\"=\"first\"\r\n\r\n" + key + "\"Pfad\"=\"second\"\r\n");
    RegistryFile registry(path);
    ASSERT_EQ(kRegOk, WriteStock(registry, kStockKey, "X", "Y", 3));
    EXPECT_EQ("REGEDIT4\r\n\r\n" + key + "\"Pfad\"=\"first\"\r\n\r\n" + key +
                  "\"Pfad\"=\"X\"\r\n\"Herstellername\"=\"Y\"\r\n\"Bestandsnummer\"=dword:00000003\r\n",
              ReadFile(path));
}

TEST_F(RegistryFileTest, NeverOverwritesAFileThatIsNotARegistryFile) {
    ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir / "sub/dir").c_str(), 0755));
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Stock]\r\n";
    const struct {
        std::string content;
        size_t line;
    } cases[] = {
        {"Dear diary,\r\n", 1},
        {"", 1},
        {"\xFF\xFEW\0i\0n\0"s, 1},                                       // UTF-16 text of another kind
        {"\xFF\xFER\0E\0G\0E\0D\0I\0T\0004\0\r"s, 1},                    // UTF-16 cut within a character
        {"\xEF\xBB\xBF\xEF\xBB\xBFREGEDIT4\r\n", 1},                     // two byte-order marks
        {"REGEDIT4\r\n\r\nsome text\r\n", 3},                            // text outside a key
        {"REGEDIT4\r\n\"a\"=\"b\"\r\n", 2},                              // value outside a key
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X] ; note\r\n", 2},           // comment after a key line
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"unclosed=1\r\n", 3},  // broken value name
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X\r\n", 2},                   // broken key line
        {"REGEDIT4\r\n[]\r\n", 2},                                       // key without a name
        {"REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=\"b\"\r\n\"c\"=\"" + "\0"s + "\"\r\n", 4},  // binary
        // Data that is not a value: unclosed or followed text, bad numbers, unknown types.
        {"REGEDIT4\r\n" + key + "\"Pfad\"=\"C:\\\\Dorv\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Pfad\"=\"C:\" und mehr\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Pfad\"=\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Bestandsnummer\"=dword:0000000011\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Bestandsnummer\"=dword:zz\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Bin\"=hex:01,0x2\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Bin\"=text:01\r\n", 3},
        // Hex data cut off: at the end of the file, of a key, before a value, after a comma.
        {"REGEDIT4\r\n" + key + "\"Bin\"=hex:01,02,\\\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Bin\"=hex:01,02,\\", 3},
        {"REGEDIT4\r\n" + key + "\"Bin\"=hex:01,\\\r\n  02,\\\r\n", 4},
        {"REGEDIT4\r\n" + key + "\"Bin\"=hex:01,02,\\\r\n\r\n[HKEY_LOCAL_MACHINE\\Y]\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Bin\"=hex:01,02,\\\r\n[HKEY_LOCAL_MACHINE\\Y]\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Bin\"=hex:01,02,\\\r\n\"Pfad\"=\"C:\\\\Dorv\\\\Stock\"\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Bin\"=hex:01,02,\r\n", 3},
        {"REGEDIT4\r\n" + key + "\"Bin\"=hex:01,\\\r\n  nicht hex\r\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(c.line, RegFileBadLine(c.content));
        // For the empty content this leaves an existing file of zero bytes, which is refused; only
        // a missing file is created anew.
        WriteFile(path, c.content);
        RegistryFile registry(path);
        RegistryKey handle = nullptr;
        EXPECT_EQ(kRegBadFile, registry.CreateKey(kStockKey, handle));
        // A failed CreateKey must leave no handle behind that a caller could go on to use.
        EXPECT_EQ(nullptr, handle);
        EXPECT_EQ(path, registry.LastFailureDetail().file);
        EXPECT_EQ(c.line, registry.LastFailureDetail().line);
        EXPECT_EQ(c.content, ReadFile(path));
    }
    // A file that turns into something else while a key is open is not overwritten either.
    RegistryFile registry(path);
    // The last case left a broken file here, which CreateKey would refuse, so a valid one has to
    // replace it before the key can be opened.
    WriteFile(path, "REGEDIT4\r\n");
    RegistryKey handle = nullptr;
    ASSERT_EQ(kRegOk, registry.CreateKey(kStockKey, handle));
    WriteFile(path, "REGEDIT4\r\n" + key + "\"Bin\"=hex:01,02,\\\r\n");
    EXPECT_EQ(kRegBadFile, registry.CloseKey(handle));
    EXPECT_EQ(3u, registry.LastFailureDetail().line);
    EXPECT_EQ("REGEDIT4\r\n" + key + "\"Bin\"=hex:01,02,\\\r\n", ReadFile(path));
}

// The counterpart to the refused contents: short and upper-case dword numbers, empty hex(7) data,
// blanks around names, keys and hex bytes, and deletions are all valid. In the last text the
// escaped backslash before the line break does not escape anything further, so the quote on the
// next line closes the string.
TEST(RegFileFormat, AcceptsWhatRegeditWritesAndReads) {
    const std::string files[] = {
        "REGEDIT4\r\n",
        "REGEDIT4",
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n",
        "REGEDIT4\n; a comment\n# another\n[HKEY_LOCAL_MACHINE\\X]\n@=\"default\"\n\"a\"=\"b\"",
        "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"Esc\\\"aped\"=\"x \\\"y\\\" \\\\\"\r\n\"D\"=dword:1\r\n\"E\"=DWORD:ABCDEF01\r\n",
        "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"Leer\"=hex(7):\r\n\"Weg\"=-\r\n[-HKEY_LOCAL_MACHINE\\Y]\r\n",
        "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"B\"=hex:01,02,\\\r\n  03,04,\\\r\n\t05 , 06\r\n\r\n",
        "REGEDIT4\r\n  [HKEY_LOCAL_MACHINE\\X]  \r\n  \"a\" = \"b\"  \r\n",
        // Byte-order marks, line ends of other systems, strings over raw line breaks.
        "\xEF\xBB\xBFREGEDIT4\r\n",
        "\xFF\xFEW\0i\0n\0d\0o\0w\0s\0 \0R\0e\0g\0i\0s\0t\0r\0y\0 \0E\0d\0i\0t\0o\0r\0 \0V\0e\0r\0s\0i\0o\0n\0 \0005\0.\0000\0000\0\r\0\n\0"s,
        "REGEDIT4\r[HKEY_LOCAL_MACHINE\\X]\r\"a\"=\"b\"\r",
        "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=\"Zeile 1\r\nZeile 2\n\nZeile 4\"\r\n\"b\"=\"c\"\r\n",
        "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"a\"=\"endet mit \\\\\r\n\"\r\n",
    };
    for (const std::string& text : files) {
        // RegFileBadLine counts lines from 1, which leaves 0 free to mean that no line is bad.
        EXPECT_EQ(0u, RegFileBadLine(text)) << text;
        EXPECT_TRUE(IsRegFile(text)) << text;
    }
}

// The starts differ in what could make a second pass see the file differently from the first: no
// final line end, continued hex data, a duplicated key and a value name in other letter case.
TEST_F(RegistryFileTest, ASecondIdenticalWriteLeavesTheFileAsItWas) {
    ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir / "sub/dir").c_str(), 0755));
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Stock]";
    const std::string starts[] = {
        "",  // no file
        "REGEDIT4",
        "REGEDIT4\n" + key + "\n\"Pfad\"=\"alt\"\n\"Bin\"=hex:01,\\\n  02\n",
        "REGEDIT4\r\n\r\n" + key + "\r\n\"Bin\"=hex:01,\\\r\n  02",
        "REGEDIT4\r\n" + key + "\r\n\r\n" + key + "\r\n\"pfad\"=\"x\"\r\n[HKEY_LOCAL_MACHINE\\Z]\r\n",
    };
    for (const std::string& start : starts) {
        SCOPED_TRACE(start);
        // Removes what the round before left behind; in the first round there is nothing to
        // remove, and the failure does not matter.
        unlink(path.c_str());
        // An empty start means no file at all. Writing it out would give an empty file, which
        // CreateKey refuses.
        if (!start.empty()) WriteFile(path, start);
        RegistryFile registry(path);
        ASSERT_EQ(kRegOk, WriteStock(registry, kStockKey, "C:\\Dorv\\Stock", "Norholz", 7));
        const std::string first = ReadFile(path);
        struct stat before {};
        ASSERT_EQ(0, stat(path.c_str(), &before));
        ASSERT_EQ(kRegOk, WriteStock(registry, kStockKey, "C:\\Dorv\\Stock", "Norholz", 7));
        EXPECT_EQ(first, ReadFile(path));
        struct stat after {};
        ASSERT_EQ(0, stat(path.c_str(), &after));
        // Equal text alone would not show whether the file had been written anew. A new file put
        // in the place of the old one has another inode number, so the same number shows that the
        // second write left it standing.
        EXPECT_EQ(before.st_ino, after.st_ino) << "the file was replaced";
        // In the last start the name is spelled pfad. Had it been missed and a Pfad added beside
        // it, the count would be 2.
        EXPECT_EQ(1, PfadLines(first)) << "Pfad written more than once";
    }
}

TEST_F(RegistryFileTest, RefusesAtOnceWhatIsNotARegularFile) {
    ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir / "sub/dir").c_str(), 0755));
    const auto makeFifo = [&] { return mkfifo(path.c_str(), 0644) == 0; };
    const auto makeDirectory = [&] { return mkdir(path.c_str(), 0755) == 0; };
    const auto makeDevice = [&] { return symlink("/dev/null", path.c_str()) == 0; };
    const auto makeSocket = [&] {
        // Binding creates the socket's entry in the folder, and the entry stays after the
        // descriptor is closed, so nothing has to keep listening.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) close(fd);
        return bound;
    };
    const struct {
        const char* name;
        // Each lambda has a type of its own; std::function lets them share one array.
        std::function<bool()> make;
    } cases[] = {{"FIFO", makeFifo}, {"directory", makeDirectory}, {"device", makeDevice}, {"socket", makeSocket}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tried both ways: the object is there before the key is opened, or it appears between
        // opening and closing. In the second case it can be made at the path only because
        // CreateKey has not yet put a file there.
        for (const bool whileOpen : {false, true}) {
            // A FIFO opened without waiting would block the test: a watchdog ends the child.
            const std::optional<int> code = testing::RunInChild([&] {
                // If an open should block, the signal ends the child after 30 seconds, and the
                // expected code 0 does not come back. The other codes name the step: 90 for
                // opening the key, 91 for making the object, 92 for a wrong result and 93 for a
                // wrong path in the failure detail.
                alarm(30);
                RegistryFile registry(path);
                RegistryKey handle = nullptr;
                if (whileOpen && registry.CreateKey(kStockKey, handle) != kRegOk) return 90;
                if (!c.make()) return 91;
                const long result = whileOpen ? registry.CloseKey(handle) : registry.CreateKey(kStockKey, handle);
                if (result != kRegNotAFile) return 92;
                return registry.LastFailureDetail().file == path ? 0 : 93;
            });
            EXPECT_EQ(std::optional<int>(0), code) << (whileOpen ? "while a key is open" : "before");
            struct stat st {};
            // Asks about the entry itself: stat would follow the link to /dev/null and could not
            // tell whether the link is still in place.
            EXPECT_EQ(0, lstat(path.c_str(), &st));
            EXPECT_FALSE(S_ISREG(st.st_mode)) << "replaced by a file";
            // The path must be free again for the next round, and unlink does not remove
            // directories.
            if (S_ISDIR(st.st_mode)) rmdir(path.c_str());
            else unlink(path.c_str());
        }
    }
}

// Missing rights and a full disk are told apart from other failures; the file stays.
TEST_F(RegistryFileTest, TellsMissingRightsAndAFullDiskApart) {
    // The unprivileged user has to get through every folder down to the file, so that each refusal
    // below comes from the one mode changed for it.
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0755));
    ASSERT_EQ(0, mkdir((dir / "sub/dir").c_str(), 0755));
    WriteFile(path, "REGEDIT4\r\n");
    ASSERT_EQ(0, chmod(path.c_str(), 0644));

    // A folder where the user may not write: not even the lock can be made.
    ASSERT_EQ(0, chmod((dir / "sub/dir").c_str(), 0555));
    const auto readOnlyFolder = testing::RunUnprivileged([&] {
        RegistryFile registry(path);
        return WriteStock(registry, kStockKey, "C:\\Dorv\\Stock", "M", 1) == kRegAccessDenied &&
               registry.LastFailureDetail().file == path;
    });
    // Put back before the next step, so that there only the file's own mode can cause the refusal.
    ASSERT_EQ(0, chmod((dir / "sub/dir").c_str(), 0755));
    // A file the user may not read.
    ASSERT_EQ(0, chmod(path.c_str(), 0600));
    const auto unreadableFile = testing::RunUnprivileged([&] {
        RegistryFile registry(path);
        RegistryKey key = nullptr;
        // Opening the key is enough to fail, as the existing file is read at that point and not
        // first at the close.
        return registry.CreateKey(kStockKey, key) == kRegAccessDenied;
    });
    ASSERT_EQ(0, chmod(path.c_str(), 0644));
    // Both results are empty where the user cannot be changed. The skip leaves the whole test,
    // including the full disk part; the modes have been restored by then.
    if (!readOnlyFolder || !unreadableFile) GTEST_SKIP() << "cannot run without root rights here";
    EXPECT_TRUE(*readOnlyFolder);
    EXPECT_TRUE(*unreadableFile);

    // Every write to a file fails as on a full disk.
    const std::optional<int> fullDisk = testing::RunInChild([&] {
        RegistryFile registry(path);
        RegistryKey key = nullptr;
        if (registry.CreateKey(kStockKey, key) != kRegOk) return 90;
        // Set only after the key is open, so that the failure strikes the write made by CloseKey.
        // The child keeps it away from this process, whose own output also needs to write.
        if (!testing::FailSystemCall(SYS_write, ENOSPC)) return 91;
        return registry.CloseKey(key) == kRegDiskFull ? 0 : 92;
    });
    if (fullDisk == 91) GTEST_SKIP() << "cannot make writes fail here";
    EXPECT_EQ(std::optional<int>(0), fullDisk);
    EXPECT_EQ("REGEDIT4\r\n", ReadFile(path));
    EXPECT_EQ(1, testing::CountEntries(dir / "sub/dir")) << "the file alone: no lock file, nothing half written";
}

TEST_F(RegistryFileTest, RejectsBadKeysAndHandles) {
    RegistryFile registry(path);
    RegistryKey key = nullptr;
    // Refused are an empty name, an empty part at the start or in the middle, and line breaks,
    // which would split the key line in the file. A single backslash at the end is accepted, as
    // the merge test shows.
    for (const char* bad : {"", "\\SOFTWARE", "SOFTWARE\\\\X", "SOFT\r\nWARE"}) {
        EXPECT_EQ(kRegBadPathName, registry.CreateKey(bad, key)) << bad;
    }
    const unsigned char data[4] = {};
    EXPECT_EQ(kRegInvalidHandle, registry.SetValue(reinterpret_cast<RegistryKey>(12345), "x", kRegDword, data, 4));
    EXPECT_EQ(kRegInvalidHandle, registry.CloseKey(nullptr));
    ASSERT_EQ(kRegOk, registry.CreateKey(kStockKey, key));
    // A line break in a value's name is refused, whereas one in its data is not: such a string is
    // written as hex(1).
    EXPECT_EQ(kRegInvalidParameter, registry.SetValue(key, "a\nb", kRegDword, data, 4));
    EXPECT_EQ(kRegOk, registry.CloseKey(key));
    // Closing ends the handle's life, so a second close is answered like one for a handle that was
    // never given out.
    EXPECT_EQ(kRegInvalidHandle, registry.CloseKey(key));
}

// The destructor writes what is still open when the object goes. A key without values gives just
// its key line and an empty line.
TEST_F(RegistryFileTest, AKeyLeftOpenIsWrittenAtTheEnd) {
    {
        RegistryFile registry(path);
        RegistryKey key = nullptr;
        ASSERT_EQ(kRegOk, registry.CreateKey("SOFTWARE\\Open", key));
    }
    EXPECT_EQ("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Open]\r\n\r\n", ReadFile(path));
}

// Each process reads the file, adds its key and writes the whole back. Were these steps not kept
// apart between processes, one writer could overwrite what another had just added. The file and
// its folders are missing at the start, so their creation is contested too.
TEST_F(RegistryFileTest, ConcurrentWritersLoseNoKey) {
    constexpr int kWriters = 3;
    constexpr int kKeys = 15;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            RegistryFile registry(path);
            int failures = 0;
            for (int k = 0; k < kKeys; ++k) {
                const std::string name = "SOFTWARE\\W" + std::to_string(w) + "\\K" + std::to_string(k);
                failures += WriteStock(registry, name, "C:\\x", "y", static_cast<uint32_t>(k)) != kRegOk;
            }
            // Leaves the child at once, without running the rest of the test or the parent's
            // cleanup, such as removing the temporary folder. The number of failures is at most 15
            // and so fits into an exit status.
            _exit(failures);
        }
    }
    // The file is read only after all writers have ended, as a key still to come would look like a
    // lost one.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = ReadFile(path);
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeys; ++k) {
            // The closing bracket and line end belong to the search, or K1 would also be found in
            // K10.
            const std::string line = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\W" + std::to_string(w) + "\\K" + std::to_string(k) + "]\r\n";
            EXPECT_NE(std::string::npos, text.find(line)) << line;
        }
    }
    EXPECT_TRUE(IsRegFile(text));
}

// SETUP_REGISTRY_FILE names the file itself and wins over XDG_DATA_HOME, which is still set in the
// second half; without it the file lies in a folder of its own below XDG_DATA_HOME.
TEST_F(RegistryFileTest, LiesWhereTheEnvironmentSays) {
    ScopedEnv xdg("XDG_DATA_HOME", dir.Path());
    {
        ScopedEnv unset("SETUP_REGISTRY_FILE", nullptr);
        EXPECT_EQ(dir / "dorv-setup/registry.reg", RegistryFile().Path());
    }
    ScopedEnv set("SETUP_REGISTRY_FILE", path);
    RegistryFile registry;
    EXPECT_EQ(path, registry.Path());
    ASSERT_EQ(kRegOk, WriteStock(registry, kStockKey, "C:\\Dorv\\Stock", "M", 1));
    EXPECT_TRUE(testing::Exists(path));
}

// Strings are written as quoted text only if they end in a NUL and hold no line break; otherwise
// they become hex(1), and a dword of two bytes becomes hex(4). A dword's bytes come lowest first,
// so 78 56 34 12 reads 12345678, and an empty name is written as @. The lengths are given
// explicitly because the data holds NUL bytes. Long hex data is wrapped: 10 characters of name and
// type, 23 bytes of 3 characters each and the backslash make a line of 80.
TEST(FormatRegValue, WritesEachTypeAsRegeditDoes) {
    struct Case {
        RegValue value;
        const char* text;
    } const cases[] = {
        {{"Pfad", kRegSz, std::string("C:\\a \"b\"\0", 9)}, "\"Pfad\"=\"C:\\\\a \\\"b\\\"\"\r\n"},
        {{"", kRegSz, std::string("d\0", 2)}, "@=\"d\"\r\n"},
        {{"Na\"me", kRegDword, std::string("\x78\x56\x34\x12", 4)}, "\"Na\\\"me\"=dword:12345678\r\n"},
        {{"Zeilen", kRegSz, std::string("a\r\nb\0", 5)}, "\"Zeilen\"=hex(1):61,0d,0a,62,00\r\n"},
        {{"Ohne", kRegSz, "ab"}, "\"Ohne\"=hex(1):61,62\r\n"},
        {{"Kurz", kRegDword, "\x01\x02"}, "\"Kurz\"=hex(4):01,02\r\n"},
        {{"Exp", 2, std::string("%x%\0", 4)}, "\"Exp\"=hex(2):25,78,25,00\r\n"},
        {{"Multi", 7, ""}, "\"Multi\"=hex(7):\r\n"},
        {{"Bin", 3, std::string(30, '\xAB')},
         "\"Bin\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,\\\r\n"
         "  ab,ab,ab,ab,ab,ab,ab\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, FormatRegValue(c.value)) << c.value.name;
        // Whatever is written can be read back as a registry file.
        EXPECT_TRUE(IsRegFile(EmptyRegFile() + "[HKEY_LOCAL_MACHINE\\X]\r\n" + c.text)) << c.value.name;
    }
}

}  // namespace
}  // namespace setup::posix
