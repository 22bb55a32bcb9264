/*
 * Draws template image buttons and carries out the commands of template buttons. drawImageButton
 * copies one frame of a control's image strip, chosen by imageButtonFrame from the pressed,
 * disabled, hover and focus states, then centres the caption and, when asked, a focus box.
 * redrawImageButton calls it outside WM_DRAWITEM with the button's own device context, so a change
 * of hover shows at once. runButtonAction maps a clicked control to a ButtonCommand: browse
 * commands fill a target control, and Next, Back, Cancel and Finish close the page and call the
 * page services, any of which may be missing.
 */
#include "installer/wizard/win/TemplateButtons.h"

#include "installer/system/win/WindowLibraries.h"
#include "installer/wizard/ButtonActions.h"
#include "installer/wizard/ImageButtonFrame.h"
#include "installer/wizard/win/FolderBrowser.h"
#include "installer/wizard/win/PageServices.h"
#include "installer/wizard/win/PageTexts.h"

#include <string>

namespace {

// The itemState bit read as hover; redrawImageButton sets this same bit itself, so both drawing
// paths read hover alike.
constexpr UINT kHoverItemState = 0x40;
// Grey in COLORREF 0x00BBGGRR order, used for the text of a disabled button.
constexpr COLORREF kDisabledTextColour = 0xA0A0A0;

// The file chosen in the dialog replaces the target's text only when the user confirms it and a
// target exists; nMaxFile matches the 260-character buffer.
void browseForFile(TemplatePage& page, HWND target)
{
    wchar_t name[260] = L"";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = page.window;
    dialog.lpstrFilter = L"All files (*.*)\0*.*\0";
    dialog.lpstrFile = name;
    dialog.nMaxFile = 260;
    dialog.Flags = OFN_HIDEREADONLY;
    if (showOpenFileDialog(dialog) && target)
        SetWindowTextW(target, name);
}

// The folder dialog opens at the target's current text; an empty result, as on cancel, leaves the
// target untouched.
void browseForTargetFolder(TemplatePage& page, HWND target)
{
    ByteString start = target ? controlText(target) : ByteString();
    char chosen[kBrowsedFolderBufferSize] = "";
    browseForFolder(page.window, "", chosen, 0, 0, start.cStr());
    if (chosen[0] != '\0' && target)
        setControlText(target, ByteString(chosen));
}

} // namespace

// The copy takes width by height pixels from draw.sourceX in a strip whose frames sit side by
// side. It returns 1 as the WM_DRAWITEM handled result.
LRESULT drawImageButton(TemplatePage&, TemplateControl& control, const DRAWITEMSTRUCT& item)
{
    const HWND button = static_cast<HWND>(control.window);
    ImageButtonState state;
    state.pressed = (item.itemState & ODS_SELECTED) != 0;
    // Disabled is read from the window style rather than itemState, so a call from
    // redrawImageButton, which sets only hover, still draws grey.
    state.disabled = (GetWindowLongW(button, GWL_STYLE) & WS_DISABLED) != 0;
    state.hover = (item.itemState & kHoverItemState) != 0;
    state.focused = GetFocus() == button;
    const ImageButtonDraw draw = imageButtonFrame(control.width, control.imageWidth, state);
    if (control.imageDc)
        BitBlt(item.hDC, 0, 0, control.width, control.height, static_cast<HDC>(control.imageDc), draw.sourceX, 0,
               SRCCOPY);

    wchar_t text[201] = L"";
    const int length = GetWindowTextW(button, text, 201);
    RECT rect{0, 0, control.width, control.height};
    if (length > 0) {
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, state.disabled ? kDisabledTextColour : control.backColour);
        DrawTextW(item.hDC, text, length, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // The box is the text size padded by 6 by 4 and centred. For example, 40 by 16 text on a 100
    // by 30 button gives the box (27,5)-(73,25); with no text it is a 6 by 4 box.
    if (draw.focusRectangle) {
        SIZE size{};
        GetTextExtentPoint32W(item.hDC, text, length, &size);
        const int width = size.cx + 6;
        const int height = size.cy + 4;
        RECT focus{(control.width - width) / 2, (control.height - height) / 2, 0, 0};
        focus.right = focus.left + width;
        focus.bottom = focus.top + height;
        DrawFocusRect(item.hDC, &focus);
    }
    return 1;
}

// Paints outside WM_PAINT through the button's own DC. The button's font is selected first, so the
// text matches normal painting, and the old font is restored afterwards.
void redrawImageButton(TemplatePage& page, TemplateControl& control, bool hover)
{
    const HWND button = static_cast<HWND>(control.window);
    if (!button)
        return;
    HDC dc = GetDC(button);
    if (!dc)
        return;
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(control.id);
    item.itemAction = ODA_DRAWENTIRE;
    // Only hover is passed in; pressed stays false and focus is still read from GetFocus in
    // drawImageButton.
    item.itemState = hover ? kHoverItemState : 0;
    item.hwndItem = button;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, control.width, control.height};
    drawImageButton(page, control, item);
    SelectObject(dc, oldFont);
    ReleaseDC(button, dc);
}

LRESULT runButtonAction(TemplatePage& page, WPARAM wParam, LPARAM, bool& handled)
{
    // handled stays false for an unknown control or an unhandled command, so the caller can apply
    // its default processing; the return value is 0 in every case.
    handled = false;
    TemplateControl* control = page.findControlById(LOWORD(wParam));
    if (!control)
        return 0;
    const PageServices& services = pageServices();
    // A missing service counts as not running; buttonCommand takes this flag, so the same button
    // can map to a different command during the run.
    const bool running = services.installationRunning && services.installationRunning();
    const ButtonCommand command = buttonCommand(*control, running);
    if (command == ButtonCommand::NotHandled)
        return 0;
    handled = true;
    const TemplateControl* target = page.findControlById(actionTargetId(*control));
    // A progress bar keeps a ProgressBar object rather than a window handle in window, so it is
    // never used as a browse target.
    const HWND targetWindow = target && target->type != kControlProgressBar ? static_cast<HWND>(target->window) : nullptr;
    switch (command) {
    case ButtonCommand::BrowseFolder: browseForTargetFolder(page, targetWindow); break;
    case ButtonCommand::BrowseFile: browseForFile(page, targetWindow); break;
    case ButtonCommand::Next:
        // The page is closed, not destroyed, so the page that goNext makes can take its place.
        closeTemplatePage(page, false);
        if (services.goNext)
            services.goNext();
        break;
    case ButtonCommand::Back:
        closeTemplatePage(page, false);
        if (services.goBack)
            services.goBack();
        break;
    case ButtonCommand::Cancel:
        if (running) {
            // During the run the page's own Cancel asks, stops the run and rolls it back.
            page.onCommand(MAKEWPARAM(kCancelButton, BN_CLICKED), 0);
            break;
        }
        // A missing confirmExit, or one that returns false, keeps the page open; a confirmed exit
        // falls through to Finish.
        if (!services.confirmExit || !services.confirmExit())
            break;
        [[fallthrough]];
    case ButtonCommand::Finish:
        closeTemplatePage(page, false);
        // When the installation page still lies ahead, the installer ends through the endInstaller
        // service; otherwise quit code 1 ends the message loop.
        if (services.installationPageAhead && services.installationPageAhead()) {
            if (services.endInstaller)
                services.endInstaller();
        } else {
            PostQuitMessage(1);
        }
        break;
    case ButtonCommand::Ignored:
    case ButtonCommand::NotHandled: break;
    }
    return 0;
}
