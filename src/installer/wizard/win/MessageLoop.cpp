/*
 * Routes each message either to the current page's dialog manager or through translation and
 * window dispatch. messageLoop blocks for messages until WM_QUIT, while pumpOneMessage lets long
 * work dispatch one message at a time without consuming the quit.
 */
#include "installer/wizard/win/MessageLoop.h"

#include "installer/state/InstallerState.h"
#include "installer/wizard/win/TemplatePage.h"

namespace {

bool handledByPageDialog(MSG& message)
{
    const TemplatePage* page = gMainInstaller.currentPage;
    if (!page || !page->hasOwnWindow())
        return false;
    const HWND pageWindow = page->window;
    // Only messages for the page window or its children reach IsDialogMessageW; those for other
    // windows are translated and dispatched normally.
    if (message.hwnd != pageWindow && !IsChild(pageWindow, message.hwnd))
        return false;
    return IsDialogMessageW(pageWindow, &message) != FALSE;
}

void dispatch(MSG& message)
{
    if (handledByPageDialog(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

WPARAM messageLoop()
{
    for (;;) {
        MSG message{};
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
            WaitMessage();
        // A result of 0 means WM_QUIT, whose wParam is the exit code returned.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return message.wParam;
        // -1 is a bad call, not a message; go on waiting.
        if (got == -1)
            continue;
        dispatch(message);
    }
}

int pumpOneMessage()
{
    MSG message{};
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        return kNoMessagePending;
    if (message.message == WM_QUIT) {
        // Left for the message loop: taken here, it would never end the installer.
        PostQuitMessage(static_cast<int>(message.wParam));
        return kQuitTaken;
    }
    dispatch(message);
    return kMessageDispatched;
}
