/*
 * Carries out the commands of a test flow on a running program from outside, by window messages.
 * Run finds the handler for a command in Table; Launch starts the program, and Window chooses the
 * current dialog in which the control commands then look up their ids. State checks poll through
 * Eventually and waits through WaitForWindow, until they succeed, the time-out passes or the
 * program ends; what goes wrong is thrown as Failure. Clicks and commands are posted, so their
 * effect comes later and the next check has to wait for it.
 */
#include "Driver.h"

#include <commctrl.h>

#include <fstream>
#include <sstream>

#include "Layout.h"
#include "Log.h"
#include "Text.h"

namespace e2e {
namespace {

constexpr DWORD kPollMs = 50;
// A dialog that stays up this long while the program should be ending is a surprise.
constexpr DWORD kUnexpectedDialogMs = 1000;
// The control that holds a message box's text. Having it is also what tells a message box from
// another dialog with the same caption.
constexpr int kMessageTextId = 0xFFFF;
constexpr int kFolderStatusId = 0x3743;
constexpr UINT kBffmSetSelectionA = WM_USER + 102;

std::string Quote(const std::string& cp1252) {
    std::string quoted(1, '"');
    quoted.append(Printable(cp1252)).push_back('"');
    return quoted;
}

}  // namespace

Driver::Driver(std::string snapshotDir) : m_snapshotDir(std::move(snapshotDir)) {}

// Each entry ties a command's name, argument kinds and help text to its handler. Handlers read
// c.args by position, so a change to the order or kinds of arguments here needs the same change in
// the handler.
const std::vector<std::pair<CommandSpec, Driver::Handler>>& Driver::Table() {
    using A = Arg;
    static const std::vector<std::pair<CommandSpec, Handler>> table{
        {{"arguments", {A::Text}, "arguments TEXT: the command line after the program's name for the next launch"},
         &Driver::Arguments},
        {{"launch", {A::Text}, "launch PATH: start the program in its directory"}, &Driver::Launch},
        {{"timeout", {A::Number}, "timeout SECONDS: the time-out of every following wait"}, &Driver::Timeout},
        {{"window", {A::Text}, "window CAPTION: wait for the visible dialog; it becomes the current one"},
         &Driver::Window},
        {{"gone", {A::Text}, "gone CAPTION: wait until no visible dialog has this caption"}, &Driver::Gone},
        {{"hidden", {A::Text}, "hidden CAPTION: wait until the dialog exists and is hidden"}, &Driver::Hidden},
        {{"no-window", {A::Text}, "no-window CAPTION: no visible dialog has this caption now"}, &Driver::NoWindow},
        {{"file", {A::Text}, "file PATH: wait until the file exists (a signal from the script beside the flow)"},
         &Driver::FileExists},
        {{"text", {A::Number, A::Text}, "text ID TEXT: the control's text is TEXT"}, &Driver::Text},
        {{"enabled", {A::Number}, "enabled ID"}, &Driver::Enabled},
        {{"disabled", {A::Number}, "disabled ID"}, &Driver::Disabled},
        {{"checked", {A::Number}, "checked ID: the button is checked"}, &Driver::Checked},
        {{"focus", {A::Number}, "focus ID: the control has the keyboard focus"}, &Driver::Focus},
        {{"unchecked", {A::Number}, "unchecked ID"}, &Driver::Unchecked},
        {{"click", {A::Number}, "click ID: press the enabled button (BM_CLICK)"}, &Driver::Click},
        {{"command", {A::Number}, "command ID: post WM_COMMAND with the id"}, &Driver::SendCommand},
        {{"escape", {}, "escape: what the Escape key sends (WM_COMMAND 2)"}, &Driver::Escape},
        {{"syscommand", {A::Number}, "syscommand ID: a system-menu command (About is 16)"}, &Driver::SysCommand},
        {{"message", {A::Text}, "message TEXT: wait for the program's message box, check its text, press OK"},
         &Driver::Message},
        {{"answer", {A::Number, A::Text},
          "answer ID TEXT: wait for the program's message box, check its text, press its button ID (Ja 6, Nein 7)"},
         &Driver::Answer},
        {{"message-alone", {A::Text},
          "message-alone TEXT: as message, and no window but the current page and that box shows meanwhile"},
         &Driver::MessageAlone},
        {{"list-count", {A::Number, A::Number}, "list-count ID N: the list has N rows"}, &Driver::ListCount},
        {{"list-text", {A::Number, A::Word, A::Number, A::Text}, "list-text ID ROW COLUMN TEXT"},
         &Driver::ListText},
        {{"list-checked", {A::Number, A::Row}, "list-checked ID ROW: the row's box is ticked"},
         &Driver::ListChecked},
        {{"list-unchecked", {A::Number, A::Row}, "list-unchecked ID ROW"}, &Driver::ListUnchecked},
        {{"list-selected-count", {A::Number, A::Number}, "list-selected-count ID N: N rows are selected"},
         &Driver::ListSelectedCount},
        {{"list-tick", {A::Number, A::Row}, "list-tick ID ROW: tick the row's box"}, &Driver::ListTick},
        {{"list-untick", {A::Number, A::Row}, "list-untick ID ROW: clear the row's box"}, &Driver::ListUntick},
        {{"browse", {A::Text}, "browse PATH: select PATH in the folder dialog and press OK"}, &Driver::Browse},
        {{"browse-status", {A::Text}, "browse-status TEXT: the folder dialog's status line"},
         &Driver::BrowseStatus},
        {{"browse-cancel", {}, "browse-cancel: press Cancel in the folder dialog"}, &Driver::BrowseCancel},
        {{"exit", {}, "exit: wait for the program to end, with no dialog showing meanwhile"}, &Driver::Exit},
        {{"exit-code", {A::Number}, "exit-code N: as exit, and the program's exit code is N"}, &Driver::ExitCode},
        {{"snapshot", {A::Word}, "snapshot NAME: ask the screenshot script for a picture"}, &Driver::Snapshot},
        {{"layout", {A::Number, A::Text},
          "layout POINTS FONT: every visible control of the current window lies inside it, none overlaps "
          "another (but for group boxes around controls), and every text fits its control in the dialog font"},
         &Driver::Layout},
        {{"layout-save", {A::Text}, "layout-save FILE: write the current window's layout in pixels, with the DPI"},
         &Driver::LayoutSave},
        {{"layout-scaled", {A::Number, A::Text},
          "layout-scaled TOLERANCE FILE: the current window's layout is the one in FILE scaled by this DPI over "
          "its DPI, within TOLERANCE pixels"},
         &Driver::LayoutScaled},
    };
    return table;
}

const std::vector<CommandSpec>& Driver::Commands() {
    // Built once from Table, so the list of commands handed out and the one Run searches cannot
    // differ.
    static const std::vector<CommandSpec> specs = [] {
        std::vector<CommandSpec> out;
        for (const auto& entry : Table()) out.push_back(entry.first);
        return out;
    }();
    return specs;
}

void Driver::Run(const Command& command) {
    // Compared by name, not by address, because Commands hands out copies of the specs in the
    // table.
    for (const auto& entry : Table())
        if (entry.first.name == std::string(command.spec->name)) return (this->*entry.second)(command);
    throw Failure{"no handler for " + std::string(command.spec->name)};
}

// Lists the captions of the visible dialogs for a report. A Failure raised while asking becomes
// text, so describing the program does not itself end in that exception.
std::string Driver::DescribeDialogs() const {
    std::string out;
    try {
        for (HWND dialog : m_program.Dialogs(true)) {
            if (!out.empty()) out += ", ";
            out += Quote(Caption(dialog));
        }
    } catch (const Failure&) {
        return "(the program does not answer)";
    }
    return out.empty() ? "(none)" : out;
}

// ---- waiting -------------------------------------------------------------------------------

void Driver::CheckStillRunning(const std::string& what) const {
    // Called on each round of a wait, so that a program that has ended is reported at once with
    // its exit code instead of after the full time-out.
    DWORD exitCode = 0;
    if (m_program.HasEnded(exitCode))
        throw Failure{"the program ended (exit code " + std::to_string(exitCode) + ") while waiting for " + what};
}

// Returns the first non-null window the probe gives. The probe runs before the checks for the
// program's end and the time-out, so a condition that already holds succeeds in either case. An
// exception from the probe ends the wait at once.
HWND Driver::WaitForWindow(const std::string& what, const std::function<HWND()>& probe) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND found = probe()) return found;
        CheckStillRunning(what);
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (GetTickCount() - start > m_timeoutMs)
            throw Failure{"timed out after " + std::to_string(m_timeoutMs / 1000) + " s waiting for " + what};
        Sleep(kPollMs);
    }
}

void Driver::WaitUntil(const std::string& what, const std::function<bool()>& probe) {
    // The 1 only stands for true, as any non-null value would; it is discarded and never used as a
    // window.
    WaitForWindow(what, [&]() -> HWND { return probe() ? reinterpret_cast<HWND>(1) : nullptr; });
}

// ---- helpers -------------------------------------------------------------------------------

HWND Driver::Current() const {
    if (!m_current) throw Failure{"no current window: use 'window CAPTION' first"};
    // The handle is kept from an earlier window command, and its dialog may have closed since, so
    // it is tested at each use.
    if (!IsWindow(m_current)) throw Failure{"the window " + Quote(m_currentCaption) + " no longer exists"};
    return m_current;
}

// Looks the control up once, without waiting: a missing id fails at once, even in commands that
// then poll the control's state.
HWND Driver::Control(int id) const {
    HWND control = GetDlgItem(Current(), id);
    if (!control) throw Failure{"no control " + std::to_string(id) + " on " + Quote(m_currentCaption)};
    return control;
}

// Returns null while no box is up, which keeps WaitForWindow polling. The caption alone would not
// do, since a page may have the program's title too.
HWND Driver::MessageBoxWindow() const {
    for (HWND dialog : m_program.Dialogs(true))
        if (Caption(dialog) == m_program.Title() && GetDlgItem(dialog, kMessageTextId)) return dialog;
    return nullptr;
}

void Driver::Expect(bool condition, const std::string& failure) const {
    if (!condition) throw Failure{failure};
}

// The callback returns an empty string once the state is right, otherwise a text saying what is
// wrong. The last such text becomes the failure, so the report shows the state at the time-out and
// not the one at the start.
void Driver::Eventually(const std::function<std::string()>& mismatch) {
    std::string last;
    const DWORD start = GetTickCount();
    for (;;) {
        last = mismatch();
        if (last.empty()) return;
        CheckStillRunning(last);
        if (GetTickCount() - start > m_timeoutMs)
            throw Failure{last + " (still after " + std::to_string(m_timeoutMs / 1000) + " s)"};
        Sleep(kPollMs);
    }
}

std::string Driver::TextMismatch(const std::string& what, const std::string& actual, const std::string& expected) {
    return actual == expected ? std::string() : what + " is " + Quote(actual) + ", expected " + Quote(expected);
}

// Finds a row by index or by the text of its first column, and gives -1 with the reason in failure
// when there is none. Digits alone are read as an index from zero, so "2" is the third row and
// "2a" a label; a label made only of digits has to be addressed by its index. Of several rows with
// the same label the first is taken.
int Driver::Row(HWND list, const std::string& row, std::string& failure) const {
    const bool isIndex = !row.empty() && row.find_first_not_of("0123456789") == std::string::npos;
    const int count = static_cast<int>(SendTo(list, LVM_GETITEMCOUNT, 0, 0));
    if (isIndex) {
        const int index = ParseNumber(row);
        if (index < count) return index;
        failure = "row " + row + " does not exist: the list has " + std::to_string(count) + " rows";
        return -1;
    }
    for (int i = 0; i < count; ++i)
        if (ListItemText(list, i, 0) == row) return i;
    failure = "no row labelled " + Quote(row);
    return -1;
}

std::string Driver::ListItemText(HWND list, int row, int column) const {
    // The list view writes into the LVITEMA's buffer, so both must live in the program.
    constexpr size_t kTextSize = 1024;
    RemoteBuffer remote(m_program, sizeof(LVITEMA) + kTextSize);
    LVITEMA item{};
    item.iSubItem = column;
    // The list view follows this pointer in its own process, so it has to be an address there. The
    // text area begins right behind the structure, in the same remote block.
    item.pszText = static_cast<char*>(remote.At(sizeof(LVITEMA)));
    item.cchTextMax = kTextSize;
    remote.Write(0, &item, sizeof item);
    const auto length = static_cast<size_t>(
        SendTo(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address())));
    std::string text(kTextSize, '\0');
    remote.Read(sizeof(LVITEMA), text.data(), kTextSize);
    // The message returns the number of characters without the terminating zero, and the rest of
    // the buffer is cut off. A reply of 5 keeps five characters; 1024 or more keeps 1023, as the
    // last byte belongs to the zero.
    text.resize(length < kTextSize ? length : kTextSize - 1);
    return text;
}

// Changes only the state bits named in mask. LVM_SETITEMSTATE takes the row from its first
// parameter and reads only state and stateMask, so the other fields can stay zero.
void Driver::ListSetState(HWND list, int row, UINT state, UINT mask) {
    RemoteBuffer remote(m_program, sizeof(LVITEMA));
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    remote.Write(0, &item, sizeof item);
    SendTo(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address()));
}

// ---- commands ------------------------------------------------------------------------------

void Driver::Arguments(const Command& c) { m_arguments = c.args[0]; }

void Driver::Launch(const Command& c) {
    m_program.Launch(c.args[0], m_arguments);
    // Arguments hold for one launch only; without this the next launch in the flow would inherit
    // them.
    m_arguments.clear();
    Log("  started; message boxes are captioned " + Quote(m_program.Title()));
}

// Stored in milliseconds, so 5 becomes 5000; the time-out messages divide by 1000 again.
void Driver::Timeout(const Command& c) { m_timeoutMs = static_cast<DWORD>(c.Number(0)) * 1000; }

void Driver::Window(const Command& c) {
    const std::string& caption = c.args[0];
    // The wait throws when the dialog does not come, so the handle and the caption change together
    // or not at all.
    m_current = WaitForWindow("the window " + Quote(caption), [&] { return m_program.FindDialog(caption, true); });
    m_currentCaption = caption;
}

// A dialog that is merely hidden counts as gone here, because the search takes visible ones only.
void Driver::Gone(const Command& c) {
    const std::string& caption = c.args[0];
    WaitUntil(Quote(caption) + " to close", [&] { return m_program.FindDialog(caption, true) == nullptr; });
}

void Driver::FileExists(const Command& c) {
    const std::string& path = c.args[0];
    WaitUntil("the file " + Quote(path), [&] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

void Driver::Hidden(const Command& c) {
    const std::string& caption = c.args[0];
    WaitUntil(Quote(caption) + " to be hidden", [&] {
        // Hidden dialogs are searched too. One that does not exist fails the test, which sets this
        // command apart from gone: it fits a page that waits behind the next one.
        HWND dialog = m_program.FindDialog(caption, false);
        return dialog && !IsWindowVisible(dialog);
    });
}

// Looks once and does not wait, so it says nothing about a window that opens a moment later.
void Driver::NoWindow(const Command& c) {
    Expect(m_program.FindDialog(c.args[0], true) == nullptr, "the window " + Quote(c.args[0]) + " is showing");
}

void Driver::Text(const Command& c) {
    HWND control = Control(c.Number(0));
    Eventually([&] { return TextMismatch("control " + c.args[0], WindowText(control), c.args[1]); });
}

void Driver::Enabled(const Command& c) {
    HWND control = Control(c.Number(0));
    Eventually([&] { return IsWindowEnabled(control) ? "" : "control " + c.args[0] + " is disabled"; });
}

void Driver::Disabled(const Command& c) {
    HWND control = Control(c.Number(0));
    Eventually([&] { return IsWindowEnabled(control) ? "control " + c.args[0] + " is enabled" : ""; });
}

void Driver::Focus(const Command& c) {
    HWND control = Control(c.Number(0));
    Eventually([&] {
        // The focus of the program's user-interface thread, read from outside.
        GUITHREADINFO info{};
        // GetGUIThreadInfo fails unless the size is filled in. GetFocus would not serve here, as
        // it reports only the focus of the calling thread's own message queue.
        info.cbSize = sizeof(info);
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(control, nullptr), &info)) return std::string("no focus");
        if (info.hwndFocus == control) return std::string();
        return "control " + c.args[0] + " has no focus (" +
               (info.hwndFocus ? "control " + std::to_string(GetDlgCtrlID(info.hwndFocus)) : std::string("none")) +
               " has)";
    });
}

// A button in the third state, BST_INDETERMINATE, passes neither this check nor unchecked.
void Driver::Checked(const Command& c) {
    HWND control = Control(c.Number(0));
    Eventually([&] {
        return SendTo(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "" : "control " + c.args[0] + " is not checked";
    });
}

void Driver::Unchecked(const Command& c) {
    HWND control = Control(c.Number(0));
    Eventually([&] {
        return SendTo(control, BM_GETCHECK, 0, 0) == BST_UNCHECKED ? "" : "control " + c.args[0] + " is checked";
    });
}

void Driver::Click(const Command& c) {
    HWND button = Control(c.Number(0));
    // BM_CLICK is posted straight to the control, so these tests keep a flow from pressing what a
    // user could not. They look once; a button that is enabled only after some work needs an
    // enabled command first.
    Expect(IsWindowVisible(button), "control " + c.args[0] + " is not visible");
    Expect(IsWindowEnabled(button), "control " + c.args[0] + " is disabled");
    // Posted because a handler may run a whole modal page before it returns, as RunNext does.
    // Sending would hold the driver until that page closed, and the flow could never operate it.
    PostMessageA(button, BM_CLICK, 0, 0);
}

// Unlike click, this asks neither for a visible nor for an enabled control. When the window has no
// control with this id, the message still goes out, with a null handle.
void Driver::SendCommand(const Command& c) {
    const int id = c.Number(0);
    HWND window = Current();
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// Posts the command directly instead of a key press, so it does not depend on which window has the
// focus.
void Driver::Escape(const Command&) {
    HWND window = Current();
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
}

void Driver::SysCommand(const Command& c) { PostMessageA(Current(), WM_SYSCOMMAND, static_cast<WPARAM>(c.Number(0)), 0); }

void Driver::Message(const Command& c) {
    AnswerMessage(WaitForWindow("a message box captioned " + Quote(m_program.Title()), [&] { return MessageBoxWindow(); }),
                  c.args[0]);
}

// Gives the message box, or null while the current page is the only visible window, so that the
// caller goes on waiting. Any other window, a second message box included, throws and thereby ends
// the wait at once.
HWND Driver::SoleMessageBox() const {
    HWND box = nullptr;
    for (HWND window : m_program.VisibleWindows()) {
        // Current throws when the page itself has closed, so the page must stay open behind the
        // message.
        if (window == Current()) continue;
        const bool isMessage = Caption(window) == m_program.Title() && GetDlgItem(window, kMessageTextId);
        if (!isMessage || box)
            throw Failure{"besides " + Quote(m_currentCaption) + " the program shows the window " + Quote(Caption(window)) +
                          " (class " + ClassOf(window) + ")"};
        box = window;
    }
    return box;
}

void Driver::MessageAlone(const Command& c) {
    // A window of the system's own (an error box of the shell, say) would show before the
    // program's message, and hold it back until someone closed it.
    AnswerMessage(WaitForWindow("a message box captioned " + Quote(m_program.Title()), [&] { return SoleMessageBox(); }),
                  c.args[0]);
}

void Driver::Answer(const Command& c) {
    AnswerMessage(WaitForWindow("a message box captioned " + Quote(m_program.Title()), [&] { return MessageBoxWindow(); }),
                  c.args[1], c.Number(0));
}

// Reads and logs the text, compares it, and only then presses the button. A wrong text therefore
// throws with the box still open.
void Driver::AnswerMessage(HWND box, const std::string& expected, int button) {
    const std::string text = WindowText(GetDlgItem(box, kMessageTextId));
    Log("  message box: " + Quote(text));
    Expect(text == expected, TextMismatch("the message", text, expected));
    HWND pressed = GetDlgItem(box, button);
    // A missing button is a failure unless OK was asked for. In that case the command goes to the
    // box itself, which needs no control with that id.
    Expect(pressed || button == IDOK, "the message box has no button " + std::to_string(button));
    if (pressed)
        PostMessageA(pressed, BM_CLICK, 0, 0);
    else
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Without this wait a following message command could find the same box again and take it for
    // the next one.
    WaitUntil("the message box to close", [&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

void Driver::ListCount(const Command& c) {
    HWND list = Control(c.Number(0));
    Eventually([&] {
        const auto count = SendTo(list, LVM_GETITEMCOUNT, 0, 0);
        return count == c.Number(1) ? ""
                                    : "the list has " + std::to_string(count) + " rows, expected " + c.args[1];
    });
}

void Driver::ListText(const Command& c) {
    HWND list = Control(c.Number(0));
    Eventually([&] {
        std::string failure;
        // The row is looked up anew on each round, since the list may still be filling or changing
        // its order.
        const int row = Row(list, c.args[1], failure);
        if (row < 0) return failure;
        return TextMismatch("row " + Quote(c.args[1]) + " column " + c.args[2], ListItemText(list, row, c.Number(2)),
                            c.args[3]);
    });
}

// Waits until the row's check box shows the given state image. A row that is not there yet counts
// as a mismatch and is retried, not as an immediate failure.
void Driver::ExpectStateImage(const Command& c, unsigned image) {
    HWND list = Control(c.Number(0));
    Eventually([&] {
        std::string failure;
        const int row = Row(list, c.args[1], failure);
        if (row < 0) return failure;
        const auto state = SendTo(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
        // The state image number sits in bits 12 to 15 of the item state: 0x2000 gives 2, a ticked
        // box, and 0x1000 gives 1, an empty one.
        const auto actual = static_cast<unsigned>(state) >> 12;
        return actual == image ? std::string()
                               : "row " + Quote(c.args[1]) + " has state image " + std::to_string(actual) +
                                     ", expected " + std::to_string(image) + (image == 2 ? " (ticked)" : " (empty box)");
    });
}

void Driver::ListChecked(const Command& c) { ExpectStateImage(c, 2); }

void Driver::ListUnchecked(const Command& c) { ExpectStateImage(c, 1); }

void Driver::ListSelectedCount(const Command& c) {
    HWND list = Control(c.Number(0));
    Eventually([&] {
        const auto count = SendTo(list, LVM_GETSELECTEDCOUNT, 0, 0);
        return count == c.Number(1) ? "" : std::to_string(count) + " rows are selected, expected " + c.args[1];
    });
}

// Sets the box by message and not by a mouse click, so the row need not be scrolled into view.
void Driver::SetStateImage(const Command& c, unsigned image) {
    HWND list = Control(c.Number(0));
    int row = -1;
    // Must succeed before the state is set: LVM_SETITEMSTATE takes row -1 to mean all rows, and
    // Eventually throws if no row turns up.
    Eventually([&] {
        std::string failure;
        row = Row(list, c.args[1], failure);
        return failure;
    });
    // The mask limits the change to the check box, so selection and focus stay as they are. Image
    // 2 becomes the state 0x2000.
    ListSetState(list, row, INDEXTOSTATEIMAGEMASK(image), LVIS_STATEIMAGEMASK);
}

void Driver::ListTick(const Command& c) { SetStateImage(c, 2); }

void Driver::ListUntick(const Command& c) { SetStateImage(c, 1); }

void Driver::Browse(const Command& c) {
    HWND dialog = WaitForWindow("the folder dialog", [&] { return m_program.FindFolderDialog(); });
    const std::string& path = c.args[0];
    // The folder dialog reads the path in its own process. The extra byte is for the terminating
    // zero: "C:\Dorv" has 7 characters and needs 8 bytes.
    RemoteBuffer remote(m_program, path.size() + 1);
    remote.Write(0, path.c_str(), path.size() + 1);
    // TRUE says that the last parameter is a path text and not an item list. The message is sent,
    // not posted, so that the dialog has read the buffer and made its selection before OK is
    // examined.
    SendTo(dialog, kBffmSetSelectionA, TRUE, reinterpret_cast<LPARAM>(remote.Address()));
    HWND ok = GetDlgItem(dialog, IDOK);
    Expect(ok && IsWindowEnabled(ok), "the folder dialog's OK button is disabled after selecting " + Quote(path));
    PostMessageA(ok, BM_CLICK, 0, 0);
    // The page takes over the path only after the dialog has ended, so the commands that follow
    // should not start earlier.
    WaitUntil("the folder dialog to close", [&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

void Driver::BrowseStatus(const Command& c) {
    HWND dialog = WaitForWindow("the folder dialog", [&] { return m_program.FindFolderDialog(); });
    HWND status = GetDlgItem(dialog, kFolderStatusId);
    Expect(status != nullptr, "the folder dialog has no status line");
    // The status line follows the selection, so its text is polled like that of any control.
    Eventually([&] { return TextMismatch("the status line", WindowText(status), c.args[0]); });
}

void Driver::BrowseCancel(const Command&) {
    HWND dialog = WaitForWindow("the folder dialog", [&] { return m_program.FindFolderDialog(); });
    // The command goes to the dialog and not to a button, so it needs no test whether Cancel is
    // there or enabled.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    WaitUntil("the folder dialog to close", [&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

void Driver::Exit(const Command&) { WaitForEnd(); }

void Driver::ExitCode(const Command& c) {
    const DWORD code = WaitForEnd();
    if (code != static_cast<DWORD>(c.Number(0)))
        throw Failure{"the program ended with exit code " + std::to_string(code) + ", not " + c.args[0]};
}

// Waits for the program's end and returns its exit code. The end is tested before the dialogs and
// the clock, so a program that has ended succeeds whatever happened just before.
DWORD Driver::WaitForEnd() {
    const DWORD start = GetTickCount();
    HWND lingering = nullptr;
    DWORD lingeringSince = 0;
    for (;;) {
        DWORD exitCode = 0;
        if (m_program.HasEnded(exitCode)) {
            Log("  the program ended with exit code " + std::to_string(exitCode));
            m_program.Terminate();
            return exitCode;
        }
        const std::vector<HWND> dialogs = m_program.Dialogs(true);
        HWND shown = dialogs.empty() ? nullptr : dialogs.front();
        // A dialog that is just closing may still be seen for a moment, so only one that stays in
        // front for more than kUnexpectedDialogMs is a failure. The time starts again when another
        // one comes to the front: 700 ms of one dialog and 700 ms of the next pass.
        if (shown != lingering) {
            lingering = shown;
            lingeringSince = GetTickCount();
        } else if (shown && GetTickCount() - lingeringSince > kUnexpectedDialogMs) {
            throw Failure{"the program shows " + Quote(Caption(shown)) + " instead of ending"};
        }
        if (GetTickCount() - start > m_timeoutMs)
            throw Failure{"timed out after " + std::to_string(m_timeoutMs / 1000) + " s waiting for the program to end"};
        Sleep(kPollMs);
    }
}

void Driver::Snapshot(const Command& c) {
    if (m_snapshotDir.empty()) {
        Log("  no snapshot directory given: skipped");
        return;
    }
    // The topmost dialog gets the active caption, as it would under the user's hand; then the
    // program handles what is queued (painting among it) before the picture is taken.
    const std::vector<HWND> dialogs = m_program.Dialogs(true);
    if (!dialogs.empty()) SetForegroundWindow(dialogs.front());
    for (HWND dialog : dialogs) {
        // WM_NULL does nothing in the dialog; its reply shows that the dialog's thread is taking
        // messages. It is sent again after the repaint, before the picture is requested.
        SendTo(dialog, WM_NULL, 0, 0);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SendTo(dialog, WM_NULL, 0, 0);
    }
    // An empty NAME.request asks the script for the picture, and the inner scope closes the file
    // before the wait begins. The picture's appearance is the answer, so the name must be new in
    // the directory: a NAME.png already there would end the wait at once.
    const std::string base = m_snapshotDir + "\\" + c.args[0];
    { std::ofstream request(base + ".request"); }
    WaitUntil("the picture " + c.args[0] + ".png",
              [&] { return GetFileAttributesA((base + ".png").c_str()) != INVALID_FILE_ATTRIBUTES; });
}

namespace {

// No faults give an empty string, which Eventually takes as success; "a" and "b" give "a; b", so
// one failure reports them all.
std::string Joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& fault : faults) out += (out.empty() ? "" : "; ") + fault;
    return out;
}

}  // namespace

void Driver::Layout(const Command& c) {
    HWND window = Current();
    std::vector<std::string> faults;
    Eventually([&] {
        // Measured anew on each round, so a dialog still arranging its controls gets until the
        // time-out to settle.
        faults = LayoutFaults(window, MeasureLayout(window), c.Number(0), c.args[1]);
        return Joined(faults);
    });
    Log("  layout at " + std::to_string(ScreenDpi()) + " DPI: nothing cut off, overlapping or too long");
}

void Driver::LayoutSave(const Command& c) {
    const DialogLayout layout = MeasureLayout(Current());
    // Binary on writing here and on reading in LayoutScaled, so that line ends are not translated
    // and the same bytes come back.
    std::ofstream file(c.args[0], std::ios::binary);
    file << FormatLayout(layout);
    // Flushing brings out a late write error, such as a full disk, while it can still be reported.
    // A file that could not be opened fails here too.
    if (!file.flush()) throw Failure{"cannot write " + c.args[0]};
}

void Driver::LayoutScaled(const Command& c) {
    std::ifstream file(c.args[1], std::ios::binary);
    if (!file) throw Failure{"cannot read the layout " + c.args[1]};
    std::stringstream text;
    text << file.rdbuf();
    // The reference is read once before the polling, so only the window is measured again. A
    // control 100 pixels wide at 96 DPI is expected to be 150 wide at 144 DPI, and a tolerance of
    // 2 accepts 148 to 152.
    const DialogLayout reference = ParseLayout(text.str());
    HWND window = Current();
    Eventually([&] { return Joined(ScaleFaults(reference, MeasureLayout(window), c.Number(0))); });
    Log("  layout at " + std::to_string(ScreenDpi()) + " DPI: the one at " + std::to_string(reference.dpi) +
        " DPI scaled");
}

}  // namespace e2e
