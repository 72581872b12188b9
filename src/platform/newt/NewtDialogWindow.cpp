#include "platform/newt/NewtDialogWindow.h"

#include <algorithm>
#include <initializer_list>
#include <cctype>
#include <cstdint>

#include "platform/newt/Keyboard.h"
#include "platform/newt/Mnemonic.h"
#include "platform/newt/NewtUserInterface.h"
#include "platform/newt/TextWrap.h"

namespace setup::newtui {

namespace {

// A progress bar is drawn in millionths of its length, whatever its range.
constexpr long long kScaleFull = 1000000;
// A list view's width in pixels per dialog unit (the dialog font's quarter character).
constexpr double kPixelsPerUnit = 1.5;

void* RowData(int key) { return reinterpret_cast<void*>(static_cast<intptr_t>(key)); }
int RowKey(const void* data) { return static_cast<int>(reinterpret_cast<intptr_t>(data)); }

bool IsTicked(unsigned state) { return ((state & kItemStateImageMask) >> 12) == 2; }

std::string Pad(std::string text, int width, bool right) {
    text = FitText(text, width);
    const std::string blanks(static_cast<size_t>(width) - text.size(), ' ');
    return right ? blanks + text : text + blanks;
}

}  // namespace

NewtDialogWindow::NewtDialogWindow(NewtUserInterface& ui, CDialog& host, const DialogTemplate& tmpl)
    : m_ui(ui), m_screen(ui.TheScreen()), m_host(host), m_tmpl(tmpl) {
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

NewtDialogWindow::~NewtDialogWindow() {
    m_screen.Remove(this);
    DestroyForm();
}

// ---- the modal run ----------------------------------------------------------------

int NewtDialogWindow::RunModal() {
    m_running = true;
    const bool defaultFocus = m_host.OnInitDialog();
    if (!m_ended) {
        if (defaultFocus || m_focus < 0) PickInitialFocus();
        // A dialog that did not show itself during initialisation is shown now.
        if (!IsVisible()) Show(true);
        RunLoop();
    }
    m_running = false;
    Show(false);
    return m_result;
}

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
    m_screen.Sync();
}

void NewtDialogWindow::RunForm(bool pump) {
    if (m_rebuild || !m_form) {
        m_screen.Invalidate(this);
        m_screen.Sync();
    }
    if (!m_form) return;
    if (m_focus >= 0 && m_controls[m_focus].component && FocusIndex() != m_focus)
        newtFormSetCurrent(m_form, m_controls[m_focus].component);
    // In the pump the form only takes what was typed: a timer of a millisecond ends the run
    // as soon as no key is left.
    newtFormSetTimer(m_form, pump ? 1 : 0);
    if (!pump) m_screen.SetWaiting(this);
    newtExitStruct exit{};
    newtFormRun(m_form, &exit);
    if (!pump) m_screen.SetWaiting(nullptr);
    newtFormSetTimer(m_form, 0);
    RememberFocus();
    HandleExit(exit, pump);
}

void NewtDialogWindow::HandleExit(const newtExitStruct& exit, bool pump) {
    if (exit.reason == newtExitStruct::NEWT_EXIT_HOTKEY) {
        HandleKey(exit.u.key, pump);
    } else if (exit.reason == newtExitStruct::NEWT_EXIT_COMPONENT) {
        for (Control& c : m_controls)
            if (c.component && c.component == exit.u.co) return Activate(c);
    }
}

void NewtDialogWindow::HandleKey(int key, bool pump) {
    Control* focused = m_focus >= 0 ? &m_controls[m_focus] : nullptr;
    const ControlKind kind = focused ? focused->tmpl->kind : ControlKind::StaticText;
    switch (key) {
        case NEWT_KEY_ESCAPE:
            if (PutBackWaiting()) {
                // Escape with a key right behind it is Alt and that key (or an unknown key
                // sequence): never the cancel command.
                const int next = ReadPutBack();
                DropPutBack();
                if (next > 0 && next < 128 && std::isalnum(next)) PressMnemonic(static_cast<char>(std::tolower(next)));
                return;
            }
            return Cancel(pump);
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
            if (pump) return;
            for (Control& c : m_controls) {
                if (c.tmpl->kind == ControlKind::PushButton && (c.tmpl->flags & kDefault)) {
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
                if (row >= 0 && IsTicked(focused->list.Row(row).state) == (key == '-')) ToggleRow(*focused);
            }
            return;
        default:
            if (key > 0 && key < 128 && std::isalnum(key)) PressMnemonic(static_cast<char>(std::tolower(key)));
            return;
    }
}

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

void NewtDialogWindow::ClickRadio(Control& control) {
    // An automatic radio button marks itself and clears the others of its group.
    const auto self = static_cast<size_t>(&control - m_controls.data());
    size_t first = self;
    while (first > 0 && !(m_controls[first].tmpl->flags & kGroup)) --first;
    for (size_t i = first; i < m_controls.size(); ++i) {
        if (i != first && (m_controls[i].tmpl->flags & kGroup)) break;
        Control& c = m_controls[i];
        if (c.tmpl->kind == ControlKind::RadioButton && c.checked != (i == self)) {
            c.checked = (i == self);
            Changed(c);
        }
    }
    m_focus = static_cast<int>(self);
    m_host.OnCommand(control.tmpl->id);
}

int NewtDialogWindow::CurrentRow(const Control& control) const {
    // The checkbox tree cannot answer while it has no rows.
    if (!control.component || control.builtRows == 0) return -1;
    return control.list.IndexOfKey(RowKey(newtCheckboxTreeGetCurrent(control.component)));
}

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
    for (Control& c : m_controls)
        if (c.tmpl->id == id) return &c;
    return nullptr;
}

const NewtDialogWindow::Control* NewtDialogWindow::Find(int id) const {
    for (const Control& c : m_controls)
        if (c.tmpl->id == id) return &c;
    return nullptr;
}

NewtDialogWindow::Control* NewtDialogWindow::ListControl(int id) {
    Control* c = Find(id);
    return c && c->tmpl->kind == ControlKind::ListView ? c : nullptr;
}

void NewtDialogWindow::Changed(Control& control) {
    control.changed = true;
    m_screen.Invalidate(this);
}

void NewtDialogWindow::ChangedWhileWorking(Control& control) {
    Changed(control);
    if (m_screen.Top() == this) m_ui.DrawSoon();
}

void NewtDialogWindow::Rebuild() {
    m_rebuild = true;
    m_screen.Invalidate(this);
}

void NewtDialogWindow::SetItemText(int id, const std::string& text) {
    Control* c = Find(id);
    if (!c) return;
    // A window text ends at its first NUL.
    c->text = text.substr(0, text.find('\0'));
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
    if (!c || c->enabled == enable) return;
    c->enabled = enable;
    Rebuild();
}

bool NewtDialogWindow::IsItemEnabled(int id) const {
    const Control* c = Find(id);
    return c && c->enabled;
}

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

int NewtDialogWindow::ListInsertItem(int id, int index, const std::string& text) {
    Control* c = ListControl(id);
    if (!c) return -1;
    const int at = c->list.InsertRow(index, text);
    Rebuild();
    // The check-box style gives a new row an empty box, which the list reports as a change.
    if (c->list.HasCheckBoxes()) {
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
    return c ? c->list.Text(item, subItem) : std::string();
}

int NewtDialogWindow::ListGetItemCount(int id) const {
    const Control* c = Find(id);
    return c ? c->list.Count() : 0;
}

void NewtDialogWindow::ListSetItemState(int id, int item, unsigned state, unsigned mask) {
    Control* c = ListControl(id);
    if (!c) return;
    const int first = item < 0 ? 0 : item;
    const int last = item < 0 ? c->list.Count() - 1 : item;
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
    return c && c->list.Valid(item) ? c->list.Row(item).state & mask : 0;
}

void NewtDialogWindow::ProgressSetRange(int id, int lower, int upper) {
    if (Control* c = Find(id)) {
        c->progress.SetRange(lower, upper);
        ChangedWhileWorking(*c);
    }
}

void NewtDialogWindow::ProgressSetStep(int id, int step) {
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

// ---- drawing --------------------------------------------------------------------------

std::string NewtDialogWindow::Title() const { return m_tmpl.caption ? m_tmpl.caption : ""; }

std::string NewtDialogWindow::Help(bool busy) const {
    const std::string about =
        m_sysMenuText.empty() ? std::string() : std::string(" | F10: ").append(StripMnemonic(m_sysMenuText));
    if (busy) {
        const Control* cancel = Find(IDCANCEL);
        return std::string("Bitte warten...").append(cancel && cancel->enabled ? " | Esc: Abbrechen" : "").append(about);
    }
    return "Tab: Feld wechseln | Leertaste: wählen" + (about.empty() ? std::string(" | Esc: Abbrechen") : about);
}

std::string NewtDialogWindow::Shown(const Control& control, const std::string& text) const {
    return DisplayText(*control.tmpl, text, m_screen.Text());
}

void NewtDialogWindow::Draw() {
    if (m_rebuild || !m_form) BuildForm();
    for (Control& c : m_controls) {
        if (!c.changed) continue;
        c.changed = false;
        if (c.component) ShowValue(c);
    }
    newtDrawForm(m_form);
}

void NewtDialogWindow::DestroyForm() {
    if (!m_form) return;
    newtFormDestroy(m_form);
    m_form = nullptr;
    for (Control& c : m_controls) {
        c.component = nullptr;
        c.builtRows = 0;
        c.frame.clear();
    }
}

void NewtDialogWindow::BuildForm() {
    RememberFocus();
    std::vector<int> currentRow(m_controls.size(), 0);
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const Control& c = m_controls[i];
        if (const int row = c.tmpl->kind == ControlKind::ListView ? CurrentRow(c) : -1; row >= 0)
            currentRow[i] = c.list.Row(row).key;
    }
    DestroyForm();
    m_form = newtForm(nullptr, nullptr, NEWT_FLAG_NOF12);

    // Group frames first, so that the controls inside them are drawn over them; then the
    // controls in reading order, which is the order Tab and the arrow keys follow.
    for (Control& c : m_controls)
        if (c.place.shown && c.tmpl->kind == ControlKind::GroupBox) AddGroupFrame(c);
    std::vector<size_t> order;
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i].place.shown && m_controls[i].tmpl->kind != ControlKind::GroupBox) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const CellRect& ra = m_controls[a].place.rect;
        const CellRect& rb = m_controls[b].place.rect;
        return ra.row != rb.row ? ra.row < rb.row : ra.col < rb.col;
    });
    for (size_t i : order) AddControl(m_controls[i]);

    for (int key : std::initializer_list<int>{NEWT_KEY_ESCAPE, NEWT_KEY_F10, static_cast<int>(' '), static_cast<int>(NEWT_KEY_ENTER),
                    static_cast<int>('+'), static_cast<int>('-'), static_cast<int>('*')})
        newtFormAddHotKey(m_form, key);
    for (const Control& c : m_controls) {
        if (const char letter = MnemonicOf(c.text);
            letter && (c.tmpl->kind == ControlKind::PushButton || c.tmpl->kind == ControlKind::RadioButton)) {
            newtFormAddHotKey(m_form, letter);
            newtFormAddHotKey(m_form, std::toupper(static_cast<unsigned char>(letter)));
        }
    }

    for (size_t i = 0; i < m_controls.size(); ++i) {
        Control& c = m_controls[i];
        c.changed = true;
        if (currentRow[i] && c.component && c.list.IndexOfKey(currentRow[i]) >= 0)
            newtCheckboxTreeSetCurrent(c.component, RowData(currentRow[i]));
    }
    if (m_focus < 0 || !TakesFocus(m_controls[m_focus])) PickInitialFocus();
    if (m_focus >= 0 && m_controls[m_focus].component) newtFormSetCurrent(m_form, m_controls[m_focus].component);
    m_rebuild = false;
}

void NewtDialogWindow::AddControl(Control& c) {
    const CellRect& r = c.place.rect;
    const TerminalText& terminal = m_screen.Text();
    newtComponent co = nullptr;
    switch (c.tmpl->kind) {
        case ControlKind::PushButton: {
            // Drawn as " <text>", centred in the button's place.
            const std::string text = FitText(Shown(c, c.text), std::max(r.width - 3, 1));
            const int col = r.col + std::max(0, (r.width - static_cast<int>(text.size()) - 3) / 2);
            if (c.enabled) {
                co = newtCompactButton(col, r.row, terminal.Encode(text).c_str());
            } else {
                co = newtLabel(col, r.row, terminal.Encode(std::string(" <").append(text).append(">")).c_str());
                newtLabelSetColors(co, kDisabledColorSet);
            }
            break;
        }
        case ControlKind::RadioButton:
            co = newtRadiobutton(r.col, r.row, terminal.Encode(FitText(Shown(c, c.text), r.width - 4)).c_str(),
                                 c.checked, nullptr);
            if (!c.enabled) newtCheckboxSetFlags(co, NEWT_FLAG_DISABLED, NEWT_FLAGS_SET);
            break;
        case ControlKind::StaticText:
            co = newtTextbox(r.col, r.row, r.width, r.height, 0);
            if (!c.enabled) newtTextboxSetColors(co, kDisabledColorSet, kDisabledColorSet);
            break;
        case ControlKind::Edit:
            co = newtTextbox(r.col, r.row, r.width, r.height, NEWT_FLAG_SCROLL);
            if (!c.enabled) newtComponentTakesFocus(co, 0);
            break;
        case ControlKind::ListView: {
            const bool scroll = c.list.Count() > r.height;
            int flags = scroll ? NEWT_FLAG_SCROLL : 0;
            if (!c.list.HasCheckBoxes()) flags |= NEWT_CHECKBOXTREE_HIDE_BOX;
            co = newtCheckboxTree(r.col, r.row, r.height, flags);
            newtCheckboxTreeSetWidth(co, r.width);
            for (const ListRow& row : c.list.Rows())
                newtCheckboxTreeAddItem(co, terminal.Encode(ListRowText(c, row)).c_str(), RowData(row.key), 0,
                                        NEWT_ARG_APPEND, NEWT_ARG_LAST);
            c.builtRows = c.list.Count();
            // An empty list cannot hold the focus (the checkbox tree has no row to point at).
            if (!c.enabled || c.list.Rows().empty()) newtComponentTakesFocus(co, 0);
            break;
        }
        case ControlKind::Progress: co = newtScale(r.col, r.row, r.width, kScaleFull); break;
        default: return;
    }
    c.component = co;
    newtFormAddComponent(m_form, co);
}

void NewtDialogWindow::AddGroupFrame(Control& c) {
    const CellRect& r = c.place.rect;
    if (r.width < 4 || r.height < 2) return;
    const TerminalText& terminal = m_screen.Text();
    const bool utf8 = terminal.Charset() == TerminalCharset::Utf8;
    // Box-drawing characters in UTF-8, or their ASCII stand-ins.
    const std::string h = utf8 ? "\xE2\x94\x80" : "-", v = utf8 ? "\xE2\x94\x82" : "|";
    const std::string tl = utf8 ? "\xE2\x94\x8C" : "+", tr = utf8 ? "\xE2\x94\x90" : "+";
    const std::string bl = utf8 ? "\xE2\x94\x94" : "+", br = utf8 ? "\xE2\x94\x98" : "+";
    const std::string title = FitText(Shown(c, c.text), r.width - 6);

    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    std::string top = tl + h;
    int used = 2;
    if (!title.empty()) {
        top.append(" ").append(terminal.Encode(title)).append(" ");
        used += static_cast<int>(title.size()) + 2;
    }
    top += repeat(h, r.width - used - 1) + tr;
    const std::string bottom = bl + repeat(h, r.width - 2) + br;

    auto add = [&](int col, int row, const std::string& text) {
        newtComponent label = newtLabel(col, row, text.c_str());
        if (!c.enabled) newtLabelSetColors(label, kDisabledColorSet);
        newtFormAddComponent(m_form, label);
        c.frame.push_back(label);
    };
    add(r.col, r.row, top);
    for (int row = r.row + 1; row < r.row + r.height - 1; ++row) {
        add(r.col, row, v);
        add(r.col + r.width - 1, row, v);
    }
    add(r.col, r.row + r.height - 1, bottom);
}

std::string NewtDialogWindow::ListRowText(const Control& c, const ListRow& row) const {
    const CellRect& r = c.place.rect;
    const int room = std::max(1, r.width - 4 - (c.list.Count() > r.height ? 2 : 0));
    const auto& columns = c.list.Columns();
    const TerminalText& terminal = m_screen.Text();
    if (columns.size() < 2) return FitText(terminal.Fold(row.texts.empty() ? "" : row.texts[0]), room);
    // Columns share the row as their pixel widths share the list's width.
    const double listPixels = c.tmpl->cx * kPixelsPerUnit;
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int left = room - static_cast<int>(out.size());
        if (left <= 0) break;
        int width = static_cast<int>(columns[i].widthPixels / listPixels * room);
        width = std::clamp(width, 1, left);
        const std::string text = i < row.texts.size() ? terminal.Fold(row.texts[i]) : std::string();
        const bool right = columns[i].format == kColumnRight;
        out += right ? Pad(FitText(text, width - 1), width, true) : Pad(FitText(text, width - 1), width, false);
    }
    return out;
}

void NewtDialogWindow::ShowValue(Control& c) {
    const CellRect& r = c.place.rect;
    const TerminalText& terminal = m_screen.Text();
    switch (c.tmpl->kind) {
        case ControlKind::StaticText: {
            std::vector<std::string> lines = WrapText(Shown(c, c.text), r.width);
            lines.resize(static_cast<size_t>(r.height));
            std::string text;
            // Every row written, blank ones too, so that a shorter text leaves nothing behind.
            for (const std::string& line : lines) {
                if (!text.empty()) text += '\n';
                text += Pad(line, r.width, false);
            }
            newtTextboxSetText(c.component, terminal.Encode(text).c_str());
            break;
        }
        case ControlKind::Edit: {
            std::string text;
            for (const std::string& line : WrapText(Shown(c, c.text), std::max(1, r.width - 2)))
                text += line + "\n";
            newtTextboxSetText(c.component, terminal.Encode(text).c_str());
            break;
        }
        case ControlKind::RadioButton: newtCheckboxSetValue(c.component, c.checked ? '*' : ' '); break;
        case ControlKind::ListView:
            for (const ListRow& row : c.list.Rows()) {
                newtCheckboxTreeSetEntry(c.component, RowData(row.key), terminal.Encode(ListRowText(c, row)).c_str());
                newtCheckboxTreeSetEntryValue(c.component, RowData(row.key), IsTicked(row.state) ? '*' : ' ');
            }
            break;
        case ControlKind::Progress:
            newtScaleSet(c.component, static_cast<unsigned long long>(c.progress.Millionths()));
            break;
        default: break;
    }
}

int NewtDialogWindow::FocusIndex() const {
    if (!m_form) return -1;
    const newtComponent current = newtFormGetCurrent(m_form);
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i].component && m_controls[i].component == current) return static_cast<int>(i);
    return -1;
}

void NewtDialogWindow::RememberFocus() {
    if (const int index = FocusIndex(); index >= 0) m_focus = index;
}

bool NewtDialogWindow::TakesFocus(const Control& c) {
    if (!c.enabled || !c.place.shown) return false;
    switch (c.tmpl->kind) {
        case ControlKind::PushButton:
        case ControlKind::RadioButton:
        case ControlKind::Edit: return true;
        case ControlKind::ListView: return !c.list.Rows().empty();
        default: return false;
    }
}

void NewtDialogWindow::PickInitialFocus() {
    // The first enabled tab stop in template order that the screen can hold. The form is
    // told when the window is drawn or run next.
    m_focus = -1;
    for (size_t i = 0; i < m_controls.size() && m_focus < 0; ++i)
        if ((m_controls[i].tmpl->flags & kTabStop) && TakesFocus(m_controls[i])) m_focus = static_cast<int>(i);
    for (size_t i = 0; i < m_controls.size() && m_focus < 0; ++i)
        if (TakesFocus(m_controls[i])) m_focus = static_cast<int>(i);
}

}  // namespace setup::newtui
