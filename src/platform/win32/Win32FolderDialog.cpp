#include "platform/win32/Win32FolderDialog.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

namespace setup::win32 {
namespace {

// The shell calls this with the BrowseInfo as its data; the caller's own callback gets the
// caller's own data, as if it had been handed to the shell directly.
int CALLBACK BrowseTrampoline(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
    const auto* info = reinterpret_cast<const BrowseInfo*>(data);
    if (!info || !info->lpfn) return 0;
    return info->lpfn(dialog, message, lParam, info->lParam);
}

}  // namespace

Win32FolderDialog::~Win32FolderDialog() {
    if (m_bComInitialised) CoUninitialize();
}

ItemIdList Win32FolderDialog::BrowseForFolder(BrowseInfo& info) {
    // The shell's namespace objects behind the dialog need COM on this thread.
    if (!m_bComInitialised) m_bComInitialised = SUCCEEDED(CoInitialize(nullptr));

    BROWSEINFOA bi{};
    bi.hwndOwner = static_cast<HWND>(info.hwndOwner);
    bi.pidlRoot = static_cast<PCIDLIST_ABSOLUTE>(info.pidlRoot);
    bi.pszDisplayName = info.pszDisplayName;
    bi.lpszTitle = info.lpszTitle;
    bi.ulFlags = info.ulFlags;
    bi.lpfn = &BrowseTrampoline;
    bi.lParam = reinterpret_cast<LPARAM>(&info);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&bi);
    info.iImage = bi.iImage;
    return chosen;
}

bool Win32FolderDialog::GetPathFromIdList(ItemIdList item, char* path) {
    return SHGetPathFromIDListA(static_cast<PCIDLIST_ABSOLUTE>(item), path) != FALSE;
}

bool Win32FolderDialog::FreeIdList(ItemIdList item) {
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)) || !allocator) return false;
    allocator->Free(item);
    allocator->Release();
    return true;
}

void Win32FolderDialog::Send(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) {
    SendMessageA(static_cast<HWND>(dialog), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

}  // namespace setup::win32
