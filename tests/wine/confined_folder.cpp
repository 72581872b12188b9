// Runs the Windows file backend's changes below a confining folder under Wine, where the
// folders checked once are held for the changes that follow: what it keeps must never let a
// change through a link, never outlive a change of the confining folder, and never keep a
// folder from being removed or renamed. tests/wine/confined-probe.sh plants the Unix links
// (C:\probe\ziel\link, C:\probe\ziel\gut\tief and C:\probe\zweit\x lead to C:\probe\draussen,
// C:\probe\ziel\nirgends to a folder that does not exist) and checks afterwards that nothing was
// written or made outside.
//
//   confined_folder.exe
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ProbeCheck.h"
#include "ProbeFiles.h"
#include "platform/FileSystem.h"
#include "platform/win32/Win32FileSystem.h"

using namespace setup;

namespace {

using probe::Read;
using probe::Write;

const std::string kProbe = "C:\\probe";
const std::string kRoot = kProbe + "\\ziel";
const std::string kSecond = kProbe + "\\zweit";
const std::string kSource = kProbe + "\\quelle\\datei.dat";

win32::Win32FileSystem g_fs;

bool IsDirectory(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Missing(const std::string& path) { return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES; }

bool Copy(const std::string& to) { return g_fs.CopyOneFile(kSource, to, nullptr); }

bool Copied(const std::string& to) { return Copy(to) && Read(to) == "neu"; }

// Copies a file into the folder, deletes it again and removes the folder.
bool CopyDeleteRemove(const std::string& folder) {
    const std::string file = folder + "\\datei.dat";
    return Copied(file) && g_fs.DeleteOneFile(file) && g_fs.RemoveEmptyDirectory(folder) && Missing(folder);
}

struct Case {
    const char* name;
    std::function<bool()> run;  // true when everything ended as it should
};

const std::vector<Case> kCases = {
    {"a copy into missing folders makes them and puts the file there",
     [] { return Copied(kRoot + "\\neu\\a\\b\\datei.dat") && IsDirectory(kRoot + "\\neu\\a\\b"); }},
    {"the next copies into a held folder go there too",
     [] { return Copied(kRoot + "\\neu\\a\\b\\zwei.dat") && Copied(kRoot + "\\NEU\\A\\b\\drei.dat") &&
                 Read(kRoot + "\\neu\\a\\b\\drei.dat") == "neu"; }},
    {"a folder the copies held is removed once it is empty", [] { return CopyDeleteRemove(kRoot + "\\leer"); }},
    {"the folders above a removed one are removed in turn",
     [] { return CopyDeleteRemove(kRoot + "\\oben\\unten") && g_fs.RemoveEmptyDirectory(kRoot + "\\oben"); }},
    {"a folder removed and made again as a file refuses the next copy and keeps the file",
     [] {
         if (!CopyDeleteRemove(kRoot + "\\weg")) return false;
         Write(kRoot + "\\weg", "alt");
         return !Copy(kRoot + "\\weg\\datei.dat") && Read(kRoot + "\\weg") == "alt";
     }},
    {"a folder the copies held is renamed, and a copy under its old name makes it anew",
     [] {
         return Copied(kRoot + "\\alt\\datei.dat") &&
                g_fs.RenameWithoutReplacing(kRoot + "\\alt", kRoot + "\\umbenannt") &&
                Read(kRoot + "\\umbenannt\\datei.dat") == "neu" && Copied(kRoot + "\\alt\\datei.dat");
     }},
    {"a linked folder is refused for every file",
     [] { return !Copy(kRoot + "\\link\\eins.dat") && !Copy(kRoot + "\\link\\zwei.dat"); }},
    {"a folder on the way that is a link to nothing refuses the copy",
     [] { return !Copy(kRoot + "\\nirgends\\datei.dat") && !Copy(kRoot + "\\nirgends\\tiefer\\datei.dat"); }},
    {"a link below a held folder is refused",
     [] { return Copied(kRoot + "\\gut\\datei.dat") && !Copy(kRoot + "\\gut\\tief\\datei.dat"); }},
    {"more folders than are held at once: every copy lands and every folder can be removed",
     [] {
         bool ok = true;
         for (int i = 0; i < 300 && ok; ++i) ok = Copied(kRoot + "\\viele\\f" + std::to_string(i) + "\\datei.dat");
         for (int i = 0; i < 300 && ok; ++i) {
             const std::string folder = kRoot + "\\viele\\f" + std::to_string(i);
             ok = g_fs.DeleteOneFile(folder + "\\datei.dat") && g_fs.RemoveEmptyDirectory(folder);
         }
         return ok && g_fs.RemoveEmptyDirectory(kRoot + "\\viele");
     }},
    {"a new confining folder does not take the folders held for the old one",
     [] {
         // "x" below the first folder is plain and held; "x" below the second is a link.
         if (!Copied(kRoot + "\\x\\datei.dat")) return false;
         g_fs.ConfineChangesTo(kSecond);
         const bool refused = !Copy(kSecond + "\\x\\datei.dat");
         g_fs.ConfineChangesTo(kRoot);
         return refused;
     }},
};

}  // namespace

int main() {
    CreateDirectoryA((kProbe + "\\quelle").c_str(), nullptr);
    Write(kSource, "neu");
    g_fs.ConfineChangesTo(kRoot);
    for (const Case& c : kCases) probe::Check(c.run(), c.name);
    return probe::Report();
}
