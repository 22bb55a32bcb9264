/*
 * Picks the background window's styles: a bare popup without a caption, otherwise a maximised
 * captioned window, borderless when full screen.
 */
#include "installer/wizard/win/BackgroundWindow.h"

#include "installer/state/InstallerState.h"

DWORD backgroundWindowStyle(unsigned flags)
{
    if (!(flags & kBackgroundCaption))
        return WS_POPUP;
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZE;
    if (flags & kBackgroundFullScreen)
        return style | WS_POPUP;
    return style | WS_THICKFRAME | WS_MAXIMIZEBOX;
}
