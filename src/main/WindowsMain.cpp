// SETUP.EXE: puts the Windows operations in force and runs the application's initialisation,
// which holds the whole wizard. The program reads no command line and no environment.
#include <windows.h>

#include "app/SetupApp.h"
#include "platform/Platform.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FolderDialog.h"
#include "platform/win32/Win32ProfileReader.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32SystemInfo.h"
#include "platform/win32/Win32UserInterface.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    setup::win32::Win32UserInterface ui;
    setup::win32::Win32FolderDialog folders;
    setup::win32::Win32FileSystem fs;
    setup::win32::Win32Registry registry;
    setup::win32::Win32SystemInfo system;
    setup::win32::Win32ProfileReader profile;
    const setup::ScopedPlatform inForce(setup::Platform{&ui, &folders, &fs, &registry, &system, &profile});

    setup::CSetupApp app;
    app.InitInstance();
    return 0;
}
