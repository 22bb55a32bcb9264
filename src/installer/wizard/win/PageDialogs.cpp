/*
 * Routes page message boxes and folder browsing through the hooks in one static PageDialogs. When
 * a hook is empty, it falls back to the installer's message box and the shell folder browser.
 */
#include "installer/wizard/win/PageDialogs.h"

#include "installer/state/InstallerState.h"
#include "installer/state/win/InstallerMessageBox.h"
#include "installer/wizard/FolderChoice.h"
#include "installer/wizard/win/FolderBrowser.h"

PageDialogs& pageDialogs()
{
    static PageDialogs dialogs;
    return dialogs;
}

int pageMessage(HWND owner, const ByteString& text, UINT type)
{
    if (pageDialogs().message)
        return pageDialogs().message(owner, text, type);
    ByteString copy(text);
    // An empty setup title passes a null caption.
    return messageBox(owner, copy.cStr(), gSetupTitle.empty() ? nullptr : gSetupTitle.cStr(), type);
}

ByteString pageBrowse(HWND owner, const ByteString& title, const ByteString& start, std::uint64_t required)
{
    if (pageDialogs().browse)
        return pageDialogs().browse(owner, title, start, required);
    char chosen[kBrowsedFolderBufferSize] = "";
    ByteString titleCopy(title);
    ByteString startCopy(start);
    // The 64-bit need is split into halves: 0x140000000 bytes passes low 0x40000000 and high 1.
    browseForFolder(owner, titleCopy.cStr(), chosen, std::uint32_t(required), std::uint32_t(required >> 32),
                    startCopy.cStr());
    chosen[kBrowsedFolderBufferSize - 1] = 0;
    return ByteString(chosen);
}
