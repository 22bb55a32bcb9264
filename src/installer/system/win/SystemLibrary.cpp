/*
 * Joins the system folder, a backslash and the file name; a name that would not fit in MAX_PATH
 * with its NUL gives null.
 */
#include "installer/system/win/SystemLibrary.h"

HMODULE loadSystemLibrary(const wchar_t* fileName)
{
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + lstrlenW(fileName) >= MAX_PATH)
        return nullptr;
    path[length] = L'\\';
    lstrcpyW(path + length + 1, fileName);
    return LoadLibraryW(path);
}
