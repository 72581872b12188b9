#pragma once
// The folder chooser of the terminal, with the protocol of the shell's folder dialog: the
// caller's callback hears when the chooser is ready and whenever the selection changes, and
// answers with the selection to show and the text of the status line.
#include "platform/FolderDialog.h"
#include "platform/newt/NewtUserInterface.h"

namespace setup::newtui {

class FolderChooser;

class NewtFolderDialog : public IFolderDialog {
public:
    explicit NewtFolderDialog(NewtUserInterface& ui) : m_ui(ui) {}

    // Opens on the drive list until the callback selects a folder; the root of the
    // BrowseInfo is not used (the program gives none).
    ItemIdList BrowseForFolder(BrowseInfo& info) override;
    bool GetPathFromIdList(ItemIdList item, char* path) override;
    bool FreeIdList(ItemIdList item) override;
    void Send(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) override;

private:
    NewtUserInterface& m_ui;
    FolderChooser* m_running = nullptr;
};

}  // namespace setup::newtui
