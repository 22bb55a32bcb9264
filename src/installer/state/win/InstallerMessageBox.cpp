/*
 * Shows every installer message box. The caption is resolved first; in silent mode the box's
 * default answer is returned and nothing else happens. Otherwise the owner falls back from the
 * given window to the registered page window, then to the main window. The text gets wrap points
 * and is passed as wide text, or converted to ANSI when gInstallerContext.unicode is off.
 */
#include "installer/state/win/InstallerMessageBox.h"

#include "installer/state/InstallerRunRules.h"
#include "installer/state/InstallerState.h"
#include "installer/text/BreakableRuns.h"
#include "installer/text/Utf8.h"
#include "installer/text/win/TextConversion.h"

#include <string>

namespace {

PageWindowFunction currentPageWindow = nullptr;
// Characters of a box's line without a blank: about half the width of the smallest screen.
constexpr std::size_t kLongestRunInABox = 64;

// Tries the given owner, then the registered function's window (only when it returns non-null),
// then the main installer window.
HWND chooseOwner(HWND owner)
{
    if (owner)
        return owner;
    if (currentPageWindow)
        if (HWND page = currentPageWindow())
            return page;
    return static_cast<HWND>(gMainInstaller.mainWindow);
}

// Converts UTF-8 to wide text and then into the byte string that MessageBoxA takes.
ByteString ansiText(const char* utf8)
{
    ByteString ansi;
    wideToAnsi(utf8ToWideText(utf8).c_str(), ansi);
    return ansi;
}

} // namespace

// Returning the previous function lets a caller put it back afterwards.
PageWindowFunction setCurrentPageWindowFunction(PageWindowFunction function)
{
    const PageWindowFunction previous = currentPageWindow;
    currentPageWindow = function;
    return previous;
}

int messageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    const char* shownCaption = messageBoxCaption(caption);
    if (gFlags.silent)
        return silentMessageBoxAnswer(type);
    const HWND window = chooseOwner(owner);
    // Long paths get places to wrap, so that the box fits the screen.
    const std::string wrapped = withBreakableRuns(text ? text : "", kLongestRunInABox);
    if (gInstallerContext.unicode)
        return MessageBoxW(window, utf8ToWideText(wrapped.c_str()).c_str(), utf8ToWideText(shownCaption).c_str(), type);
    ByteString ansi = ansiText(wrapped.c_str());
    ByteString ansiCaption = ansiText(shownCaption);
    return MessageBoxA(window, ansi.cStr(), ansiCaption.cStr(), type);
}

int errorBox(HWND owner, const char* text, const char* caption)
{
    return messageBox(owner, text ? text : "Out of memory", caption, MB_OK | MB_ICONERROR);
}
