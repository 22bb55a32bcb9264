#pragma once
// The window styles of the installer's main window behind the wizard pages, by the background
// flags (the window itself is MainWindow's).
#include <windows.h>

// The window styles for the background flags.
DWORD backgroundWindowStyle(unsigned flags);
