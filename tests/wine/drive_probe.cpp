// Measures drive C: with the real Windows backend and prints what the measurement left:
//
//   drive_probe.exe [ROOT]
//
// prints "version=MAJOR.MINOR.BUILD PLATFORM" (what the version query answers this program,
// which carries SETUP.EXE's manifest), "result=0|1", "cluster=N", "freespace=TEXT" and one
// "message=TEXT" line per message box the measurement showed (line breaks in a message as
// "\n"). Run it beside Setup32.dll, or without it to see the load failure.
#include <cstdio>
#include <string>

#include "drive/QueryDiskSpace.h"
#include "model/SetupData.h"
#include "platform/Platform.h"
#include "platform/win32/Win32SystemInfo.h"

namespace {

class PrintingUi : public setup::IUserInterface {
public:
    std::unique_ptr<setup::IDialogWindow> CreateDialogWindow(setup::CDialog&, int) override { return nullptr; }
    void ShowMessage(const std::string& text) override {
        std::string line;
        for (const char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::printf("message=%s\n", line.c_str());
    }
    void BeginWaitCursor() override {}
    void RestoreWaitCursor() override {}
    void EndWaitCursor() override {}
    void PumpMessages() override {}
    std::string LoadText(int) override { return {}; }
    setup::IconHandle LoadIconResource(int) override { return nullptr; }
};

}  // namespace

int main(int argc, char** argv) {
    PrintingUi ui;
    setup::win32::Win32SystemInfo system;
    setup::ScopedPlatform platform({.ui = &ui, .system = &system});
    setup::OsVersionInfo version;
    if (system.QueryVersion(version))
        std::printf("version=%u.%u.%u %u\n", static_cast<unsigned>(version.majorVersion),
                    static_cast<unsigned>(version.minorVersion), static_cast<unsigned>(version.buildNumber & 0xFFFF),
                    static_cast<unsigned>(version.platformId));
    std::fflush(stdout);
    setup::CSetupData data;
    const bool result = QueryDiskSpace(data, argc > 1 ? argv[1] : "C:/");
    std::printf("result=%d\ncluster=%d\nfreespace=%s\n", result ? 1 : 0, static_cast<int>(data.m_nClusterSize),
                data.m_strFreeSpace.c_str());
    std::fflush(stdout);
    return 0;
}
