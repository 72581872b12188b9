/*
 * Runs the folder chooser and translates between its FolderItem objects and the opaque item ids of
 * the folder dialog interface. BrowseForFolder blocks while the chooser runs, and m_running lets
 * Send reach that chooser in the meantime. The item it returns can be turned into a path and is
 * finally released with FreeIdList.
 */
#include "platform/newt/NewtFolderDialog.h"

#include <cstring>

#include "platform/Platform.h"
#include "platform/newt/FolderChooser.h"
#include "platform/newt/FolderNavigator.h"

namespace setup::newtui {

namespace {

// The roots of the drives that can be listed: an unmapped drive has nothing to search.
std::vector<std::string> MappedDrives(IFileSystem& fs) {
    std::vector<std::string> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (fs.FindFirst(root + "*.*")) drives.push_back(root);
    }
    return drives;
}

}  // namespace

ItemIdList NewtFolderDialog::BrowseForFolder(BrowseInfo& info) {
    IFileSystem& fs = *Sys().fs;
    FolderChooser chooser(m_ui.TheScreen(), info, FolderNavigator(fs, MappedDrives(fs)));
    // A chooser opened while another runs takes over m_running and gives it back afterwards, so
    // messages reach the innermost one.
    FolderChooser* outer = m_running;
    m_running = &chooser;
    FolderItem* item = chooser.Run();
    m_running = outer;
    return item;
}

bool NewtFolderDialog::GetPathFromIdList(ItemIdList item, char* path) {
    const auto* folder = static_cast<const FolderItem*>(item);
    // The limit leaves room for the terminator: a path of kMaxPath - 1 characters fills kMaxPath
    // bytes, which the caller's buffer must hold. On failure the buffer is left untouched.
    if (!folder || !folder->fileSystem || folder->path.size() >= static_cast<size_t>(kMaxPath)) return false;
    std::memcpy(path, folder->path.c_str(), folder->path.size() + 1);
    return true;
}

bool NewtFolderDialog::FreeIdList(ItemIdList item) {
    delete static_cast<FolderItem*>(item);
    return true;
}

void NewtFolderDialog::Send(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) {
    // Messages for a window other than the running chooser are dropped, as are null payloads.
    if (!m_running || dialog != static_cast<WindowHandle>(m_running) || !lParam) return;
    if (message == kBffmSetStatusTextA) {
        m_running->SetStatusText(reinterpret_cast<const char*>(lParam));
    } else if (message == kBffmSetSelectionA) {
        // wParam 1: lParam is a path; 0: an item of this chooser.
        if (wParam)
            m_running->SetSelection(reinterpret_cast<const char*>(lParam));
        else if (const auto* item = reinterpret_cast<const FolderItem*>(lParam); item->fileSystem)
            m_running->SetSelection(item->path);
    }
}

}  // namespace setup::newtui
