// Reads back the access list of a folder and tells which groups may write into it:
//
//   folder_access.exe FOLDER
//
// prints for the access list the program gives the folders it makes (lines starting with
// "made-") and for the folder's list as read back: "sddl=<list as SDDL>", "protected=0|1"
// (inherits nothing from its parent) and "<group>-write=0|1" for users, everyone,
// authenticated, admins and system. Exit code 1 when either cannot be read.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cstdio>

#include "platform/win32/Win32ProtectedFolder.h"

namespace {

// Whether the access list allows a member of group the access: the rights of every
// allowing entry for that group (Wine's GetEffectiveRightsFromAcl answers every right),
// less those an earlier denying entry takes away. Generic rights are mapped as for files.
bool Granted(PACL dacl, WELL_KNOWN_SID_TYPE group, DWORD wanted) {
    if (!dacl) return true;  // no list at all: everyone may do everything
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    if (!CreateWellKnownSid(group, nullptr, sid, &sidSize)) return false;
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD allowed = 0, denied = 0;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) return false;
        const ACE_HEADER* header = static_cast<const ACE_HEADER*>(ace);
        if (header->AceFlags & INHERIT_ONLY_ACE) continue;
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
            if (!EqualSid(&entry->SidStart, sid)) continue;
            DWORD mask = entry->Mask;
            MapGenericMask(&mask, &mapping);
            allowed |= mask & ~denied;
        } else if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
            auto* entry = static_cast<ACCESS_DENIED_ACE*>(ace);
            if (!EqualSid(&entry->SidStart, sid)) continue;
            DWORD mask = entry->Mask;
            MapGenericMask(&mask, &mapping);
            denied |= mask & ~allowed;
        }
    }
    return (allowed & wanted) != 0;
}

// Prints what the access list allows, each line with prefix.
void Report(const char* prefix, PSECURITY_DESCRIPTOR descriptor) {
    char* sddl = nullptr;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &sddl, nullptr)) {
        std::printf("%ssddl=%s\n", prefix, sddl);
        LocalFree(sddl);
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    std::printf("%sprotected=%d\n", prefix, (control & SE_DACL_PROTECTED) ? 1 : 0);
    PACL dacl = nullptr;
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    if (!present) dacl = nullptr;
    // Any right that lets a file be put in, changed or deleted counts as writing.
    const DWORD write = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA |
                        FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;
    const struct {
        const char* name;
        WELL_KNOWN_SID_TYPE sid;
    } groups[] = {{"users", WinBuiltinUsersSid},
                  {"everyone", WinWorldSid},
                  {"authenticated", WinAuthenticatedUserSid},
                  {"admins", WinBuiltinAdministratorsSid},
                  {"system", WinLocalSystemSid}};
    for (const auto& group : groups)
        std::printf("%s%s-write=%d\n", prefix, group.name, Granted(dacl, group.sid, write) ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: folder_access.exe FOLDER\n");
        return 2;
    }
    // The list the program gives its folders, as Windows parses it.
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(setup::win32::kProtectedFolderSddl, SDDL_REVISION_1,
                                                              &made, nullptr)) {
        std::printf("error=the program's access list does not parse\n");
        return 1;
    }
    Report("made-", made);
    LocalFree(made);
    // The folder's list as read back.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;
    if (GetNamedSecurityInfoA(argv[1], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor) != ERROR_SUCCESS) {
        std::printf("error=cannot read the security of %s\n", argv[1]);
        return 1;
    }
    Report("", descriptor);
    LocalFree(descriptor);
    return 0;
}
