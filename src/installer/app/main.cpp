// The installer program's entry point.
#include "InstallerExit.h"
#include "InstallerStartup.h"

#include "installer/system/win/LibrarySearch.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Before anything loads a library: none may come from the setup's folder. The system's window,
    // drawing, shell and registry libraries are bound at their first call (the build links them
    // so), which comes after this line: they and the libraries they import come from the system
    // folder, also where the system would take the imports of a program's libraries from its folder.
    restrictLibrarySearch();
    try {
        return runInstaller(instance);
    } catch (...) {
        endAfterUncaughtException();
    }
}
