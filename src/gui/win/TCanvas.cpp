/*
 * Wraps a device context with a pen, brush and font whose GDI objects are made lazily. Handle
 * makes the context if needed, and Realize selects objects that match the current attributes,
 * remaking one only when its version changed or it is no longer selected. Each slot remembers the
 * context's original object, so DeselectObjects can put it back before the context changes or
 * goes. An optional cache, keyed by attribute text, keeps up to FCacheSize made objects of each
 * kind, so switching between a few styles reuses them. An object is deleted once it is neither
 * selected nor cached.
 */
#include "gui/win/TCanvas.h"

#include "base/Exceptions.h"
#include "base/ResStr.h"
#include "gui/win/FontHandle.h"
#include "gui/win/TApplication.h"
#include "gui/win/TBitmap.h"

#include <algorithm>

namespace kv {

namespace {

HPEN MakePen(const TPen& Pen)
{
    int style = PS_SOLID;
    switch (Pen.Style()) {
    case psDash: style = PS_DASH; break;
    case psDot: style = PS_DOT; break;
    case psClear: style = PS_NULL; break;
    default: break;
    }
    // Any other style draws solid lines.
    return CreatePen(style, Pen.Width(), ColorToRGB(Pen.Color()));
}

HBRUSH MakeBrush(const TBrush& Brush)
{
    switch (Brush.Style()) {
    case bsSolid: return CreateSolidBrush(ColorToRGB(Brush.Color()));
    case bsClear: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case bsHorizontal: return CreateHatchBrush(HS_HORIZONTAL, ColorToRGB(Brush.Color()));
    case bsVertical: return CreateHatchBrush(HS_VERTICAL, ColorToRGB(Brush.Color()));
    case bsFDiagonal: return CreateHatchBrush(HS_FDIAGONAL, ColorToRGB(Brush.Color()));
    case bsBDiagonal: return CreateHatchBrush(HS_BDIAGONAL, ColorToRGB(Brush.Color()));
    case bsCross: return CreateHatchBrush(HS_CROSS, ColorToRGB(Brush.Color()));
    case bsDiagCross: return CreateHatchBrush(HS_DIAGCROSS, ColorToRGB(Brush.Color()));
    }
    // Reached only for a style the switch does not name.
    return CreateSolidBrush(ColorToRGB(Brush.Color()));
}

// Deleting a stock object (the clear brush) is harmless, so every made object is deleted.
void DeleteMade(HGDIOBJ& Object)
{
    if (Object) DeleteObject(Object);
    Object = nullptr;
}


std::string PenKey(const TPen& Pen)
{
    // Numbers joined by spaces give a key that is equal only for pens made from the same
    // attributes, so such pens can share one object.
    return std::to_string(Pen.Style()) + ' ' + std::to_string(Pen.Width()) + ' ' + std::to_string(Pen.Color());
}

std::string BrushKey(const TBrush& Brush)
{
    return std::to_string(Brush.Style()) + ' ' + std::to_string(Brush.Color());
}

std::string FontKey(const TFont& Font)
{
    // The name comes last, so spaces in it cannot be mistaken for a boundary between the numeric
    // fields.
    return std::to_string(Font.Height()) + ' ' + std::to_string(Font.Bold()) + ' ' + std::to_string(Font.Charset()) +
           ' ' + Font.Name();
}

} // namespace

TCanvas::~TCanvas()
{
    // Objects are taken out of the context before deletion. The selected one is deleted separately
    // only when the cache does not hold it, so no object is deleted twice.
    DeselectObjects();
    const std::pair<TSelectedObject*, std::vector<TCachedObject>*> kinds[] = {
        {&FPenObject, &FPenCache}, {&FBrushObject, &FBrushCache}, {&FFontObject, &FFontCache}};
    for (auto [slot, cache] : kinds) {
        if (!Holds(*cache, slot->Made)) DeleteMade(slot->Made);
        for (TCachedObject& kept : *cache) DeleteMade(kept.Object);
    }
}

void TCanvas::SetObjectCacheSize(std::size_t Count)
{
    FCacheSize = Count;
    TrimCache(FPenCache, FPenObject, Count);
    TrimCache(FBrushCache, FBrushObject, Count);
    TrimCache(FFontCache, FFontObject, Count);
}

bool TCanvas::Holds(const std::vector<TCachedObject>& Cache, HGDIOBJ Object)
{
    return std::any_of(Cache.begin(), Cache.end(), [&](const TCachedObject& c) { return c.Object == Object; });
}

// Frees the oldest kept objects beyond Count, except the one selected now (still in use).
void TCanvas::TrimCache(std::vector<TCachedObject>& Cache, const TSelectedObject& Slot, std::size_t Count)
{
    // Entries are appended, so walking from the front frees the oldest first. The loop ends at the
    // back even when only the selected object is left, which can leave Count + 1 entries.
    for (auto it = Cache.begin(); Cache.size() > Count && it != Cache.end();) {
        if (it->Object == Slot.Made) {
            ++it;
            continue;
        }
        DeleteMade(it->Object);
        it = Cache.erase(it);
    }
}

HGDIOBJ TCanvas::CachedOrMade(const TSelectedObject& Slot, std::vector<TCachedObject>& Cache, HGDIOBJ Made,
                              const std::string& Key)
{
    // Counts every object made, cached or not.
    ++FObjectsMade;
    if (FCacheSize == 0) return Made;
    // The selected object stays until the new one replaces it, so it may stay beyond the size.
    TrimCache(Cache, Slot, FCacheSize - 1);
    Cache.push_back({Key, Made});
    return Made;
}

void TCanvas::SetHandle(HDC Value)
{
    if (Value == FHandle) return;
    DeselectObjects();
    FHandle = Value;
}

HDC TCanvas::Handle()
{
    if (!FHandle) CreateHandle();
    if (!FHandle) throw Exception(ResStr("Canvas does not allow drawing"));
    Realize();
    return FHandle;
}

void TCanvas::DeselectObjects()
{
    if (!FHandle) return;
    for (TSelectedObject* slot : {&FPenObject, &FBrushObject, &FFontObject}) {
        if (slot->Original) SelectObject(FHandle, slot->Original);
        slot->Original = nullptr;
        // A version no attribute has, together with the cleared Original, forces the next Realize
        // to select again.
        slot->Version = ~0u;
    }
}

// An object is remade when its attribute changed or when none of ours is selected here; with a
// cache, an object made before from the same attributes is selected again instead.
template <typename Make>
void TCanvas::SelectCurrent(TSelectedObject& Slot, std::vector<TCachedObject>& Cache, std::uint32_t Version,
                            const std::string& Key, Make MakeObject)
{
    // Nothing to do while our object for this version is still selected in this context.
    if (Slot.Version == Version && Slot.Original) return;
    const auto kept = std::find_if(Cache.begin(), Cache.end(), [&](const TCachedObject& c) { return c.Key == Key; });
    HGDIOBJ made = kept != Cache.end() ? kept->Object : CachedOrMade(Slot, Cache, MakeObject(), Key);
    HGDIOBJ replaced = SelectObject(FHandle, made);
    // Only the first select in a context returns the context's original object; later ones return
    // our own previous object.
    if (!Slot.Original) Slot.Original = replaced;
    // The object just replaced is no longer in the context; it is freed unless the cache keeps it
    // for reuse.
    if (Slot.Made != made && !Holds(Cache, Slot.Made)) DeleteMade(Slot.Made);
    Slot.Made = made;
    Slot.Version = Version;
}

void TCanvas::Realize()
{
    // Keys are only built when a cache is in use.
    SelectCurrent(FPenObject, FPenCache, FPen.Version(), FCacheSize ? PenKey(FPen) : std::string(),
                  [this] { return MakePen(FPen); });
    // Mix mode, background colour and text colour carry no version, so they are set on every call.
    SetROP2(FHandle, FPen.Mode() == pmXor ? R2_XORPEN : FPen.Mode() == pmNot ? R2_NOT : R2_COPYPEN);
    SelectCurrent(FBrushObject, FBrushCache, FBrush.Version(), FCacheSize ? BrushKey(FBrush) : std::string(),
                  [this] { return MakeBrush(FBrush); });
    SetBkColor(FHandle, ColorToRGB(FBrush.Color()));
    SelectCurrent(FFontObject, FFontCache, FFont.Version(), FCacheSize ? FontKey(FFont) : std::string(),
                  [this] { return MakeFont(FFont); });
    SetTextColor(FHandle, ColorToRGB(FFont.Color()));
}

void TCanvas::FillRect(const TRect& R)
{
    // Handle is asked first, so the brush that Realize selected is current when it is used below.
    HDC dc = Handle();
    const RECT rect{R.Left, R.Top, R.Right, R.Bottom};
    if (FBrush.Style() == bsClear) return;
    ::FillRect(dc, &rect, static_cast<HBRUSH>(FBrushObject.Made));
}

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y) { MoveToEx(Handle(), X, Y, nullptr); }

void TCanvas::LineTo(std::int32_t X, std::int32_t Y) { ::LineTo(Handle(), X, Y); }

void TCanvas::Polyline(const std::vector<TPoint>& Points)
{
    std::vector<POINT> points;
    points.reserve(Points.size());
    for (const TPoint& p : Points) points.push_back({p.X, p.Y});
    ::Polyline(Handle(), points.data(), static_cast<int>(points.size()));
}

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text)
{
    const std::wstring wide = Utf8ToWide(Text);
    TextOutW(Handle(), X, Y, wide.c_str(), static_cast<int>(wide.size()));
}

SIZE TCanvas::TextExtent(const std::string& Text)
{
    const std::wstring wide = Utf8ToWide(Text);
    SIZE size{0, 0};
    // The size stays 0 x 0 when the measuring call fails.
    GetTextExtentPoint32W(Handle(), wide.c_str(), static_cast<int>(wide.size()), &size);
    return size;
}

void TCanvas::Draw(std::int32_t X, std::int32_t Y, TBitmap& Bitmap)
{
    if (Bitmap.Empty()) return;
    // The bitmap's own canvas makes its memory DC on this call if needed.
    BitBlt(Handle(), X, Y, Bitmap.Width(), Bitmap.Height(), Bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect)
{
    // StretchBlt scales when the two rectangles differ in size; FCopyMode chooses the raster
    // operation.
    StretchBlt(Handle(), Dest.Left, Dest.Top, Dest.Right - Dest.Left, Dest.Bottom - Dest.Top, Source.Handle(),
               SourceRect.Left, SourceRect.Top, SourceRect.Right - SourceRect.Left,
               SourceRect.Bottom - SourceRect.Top, FCopyMode);
}

} // namespace kv
