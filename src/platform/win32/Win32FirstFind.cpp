#include "platform/win32/Win32FirstFind.h"

namespace setup::win32 {

CFirstFind::CFirstFind(FindFirstFileExAFunction findEx, FindFirstFileAFunction find)
    : m_findEx(findEx), m_find(find), m_light(findEx != nullptr) {}

HANDLE CFirstFind::Start(const char* pattern, WIN32_FIND_DATAA& data) {
    if (m_light.load(std::memory_order_relaxed)) {
        const HANDLE handle =
            m_findEx(pattern, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        const DWORD error = GetLastError();
        // A system that does not know the level or the flag says so (a stub says it has no
        // such call); any other error is the folder's own answer.
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_CALL_NOT_IMPLEMENTED && error != ERROR_NOT_SUPPORTED) {
            SetLastError(error);
            return handle;
        }
        m_light.store(false, std::memory_order_relaxed);
    }
    return m_find(pattern, &data);
}

CFirstFind& SystemFirstFind() {
    static CFirstFind firstFind = [] {
        const HMODULE kernel = GetModuleHandleA("kernel32.dll");
        const FARPROC proc = kernel ? GetProcAddress(kernel, "FindFirstFileExA") : nullptr;
        // Through the generic function type, which any function pointer converts to and from.
        return CFirstFind(reinterpret_cast<FindFirstFileExAFunction>(reinterpret_cast<void (*)()>(proc)),
                          &FindFirstFileA);
    }();
    return firstFind;
}

}  // namespace setup::win32
