#pragma once
// The folder-browse dialog: opens on a given folder, keeps its status line showing the
// current selection's path, and hands back the chosen folder's path.
#include <string>

#include "platform/FolderDialog.h"

namespace setup {

class CFolderBrowseBase {
public:
    CFolderBrowseBase(WindowHandle owner, ItemIdList root, int titleId);
    virtual ~CFolderBrowseBase() = 0;
    CFolderBrowseBase(const CFolderBrowseBase&) = delete;
    CFolderBrowseBase& operator=(const CFolderBrowseBase&) = delete;

    virtual void OnInitialized() {}
    virtual void OnSelChanged(ItemIdList) {}

    bool SetTitle(int titleId);
    void SetFlags(unsigned flags);
    void SetOwner(WindowHandle owner);
    void SetRoot(ItemIdList root);

    // True when the user chose a folder that has a file-system path.
    bool Browse();
    std::string GetSelectedPath() const { return m_szDisplayName; }

    // Only while the dialog shows.
    void SetSelection(const std::string& path);
    void SetStatusText(const std::string& text);

    static int BrowseCallback(WindowHandle window, unsigned message, intptr_t lParam, void* data);

protected:
    char* m_pszTitle = nullptr;
    BrowseInfo m_bi;
    char m_szDisplayName[kMaxPath] = {};
    WindowHandle m_hDialog = nullptr;
};

class CFolderBrowser : public CFolderBrowseBase {
public:
    CFolderBrowser(WindowHandle owner, int titleId);
    ~CFolderBrowser() override = default;

    void SetInitialFolder(const std::string& path) { m_strInitialFolder = path; }
    void OnInitialized() override;
    void OnSelChanged(ItemIdList item) override;

private:
    std::string m_strInitialFolder;
};

}  // namespace setup
