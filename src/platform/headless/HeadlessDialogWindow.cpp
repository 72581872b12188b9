/*
 * Plays a dialog in memory, with no real window. Control states are kept by id, filled from the
 * template and changed by the host dialog through the setters. RunModal hands the window to its
 * owner for one step after another until the dialog has ended. User actions such as clicks update
 * the states first and then call the host, whose handlers may in turn call EndDialog. Shows, hides
 * and the result are recorded with the owner.
 */
#include "platform/headless/HeadlessDialogWindow.h"

#include <algorithm>
#include <cctype>

namespace setup::headless {

namespace {

// The list view sorts its rows by label without regard to case.
bool LabelLess(const std::string& a, const std::string& b) {
    // The casts keep characters above 127 from reaching tolower as negative numbers, for which it
    // is not defined.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Moves the check-box bits down to a small number: 0x1000 gives 1 (unchecked), 0x2000 gives 2
// (checked).
unsigned StateImage(unsigned state) { return (state & kItemStateImageMask) >> 12; }

}  // namespace

// The states keep the addresses of the template's controls, so the template must outlive the
// window.
HeadlessDialogWindow::HeadlessDialogWindow(IHeadlessOwner& ui, CDialog& host, const DialogTemplate& tmpl)
    : m_ui(ui), m_host(host), m_tmpl(tmpl), m_caption(tmpl.caption ? tmpl.caption : "") {
    for (const ControlTemplate& c : tmpl.controls) {
        // Controls under this id get no state, so they cannot be reached by id.
        if (c.id == IDC_STATIC_NONE) continue;
        ControlState& state = m_controls[c.id];
        state.tmpl = &c;
        state.text = c.text;
        state.enabled = !(c.flags & kDisabled);
    }
}

// A window that has run reports itself closed twice, at the end of RunModal and here, so the owner
// must accept a repeat.
HeadlessDialogWindow::~HeadlessDialogWindow() { m_ui.Closed(this); }

int HeadlessDialogWindow::RunModal() {
    m_ui.Opened(this);
    // The host may already call EndDialog in here; the loop is then skipped and the dialog is not
    // shown on its account.
    m_host.OnInitDialog();
    // A modal dialog is shown when its loop starts, whether or not its template says visible.
    if (!m_ended && !m_visible) Show(true);
    while (!m_ended) {
        ++m_timesWaited;
        if (!m_ui.RunNextStep(*this)) {
            // The script does not know this page: give up on it the way a user would.
            m_ended = true;
            m_result = IDCANCEL;
        }
    }
    if (m_visible) m_ui.Record("hide " + m_caption);
    m_visible = false;
    m_ui.Record("end " + m_caption + " " + std::to_string(m_result));
    m_ui.Closed(this);
    return m_result;
}

void HeadlessDialogWindow::EndDialog(int result) {
    // The first result stands and later calls change nothing. Only the flag is set here: RunModal
    // returns once the current step is done.
    if (m_ended) return;
    m_ended = true;
    m_result = result;
}

void HeadlessDialogWindow::Show(bool show) {
    if (show == m_visible) return;
    m_visible = show;
    m_ui.Record((show ? "show " : "hide ") + m_caption);
}

// An unknown id gets a fresh default entry, so after any setter HasControl is true for that id.
ControlState& HeadlessDialogWindow::Mutable(int id) { return m_controls[id]; }

// Reading an unknown id yields a shared default state and, unlike Mutable, adds no entry.
const ControlState& HeadlessDialogWindow::Control(int id) const {
    static const ControlState none;
    auto it = m_controls.find(id);
    return it == m_controls.end() ? none : it->second;
}

bool HeadlessDialogWindow::HasControl(int id) const { return m_controls.count(id) != 0; }

const std::string& HeadlessDialogWindow::Caption() const { return m_caption; }

void HeadlessDialogWindow::SetItemText(int id, const std::string& text) { Mutable(id).text = text; }

std::string HeadlessDialogWindow::GetItemText(int id) const { return Control(id).text; }

void HeadlessDialogWindow::EnableItem(int id, bool enable) { Mutable(id).enabled = enable; }

bool HeadlessDialogWindow::IsItemEnabled(int id) const { return Control(id).enabled; }

void HeadlessDialogWindow::SetCheck(int id, bool checked) { Mutable(id).checked = checked; }

bool HeadlessDialogWindow::GetCheck(int id) const { return Control(id).checked; }

bool HeadlessDialogWindow::AppendSystemMenuItem(unsigned commandId, const std::string& text) {
    if (!(m_tmpl.flags & kDlgSysMenu)) return false;
    m_sysMenu[commandId] = text;
    return true;
}

void HeadlessDialogWindow::ListSetExtendedStyle(int id, unsigned mask, unsigned style) {
    ControlState& list = Mutable(id);
    // A mask of 0 replaces the whole style; otherwise only the masked bits change. With style
    // 0x20, mask 0x04 and new style 0x04 the result is 0x24.
    list.extendedStyle = mask == 0 ? style : (list.extendedStyle & ~mask) | (style & mask);
}

// Only the number of columns is kept; it sets how many cells a row inserted later starts with.
void HeadlessDialogWindow::ListInsertColumn(int id, int, const std::string&, int, int) { ++Mutable(id).columns; }

int HeadlessDialogWindow::ListInsertItem(int id, int index, const std::string& text) {
    ControlState& list = Mutable(id);
    int at = std::clamp(index, 0, static_cast<int>(list.rows.size()));
    if (list.tmpl && (list.tmpl->flags & kSortAscending)) {
        // A sorted list ignores the requested index. The row goes before the first greater label,
        // so equal labels stay in order of insertion: "b" added to "A", "B", "c" lands at 2.
        at = 0;
        while (at < static_cast<int>(list.rows.size()) && !LabelLess(text, list.rows[at].texts[0])) ++at;
    }
    ListRow row;
    // At least one cell, so that the label has a place even before a column exists.
    row.texts.resize(std::max(list.columns, 1));
    row.texts[0] = text;
    // The row must be in the list before its state is set, because the host is told at once and
    // may read it. Its other cells are still empty then.
    list.rows.insert(list.rows.begin() + at, row);
    // The check-box style gives a new row an empty box, which the list reports as a change.
    if (list.extendedStyle & kListExCheckBoxes) SetRowState(id, at, kStateImageUnchecked);
    return at;
}

void HeadlessDialogWindow::ListSetItemText(int id, int item, int subItem, const std::string& text) {
    ControlState& list = Mutable(id);
    if (item < 0 || item >= static_cast<int>(list.rows.size()) || subItem < 0) return;
    auto& texts = list.rows[item].texts;
    // A cell beyond the known columns widens this row alone.
    if (subItem >= static_cast<int>(texts.size())) texts.resize(subItem + 1);
    texts[subItem] = text;
}

std::string HeadlessDialogWindow::ListGetItemText(int id, int item, int subItem) const {
    const ControlState& list = Control(id);
    if (item < 0 || item >= static_cast<int>(list.rows.size())) return "";
    const auto& texts = list.rows[item].texts;
    return subItem >= 0 && subItem < static_cast<int>(texts.size()) ? texts[subItem] : "";
}

int HeadlessDialogWindow::ListGetItemCount(int id) const { return static_cast<int>(Control(id).rows.size()); }

// Every change of a row's state goes through here; row must be an existing index. An unchanged
// state sends no notification, and the new state is stored before the host is called, so its
// handler reads the new value.
void HeadlessDialogWindow::SetRowState(int listId, int row, unsigned state) {
    ControlState& list = Mutable(listId);
    const unsigned old = list.rows[row].state;
    if (old == state) return;
    list.rows[row].state = state;
    // Like the list view's item-changed notification: sent at once, to the dialog.
    m_host.OnListItemChanged(listId, ListItemChange{row, old, state});
}

void HeadlessDialogWindow::ListSetItemState(int id, int item, unsigned state, unsigned mask) {
    const int count = ListGetItemCount(id);
    // A negative item covers all rows, an index past the end none. Bits outside the mask stay:
    // 0x2003 with state 0x1000 and mask 0xF000 becomes 0x1003.
    for (int row = (item < 0 ? 0 : item); row < (item < 0 ? count : std::min(item + 1, count)); ++row)
        SetRowState(id, row, (Control(id).rows[row].state & ~mask) | (state & mask));
}

unsigned HeadlessDialogWindow::ListGetItemState(int id, int item, unsigned mask) const {
    const ControlState& list = Control(id);
    if (item < 0 || item >= static_cast<int>(list.rows.size())) return 0;
    return list.rows[item].state & mask;
}

void HeadlessDialogWindow::ProgressSetRange(int id, int lower, int upper) {
    ControlState& bar = Mutable(id);
    bar.lower = lower;
    bar.upper = upper;
    // The inner max keeps the bounds in order, as clamp requires; if upper lies below lower, the
    // position becomes lower.
    bar.pos = std::clamp(bar.pos, lower, std::max(lower, upper));
}

void HeadlessDialogWindow::ProgressSetStep(int id, int step) { Mutable(id).step = step; }

void HeadlessDialogWindow::ProgressSetPos(int id, int pos) {
    ControlState& bar = Mutable(id);
    bar.pos = std::clamp(pos, bar.lower, std::max(bar.lower, bar.upper));
}

void HeadlessDialogWindow::ProgressStepIt(int id) {
    ControlState& bar = Mutable(id);
    // With range 0 to 100, position 90 and step 30, the sum 120 wraps to 20.
    bar.pos += bar.step;
    // The bar wraps around to its start when it passes the end, as the Windows control does.
    if (bar.pos > bar.upper) bar.pos = bar.lower + (bar.pos - bar.upper);
}

// A click that a user could not make is reported as a failure and does not reach the host. Radio
// buttons are updated before OnCommand, so the host's handler reads the new choice.
void HeadlessDialogWindow::Click(int id) {
    if (!HasControl(id) || !Control(id).enabled) {
        m_ui.Fail("click on missing or disabled control " + std::to_string(id) + " of \"" + m_caption + "\"");
        return;
    }
    const ControlState& control = Control(id);
    if (control.tmpl && control.tmpl->kind == ControlKind::RadioButton) {
        // An automatic radio button marks itself and clears the others of its group.
        const auto& all = m_tmpl.controls;
        // The search finds the control, since only controls from the template have a template
        // pointer.
        auto self = std::find_if(all.begin(), all.end(), [&](const ControlTemplate& c) { return c.id == id; });
        auto first = self;
        while (first != all.begin() && !(first->flags & kGroup)) --first;
        for (auto it = first; it != all.end(); ++it) {
            // The group runs from the nearest group flag at or before the clicked button up to the
            // next such flag, which already belongs to the following group.
            if (it != first && (it->flags & kGroup)) break;
            if (it->kind == ControlKind::RadioButton) Mutable(it->id).checked = (it->id == id);
        }
    }
    m_host.OnCommand(id);
}

void HeadlessDialogWindow::CancelCommand() {
    // A disabled cancel button also blocks Escape and closing; a dialog without one still gets the
    // command.
    if (HasControl(IDCANCEL) && !Control(IDCANCEL).enabled) return;
    m_host.OnCommand(IDCANCEL);
}

void HeadlessDialogWindow::PressEscape() { CancelCommand(); }

void HeadlessDialogWindow::Close() { SysCommand(kSysCommandClose); }

void HeadlessDialogWindow::SysCommand(unsigned commandId) {
    // The host comes first, and true from it ends the handling. Closing otherwise becomes a cancel
    // command, so the host decides whether the dialog ends.
    if (m_host.OnSysCommand(commandId)) return;
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
    // counts as 0xF060.
    if ((commandId & 0xFFF0) == kSysCommandClose) CancelCommand();
}

void HeadlessDialogWindow::ToggleCheck(int listId, int row) {
    const unsigned state = ListGetItemState(listId, row, ~0u);
    // A row that has no box image yet becomes checked, like an unchecked one.
    const unsigned image = StateImage(state) == 2 ? kStateImageUnchecked : kStateImageChecked;
    SetRowState(listId, row, (state & ~kItemStateImageMask) | image);
}

void HeadlessDialogWindow::SelectRow(int listId, int row) {
    const int count = ListGetItemCount(listId);
    for (int other = 0; other < count; ++other)
        if (other != row) SetRowState(listId, other, ListGetItemState(listId, other, ~0u) & ~(kItemSelected | kItemFocused));
    // The other rows lose their selection first, so the host hears of those changes before this
    // one. Check-box bits are kept throughout.
    SetRowState(listId, row, ListGetItemState(listId, row, ~0u) | kItemSelected | kItemFocused);
}

// The label must match exactly, case included, unlike in sorting; of equal labels the first row is
// returned.
int HeadlessDialogWindow::FindRow(int listId, const std::string& label) const {
    const int count = ListGetItemCount(listId);
    for (int row = 0; row < count; ++row)
        if (ListGetItemText(listId, row, 0) == label) return row;
    return -1;
}

}  // namespace setup::headless
