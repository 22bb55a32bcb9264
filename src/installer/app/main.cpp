// The installer program's WinMain (its entry point is RestrictedStart.cpp's).
#include "InstallerExit.h"
#include "InstallerStartup.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The entry point restricted the library search before the C runtime started: no library comes
    // from the setup's folder. The system's window, drawing, shell and registry libraries are bound
    // at their first call (the build links them so): they and the libraries they import come from
    // the system folder, also where the system would take the imports of a program's libraries
    // from its folder.
    try {
        return runInstaller(instance);
    } catch (...) {
        endAfterUncaughtException();
    }
}
