#pragma once
// The tests' folder chooser: opens, reports its notifications like the shell's
// dialog, then confirms a folder chosen in advance or cancels.
#include <optional>
#include <string>
#include <vector>

#include "platform/FolderDialog.h"

namespace setup::headless {

class ScriptedFolderDialog : public IFolderDialog {
public:
    // The next browse confirms this path; nothing means the user cancels.
    std::optional<std::string> choice;
    // The confirmed item has no file-system path (a virtual folder).
    bool choiceHasNoPath = false;

    // What the chooser was told while it ran.
    std::vector<std::string> selections;   // BFFM_SETSELECTIONA
    std::vector<std::string> statusTexts;  // BFFM_SETSTATUSTEXTA
    std::string lastTitle;
    unsigned lastFlags = 0;
    int browseCount = 0;
    int itemsAlive = 0;

    ItemIdList BrowseForFolder(BrowseInfo& info) override;
    bool GetPathFromIdList(ItemIdList item, char* path) override;
    bool FreeIdList(ItemIdList item) override;
    void Send(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) override;
};

}  // namespace setup::headless
