#include "platform/win32/Win32FileCopy.h"

#include <windows.h>

#include <vector>

#include "base/PathText.h"
#include "base/TextCase.h"
#include "platform/win32/Win32ConfinedFolder.h"
#include "platform/win32/Win32SourceFile.h"
#include "platform/win32/Win32StaleTempFiles.h"
#include "platform/win32/Win32TemporaryName.h"

namespace setup::win32 {
namespace {

// Large blocks: a file of up to this length is read with one call.
constexpr DWORD kBlock = 1 << 20;
// What a copy by the system carries over from its source.
constexpr DWORD kCarriedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// The most folders one copy makes on the way to its destination.
constexpr unsigned kMostFoldersMade = 128;
// Attributes with which an existing file refuses to be replaced.
constexpr DWORD kGuardingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Open() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    // False when closing reports an error (a write that failed only then).
    bool Close() {
        if (!Open()) return true;
        const bool closed = CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

// The folder the temporary file goes into: the destination's, or when a temporary name would
// not fit within MAX_PATH there, the nearest folder above it where it does (on the same drive).
std::string TemporaryFolder(const std::string& destination) {
    std::string folder = ParentOf(destination);
    while (folder.size() + 1 + kMaxTemporaryNameLength >= MAX_PATH && folder.size() > RootLength(destination)) {
        const std::string above = ParentOf(folder);
        if (above.empty()) break;
        folder = above;
    }
    return folder;
}

// The new file, made with the given attributes; its path in path. Missing folders on the way
// are made once when the first attempt finds the folder missing.
HANDLE CreateTemporary(const std::string& destination, DWORD attributes, DWORD access, std::string& path) {
    const std::string folder = TemporaryFolder(destination);
    RemoveStaleTemporaryFiles(folder);
    bool madeFolders = false;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        path = folder + "\\" + TemporaryName(attempt);
        // Not shared: while it is open, no one else opens it, and no cleaner deletes it.
        const HANDLE file = CreateFileA(path.c_str(), access, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        if (error != ERROR_PATH_NOT_FOUND || madeFolders) break;
        MakeParentDirectories(destination);
        madeFolders = true;
    }
    path.clear();
    return INVALID_HANDLE_VALUE;
}

void Discard(const std::string& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

// Reads the source's length in blocks (or until it ends) into out; copied tells how much was
// read. False on an error.
// With a fingerprinter, it is given every byte read.
bool CopyBlocks(HANDLE in, HANDLE out, uint64_t size, uint64_t& copied, const CopyProgress& progress,
                CFingerprinter* fingerprinter) {
    // Made once per thread for all its copies.
    thread_local std::vector<char> buffer;
    copied = 0;
    while (copied < size) {
        if (buffer.empty()) buffer.resize(kBlock);
        const DWORD wanted = size - copied < kBlock ? static_cast<DWORD>(size - copied) : kBlock;
        DWORD read = 0;
        if (!ReadFile(in, buffer.data(), wanted, &read, nullptr)) return false;
        if (read == 0) return true;  // ended early
        DWORD written = 0;
        if (!WriteFile(out, buffer.data(), read, &written, nullptr) || written != read) return false;
        if (fingerprinter) fingerprinter->Update(buffer.data(), read);
        copied += read;
        if (progress) progress(copied);
    }
    return true;
}

// Writes what was read ahead of the copy into out, handing it to a fingerprinter when given.
bool WriteReadAhead(const std::string& content, HANDLE out, uint64_t& copied, const CopyProgress& progress,
                    CFingerprinter* fingerprinter) {
    copied = 0;
    for (size_t at = 0; at < content.size();) {
        const DWORD wanted = content.size() - at < kBlock ? static_cast<DWORD>(content.size() - at) : kBlock;
        DWORD written = 0;
        if (!WriteFile(out, content.data() + at, wanted, &written, nullptr) || written != wanted) return false;
        if (fingerprinter) fingerprinter->Update(content.data() + at, wanted);
        at += wanted;
        copied = at;
        if (progress) progress(copied);
    }
    return true;
}

// Whether the source, as it is now, is still the one that was opened: all of it read, and
// unless no one else could change it meanwhile, still of the same length and last write time.
bool ReadWhole(const SourceFile& opened, uint64_t copied) {
    if (copied != opened.size) return false;
    if (opened.unchangeable) return true;
    uint64_t size = 0;
    FILETIME written{};
    return LengthAndTime(opened.handle, size, written) && size == opened.size &&
           CompareFileTime(&written, &opened.written) == 0;
}

using SetInformation = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

// SetFileInformationByHandle, where Windows has it (Vista and later).
SetInformation RenameCall() {
    static const SetInformation call = reinterpret_cast<SetInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle")));
    return call;
}

// Gives the complete file open as file the name destination, replacing a file there, through
// its own handle: no second open of it by name, and no moment in which it is closed under its
// temporary name. False where Windows refuses or cannot (then the move by name decides).
bool RenameOpen(HANDLE file, const char* destination) {
    const SetInformation rename = RenameCall();
    if (!rename) return false;
    const int length = MultiByteToWideChar(CP_ACP, 0, destination, -1, nullptr, 0);
    if (length <= 1) return false;
    std::vector<char> block(sizeof(FILE_RENAME_INFO) + static_cast<size_t>(length) * sizeof(WCHAR));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    if (MultiByteToWideChar(CP_ACP, 0, destination, -1, info->FileName, length) != length) return false;
    info->FileNameLength = static_cast<DWORD>(length - 1) * sizeof(WCHAR);
    return rename(file, FileRenameInfo, info, static_cast<DWORD>(block.size())) != 0;
}

// Gives the complete file at temporary the name destination, replacing what is there. A
// replaced file that refuses because it is read-only, hidden or system loses those attributes
// first (and gets them back when the move fails all the same); a folder in the way stays.
bool PutInPlace(const std::string& temporary, const char* destination) {
    if (MoveFileExA(temporary.c_str(), destination, MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesA(destination);
    if (error == ERROR_CALL_NOT_IMPLEMENTED) {
        // The 95 family has no replacing move: the old file goes first. In between there is
        // no file under the name, never an incomplete one.
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
            if ((attributes & kGuardingAttributes) && !SetFileAttributesA(destination, FILE_ATTRIBUTE_NORMAL))
                return false;
            if (!DeleteFileA(destination)) {
                SetFileAttributesA(destination, attributes);
                return false;
            }
        }
        return MoveFileA(temporary.c_str(), destination) != 0;
    }
    if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) || !(attributes & kGuardingAttributes))
        return false;
    if (!SetFileAttributesA(destination, attributes & ~kGuardingAttributes)) return false;
    if (MoveFileExA(temporary.c_str(), destination, MOVEFILE_REPLACE_EXISTING)) return true;
    SetFileAttributesA(destination, attributes);
    return false;
}

}  // namespace

bool CopyWholeFile(const char* from, const char* to, const CopyProgress& progress, Fingerprint* fingerprint) {
    SourceFile source;
    // Others may go on reading and writing it: a change is seen at the end.
    if (!OpenSourceFile(from, FILE_SHARE_READ | FILE_SHARE_WRITE, source)) return false;
    return CopyOpenFile(source, to, progress, fingerprint);
}

bool CopyOpenFile(const SourceFile& opened, const char* to, const CopyProgress& progress, Fingerprint* fingerprint) {
    Handle in(opened.handle);
    DWORD attributes = opened.attributes & kCarriedAttributes;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;

    // The destination's folders are held from here until the file is in place: none of them
    // can turn into a link in between. A missing one is made in the held folder above it,
    // then held and checked in turn.
    CConfinedFolder held;
    const std::string folder = ParentOf(to);
    if (!held.Hold(folder)) return false;
    for (unsigned made = 0; !held.Complete() && made < kMostFoldersMade; ++made) {
        const std::string missing = held.Missing();
        if (CreateDirectoryA(missing.c_str(), nullptr)) NoteFreshFolder(missing);
        else if (GetLastError() != ERROR_ALREADY_EXISTS) break;
        if (!held.Hold(folder)) return false;
        // Still missing after all (a dangling link): the temporary file's creation fails.
        if (!held.Complete() && EqualsNoCase(held.Missing(), missing)) break;
    }
    if (!held.PlainFile(to)) return false;
    std::string temporary;
    const DWORD access = RenameCall() ? GENERIC_WRITE | DELETE : GENERIC_WRITE;
    Handle out(CreateTemporary(to, attributes, access, temporary));
    if (!out.Open()) return false;
    uint64_t copied = 0;
    CFingerprinter fingerprinter;
    CFingerprinter* const hashing = fingerprint ? &fingerprinter : nullptr;
    bool ok = (opened.readAhead ? WriteReadAhead(opened.content, out.Get(), copied, progress, hashing)
                                : CopyBlocks(in.Get(), out.Get(), opened.size, copied, progress, hashing)) &&
              SetFileTime(out.Get(), nullptr, nullptr, &opened.written);
    // Looked at last, after the time is set: the later the look, the less can change unseen.
    ok = ok && ReadWhole(opened, copied);
    // Renamed while still open where Windows offers it, else closed and moved by name: a
    // destination that refuses (read-only, a folder in the way) is handled by the move.
    const bool renamed = ok && RenameOpen(out.Get(), to);
    ok = out.Close() && ok;
    in.Close();
    if (ok && fingerprint) *fingerprint = fingerprinter.Result();
    if (renamed) return ok;
    if (ok && PutInPlace(temporary, to)) return true;
    Discard(temporary, attributes);
    return false;
}

void MakeParentDirectories(const std::string& filePath) {
    for (size_t i = RootLength(filePath); i < filePath.size(); ++i) {
        if (filePath[i] != '\\' && filePath[i] != '/') continue;
        const std::string folder = filePath.substr(0, i);
        if (CreateDirectoryA(folder.c_str(), nullptr)) NoteFreshFolder(folder);
    }
}

}  // namespace setup::win32
