// The setup program of Linux: the wizard in a terminal, on the local file system through
// the DOS view, with the registry in a file.
#include <newt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/SetupApp.h"
#include "platform/Platform.h"
#include "platform/newt/DialogLayout.h"
#include "platform/newt/NewtFolderDialog.h"
#include "platform/newt/NewtUserInterface.h"
#include "platform/newt/TerminalText.h"
#include "platform/posix/IniProfileReader.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/RegistryFile.h"

namespace {

using setup::newtui::TerminalText;

void Complain(const TerminalText& terminal, const std::string& text) {
    const std::string line = terminal.ToTerminal("setup: " + text) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace

// The leak checker of the sanitizer build reads this. newt's right-to-left text support
// leaks a little on some redraws (scrolling a text box, for one); that is none of this
// program's leaks. (The checker can name only the library, not the function.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libnewt.so\n"; }

namespace {

// Leaves the terminal usable when the program is ended from outside.
extern "C" void EndOnSignal(int signal) {
    newtFinished();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "");
    const TerminalText terminal(setup::newtui::DetectTerminalCharset());

    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        Complain(terminal,
                 "Das Setup läuft nur in einem Terminal: Standardeingabe und Standardausgabe müssen ein "
                 "Terminal sein.");
        return 1;
    }
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col < setup::newtui::kMinScreenCols ||
        size.ws_row < setup::newtui::kMinScreenRows) {
        Complain(terminal, "Das Terminal ist zu klein (" + std::to_string(size.ws_col) + " × " +
                               std::to_string(size.ws_row) + " Zeichen). Das Setup braucht mindestens " +
                               std::to_string(setup::newtui::kMinScreenCols) + " × " +
                               std::to_string(setup::newtui::kMinScreenRows) + " Zeichen.");
        return 1;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::string(term) == "dumb") {
        Complain(terminal, "Das Terminal kann keine Fenster darstellen (TERM ist " +
                               std::string(term && *term ? term : "nicht gesetzt") + ").");
        return 1;
    }
    if (newtInit() != 0) {
        Complain(terminal, "Das Terminal lässt sich nicht einrichten.");
        return 1;
    }
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, EndOnSignal);
    newtCls();
    {
        setup::newtui::NewtUserInterface ui(terminal);
        setup::newtui::NewtFolderDialog folders(ui);
        setup::posix::PosixFileSystem fs;
        setup::posix::RegistryFile registry;
        setup::posix::IniProfileReader profile;
        setup::posix::PosixSystemInfo system;
        setup::Platform platform;
        platform.ui = &ui;
        platform.folders = &folders;
        platform.fs = &fs;
        platform.registry = &registry;
        platform.system = &system;
        platform.profile = &profile;
        setup::ScopedPlatform inForce(platform);
        setup::CSetupApp app;
        app.InitInstance();
    }
    newtFinished();
    return 0;
}
