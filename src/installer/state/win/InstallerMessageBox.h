#pragma once
// The installer's one message box. Texts are UTF-8. In silent mode nothing is shown and the
// box's default answer is returned.
#include <windows.h>

// The wizard page's window that a box without an owner belongs to: the current page's, else that
// of the page being built; null while neither exists (the box then belongs to the main window).
using PageWindowFunction = HWND (*)();
// Returns the function it replaces.
PageWindowFunction setCurrentPageWindowFunction(PageWindowFunction function);

int messageBox(HWND owner, const char* text, const char* caption, UINT type);
// messageBox with MB_ICONERROR; a null text shows "Out of memory".
int errorBox(HWND owner, const char* text, const char* caption);
