/*
 * Checks how a folder chooser moves through DOS paths, using a file system that exists only as
 * sets of strings. The navigator starts at the list of drives it is given; Open and Up move it,
 * and its entries are then compared with what the sets hold. The fake looks at its sets again at
 * each FindFirst, so a test can add folders while a navigator is in use. A failed Open must leave
 * the navigator where it was, and several checks rest on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/PathText.h"
#include "platform/newt/FolderNavigator.h"

namespace setup::newtui {
namespace {

// A file system of DOS paths that knows only which directories and files exist.
class FakeFolders : public IFileSystem {
public:
    // Roots are stored with their final backslash and other folders without one. FindFirst looks
    // paths up by exact text, case included, so new entries must keep this form.
    std::set<std::string> dirs{"C:\\", "D:\\"};
    std::set<std::string> files;
    std::set<std::string> cutDirs;  // their listing fails after "." and ".."

    // Builds the complete listing before returning, so later changes to the sets do not reach a
    // search already handed out. Null means that the folder is not in dirs, which differs from a
    // folder that has no entries.
    std::unique_ptr<IDirectorySearch> FindFirst(const std::string& pattern) override {
        // The pattern has to end in those four characters: "C:\Daten\*.*" leaves "C:\Daten".
        std::string dir = pattern.substr(0, pattern.size() - 4);  // without "\*.*"
        // "C:\*.*" leaves only "C:", which needs its backslash back to match the root in dirs.
        if (dir.size() == 2) dir += '\\';
        if (!dirs.count(dir)) return nullptr;
        auto search = std::make_unique<Search>();
        search->entries.push_back({".", "", true, true, false, 0});
        search->entries.push_back({"..", "", true, true, false, 0});
        // The closing backslash keeps "C:\Daten2" from counting as a child of "C:\Daten"; a root
        // already ends in one.
        const std::string prefix = dir.back() == '\\' ? dir : dir + "\\";
        // Takes direct children only. For the prefix "C:\", "C:\Dorv" gives the name "Dorv",
        // "C:\Dorv\Glasora" is dropped for its further backslash, and "C:\" itself is dropped for
        // being no longer than the prefix.
        auto add = [&](const std::set<std::string>& paths, bool isDirectory) {
            for (const std::string& p : paths)
                if (p.size() > prefix.size() && p.compare(0, prefix.size(), prefix) == 0 &&
                    p.find('\\', prefix.size()) == std::string::npos)
                    search->entries.push_back({p.substr(prefix.size()), p, isDirectory, false, false, 0});
        };
        // Files are listed too, so that a navigator which ignored the directory flag would show
        // them and fail the test.
        add(files, false);
        add(dirs, true);
        // The set yields Dorv, Programme, daten in byte order, which becomes daten, Programme,
        // Dorv here. Neither that nor a case-sensitive sort gives the expected daten, Dorv,
        // Programme.
        std::reverse(search->entries.begin(), search->entries.end());  // not in name order
        if (cutDirs.count(dir)) {
            search->entries.resize(2);  // "." and ".." only
            search->complete = false;
        }
        return search;
    }
    bool MakeDirectory(const std::string&) override { return false; }
    void HoldForCopy(const std::vector<std::string>&) override {}
    void LetGoOfHeldFiles() override {}
    bool CopyOneFile(const std::string&, const std::string&, Fingerprint*) override { return false; }
    bool ResetAttributes(const std::string&) override { return false; }
    ReadResult ReadWholeFile(const std::string&, uint64_t, std::string&) override { return ReadResult::kCannotOpen; }
    // The folder chooser lists folders and nothing else: the rest cannot be done here.
    bool QueryEntry(const std::string&, EntryStatus&) override { return false; }
    bool DeleteOneFile(const std::string&) override { return false; }
    bool RenameWithoutReplacing(const std::string&, const std::string&) override { return false; }
    bool RemoveEmptyDirectory(const std::string&) override { return false; }
    int CompareFiles(const std::string&, const std::string&) override { return kFirstUnreadable; }
    bool FingerprintFile(const std::string&, Fingerprint&) override { return false; }
    bool ReplaceWholeFile(const std::string&, const std::string&) override { return false; }
    bool AppendDurably(const std::string&, const std::string&) override { return false; }
    // One result for each file asked for, so the answer keeps the length of the request.
    std::vector<bool> ReplaceWholeFiles(const std::vector<WholeFile>& files) override {
        return std::vector<bool>(files.size(), false);
    }
    void RemoveStaleTemporaries(const std::string&) override {}
    void ConfineChangesTo(const std::string&) override {}
    std::string ChangeRefusal(const std::string&) override { return std::string(); }
    bool SameDirectory(const std::string& a, const std::string& b) override { return a == b; }
    bool IdentifyFolder(const std::string&, FolderIdentity&) override { return false; }

private:
    struct Search : IDirectorySearch {
        std::vector<FindEntry> entries;
        size_t next = 0;
        // Next returns false both at the end and after a cut listing; this flag is what tells the
        // two apart.
        bool complete = true;
        bool Next(FindEntry& entry) override {
            if (next >= entries.size()) return false;
            entry = entries[next++];
            return true;
        }
        bool Complete() const override { return complete; }
    };
};

// Keeps the navigator's order, so comparing the result checks the sorting as well as the contents.
std::vector<std::string> Names(const FolderNavigator& nav) {
    std::vector<std::string> out;
    for (const FolderEntry& e : nav.Entries()) out.push_back(e.name);
    return out;
}

// Forward slashes become backslashes and a closing separator goes, except at a root, where "C:\"
// keeps it. The parent of a root is the empty string.
TEST(FolderNavigator, PathForms) {
    const struct {
        const char *in, *normal, *parent;
    } cases[] = {
        {"C:\\", "C:\\", ""},
        {"c:", "C:\\", ""},
        {"c:/Daten/", "c:\\Daten", "c:\\"},
        {"C:\\Daten\\Dorv\\", "C:\\Daten\\Dorv", "C:\\Daten"},
        {"D:\\x", "D:\\x", "D:\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.normal, FolderNavigator::Normalise(c.in)) << c.in;
        EXPECT_EQ(c.parent, ParentFolder(FolderNavigator::Normalise(c.in))) << c.in;
    }
}

TEST(FolderNavigator, ListsOnlySubfoldersSortedWithoutRegardToCase) {
    FakeFolders fs;
    fs.dirs.insert({"C:\\Programme", "C:\\daten", "C:\\Dorv", "C:\\Dorv\\Glasora"});
    fs.files.insert({"C:\\autoexec.bat", "C:\\Dorv\\Dorv_cbp.mdw"});
    FolderNavigator nav(fs, {"C:\\", "D:\\"});
    EXPECT_TRUE(nav.AtDriveList());
    EXPECT_EQ((std::vector<std::string>{"C:\\", "D:\\"}), Names(nav));

    ASSERT_TRUE(nav.Open("C:\\"));
    EXPECT_EQ("C:\\", nav.Current());
    EXPECT_EQ((std::vector<std::string>{"daten", "Dorv", "Programme"}), Names(nav));
    // The name is the last component for display, while the path is complete and can be given to
    // Open as it stands.
    EXPECT_EQ("C:\\Dorv", nav.Entries()[1].path);

    ASSERT_TRUE(nav.Open(nav.Entries()[1].path));
    EXPECT_EQ((std::vector<std::string>{"Glasora"}), Names(nav));
    EXPECT_EQ("C:\\Dorv\\Glasora", nav.Entries()[0].path);
}

// Opens a nested folder directly, so Up has to work from the path and not from a history of
// visited folders. From the root it reaches the drive list, where a further Up returns false.
TEST(FolderNavigator, UpGoesToTheParentAndFromARootToTheDrives) {
    FakeFolders fs;
    fs.dirs.insert({"C:\\Daten", "C:\\Daten\\Planung"});
    FolderNavigator nav(fs, {"C:\\"});
    ASSERT_TRUE(nav.Open("C:\\Daten\\Planung"));
    EXPECT_TRUE(nav.Up());
    EXPECT_EQ("C:\\Daten", nav.Current());
    EXPECT_TRUE(nav.Up());
    EXPECT_EQ("C:\\", nav.Current());
    EXPECT_TRUE(nav.Up());
    EXPECT_TRUE(nav.AtDriveList());
    EXPECT_FALSE(nav.Up());
}

TEST(FolderNavigator, AFolderThatCannotBeListedIsNotEntered) {
    FakeFolders fs;
    fs.dirs.insert("C:\\Daten");
    FolderNavigator nav(fs, {"C:\\"});
    ASSERT_TRUE(nav.Open("C:\\Daten"));
    EXPECT_FALSE(nav.Open("C:\\Fehlt"));
    EXPECT_FALSE(nav.Open("\\\\server\\share"));
    EXPECT_FALSE(nav.Open(""));
    EXPECT_EQ("C:\\Daten", nav.Current());
    // A listing that fails part-way is no empty folder: it is not entered either.
    fs.dirs.insert("C:\\Daten\\Bruch");
    fs.dirs.insert("C:\\Daten\\Bruch\\Innen");
    // The folder stays in dirs, so FindFirst still returns a search for it; only Complete()
    // reports the failure.
    fs.cutDirs.insert("C:\\Daten\\Bruch");
    EXPECT_FALSE(nav.Open("C:\\Daten\\Bruch"));
    EXPECT_EQ("C:\\Daten", nav.Current());
}

}  // namespace
}  // namespace setup::newtui
