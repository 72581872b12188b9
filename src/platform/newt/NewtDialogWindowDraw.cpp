// How a dialog window is drawn: its controls as newt components in a form, built from the
// layout and brought up to date with the state the program set.
#include "platform/newt/NewtDialogWindow.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "platform/newt/GroupFrame.h"
#include "platform/newt/ListRowFormat.h"
#include "platform/newt/Mnemonic.h"
#include "platform/newt/TextWrap.h"

namespace setup::newtui {

namespace {

// A progress bar is drawn in millionths of its length, whatever its range.
constexpr long long kScaleFull = 1000000;

// A list row's key is the data pointer of its checkbox-tree item.
void* RowData(int key) { return reinterpret_cast<void*>(static_cast<intptr_t>(key)); }
// Undoes RowData: newt hands the pointer back untouched and it is never dereferenced. A null
// pointer comes out as key 0, which BuildForm reads as "no row remembered".
int RowKey(const void* data) { return static_cast<int>(reinterpret_cast<intptr_t>(data)); }

}  // namespace

// A template may have no caption, and a std::string must not be built from a null pointer.
std::string NewtDialogWindow::Title() const { return m_tmpl.caption ? m_tmpl.caption : ""; }

// Escape is offered as "Abbrechen" only while the IDCANCEL control is an enabled push button.
// During work a disabled or absent button just drops that hint.
std::string NewtDialogWindow::Help(bool busy) const {
    const Control* cancel = Find(IDCANCEL);
    const bool cancelButton = cancel && cancel->tmpl->kind == ControlKind::PushButton;
    const std::string about =
        m_sysMenuText.empty() ? std::string() : std::string(" | F10: ").append(StripMnemonic(m_sysMenuText));
    if (busy)
        return std::string("Bitte warten...")
            .append(cancelButton && cancel->enabled ? " | Esc: Abbrechen" : "")
            .append(about);
    const std::string keys = "Tab: Feld wechseln | Leertaste: wählen";
    // When idle, the F10 hint takes the place of the Escape hint, even if there is a cancel
    // button.
    if (!about.empty()) return keys + about;
    if (!cancelButton) return keys + " | Esc: schließen";
    return cancel->enabled ? keys + " | Esc: Abbrechen" : keys;
}

std::string NewtDialogWindow::Shown(const Control& control, const std::string& text) const {
    return DisplayText(*control.tmpl, text, m_screen.Text());
}

// Brings the components up to date with the model before drawing. BuildForm marks each control as
// changed, so after a rebuild the loop writes the values into the new, still empty components.
// Otherwise only controls changed since the last drawing are written.
void NewtDialogWindow::Draw() {
    if (m_rebuild || !m_form) BuildForm();
    for (Control& c : m_controls) {
        if (!c.changed) continue;
        // Cleared even when there is no component to update. Nothing is lost, because BuildForm
        // sets the flag again when it creates components.
        c.changed = false;
        if (c.component) ShowValue(c);
    }
    newtDrawForm(m_form);
}

// newtFormDestroy also frees the components in the form, so the pointers kept in the controls
// dangle from then on and are cleared here. m_focus survives, which lets the next form take up the
// focus again.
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

// Replaces the form while keeping the user's place in it. The focus and the cursor rows live in
// the old components, so both must be read before DestroyForm frees them.
void NewtDialogWindow::BuildForm() {
    RememberFocus();
    std::vector<int> currentRow(m_controls.size(), 0);
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const Control& c = m_controls[i];
        // The row's key is kept, not its index, because the model may have gained or lost rows
        // since the old tree was built and an index could then point at another row.
        if (const int row = c.tmpl->kind == ControlKind::ListView ? CurrentRow(c) : -1; row >= 0)
            currentRow[i] = c.list.Row(row).key;
    }
    DestroyForm();
    // newt would otherwise let F12 end the form by itself.
    m_form = newtForm(nullptr, nullptr, NEWT_FLAG_NOF12);

    // Group frames first, so that the controls inside them are drawn over them; then the
    // controls in template order, which the arrow keys follow as on Windows. Tab and
    // Shift+Tab are the window's own (see TabOrder.h).
    for (Control& c : m_controls)
        if (c.place.shown && c.tmpl->kind == ControlKind::GroupBox) AddGroupFrame(c);
    for (Control& c : m_controls)
        if (c.place.shown && c.tmpl->kind != ControlKind::GroupBox) AddControl(c);

    // A hot key ends newtFormRun before the focused component sees the key. Without this the
    // checkbox tree would act on Space, '+', '-' and '*' itself and change its boxes behind the
    // model's back.
    for (int key : std::initializer_list<int>{NEWT_KEY_ESCAPE, NEWT_KEY_F10, NEWT_KEY_TAB, NEWT_KEY_UNTAB,
                                              static_cast<int>(' '),
                                              static_cast<int>(NEWT_KEY_ENTER), static_cast<int>('+'),
                                              static_cast<int>('-'), static_cast<int>('*')})
        newtFormAddHotKey(m_form, key);
    for (const Control& c : m_controls) {
        // A hot key matches one exact key code, so the upper-case form is registered beside the
        // letter. The cast is needed because toupper is undefined for negative char values, which
        // letters such as umlauts can have.
        if (const char letter = MnemonicOf(c.text);
            letter && (c.tmpl->kind == ControlKind::PushButton || c.tmpl->kind == ControlKind::RadioButton)) {
            newtFormAddHotKey(m_form, letter);
            newtFormAddHotKey(m_form, std::toupper(static_cast<unsigned char>(letter)));
        }
    }

    for (size_t i = 0; i < m_controls.size(); ++i) {
        Control& c = m_controls[i];
        c.changed = true;
        // The remembered row may have left the model in the meantime. Then it has no item in the
        // new tree, and the cursor stays where newt puts it.
        if (currentRow[i] && c.component && c.list.IndexOfKey(currentRow[i]) >= 0)
            newtCheckboxTreeSetCurrent(c.component, RowData(currentRow[i]));
    }
    // The remembered control may have been disabled, hidden or emptied since, so the focus is
    // chosen afresh then. The result can still be negative when nothing takes the focus, hence the
    // second check.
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
            // The 3 stands for the blank and the two angle brackets. In a place 20 wide, a text of
            // 8 starts (20 - 8 - 3) / 2 = 4 columns in; a text that fills the place starts at its
            // left edge.
            const int col = r.col + std::max(0, (r.width - static_cast<int>(text.size()) - 3) / 2);
            if (c.enabled) {
                co = newtCompactButton(col, r.row, terminal.Encode(text).c_str());
            } else {
                // A disabled button is a plain label, which newt does not let take the focus. It
                // repeats the shape of the compact button at the same column, so the text does not
                // jump when the button is enabled.
                co = newtLabel(col, r.row, terminal.Encode(std::string(" <").append(text).append(">")).c_str());
                newtLabelSetColors(co, kDisabledColorSet);
            }
            break;
        }
        case ControlKind::RadioButton:
            // The 4 columns are for "(*) ". With a null previous button, newt sees each radio
            // button as a group of its own and does not clear the others; the marks come from the
            // checked flags through ShowValue.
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
            // With a height of 8, 8 rows fit and the ninth brings the scroll bar. The choice is
            // fixed when the tree is made, and ListRowText tests the same condition, so the two
            // must stay in step.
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
        // Kinds without a component leave c.component null, and Draw and FocusIndex then pass over
        // them.
        default: return;
    }
    c.component = co;
    newtFormAddComponent(m_form, co);
}

// The labels belong to the form once added; c.frame only refers to them. c.component stays null,
// so Draw does not call ShowValue for a group box.
void NewtDialogWindow::AddGroupFrame(Control& c) {
    for (const FramePiece& piece : GroupFrame(c.place.rect, Shown(c, c.text), m_screen.Text())) {
        newtComponent label = newtLabel(piece.col, piece.row, piece.text.c_str());
        if (!c.enabled) newtLabelSetColors(label, kDisabledColorSet);
        newtFormAddComponent(m_form, label);
        c.frame.push_back(label);
    }
}

std::string NewtDialogWindow::ListRowText(const Control& c, const ListRow& row) const {
    // The row's text takes what the box ("[ ] ") and a scroll bar leave of the width.
    const CellRect& r = c.place.rect;
    // In a list 60 wide and 8 high, 8 rows leave 60 - 4 = 56 columns for the text and 9 rows leave
    // 54. The 4 columns are taken off even when the list hides its boxes.
    const int room = r.width - 4 - (c.list.Count() > r.height ? 2 : 0);
    return FormatListRow(c.list.Columns(), row.texts, room, c.tmpl->cx, m_screen.Text());
}

void NewtDialogWindow::ShowValue(Control& c) {
    const CellRect& r = c.place.rect;
    const TerminalText& terminal = m_screen.Text();
    switch (c.tmpl->kind) {
        case ControlKind::StaticText: {
            std::vector<std::string> lines = WrapText(Shown(c, c.text), r.width);
            // Makes the text exactly as high as its place: at height 3, one line gains two blank
            // rows, and of five lines the last two are dropped.
            lines.resize(static_cast<size_t>(r.height));
            std::string text;
            // Every row written, blank ones too, so that a shorter text leaves nothing behind.
            for (const std::string& line : lines) {
                if (!text.empty()) text += '\n';
                text += PadText(line, r.width);
            }
            newtTextboxSetText(c.component, terminal.Encode(text).c_str());
            break;
        }
        case ControlKind::Edit: {
            std::string text;
            // Unlike a static text, this is neither cut to the height nor padded, since the
            // textbox scrolls.
            for (const std::string& line : WrapText(Shown(c, c.text), std::max(1, r.width - 2))) text += line + "\n";
            newtTextboxSetText(c.component, terminal.Encode(text).c_str());
            break;
        }
        case ControlKind::RadioButton: newtCheckboxSetValue(c.component, c.checked ? '*' : ' '); break;
        case ControlKind::ListView:
            // Rewrites all rows, whichever one changed. Entries are found by key, so a row added
            // to the model after the tree was built shows only after a rebuild.
            for (const ListRow& row : c.list.Rows()) {
                newtCheckboxTreeSetEntry(c.component, RowData(row.key), terminal.Encode(ListRowText(c, row)).c_str());
                newtCheckboxTreeSetEntryValue(c.component, RowData(row.key),
                                              ListModel::IsTicked(row.state) ? '*' : ' ');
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
    // The null check matters: if the form had no current component, the comparison alone would
    // match the first control without one, such as a group box.
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i].component && m_controls[i].component == current) return static_cast<int>(i);
    return -1;
}

// Keeps the old m_focus when the form has no answer, for instance before the first form is built.
void NewtDialogWindow::RememberFocus() {
    if (const int index = FocusIndex(); index >= 0) m_focus = index;
}

// Judges by the model alone, not by the component, so it also works while no form exists. The
// empty-list rule must match the one in AddControl.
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

// Controls that cannot take the focus get an entry too, so that a position in this vector is also
// an index into m_controls, as m_focus requires.
std::vector<FocusStop> NewtDialogWindow::FocusStops() const {
    std::vector<FocusStop> stops;
    stops.reserve(m_controls.size());
    for (const Control& c : m_controls) {
        stops.push_back({(c.tmpl->flags & kTabStop) != 0, (c.tmpl->flags & kGroup) != 0,
                         c.tmpl->kind == ControlKind::RadioButton, c.checked, TakesFocus(c)});
    }
    return stops;
}

void NewtDialogWindow::PickInitialFocus() {
    // The form is told when the window is drawn or run next.
    m_focus = InitialFocus(FocusStops());
}

void NewtDialogWindow::MoveFocus(bool forward) {
    const int next = NextFocus(FocusStops(), m_focus, forward);
    if (next < 0 || next == m_focus) return;
    // Stored even when there is no form to tell; BuildForm passes m_focus on to the next one.
    m_focus = next;
    if (m_form && m_controls[next].component) newtFormSetCurrent(m_form, m_controls[next].component);
}

int NewtDialogWindow::CurrentRow(const Control& control) const {
    // The checkbox tree cannot answer while it has no rows.
    if (!control.component || control.builtRows == 0) return -1;
    return control.list.IndexOfKey(RowKey(newtCheckboxTreeGetCurrent(control.component)));
}

}  // namespace setup::newtui
