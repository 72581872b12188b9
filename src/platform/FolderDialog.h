#pragma once
// The shell's folder-browse dialog, or a backend's chooser with the same protocol.
#include <cstdint>

#include "platform/Ui.h"

namespace setup {

using ItemIdList = void*;
using BrowseCallbackProc = int (*)(WindowHandle dialog, unsigned message, intptr_t lParam, void* data);

inline constexpr unsigned kBifReturnOnlyFsDirs = 0x0001;
inline constexpr unsigned kBifStatusText = 0x0004;
inline constexpr unsigned kBffmInitialized = 1;
inline constexpr unsigned kBffmSelChanged = 2;
inline constexpr unsigned kWmUser = 0x0400;
inline constexpr unsigned kBffmSetStatusTextA = kWmUser + 100;
inline constexpr unsigned kBffmSetSelectionA = kWmUser + 102;
inline constexpr int kMaxPath = 260;

struct BrowseInfo {
    WindowHandle hwndOwner = nullptr;
    ItemIdList pidlRoot = nullptr;
    char* pszDisplayName = nullptr;  // kMaxPath characters
    const char* lpszTitle = nullptr;
    unsigned ulFlags = 0;
    BrowseCallbackProc lpfn = nullptr;
    void* lParam = nullptr;
    int iImage = 0;
};

class IFolderDialog {
public:
    virtual ~IFolderDialog() = default;
    // Runs the chooser modally; the confirmed item, or null when the user cancelled.
    virtual ItemIdList BrowseForFolder(BrowseInfo& info) = 0;
    // The item's file-system path into path (kMaxPath characters); false when it has none.
    virtual bool GetPathFromIdList(ItemIdList item, char* path) = 0;
    // Frees the item through the shell allocator; false when the allocator cannot be had.
    virtual bool FreeIdList(ItemIdList item) = 0;
    // Sends a message to the running chooser.
    virtual void Send(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
};

}  // namespace setup
