// Runs the copy progress page's template through the Win32 user-interface backend under Wine
// and checks how its status line and progress bar reach the screen: however often the page
// changes them, the controls change at most about once per interval; the page reads back its
// latest text at once; a message box comes up over the latest state; and the bar ends where
// the control itself would have ended after the same changes.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ProbeCheck.h"
#include "platform/Dialog.h"
#include "platform/Platform.h"
#include "platform/win32/Win32UserInterface.h"
#include "res/ResourceIds.h"

using namespace setup;

namespace {

using Clock = std::chrono::steady_clock;
// The controls may change once per 30 ms; the bound allows for the timer's rounding.
constexpr auto kBoundInterval = std::chrono::milliseconds(25);

using probe::Check;

// Changes that reach a control: texts set, and positions set or stepped.
struct Changes {
    int texts = 0;
    int positions = 0;
};
std::map<HWND, Changes> g_changes;

LRESULT CALLBACK Counting(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_SETTEXT) ++g_changes[hwnd].texts;
    if (message == PBM_SETPOS || message == PBM_STEPIT || message == PBM_DELTAPOS) ++g_changes[hwnd].positions;
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// What the status line and the bar show when a message box is being created, before its own
// message loop has run.
struct AtMessageBox {
    HWND status = nullptr;
    HWND bar = nullptr;
    std::string text;
    int pos = -1;
    bool seen = false;
} g_atBox;

LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && !g_atBox.seen) {
        char name[32] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
        if (std::string(name) == "#32770") {
            char text[256] = {};
            GetWindowTextA(g_atBox.status, text, sizeof text);
            g_atBox.text = text;
            g_atBox.pos = static_cast<int>(SendMessageA(g_atBox.bar, PBM_GETPOS, 0, 0));
            g_atBox.seen = true;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Presses OK on the program's message box from a second thread.
DWORD WINAPI CloseMessageBox(void*) {
    for (int i = 0; i < 400; ++i) {
        HWND box = FindWindowA("#32770", win32::ApplicationTitle().c_str());
        if (box && IsWindowVisible(box)) {
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        Sleep(25);
    }
    return 0;
}

// One change of a progress bar, done to the page's bar through the backend and to a plain bar.
struct BarChange {
    enum Kind { Range, Step, Pos, StepIt } kind;
    int a = 0;
    int b = 0;
};

struct BarCase {
    const char* name;
    std::vector<BarChange> changes;
};

// The first case starts on the bar as the template made it.
const std::vector<BarCase> kBarCases = {
    {"a new bar steps from its own start, by its own step", {{BarChange::StepIt}, {BarChange::StepIt}}},
    {"past the upper end the bar starts over",
     {{BarChange::Range, 0, 10}, {BarChange::Step, 3}, {BarChange::Pos, 0}, {BarChange::StepIt}, {BarChange::StepIt},
      {BarChange::StepIt}, {BarChange::StepIt}, {BarChange::StepIt}}},
    {"a position outside the range is kept inside it",
     {{BarChange::Range, 5, 20}, {BarChange::Pos, 30}, {BarChange::Pos, -4}}},
    {"a new range takes in a position not yet shown",
     {{BarChange::Range, 0, 100}, {BarChange::Step, 1}, {BarChange::Pos, 50}, {BarChange::StepIt},
      {BarChange::Range, 0, 40}}},
    {"an empty range does not move", {{BarChange::Range, 7, 7}, {BarChange::StepIt}, {BarChange::StepIt}}},
    {"below the lower end the bar starts over from the upper",
     {{BarChange::Range, 0, 10}, {BarChange::Step, -4}, {BarChange::Pos, 2}, {BarChange::StepIt}}},
    {"a range above 65535", {{BarChange::Range, 0, 100000}, {BarChange::Step, 7}, {BarChange::Pos, 70000},
                             {BarChange::StepIt}}},
};

class PacingProbe : public CDialog {
public:
    // The bar's cases run on a page of their own, whose bar is new.
    explicit PacingProbe(bool barCases) : CDialog(IDD_COPY_PROGRESS), m_barCases(barCases) {}

    bool OnInitDialog() override {
        ShowWindow(true);
        if (m_barCases) {
            CheckBar();
        } else {
            CheckPacing();
            CheckMessageBoxSeesTheLatest();
        }
        EndDialog(IDOK);
        return true;
    }

private:
    HWND Item(int id) const { return GetDlgItem(static_cast<HWND>(Handle()), id); }

    // Pumps until the bar shows pos (or two seconds have gone by).
    void PumpUntilShown(HWND bar, int pos) {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(2);
        while (SendMessageA(bar, PBM_GETPOS, 0, 0) != pos && Clock::now() < end) {
            Sleep(5);
            Sys().ui->PumpMessages();
        }
    }

    void CheckPacing() {
        IDialogWindow& w = Window();
        IUserInterface& ui = *Sys().ui;
        HWND status = Item(IDC_STATUS);
        HWND bar = Item(IDC_PROGRESS);
        SetWindowSubclass(status, &Counting, 1, 0);
        SetWindowSubclass(bar, &Counting, 1, 0);

        // As the copy engine does for every file: a status text, a step, a pump.
        constexpr int kFiles = 3000;
        w.ProgressSetRange(IDC_PROGRESS, 0, kFiles);
        w.ProgressSetStep(IDC_PROGRESS, 1);
        const Clock::time_point start = Clock::now();
        std::string last;
        for (int i = 0; i < kFiles; ++i) {
            last = "Kopiere Badplandatei... datei" + std::to_string(i) + ".dat";
            w.SetItemText(IDC_STATUS, last);
            w.ProgressStepIt(IDC_PROGRESS);
            ui.PumpMessages();
        }
        const auto elapsed = Clock::now() - start;
        const long long bound = elapsed / kBoundInterval + 2;
        Check(w.GetItemText(IDC_STATUS) == last, "the page reads back its latest status text at once");
        char counts[160];
        std::snprintf(counts, sizeof counts,
                      "%d files in %lld ms: the status line changed %d times, the bar %d times (at most %lld)", kFiles,
                      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
                      g_changes[status].texts, g_changes[bar].positions, bound);
        Check(g_changes[status].texts >= 1 && g_changes[status].texts <= bound &&
                  g_changes[bar].positions >= 1 && g_changes[bar].positions <= bound,
              counts);

        PumpUntilShown(bar, kFiles);
        char text[256] = {};
        GetWindowTextA(status, text, sizeof text);
        Check(text == last && SendMessageA(bar, PBM_GETPOS, 0, 0) == kFiles,
              "left alone, the controls come to show the latest state");
        RemoveWindowSubclass(status, &Counting, 1);
        RemoveWindowSubclass(bar, &Counting, 1);
    }

    void CheckMessageBoxSeesTheLatest() {
        IDialogWindow& w = Window();
        g_atBox = AtMessageBox{};
        g_atBox.status = Item(IDC_STATUS);
        g_atBox.bar = Item(IDC_PROGRESS);
        w.ProgressSetRange(IDC_PROGRESS, 0, 100);
        w.ProgressSetStep(IDC_PROGRESS, 1);
        // Two changes in a row: the second is held back, as the last file before a message is.
        w.SetItemText(IDC_STATUS, "Kopiere Badplandatei... vorletzte.dat");
        w.ProgressSetPos(IDC_PROGRESS, 41);
        w.SetItemText(IDC_STATUS, "Kopiere Badplandatei... letzte.dat");
        w.ProgressStepIt(IDC_PROGRESS);

        HHOOK hook = SetWindowsHookExA(WH_CBT, &WatchCreation, nullptr, GetCurrentThreadId());
        HANDLE closer = CreateThread(nullptr, 0, &CloseMessageBox, nullptr, 0, nullptr);
        Sys().ui->ShowMessage("Kopiervorgang abgebrochen");
        WaitForSingleObject(closer, 30000);
        CloseHandle(closer);
        UnhookWindowsHookEx(hook);
        Check(g_atBox.seen && g_atBox.text == "Kopiere Badplandatei... letzte.dat" && g_atBox.pos == 42,
              "a message box comes up over the latest status text (\"" + g_atBox.text + "\") and position (" +
                  std::to_string(g_atBox.pos) + ")");
    }

    void CheckBar() {
        HWND bar = Item(IDC_PROGRESS);
        HWND plain = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, 0, 0, 100, 10, static_cast<HWND>(Handle()),
                                     nullptr, GetModuleHandleA(nullptr), nullptr);
        for (const BarCase& c : kBarCases) {
            for (const BarChange& change : c.changes) {
                switch (change.kind) {
                    case BarChange::Range:
                        Window().ProgressSetRange(IDC_PROGRESS, change.a, change.b);
                        SendMessageA(plain, PBM_SETRANGE32, static_cast<WPARAM>(change.a), change.b);
                        break;
                    case BarChange::Step:
                        Window().ProgressSetStep(IDC_PROGRESS, change.a);
                        SendMessageA(plain, PBM_SETSTEP, static_cast<WPARAM>(change.a), 0);
                        break;
                    case BarChange::Pos:
                        Window().ProgressSetPos(IDC_PROGRESS, change.a);
                        SendMessageA(plain, PBM_SETPOS, static_cast<WPARAM>(change.a), 0);
                        break;
                    case BarChange::StepIt:
                        Window().ProgressStepIt(IDC_PROGRESS);
                        SendMessageA(plain, PBM_STEPIT, 0, 0);
                        break;
                }
            }
            const int expected = static_cast<int>(SendMessageA(plain, PBM_GETPOS, 0, 0));
            PumpUntilShown(bar, expected);
            const int shown = static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0));
            Check(shown == expected, std::string(c.name) + ": " + std::to_string(shown) + ", the control itself " +
                                         std::to_string(expected));
        }
        DestroyWindow(plain);
    }

    bool m_barCases;
};

}  // namespace

int main() {
    probe::FailWhenHung();
    win32::Win32UserInterface ui;
    ScopedPlatform inForce(Platform{&ui, nullptr, nullptr, nullptr, nullptr, nullptr});

    for (bool barCases : {false, true}) {
        PacingProbe probe(barCases);
        Check(probe.DoModal() == IDOK, barCases ? "the bar's page ran" : "the pacing page ran");
    }

    return probe::Report();
}
