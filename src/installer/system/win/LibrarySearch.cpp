#include "installer/system/win/LibrarySearch.h"

#include <windows.h>

namespace {

using SetDefaultDirectories = BOOL(WINAPI*)(DWORD flags);
// LOAD_LIBRARY_SEARCH_SYSTEM32, named here as headers for older systems lack it.
constexpr DWORD kSearchSystemFolder = 0x00000800;

} // namespace

bool restrictLibrarySearch()
{
    // Kernel32 is loaded in every process; looked up by address, the function is optional: systems
    // before it (and without its update) only let the current folder be left out.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto setDefault = kernel ? reinterpret_cast<SetDefaultDirectories>(
                                         reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                                   : nullptr;
    if (setDefault && setDefault(kSearchSystemFolder))
        return true;
    SetDllDirectoryW(L"");
    return false;
}
