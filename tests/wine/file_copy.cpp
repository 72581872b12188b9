// Runs the Windows file backend's copy of one file and its attribute reset under Wine, on files
// it makes below C:\probe: what is replaced, what is made, what fails and leaves everything as
// it was.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/win32/Win32FileSystem.h"

using namespace setup;

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++g_failures;
}

const std::string kRoot = "C:\\probe";
const std::string kSource = kRoot + "\\quelle\\datei.dat";

void Write(const std::string& path, const std::string& content) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

// The file's content; "(none)" when it cannot be read.
std::string Read(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(none)";
    char buffer[256];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

bool IsDirectory(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Copy(const std::string& from, const std::string& to) {
    // Both paths as the copy engine hands them over: each followed by two NUL bytes.
    std::string source = from + std::string(2, '\0');
    std::string destination = to + std::string(2, '\0');
    CopyRequest request;
    request.from = source.c_str();
    request.to = destination.c_str();
    request.flags = kFofSilent | kFofNoConfirmation | kFofNoConfirmMkdir;
    return win32::Win32FileSystem().CopyOneFile(request);
}

struct CopyCase {
    const char* name;
    std::string destination;
    std::function<void(const std::string&)> prepare;  // gets the destination
    bool copies;
    std::function<bool(const std::string&)> after;  // true when the destination is as expected
};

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
             WIN32_FIND_DATAA data;
             HANDLE search = FindFirstFileA((path + "\\datei.dat").c_str(), &data);
             if (search != INVALID_HANDLE_VALUE) FindClose(search);
             return IsDirectory(path) && search == INVALID_HANDLE_VALUE;
         }},
    };
    for (const CopyCase& c : cases) {
        if (c.prepare) c.prepare(c.destination);
        const bool copied = Copy(kSource, c.destination);
        Check(copied == c.copies && c.after(c.destination),
              std::string(c.name) + (copied ? " (copied)" : " (failed)"));
    }

    Check(!Copy(kRoot + "\\fehlt\\datei.dat", kRoot + "\\nichts\\da\\datei.dat") && Attributes(kRoot + "\\nichts") ==
                                                                                      INVALID_FILE_ATTRIBUTES,
          "a missing source fails and makes no folders");

    const std::string busy = kRoot + "\\ziel\\offen.dat";
    Write(busy, "alt");
    HANDLE open = CreateFileA(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool copied = Copy(kSource, busy);
    CloseHandle(open);
    Check(!copied && Read(busy) == "alt", "a file another program holds open fails and keeps its content");

    Check(SameTime(WriteTime(kRoot + "\\ziel\\alt.dat"), WriteTime(kSource)), "a copy keeps the source's write time");
}

void CheckReset() {
    win32::Win32FileSystem fs;
    const std::string file = kRoot + "\\ziel\\zuruecksetzen.dat";
    Write(file, "alt");
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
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
    Check(!fs.ResetAttributes(directory) && (Attributes(directory) & FILE_ATTRIBUTE_HIDDEN),
          "a directory is no copied file: left as it is");
    Check(!fs.ResetAttributes(kRoot + "\\ziel\\fehlt.dat"), "a missing file is not reset");
}

}  // namespace

int main() {
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA((kRoot + "\\quelle").c_str(), nullptr);
    CreateDirectoryA((kRoot + "\\ziel").c_str(), nullptr);
    // The source as on a CD: read-only and written long ago.
    Write(kSource, "neu");
    HANDLE source = CreateFileA(kSource.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SYSTEMTIME longAgo{2001, 2, 6, 3, 4, 5, 6, 0};
    FILETIME written;
    SystemTimeToFileTime(&longAgo, &written);
    SetFileTime(source, nullptr, nullptr, &written);
    CloseHandle(source);
    SetFileAttributesA(kSource.c_str(), FILE_ATTRIBUTE_READONLY);

    CheckCopies();
    CheckReset();

    std::printf("%s: %d failure(s)\n", g_failures ? "FAILED" : "passed", g_failures);
    return g_failures ? 1 : 0;
}
