/*
 * Builds the tree's check-state image list from four 13-pixel images in one strip. The strip comes
 * from the program's bitmap resource when there is one, and is otherwise drawn in the screen's
 * format. In the drawn strip, state 0 is an empty box, 1 a black frame and tick, 2 a grey frame
 * and tick, and 3 a black frame around a grey filled square.
 */
#include "installer/wizard/win/CheckTreeImages.h"

#include "installer/system/win/WindowLibraries.h"

namespace {

constexpr int kImageSize = 13;
constexpr int kStateCount = 4;
constexpr int kCheckBitmapId = 127;

void drawBox(HDC dc, int left, int state)
{
    const RECT box{left, 0, left + kImageSize, kImageSize};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // States 2 and 3 differ in ink: state 2 draws frame and tick in grey, state 3 keeps a black
    // frame.
    const COLORREF ink = state == 2 ? RGB(128, 128, 128) : RGB(0, 0, 0);
    HBRUSH frame = CreateSolidBrush(ink);
    FrameRect(dc, &box, frame);
    if (state == 3) {
        const RECT inner{left + 3, 3, left + kImageSize - 3, kImageSize - 3};
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(dc, &inner, grey);
        DeleteObject(grey);
    } else if (state == 1 || state == 2) {
        HPEN pen = CreatePen(PS_SOLID, 2, ink);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, left + 3, 6, nullptr);
        LineTo(dc, left + 5, 9);
        LineTo(dc, left + 10, 3);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    DeleteObject(frame);
}

HBITMAP drawnStrip()
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, kImageSize * kStateCount, kImageSize);
    HGDIOBJ old = SelectObject(memory, strip);
    // Image n starts at x = 13 × n, so state 3 starts at 39 in the 52-pixel-wide strip.
    for (int state = 0; state < kStateCount; ++state)
        drawBox(memory, state * kImageSize, state);
    // The strip is selected out of the memory DC before that DC is deleted, so it stands on its
    // own afterwards.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return strip;
}

} // namespace

HIMAGELIST makeCheckStateImages()
{
    HBITMAP strip = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kCheckBitmapId));
    if (!strip)
        strip = drawnStrip();
    HIMAGELIST images = createImageList(kImageSize, kImageSize, ILC_COLOR4, kStateCount, 4);
    if (images && strip)
        addToImageList(images, strip, nullptr);
    // The strip is deleted here whether or not it was added; the list is returned even when it is
    // null or empty.
    if (strip)
        DeleteObject(strip);
    return images;
}
