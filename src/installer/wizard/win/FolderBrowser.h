#pragma once
// The shell's folder browser. OK is disabled while the selected drive has less space available
// than required. outPath (kBrowsedFolderBufferSize bytes) receives the chosen folder whole in
// UTF-8, or an empty text on cancel.
#include "installer/wizard/FolderChoice.h"

#include <windows.h>

#include <cstdint>

void browseForFolder(HWND owner, const char* title, char* outPath, std::uint32_t requiredLow, std::uint32_t requiredHigh,
                     const char* initialFolder);
