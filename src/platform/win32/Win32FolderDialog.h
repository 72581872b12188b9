/*
 * Lets the user pick a folder and turns the returned item list into a path; the caller then hands
 * the list to FreeIdList.
 */
#pragma once
// The shell's folder-browse dialog (SHBrowseForFolderA) behind IFolderDialog.
#include "platform/FolderDialog.h"

namespace setup::win32 {

class Win32FolderDialog : public IFolderDialog {
public:
    Win32FolderDialog() = default;
    ~Win32FolderDialog() override;
    Win32FolderDialog(const Win32FolderDialog&) = delete;
    Win32FolderDialog& operator=(const Win32FolderDialog&) = delete;

    ItemIdList BrowseForFolder(BrowseInfo& info) override;
    bool GetPathFromIdList(ItemIdList item, char* path) override;
    bool FreeIdList(ItemIdList item) override;
    void Send(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) override;

private:
    // Set once CoInitialize succeeds, S_FALSE included, since that success needs the destructor's
    // matching CoUninitialize.
    bool m_bComInitialised = false;
};

}  // namespace setup::win32
