/*
 * Plays one folder browse through the caller's callback: first the initialised notice, then, if a
 * choice is set, the selection change with a new heap item, which is also the result. What the
 * callback passes to Send meanwhile is recorded. The item belongs to the caller until FreeIdList,
 * and itemsAlive counts those still out.
 */
#include "support/ScriptedFolderDialog.h"

#include <cstring>

namespace setup::headless {

namespace {
struct Item {
    std::string path;
    bool hasPath;
};
}  // namespace

ItemIdList ScriptedFolderDialog::BrowseForFolder(BrowseInfo& info) {
    ++browseCount;
    lastTitle = info.lpszTitle ? info.lpszTitle : "";
    lastFlags = info.ulFlags;
    WindowHandle dialog = this;
    if (info.lpfn) info.lpfn(dialog, kBffmInitialized, 0, info.lParam);
    if (!choice) return nullptr;
    auto* item = new Item{*choice, !choiceHasNoPath};
    ++itemsAlive;
    if (info.lpfn) info.lpfn(dialog, kBffmSelChanged, reinterpret_cast<intptr_t>(item), info.lParam);
    if (info.pszDisplayName) {
        // "C:\Dorv\Glasora" gives "Glasora"; without a separator npos + 1 is 0 and the whole path
        // is the name.
        const std::string name = item->path.substr(item->path.find_last_of("\\/") + 1);
        std::strncpy(info.pszDisplayName, name.c_str(), kMaxPath - 1);
        info.pszDisplayName[kMaxPath - 1] = '\0';
    }
    return item;
}

bool ScriptedFolderDialog::GetPathFromIdList(ItemIdList item, char* path) {
    const auto* it = static_cast<const Item*>(item);
    // A path of exactly kMaxPath characters fails too, as its terminating zero would not fit.
    if (!it || !it->hasPath || it->path.size() >= static_cast<size_t>(kMaxPath)) return false;
    std::memcpy(path, it->path.c_str(), it->path.size() + 1);
    return true;
}

bool ScriptedFolderDialog::FreeIdList(ItemIdList item) {
    delete static_cast<Item*>(item);
    --itemsAlive;
    return true;
}

void ScriptedFolderDialog::Send(WindowHandle, unsigned message, uintptr_t, intptr_t lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    if (message == kBffmSetSelectionA) selections.emplace_back(text ? text : "");
    if (message == kBffmSetStatusTextA) statusTexts.emplace_back(text ? text : "");
}

}  // namespace setup::headless
