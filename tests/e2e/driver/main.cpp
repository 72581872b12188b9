// e2e_driver: acts as the user of a Windows program under Wine, following a script.
//
//   e2e_driver.exe [--snapshots DIR] [--log FILE] SCRIPT
//
// Every command is printed before it runs. The first mismatch stops the run, ends the
// program under test and gives exit code 1; a mistake in the script gives 2.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Driver.h"
#include "Log.h"
#include "Program.h"
#include "Script.h"
#include "Text.h"

namespace {

int Usage() {
    e2e::Log("usage: e2e_driver.exe [--snapshots DIR] [--log FILE] SCRIPT");
    e2e::Log("commands:");
    for (const e2e::CommandSpec& spec : e2e::Driver::Commands()) e2e::Log(std::string("  ") + spec.help);
    return 2;
}

std::string CommandLineOf(const e2e::Command& command) {
    std::string line = command.spec->name;
    for (const std::string& arg : command.args) line += " \"" + e2e::Printable(arg) + "\"";
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    // Sees the screen in real pixels, as the program under test does (it is DPI aware too).
    using SetAware = BOOL(WINAPI*)();
    if (const auto setAware = reinterpret_cast<SetAware>(
            reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware"))))
        setAware();
    std::string snapshots;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--snapshots" && i + 1 < argc) snapshots = argv[++i];
        else if (arg == "--log" && i + 1 < argc) e2e::OpenLogFile(argv[++i]);
        else if (!arg.empty() && arg[0] != '-' && scriptPath.empty()) scriptPath = arg;
        else return Usage();
    }
    if (scriptPath.empty()) return Usage();

    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) {
        e2e::Log("driver: cannot read the script " + scriptPath);
        return 2;
    }
    std::stringstream content;
    content << file.rdbuf();

    std::vector<e2e::Command> commands;
    try {
        commands = e2e::ParseScript(content.str(), e2e::Driver::Commands());
    } catch (const e2e::ScriptError& error) {
        e2e::Log("driver: " + scriptPath + ": " + error.what());
        return 2;
    }

    e2e::Driver driver(snapshots);
    const DWORD start = GetTickCount();
    for (const e2e::Command& command : commands) {
        char elapsed[32];
        std::snprintf(elapsed, sizeof elapsed, "[%6.2f s] ", (GetTickCount() - start) / 1000.0);
        e2e::Log("driver: " + std::string(elapsed) + std::to_string(command.line) + ": " + CommandLineOf(command));
        try {
            driver.Run(command);
        } catch (const e2e::Failure& failure) {
            e2e::Log("driver: FAILED at line " + std::to_string(command.line) + ": " + failure.message);
            e2e::Log("driver: visible dialogs of the program: " + driver.DescribeDialogs());
            driver.Stop();
            return 1;
        }
    }
    e2e::Log("driver: all " + std::to_string(commands.size()) + " steps passed");
    return 0;
}
