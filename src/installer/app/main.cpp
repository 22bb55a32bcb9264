// The installer program's entry point.
#include "InstallerExit.h"
#include "InstallerStartup.h"

#include "installer/system/win/LibrarySearch.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Before anything loads a library: none may come from the setup's folder.
    restrictLibrarySearch();
    try {
        return runInstaller(instance);
    } catch (...) {
        endAfterUncaughtException();
    }
}
