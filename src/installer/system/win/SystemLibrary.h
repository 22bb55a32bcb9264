#pragma once
// Loads a library of the system by its full name in the system folder. A setup is often started
// from a download folder, and a bare name is searched for in the program's own folder first: a
// library of the same name left there must never be picked up in place of the system's.
#include <windows.h>

// fileName is the library's file name alone ("UxTheme.dll"); null when it cannot be loaded.
HMODULE loadSystemLibrary(const wchar_t* fileName);
