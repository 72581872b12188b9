#pragma once
// The folder chooser of a run without a screen: nobody can choose, so every browse ends as
// if the user had cancelled it.
#include "platform/FolderDialog.h"

namespace setup::headless {

class CancelledFolderDialog : public IFolderDialog {
public:
    ItemIdList BrowseForFolder(BrowseInfo&) override { return nullptr; }
    bool GetPathFromIdList(ItemIdList, char*) override { return false; }
    bool FreeIdList(ItemIdList) override { return true; }
    void Send(WindowHandle, unsigned, uintptr_t, intptr_t) override {}
};

}  // namespace setup::headless
