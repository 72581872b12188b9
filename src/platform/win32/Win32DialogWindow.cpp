#include "platform/win32/Win32DialogWindow.h"

#include <commctrl.h>

#include <vector>

#include "platform/win32/DialogTemplateBuilder.h"
#include "platform/win32/DisplayScale.h"
#include "platform/win32/LinearLayout.h"

namespace setup::win32 {
namespace {

// The list view and progress bar classes must be registered before a template names them.
void EnsureCommonControls() {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)registered;
}

}  // namespace

Win32DialogWindow::Win32DialogWindow(CDialog& host, const DialogTemplate* dialog) : m_host(host), m_template(dialog) {}

int Win32DialogWindow::RunModal() {
    if (!m_template) return -1;
    EnsureCommonControls();
    const DialogTemplateBuilder built(*m_template);
    // The dialogs underneath show their latest state before this one covers them.
    PacedControls::ApplyEverywhere();
    // Pages have no owner: each is a top-level window of its own. A dialog that ends itself
    // during WM_INITDIALOG is never shown and the call returns right after initialisation.
    const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), built.Get(), nullptr, &DialogProc,
                                                   reinterpret_cast<LPARAM>(this));
    m_paced.Attach(nullptr);
    m_pictures.Release();
    m_hwnd = nullptr;
    return static_cast<int>(result);
}

INT_PTR CALLBACK Win32DialogWindow::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Win32DialogWindow*>(lParam);
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        self->m_hwnd = hwnd;
        self->m_paced.Attach(hwnd);
        return self->HandleMessage(message, wParam, lParam);
    }
    auto* self = reinterpret_cast<Win32DialogWindow*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    // Messages that arrive while the controls are created, before WM_INITDIALOG, get the default.
    if (!self) return FALSE;
    return self->HandleMessage(message, wParam, lParam);
}

INT_PTR Win32DialogWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // At any DPI but 96: the pictures, drawn in pixels, scaled to the DPI, and the controls
            // placed so that the page is its 96-DPI layout scaled.
            const int dpi = DisplayDpi();
            m_pictures.Apply(m_hwnd, *m_template, dpi);
            ApplyLinearLayout(m_hwnd, *m_template, dpi);
            const bool visibleBefore = IsWindowVisible(m_hwnd);
            RECT before;
            GetWindowRect(m_hwnd, &before);
            const BOOL result = m_host.OnInitDialog() ? TRUE : FALSE;
            CenterIfPlacedByDefault(visibleBefore, before);
            return result;
        }
        case WM_COMMAND: {
            // Button clicks (and Enter/Escape, which the dialog manager turns into the default
            // button's or IDCANCEL's click), and accelerators. Other control notifications,
            // such as an edit's focus changes, are not commands.
            const WORD code = HIWORD(wParam);
            if (code != BN_CLICKED && code != 1) return FALSE;
            m_host.OnCommand(LOWORD(wParam));
            return TRUE;
        }
        case WM_TIMER:
            if (wParam != PacedControls::kTimerId) return FALSE;
            m_paced.Apply();
            return TRUE;
        case WM_SYSCOMMAND:
            return m_host.OnSysCommand(static_cast<unsigned>(wParam)) ? TRUE : FALSE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code != LVN_ITEMCHANGED) return FALSE;
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            m_host.OnListItemChanged(static_cast<int>(header->idFrom),
                                     ListItemChange{change->iItem, change->uOldState, change->uNewState});
            SetWindowLongPtrA(m_hwnd, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        default:
            // WM_CLOSE among others: the dialog default turns it into IDCANCEL.
            return FALSE;
    }
}

// Like the class library the pages are modelled on: a dialog that does not centre itself,
// is created hidden, stays hidden and unmoved through its initialisation and has no enabled
// owner is centred on the screen before it is shown. So the About box, whose template does
// not ask for centring, appears in the middle of the screen rather than in its corner.
void Win32DialogWindow::CenterIfPlacedByDefault(bool visibleBefore, const RECT& before) {
    if ((m_template->flags & kDlgCenter) || visibleBefore || IsWindowVisible(m_hwnd)) return;
    RECT now;
    GetWindowRect(m_hwnd, &now);
    if (now.left != before.left || now.top != before.top) return;
    const HWND owner = GetWindow(m_hwnd, GW_OWNER);
    if (owner && IsWindowEnabled(owner)) return;
    RECT work;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return;
    const int width = now.right - now.left;
    const int height = now.bottom - now.top;
    const int x = work.left + ((work.right - work.left) - width) / 2;
    const int y = work.top + ((work.bottom - work.top) - height) / 2;
    SetWindowPos(m_hwnd, nullptr, x > work.left ? x : work.left, y > work.top ? y : work.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32DialogWindow::EndDialog(int result) {
    if (m_hwnd) ::EndDialog(m_hwnd, result);
}

void Win32DialogWindow::Show(bool show) {
    if (m_hwnd) ShowWindow(m_hwnd, show ? SW_SHOW : SW_HIDE);
}

bool Win32DialogWindow::IsVisible() const { return m_hwnd && IsWindowVisible(m_hwnd); }

WindowHandle Win32DialogWindow::ParentHandle() const { return m_hwnd ? GetParent(m_hwnd) : nullptr; }

HWND Win32DialogWindow::Item(int id) const { return m_hwnd ? GetDlgItem(m_hwnd, id) : nullptr; }

LRESULT Win32DialogWindow::SendToItem(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    const HWND item = Item(id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

bool Win32DialogWindow::IsPaced(int id) const {
    for (const ControlTemplate& control : m_template->controls)
        if (control.id == id) return control.kind == ControlKind::StaticText;
    return false;
}

void Win32DialogWindow::SetItemText(int id, const std::string& text) {
    if (!m_hwnd) return;
    if (IsPaced(id))
        m_paced.SetText(id, text);
    else
        SetDlgItemTextA(m_hwnd, id, text.c_str());
}

std::string Win32DialogWindow::GetItemText(int id) const {
    if (const std::string* held = m_paced.HeldText(id)) return *held;
    const HWND item = Item(id);
    if (!item) return {};
    const int length = GetWindowTextLengthA(item);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(item, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void Win32DialogWindow::EnableItem(int id, bool enable) {
    if (const HWND item = Item(id)) EnableWindow(item, enable ? TRUE : FALSE);
}

bool Win32DialogWindow::IsItemEnabled(int id) const {
    const HWND item = Item(id);
    return item && IsWindowEnabled(item);
}

void Win32DialogWindow::SetCheck(int id, bool checked) {
    if (m_hwnd) CheckDlgButton(m_hwnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool Win32DialogWindow::GetCheck(int id) const { return m_hwnd && IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED; }

bool Win32DialogWindow::AppendSystemMenuItem(unsigned commandId, const std::string& text) {
    const HMENU menu = m_hwnd ? GetSystemMenu(m_hwnd, FALSE) : nullptr;
    if (!menu) return false;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, commandId, text.c_str());
    return true;
}

void Win32DialogWindow::SetIcons(IconHandle icon) {
    if (!m_hwnd) return;
    SendMessageA(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void Win32DialogWindow::ListSetExtendedStyle(int id, unsigned mask, unsigned style) {
    if (const HWND list = Item(id)) ListView_SetExtendedListViewStyleEx(list, mask, style);
}

void Win32DialogWindow::ListInsertColumn(int id, int column, const std::string& heading, int format, int width) {
    LVCOLUMNA col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = format == kColumnRight ? LVCFMT_RIGHT : LVCFMT_LEFT;
    col.cx = ScaleToDpi(width, DisplayDpi());  // the widths are given for 96 DPI
    col.pszText = const_cast<char*>(heading.c_str());
    col.iSubItem = column;
    SendToItem(id, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
}

int Win32DialogWindow::ListInsertItem(int id, int index, const std::string& text) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<char*>(text.c_str());
    const HWND list = Item(id);
    if (!list) return -1;
    return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void Win32DialogWindow::ListSetItemText(int id, int item, int subItem, const std::string& text) {
    LVITEMA lvi{};
    lvi.iSubItem = subItem;
    lvi.pszText = const_cast<char*>(text.c_str());
    SendToItem(id, LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
}

std::string Win32DialogWindow::ListGetItemText(int id, int item, int subItem) const {
    const HWND list = Item(id);
    if (!list) return {};
    // The list view answers with the characters copied; a full buffer may mean a longer text.
    for (std::size_t size = 256;; size *= 2) {
        std::vector<char> buffer(size, '\0');
        LVITEMA lvi{};
        lvi.iSubItem = subItem;
        lvi.pszText = buffer.data();
        lvi.cchTextMax = static_cast<int>(size);
        const auto copied = static_cast<std::size_t>(
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi)));
        if (copied + 1 < size || size >= 65536) return std::string(lvi.pszText);
    }
}

int Win32DialogWindow::ListGetItemCount(int id) const { return static_cast<int>(SendToItem(id, LVM_GETITEMCOUNT, 0, 0)); }

void Win32DialogWindow::ListSetItemState(int id, int item, unsigned state, unsigned mask) {
    LVITEMA lvi{};
    lvi.state = state;
    lvi.stateMask = mask;
    SendToItem(id, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
}

unsigned Win32DialogWindow::ListGetItemState(int id, int item, unsigned mask) const {
    return static_cast<unsigned>(SendToItem(id, LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
}

void Win32DialogWindow::ProgressSetRange(int id, int lower, int upper) {
    if (m_hwnd) m_paced.SetRange(id, lower, upper);
}

void Win32DialogWindow::ProgressSetStep(int id, int step) {
    if (m_hwnd) m_paced.SetStep(id, step);
}

void Win32DialogWindow::ProgressSetPos(int id, int pos) {
    if (m_hwnd) m_paced.SetPos(id, pos);
}

void Win32DialogWindow::ProgressStepIt(int id) {
    if (m_hwnd) m_paced.StepIt(id);
}

}  // namespace setup::win32
