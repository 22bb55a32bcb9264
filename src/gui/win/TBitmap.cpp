/*
 * Holds a top-down DIB section of 24 or 32 bits per pixel together with a memory DC that keeps it
 * selected, so drawing through the canvas and direct row access by ScanLine reach the same pixels.
 * Rebuild is the one place the bitmap is remade: it copies the old image's top-left part into the
 * new one and then replaces the DC. The canvas is cut loose from the old DC first, so its next
 * Handle call asks MemoryDC again.
 */
#include "gui/win/TBitmap.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/ResStr.h"

#include <algorithm>

namespace kv {

// The bitmap's canvas makes the memory DC the first time it is drawn on.
class TBitmap::TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& Owner) : FOwner(Owner) {}

protected:
    // Runs when the canvas is asked for its handle and has none, which is the case after each
    // Rebuild.
    void CreateHandle() override { SetHandle(FOwner.MemoryDC()); }

private:
    TBitmap& FOwner;
};

TBitmap::TBitmap() : FCanvas(std::make_unique<TBitmapCanvas>(*this)) {}

TBitmap::~TBitmap()
{
    // The canvas puts the DC's original objects back before the DC is deleted.
    FCanvas->SetHandle(nullptr);
    if (FDC) {
        SelectObject(FDC, FOldBitmap);
        DeleteDC(FDC);
    }
    if (FHandle) DeleteObject(FHandle);
}

std::int32_t TBitmap::BytesPerLine() const
{
    const std::int32_t bits = FPixelFormat == pf24bit ? 24 : 32;
    // Rows are padded to a multiple of four bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 words, so 32 bytes.
    return ((FWidth * bits + 31) / 32) * 4;
}

HDC TBitmap::MemoryDC()
{
    if (!FDC) {
        FDC = CreateCompatibleDC(nullptr);
        if (!FDC) throw Exception(ResStr("Out of system resources"));
        // FOldBitmap keeps the DC's own bitmap, so it can be put back before DeleteDC.
        FOldBitmap = FHandle ? SelectObject(FDC, FHandle) : nullptr;
    }
    return FDC;
}

void TBitmap::Rebuild(std::int32_t Width, std::int32_t Height, TPixelFormat NewFormat)
{
    Width = std::max(Width, 0);
    Height = std::max(Height, 0);
    HBITMAP handle = nullptr;
    void* bits = nullptr;
    if (Width > 0 && Height > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = Width;
        info.bmiHeader.biHeight = -Height; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = NewFormat == pf24bit ? 24 : 32;
        info.bmiHeader.biCompression = BI_RGB;
        handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Throws before anything is released, so on failure the old image stays as it was.
        if (!handle) throw Exception(Format(ResStr("Cannot make a bitmap of %d x %d pixels"), {Width, Height}));
    }
    // The old image's top-left part goes into the new one.
    if (handle && FHandle) {
        // Pending GDI drawing finishes before the pixels are copied.
        GdiFlush();
        HDC to = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(to, handle);
        BitBlt(to, 0, 0, std::min(Width, FWidth), std::min(Height, FHeight), MemoryDC(), 0, 0, SRCCOPY);
        SelectObject(to, old);
        DeleteDC(to);
    }
    FCanvas->SetHandle(nullptr);
    if (FDC) {
        if (FOldBitmap) SelectObject(FDC, FOldBitmap);
        DeleteDC(FDC);
        FDC = nullptr;
        FOldBitmap = nullptr;
    }
    if (FHandle) DeleteObject(FHandle);
    FHandle = handle;
    FBits = static_cast<std::uint8_t*>(bits);
    // A zero or negative size leaves an empty 0 x 0 bitmap that still takes the new format.
    FWidth = handle ? Width : 0;
    FHeight = handle ? Height : 0;
    FPixelFormat = NewFormat;
    if (FHandle) {
        FDC = CreateCompatibleDC(nullptr);
        FOldBitmap = SelectObject(FDC, FHandle);
    }
}

void TBitmap::SetSize(std::int32_t Width, std::int32_t Height)
{
    if (Width == FWidth && Height == FHeight) return;
    Rebuild(Width, Height, FPixelFormat);
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    if (Value == FPixelFormat) return;
    if (!FHandle) {
        FPixelFormat = Value;
        return;
    }
    Rebuild(FWidth, FHeight, Value);
}

std::uint8_t* TBitmap::ScanLine(std::int32_t Y)
{
    if (Y < 0 || Y >= FHeight) throw EListError(Format(ResStr("Scan line index out of range (%d)"), {Y}));
    // Drawing queued through GDI is finished first, so the caller's reads and writes see it.
    GdiFlush();
    return FBits + static_cast<std::ptrdiff_t>(Y) * BytesPerLine();
}

} // namespace kv
