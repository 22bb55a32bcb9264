#pragma once
// The libraries of the common controls and the common dialogs, loaded on first use rather than
// with the program: only wizard pages, their dialogs and a plug-in's windows need them, a silent
// run makes no window, and loading them connects the process to the display.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

// Loads the common controls once and registers their window classes; true when loaded. Call it
// before making a window that may hold one of them.
bool loadCommonControls();

// The common controls' image-list functions; null, -1 or false when the library cannot be loaded.
HIMAGELIST createImageList(int width, int height, UINT flags, int initial, int grow);
int addToImageList(HIMAGELIST images, HBITMAP picture, HBITMAP mask);
bool destroyImageList(HIMAGELIST images);

// The common dialogs; false (nothing chosen) when the library cannot be loaded.
bool showOpenFileDialog(OPENFILENAMEW& dialog);
bool showPrintDialog(PRINTDLGA& dialog);
