/*
 * Answers questions about the system by passing them to the Windows API and copying the results
 * into the program's own types. Failure comes back as false, or as the null or invalid handle
 * Windows gives. Two call sequences belong together: LoadLib gives the library FindExport
 * searches, and OpenDevice gives the handle for DeviceCall, which CloseDevice must release. No
 * state is kept between calls, so the caller owns the handles.
 */
#include "platform/win32/Win32SystemInfo.h"

#include <windows.h>

namespace setup::win32 {
namespace {

// Five 4-byte numbers and 128 characters of text. QueryVersion takes its size from the caller, and
// that size has to fit this structure.
static_assert(sizeof(OSVERSIONINFOA) == 148);

// The directory of the running executable, ending in a backslash; empty when unknown.
std::string ExecutableDirectory() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path that was cut off reports the full buffer size, so it is refused rather than used as a
    // wrong directory.
    if (length == 0 || length >= MAX_PATH) return std::string();
    std::string directory(path, length);
    const size_t separator = directory.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : directory.substr(0, separator + 1);
}

}  // namespace

bool Win32SystemInfo::QueryVersion(OsVersionInfo& info) {
    OSVERSIONINFOA version = {};
    // The caller sets info.size before the call; GetVersionExA refuses a size it does not know.
    version.dwOSVersionInfoSize = info.size;
    if (!GetVersionExA(&version)) return false;
    info.majorVersion = version.dwMajorVersion;
    info.minorVersion = version.dwMinorVersion;
    info.buildNumber = version.dwBuildNumber;
    info.platformId = version.dwPlatformId;
    return true;
}

bool Win32SystemInfo::QueryDiskFreeSpace(const std::string& root, uint32_t& sectorsPerCluster,
                                         uint32_t& bytesPerSector, uint32_t& freeClusters,
                                         uint32_t& totalClusters) {
    // DWORD and uint32_t are different types, hence the locals; they also leave the caller's
    // values untouched on failure.
    DWORD sectors = 0, bytes = 0, freeCount = 0, total = 0;
    if (!GetDiskFreeSpaceA(root.c_str(), &sectors, &bytes, &freeCount, &total)) return false;
    sectorsPerCluster = sectors;
    bytesPerSector = bytes;
    freeClusters = freeCount;
    totalClusters = total;
    return true;
}

LibraryHandle Win32SystemInfo::LoadLib(const std::string& name) {
    if (name.find_first_of("\\/:") != std::string::npos) return LoadLibraryA(name.c_str());
    const std::string directory = ExecutableDirectory();
    // Falling back to the bare name would start Windows' own search through other directories.
    if (directory.empty()) return nullptr;
    return LoadLibraryA((directory + name).c_str());
}

FreeSpaceProc Win32SystemInfo::FindExport(LibraryHandle library, const std::string& name) {
    const FARPROC proc = GetProcAddress(static_cast<HMODULE>(library), name.c_str());
    // Through the generic function type, which any function pointer converts to and from.
    return reinterpret_cast<FreeSpaceProc>(reinterpret_cast<void (*)()>(proc));
}

DeviceHandle Win32SystemInfo::OpenDevice(const std::string& name, uint32_t access, uint32_t share,
                                         uint32_t disposition, uint32_t flags) {
    return CreateFileA(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

bool Win32SystemInfo::DeviceCall(DeviceHandle device, uint32_t code, DiocRegisters& regs, ExtFreeSpace& structure,
                                 uint32_t& bytesReturned) {
    // The device reaches the structure through the address in regs.edi.
    (void)structure;
    DWORD returned = 0;
    // regs is both input and output, so the device's answer overwrites the registers passed in.
    // Without an overlapped structure the call needs the address of returned.
    const BOOL answered =
        DeviceIoControl(device, code, &regs, sizeof regs, &regs, sizeof regs, &returned, nullptr);
    bytesReturned = returned;
    return answered != 0;
}

void Win32SystemInfo::CloseDevice(DeviceHandle device) { CloseHandle(device); }

}  // namespace setup::win32
