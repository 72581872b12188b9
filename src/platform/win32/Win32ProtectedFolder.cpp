/*
 * Makes a folder that carries its access list from the moment it exists. The list's text form
 * becomes a security descriptor, which goes into the creation; the list inside it is then set on
 * the finished folder.
 */
#include "platform/win32/Win32ProtectedFolder.h"

#include <windows.h>
#include <aclapi.h>

namespace setup::win32 {
namespace {

// Looked up at run time: Windows 95 and 98 do not have them.
using ConvertSddlProc = BOOL(WINAPI*)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR*, PULONG);
using SetNamedSecurityInfoProc = DWORD(WINAPI*)(LPSTR, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID, PSID, PACL, PACL);

template <typename Proc>
Proc Advapi(const char* name) {
    // Finds the library only if the process has loaded it, and takes no reference that would need
    // giving back.
    const HMODULE module = GetModuleHandleA("advapi32.dll");
    const FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    // Through the generic function type, which any function pointer converts to and from.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

bool CreateProtectedDirectory(const std::string& path) {
    const auto convert = Advapi<ConvertSddlProc>("ConvertStringSecurityDescriptorToSecurityDescriptorA");
    const auto setSecurity = Advapi<SetNamedSecurityInfoProc>("SetNamedSecurityInfoA");
    if (!convert || !setSecurity) return CreateDirectoryA(path.c_str(), nullptr) != 0;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!convert(kProtectedFolderSddl, 1 /* SDDL_REVISION_1 */, &descriptor, nullptr)) return false;
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor;
    bool done = CreateDirectoryA(path.c_str(), &attributes) != 0;
    if (done) {
        // This will point into the descriptor, which therefore must not be freed before the list
        // is set.
        PACL dacl = nullptr;
        BOOL present = FALSE, defaulted = FALSE;
        done = GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present &&
               setSecurity(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl,
                           nullptr) == ERROR_SUCCESS;
        // The folder was made by this call: one that was there already makes CreateDirectoryA fail
        // and is not touched here.
        if (!done) RemoveDirectoryA(path.c_str());
    }
    LocalFree(descriptor);
    return done;
}

}  // namespace setup::win32
