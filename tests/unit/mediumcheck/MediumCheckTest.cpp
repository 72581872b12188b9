// The check of a medium on real folders through the Linux backend, which reads them the way
// the wizard does: a medium without faults, the sample medium, and a table of media with
// one fault each.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/Platform.h"
#include "support/FakeFileSystem.h"
#include "support/ScriptedFolderDialog.h"
#include "support/ScriptedUi.h"
#include "support/TemporaryFolder.h"
#include "platform/posix/profile/IniProfileReader.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "run/ExitCode.h"
#include "mediumcheck/MediumCheck.h"
#include "mediumcheck/StockTreeCheck.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Makes the folders above the file and replaces a file already there. Binary mode keeps the bytes
// as given, which the checks of line ends and encoding depend on. The stream is a temporary, so
// the file is closed and complete when the function returns.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file of this length that takes no room on the disk.
void Sparse(const fs::path& path, uintmax_t length) {
    // resize_file works only on a file that exists, so an empty one is made first and then
    // lengthened.
    Write(path, "");
    fs::resize_file(path, length);
}

// Text with CR LF line ends from text with LF (the literals are Windows-1252 already).
std::string Catalogue(const std::string& text) {
    // Expects text without CR: "a\r\n" would become "a\r\r\n".
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// "ü" as UTF-8 writes it.
constexpr char kUtf8UUmlaut[] = "\xC3\xBC";

// Each section has a folder of the same name in MakeGoodMedium, with at least one file. The "ü" in
// the first short name is what the UTF-8 case replaces, so it has to stay.
constexpr char kGoodCatalogue[] =
    "[Norholz]\nKurzform=Norholz Küchen\nBestandsnummer=1017\n\n"
    "[Glasora]\nKurzform=Glasora\nBestandsnummer=2031\n";

// The medium is a real temporary folder that the Linux backend sees as drive D:, by way of
// SETUP_DRIVE_D. A test builds the medium, spoils it if need be, and runs a MediumCheck on the
// file system that is in force at that moment. A test that needs failing searches or reads puts a
// FakeFileSystem over the real one first.
class MediumCheckTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder{"medium-check"};
    fs::path root = folder.Path();
    // Depends on root and root on folder, so these three must keep their order.
    fs::path medium = root / "medium";

    headless::ScriptedUi ui;
    headless::ScriptedFolderDialog folders;
    posix::PosixFileSystem fileSystem;
    posix::IniProfileReader profile;
    // The lambda is called at once and takes the addresses of the members above, so platform must
    // stay the last of them. It is then also the first to be destroyed, before the objects it
    // points to.
    ScopedPlatform platform{[this] {
        Platform p;
        p.ui = &ui;
        p.folders = &folders;
        p.fs = &fileSystem;
        p.records = &fileSystem;
        p.locks = &fileSystem;
        p.queries = &fileSystem;
        p.profile = &profile;
        return p;
    }()};

    // The folder need not exist yet; each test fills it afterwards. The variable holds for the
    // whole process.
    MediumCheckTest() { setenv("SETUP_DRIVE_D", medium.c_str(), 1); }
    // Keeps the mapping from reaching the next test, whose temporary folder is another one.
    ~MediumCheckTest() override { unsetenv("SETUP_DRIVE_D"); }

    // A small medium with nothing wrong: two stocks, the database file and the readme.
    void MakeGoodMedium() {
        Write(medium / "Setup.ini", Catalogue(kGoodCatalogue));
        // Catalogue gives the readme CR LF too, without which it would be a finding of its own.
        Write(medium / "Dorv.txt", Catalogue("Planungsdaten der Hersteller\n\nBitte lesen Sie zuerst Kapitel 1.\n"));
        Write(medium / "Dorv" / "Dorv_cbp.mdw", std::string(2048, 'd'));
        Write(medium / "Dorv" / "Norholz" / "Kataloge" / "fronten.dat", "front");
        // Also the target of the link in the "link to a file" case.
        Write(medium / "Dorv" / "Norholz" / "norholz.cfg", "cfg");
        // The only file of Glasora: removing it is enough to make that stock empty.
        Write(medium / "Dorv" / "Glasora" / "Sanitaer" / "wt60.dat", "wt60");
    }

    // Takes the file system from Sys() when it is called. A fake must therefore be in force before
    // this call; put in force later, it would not be the one handed to the check.
    MediumCheck Check(std::vector<std::string> targets = {"C:\\Dorv"}) {
        return MediumCheck(*Sys().fs, "D:\\", std::move(targets));
    }
};

// One line for each finding, used as the message when an expectation fails, so that the output
// tells what the check found instead.
std::string Kinds(const std::vector<MediumFinding>& findings) {
    std::string text;
    for (const MediumFinding& finding : findings) text += FindingLine(finding) + "\n";
    return text;
}

TEST_F(MediumCheckTest, AMediumWithoutFaultsPassesWithFiguresInTheSummary) {
    MakeGoodMedium();
    MediumCheck check = Check();
    EXPECT_EQ(MediumVerdict::kClean, check.Run()) << Kinds(check.Findings());
    // Stops here if the number of lines is not four, as they are read by index below.
    ASSERT_EQ(4u, check.Summary().size());
    EXPECT_NE(std::string::npos, check.Summary()[0].find("2 Abschnitte"));
    // Counts the files of the stocks alone: fronten.dat, norholz.cfg and wt60.dat. The catalogue,
    // the readme and the database are not among them.
    EXPECT_NE(std::string::npos, check.Summary()[0].find("3 Dateien"));
    EXPECT_NE(std::string::npos, check.Summary()[1].find("passt auf eine CD (700 MB)"));
    // C:\Dorv\Norholz\Kataloge\fronten.dat
    EXPECT_NE(std::string::npos, check.Summary()[2].find("C:\\Dorv: 36 Zeichen"));
    EXPECT_EQ("Keine Befunde: das Medium ist bereit.", check.Summary()[3]);
}

TEST_F(MediumCheckTest, TheSampleMediumPasses) {
    // Falls back to the working folder, so without the variable the test has to be started at the
    // top of the source tree.
    const char* sourceRoot = std::getenv("SETUP_SOURCE_ROOT");
    // Replaces the mapping the constructor made. That works because the drive is looked up after
    // this point, not when the file system is built.
    setenv("SETUP_DRIVE_D", (fs::path(sourceRoot ? sourceRoot : ".") / "examples" / "medium").c_str(), 1);
    MediumCheck check = Check();
    EXPECT_EQ(MediumVerdict::kClean, check.Run()) << Kinds(check.Findings());
}

TEST_F(MediumCheckTest, AMediumWithoutAReadableCatalogueCannotBeChecked) {
    MakeGoodMedium();
    fs::remove(medium / "Setup.ini");
    // Another verdict than kFindings: without a catalogue there is nothing to hold the folders
    // against.
    EXPECT_EQ(MediumVerdict::kUnreadable, Check().Run());
    // A file that can be read but names no section counts the same as a missing one.
    Write(medium / "Setup.ini", "; nur ein Kommentar\r\n");
    EXPECT_EQ(MediumVerdict::kUnreadable, Check().Run());
}

// One row of the table: spoil changes a good medium in a single way, and expected is the one
// finding that must follow from it.
struct BadMedium {
    const char* name;
    // Gets the folder as an argument because the table is built before any fixture, and so before
    // any temporary folder, exists.
    std::function<void(const fs::path& medium)> spoil;
    FindingKind expected;
};

// Changes the first place where from stands and leaves the rest of the file as it is.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from);
    // Without a match the medium would stay good and its case would test nothing. ASSERT leaves
    // only this function, but the test counts as failed.
    ASSERT_NE(std::string::npos, at) << from;
    text.replace(at, from.size(), to);
    Write(file, text);
}

// Adds a section to the catalogue together with its folder and a file in it. Without them the case
// would also report a missing or empty stock folder and no longer have just one fault.
void AddStock(const fs::path& medium, const std::string& section, const std::string& lines) {
    // Opened for appending, so the good sections stay. The line feed in front sets the new section
    // off with an empty line.
    std::ofstream(medium / "Setup.ini", std::ios::binary | std::ios::app) << Catalogue("\n[" + section + "]\n" + lines);
    Write(medium / "Dorv" / section / "teil.dat", "teil");
}

// Opening a FIFO to read it waits until someone opens it to write, and here nobody does. A check
// that opened it would hang, so it has to go by what the search tells.
void MakeFifo(const fs::path& path) { ASSERT_EQ(0, mkfifo(path.c_str(), 0644)) << path; }

// A socket bound at path (closed again: the entry stays).
void MakeSocket(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. The path must be shorter than it to leave room for the
    // closing zero, or snprintf would cut it and the socket would appear under another name.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // EXPECT and not ASSERT, so that the descriptor is closed even when bind fails.
    EXPECT_EQ(0, bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    close(fd);
}

// Added stocks use the number 3005 and a short name of their own unless that is the fault, so they
// do not clash with 1017, 2031 or the names already there. A number that is 0, empty, absent or
// without digits counts as missing; 12abc, -12 and 123456789012 count as garbled. An empty short
// name, CON or a colon ends the reading of the catalogue, while a trailing dot is only a name that
// gets altered.
const BadMedium kBadMedia[] = {
    {"section folder missing", [](const fs::path& m) { fs::remove_all(m / "Dorv" / "Glasora"); },
     FindingKind::kStockFolderMissing},
    {"stock folder without a file",
     [](const fs::path& m) { fs::remove(m / "Dorv" / "Glasora" / "Sanitaer" / "wt60.dat"); }, FindingKind::kStockEmpty},
    {"folder no section names", [](const fs::path& m) { Write(m / "Dorv" / "Tonhagen" / "a.dat", "a"); },
     FindingKind::kFolderWithoutSection},
    {"stock number 0", [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=Brausfeld\nBestandsnummer=0\n"); },
     FindingKind::kStockNumberMissing},
    {"stock number empty", [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=Brausfeld\nBestandsnummer=\n"); },
     FindingKind::kStockNumberMissing},
    {"stock number missing", [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=Brausfeld\n"); },
     FindingKind::kStockNumberMissing},
    {"stock number without digits",
     [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=Brausfeld\nBestandsnummer=abc\n"); },
     FindingKind::kStockNumberMissing},
    {"stock number 12abc",
     [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=Brausfeld\nBestandsnummer=12abc\n"); },
     FindingKind::kStockNumberGarbled},
    {"negative stock number",
     [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=Brausfeld\nBestandsnummer=-12\n"); },
     FindingKind::kStockNumberGarbled},
    {"stock number longer than read",
     [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=Brausfeld\nBestandsnummer=123456789012\n"); },
     FindingKind::kStockNumberGarbled},
    {"same short name twice",
     [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=Glasora\nBestandsnummer=3005\n"); },
     FindingKind::kShortNameTwice},
    {"short name missing", [](const fs::path& m) { AddStock(m, "Brausfeld", "Name=Brausfeld\nBestandsnummer=3005\n"); },
     FindingKind::kShortNameMissing},
    {"short name longer than read",
     [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=" + std::string(120, 'B') + "\nBestandsnummer=3005\n"); },
     FindingKind::kShortNameCut},
    {"short name empty", [](const fs::path& m) { AddStock(m, "Brausfeld", "Kurzform=\nBestandsnummer=3005\n"); },
     FindingKind::kCatalogueStops},
    {"section named CON", [](const fs::path& m) { AddStock(m, "CON", "Kurzform=Konsole\nBestandsnummer=3005\n"); },
     FindingKind::kCatalogueStops},
    {"section name with a colon",
     [](const fs::path& m) { AddStock(m, "Braus:feld", "Kurzform=Brausfeld\nBestandsnummer=3005\n"); },
     FindingKind::kCatalogueStops},
    {"section name with a trailing dot",
     [](const fs::path& m) { AddStock(m, "Brausfeld.", "Kurzform=Brausfeld\nBestandsnummer=3005\n"); },
     FindingKind::kSectionNameAltered},
    {"catalogue saved as UTF-8",
     [](const fs::path& m) { Replace(m / "Setup.ini", "Küchen", std::string("K") + kUtf8UUmlaut + "chen"); },
     FindingKind::kCatalogueUtf8},
    {"names differing only in case",
     [](const fs::path& m) { Write(m / "Dorv" / "Norholz" / "Kataloge" / "FRONTEN.DAT", "FRONT"); },
     FindingKind::kNamesDifferInCase},
    {"file name Windows reserves", [](const fs::path& m) { Write(m / "Dorv" / "Norholz" / "aux.dat", "x"); },
     FindingKind::kBadFileName},
    {"folder name with a trailing dot", [](const fs::path& m) { Write(m / "Dorv" / "Norholz" / "Alt." / "x.dat", "x"); },
     FindingKind::kBadFileName},
    {"path too long below C:\\Dorv",
     [](const fs::path& m) {
         // C:\Dorv\Glasora\ is 16 characters; four folders of 59 and a separator each make 256.
         fs::path deep = m / "Dorv" / "Glasora";
         // Adds a folder of 59 times A, one of 59 times B and so on. Each name stays below the 255
         // bytes Linux allows, so the tree can be made although the whole path is too long for
         // Windows.
         for (char c : std::string("ABCD")) deep /= std::string(59, c);
         // The 262 characters exceed the 259 that MAX_PATH leaves beside its closing zero. The
         // deepest folder, at 255, is too long as well, yet one finding is expected for the whole
         // branch.
         Write(deep / "wt.dat", "x");  // 256 + 6 characters
     },
     FindingKind::kPathTooLong},
    {"file of 4 GiB", [](const fs::path& m) { Sparse(m / "Dorv" / "Norholz" / "textur.bin", uintmax_t{1} << 32); },
     FindingKind::kFileOver4GiB},
    {"link to a file",
     [](const fs::path& m) {
         // The target is relative to the link's own folder, so the link leads to a file that
         // exists. It is a finding because it is a link, not because it is broken.
         fs::create_symlink("norholz.cfg", m / "Dorv" / "Norholz" / "verweis.cfg");
     },
     FindingKind::kLink},
    {"link to a folder",
     [](const fs::path& m) { fs::create_directory_symlink("../Glasora", m / "Dorv" / "Norholz" / "Glas"); },
     FindingKind::kLink},
    {"database file missing", [](const fs::path& m) { fs::remove(m / "Dorv" / "Dorv_cbp.mdw"); },
     FindingKind::kDatabaseMissing},
    {"database file a FIFO",
     [](const fs::path& m) {
         // mkfifo fails if something already has the name, so the file has to go first.
         fs::remove(m / "Dorv" / "Dorv_cbp.mdw");
         MakeFifo(m / "Dorv" / "Dorv_cbp.mdw");
     },
     FindingKind::kDatabaseUnusable},
    {"database file a folder",
     [](const fs::path& m) {
         // The file must go before a folder of the same name can be made. Write then makes the
         // folder on the way to alt.mdw.
         fs::remove(m / "Dorv" / "Dorv_cbp.mdw");
         Write(m / "Dorv" / "Dorv_cbp.mdw" / "alt.mdw", "d");
     },
     FindingKind::kDatabaseUnusable},
    {"FIFO in a stock", [](const fs::path& m) { MakeFifo(m / "Dorv" / "Norholz" / "Kataloge" / "schrank.dat"); },
     FindingKind::kNotRegularFile},
    {"socket in a stock", [](const fs::path& m) { MakeSocket(m / "Dorv" / "Glasora" / "wt.dat"); },
     FindingKind::kNotRegularFile},
    {"FIFO beside the database file", [](const fs::path& m) { MakeFifo(m / "Dorv" / "Dorv_alt.mdw"); },
     FindingKind::kNotRegularFile},
    {"section name too long for a folder below C:\\Dorv",
     [](const fs::path& m) {
         // C:\Dorv\ and 240 characters: 248, one more than a folder's path may have.
         AddStock(m, std::string(240, 'B'), "Kurzform=Brausfeld\nBestandsnummer=3005\n");
     },
     FindingKind::kSectionNoFolder},
    {"readme missing", [](const fs::path& m) { fs::remove(m / "Dorv.txt"); }, FindingKind::kReadmeMissing},
    {"readme saved as UTF-8", [](const fs::path& m) { Write(m / "Dorv.txt", std::string("Planungsdaten f") + kUtf8UUmlaut + "r Tische\r\n"); },
     FindingKind::kReadmeUtf8},
    {"readme with LF line ends", [](const fs::path& m) { Write(m / "Dorv.txt", "Zeile eins\nZeile zwei\n"); },
     FindingKind::kReadmeLineEnds},
    {"readme line wider than its box",
     [](const fs::path& m) { Write(m / "Dorv.txt", "kurz\r\n" + std::string(53, 'x') + "\r\n"); },
     FindingKind::kReadmeTooWide},
    {"more than a BD holds",
     [](const fs::path& m) {
         // Six files just under 4 GiB: 25.8 GB.
         for (int i = 0; i < 6; ++i)
             Sparse(m / "Dorv" / "Glasora" / ("textur" + std::to_string(i) + ".bin"), (uintmax_t{1} << 32) - 1);
     },
     FindingKind::kTooBigForDisc},
};

TEST_F(MediumCheckTest, EachFaultIsFoundOnceAndMakesTheCheckFail) {
    for (const BadMedium& bad : kBadMedia) {
        SCOPED_TRACE(bad.name);
        // Each row starts from nothing, or the fault of the row before would add a second finding.
        fs::remove_all(medium);
        MakeGoodMedium();
        bad.spoil(medium);
        MediumCheck check = Check();
        EXPECT_EQ(MediumVerdict::kFindings, check.Run());
        // One finding exactly: a fault must not drag others along, as a missing stock folder might
        // also be called empty. It ends the test at the first row that differs, since the finding
        // is read by index next.
        ASSERT_EQ(1u, check.Findings().size()) << Kinds(check.Findings());
        EXPECT_EQ(bad.expected, check.Findings()[0].kind) << Kinds(check.Findings());
    }
}

TEST_F(MediumCheckTest, ThePathLimitCountsBelowEveryTarget) {
    MakeGoodMedium();
    // Fits below C:\Dorv (16 + 59 + 1 + 6 characters), not below a target 190 characters long.
    Write(medium / "Dorv" / "Glasora" / std::string(59, 'A') / "wt.dat", "x");
    const std::string longTarget = "C:\\" + std::string(182, 'P') + "\\Dorv";
    MediumCheck check = Check({"C:\\Dorv", longTarget});
    EXPECT_EQ(MediumVerdict::kFindings, check.Run());
    // The file is reported once, for the target where it does not fit, and not for the one where
    // it does.
    ASSERT_EQ(1u, check.Findings().size()) << Kinds(check.Findings());
    EXPECT_EQ(FindingKind::kPathTooLong, check.Findings()[0].kind);
    // Gives the path as it would be on the target, because the target decides whether it is too
    // long. Findings about the medium itself name the path there instead.
    EXPECT_EQ(longTarget + "\\Glasora\\" + std::string(59, 'A') + "\\wt.dat", check.Findings()[0].where);
}

// Folders a directory search cannot enter (unreadable, or beyond what Windows searches), or
// whose listing fails part-way, are findings, never skipped in silence; here the search of
// each fails as it would there.
TEST_F(MediumCheckTest, FoldersTheSearchCannotEnterAreFindings) {
    // The folder's path is 16 + 4 * 60 + 3 = 259 characters long; with \*.* behind it the search
    // pattern has 263.
    const std::string deep = "D:\\Dorv\\Glasora\\" + std::string(60, 'A') + "\\" + std::string(60, 'B') + "\\" +
                             std::string(60, 'C') + "\\" + std::string(60, 'D');
    struct Case {
        const char* name;
        std::string pattern;  // the search that fails
        FindingKind expected;
        std::string where;
        bool partWay = false;  // the folder opens, but its listing fails after its first entry
    };
    // The search fails in the same way for the deep folder as for the short ones; the length of
    // its path is what makes it kTooDeep. The expected places leave out the drive, which substr(3)
    // does for the deep one. The root has no such rest and is named D:.
    const Case cases[] = {
        {"a folder inside a stock", "D:\\Dorv\\Norholz\\Kataloge\\*.*", FindingKind::kUnreadable,
         "Dorv\\Norholz\\Kataloge"},
        {"a stock's own folder", "D:\\Dorv\\Glasora\\*.*", FindingKind::kUnreadable, "Dorv\\Glasora"},
        {"the Dorv folder", "D:\\Dorv\\*.*", FindingKind::kUnreadable, "Dorv"},
        {"a folder deeper than a search reaches", deep + "\\*.*", FindingKind::kTooDeep, deep.substr(3)},
        {"a folder inside a stock, part-way", "D:\\Dorv\\Norholz\\Kataloge\\*.*", FindingKind::kUnreadable,
         "Dorv\\Norholz\\Kataloge", true},
        {"a stock's own folder, part-way", "D:\\Dorv\\Glasora\\*.*", FindingKind::kUnreadable, "Dorv\\Glasora", true},
        {"the Dorv folder, part-way", "D:\\Dorv\\*.*", FindingKind::kUnreadable, "Dorv", true},
        {"the medium's root, part-way", "D:\\*.*", FindingKind::kUnreadable, "D:", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(medium);
        MakeGoodMedium();
        // The branch must really exist on the disk, as the check gets to the deep folder only by
        // going down through the ones above it. It is there in every round, so all cases run on
        // the same medium.
        Write(medium / "Dorv" / "Glasora" / std::string(60, 'A') / std::string(60, 'B') / std::string(60, 'C') /
                  std::string(60, 'D') / "x.dat",
              "x");
        // Lies over the real file system, which still serves the calls that are not set to fail.
        // Made anew in each round, so no failure stays behind for the next.
        test::FakeFileSystem searchFails(fileSystem);
        // This call wants the folder and not the pattern, so the last four characters, \*.*, are
        // cut off: D:\Dorv\*.* becomes D:\Dorv, and D:\*.* becomes D:.
        if (c.partWay)
            searchFails.FailListingAfter(c.pattern.substr(0, c.pattern.size() - 4), 0);
        else
            searchFails.Fail(test::FakeFileSystem::Call::kFind, c.pattern);
        // Must come before Check, which takes the file system in force. Declared after the fake,
        // it ends before the fake does.
        const ScopedPlatform inForce(test::OnFake(Sys(), searchFails));
        MediumCheck check = Check();
        EXPECT_EQ(MediumVerdict::kFindings, check.Run());
        size_t found = 0;
        // Counts the matching findings rather than all, because the deep branch can bring findings
        // of its own. Kind, place and severity must all agree, and exactly once, so a folder
        // searched twice is not reported twice.
        for (const MediumFinding& finding : check.Findings())
            if (finding.kind == c.expected && finding.where == c.where && finding.severity == Severity::kError) ++found;
        EXPECT_EQ(1u, found) << Kinds(check.Findings());
        // A folder that cannot be listed tells nothing about what it lacks. Calling the stock
        // folders missing would send the reader after the wrong fault.
        for (const MediumFinding& finding : check.Findings())
            EXPECT_NE(FindingKind::kStockFolderMissing, finding.kind) << Kinds(check.Findings());
        // The same holds for the database file, which lies in the Dorv folder whose listing fails
        // in some of the cases.
        for (const MediumFinding& finding : check.Findings())
            EXPECT_NE(FindingKind::kDatabaseMissing, finding.kind) << Kinds(check.Findings());
    }
}

// The catalogue and the readme are judged only when read to their end: a read that fails
// part-way is a finding that names the file, never a shorter file that passes.
TEST_F(MediumCheckTest, AFileReadOnlyPartWayIsAFindingNotAShorterFile) {
    for (const char* name : {"Setup.ini", "Dorv.txt"}) {
        SCOPED_TRACE(name);
        fs::remove_all(medium);
        MakeGoodMedium();
        test::FakeFileSystem readFails(fileSystem);
        // The file opens and gives some of its bytes, so only a reader that checks for the end of
        // the file can tell that it is not whole.
        readFails.FaultRead(std::string("D:\\") + name, test::FakeFileSystem::ReadFault::kShortRead);
        const ScopedPlatform inForce(test::OnFake(Sys(), readFails));
        MediumCheck check = Check();
        // For Setup.ini too the verdict is kFindings, unlike a catalogue that is missing or names
        // no section, which gives kUnreadable.
        EXPECT_EQ(MediumVerdict::kFindings, check.Run());
        size_t found = 0;
        for (const MediumFinding& finding : check.Findings()) {
            if (finding.kind == FindingKind::kUnreadable && finding.where == name && finding.severity == Severity::kError)
                ++found;
            // The readme is there even when it cannot be read to its end, so it must not be
            // reported as missing.
            EXPECT_NE(FindingKind::kReadmeMissing, finding.kind) << Kinds(check.Findings());
        }
        EXPECT_EQ(1u, found) << Kinds(check.Findings());
    }
}

// What a search tells of a file decides the finding: no regular file, or no right to read it
// (the Linux search tells that from the permissions); a link or a folder is no such file.
TEST(MediumFileReadable, FindingsByWhatTheSearchTells) {
    // The four flags are set by hand as a search would report them. This reaches cases such as a
    // missing right to read without depending on the user who runs the test.
    struct Case {
        const char* name;
        bool isDirectory, isLink, isOther, unreadable;
        std::vector<FindingKind> expected;
    };
    // A link to a FIFO carries both flags, and the link wins: links have a finding of their own,
    // so a second one here would report the same entry twice.
    const Case cases[] = {
        {"a plain file", false, false, false, false, {}},
        {"a FIFO, device or socket", false, false, true, false, {FindingKind::kNotRegularFile}},
        {"a file without the right to read it", false, false, false, true, {FindingKind::kUnreadable}},
        {"a link to a FIFO (reported as a link)", false, true, true, false, {}},
        {"a folder", true, false, false, false, {}},
    };
    for (const Case& c : cases) {
        FindEntry entry;
        entry.name = "teil.dat";
        entry.fullPath = "D:\\Dorv\\Glasora\\teil.dat";
        entry.isDirectory = c.isDirectory;
        entry.isLink = c.isLink;
        entry.isOther = c.isOther;
        entry.unreadable = c.unreadable;
        std::vector<MediumFinding> findings;
        // The first argument is the root to take off the full path: D:\Dorv\Glasora\teil.dat is
        // reported as Dorv\Glasora\teil.dat.
        CheckFileReadable("D:\\", entry, findings);
        std::vector<FindingKind> kinds;
        for (const MediumFinding& finding : findings) kinds.push_back(finding.kind);
        // Compares the whole list, so an extra finding fails as much as a missing one.
        EXPECT_EQ(c.expected, kinds) << c.name;
        for (const MediumFinding& finding : findings) EXPECT_EQ("Dorv\\Glasora\\teil.dat", finding.where) << c.name;
    }
}

}  // namespace
}  // namespace setup
