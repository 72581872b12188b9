/*
 * Starts the program under test, finds its windows from outside and moves messages and memory
 * across the process boundary. Launch keeps the process handle and id; the window searches filter
 * by that id and find nothing once Terminate has cleared the handle. Messages go out with a
 * time-out, so a hung program becomes a Failure instead of a blocked test. RemoteBuffer is memory
 * inside the other process, for messages whose pointers must be valid there: Write fills it before
 * the message, Read fetches the answer after.
 */
#include "Program.h"

namespace e2e {
namespace {

constexpr UINT kSendTimeoutMs = 5000;

struct EnumState {
    DWORD pid;
    bool visibleOnly;
    std::vector<HWND>* found;
    bool dialogsOnly = true;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM data) {
    auto* state = reinterpret_cast<EnumState*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // "#32770" is the system's window class for dialog boxes, message boxes included. Returning
    // TRUE just moves on to the next window.
    if (pid != state->pid || (state->dialogsOnly && ClassOf(window) != "#32770")) return TRUE;
    if (state->visibleOnly && !IsWindowVisible(window)) return TRUE;
    state->found->push_back(window);
    return TRUE;
}

BOOL CALLBACK FindTreeView(HWND window, LPARAM data) {
    if (ClassOf(window) != "SysTreeView32") return TRUE;
    *reinterpret_cast<bool*>(data) = true;
    return FALSE;
}

}  // namespace

std::string WindowText(HWND window) {
    // A window that went away meanwhile (a dialog closing) has no text; one that exists but
    // does not answer means the program hangs.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length)) {
        if (!IsWindow(window)) return {};
        throw Failure{"the program does not answer WM_GETTEXTLENGTH"};
    }
    // One byte more for the terminator; the resize below trims it and follows a text that shrank
    // between the two messages.
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &copied)) {
        if (!IsWindow(window)) return {};
        throw Failure{"the program does not answer WM_GETTEXT"};
    }
    text.resize(copied);
    return text;
}

std::string Caption(HWND window) {
    char text[1024] = {};
    // For another process's window this reads the stored caption without sending a message, so a
    // hung program cannot block it.
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // A return of 0 means failure or time-out; the message's own answer arrives in result, where 0
    // is valid.
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result))
        throw Failure{"the program does not answer message 0x" + std::to_string(message)};
    return static_cast<LRESULT>(result);
}

Program::~Program() { Terminate(); }

void Program::Launch(const std::string& exePath, const std::string& arguments) {
    // The handle stays set after the program ends by itself, so Terminate must come before another
    // Launch.
    if (m_process) throw Failure{"a program is already running"};
    // For "C:\App\Setup.exe" the directory is "C:\App\" and the title "Setup"; without a slash the
    // child inherits the current directory.
    const size_t slash = exePath.find_last_of("\\/");
    const std::string directory = slash == std::string::npos ? std::string() : exePath.substr(0, slash + 1);
    std::string name = exePath.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.rfind('.');
    m_title = dot == std::string::npos ? name : name.substr(0, dot);

    std::string commandLine = "\"" + exePath + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &info))
        throw Failure{"cannot start " + exePath + " (error " + std::to_string(GetLastError()) + ")"};
    CloseHandle(info.hThread);
    // Held open until Terminate, which keeps the exit code readable and the process id from being
    // reused.
    m_process = info.hProcess;
    m_pid = info.dwProcessId;
}

bool Program::HasEnded(DWORD& exitCode) const {
    // Without a process, exitCode is left untouched.
    if (!m_process) return true;
    if (WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(m_process, &exitCode);
    return true;
}

void Program::Terminate() {
    if (!m_process) return;
    if (WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) {
        TerminateProcess(m_process, 1);
        // Termination is asynchronous, so the process gets up to 5 seconds to be gone.
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
    m_process = nullptr;
}

std::vector<HWND> Program::Dialogs(bool visibleOnly) const {
    std::vector<HWND> found;
    if (!m_process) return found;
    EnumState state{m_pid, visibleOnly, &found};
    EnumWindows(&CollectDialog, reinterpret_cast<LPARAM>(&state));
    return found;
}

std::vector<HWND> Program::VisibleWindows() const {
    std::vector<HWND> found;
    if (!m_process) return found;
    EnumState state{m_pid, true, &found, false};
    EnumWindows(&CollectDialog, reinterpret_cast<LPARAM>(&state));
    return found;
}

HWND Program::FindDialog(const std::string& caption, bool visibleOnly) const {
    for (HWND dialog : Dialogs(visibleOnly))
        if (Caption(dialog) == caption) return dialog;
    return nullptr;
}

HWND Program::FindFolderDialog() const {
    for (HWND dialog : Dialogs(true)) {
        bool hasTree = false;
        EnumChildWindows(dialog, &FindTreeView, reinterpret_cast<LPARAM>(&hasTree));
        if (hasTree) return dialog;
    }
    return nullptr;
}

// Members are initialised in declaration order, so m_process must be declared before m_address.
RemoteBuffer::RemoteBuffer(const Program& program, size_t size)
    : m_process(program.Process()),
      m_address(VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    if (!m_address) throw Failure{"cannot allocate memory in the program (error " + std::to_string(GetLastError()) + ")"};
}

// The handle belongs to Program, so the buffer must be destroyed before Terminate closes it.
RemoteBuffer::~RemoteBuffer() { VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE); }

void RemoteBuffer::Write(size_t offset, const void* data, size_t size) {
    SIZE_T written = 0;
    if (!WriteProcessMemory(m_process, At(offset), data, size, &written) || written != size)
        throw Failure{"cannot write into the program's memory"};
}

void RemoteBuffer::Read(size_t offset, void* data, size_t size) const {
    SIZE_T read = 0;
    if (!ReadProcessMemory(m_process, At(offset), data, size, &read) || read != size)
        throw Failure{"cannot read the program's memory"};
}

}  // namespace e2e
