// The operations of Win32FileSystem for looking after installed stocks: the identity of a
// folder, the records' folder with its access list and the trust in a record, and
// REG_EXPAND_SZ texts (the machine-wide lock is Win32MachineLock.cpp).
#include <windows.h>
#include <aclapi.h>

#include <string>
#include <vector>

#include "base/PathText.h"
#include "base/PercentVariables.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32ProtectedFolder.h"

namespace setup::win32 {

namespace {

// Looked up at run time: Windows 95 and 98 do not have them.
using GetNamedSecurityInfoProc = DWORD(WINAPI*)(LPCSTR, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID*, PSID*, PACL*,
                                                PACL*, PSECURITY_DESCRIPTOR*);

// GetModuleHandleA neither loads the library nor takes a reference, so nothing has to be released.
// A library that is not loaded, or a name it does not export, gives null. Proc must match the
// export's real signature, as the cast checks nothing.
template <typename Proc>
Proc Advapi(const char* name) {
    const HMODULE module = GetModuleHandleA("advapi32.dll");
    const FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    // Through the generic function type, which any function pointer converts to and from.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
}

bool IsDirectory(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Recurses up to the nearest existing folder and creates on the way back, since CreateDirectoryA
// makes one level only: with C:\A missing, C:\A\B makes C:\A first, then B.
bool MakeDirectories(const std::string& path) {
    if (IsDirectory(path)) return true;
    // The folders above it down from the drive's or share's root, which is never made.
    const std::string parent = ParentFolder(path);
    if (!parent.empty() && !IsRootPath(parent) && !MakeDirectories(parent)) return false;
    // Creation also fails when another process made the folder since the check above; the second
    // look counts that as success.
    return CreateDirectoryA(path.c_str(), nullptr) || IsDirectory(path);
}

// The security functions Windows 95 and 98 lack (or answer with "not implemented"): looked
// up at run time, so that the program still starts there.
struct Security {
    using AllocateSidProc = BOOL(WINAPI*)(PSID_IDENTIFIER_AUTHORITY, BYTE, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                          DWORD, DWORD, PSID*);
    using EqualSidProc = BOOL(WINAPI*)(PSID, PSID);
    using FreeSidProc = PVOID(WINAPI*)(PSID);
    using OpenTokenProc = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
    using TokenInfoProc = BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);

    GetNamedSecurityInfoProc query = Advapi<GetNamedSecurityInfoProc>("GetNamedSecurityInfoA");
    AllocateSidProc allocate = Advapi<AllocateSidProc>("AllocateAndInitializeSid");
    EqualSidProc equal = Advapi<EqualSidProc>("EqualSid");
    FreeSidProc free = Advapi<FreeSidProc>("FreeSid");
    OpenTokenProc openToken = Advapi<OpenTokenProc>("OpenProcessToken");
    TokenInfoProc tokenInfo = Advapi<TokenInfoProc>("GetTokenInformation");

    // Must be true before the methods below are called: they go through the pointers without a
    // null check.
    bool Present() const { return query && allocate && equal && free && openToken && tokenInfo; }

    // Builds a SID under the NT authority and compares it with owner. count tells how many of the
    // numbers belong to it: 32 and 544 with count 2 give S-1-5-32-544, the administrators; 18 with
    // count 1 gives S-1-5-18, the local system, and authority1 is ignored.
    bool SidIs(PSID owner, DWORD authority0, DWORD authority1, BYTE count) const {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID sid = nullptr;
        if (!allocate(&nt, count, authority0, authority1, 0, 0, 0, 0, 0, 0, &sid)) return false;
        const bool same = equal(owner, sid) != 0;
        free(sid);
        return same;
    }

    bool IsRunningUser(PSID owner) const {
        HANDLE token = nullptr;
        if (!openToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
        DWORD size = 0;
        // Meant to fail: without a buffer it only reports the size needed. If size stays 0, the
        // test below ends in false. The SID in TOKEN_USER points into buffer, so buffer must
        // outlive the comparison.
        tokenInfo(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size ? size : 1);
        const bool same = size && tokenInfo(token, TokenUser, buffer.data(), size, &size) &&
                          equal(owner, reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
        CloseHandle(token);
        return same;
    }
};

}  // namespace

bool Win32FileSystem::IdentifyFolder(const std::string& path, FolderIdentity& identity) {
    // Access 0 asks for attributes only, and full sharing keeps out of the way of other users of
    // the folder. Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened at all.
    const HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    identity.volume = info.dwVolumeSerialNumber;
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined: high 1 and low
    // 5 give 0x100000005.
    identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool Win32FileSystem::MakeRecordDirectory(const std::string& path) {
    if (IsDirectory(path)) return true;
    const std::string parent = ParentOf(path);
    // Only the last folder goes through CreateProtectedDirectory; those above it are made without
    // an access list of their own.
    if (parent.empty() || !MakeDirectories(parent)) return false;
    return CreateProtectedDirectory(path) || IsDirectory(path);
}

bool Win32FileSystem::IsTrustedRecordFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    const Security security;
    if (!security.Present()) return true;  // no security at all
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // owner points into descriptor, so descriptor is freed only after the last comparison.
    const DWORD result = security.query(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                        nullptr, nullptr, &descriptor);
    if (result == ERROR_CALL_NOT_IMPLEMENTED) return true;
    if (result != ERROR_SUCCESS) return false;
    const bool trusted = !owner || security.SidIs(owner, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 2) ||
                         security.SidIs(owner, SECURITY_LOCAL_SYSTEM_RID, 0, 1) || security.IsRunningUser(owner);
    if (descriptor) LocalFree(descriptor);
    return trusted;
}

bool Win32FileSystem::ExpandVariables(const std::string& text, std::string& expanded) {
    return ExpandPercentVariables(text, [](const std::string& name) -> std::optional<std::string> {
        char value[32768];
        const DWORD length = GetEnvironmentVariableA(name.c_str(), value, sizeof value);
        // 0 stands for a variable that is not set, but also for an empty one. A value that does
        // not fit gives the size it needs, so 32767 characters are the most that is accepted.
        if (length == 0 || length >= sizeof value) return std::nullopt;
        return std::string(value, length);
    }, expanded);
}

}  // namespace setup::win32
