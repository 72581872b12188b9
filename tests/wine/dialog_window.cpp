// Runs real modal dialogs through the Win32 user-interface backend under Wine and checks what
// the pages rely on: ending during initialisation, commands and system commands reaching the
// host (and only those), close as cancel, the list view with check boxes and its change
// notifications, the 32-bit progress range, the system menu item, icons, texts in
// Windows-1252, the message box, the counted busy cursor, the message pump, resources and
// the folder dialog.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ProbeCheck.h"
#include "platform/Dialog.h"
#include "platform/Platform.h"
#include "platform/win32/Win32FolderDialog.h"
#include "platform/win32/Win32UserInterface.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

using namespace setup;

namespace {

using probe::Check;

// Handle() hides the window type; on this backend it holds an HWND, so the probes can question a
// window with direct Win32 calls instead of trusting the interface under test.
HWND Hwnd(const CDialog& dialog) { return static_cast<HWND>(dialog.Handle()); }

// A dialog that records what reaches its handlers and runs a test in its initialisation.
class ProbeDialog : public CDialog {
public:
    using CDialog::CDialog;

    // Handlers append in order of arrival, and the checks compare both texts and order. A probe
    // that wants to count one step's effect has to clear this first.
    std::vector<std::string> events;
    // What OnSysCommand answers: true keeps the command from the default handling, false lets the
    // default act on it.
    bool handleSysCommands = false;

    void OnCommand(int id) override {
        events.push_back("command " + std::to_string(id));
        // Posted, not sent, so the close arrives only after this click's handler has returned. It
        // comes back through OnSysCommand as 61536, the decimal value of SC_CLOSE.
        if (id == IDC_NEXT) PostMessageA(Hwnd(*this), WM_SYSCOMMAND, SC_CLOSE, 0);
        // The base handler runs after the recording; it is what ends the dialog for IDOK and
        // IDCANCEL.
        CDialog::OnCommand(id);
    }
    bool OnSysCommand(unsigned id) override {
        events.push_back("syscommand " + std::to_string(id));
        return handleSysCommands;
    }
    void OnListItemChanged(int listId, const ListItemChange& change) override {
        char text[96];
        // States are printed in hex because the check box is a state image index in bits 12 to 15:
        // 1000 is image 1 (empty), 2000 is image 2 (ticked).
        std::snprintf(text, sizeof text, "changed %d row %d %04x->%04x", listId, change.item, change.oldState,
                      change.newState);
        events.push_back(text);
    }
};

// Ends itself during initialisation: the run must return at once with the result.
class EndsAtOnce : public ProbeDialog {
public:
    EndsAtOnce() : ProbeDialog(IDD_CONFIGURE_WAIT) {}
    bool OnInitDialog() override {
        ShowWindow(true);
        // The result is set while DoModal is still initialising, and main expects exactly this
        // value from DoModal.
        EndDialog(WIZARD_BACK);
        return true;
    }
};

// The About box's template does not ask for centring; it is created hidden and unowned, so
// it comes up in the middle of the screen all the same.
class AboutProbe : public ProbeDialog {
public:
    AboutProbe() : ProbeDialog(IDD_ABOUTBOX) {}
    bool OnInitDialog() override {
        // Posted so that OnCommand, and with it the position check, runs after initialisation,
        // once the box has been placed.
        PostMessageA(Hwnd(*this), WM_COMMAND, IDOK, 0);
        return true;
    }
    void OnCommand(int id) override {
        RECT frame, work;
        GetWindowRect(Hwnd(*this), &frame);
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // left + right is twice the centre, so comparing sums avoids halving. A difference of 2
        // allows the centre to be one pixel off, as rounding an odd width or height can cause.
        Check(std::abs((frame.left + frame.right) - (work.left + work.right)) <= 2 &&
                  std::abs((frame.top + frame.bottom) - (work.top + work.bottom)) <= 2,
              "the About box is centred on the screen");
        // Passing the command on ends the box with IDOK; without it DoModal would not return.
        ProbeDialog::OnCommand(id);
    }
};

class WelcomeProbe : public ProbeDialog {
public:
    WelcomeProbe() : ProbeDialog(IDD_WELCOME) {}
    bool OnInitDialog() override {
        IDialogWindow& w = Window();
        Check(Handle() != nullptr && ParentHandle() == nullptr, "a page has a window and no parent");

        const std::string umlauts = "Größe: ä ö ü ß ®\nzweite Zeile";
        w.SetItemText(IDC_TEXT4, umlauts);
        Check(w.GetItemText(IDC_TEXT4) == umlauts, "a text in Windows-1252 comes back unchanged");
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        Check(w.GetItemText(IDC_TEXT1).rfind("Sehr geehrte Kundin", 0) == 0, "the template's text is shown");

        Check(!w.IsItemEnabled(IDC_BACK), "< Zurück starts disabled");
        w.EnableItem(IDC_BACK, true);
        Check(w.IsItemEnabled(IDC_BACK), "EnableItem enables");
        w.EnableItem(IDC_BACK, false);
        Check(!w.IsItemEnabled(IDC_BACK), "EnableItem disables");

        // Windows uses the low four bits of a system command itself, so an added item needs an id
        // with those bits clear; 16 (0x10) is the smallest such id above 0.
        Check(w.AppendSystemMenuItem(16, STR_ABOUTBOX), "the page has a system menu");
        // FALSE returns the window's current menu; TRUE would reset it to the default and drop the
        // item just added.
        HMENU menu = GetSystemMenu(Hwnd(*this), FALSE);
        const int count = GetMenuItemCount(menu);
        char label[64] = {};
        GetMenuStringA(menu, count - 1, label, sizeof label, MF_BYPOSITION);
        // Positions count from 0, so the item is at count - 1 and its separator at count - 2: with
        // 9 entries, positions 8 and 7.
        Check(GetMenuItemID(menu, count - 1) == 16 && std::strcmp(label, STR_ABOUTBOX) == 0,
              "the About item is the last item of the system menu");
        Check((GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR) != 0, "a separator stands before it");

        const IconHandle icon = Sys().ui->LoadIconResource(IDI_SETUP);
        w.SetIcons(icon);
        // WM_GETICON returns the handle that was set, so both sizes are compared by handle and not
        // by picture.
        Check(SendMessageA(Hwnd(*this), WM_GETICON, ICON_BIG, 0) == reinterpret_cast<LRESULT>(icon) &&
                  SendMessageA(Hwnd(*this), WM_GETICON, ICON_SMALL, 0) == reinterpret_cast<LRESULT>(icon),
              "the icon is the big and the small icon");

        ShowWindow(true);
        Check(IsWindowVisible(), "Show(true) shows the page");
        ShowWindow(false);
        Check(!IsWindowVisible(), "Show(false) hides the page");
        ShowWindow(true);

        // The About command is handled by the host; the page stays open.
        handleSysCommands = true;
        // Sent, not posted, so the handler has run and the event is recorded when the next line
        // executes.
        SendMessageA(Hwnd(*this), WM_SYSCOMMAND, 16, 0);
        // This has to be false again before the click below: a close reported as handled would
        // never become IDCANCEL, and the page would stay open.
        handleSysCommands = false;
        Check(IsWindow(Hwnd(*this)) && events.size() == 1 && events[0] == "syscommand 16",
              "a system command reaches the host");
        // main compares the whole event list after DoModal, so it may contain only the click and
        // what follows from it.
        events.clear();

        // A click is a command; the pump delivers it at once. The host then posts the close
        // command, which it leaves to the default: the dialog turns it into IDCANCEL.
        PostMessageA(GetDlgItem(Hwnd(*this), IDC_NEXT), BM_CLICK, 0, 0);
        Sys().ui->PumpMessages();
        // Only the first event is tested, because the same pump may already have delivered the
        // close that OnCommand posted. The full sequence is checked in main.
        Check(!events.empty() && events[0] == "command 1012", "the pump dispatches a click at once");
        return true;
    }
};

class ListProbe : public ProbeDialog {
public:
    ListProbe() : ProbeDialog(IDD_DATASET_SELECT) {}
    bool OnInitDialog() override {
        IDialogWindow& w = Window();
        const int list = IDC_DATASET_LIST;
        // The raw handle lets the checks ask the control itself, so an error shared by a setter
        // and its getter cannot cancel out.
        HWND hwndList = GetDlgItem(Hwnd(*this), list);

        w.ListSetExtendedStyle(list, 0, kListExCheckBoxes | kListExFullRowSelect);
        Check(ListView_GetExtendedListViewStyle(hwndList) == (LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT),
              "mask 0 replaces every extended style");
        // The mask names the bits that may change and the last argument gives their new values:
        // full-row select goes off, the check boxes stay on.
        w.ListSetExtendedStyle(list, kListExFullRowSelect, 0);
        Check(ListView_GetExtendedListViewStyle(hwndList) == LVS_EX_CHECKBOXES, "a mask changes only its bits");
        // Puts both styles back; the state checks further down need the check boxes.
        w.ListSetExtendedStyle(list, 0, kListExCheckBoxes | kListExFullRowSelect);

        w.ListInsertColumn(list, 0, "Hersteller", kColumnLeft, 230);
        w.ListInsertColumn(list, 1, "Größe", kColumnRight, 88);
        LVCOLUMNA column{};
        column.mask = LVCF_FMT | LVCF_WIDTH;
        SendMessageA(hwndList, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
        Check((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT && column.cx == 88, "column 1: right-aligned, 88 wide");

        Check(w.ListInsertItem(list, 0, "Tonhagen & Sohn") == 0, "the first row lands at 0");
        // The index passed is only a request. The list sorts, so asking for row 1 returns 0, and
        // callers must use the returned index for later calls.
        Check(w.ListInsertItem(list, 1, "Glasora") == 0, "a sorted list puts Glasora first");
        Check(w.ListInsertItem(list, 2, "Norholz Küchen") == 1, "and Norholz Küchen second");
        const std::string longLabel(600, 'L');
        // The order is now 0 Glasora, 1 the long label, 2 Norholz Küchen, 3 Tonhagen & Sohn. The
        // row numbers in the checks below rely on it.
        Check(w.ListInsertItem(list, 3, longLabel) == 1, "a long label sorts before the others");
        Check(w.ListGetItemCount(list) == 4, "four rows");
        Check(w.ListGetItemText(list, 1, 0) == longLabel, "a label longer than the first buffer is read whole");
        Check(w.ListGetItemText(list, 2, 0) == "Norholz Küchen", "a label in Windows-1252");
        w.ListSetItemText(list, 2, 1, "1500 K");
        Check(w.ListGetItemText(list, 2, 1) == "1500 K", "the size column");
        Check(w.ListGetItemState(list, 3, kItemStateImageMask) == kStateImageUnchecked, "a new row has an empty box");

        // Drops whatever filling the list has reported, so the next count covers the tick alone.
        events.clear();
        w.ListSetItemState(list, 3, kStateImageChecked, kItemStateImageMask);
        Check(w.ListGetItemState(list, 3, kItemStateImageMask) == kStateImageChecked, "the box is ticked");
        // One tick must give exactly one notification: list 1028, row 3, image 1 to image 2. The
        // message guards against an empty list before it reads events[0].
        Check(events.size() == 1 && events[0] == "changed 1028 row 3 1000->2000",
              "the tick reaches the host: " + (events.empty() ? std::string("nothing") : events[0]));

        w.ListSetItemState(list, -1, kItemSelected, kItemSelected);
        Check(ListView_GetSelectedCount(hwndList) == 4, "item -1 selects every row");
        // State 0 under the selection mask clears only the selection bit in every row, which is
        // why the tick in row 3 has to survive.
        w.ListSetItemState(list, -1, 0, kItemSelected);
        Check(ListView_GetSelectedCount(hwndList) == 0, "item -1 clears every selection");
        Check(w.ListGetItemState(list, 3, kItemStateImageMask) == kStateImageChecked, "the tick stays");

        EndDialog(IDOK);
        return true;
    }
};

class ProgressProbe : public ProbeDialog {
public:
    ProgressProbe() : ProbeDialog(IDD_COPY_PROGRESS) {}
    bool OnInitDialog() override {
        IDialogWindow& w = Window();
        HWND bar = GetDlgItem(Hwnd(*this), IDC_PROGRESS);
        w.ProgressSetRange(IDC_PROGRESS, 0, 100000);
        // With FALSE, PBM_GETRANGE returns the upper limit. Cut to 16 bits, 100000 would come back
        // as 34464.
        Check(SendMessageA(bar, PBM_GETRANGE, FALSE, 0) == 100000, "a range above 65535 does not wrap");
        w.ProgressSetStep(IDC_PROGRESS, 7);
        w.ProgressSetPos(IDC_PROGRESS, 70000);
        // 70000 + 7 gives 70007, so the position too is tested above 65535.
        w.ProgressStepIt(IDC_PROGRESS);
        // The bar may hold a change back for a moment; the pump brings it.
        for (int i = 0; i < 100 && SendMessageA(bar, PBM_GETPOS, 0, 0) != 70007; ++i) {
            // At most 100 rounds of 10 ms, about a second; the check after the loop decides, so a
            // bar that never arrives fails instead of looping on.
            Sleep(10);
            Sys().ui->PumpMessages();
        }
        Check(SendMessageA(bar, PBM_GETPOS, 0, 0) == 70007, "position and step");
        EndDialog(IDOK);
        return true;
    }
};

class ReadmeProbe : public ProbeDialog {
public:
    ReadmeProbe() : ProbeDialog(IDD_FINISH) {}
    bool OnInitDialog() override {
        events.clear();
        Window().SetItemText(IDC_README, "Zeile 1\r\nZeile 2");
        // Taking the focus makes the edit send EN_SETFOCUS, which travels as WM_COMMAND just like
        // a button click. The host has to tell them apart by the notification code.
        SetFocus(GetDlgItem(Hwnd(*this), IDC_README));
        Sys().ui->PumpMessages();
        Check(events.empty(), "an edit's notifications are no commands");
        Check(Window().GetItemText(IDC_README) == "Zeile 1\r\nZeile 2", "the edit shows the text");
        EndDialog(IDOK);
        return true;
    }
};

// Closes the program's message box from a second thread, after reading it.
struct MessageBoxReader {
    // Written by the reader thread; CheckMessageBox reads them after waiting for that thread.
    std::string caption, text;
    static DWORD WINAPI Run(void* data) {
        auto* self = static_cast<MessageBoxReader*>(data);
        // 400 rounds of 50 ms give the box about 20 seconds to appear.
        for (int i = 0; i < 400; ++i) {
            HWND box = FindWindowA("#32770", "dialog_window");
            // A box can be found before it is shown, so the reader waits until it is visible.
            if (box && IsWindowVisible(box)) {
                char text[256] = {};
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                // FindWindowA matched this exact title, so finding the box already proves the
                // caption; it stays empty if no box was found.
                self->caption = "dialog_window";
                self->text = text;
                // The text is read first, because this OK closes the box and lets ShowMessage
                // return on the main thread.
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return 0;
            }
            Sleep(50);
        }
        return 0;
    }
};

void CheckMessageBox() {
    MessageBoxReader reader;
    // The thread must start before ShowMessage, which blocks until somebody closes the box.
    HANDLE thread = CreateThread(nullptr, 0, &MessageBoxReader::Run, &reader, 0, nullptr);
    Sys().ui->ShowMessage("Setupvorgang abgebrochen");
    // 30 seconds outlast the reader's 20 seconds of polling, so the thread is done before its
    // record on this stack goes away.
    WaitForSingleObject(thread, 30000);
    CloseHandle(thread);
    Check(reader.caption == "dialog_window" && reader.text == "Setupvorgang abgebrochen",
          "the message box: the program's title as caption, the text");
    Check(win32::ApplicationTitle() == "dialog_window", "the title is the executable's name without extension");
}

void CheckCursor() {
    HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    HCURSOR wait = LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));
    // Sets a known cursor, so the last checks can tell whether the one from before came back.
    SetCursor(arrow);
    IUserInterface& ui = *Sys().ui;
    ui.BeginWaitCursor();
    ui.BeginWaitCursor();
    Check(GetCursor() == wait, "the busy cursor is on");
    // Plays other code that changes the cursor during a wait. Restore shows the busy cursor again
    // without touching the count, which stays at 2.
    SetCursor(arrow);
    ui.RestoreWaitCursor();
    Check(GetCursor() == wait, "restore shows it again");
    // The count goes from 2 to 1 here and to 0 with the next call; only that one brings the arrow
    // back.
    ui.EndWaitCursor();
    Check(GetCursor() == wait, "it stays while the count is positive");
    ui.EndWaitCursor();
    Check(GetCursor() == arrow, "at 0 the cursor from before is back");
    ui.RestoreWaitCursor();
    Check(GetCursor() == arrow, "restore does nothing at 0");
}

void CheckResources() {
    IUserInterface& ui = *Sys().ui;
    // The resource strings and the constants in the header are two copies of the same text; this
    // fails when only one is changed.
    Check(ui.LoadText(IDS_ABOUTBOX) == STR_ABOUTBOX && ui.LoadText(IDS_BROWSE_TITLE) == STR_BROWSE_TITLE,
          "strings 101 and 102");
    Check(ui.LoadText(4711).empty(), "a missing string is empty");
    Check(ui.LoadIconResource(IDI_SETUP) != nullptr && ui.LoadIconResource(4711) == nullptr, "icon 102, no icon 4711");
}

struct BrowseRecord {
    IFolderDialog* folders = nullptr;
    // Message numbers in order of arrival. BrowseCallback also adds 999 as its own marker when the
    // status text did not arrive.
    std::vector<unsigned> messages;
    void* data = nullptr;
    bool cancel = false;
};

// Confirms the dialog if the selection never arrives, so a broken build cannot hang the probe.
void CALLBACK ConfirmLate(HWND dialog, UINT, UINT_PTR timer, DWORD) {
    // A timer repeats until it is killed, so it is stopped before OK is posted.
    KillTimer(dialog, timer);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

int BrowseCallback(WindowHandle dialog, unsigned message, intptr_t lParam, void* data) {
    auto* record = static_cast<BrowseRecord*>(data);
    // Recorded before anything is handled, so the first entry is the first message the dialog
    // sent.
    record->messages.push_back(message);
    static const char path[] = "C:\\windows";
    if (message == kBffmInitialized) {
        // The 1 says that the selection is given as a path string and not as an item list.
        record->folders->Send(dialog, kBffmSetSelectionA, 1, reinterpret_cast<intptr_t>(path));
        static const char status[] = "C:\\windows";
        record->folders->Send(dialog, kBffmSetStatusTextA, 0, reinterpret_cast<intptr_t>(status));
        char shown[MAX_PATH] = {};
        GetDlgItemTextA(static_cast<HWND>(dialog), 0x3743, shown, sizeof shown);
        if (std::strcmp(shown, status) != 0) record->messages.push_back(999);
        // Both ways out are posted or timed, so the dialog can finish initialising. Without
        // cancel, OK normally comes from the selection message, and the timer is the fallback
        // after 10 seconds.
        if (record->cancel)
            PostMessageA(static_cast<HWND>(dialog), WM_COMMAND, IDCANCEL, 0);
        else
            SetTimer(static_cast<HWND>(dialog), 1, 10000, &ConfirmLate);
    } else if (message == kBffmSelChanged && !record->cancel) {
        // The shell may move to the folder asked for only after it has filled its tree:
        // confirm once the selection has arrived there.
        char selected[MAX_PATH] = {};
        // Not every selected item has a file system path, so the conversion may fail. The
        // comparison ignores case because the shell may return the folder as it is spelled on
        // disk.
        if (record->folders->GetPathFromIdList(reinterpret_cast<ItemIdList>(lParam), selected) &&
            lstrcmpiA(selected, path) == 0) {
            // Stops the fallback, so it does not post a second OK.
            KillTimer(static_cast<HWND>(dialog), 1);
            PostMessageA(static_cast<HWND>(dialog), WM_COMMAND, IDOK, 0);
        }
    }
    return 0;
}

void CheckFolderDialog() {
    IFolderDialog& folders = *Sys().folders;
    // The first round confirms the dialog, the second cancels it.
    for (bool cancel : {false, true}) {
        BrowseRecord record{&folders, {}, nullptr, cancel};
        // The shell writes the display name here without being told a size, so the buffer must
        // hold a full MAX_PATH.
        char displayName[kMaxPath] = {};
        BrowseInfo info;
        info.pszDisplayName = displayName;
        info.lpszTitle = STR_BROWSE_TITLE;
        // The status text flag is what gives the dialog the line that the callback writes and
        // reads back.
        info.ulFlags = kBifReturnOnlyFsDirs | kBifStatusText;
        info.lpfn = &BrowseCallback;
        // The record reaches BrowseCallback as its data pointer. It lives on this stack, which is
        // enough because BrowseForFolder returns only after the dialog has closed.
        info.lParam = &record;
        ItemIdList chosen = folders.BrowseForFolder(info);
        Check(!record.messages.empty() && record.messages[0] == kBffmInitialized,
              "the callback gets the initialisation with its own data");
        Check(std::find(record.messages.begin(), record.messages.end(), 999u) == record.messages.end(),
              "the status line takes the text");
        if (cancel) {
            Check(chosen == nullptr, "a cancelled browse gives no item");
            continue;
        }
        char path[kMaxPath] = {};
        // The null test comes first, so a browse without a result fails the check below with an
        // empty path.
        const bool hasPath = chosen && folders.GetPathFromIdList(chosen, path);
        Check(hasPath && lstrcmpiA(path, "C:\\windows") == 0, std::string("the chosen folder's path: ") + path);
        // The caller owns the returned item list and has to free it; the cancelled round has none.
        Check(chosen && folders.FreeIdList(chosen), "the item is freed");
    }
}

}  // namespace

int main() {
    probe::FailWhenHung();
    win32::Win32UserInterface ui;
    win32::Win32FolderDialog folders;
    // Makes both backends reachable through Sys() for everything below. They are declared before
    // it and so outlive it. The four null services must not be needed by any dialog here.
    ScopedPlatform inForce(Platform{&ui, &folders, nullptr, nullptr, nullptr, nullptr});

    EndsAtOnce endsAtOnce;
    Check(endsAtOnce.DoModal() == WIZARD_BACK, "a dialog that ends during initialisation returns its result");

    AboutProbe about;
    Check(about.DoModal() == IDOK, "the About box ends with OK");

    WelcomeProbe welcome;
    const int result = welcome.DoModal();
    Check(result == IDCANCEL, "close through the system menu ends the page with IDCANCEL");
    // 1012 is the click on IDC_NEXT, 61536 the close it posts, and 2 is IDCANCEL, into which the
    // default handling turns that close.
    Check(welcome.events == std::vector<std::string>({"command 1012", "syscommand 61536", "command 2"}),
          "click, then close as a system command, then IDCANCEL");

    ListProbe list;
    // The list, progress and readme probes do their checks in OnInitDialog and end with IDOK as
    // the last step, so this result shows that the initialisation ran to its end.
    Check(list.DoModal() == IDOK, "the list probe ran");
    ProgressProbe progress;
    Check(progress.DoModal() == IDOK, "the progress probe ran");
    ReadmeProbe readme;
    Check(readme.DoModal() == IDOK, "the readme probe ran");

    CheckMessageBox();
    CheckCursor();
    CheckResources();
    CheckFolderDialog();

    return probe::Report();
}
