/*
 * Tables of paths, each run through the functions of base/PathText.h, with the path printed when a
 * row fails. The rows fix two sets of rules that must not be mixed: ParentOf, NameOf, JoinPath and
 * the trailing backslash functions split at '\' alone, while the functions under EitherSeparator
 * split at '/' too. Several functions differ just in how they treat a root or a trailing
 * separator, so the same path turns up in several tables with different answers. Bytes such as
 * \xC4 are Windows-1252 letters.
 */
#include <gtest/gtest.h>

#include "base/PathText.h"

namespace setup {
namespace {

// "C:" and "C:Dorv" name a drive but depend on its current directory, so they are not full. Three
// leading backslashes pass as the start of a share, but the server name is then empty, so that
// path is not full either.
TEST(PathText, FullPaths) {
    const struct {
        const char* path;
        bool full;
        bool driveOrShare;
    } cases[] = {
        {"C:\\Dorv", true, true},           {"z:/srv", true, true},
        {"\\\\server\\planung", true, true}, {"\\\\\\server", false, true},
        {"C:", false, true},                 {"C:Dorv", false, true},
        {"1:\\Dorv", false, false},          {"\\Dorv", false, false},
        {"Dorv\\Glasora", false, false},     {"/srv/planung", false, false},
        {"", false, false},                  {"\xC4:\\Dorv", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.full, IsFullPath(c.path)) << c.path;
        EXPECT_EQ(c.driveOrShare, StartsWithDriveOrShare(c.path)) << c.path;
    }
}

TEST(PathText, PartsOfAPath) {
    const struct {
        const char* path;
        // "C:" counts as a root even without its backslash; "C:" with three backslashes does not,
        // though trimming turns it into one.
        bool root;
        // Trimming stops at a root: three backslashes after "C:" shrink to one, and a share keeps
        // the backslash it was given.
        const char* trimmed;
        // The text before the last backslash, with no regard to what it names: "C:\Dorv" gives
        // "C:", and a trailing backslash is all that "C:\Dorv\Glasora\" loses.
        const char* parentText;
        // The folder above, found after a trailing backslash is dropped: "C:\Dorv\Glasora\" gives
        // "C:\Dorv". A drive root keeps its backslash here, and a root has no parent.
        const char* parentFolder;
        // What follows the last backslash, so a path that ends in one has no name.
        const char* name;
    } cases[] = {
        {"C:\\Dorv\\Glasora\\", false, "C:\\Dorv\\Glasora", "C:\\Dorv\\Glasora", "C:\\Dorv", ""},
        {"C:\\Dorv\\Glasora", false, "C:\\Dorv\\Glasora", "C:\\Dorv", "C:\\Dorv", "Glasora"},
        {"C:\\Dorv", false, "C:\\Dorv", "C:", "C:\\", "Dorv"},
        {"C:\\", true, "C:\\", "C:", "", ""},
        {"C:", true, "C:", "", "", "C:"},
        {"C:\\\\\\", false, "C:\\", "C:\\\\", "", ""},
        {"Glasora", false, "Glasora", "", "", "Glasora"},
        {"\\\\server\\planung\\", true, "\\\\server\\planung\\", "\\\\server\\planung", "", ""},
        {"\\\\server\\planung", true, "\\\\server\\planung", "\\\\server", "", "planung"},
        {"\\\\server\\planung\\Dorv\\", false, "\\\\server\\planung\\Dorv", "\\\\server\\planung\\Dorv",
         "\\\\server\\planung", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.root, IsRootPath(c.path)) << c.path;
        EXPECT_EQ(c.trimmed, WithoutTrailingBackslash(c.path)) << c.path;
        EXPECT_EQ(c.parentText, ParentOf(c.path)) << c.path;
        EXPECT_EQ(c.parentFolder, ParentFolder(c.path)) << c.path;
        EXPECT_EQ(c.name, NameOf(c.path)) << c.path;
    }
}

// A root keeps its backslash in every form, so that a name joined to it gets one backslash
// and the file system is asked for the root itself.
TEST(PathText, Roots) {
    const struct {
        const char* path;
        bool root;
        // Comes with its backslash even if a share was given without it, and with '/' turned into
        // '\'. "C:" alone gives none, nor does a share whose name is empty.
        const char* rootOf;
        const char* trimmed;
        // Roots gain a missing backslash, other folders lose a trailing one, and '/' becomes '\':
        // "C:/Dorv/" gives "C:\Dorv".
        const char* plain;
        // Unlike ParentFolder, this leaves the backslash on a share root: the parent of
        // "\\srv\share\x" is "\\srv\share\".
        const char* parent;
        // A backslash goes in unless the path already ends in one. '/' does not count as one, and
        // doubled backslashes stay as they are.
        const char* joined;
    } cases[] = {
        {"C:\\", true, "C:\\", "C:\\", "C:\\", "", "C:\\Glasora"},
        {"C:", true, "", "C:", "C:\\", "", "C:\\Glasora"},
        {"\\\\srv\\share", true, "\\\\srv\\share\\", "\\\\srv\\share", "\\\\srv\\share\\", "", "\\\\srv\\share\\Glasora"},
        {"\\\\srv\\share\\", true, "\\\\srv\\share\\", "\\\\srv\\share\\", "\\\\srv\\share\\", "",
         "\\\\srv\\share\\Glasora"},
        {"\\\\srv\\share\\x", false, "\\\\srv\\share\\", "\\\\srv\\share\\x", "\\\\srv\\share\\x", "\\\\srv\\share\\",
         "\\\\srv\\share\\x\\Glasora"},
        {"\\", false, "", "\\", "\\", "", "\\Glasora"},
        {"C:/Dorv/", false, "C:\\", "C:/Dorv/", "C:\\Dorv", "", "C:/Dorv/\\Glasora"},
        {"c:\\Dorv\\\\", false, "c:\\", "c:\\Dorv", "c:\\Dorv", "c:\\", "c:\\Dorv\\\\Glasora"},
        {"\\\\srv\\\\x", false, "", "\\\\srv\\\\x", "\\\\srv\\\\x", "\\\\srv\\", "\\\\srv\\\\x\\Glasora"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.root, IsRootPath(c.path)) << c.path;
        EXPECT_EQ(c.rootOf, RootOf(c.path)) << c.path;
        EXPECT_EQ(c.trimmed, WithoutTrailingBackslash(c.path)) << c.path;
        EXPECT_EQ(c.plain, PlainFolder(c.path)) << c.path;
        EXPECT_EQ(c.parent, ParentFolderOrRoot(c.path)) << c.path;
        EXPECT_EQ(c.joined, JoinPath(c.path, "Glasora")) << c.path;
    }
}

TEST(PathText, TrailingBackslashAndJoin) {
    const struct {
        const char* path;
        // An empty path stays empty. With a backslash added, the joined name would point at the
        // root of the current drive instead of staying relative.
        const char* withBackslash;
        const char* joined;
    } cases[] = {
        {"", "", "Glasora.dat"},
        {"C:\\Dorv", "C:\\Dorv\\", "C:\\Dorv\\Glasora.dat"},
        {"C:\\Dorv\\", "C:\\Dorv\\", "C:\\Dorv\\Glasora.dat"},
        {"Dorv", "Dorv\\", "Dorv\\Glasora.dat"},
        {"C:\\Dorv/", "C:\\Dorv/\\", "C:\\Dorv/\\Glasora.dat"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.withBackslash, WithTrailingBackslash(c.path)) << c.path;
        EXPECT_EQ(c.joined, JoinPath(c.path, "Glasora.dat")) << c.path;
    }
}

// Where the program records a folder, the folder must be named plainly, so that the text
// names one folder and no other.
TEST(PathText, PlainFolders) {
    const struct {
        const char* path;
        // Refused are texts that could name the same folder as another text: "C:\Dorv\..\Windows"
        // is C:\Windows, and a doubled or trailing backslash changes nothing about the folder. A
        // drive root is refused too.
        bool plain;
    } cases[] = {
        {"C:\\Programme\\Kelvaro\\Setup", true},
        {"\\\\server\\planung\\Dorv", true},
        {"C:\\Dorv", true},
        {"C:\\", false},
        {"C:", false},
        {"C:\\Dorv\\", false},
        {"C:\\Dorv\\\\Glasora", false},
        {"C:\\Dorv\\..\\Windows", false},
        {"C:\\Dorv\\.", false},
        {"C:\\Dorv/Glasora", false},
        {"C:\\Dorv\\D:x", false},
        {"C:Dorv", false},
        {"Dorv\\Glasora", false},
        {"\\Dorv", false},
        {"\\\\", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.plain, IsPlainFolder(c.path)) << c.path;
}

// A match must end at a separator: "C:\Dorv\Glasora2" begins with the text "C:\Dorv\Glasora" but
// lies beside it. The folder "C:\" brings its own separator, and case folding covers \xC4 and
// \xE4.
TEST(PathText, AtOrBelowIgnoresCaseButNotPrefixes) {
    const struct {
        const char* path;
        const char* folder;
        bool below;
    } cases[] = {
        {"C:\\Dorv\\Glasora", "c:\\dorv", true},
        {"C:\\Dorv\\Glasora\\", "C:\\Dorv\\Glasora", true},
        {"C:\\Dorv\\Glasora2", "C:\\Dorv\\Glasora", false},
        {"C:\\Dorv", "C:\\Dorv\\Glasora", false},
        {"C:\\Dorv\\\xC4pfel", "C:\\DORV\\\xE4PFEL", true},
        {"D:\\Dorv", "C:\\", false},
        {"C:\\Dorv", "C:\\", true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.below, IsAtOrBelow(c.path, c.folder)) << c.path << " in " << c.folder;
}

// The rules for paths Windows accepts with either separator: '/' counts as '\' throughout.
TEST(PathText, EitherSeparator) {
    const struct {
        const char* path;
        // A text of three characters is left alone, which keeps "C:\" whole and "ab\" as well. A
        // share loses its trailing separator here, unlike in WithoutTrailingBackslash.
        const char* trimmed;
        // Counts the separator after the root if there is one: "\\server\planung\" is 2 + 6 + 1 +
        // 7 + 1 = 17, and 16 without the last. "C:Dorv.txt" has no root, so 0.
        size_t rootLength;
        // Cuts at the last separator alone, so earlier ones in a run remain. A drive root keeps
        // its separator, and a text without any gives ".".
        const char* folderOfFile;
        // Trailing separators are skipped first, so "C:/Dorv/Glasora/" gives "Glasora", where
        // NameOf gives nothing for a path ending in a backslash.
        const char* lastName;
    } cases[] = {
        {"C:\\Dorv\\Glasora.txt", "C:\\Dorv\\Glasora.txt", 3, "C:\\Dorv", "Glasora.txt"},
        {"C:/Dorv/Glasora/", "C:/Dorv/Glasora", 3, "C:/Dorv/Glasora", "Glasora"},
        {"C:\\Dorv\\/\\", "C:\\Dorv", 3, "C:\\Dorv\\/", "Dorv"},
        {"C:\\Dorv.txt", "C:\\Dorv.txt", 3, "C:\\", "Dorv.txt"},
        {"C:/Dorv.txt", "C:/Dorv.txt", 3, "C:/", "Dorv.txt"},
        {"C:\\", "C:\\", 3, "C:\\", ""},
        {"C:\\\\", "C:\\", 3, "C:\\", ""},
        {"C:Dorv.txt", "C:Dorv.txt", 0, ".", "Dorv.txt"},
        {"Dorv.txt", "Dorv.txt", 0, ".", "Dorv.txt"},
        {"ab\\", "ab\\", 0, "ab", "ab"},
        {"\\\\server\\planung\\Dorv.txt", "\\\\server\\planung\\Dorv.txt", 17, "\\\\server\\planung", "Dorv.txt"},
        {"\\\\server/planung/Dorv", "\\\\server/planung/Dorv", 17, "\\\\server/planung", "Dorv"},
        {"\\\\server\\planung\\", "\\\\server\\planung", 17, "\\\\server\\planung", "planung"},
        {"\\\\server\\planung", "\\\\server\\planung", 16, "\\\\server", "planung"},
        {"\\Dorv\\Glasora", "\\Dorv\\Glasora", 0, "\\Dorv", "Glasora"},
        {"", "", 0, ".", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.trimmed, WithoutTrailingSeparators(c.path)) << c.path;
        EXPECT_EQ(c.rootLength, RootLength(c.path)) << c.path;
        EXPECT_EQ(c.folderOfFile, FolderOfFile(c.path)) << c.path;
        EXPECT_EQ(c.lastName, LastNameOf(c.path)) << c.path;
    }
}

}  // namespace
}  // namespace setup
