/*
 * Wraps the system toolbar: each FButtons entry is either a button bound to a TAction, with an
 * optional drop-down menu and extra captions, or a separator, which has no action. An entry's
 * command id is FirstCommand plus its index. Entries reach the window either when HandleCreated
 * inserts them all or, if the window already exists, as soon as they are added. Each action's
 * change listener re-reads that action through UpdateButton, and FitButton widens the button to
 * its widest caption. The parent reflects WM_COMMAND and WM_NOTIFY back here, where they run
 * actions, supply tips and open drop-down menus.
 */
#include "gui/win/TToolBar.h"

#include "gui/win/FontHandle.h"
#include "gui/win/TApplication.h"

#include <commctrl.h>

#include <algorithm>

namespace kv {

namespace {

// A command id minus this gives the index back into FButtons; for example, the third entry (index
// 2) gets id 102. Separators get ids as well.
constexpr int FirstCommand = 100;
// For a separator, the toolbar reads this width from iBitmap.
constexpr int SeparatorWidth = 8;
// Room a button keeps beside its caption, and the part of a button its drop-down arrow takes.
constexpr int CaptionMargin = 8;
// This is added to the fitted width of every button that has a drop-down menu.
constexpr int DropDownArrowWidth = 11;

} // namespace

// The size is kept so that HandleCreated and InsertButton can send it again, and so that FitButton
// can use the width as its minimum.
void TToolBar::SetButtonSize(std::int32_t Width, std::int32_t Height)
{
    FButtonWidth = Width;
    FButtonHeight = Height;
    if (HandleAllocated()) SendMessageW(Handle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(Width, Height));
}

void TToolBar::AddButton(TAction* Action, TPopupMenu* DropDown)
{
    // The listener captures the index, not a reference, because a later push_back can move the
    // entries.
    FButtons.push_back({Action, DropDown, {}});
    const std::size_t index = FButtons.size() - 1;
    Action->AddChangeListener([this, index] { UpdateButton(index); });
    // Without a window, HandleCreated inserts this entry later together with all the others.
    if (HandleAllocated()) InsertButton(index);
}

void TToolBar::AddSeparator()
{
    // A null Action is what InsertButton, FitButton, UpdateButton and WndProc take to mean a
    // separator.
    FButtons.push_back({});
    if (HandleAllocated()) InsertButton(FButtons.size() - 1);
}

void TToolBar::SetButtonCaptions(int Index, std::vector<std::string> Captions)
{
    // An index out of range is ignored without an error.
    if (Index < 0 || Index >= ButtonCount()) return;
    FButtons[static_cast<std::size_t>(Index)].Captions = std::move(Captions);
    // The button is sized to fit every caption in the list, so its width can stay the same
    // whichever of them it shows.
    FitButton(static_cast<std::size_t>(Index));
}

void TToolBar::FitButton(std::size_t Index)
{
    // Does nothing when there is no window, and does nothing for separators.
    if (!HandleAllocated() || Index >= FButtons.size() || !FButtons[Index].Action) return;
    const TButton& button = FButtons[Index];
    // For example, with FButtonWidth 24 and a 40-pixel caption the width is 48, and a drop-down
    // arrow makes it 59.
    std::int32_t width = std::max(FButtonWidth, kv::TextWidth(Handle(), button.Action->Caption()) + CaptionMargin);
    for (const std::string& caption : button.Captions) width = std::max(width, kv::TextWidth(Handle(), caption) + CaptionMargin);
    if (button.DropDown) width += DropDownArrowWidth;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_SIZE;
    // A failed lookup returns -1. Both a failed lookup and an unchanged width leave the control
    // untouched.
    if (SendMessageW(Handle(), TB_GETBUTTONINFOW, FirstCommand + Index, reinterpret_cast<LPARAM>(&info)) < 0 || info.cx == width)
        return;
    info.cx = static_cast<WORD>(width);
    SendMessageW(Handle(), TB_SETBUTTONINFOW, FirstCommand + Index, reinterpret_cast<LPARAM>(&info));
}

void TToolBar::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    InitCommonControlClasses();
    Params.WindowClass = TOOLBARCLASSNAMEW;
    // CCS_NORESIZE and CCS_NOPARENTALIGN keep the bar at the bounds this control gives it, instead
    // of the bar sizing itself to the parent's top. Tips are set up only if ShowHint is on when
    // the window is made.
    Params.Style |= TBSTYLE_FLAT | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER | (ShowHint() ? TBSTYLE_TOOLTIPS : 0);
}

void TToolBar::HandleCreated()
{
    HWND wnd = Handle();
    // The toolbar must be told the structure size before any button is added.
    SendMessageW(wnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // With this style, a drop-down button draws its own arrow part, and a click on that arrow
    // sends TBN_DROPDOWN.
    SendMessageW(wnd, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    if (FImages) {
        SendMessageW(wnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages->Handle()));
        SendMessageW(wnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(FImages->Width(), FImages->Height()));
    } else {
        // Without images, a zero bitmap size leaves the buttons no room for one.
        SendMessageW(wnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    }
    SendMessageW(wnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));
    // Entries are inserted in order, so each button's position matches its index.
    for (std::size_t i = 0; i < FButtons.size(); ++i) InsertButton(i);
}

void TToolBar::InsertButton(std::size_t Index)
{
    const TButton& button = FButtons[Index];
    TBBUTTON tb{};
    // The text is declared outside the branch so that it stays alive until TB_INSERTBUTTONW has
    // returned.
    std::wstring text;
    tb.iBitmap = I_IMAGENONE;
    tb.idCommand = FirstCommand + static_cast<int>(Index);
    if (!button.Action) {
        tb.fsStyle = BTNS_SEP;
        tb.iBitmap = SeparatorWidth;
    } else {
        text = Utf8ToWide(button.Action->Caption());
        if (FImages && button.Action->ImageIndex() >= 0) tb.iBitmap = button.Action->ImageIndex();
        tb.fsStyle = static_cast<BYTE>(BTNS_BUTTON | (button.DropDown ? BTNS_DROPDOWN : 0));
        tb.fsState = static_cast<BYTE>((button.Action->Enabled() ? TBSTATE_ENABLED : 0) |
                                       (button.Action->Checked() ? TBSTATE_CHECKED : 0));
        tb.iString = reinterpret_cast<INT_PTR>(text.c_str());
    }
    // Because entries are only ever appended, Index is both the position and the index within
    // FButtons.
    SendMessageW(Handle(), TB_INSERTBUTTONW, Index, reinterpret_cast<LPARAM>(&tb));
    SendMessageW(Handle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));
    FitButton(Index);
}

void TToolBar::UpdateButton(std::size_t Index)
{
    // Re-sends the action's caption, image and state all at once, then fits the button again,
    // because the caption may have changed.
    if (!HandleAllocated() || Index >= FButtons.size() || !FButtons[Index].Action) return;
    const TAction* action = FButtons[Index].Action;
    const std::wstring text = Utf8ToWide(action->Caption());
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT | TBIF_STATE | TBIF_IMAGE;
    info.iImage = FImages && action->ImageIndex() >= 0 ? action->ImageIndex() : I_IMAGENONE;
    info.pszText = const_cast<wchar_t*>(text.c_str());
    info.fsState = static_cast<BYTE>((action->Enabled() ? TBSTATE_ENABLED : 0) | (action->Checked() ? TBSTATE_CHECKED : 0));
    SendMessageW(Handle(), TB_SETBUTTONINFOW, FirstCommand + Index, reinterpret_cast<LPARAM>(&info));
    FitButton(Index);
}

// Takes a position, not a command id. The two line up because buttons are inserted in the same
// order as FButtons.
TRect TToolBar::ButtonRect(int Index)
{
    RECT r{};
    SendMessageW(Handle(), TB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
    return {r.left, r.top, r.right, r.bottom};
}

std::string TToolBar::ButtonHint(int Index) const
{
    if (Index < 0 || Index >= ButtonCount()) return {};
    const TAction* action = FButtons[static_cast<std::size_t>(Index)].Action;
    return action ? action->Hint() : std::string();
}

// The right edge of the last entry, separator or not, and 0 when there are none.
std::int32_t TToolBar::ButtonsWidth() { return FButtons.empty() ? 0 : ButtonRect(ButtonCount() - 1).Right; }

LRESULT TToolBar::WndProc(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == ReflectedMessage + WM_COMMAND) {
        // The bar's buttons report to the bar's parent, which passes the command back here.
        const int index = LOWORD(wParam) - FirstCommand;
        // Commands from separators and from ids outside the list run nothing.
        if (index >= 0 && index < ButtonCount() && FButtons[static_cast<std::size_t>(index)].Action)
            FButtons[static_cast<std::size_t>(index)].Action->Execute();
        return 0;
    }
    if (Msg == ReflectedMessage + WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The hint is copied into the control's buffer, cut to cchTextMax. An id outside the list
        // gets an empty tip, because ButtonHint returns empty for it.
        if (header->code == TBN_GETINFOTIPW) {
            auto* tip = reinterpret_cast<NMTBGETINFOTIPW*>(lParam);
            FTipText = Utf8ToWide(ButtonHint(tip->iItem - FirstCommand));
            if (tip->pszText && tip->cchTextMax > 0) lstrcpynW(tip->pszText, FTipText.c_str(), tip->cchTextMax);
            return 0;
        }
        if (header->code == TBN_DROPDOWN) {
            const auto* tb = reinterpret_cast<const NMTOOLBARW*>(lParam);
            const int index = tb->iItem - FirstCommand;
            if (index >= 0 && index < ButtonCount() && FButtons[static_cast<std::size_t>(index)].DropDown) {
                const TRect r = ButtonRect(index);
                // The menu opens at the button's lower-left corner, in screen coordinates.
                const TPoint below = ClientToScreen({r.Left, r.Bottom});
                // The button's tip would stand over the menu's first item: it goes, and no tip
                // comes while the menu is open.
                HWND tip = reinterpret_cast<HWND>(SendMessageW(Handle(), TB_GETTOOLTIPS, 0, 0));
                if (tip) {
                    SendMessageW(tip, TTM_POP, 0, 0);
                    SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
                }
                // TTipBack turns the tips back on when this block is left, whether Popup returns
                // or throws.
                struct TTipBack {
                    HWND Tip;
                    ~TTipBack() { if (Tip) SendMessageW(Tip, TTM_ACTIVATE, TRUE, 0); }
                } tipBack{tip};
                FButtons[static_cast<std::size_t>(index)].DropDown->Popup(Handle(), below.X, below.Y);
            }
            // This is returned whether or not a menu was shown.
            return TBDDRET_DEFAULT;
        }
        // All other notifications are answered with 0.
        return 0;
    }
    // Messages that were not reflected go to the base class.
    return TWinControl::WndProc(Msg, wParam, lParam);
}

} // namespace kv
