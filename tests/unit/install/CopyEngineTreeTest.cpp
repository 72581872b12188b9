// The copy engine and the wait box on real directories: a medium mapped as drive M:, the
// target on drive T:, the Linux file system and the registry file.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/InstallScope.h"
#include "install/CopyEngine.h"
#include "platform/posix/files/PosixFileSystem.h"
#include "platform/posix/registry/RegistryFile.h"
#include "support/TemporaryFolder.h"

namespace setup::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const char kAborted[] = "Kopiervorgang abgebrochen";

// A file that can't be opened gives an empty string, the same as an empty file, so callers that
// compare contents check first that the file exists.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An existing file is truncated. The temporary stream closes at the end of the statement, so the
// data is on disk before the next line runs.
void Write(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

// Reads the mode bit instead of trying to write, so the answer also holds for root, who may write
// regardless of it. A link is judged itself, not its target, and a missing path counts as not
// writable.
bool OwnerWritable(const fs::path& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

// A drive letter mapped to a directory for the lifetime of the object.
class DriveMapping {
public:
    // For the letter M this sets SETUP_DRIVE_M in the environment of the whole process and keeps
    // the earlier value for the destructor.
    DriveMapping(char letter, const fs::path& directory) : m_name(std::string("SETUP_DRIVE_") + letter) {
        if (const char* old = std::getenv(m_name.c_str())) m_old = old;
        setenv(m_name.c_str(), directory.c_str(), 1);
    }
    ~DriveMapping() {
        // An empty m_old stands for no earlier value, so the variable is removed rather than set
        // to an empty text.
        if (m_old.empty())
            unsetenv(m_name.c_str());
        else
            setenv(m_name.c_str(), m_old.c_str(), 1);
    }
    // A copy would restore the variable a second time, possibly while the first mapping is still
    // in use.
    DriveMapping(const DriveMapping&) = delete;
    DriveMapping& operator=(const DriveMapping&) = delete;

private:
    std::string m_name;
    std::string m_old;
};

// Fixture that gives each test its own medium, target and registry file below one temporary
// folder. The file system double wraps the real one, so copies reach the disk and are also
// recorded for CopiedSources().
class CopyEngineTreeTest : public ::testing::Test {
protected:
    // Only the target's root is created, not its Dorv folder: NothingSelectedTouchesNothing relies
    // on finding it empty. The database file is needed because a run copies it before the stocks.
    CopyEngineTreeTest() {
        fs::create_directories(medium / "Dorv");
        fs::create_directories(target);
        scope.data.m_strSourceDir = "M:\\";
        scope.data.SetTargetPath("T:\\Dorv");
        Write(medium / "Dorv" / "Dorv_cbp.mdw", "Datenbank");
    }

    // Alpha: a nested tree with empty directories; Beta: hidden, read-only and dotless files.
    void MakeMedium() {
        const fs::path alpha = medium / "Dorv" / "Alpha";
        Write(alpha / "a1.dat", "eins");
        // 70000 bytes is more than 64 KiB (65536), so a copy in blocks up to that size needs more
        // than one pass.
        Write(alpha / "Sub" / "s1.dat", std::string(70000, 's'));
        Write(alpha / "Sub" / "s2.dat", "zwei");
        Write(alpha / "Sub" / "Tief" / "t1.dat", "tief");
        // Empty folders hold no file that could bring them along, so they reach the target only if
        // the engine creates folders for their own sake.
        fs::create_directories(alpha / "Sub" / "Tief" / "Leer");
        fs::create_directories(alpha / "Leer");
        Write(alpha / "a2.dat", "");
        const fs::path beta = medium / "Dorv" / "Beta";
        Write(beta / ".versteckt", "hidden");
        Write(beta / "LIESMICH", "readme");
        Write(beta / "schreibgeschuetzt.dat", "ro");
        // Comes after the write, since the missing owner bit would stop an ordinary user from
        // filling the file.
        fs::permissions(beta / "schreibgeschuetzt.dat", fs::perms::owner_read | fs::perms::group_read);
        Write(medium / "Dorv" / "Gamma" / "g.dat", "g");
        // The last argument matches the number of files in the stock: five here, one in Gamma,
        // three in Beta. The unselected Gamma stands between the others, so it has to be skipped
        // in mid-list, and front() and back() of the list are Alpha and Beta.
        scope.AddStock("Alpha", "AL", 11, true, 5);
        scope.AddStock("Gamma", "GA", 33, false, 1);
        scope.AddStock("Beta", "Beta & Söhne", 22, true, 3);
    }

    // Uses a new engine for each run and checks that the wait cursor was released however the run
    // ended.
    int Run() {
        CCopyEngine engine(scope.page, scope.fs);
        const int code = engine.CopySelectedDatasets();
        EXPECT_EQ(0, scope.ui.WaitCursorCount());
        return code;
    }

    std::string RegistryText() const { return ReadAll(registryPath); }

    // Members are built in this order and destroyed in reverse: the paths need temp, the mappings
    // need the paths, and scope refers to files and registry. The temporary folder goes last,
    // after everything that uses it.
    TemporaryFolder temp{"install-tests"};
    const fs::path medium = fs::path(temp.Path()) / "medium";
    const fs::path target = fs::path(temp.Path()) / "target";
    const fs::path registryPath = fs::path(temp.Path()) / "registry" / "registry.reg";
    DriveMapping mediumDrive{'M', medium};
    DriveMapping targetDrive{'T', target};
    posix::PosixFileSystem real;
    FakeFileSystem files{real};
    posix::RegistryFile registry{registryPath.string()};
    InstallScope scope{files, registry};
};

// Every directory's files were copied in one run, without files of elsewhere in between.
void ExpectDepthFirst(const std::vector<std::string>& sources) {
    // Counts each source for every folder above it. With the sources A\1, B\1, A\2, folder A gets
    // first 0 and count 2, so positions 0 and 1 are checked and B\1 is reported as the
    // interruption.
    std::map<std::string, std::pair<size_t, size_t>> span;  // directory -> first, count
    for (size_t i = 0; i < sources.size(); ++i)
        for (size_t at = sources[i].find('\\'); at != std::string::npos; at = sources[i].find('\\', at + 1)) {
            // try_emplace leaves an existing entry alone, so the first index stays that of the
            // earliest file below the folder.
            auto [it, added] = span.try_emplace(sources[i].substr(0, at), i, 0);
            ++it->second.second;
        }
    for (const auto& [directory, firstAndCount] : span) {
        const auto [first, count] = firstAndCount;
        // first + count can't pass the end, as only sources from first onwards were counted. The
        // added backslash keeps a folder from matching another whose name merely starts the same.
        for (size_t i = first; i < first + count; ++i)
            EXPECT_EQ(0u, sources[i].rfind(directory + "\\", 0)) << directory << " interrupted by " << sources[i];
    }
}

TEST_F(CopyEngineTreeTest, CopiesTheTreesDepthFirstByteForByteAndRegistersTheStocks) {
    MakeMedium();

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_THAT(scope.ui.Messages(), IsEmpty());

    const std::vector<std::string> sources = scope.fs.CopiedSources();
    // The database file, five files of Alpha and three of Beta.
    ASSERT_EQ(9u, sources.size());
    EXPECT_EQ("M:\\Dorv\\Dorv_cbp.mdw", sources[0]);
    // Positions 1 to 5 belong to Alpha and 6 to 8 to Beta. The order within a stock is left open,
    // because directory listings have no fixed order.
    for (size_t i = 1; i < sources.size(); ++i)
        EXPECT_EQ(0u, sources[i].rfind(i <= 5 ? "M:\\Dorv\\Alpha\\" : "M:\\Dorv\\Beta\\", 0)) << sources[i];
    ExpectDepthFirst(sources);

    for (const char* file : {"Dorv_cbp.mdw", "Alpha/a1.dat", "Alpha/a2.dat", "Alpha/Sub/s1.dat", "Alpha/Sub/s2.dat",
                             "Alpha/Sub/Tief/t1.dat", "Beta/.versteckt", "Beta/LIESMICH", "Beta/schreibgeschuetzt.dat"}) {
        // Must stop the test here: a missing a2.dat would read as empty and so equal its empty
        // source.
        ASSERT_TRUE(fs::is_regular_file(target / "Dorv" / file)) << file;
        EXPECT_EQ(ReadAll(medium / "Dorv" / file), ReadAll(target / "Dorv" / file)) << file;
    }
    EXPECT_TRUE(fs::is_directory(target / "Dorv" / "Alpha" / "Leer"));
    EXPECT_TRUE(fs::is_directory(target / "Dorv" / "Alpha" / "Sub" / "Tief" / "Leer"));
    EXPECT_FALSE(fs::exists(target / "Dorv" / "Gamma"));
    // The source is read-only, but the copy must not take that over.
    EXPECT_TRUE(OwnerWritable(target / "Dorv" / "Beta" / "schreibgeschuetzt.dat"));
    // Five files of Alpha plus three of Beta; the database file is no step of the bar.
    EXPECT_EQ(8, scope.page.upper);
    EXPECT_EQ(8, scope.page.stepIts);

    const std::string reg = RegistryText();
    // The registry file doubles each backslash and the C++ literal doubles it again. Numbers are
    // eight hex digits, so 11 appears as 0000000b and Beta's 22 as 00000016.
    EXPECT_THAT(reg, HasSubstr("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Alpha]\r\n"
                               "\"Pfad\"=\"T:\\\\Dorv\\\\Alpha\"\r\n"
                               "\"Herstellername\"=\"AL\"\r\n"
                               "\"Bestandsnummer\"=dword:0000000b\r\n"));
    EXPECT_THAT(reg, HasSubstr("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Beta]\r\n"
                               "\"Pfad\"=\"T:\\\\Dorv\\\\Beta\"\r\n"
                               "\"Herstellername\"=\"Beta & Söhne\"\r\n"
                               "\"Bestandsnummer\"=dword:00000016\r\n"));
    EXPECT_LT(reg.find("\\Alpha]"), reg.find("\\Beta]"));
    EXPECT_THAT(reg, Not(HasSubstr("Gamma")));
}

// Beta stays selected although its folder is gone. Alpha is already copied by then and remains in
// the target, yet it isn't registered either: registration waits until all selected stocks are
// through.
TEST_F(CopyEngineTreeTest, MissingStockDirectoryAbortsAndRegistersNothing) {
    MakeMedium();
    fs::remove_all(medium / "Dorv" / "Beta");

    EXPECT_EQ(COPY_ABORTED, Run());
    EXPECT_THAT(scope.ui.Messages(), ElementsAre(kAborted));
    EXPECT_TRUE(fs::is_regular_file(target / "Dorv" / "Dorv_cbp.mdw"));
    EXPECT_TRUE(fs::is_regular_file(target / "Dorv" / "Alpha" / "Sub" / "Tief" / "t1.dat"));
    EXPECT_FALSE(fs::exists(registryPath));
    // The missing file alone would not show a registry call that failed; the empty log does.
    EXPECT_THAT(scope.reg.log, IsEmpty());
}

// With no stock selected even the database file stays uncopied, and the result differs from that
// of an abort.
TEST_F(CopyEngineTreeTest, NothingSelectedTouchesNothing) {
    MakeMedium();
    for (CDataset* dataset : scope.data.m_datasets) dataset->m_bSelected = 0;

    EXPECT_EQ(COPY_NOTHING_SELECTED, Run());
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_FALSE(fs::exists(registryPath));
}

TEST_F(CopyEngineTreeTest, AbortBeforeTheDatabaseCopyStillCopiesItAndOneStockFile) {
    MakeMedium();
    // Sets the flag each time messages are pumped. The run still copies the database file and one
    // file of Alpha, so the abort takes effect only after the first stock file.
    scope.ui.onPump = [&](headless::HeadlessDialogWindow*) { scope.page.abort = true; };

    EXPECT_EQ(COPY_ABORTED, Run());
    EXPECT_THAT(scope.ui.Messages(), ElementsAre(kAborted));
    const std::vector<std::string> sources = scope.fs.CopiedSources();
    ASSERT_EQ(2u, sources.size());
    EXPECT_EQ("M:\\Dorv\\Dorv_cbp.mdw", sources[0]);
    EXPECT_EQ(0u, sources[1].rfind("M:\\Dorv\\Alpha\\", 0)) << sources[1];
    EXPECT_FALSE(fs::exists(target / "Dorv" / "Beta"));
    EXPECT_FALSE(fs::exists(registryPath));
}

TEST_F(CopyEngineTreeTest, PathLongerThanTheRequestBufferFailsOnlyThatFile) {
    // Each folder name stays below the 255 bytes Linux allows for one name, so the tree can be
    // created and only the whole path is too long.
    const std::string part(120, 'p');
    const fs::path deep = medium / "Dorv" / "Lang" / part / part;
    Write(deep / "datei.dat", "tief");  // M:\Dorv\Lang\ + 2 x 121 + datei.dat: 265 characters
    Write(medium / "Dorv" / "Lang" / "kurz.dat", "kurz");
    scope.AddStock("Lang", "L", 1, true, 2);
    const std::string longSource = "M:\\Dorv\\Lang\\" + part + "\\" + part + "\\datei.dat";
    // Guards the test's own premise: with a shorter part the path would fit and nothing would be
    // tested.
    ASSERT_GT(longSource.size(), 258u);

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_THAT(scope.ui.Messages(),
                ElementsAre("Kopieren der Datei \"" + longSource + "\" fehlgeschlagen!\nVorgang wird fortgeführt."));
    EXPECT_TRUE(fs::is_regular_file(target / "Dorv" / "Lang" / "kurz.dat"));
    EXPECT_FALSE(fs::exists(target / "Dorv" / "Lang" / part / part / "datei.dat"));
    // The failed file moves the bar as well, so it still reaches its end.
    EXPECT_EQ(2, scope.page.stepIts);
}

// A directory link is not followed (a cycle cannot make the walk loop) and not copied; a
// file link is copied as the file it points to.
TEST_F(CopyEngineTreeTest, LinksToDirectoriesAreSkippedAndLinksToFilesCopied) {
    const fs::path stock = medium / "Dorv" / "Links";
    Write(stock / "echt.dat", "echt");
    Write(fs::path(temp.Path()) / "draussen" / "fremd.dat", "fremd");
    // Points from the stock to the Dorv folder that contains it, so a walk that followed it would
    // come back to Links without end.
    fs::create_directory_symlink("..", stock / "Kreis");
    fs::create_directory_symlink(fs::path(temp.Path()) / "draussen", stock / "Aussen");
    fs::create_symlink("echt.dat", stock / "verweis.dat");
    scope.AddStock("Links", "L", 1, true, 2);

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_THAT(scope.ui.Messages(), IsEmpty());
    EXPECT_FALSE(fs::exists(target / "Dorv" / "Links" / "Kreis"));
    EXPECT_FALSE(fs::exists(target / "Dorv" / "Links" / "Aussen"));
    const fs::path copied = target / "Dorv" / "Links" / "verweis.dat";
    // symlink_status doesn't follow links, so a copy that had recreated the link would fail here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copied)));
    EXPECT_EQ("echt", ReadAll(copied));
    EXPECT_EQ(2, scope.page.stepIts);
}

// A stock directory in the target that is someone else's link (planted in a shared
// folder) is not written through: each of its files gets the failure message, the copy
// goes on, and the stock is reported as not registered.
TEST_F(CopyEngineTreeTest, AStockBehindALinkOfSomeoneElseFailsFileByFile) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root rights";
    MakeMedium();
    const fs::path elsewhere = fs::path(temp.Path()) / "anderswo";
    fs::create_directories(elsewhere);
    fs::create_directories(target / "Dorv");
    fs::create_directory_symlink(elsewhere, target / "Dorv" / "Alpha");
    // lchown changes the owner of the link itself, not of the folder behind it.
    ASSERT_EQ(0, lchown((target / "Dorv" / "Alpha").c_str(), 65534, 65534));

    EXPECT_EQ(COPY_DONE, Run());
    std::vector<std::string> expected;
    for (const char* file : {"a1.dat", "a2.dat", "Sub\\s1.dat", "Sub\\s2.dat", "Sub\\Tief\\t1.dat"})
        expected.push_back(std::string("Kopieren der Datei \"M:\\Dorv\\Alpha\\") + file +
                           "\" fehlgeschlagen!\nVorgang wird fortgeführt.");
    // None of its files arrived: the stock is reported as not registered.
    expected.push_back("Die folgenden Datenbestände konnten nicht registriert werden:\n\nAL\nGrund: Keine seiner Dateien konnte in den "
        "Zielordner kopiert werden.\n\nOhne Registrierung finden die Planungsprogramme diese Daten nicht. Bitte beheben "
        "Sie die Ursache und führen Sie das Setup erneut aus.");
    // Five file messages and one about registration, compared without order because the directory
    // listing decides which file comes first.
    EXPECT_THAT(scope.ui.Messages(), ::testing::UnorderedElementsAreArray(expected));
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_TRUE(fs::is_regular_file(target / "Dorv" / "Beta" / "LIESMICH"));
    const CDataset* alpha = scope.data.m_datasets.front();
    const CDataset* beta = scope.data.m_datasets.back();
    EXPECT_EQ(5, alpha->m_nCopyFailures);
    EXPECT_EQ(0, beta->m_nCopyFailures);
    // Alpha's five failed files count as steps, as do Beta's three copied ones.
    EXPECT_EQ(8, scope.page.stepIts);
}

// A second installation replaces the files and the three values of each stock, and keeps
// every other key and value of the registry file.
TEST_F(CopyEngineTreeTest, SecondRunOverwritesFilesAndValuesAndKeepsForeignOnes) {
    MakeMedium();
    // The registry object was built with the fixture, before this file existed, so the foreign
    // entries survive only if the file is read when values are written.
    Write(registryPath,
          "REGEDIT4\r\n\r\n"
          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Alpha]\r\n"
          "\"Pfad\"=\"E:\\\\Alt\\\\Alpha\"\r\n"
          "\"Fremd\"=\"bleibt\"\r\n"
          "\"Bestandsnummer\"=dword:00000001\r\n\r\n"
          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Frueher]\r\n"
          "\"Pfad\"=\"E:\\\\Alt\\\\Frueher\"\r\n\r\n");
    // Longer than the new content "eins", so leftovers would show if the old file were not cut
    // off.
    Write(target / "Dorv" / "Alpha" / "a1.dat", "alter Inhalt, länger als der neue");
    fs::permissions(target / "Dorv" / "Alpha" / "a1.dat", fs::perms::owner_read);

    EXPECT_EQ(COPY_DONE, Run());
    EXPECT_EQ("eins", ReadAll(target / "Dorv" / "Alpha" / "a1.dat"));
    EXPECT_TRUE(OwnerWritable(target / "Dorv" / "Alpha" / "a1.dat"));

    const std::string reg = RegistryText();
    EXPECT_THAT(reg, HasSubstr("\"Pfad\"=\"T:\\\\Dorv\\\\Alpha\"\r\n"));
    EXPECT_THAT(reg, HasSubstr("\"Fremd\"=\"bleibt\"\r\n"));
    EXPECT_THAT(reg, HasSubstr("\"Bestandsnummer\"=dword:0000000b\r\n"));
    EXPECT_THAT(reg, HasSubstr("\"Herstellername\"=\"AL\"\r\n"));
    // Alpha's old path must be gone, while Frueher, which is no stock of this run, keeps its path
    // below the same E:\Alt.
    EXPECT_THAT(reg, Not(HasSubstr("E:\\\\Alt\\\\Alpha")));
    EXPECT_THAT(reg, HasSubstr("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvaro\\Version 2.0\\Frueher]\r\n"
                               "\"Pfad\"=\"E:\\\\Alt\\\\Frueher\"\r\n"));
}

}  // namespace
}  // namespace setup::test
