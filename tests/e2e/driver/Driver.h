#pragma once
// Runs the commands of a script against the program under test, acting as its user.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "Program.h"
#include "Script.h"

namespace e2e {

class Driver {
public:
    // snapshotDir: where "snapshot" asks for pictures (empty: snapshots are skipped).
    explicit Driver(std::string snapshotDir);

    static const std::vector<CommandSpec>& Commands();
    // Throws Failure when the program does not behave as the command expects.
    void Run(const Command& command);
    // Visible dialogs of the program, for a failure report.
    std::string DescribeDialogs() const;
    void Stop() { m_program.Terminate(); }

private:
    using Handler = void (Driver::*)(const Command&);
    static const std::vector<std::pair<CommandSpec, Handler>>& Table();

    // Polls probe every 50 ms until it gives a window (or true); fails after the time-out, or
    // at once when the program ends meanwhile.
    HWND WaitForWindow(const std::string& what, const std::function<HWND()>& probe);
    void WaitUntil(const std::string& what, const std::function<bool()>& probe);
    void CheckStillRunning(const std::string& what) const;

    HWND Current() const;
    HWND Control(int id) const;
    HWND MessageBoxWindow() const;
    int Row(HWND list, const std::string& row, std::string& failure) const;
    std::string ListItemText(HWND list, int row, int column) const;
    void ListSetState(HWND list, int row, UINT state, UINT mask);
    void Expect(bool condition, const std::string& failure) const;
    // Polls mismatch every 50 ms until it answers empty; fails with its last answer after the
    // time-out, or at once when the program ends. Every state check waits this way, so a
    // page that is still filling itself in cannot make a check fail early.
    void Eventually(const std::function<std::string()>& mismatch);
    static std::string TextMismatch(const std::string& what, const std::string& actual, const std::string& expected);
    void ExpectStateImage(const Command& c, unsigned image);
    void SetStateImage(const Command& c, unsigned image);

    void Arguments(const Command& c);
    void Launch(const Command& c);
    void Timeout(const Command& c);
    void Window(const Command& c);
    void Gone(const Command& c);
    void FileExists(const Command& c);
    void Hidden(const Command& c);
    void NoWindow(const Command& c);
    void Text(const Command& c);
    void Enabled(const Command& c);
    void Disabled(const Command& c);
    void Checked(const Command& c);
    void Focus(const Command& c);
    void Unchecked(const Command& c);
    void Click(const Command& c);
    void SendCommand(const Command& c);
    void Escape(const Command& c);
    void SysCommand(const Command& c);
    void Message(const Command& c);
    void MessageAlone(const Command& c);
    // Checks the message box's text and presses its OK button.
    void Answer(const Command& c);
    // Checks the box's text, presses its button and waits for it to close.
    void AnswerMessage(HWND box, const std::string& expected, int button = IDOK);
    // The one window besides the current page, when it is the program's message box; fails when
    // another window shows.
    HWND SoleMessageBox() const;
    void ListCount(const Command& c);
    void ListText(const Command& c);
    void ListChecked(const Command& c);
    void ListUnchecked(const Command& c);
    void ListSelectedCount(const Command& c);
    void ListTick(const Command& c);
    void ListUntick(const Command& c);
    void Browse(const Command& c);
    void BrowseStatus(const Command& c);
    void BrowseCancel(const Command& c);
    void Exit(const Command& c);
    void ExitCode(const Command& c);
    // Waits for the program to end, with no dialog showing meanwhile; its exit code.
    DWORD WaitForEnd();
    void Snapshot(const Command& c);
    void Layout(const Command& c);
    void LayoutSave(const Command& c);
    void LayoutScaled(const Command& c);

    Program m_program;
    std::string m_snapshotDir;
    DWORD m_timeoutMs = 25000;
    HWND m_current = nullptr;
    std::string m_currentCaption;
    std::string m_arguments;
};

}  // namespace e2e
