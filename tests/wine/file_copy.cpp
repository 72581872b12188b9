// Runs the Windows file backend's copy of one file and its attribute reset under Wine, on files
// it makes below C:\probe: what is replaced, what is made, what fails and leaves everything as
// it was; a source that changes while it is read, a copy killed on the way, and what a killed
// copy leaves for the next run to remove; files held for the copy right after their listing.
//
//   file_copy.exe                 the checks
//   file_copy.exe --copy FROM TO  one copy, for the check that kills it
//   file_copy.exe --full FOLDER   a copy onto a full disk: FOLDER lies on a drive of about 1 MB
//                                 (tests/wine/copy-probe.sh makes one)
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ProbeCheck.h"
#include "ProbeFiles.h"
#include "platform/FileSystem.h"
#include "platform/win32/Win32FileCopy.h"
#include "platform/win32/Win32FileSystem.h"

using namespace setup;

namespace {

using probe::Check;
using probe::Read;
using probe::Write;

// The checks count on finding this tree as main makes it: "missing folders are made", for one,
// proves something only while its neu folder is not there yet.
const std::string kRoot = "C:\\probe";
// main gives this file the three bytes "neu", an old write time and the read-only mark; the checks
// that compare a destination with "neu" rest on that.
const std::string kSource = kRoot + "\\quelle\\datei.dat";

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test a
// missing path would pass for a folder.
bool IsDirectory(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Each call works through a backend object of its own and asks for no fingerprint, unlike
// CheckHeldSources, which keeps one object for all its steps.
bool Copy(const std::string& from, const std::string& to) {
    return win32::Win32FileSystem().CopyOneFile(from, to, nullptr);
}

// One row of the table in CheckCopies. The result of the copy and the state afterwards are judged
// separately, so a copy that reports failure but still changed something is caught.
struct CopyCase {
    const char* name;
    std::string destination;
    // Null where the copy is to find nothing prepared.
    std::function<void(const std::string&)> prepare;  // gets the destination
    bool copies;
    std::function<bool(const std::string&)> after;  // true when the destination is as expected
};

// When the path cannot be read the time comes back as zero, so two missing files would compare as
// equal; a comparison means something only for files known to exist.
FILETIME WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool SameTime(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) == 0; }

void CheckCopies() {
    const auto isCopy = [](const std::string& path) { return Read(path) == "neu"; };
    const auto writeOld = [](const std::string& path) { Write(path, "alt"); };
    const std::vector<CopyCase> cases = {
        {"a new file", kRoot + "\\ziel\\neu.dat", nullptr, true, isCopy},
        {"an existing file is replaced", kRoot + "\\ziel\\alt.dat", writeOld, true, isCopy},
        {"a read-only file is replaced", kRoot + "\\ziel\\schreibgeschuetzt.dat",
         [](const std::string& path) {
             Write(path, "alt");
             SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
         },
         true, isCopy},
        {"a hidden system file is replaced", kRoot + "\\ziel\\versteckt.dat",
         [](const std::string& path) {
             Write(path, "alt");
             SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
         },
         true, isCopy},
        {"missing folders are made", kRoot + "\\neu\\tief\\datei.dat", nullptr, true, isCopy},
        {"a folder on the way that is a file fails and stays",
         kRoot + "\\ordner\\datei.dat", [](const std::string&) { Write(kRoot + "\\ordner", "alt"); }, false,
         [](const std::string&) { return Read(kRoot + "\\ordner") == "alt"; }},
        {"a folder where the file goes fails and stays empty", kRoot + "\\ziel\\platz.dat",
         [](const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }, false,
         [](const std::string& path) {
             // A copy that took the folder for its target would put the file inside under the
             // source's own name, datei.dat, so that is the name searched for.
             WIN32_FIND_DATAA data;
             HANDLE search = FindFirstFileA((path + "\\datei.dat").c_str(), &data);
             if (search != INVALID_HANDLE_VALUE) FindClose(search);
             return IsDirectory(path) && search == INVALID_HANDLE_VALUE;
         }},
    };
    for (const CopyCase& c : cases) {
        // Calling an empty std::function throws, hence the test for the rows that prepare nothing.
        if (c.prepare) c.prepare(c.destination);
        const bool copied = Copy(kSource, c.destination);
        Check(copied == c.copies && c.after(c.destination),
              std::string(c.name) + (copied ? " (copied)" : " (failed)"));
    }

    // The topmost missing folder is enough to look at: as long as nichts is not there, nothing
    // below it can be.
    Check(!Copy(kRoot + "\\fehlt\\datei.dat", kRoot + "\\nichts\\da\\datei.dat") && Attributes(kRoot + "\\nichts") ==
                                                                                      INVALID_FILE_ATTRIBUTES,
          "a missing source fails and makes no folders");

    const std::string busy = kRoot + "\\ziel\\offen.dat";
    Write(busy, "alt");
    // Share mode 0 refuses every other opening for reading, writing or deleting while this handle
    // lives. It is closed before the check, because Read could not open the file either.
    HANDLE open = CreateFileA(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool copied = Copy(kSource, busy);
    CloseHandle(open);
    Check(!copied && Read(busy) == "alt", "a file another program holds open fails and keeps its content");

    // Uses alt.dat as the second row of the table left it, so this has to come after the loop.
    Check(SameTime(WriteTime(kRoot + "\\ziel\\alt.dat"), WriteTime(kSource)), "a copy keeps the source's write time");
}

void CheckReset() {
    win32::Win32FileSystem fs;
    const std::string file = kRoot + "\\ziel\\zuruecksetzen.dat";
    Write(file, "alt");
    // The marks come after the content, since a read-only file cannot be opened for writing.
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
    // Taken after the marks are set, so that the comparison below covers the reset alone and not
    // the preparation.
    GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &before);
    const bool reset = fs.ResetAttributes(file);
    GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &after);
    constexpr DWORD kMarks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    Check(reset && !(after.dwFileAttributes & kMarks), "the reset clears read-only, hidden and system");
    Check(SameTime(before.ftCreationTime, after.ftCreationTime) &&
              SameTime(before.ftLastAccessTime, after.ftLastAccessTime) &&
              SameTime(before.ftLastWriteTime, after.ftLastWriteTime),
          "the reset keeps the time stamps");

    const std::string directory = kRoot + "\\ziel\\verzeichnis";
    CreateDirectoryA(directory.c_str(), nullptr);
    SetFileAttributesA(directory.c_str(), FILE_ATTRIBUTE_HIDDEN);
    // The refusal alone is not enough: the hidden mark set just before must still be there as
    // well.
    Check(!fs.ResetAttributes(directory) && (Attributes(directory) & FILE_ATTRIBUTE_HIDDEN),
          "a directory is no copied file: left as it is");
    Check(!fs.ResetAttributes(kRoot + "\\ziel\\fehlt.dat"), "a missing file is not reset");
}


// A file of size bytes whose every 4-byte word holds its own offset plus seed, so that a
// copy cut or mixed anywhere shows.
std::string Pattern(size_t size, uint32_t seed) {
    std::string data(size, '\0');
    // With size 8 and seed 7 the words are 7 and 11. Up to three bytes at the end that fill no
    // whole word stay zero. Two patterns of different seed differ in every word at the same
    // offset, so old and new content cannot be taken for each other.
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const uint32_t word = static_cast<uint32_t>(i) + seed;
        std::memcpy(&data[i], &word, 4);
    }
    return data;
}

std::string ReadAll(const std::string& path) {
    // Sharing both reading and writing lets this open a file that another handle still has open,
    // provided that handle shares reading. A file that cannot be opened gives "(none)", which
    // keeps it apart from an empty one.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(none)";
    std::string data;
    char buffer[65536];
    // ReadFile reports the end of the file as success with no bytes, so the loop needs both
    // conditions. A read error ends it too and shows as content that is too short.
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) data.append(buffer, read);
    CloseHandle(file);
    return data;
}

// The temporary files of the copy in folder.
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + "\\~DS*.tmp").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already delivered the first name, so it is stored before the next one is
    // asked for.
    do names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    FindClose(search);
    return names;
}

FILETIME LongAgo(WORD second) {
    // The third number is the day of the week, which the conversion ignores; the day of the month
    // is the 3 after it. Results for different seconds differ in nothing else, so LongAgo(9) is
    // three seconds after LongAgo(6).
    SYSTEMTIME time{2001, 2, 6, 3, 4, 5, second, 0};
    FILETIME result;
    SystemTimeToFileTime(&time, &result);
    return result;
}

void SetWriteTime(const std::string& path, const FILETIME& time) {
    // The right to write attributes is all that SetFileTime needs, and it is granted for read-only
    // files too. The null arguments leave the creation and access times alone.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

// What another program does to the source while it is being read, through a handle of its own.
void ChangeSource(const std::string& path, const std::function<void(HANDLE)>& change) {
    // While the copy has the source open, this opening succeeds only if the copy shares it for
    // writing; the share flags given here must in turn allow the copy's own handle.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    change(file);
    CloseHandle(file);
}

void CheckChangingSource() {
    const std::string folder = kRoot + "\\wechsel";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string source = kRoot + "\\quelle\\gross.dat";
    const std::string destination = folder + "\\gross.dat";
    const std::string content = Pattern(3 << 20, 7);  // three blocks of the copy
    const std::string old = Pattern(1 << 20, 99);
    struct Change {
        const char* name;
        std::function<void(HANDLE)> change;  // after the first block was read
    } const changes[] = {
        {"cut short", [](HANDLE file) {
             // 3 << 19 is 1,572,864 bytes, half of the content and the middle of its second block,
             // so the copy meets the end of the file too early.
             SetFilePointer(file, 3 << 19, nullptr, FILE_BEGIN);
             SetEndOfFile(file);
         }},
        {"grown", [](HANDLE file) {
             DWORD written = 0;
             // The 3,145,728 bytes there at the start stay as they are and four more follow; a
             // copy that read only the length it first saw would find nothing odd in the data.
             SetFilePointer(file, 0, nullptr, FILE_END);
             WriteFile(file, "mehr", 4, &written, nullptr);
         }},
        {"rewritten behind the part read", [](HANDLE file) {
             DWORD written = 0;
             // 2 << 20 is the start of the third block. The size stays the same and the first
             // block, already read, is untouched, so the result would mix old and new content.
             SetFilePointer(file, 2 << 20, nullptr, FILE_BEGIN);
             WriteFile(file, "neu!", 4, &written, nullptr);
         }},
        {"given another write time", [](HANDLE file) {
             // Here neither content nor size changes; the write time alone moves, from second 6 to
             // second 9.
             const FILETIME later = LongAgo(9);
             SetFileTime(file, nullptr, nullptr, &later);
         }},
    };
    for (const Change& c : changes) {
        Write(source, content);
        // Has to follow the writing, which stamps the file with the current time. The last case
        // needs a known time that differs from the one it sets.
        SetWriteTime(source, LongAgo(6));
        Write(destination, old);
        SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_READONLY);
        // Time and attributes are noted once the old file is complete, right before the copy, as
        // the state a failed copy has to leave.
        const FILETIME oldTime = WriteTime(destination);
        const DWORD oldAttributes = Attributes(destination);
        // The callback may come once per block; the flag makes the change happen only at the first
        // call. It also proves in the check that the callback ran at all, for otherwise an early
        // failure would pass as a detected change.
        bool changed = false;
        // Called directly rather than through Copy, which has no way to pass a progress callback.
        const bool copied = win32::CopyWholeFile(source.c_str(), destination.c_str(), [&](uint64_t) {
            if (!changed) ChangeSource(source, c.change);
            changed = true;
        });
        Check(changed && !copied && ReadAll(destination) == old && SameTime(WriteTime(destination), oldTime) &&
                  Attributes(destination) == oldAttributes && Temporaries(folder).empty(),
              std::string("a source ") + c.name + " while it is read fails the copy; the old file stays as it was");
    }

    // Unchanged, the same copy goes through, with what the system's own copy gives.
    Write(source, content);
    SetWriteTime(source, LongAgo(6));
    // Gives the source marks that differ from a plain file's, so that the comparison with
    // CopyFileA has something to show.
    SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const std::string bySystem = folder + "\\system.dat";
    // The expected attributes and time are taken from the system's own result instead of being
    // written down here, so the check follows what the system does.
    const bool systemCopied = CopyFileA(source.c_str(), bySystem.c_str(), FALSE) != 0;
    // The destination is still the read-only old file from the last round of the loop, whose copy
    // failed.
    Check(Copy(source, destination) && ReadAll(destination) == content && Temporaries(folder).empty(),
          "an unchanged source is copied whole over a read-only file");
    Check(systemCopied && Attributes(destination) == Attributes(bySystem) &&
              SameTime(WriteTime(destination), WriteTime(bySystem)),
          "the copy has the attributes and the write time that CopyFileA gives");
    SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Starts this program to copy from to to; the process handle, or null.
HANDLE StartCopy(const std::string& from, const std::string& to, DWORD& pid) {
    // The child enters main with --copy and returns before the folders and the source are set up,
    // so it does not disturb the files of the running checks.
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The quotes keep paths with spaces in one piece; main accepts --copy only with exactly two
    // paths after it.
    std::string command = std::string("\"") + self + "\" --copy \"" + from + "\" \"" + to + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcess takes the command line as a writable buffer, hence a string of its own and not
    // a constant.
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    // Only the process handle goes to the caller, who has to close it. pid is set on success
    // alone.
    CloseHandle(process.hThread);
    pid = process.dwProcessId;
    return process.hProcess;
}

void CheckKilledCopy() {
    const std::string folder = kRoot + "\\abbruch";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string source = kRoot + "\\quelle\\riesig.dat";
    const std::string destination = folder + "\\riesig.dat";
    // 96 MiB keep the child busy long enough for the polling below to catch it in the middle.
    const std::string content = Pattern(96 << 20, 3);
    const std::string old = "alt";
    Write(source, content);
    Write(destination, old);
    DWORD pid = 0;
    HANDLE child = StartCopy(source, destination, pid);
    // Killed as soon as the copy shows in the folder: a new file beside the old one, or the
    // old one changed.
    bool seen = false;
    // A timeout of zero only asks whether the child still runs. If it finishes before anything was
    // noticed, the loop ends with seen false and the check below fails, as nothing was killed.
    while (child && WaitForSingleObject(child, 0) == WAIT_TIMEOUT) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // The old file is known by its length of three bytes; gone, or of any other size, it
        // counts as changed.
        const bool oldThere = GetFileAttributesExA(destination.c_str(), GetFileExInfoStandard, &data) &&
                              data.nFileSizeLow == old.size() && data.nFileSizeHigh == 0;
        if (!Temporaries(folder).empty() || !oldThere) {
            TerminateProcess(child, 9);
            // TerminateProcess only starts the ending. Without the wait the child could still have
            // its files open when they are looked at below.
            WaitForSingleObject(child, INFINITE);
            seen = true;
            break;
        }
    }
    if (child) CloseHandle(child);
    const std::string left = ReadAll(destination);
    Check(child && seen && (left == old || left == content),
          "a copy killed on the way leaves the old file or the whole new one under the name (" +
              std::to_string(left.size()) + " bytes)");

    // What the killed copy left is removed by the next copy into the folder; what might still
    // be someone's stays.
    const std::vector<std::string> leftBehind = Temporaries(folder);
    char name[64];
    // The name carries the writer's process number in hexadecimal. This process is running, so the
    // cleanup must take the file for one still in use.
    std::snprintf(name, sizeof name, "~DS%lx-fffffff.tmp", static_cast<unsigned long>(GetCurrentProcessId()));
    const std::string live = name;  // a writer that runs: this one
    Write(folder + "\\" + live, "lebt");
    // Carries the killed child's number, so its writer no longer runs and only the open handle
    // below keeps the file from being removed.
    std::snprintf(name, sizeof name, "~DS%lx-ffffffe.tmp", static_cast<unsigned long>(pid));
    const std::string held = name;  // a writer gone, its file held open
    Write(folder + "\\" + held, "offen");
    HANDLE holder = CreateFileA((folder + "\\" + held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Begins like a temporary file but does not end in .tmp, so a cleanup that compared only the
    // beginning would wrongly take it.
    const std::string foreign = "~DS0-1.tmp.bak";
    Write(folder + "\\" + foreign, "fremd");
    Check(Copy(kSource, folder + "\\klein.dat") && ReadAll(folder + "\\klein.dat") == "neu",
          "the next copy into the folder goes through");
    // Held until the copy, with its cleanup, is over, and closed before the content is compared,
    // since share mode 0 would shut out Read as well.
    CloseHandle(holder);
    const std::vector<std::string> after = Temporaries(folder);
    // Stays true when the killed copy left nothing, which is why the check also asks for exactly
    // one file left behind.
    bool killedGone = true;
    for (const std::string& each : leftBehind) killedGone = killedGone && Attributes(folder + "\\" + each) ==
                                                                            INVALID_FILE_ATTRIBUTES;
    Check(leftBehind.size() == 1 && killedGone, "the killed copy's temporary file is removed (" +
                                                     std::to_string(leftBehind.size()) + " left by it)");
    Check(Read(folder + "\\" + live) == "lebt" && Read(folder + "\\" + held) == "offen" &&
              Read(folder + "\\" + foreign) == "fremd",
          "a running writer's file, a file held open and another name stay");
}

// A copy that runs out of room on the way fails and leaves the old file whole.
void CheckFullDisk(const std::string& folder) {
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string destination = folder + "\\datei.dat";
    // 256 KiB fit on a drive of about 1 MB, the 2 MiB of the source below do not, however little
    // else lies there.
    const std::string old = Pattern(256 << 10, 5);
    Write(destination, old);
    // Lies below C:\probe and not on the small drive, which could not hold it.
    const std::string source = kRoot + "\\quelle\\zu-gross.dat";
    Write(source, Pattern(2 << 20, 8));
    Check(!Copy(source, destination), "a copy larger than the room left fails");
    Check(ReadAll(destination) == old && Temporaries(folder).empty(),
          "the old file stays whole (" + std::to_string(ReadAll(destination).size()) +
              " bytes) and no temporary file is left");
    // Also shows that the failed attempt left the destination replaceable.
    Check(Copy(kSource, destination) && ReadAll(destination) == "neu", "a copy that fits replaces it");
}

// Files held for the copy right after their folder was listed: copied from what was opened
// (and, when small, read) then, and unchangeable by anyone else until copied or let go of.
void CheckHeldSources() {
    const std::string folder = kRoot + "\\gehalten";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string small = folder + "\\klein.dat", large = folder + "\\gross.dat";
    const std::string busy = folder + "\\belegt.dat", spare = folder + "\\uebrig.dat";
    // 204,807 bytes; the odd 7 keeps the length off any round block size, so a lost last piece
    // would show.
    const std::string largeContent(200 * 1024 + 7, 'g');  // longer than what is read ahead
    Write(small, "klein");
    Write(large, largeContent);
    Write(busy, "belegt");
    Write(spare, "uebrig");
    SYSTEMTIME longAgo{2003, 4, 2, 9, 10, 11, 12, 0};
    FILETIME written;
    SystemTimeToFileTime(&longAgo, &written);
    SetWriteTime(small, written);

    // Another program writes belegt.dat: it cannot be held, and is copied by name later.
    HANDLE writer = CreateFileA(busy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    // One object for everything that follows: the files held by HoldForCopy are used up by its
    // CopyOneFile and freed by its LetGoOfHeldFiles.
    win32::Win32FileSystem fs;
    // Two of the five cannot be held, one being written to and one missing; the checks below show
    // that the other three are held all the same.
    fs.HoldForCopy({small, large, busy, spare, folder + "\\fehlt.dat"});

    // Shares everything itself, so only the sharing of the handle that holds the file can make
    // this fail.
    HANDLE other = CreateFileA(small.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    const bool othersWrite = other != INVALID_HANDLE_VALUE;
    if (othersWrite) CloseHandle(other);
    Check(!othersWrite && !DeleteFileA(large.c_str()) && !MoveFileA(spare.c_str(), (spare + ".neu").c_str()),
          "a held file can be neither written nor deleted nor renamed by another program");

    // Not made beforehand; the first copy into it has to make it.
    const std::string to = kRoot + "\\ziel\\gehalten";
    Fingerprint smallPrint, largePrint;
    const bool copiedSmall = fs.CopyOneFile(folder + "\\KLEIN.DAT", to + "\\klein.dat", &smallPrint);
    const bool copiedLarge = fs.CopyOneFile(large, to + "\\gross.dat", &largePrint);
    Check(copiedSmall && ReadAll(to + "\\klein.dat") == "klein" && SameTime(WriteTime(to + "\\klein.dat"), written) &&
              smallPrint == FingerprintOf("klein"),
          "a small held file (named in another letter case) is copied with its content, time and fingerprint");
    Check(copiedLarge && ReadAll(to + "\\gross.dat") == largeContent && largePrint == FingerprintOf(largeContent),
          "a held file too long to be read ahead is copied whole, with its fingerprint");
    // Renaming there and back works only once the file is free, and it leaves the name as it was.
    // This comes before LetGoOfHeldFiles, so it is the copy itself that freed the file.
    Check(MoveFileA(small.c_str(), (small + ".neu").c_str()) && MoveFileA((small + ".neu").c_str(), small.c_str()),
          "a held file is let go of once copied");

    DWORD wrote = 0;
    // The handle still stands at the start, so "belegt" becomes "!elegt". A copy made from content
    // read at the time of holding would still show the b.
    WriteFile(writer, "!", 1, &wrote, nullptr);
    CloseHandle(writer);
    Check(fs.CopyOneFile(busy, to + "\\belegt.dat", nullptr) && ReadAll(to + "\\belegt.dat") == "!elegt",
          "a file another program had open for writing was not held and is copied as it is now");

    fs.LetGoOfHeldFiles();
    // The same renaming that failed above while the file was held.
    Check(MoveFileA(spare.c_str(), (spare + ".neu").c_str()), "a held file not copied is let go of with the rest");
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any setup, for the child that StartCopy runs; its exit code tells whether the
    // copy went through.
    if (argc == 4 && std::string(argv[1]) == "--copy") return Copy(argv[2], argv[3]) ? 0 : 1;
    // CreateDirectoryA makes one level at a time, so the root comes first. A folder that is
    // already there makes the call fail, which does no harm here.
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA((kRoot + "\\quelle").c_str(), nullptr);
    CreateDirectoryA((kRoot + "\\ziel").c_str(), nullptr);
    // The source as on a CD: read-only and written long ago.
    Write(kSource, "neu");
    // The time is set after the content, because writing would replace it with the current one,
    // and the read-only mark comes last.
    HANDLE source = CreateFileA(kSource.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SYSTEMTIME longAgo{2001, 2, 6, 3, 4, 5, 6, 0};
    FILETIME written;
    SystemTimeToFileTime(&longAgo, &written);
    SetFileTime(source, nullptr, nullptr, &written);
    CloseHandle(source);
    SetFileAttributesA(kSource.c_str(), FILE_ATTRIBUTE_READONLY);

    // Branches only after the source is made, since CheckFullDisk ends with a copy of it.
    if (argc == 3 && std::string(argv[1]) == "--full") {
        CheckFullDisk(argv[2]);
    } else {
        CheckCopies();
        CheckReset();
        CheckChangingSource();
        CheckKilledCopy();
        CheckHeldSources();
    }

    return probe::Report();
}
