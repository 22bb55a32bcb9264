/*
 * Wraps the shell's folder picker for an installer that needs a given amount of space.
 * browseForFolder packs the caller's start folder and 64-bit byte need into a BrowseState on its
 * own stack and passes its address through the dialog's lParam. browseCallback gets that address
 * back on each notification: at initialisation it seeds the start selection, and on every
 * selection change it shows the path and enables OK only when the folder's drive root has at least
 * the required free space.
 */
#include "installer/wizard/win/FolderBrowser.h"

#include "installer/system/DriveRoot.h"
#include "installer/system/FreeSpace.h"
#include "installer/system/win/OnDemandImports.h"
#include "installer/text/CStrings.h"
#include "installer/text/win/WideName.h"

#include <shlobj.h>

#include <cstring>

namespace {

struct BrowseState {
    const char* initialFolder;
    std::uint64_t requiredBytes;
};

// An empty drive root disables OK without asking for free space.
void onSelectionChanged(HWND dialog, LPCITEMIDLIST item, const BrowseState& state)
{
    wchar_t path[MAX_PATH] = {};
    SHGetPathFromIDListW(item, path);
    SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    ByteString utf8 = utf8FromWide(path);
    const std::string root = driveRootOf(utf8.cStr());
    const bool enough = !root.empty() && getFreeSpace(root.c_str(), 1) >= state.requiredBytes;
    SendMessageA(dialog, BFFM_ENABLEOK, 0, enough ? 1 : 0);
}

int CALLBACK browseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) noexcept
{
    try {
        const auto* state = reinterpret_cast<const BrowseState*>(data);
        if (message == BFFM_INITIALIZED) {
            SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(L""));
            if (!isNullOrEmpty(state->initialFolder))
                SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(WideName(state->initialFolder).get()));
        } else if (message == BFFM_SELCHANGED) {
            onSelectionChanged(dialog, reinterpret_cast<LPCITEMIDLIST>(lParam), *state);
        }
    } catch (...) {
        // Nothing may cross the shell's frame; the dialog stays as it is.
    }
    return 0;
}

} // namespace

void browseForFolder(HWND owner, const char* title, char* outPath, std::uint32_t requiredLow, std::uint32_t requiredHigh,
                     const char* initialFolder)
{
    outPath[0] = '\0';
    // For example, high 1 and low 0x40000000 give 0x140000000 bytes, which is 5 GiB.
    BrowseState state{initialFolder, (static_cast<std::uint64_t>(requiredHigh) << 32) | requiredLow};
    wchar_t displayName[MAX_PATH] = {};
    const WideName wideTitle(title);
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = wideTitle;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = &browseCallback;
    // The dialog is modal, so state on this stack frame stays valid for every callback.
    info.lParam = reinterpret_cast<LPARAM>(&state);
    LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
    if (!chosen)
        return;
    wchar_t path[MAX_PATH] = {};
    // A folder with no file-system path leaves outPath empty; the item list is freed either way.
    if (SHGetPathFromIDListW(chosen, path))
        copyName(utf8FromWide(path), outPath, kBrowsedFolderBufferSize);
    onDemand::CoTaskMemFree(chosen);
}
