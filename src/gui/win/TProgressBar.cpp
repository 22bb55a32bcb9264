#include "gui/win/TProgressBar.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace kv {

void TProgressBar::SetRange(std::int32_t AMin, std::int32_t AMax)
{
    FMin = AMin;
    FMax = std::max(AMin, AMax);
    FPosition = std::clamp(FPosition, FMin, FMax);
    if (HandleAllocated()) SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
    ShowPosition();
}

void TProgressBar::SetPosition(std::int32_t Value)
{
    FPosition = std::clamp(Value, FMin, FMax);
    // A song's position changes with every tick, its bar only every few seconds.
    if (FilledWidth(FPosition) != FilledWidth(FShownPosition)) ShowPosition(true);
}

std::int64_t TProgressBar::FilledWidth(std::int32_t Value) const
{
    if (FMax == FMin) return 0;
    return (std::int64_t{Value} - FMin) * ClientWidth() / (std::int64_t{FMax} - FMin);
}

void TProgressBar::ShowPosition(bool OnlyMoved)
{
    const std::int32_t before = FShownPosition;
    FShownPosition = FPosition;
    if (!HandleAllocated()) return;
    const auto give = [this] { SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0); };
    // Turning drawing back on shows the window: a hidden bar is given the position as it is.
    if (!IsWindowVisible(Handle())) {
        give();
        return;
    }
    // Some systems' bars draw a new position at once, before returning; for a song's position,
    // changed from the player's tick, that holds the tick up. Drawn with the next paint instead.
    // Turning drawing off forgets what waited to be drawn: it is asked for again.
    const std::unique_ptr<std::remove_pointer_t<HRGN>, decltype(&DeleteObject)> waiting(CreateRectRgn(0, 0, 0, 0),
                                                                                       &DeleteObject);
    const bool keptWaiting = waiting && GetUpdateRgn(Handle(), waiting.get(), FALSE) > NULLREGION;
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    give();
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    if (keptWaiting) InvalidateRgn(Handle(), waiting.get(), FALSE);
    if (!OnlyMoved) {
        InvalidateRect(Handle(), nullptr, TRUE);
        return;
    }
    // A paint of the whole bar costs as much as its every block: where only the position moved,
    // only the stretch between the old and the new end is drawn, as the bar itself would ask, its
    // background erased when it shrinks.
    const RECT changed = ChangedStretch(before, FPosition);
    InvalidateRect(Handle(), &changed, FPosition < before);
}

RECT TProgressBar::ChangedStretch(std::int32_t Before, std::int32_t After) const
{
    // The bar's frame, the width of its last block and the gap after it all lie within this
    // reach of the end of the filled part.
    const std::int32_t reach = 2 * ClientHeight() + 4;
    const std::int64_t from = std::min(FilledWidth(Before), FilledWidth(After)) - reach;
    const std::int64_t to = std::max(FilledWidth(Before), FilledWidth(After)) + reach;
    return {static_cast<LONG>(std::max<std::int64_t>(from, 0)), 0,
            static_cast<LONG>(std::min<std::int64_t>(to, ClientWidth())), ClientHeight()};
}

void TProgressBar::BoundsChanged()
{
    TWinControl::BoundsChanged();
    ShowPosition();
}

void TProgressBar::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    InitCommonControlClasses();
    Params.WindowClass = PROGRESS_CLASSW;
}

void TProgressBar::HandleCreated()
{
    SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
    FShownPosition = FPosition;
    SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(FPosition), 0);
}

LRESULT TProgressBar::WndProc(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && Cursor() != crDefault) {
        ::SetCursor(CursorHandle(Cursor()));
        return TRUE;
    }
    if (Msg == WM_LBUTTONDOWN) MouseDown(mbLeft, MouseShiftState(wParam) | ssLeft, static_cast<short>(LOWORD(lParam)),
                                         static_cast<short>(HIWORD(lParam)));
    return TWinControl::WndProc(Msg, wParam, lParam);
}

} // namespace kv
