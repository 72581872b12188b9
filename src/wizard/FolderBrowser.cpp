/*
 * Wraps the folder dialog in an object whose virtual methods receive the dialog's messages. The
 * constructor puts the object's address into m_bi, and the static callback uses it to find the
 * object again. m_hDialog divides the calls: title, flags, owner and root can change only while it
 * is null, selection and status text only while it is set.
 */
#include "wizard/FolderBrowser.h"

#include <cstring>

#include "platform/Platform.h"

namespace setup {

CFolderBrowseBase::CFolderBrowseBase(WindowHandle owner, ItemIdList root, int titleId) {
    m_bi.hwndOwner = owner;
    m_bi.pidlRoot = root;
    m_bi.pszDisplayName = m_szDisplayName;
    m_bi.lpfn = &CFolderBrowseBase::BrowseCallback;
    // Comes back as the callback's data argument, so the object must stay at this address while
    // the dialog runs.
    m_bi.lParam = this;
    SetTitle(titleId);
}

// Declared pure virtual, yet it needs this body because derived destructors call it.
CFolderBrowseBase::~CFolderBrowseBase() { delete[] m_pszTitle; }

bool CFolderBrowseBase::SetTitle(int titleId) {
    if (m_hDialog || titleId < 1) return false;
    const std::string text = Sys().ui->LoadText(titleId);
    if (text.empty()) return false;
    // m_bi keeps only a pointer, so the object owns a copy of the text. A failed load returns
    // before this point and leaves the old title in place.
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    delete[] m_pszTitle;
    m_pszTitle = copy;
    m_bi.lpszTitle = m_pszTitle;
    return true;
}

void CFolderBrowseBase::SetFlags(unsigned flags) {
    if (!m_hDialog) m_bi.ulFlags = flags;
}

void CFolderBrowseBase::SetOwner(WindowHandle owner) {
    if (!m_hDialog) m_bi.hwndOwner = owner;
}

void CFolderBrowseBase::SetRoot(ItemIdList root) {
    if (!m_hDialog) m_bi.pidlRoot = root;
}

bool CFolderBrowseBase::Browse() {
    bool result = false;
    IFolderDialog& shell = *Sys().folders;
    // A null item means nothing was chosen. Otherwise the path overwrites m_szDisplayName, which
    // GetSelectedPath reads, and the list is freed whether or not it has a path.
    if (ItemIdList item = shell.BrowseForFolder(m_bi)) {
        if (shell.GetPathFromIdList(item, m_szDisplayName)) result = true;
        shell.FreeIdList(item);
    }
    m_hDialog = nullptr;
    return result;
}

void CFolderBrowseBase::SetSelection(const std::string& path) {
    if (m_hDialog) Sys().folders->Send(m_hDialog, kBffmSetSelectionA, 1, reinterpret_cast<intptr_t>(path.c_str()));
}

void CFolderBrowseBase::SetStatusText(const std::string& text) {
    if (m_hDialog) Sys().folders->Send(m_hDialog, kBffmSetStatusTextA, 0, reinterpret_cast<intptr_t>(text.c_str()));
}

int CFolderBrowseBase::BrowseCallback(WindowHandle window, unsigned message, intptr_t lParam, void* data) {
    auto* self = static_cast<CFolderBrowseBase*>(data);
    // Stored before the message is forwarded, because SetSelection and SetStatusText, called from
    // OnInitialized, do nothing without the handle.
    self->m_hDialog = window;
    if (message == kBffmInitialized)
        self->OnInitialized();
    else if (message == kBffmSelChanged)
        self->OnSelChanged(reinterpret_cast<ItemIdList>(lParam));
    return 0;
}

CFolderBrowser::CFolderBrowser(WindowHandle owner, int titleId) : CFolderBrowseBase(owner, nullptr, titleId) {}

void CFolderBrowser::OnInitialized() {
    SetSelection(m_strInitialFolder);
    SetStatusText(m_strInitialFolder);
}

void CFolderBrowser::OnSelChanged(ItemIdList item) {
    char path[kMaxPath];
    if (!Sys().folders->GetPathFromIdList(item, path)) path[0] = '\0';
    SetStatusText(path);
}

}  // namespace setup
