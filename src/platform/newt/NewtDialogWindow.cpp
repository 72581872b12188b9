// The behaviour of a dialog window: its modal run, the keys, and the state of its
// controls. How the controls are drawn is in NewtDialogWindowDraw.cpp.
#include "platform/newt/NewtDialogWindow.h"

#include <cctype>

#include "platform/newt/Keyboard.h"
#include "platform/newt/Mnemonic.h"

namespace setup::newtui {

// Template, layout and m_controls share one index, so entry i describes the same control in all
// three. Each control points into the caller's template, which must therefore outlive the window.
// The window joins the screen last, when its controls are complete.
NewtDialogWindow::NewtDialogWindow(Screen& screen, CDialog& host, const DialogTemplate& tmpl)
    : m_screen(screen), m_host(host), m_tmpl(tmpl) {
    m_layout = LayOutDialog(tmpl, m_screen.Cols(), m_screen.Rows(), m_screen.Text());
    m_controls.resize(tmpl.controls.size());
    for (size_t i = 0; i < m_controls.size(); ++i) {
        Control& c = m_controls[i];
        c.tmpl = &tmpl.controls[i];
        c.place = m_layout.controls[i];
        c.text = c.tmpl->text ? c.tmpl->text : "";
        c.enabled = !(c.tmpl->flags & kDisabled);
        c.list = ListModel((c.tmpl->flags & kSortAscending) != 0);
    }
    m_screen.Add(this);
}

// Leaves the screen before the form is destroyed, so the screen never holds this layer without its
// form.
NewtDialogWindow::~NewtDialogWindow() {
    m_screen.Remove(this);
    DestroyForm();
}

// ---- the modal run ----------------------------------------------------------------

int NewtDialogWindow::RunModal() {
    // The host may call EndDialog() in here; the loop is then skipped and its result returned at
    // once.
    const bool defaultFocus = m_host.OnInitDialog();
    if (!m_ended) {
        // False from the host means that it chose the focus itself, yet a focus still unset is
        // picked all the same.
        if (defaultFocus || m_focus < 0) PickInitialFocus();
        // A dialog that did not show itself during initialisation is shown now.
        if (!IsVisible()) Show(true);
        RunLoop();
    }
    Show(false);
    return m_result;
}

// Each turn handles at most one exit of the form. EndDialog() takes effect when the handler has
// returned and the condition is tested again.
void NewtDialogWindow::RunLoop() {
    while (!m_ended) {
        // A page that hid itself and goes on waiting for keys is shown again: a hidden
        // window could never be answered.
        if (!IsVisible()) Show(true);
        m_screen.Sync();
        RunForm(false);
    }
}

void NewtDialogWindow::HandlePendingKeys() {
    m_screen.Sync();
    DropPutBack();  // leftovers of an escape sequence, which a form run would not see
    // Bounded, so that a flood of keys cannot hold the copy for long.
    for (int turn = 0; turn < 16 && !m_ended && IsVisible() && KeyWaiting(); ++turn) RunForm(true);
    // Shows at once what the key handlers changed, since the caller goes back to its work and not
    // to a form run.
    m_screen.Sync();
}

// One run of the newt form: rebuild it if needed, put the focus where m_focus says, wait for an
// exit, read the focus back and act on the exit. With pump set it takes waiting input instead of
// blocking.
void NewtDialogWindow::RunForm(bool pump) {
    if (m_rebuild || !m_form) {
        m_screen.Invalidate(this);
        m_screen.Sync();
    }
    if (!m_form) return;
    // m_focus is the lasting record of the focus, since a rebuilt form starts with its own. newt
    // is told only when the two differ.
    if (m_focus >= 0 && m_controls[m_focus].component && FocusIndex() != m_focus)
        newtFormSetCurrent(m_form, m_controls[m_focus].component);
    // In the pump the form only takes what was typed: a timer of a millisecond ends the run
    // as soon as no key is left.
    newtFormSetTimer(m_form, pump ? 1 : 0);
    // The screen knows of a waiting window only while a blocking run lasts, so this call and the
    // one after the run must stay paired.
    if (!pump) m_screen.SetWaiting(this);
    newtExitStruct exit{};
    newtFormRun(m_form, &exit);
    if (!pump) m_screen.SetWaiting(nullptr);
    // Without this reset the timer of the pump would also end the next blocking run.
    newtFormSetTimer(m_form, 0);
    // Must come before HandleExit(), because HandleKey() picks its control by m_focus.
    RememberFocus();
    HandleExit(exit, pump);
}

// A timer exit matches neither branch, so a pump run that found no key changes nothing.
void NewtDialogWindow::HandleExit(const newtExitStruct& exit, bool pump) {
    if (exit.reason == newtExitStruct::NEWT_EXIT_HOTKEY) {
        HandleKey(exit.u.key, pump);
    } else if (exit.reason == newtExitStruct::NEWT_EXIT_COMPONENT) {
        // Returns straight after the match, as the command may have the form rebuilt and the
        // components compared here replaced.
        for (Control& c : m_controls)
            if (c.component && c.component == exit.u.co) return Activate(c);
    }
}

void NewtDialogWindow::HandleKey(int key, bool pump) {
    // Without a focus the kind falls back to static text, which no key below acts on.
    Control* focused = m_focus >= 0 ? &m_controls[m_focus] : nullptr;
    const ControlKind kind = focused ? focused->tmpl->kind : ControlKind::StaticText;
    switch (key) {
        case NEWT_KEY_ESCAPE:
            if (PutBackWaiting()) {
                // Escape with a key right behind it is Alt and that key (or an unknown key
                // sequence): never the cancel command.
                const int next = ReadPutBack();
                // One byte is enough to know the key; the rest of an unknown sequence must not
                // turn up as later input.
                DropPutBack();
                if (next > 0 && next < 128 && std::isalnum(next)) PressMnemonic(static_cast<char>(std::tolower(next)));
                return;
            }
            return Cancel(pump);
        case NEWT_KEY_TAB:
        case NEWT_KEY_UNTAB: return MoveFocus(key == NEWT_KEY_TAB);
        case NEWT_KEY_F10:
            // The item the page appended to its system menu.
            if (!m_sysMenuText.empty()) m_host.OnSysCommand(m_sysMenuCommand);
            return;
        case ' ':
            if (!focused) return;
            if (kind == ControlKind::PushButton || kind == ControlKind::RadioButton) return Activate(*focused);
            if (kind == ControlKind::ListView) return ToggleRow(*focused);
            return;
        case NEWT_KEY_ENTER:
            if (focused && kind == ControlKind::PushButton) return Activate(*focused);
            if (focused && kind == ControlKind::ListView) return ToggleRow(*focused);
            // While pumping, Enter works only on a focused button or list. It does not reach the
            // default button or IDOK.
            if (pump) return;
            for (Control& c : m_controls) {
                if (c.tmpl->kind == ControlKind::PushButton && (c.tmpl->flags & kDefault)) {
                    // A disabled default button swallows Enter; IDOK is sent only when the
                    // template has no default button.
                    if (c.enabled) m_host.OnCommand(c.tmpl->id);
                    return;
                }
            }
            return m_host.OnCommand(IDOK);
        case '+':
        case '*':
        case '-':
            // A checkbox list's own shortcuts, taken here so that the list's state and the
            // program's stay one.
            if (focused && kind == ControlKind::ListView) {
                const int row = CurrentRow(*focused);
                // Toggles only when the key asks for the other state: on a ticked row "+" compares
                // true with false and does nothing, while "-" compares true with true and clears
                // the box.
                if (row >= 0 && ListModel::IsTicked(focused->list.Row(row).state) == (key == '-')) ToggleRow(*focused);
            }
            return;
        default:
            if (key > 0 && key < 128 && std::isalnum(key)) PressMnemonic(static_cast<char>(std::tolower(key)));
            return;
    }
}

// The first enabled and shown button or radio button with the letter wins, so with duplicate
// letters the template order decides.
void NewtDialogWindow::PressMnemonic(char letter) {
    for (Control& c : m_controls) {
        const ControlKind kind = c.tmpl->kind;
        if (kind != ControlKind::PushButton && kind != ControlKind::RadioButton) continue;
        if (!c.enabled || !c.place.shown || MnemonicOf(c.text) != letter) continue;
        return Activate(c);
    }
}

void NewtDialogWindow::Activate(Control& control) {
    if (!control.enabled) return;
    if (control.tmpl->kind == ControlKind::RadioButton) return ClickRadio(control);
    if (control.tmpl->kind == ControlKind::PushButton) m_host.OnCommand(control.tmpl->id);
}

// A group runs from a control with kGroup up to the next one. With the flag on 3 and 6, a click on
// 5 walks back to 3, clears 3 and 4, marks 5 and stops at 6.
void NewtDialogWindow::ClickRadio(Control& control) {
    // An automatic radio button marks itself and clears the others of its group.
    const auto self = static_cast<size_t>(&control - m_controls.data());
    size_t first = self;
    while (first > 0 && !(m_controls[first].tmpl->flags & kGroup)) --first;
    for (size_t i = first; i < m_controls.size(); ++i) {
        // The first control usually carries the flag itself and must not end its own group.
        if (i != first && (m_controls[i].tmpl->flags & kGroup)) break;
        Control& c = m_controls[i];
        if (c.tmpl->kind == ControlKind::RadioButton && c.checked != (i == self)) {
            c.checked = (i == self);
            Changed(c);
        }
    }
    // A mnemonic can get here from another control, so the focus follows the click. The command
    // comes last, when the whole group is settled and the host can read it.
    m_focus = static_cast<int>(self);
    m_host.OnCommand(control.tmpl->id);
}

// The new state is stored before the host is notified, so a handler that asks for the row's state
// gets the new one.
void NewtDialogWindow::ToggleRow(Control& control) {
    if (!control.enabled) return;
    const int row = CurrentRow(control);
    if (row < 0) return;
    const unsigned old = control.list.Row(row).state;
    const unsigned now = ListModel::Toggled(old);
    control.list.SetState(row, now, ~0u);
    Changed(control);
    Notify(control.tmpl->id, row, old, now);
}

void NewtDialogWindow::Cancel(bool pump) {
    // As the dialog manager does: no cancel command while "Abbrechen" is disabled. In the
    // pump only a press on an enabled "Abbrechen" counts.
    const Control* cancel = Find(IDCANCEL);
    if (cancel && cancel->tmpl->kind == ControlKind::PushButton && !cancel->enabled) return;
    // Outside the pump a dialog without a cancel control still gets the command, so Escape works
    // there too.
    if (pump && !cancel) return;
    m_host.OnCommand(IDCANCEL);
}

void NewtDialogWindow::Notify(int id, int item, unsigned oldState, unsigned newState) {
    ListItemChange change;
    change.item = item;
    change.oldState = oldState;
    change.newState = newState;
    m_host.OnListItemChanged(id, change);
}

// Only records the end; hiding the window and returning the result are left to RunModal(). A
// second call replaces the first result.
void NewtDialogWindow::EndDialog(int result) {
    m_result = result;
    m_ended = true;
}

void NewtDialogWindow::Show(bool show) {
    m_screen.SetVisible(this, show);
    m_screen.Sync();
}

bool NewtDialogWindow::IsVisible() const { return m_screen.IsVisible(this); }

// ---- controls -----------------------------------------------------------------------

NewtDialogWindow::Control* NewtDialogWindow::Find(int id) {
    // With duplicate ids the first control in template order is found.
    for (Control& c : m_controls)
        if (c.tmpl->id == id) return &c;
    return nullptr;
}

const NewtDialogWindow::Control* NewtDialogWindow::Find(int id) const {
    for (const Control& c : m_controls)
        if (c.tmpl->id == id) return &c;
    return nullptr;
}

// Guards the calls that change a list: an id of another kind gives null, and they do nothing.
NewtDialogWindow::Control* NewtDialogWindow::ListControl(int id) {
    Control* c = Find(id);
    return c && c->tmpl->kind == ControlKind::ListView ? c : nullptr;
}

// Marks this one control for redrawing and keeps the form, unlike Rebuild(), which has the form
// made anew.
void NewtDialogWindow::Changed(Control& control) {
    control.changed = true;
    m_screen.Invalidate(this);
}

// For updates made while the program is busy and no form run would bring them to the screen. Only
// the top window asks for a sync; one that is covered stays marked until a later sync.
void NewtDialogWindow::ChangedWhileWorking(Control& control) {
    Changed(control);
    if (m_screen.Top() == this) m_screen.SyncSoon();
}

// Sets a flag only, so many changes in a row, such as filling a list, do not each build a form
// here.
void NewtDialogWindow::Rebuild() {
    m_rebuild = true;
    m_screen.Invalidate(this);
}

void NewtDialogWindow::SetItemText(int id, const std::string& text) {
    Control* c = Find(id);
    if (!c) return;
    // A window text ends at its first NUL.
    c->text = text.substr(0, text.find('\0'));
    // The text of these kinds is part of how the form is built, so a new one needs a rebuild;
    // other kinds are just redrawn.
    const ControlKind kind = c->tmpl->kind;
    if (kind == ControlKind::PushButton || kind == ControlKind::RadioButton || kind == ControlKind::GroupBox)
        Rebuild();
    else
        ChangedWhileWorking(*c);
}

std::string NewtDialogWindow::GetItemText(int id) const {
    const Control* c = Find(id);
    return c ? c->text : std::string();
}

void NewtDialogWindow::EnableItem(int id, bool enable) {
    Control* c = Find(id);
    // Setting the present state again costs no rebuild.
    if (!c || c->enabled == enable) return;
    c->enabled = enable;
    Rebuild();
}

bool NewtDialogWindow::IsItemEnabled(int id) const {
    const Control* c = Find(id);
    return c && c->enabled;
}

// Marks this control alone: unlike ClickRadio() it neither clears the rest of the group nor sends
// a command.
void NewtDialogWindow::SetCheck(int id, bool checked) {
    Control* c = Find(id);
    if (!c || c->checked == checked) return;
    c->checked = checked;
    Changed(*c);
}

bool NewtDialogWindow::GetCheck(int id) const {
    const Control* c = Find(id);
    return c && c->checked;
}

// Holds a single item, so a second call replaces the first. The help line is refreshed because F10
// now has a command behind it.
bool NewtDialogWindow::AppendSystemMenuItem(unsigned commandId, const std::string& text) {
    if (!(m_tmpl.flags & kDlgSysMenu)) return false;
    m_sysMenuCommand = commandId;
    m_sysMenuText = text;
    m_screen.UpdateHelpLine();
    return true;
}

void NewtDialogWindow::ListSetExtendedStyle(int id, unsigned mask, unsigned style) {
    if (Control* c = ListControl(id)) {
        c->list.SetExtendedStyle(mask, style);
        Rebuild();
    }
}

void NewtDialogWindow::ListInsertColumn(int id, int column, const std::string& heading, int format, int width) {
    if (Control* c = ListControl(id)) {
        c->list.InsertColumn(column, {heading, format, width});
        Changed(*c);
    }
}

// Returns the row's real index, which in a sorted list can differ from the one asked for.
int NewtDialogWindow::ListInsertItem(int id, int index, const std::string& text) {
    Control* c = ListControl(id);
    if (!c) return -1;
    const int at = c->list.InsertRow(index, text);
    Rebuild();
    // The check-box style gives a new row an empty box, which the list reports as a change.
    if (c->list.HasCheckBoxes()) {
        // The state is set before the notification, which reaches the host before this call has
        // returned the new index. A handler must take the index from the change itself.
        c->list.SetState(at, kStateImageUnchecked, kItemStateImageMask);
        Notify(id, at, 0, kStateImageUnchecked);
    }
    return at;
}

void NewtDialogWindow::ListSetItemText(int id, int item, int subItem, const std::string& text) {
    if (Control* c = ListControl(id)) {
        c->list.SetText(item, subItem, text);
        Changed(*c);
    }
}

std::string NewtDialogWindow::ListGetItemText(int id, int item, int subItem) const {
    const Control* c = Find(id);
    // Controls of other kinds carry an empty list, so the lookup by id alone yields an empty text
    // here and a count of 0 below.
    return c ? c->list.Text(item, subItem) : std::string();
}

int NewtDialogWindow::ListGetItemCount(int id) const {
    const Control* c = Find(id);
    return c ? c->list.Count() : 0;
}

void NewtDialogWindow::ListSetItemState(int id, int item, unsigned state, unsigned mask) {
    Control* c = ListControl(id);
    if (!c) return;
    // A negative item means every row: with three rows -1 covers 0 to 2. An item past the end
    // gives an empty loop.
    const int first = item < 0 ? 0 : item;
    const int last = item < 0 ? c->list.Count() - 1 : item;
    // The count is read again on each pass because Notify() runs host code, while last stays
    // fixed, so rows appended by a handler are not visited.
    for (int row = first; row <= last && row < c->list.Count(); ++row) {
        const unsigned old = c->list.SetState(row, state, mask);
        const unsigned now = c->list.Row(row).state;
        if (old == now) continue;  // no change, no notification
        Changed(*c);
        Notify(id, row, old, now);
    }
}

unsigned NewtDialogWindow::ListGetItemState(int id, int item, unsigned mask) const {
    const Control* c = Find(id);
    // An unknown id or row reads as 0, the same as a row with none of the masked bits set.
    return c && c->list.Valid(item) ? c->list.Row(item).state & mask : 0;
}

void NewtDialogWindow::ProgressSetRange(int id, int lower, int upper) {
    if (Control* c = Find(id)) {
        c->progress.SetRange(lower, upper);
        ChangedWhileWorking(*c);
    }
}

void NewtDialogWindow::ProgressSetStep(int id, int step) {
    // The step shows only at the next ProgressStepIt(), so nothing is redrawn here.
    if (Control* c = Find(id)) c->progress.SetStep(step);
}

void NewtDialogWindow::ProgressSetPos(int id, int pos) {
    if (Control* c = Find(id)) {
        c->progress.SetPos(pos);
        ChangedWhileWorking(*c);
    }
}

void NewtDialogWindow::ProgressStepIt(int id) {
    if (Control* c = Find(id)) {
        c->progress.StepIt();
        ChangedWhileWorking(*c);
    }
}

}  // namespace setup::newtui
