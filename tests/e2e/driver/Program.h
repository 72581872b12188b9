#pragma once
// The program under test: its process, its dialogs, and memory inside it for the messages
// whose parameters are pointers.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Starts the executable in its own directory. The message-box title is its file name
    // without the extension. Throws Failure when it cannot be started.
    // arguments: the command line after the program's name, as it stands.
    void Launch(const std::string& exePath, const std::string& arguments = "");
    bool Running() const { return m_process != nullptr; }
    // True once the process has ended; exitCode receives its code.
    bool HasEnded(DWORD& exitCode) const;
    void Terminate();
    HANDLE Process() const { return m_process; }
    const std::string& Title() const { return m_title; }

    // The program's top-level dialogs (class #32770), in z-order.
    std::vector<HWND> Dialogs(bool visibleOnly) const;
    // Every visible top-level window of the program, of any class.
    std::vector<HWND> VisibleWindows() const;
    HWND FindDialog(const std::string& caption, bool visibleOnly) const;
    // The shell's folder dialog: a dialog of the program that holds a tree view.
    HWND FindFolderDialog() const;

private:
    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
    std::string m_title;
};

// A block of memory in the program's process, freed on destruction.
class RemoteBuffer {
public:
    RemoteBuffer(const Program& program, size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    void* Address() const { return m_address; }
    void* At(size_t offset) const { return static_cast<char*>(m_address) + offset; }
    void Write(size_t offset, const void* data, size_t size);
    void Read(size_t offset, void* data, size_t size) const;

private:
    HANDLE m_process;
    void* m_address;
};

struct Failure {
    std::string message;
};

// Window texts and classes, read across processes. WindowText asks the window (WM_GETTEXT),
// which also reads an edit control's contents; Caption reads a top-level window's title
// without a message, so a dialog that is closing cannot hold the driver up.
std::string WindowText(HWND window);
std::string Caption(HWND window);
std::string ClassOf(HWND window);
// SendMessageTimeoutA with a time-out of a few seconds; throws Failure when the program hangs.
LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace e2e
