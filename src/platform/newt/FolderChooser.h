#pragma once
// The folder chooser's window: the caller's title, the subfolders of the current folder
// (with ".." one level up, and the drives above the drive roots), the status line the
// caller fills, and OK and "Abbrechen". The current folder is the selection: Enter on a
// listed folder opens it and selects it, OK confirms it.
#include <newt.h>

#include <string>
#include <vector>

#include "platform/FolderDialog.h"
#include "platform/newt/FolderNavigator.h"
#include "platform/newt/Screen.h"

namespace setup::newtui {

// What an item identifier list stands for here.
struct FolderItem {
    std::string path;        // DOS path; empty for the drive list
    bool fileSystem = true;  // false for the drive list, which has no path
};

class FolderChooser : public Layer {
public:
    FolderChooser(Screen& screen, BrowseInfo& info, FolderNavigator navigator);
    ~FolderChooser() override;
    FolderChooser(const FolderChooser&) = delete;
    FolderChooser& operator=(const FolderChooser&) = delete;

    // Runs until the user confirms a folder (a new item, freed by the caller) or cancels (null).
    FolderItem* Run();

    // Messages from the caller's callback.
    void SetSelection(const std::string& path);
    void SetStatusText(const std::string& text);

    CellRect WindowRect() const override { return m_rect; }
    std::string Title() const override { return "Ordner suchen"; }
    void Draw() override;
    std::string Help(bool) const override;

private:
    void Build();
    void Destroy();
    // Opens a folder or goes up, and tells the caller that the selection changed.
    void Navigate(bool up, const std::string& path);
    void SelectionChanged();
    FolderItem* Confirm();
    bool ActivateHighlighted();
    // A typed character: the cursor moves to the next folder whose name starts with it.
    void TypeAhead(int byte);

    Screen& m_screen;
    BrowseInfo& m_info;
    FolderNavigator m_navigator;
    std::vector<std::string> m_titleLines;  // folded
    std::string m_status;                   // Windows-1252
    std::string m_highlight;                // the entry to put the list cursor on
    std::string m_typed;                    // bytes of a character being typed (UTF-8)
    CellRect m_rect;
    int m_listRows = 0;

    newtComponent m_form = nullptr;
    newtComponent m_list = nullptr;
    newtComponent m_statusBox = nullptr;
    newtComponent m_ok = nullptr;
    newtComponent m_cancel = nullptr;
    bool m_rebuild = true;
    bool m_done = false;
    FolderItem* m_result = nullptr;
};

}  // namespace setup::newtui
