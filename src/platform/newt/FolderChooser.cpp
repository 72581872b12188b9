/*
 * Runs a modal folder dialog on a newt form. Run waits for a key and passes it to navigation,
 * type-ahead or Confirm; FolderNavigator holds the current folder and its entries. A successful
 * move only marks the form as stale and tells the caller's callback, and Draw then builds a new
 * form from the navigator. Component pointers are therefore good only until the next Build, while
 * the title, status and highlighted path outlive it.
 */
#include "platform/newt/FolderChooser.h"

#include <algorithm>
#include <initializer_list>
#include <cstdint>
#include <cstring>

#include "base/PathText.h"
#include "base/Utf8Text.h"
#include "platform/newt/Keyboard.h"
#include "platform/newt/TextWrap.h"

namespace setup::newtui {

namespace {

constexpr int kMaxWidth = 72;
constexpr int kMaxListRows = 12;
// Folder rows carry their index plus one, so -1 cannot collide with them, and 0 remains for "no
// entry".
constexpr intptr_t kParentEntry = -1;
constexpr const char* kParentText = "..  (übergeordneter Ordner)";
constexpr const char* kOk = "OK";
constexpr const char* kCancel = "Abbrechen";

// A path too long for its line shows its end, where the folder's own name is.
std::string FitPath(const std::string& text, int width) {
    if (static_cast<int>(text.size()) <= width) return text;
    if (width <= 3) return FitText(text, width);
    // With width 10, a longer path becomes three dots and its last 7 characters.
    return std::string("...").append(text, text.size() - static_cast<size_t>(width - 3));
}

// A Windows-1252 letter in lower case (A-Z and the accented capitals).
unsigned char Lower(unsigned char c) {
    // 0xD7 is the multiplication sign in the middle of the capitals and has no lower case. 0xC4
    // (Ä) becomes 0xE4 (ä).
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 0x20);
    return c;
}

// The last element of a path, or the drive ("C:") of a root.
std::string DisplayName(const std::string& path) {
    return path.size() == 3 && path[1] == ':' ? path.substr(0, 2) : NameOf(path);
}

}  // namespace

// Fixes the window size once; later rebuilds reuse m_rect and m_listRows. On an 80 by 24 screen
// the width is 72. One title line and a status line make 6 fixed rows, leaving 20 - 6 = 14 for the
// list, which is capped at 12, so the window is 18 rows high.
FolderChooser::FolderChooser(Screen& screen, BrowseInfo& info, FolderNavigator navigator)
    : m_screen(screen), m_info(info), m_navigator(std::move(navigator)) {
    const int width = std::min(kMaxWidth, MaxWindowWidth(screen.Cols()));
    m_titleLines = WrapText(screen.Text().Fold(info.lpszTitle ? info.lpszTitle : ""), width - 2);
    if (m_titleLines.size() > 3) m_titleLines.resize(3);
    const int titleRows = static_cast<int>(m_titleLines.size());
    const int statusRows = (info.ulFlags & kBifStatusText) ? 2 : 0;
    // Title, blank, list, blank, [status, blank], buttons.
    const int fixedRows = titleRows + 1 + 1 + statusRows + 1;
    m_listRows = std::clamp(MaxWindowHeight(screen.Rows()) - fixedRows, 3, kMaxListRows);
    m_rect = CentredWindow(width, fixedRows + m_listRows, screen.Cols(), screen.Rows());
}

// The screen lets go of this window before its form is freed.
FolderChooser::~FolderChooser() {
    m_screen.Remove(this);
    Destroy();
}

// Destroying a newt form also destroys the components added to it, so all the pointers are cleared
// together.
void FolderChooser::Destroy() {
    if (m_form) newtFormDestroy(m_form);
    m_form = m_list = m_statusBox = m_ok = m_cancel = nullptr;
}

std::string FolderChooser::Help(bool) const {
    return "Enter: Ordner öffnen | Rücktaste: eine Ebene höher | Tab: Feld wechseln";
}

void FolderChooser::Build() {
    const TerminalText& terminal = m_screen.Text();
    // Must be asked before Destroy, while the old form and list still exist. The first build
    // counts as list focus.
    const bool listFocused = !m_form || newtFormGetCurrent(m_form) == m_list;
    Destroy();
    m_form = newtForm(nullptr, nullptr, NEWT_FLAG_NOF12);
    const int inner = m_rect.width - 2;
    int row = 0;
    for (const std::string& line : m_titleLines)
        newtFormAddComponent(m_form, newtLabel(1, row++, terminal.Encode(line).c_str()));
    ++row;

    m_list = newtListbox(1, row, m_listRows, NEWT_FLAG_SCROLL);
    newtListboxSetWidth(m_list, inner);
    // The cursor starts on the folder we came from, else on the first subfolder.
    int index = 0;
    // Row 0 is the parent entry outside the drive list, so the first subfolder is row 1. A match
    // with m_highlight in the loop below overrides this.
    int current = m_navigator.AtDriveList() || m_navigator.Entries().empty() ? 0 : 1;
    if (!m_navigator.AtDriveList()) {
        newtListboxAppendEntry(m_list, terminal.ToTerminal(kParentText).c_str(), reinterpret_cast<void*>(kParentEntry));
        ++index;
    }
    const auto& entries = m_navigator.Entries();
    for (size_t i = 0; i < entries.size(); ++i, ++index) {
        newtListboxAppendEntry(m_list, terminal.Encode(FitText(terminal.Fold(entries[i].name), inner - 4)).c_str(),
                               reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
        if (entries[i].path == m_highlight) current = index;
    }
    // Only a drive list without drives has no rows at all; it is then skipped by the focus.
    if (index == 0)
        newtComponentTakesFocus(m_list, 0);
    else
        newtListboxSetCurrent(m_list, current);
    newtFormAddComponent(m_form, m_list);
    row += m_listRows + 1;

    if (m_info.ulFlags & kBifStatusText) {
        m_statusBox = newtTextbox(1, row, inner, 1, 0);
        newtFormAddComponent(m_form, m_statusBox);
        row += 2;
    }
    // Compact buttons are drawn as " <text>", right-aligned in the last row.
    const int cancelCol = m_rect.width - static_cast<int>(std::strlen(kCancel)) - 4;
    // In a window 72 columns wide, Cancel starts at 72 - 9 - 4 = 59 and OK at 59 - 2 - 5 = 52.
    const int okCol = cancelCol - static_cast<int>(std::strlen(kOk)) - 5;
    m_ok = newtCompactButton(okCol, row, kOk);
    m_cancel = newtCompactButton(cancelCol, row, kCancel);
    newtFormAddComponent(m_form, m_ok);
    newtFormAddComponent(m_form, m_cancel);
    // A hot key ends newtFormRun before the focused component sees it, so Run decides what these
    // keys do.
    for (int key : std::initializer_list<int>{NEWT_KEY_ESCAPE, NEWT_KEY_F10, NEWT_KEY_BKSPC, static_cast<int>(' '),
                                              static_cast<int>(NEWT_KEY_ENTER)})
        newtFormAddHotKey(m_form, key);
    // Every printable byte, for typing the start of a folder's name.
    for (int key = 0x21; key < 0x100; ++key)
        if (key != 0x7F) newtFormAddHotKey(m_form, key);
    // A rebuild keeps the focus on the list if it was there. From either button it goes to OK, as
    // it does when the list is empty.
    newtFormSetCurrent(m_form, listFocused && index > 0 ? m_list : m_ok);
    m_rebuild = false;
}

void FolderChooser::Draw() {
    if (m_rebuild || !m_form) Build();
    if (m_statusBox) {
        // The text is padded with blanks to the full line so that a shorter status covers a longer
        // one. FitPath keeps it within that width, so the count of blanks cannot go below zero.
        const std::string status = FitPath(m_screen.Text().Fold(m_status), m_rect.width - 2);
        newtTextboxSetText(m_statusBox,
                           m_screen.Text().Encode(status + std::string(m_rect.width - 2 - status.size(), ' ')).c_str());
    }
    newtDrawForm(m_form);
}

void FolderChooser::SetSelection(const std::string& path) {
    // Navigate calls the callback, which may call SetSelection again. Ignoring the folder already
    // open ends that circle.
    if (FolderNavigator::Normalise(path) != m_navigator.Current()) Navigate(false, path);
}

void FolderChooser::SetStatusText(const std::string& text) {
    m_status = text;
    m_screen.Invalidate(this);
}

// Goes to the parent or to path. The old folder is noted before the move because the navigator
// changes in place; if the move fails, neither the highlight nor the form changes and the callback
// is not called.
void FolderChooser::Navigate(bool up, const std::string& path) {
    const std::string from = m_navigator.Current();
    const bool moved = up ? m_navigator.Up() : m_navigator.Open(path);
    if (!moved) return;
    // Going up puts the cursor on the folder we came from.
    m_highlight = up ? from : std::string();
    m_rebuild = true;
    m_screen.Invalidate(this);
    SelectionChanged();
}

void FolderChooser::SelectionChanged() {
    if (!m_info.lpfn) return;
    // The item lives on the stack, so the callback may use its address only during the call.
    FolderItem item{m_navigator.Current(), !m_navigator.AtDriveList()};
    m_info.lpfn(this, kBffmSelChanged, reinterpret_cast<intptr_t>(&item), m_info.lParam);
}

// Makes the result for OK. Null means the choice is refused and the dialog stays open; otherwise
// the item is allocated with new and passes through Run to its caller, who then owns it.
FolderItem* FolderChooser::Confirm() {
    if (m_navigator.AtDriveList()) {
        if (m_info.ulFlags & kBifReturnOnlyFsDirs) {
            newtBell();  // the drive list is no folder of the file system
            return nullptr;
        }
        return new FolderItem{"", false};
    }
    if (m_info.pszDisplayName) {
        const std::string name = DisplayName(m_navigator.Current());
        // The caller's buffer must hold kMaxPath bytes: a long name is cut to one less, leaving
        // room for the terminating zero.
        const size_t n = std::min(name.size(), static_cast<size_t>(kMaxPath - 1));
        std::memcpy(m_info.pszDisplayName, name.data(), n);
        m_info.pszDisplayName[n] = '\0';
    }
    return new FolderItem{m_navigator.Current(), true};
}

// Opens the row under the cursor. Its data is the entry index plus one, so 3 opens Entries()[2]; 0
// from an empty list matches neither branch and does nothing.
bool FolderChooser::ActivateHighlighted() {
    if (!m_list) return false;
    const auto data = reinterpret_cast<intptr_t>(newtListboxGetCurrent(m_list));
    if (data == kParentEntry) {
        Navigate(true, "");
    } else if (data > 0 && static_cast<size_t>(data) <= m_navigator.Entries().size()) {
        Navigate(false, m_navigator.Entries()[static_cast<size_t>(data - 1)].path);
    }
    return true;
}

// Moves the cursor to the next folder starting with the typed letter. Bytes collect in m_typed
// until a character is complete: in UTF-8 an ä arrives as C3 and A4, so the first call only stores
// its byte and the second one searches.
void FolderChooser::TypeAhead(int byte) {
    const TerminalText& terminal = m_screen.Text();
    m_typed += static_cast<char>(byte);
    if (terminal.Charset() == TerminalCharset::Utf8 && NextUtf8(m_typed, 0).cutOff)
        return;  // the rest of the character is still to come
    const std::string typed = terminal.FromTerminal(m_typed);
    m_typed.clear();
    if (typed.size() != 1 || !m_list) return;

    // The entries as the list shows them: "..", then the folders (or the drives).
    const auto& entries = m_navigator.Entries();
    const int offset = m_navigator.AtDriveList() ? 0 : 1;
    const int count = static_cast<int>(entries.size()) + offset;
    const auto data = reinterpret_cast<intptr_t>(newtListboxGetCurrent(m_list));
    // Turns row data into a row number. With the parent row present, data 1 is row 1; in the drive
    // list it is row 0.
    const int current = data == kParentEntry ? 0 : static_cast<int>(data) - 1 + offset;
    const unsigned char wanted = Lower(static_cast<unsigned char>(typed[0]));
    for (int step = 1; step <= count; ++step) {
        // Starts below the cursor and wraps round, coming to the current row last. With 5 rows and
        // the cursor on row 3 the order is 4, 0, 1, 2, 3, where row 0 is passed over as the parent
        // entry. Typing the same letter again thus walks through all its matches.
        const int index = (current + step) % count;
        if (index < offset) continue;
        const std::string& name = entries[static_cast<size_t>(index - offset)].name;
        if (!name.empty() && Lower(static_cast<unsigned char>(name[0])) == wanted) {
            newtListboxSetCurrent(m_list, index);
            return;
        }
    }
}

// Shows the dialog and handles keys until it is confirmed or cancelled. The callback is told of
// the start before the first key is read, so it can still set the folder and status text.
FolderItem* FolderChooser::Run() {
    m_screen.Add(this);
    m_screen.SetVisible(this, true);
    m_screen.Sync();
    if (m_info.lpfn) m_info.lpfn(this, kBffmInitialized, 0, m_info.lParam);
    while (!m_done) {
        // Each round syncs first, so a form made stale by the last key is not the one that waits
        // for the next.
        m_screen.Sync();
        m_screen.SetWaiting(this);
        newtExitStruct exit{};
        newtFormRun(m_form, &exit);
        m_screen.SetWaiting(nullptr);
        const newtComponent focused = newtFormGetCurrent(m_form);
        int key = exit.reason == newtExitStruct::NEWT_EXIT_HOTKEY ? exit.u.key : 0;
        // A button that ends the form by itself is treated like Enter, and the focus then tells
        // which one it was.
        if (exit.reason == newtExitStruct::NEWT_EXIT_COMPONENT) key = NEWT_KEY_ENTER;
        switch (key) {
            case NEWT_KEY_ESCAPE:
                if (PutBackWaiting()) {
                    DropPutBack();  // Alt and a key, not Escape
                    break;
                }
                m_done = true;
                break;
            case NEWT_KEY_BKSPC: Navigate(true, ""); break;
            case ' ':
            case NEWT_KEY_ENTER:
                if (focused == m_list) {
                    ActivateHighlighted();
                } else if (focused == m_cancel) {
                    m_done = true;
                } else if (focused == m_ok) {
                    m_result = Confirm();
                    // A refused choice leaves the loop running.
                    m_done = m_result != nullptr;
                }
                break;
            default:
                // Letters count only while the list has the focus; on a button they are dropped.
                if (key > 0x20 && key < 0x100 && focused == m_list) TypeAhead(key);
                break;
        }
    }
    m_screen.Remove(this);
    return m_result;
}

}  // namespace setup::newtui
