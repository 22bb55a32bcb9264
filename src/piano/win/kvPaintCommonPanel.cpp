/*
 * Panel that draws nothing itself. On WM_PAINT it records the update region as rectangles, binds
 * its canvas to the paint DC while OnPaint runs, and erases its background only when Tag is
 * non-zero.
 */
#include "piano/win/kvPaintCommonPanel.h"

#include <memory>
#include <type_traits>

namespace kv {

namespace {

// Returns an empty list if the region cannot be made or read. The first GetRegionData call only
// asks for the byte size. GetUpdateRgn is passed FALSE, so nothing is erased.
std::vector<TRect> UpdateRegionParts(HWND Wnd)
{
    std::vector<TRect> parts;
    const std::unique_ptr<std::remove_pointer_t<HRGN>, decltype(&DeleteObject)> region(CreateRectRgn(0, 0, 0, 0),
                                                                                      &DeleteObject);
    if (!region || GetUpdateRgn(Wnd, region.get(), FALSE) == ERROR) return parts;
    const DWORD size = GetRegionData(region.get(), 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return parts;
    // Rounds up to whole DWORDs so RGNDATA lands aligned: 50 bytes become 13 DWORDs.
    std::vector<DWORD> data((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (GetRegionData(region.get(), size, header) == 0) return parts;
    const auto* rects = reinterpret_cast<const RECT*>(header->Buffer);
    for (DWORD i = 0; i < header->rdh.nCount; ++i) parts.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    return parts;
}

} // namespace

LRESULT TPaintPanel::WndProc(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Taken before the paint begins, which empties the update region.
    if (Msg == WM_PAINT) FUpdateParts = UpdateRegionParts(Handle());
    return TPanel::WndProc(Msg, wParam, lParam);
}

void TPaintPanel::PaintWindow(HDC DC)
{
    TCanvas& canvas = Canvas();
    canvas.Lock();
    // The guard detaches the DC and unlocks the canvas even if Paint throws.
    struct Unbind {
        TCanvas& canvas;
        ~Unbind()
        {
            canvas.SetHandle(nullptr);
            canvas.Unlock();
        }
    } unbind{canvas};
    canvas.SetHandle(DC);
    Paint();
}

void TPaintPanel::Paint()
{
    if (OnPaint) OnPaint(this);
}

bool TPaintPanel::EraseBackground(HDC DC)
{
    // With Tag zero it reports no erase, leaving the background for OnPaint.
    if (Tag() != 0) return TPanel::EraseBackground(DC);
    return false;
}

} // namespace kv
