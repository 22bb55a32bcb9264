/*
 * Puts the shared keyboard logic on a Windows control. A child paint box takes the paint and mouse
 * events and hands them to the core's handlers, and two flat arrow buttons step the octave. The
 * core's hooks are answered with invalidation, resizing, cursor clipping and mouse capture. Each
 * paint draws into CachedBmp and copies it to the box. It redraws everything when FPaintAll was
 * set or the recorded TPictureState differs; otherwise it redraws only the keys and strip cells
 * that reach into the parts the window asks for.
 */
#include "piano/win/kvPianoKeyboard.h"

#include "midi/kvMidiCommon.h"
#include "piano/kvPaintCommonGeometry.h"
#include "piano/win/kvPaintCommon.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace kv {

// Indexed by octave number; PaintStrip skips any octave above 10, which is the last entry.
const std::array<std::string, 11> OctaveNames{"C0-B0", "C1-B1", "C2-B2", "C3-B3", "C4-B4", "C5-B5",
                                              "C6-B6", "C7-B7", "C8-B8", "C9-B9", "C10-B10"};

namespace {

constexpr TColor BackgroundColor = 0x202020;
constexpr TColor BlackKeyFrameColor = 0xA3A3A3;
constexpr TColor OutlineColor = 0x7DBDFF;
constexpr UINT CentreFormat = DT_CENTER | DT_VCENTER; // 5
// Distance in pixels from a key's top edge to the top of its label box, for white and black keys.
constexpr std::int32_t WhiteLabelOffset = 75;
constexpr std::int32_t BlackLabelOffset = 41;

// The Part's own paint box class: a paint surface that also reports a lost mouse capture.
class TKVPianoPaintBox : public TPaintPanel {
public:
    explicit TKVPianoPaintBox(TComponent* AOwner) : TPaintPanel(AOwner) {}
    std::string ClassName() const override { return "TPanel"; }
    std::function<void()> OnCaptureLost;

protected:
    // Lets the core's MouseCaptureLost run when the capture moves away from the box.
    void CaptureChanged() override
    {
        if (OnCaptureLost) OnCaptureLost();
    }
};

} // namespace

TKVPianoKeyboard::TKVPianoKeyboard(TComponent* AOwner) : TWinControl(AOwner)
{
    // Sizing happens before any child exists; the hooks that touch a child test it for null first.
    UpdateKeyboardSize();

    auto* paintBox = new TKVPianoPaintBox(this);
    FPaintBox = paintBox;
    FPaintBox->SetName("PaintBox");
    FPaintBox->SetParent(this);
    FPaintBox->SetBounds(0, 0, Width(), Height());
    FPaintBox->SetAnchors(akLeft | akTop | akRight | akBottom);
    FPaintBox->OnPaint = [this](TObject*) { PaintBoxPaint(); };
    FPaintBox->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, std::int32_t x, std::int32_t y) {
        PaintBoxMouseDown(b, s, x, y);
    };
    FPaintBox->OnMouseMove = [this](TObject*, TShiftState s, std::int32_t x, std::int32_t y) { PaintBoxMouseMove(s, x, y); };
    FPaintBox->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, std::int32_t x, std::int32_t y) {
        PaintBoxMouseUp(b, s, x, y);
    };
    FPaintBox->OnClick = [](TObject*) {};
    // Set through the derived pointer, since OnCaptureLost exists only on the box's own class.
    paintBox->OnCaptureLost = [this] { MouseCaptureLost(); };

    // MakeArrow parents the button on FPaintBox, so the box must be made first.
    FScrollBtnL = MakeArrow("ButtonL", "3", false);
    FScrollBtnL->SetBounds(PianoSideMargin, PianoTopMargin, PianoArrowSize, PianoArrowSize);
    FScrollBtnL->SetAnchors(akLeft | akTop);
    FScrollBtnR = MakeArrow("ButtonR", "4", true);
    FScrollBtnR->SetBounds(Width() - PianoSideMargin - PianoArrowSize, PianoTopMargin, PianoArrowSize, PianoArrowSize);
    FScrollBtnR->SetAnchors(akTop | akRight);

    // Labels are drawn and measured on the cached bitmap, so it takes the control's font.
    CachedBmp.Canvas().Font().Assign(Font());
}

TKVPianoKeyboard::~TKVPianoKeyboard()
{
    // The children outlive this part of the object: nothing of theirs may call back into it.
    FPaintBox->OnPaint = nullptr;
    FPaintBox->OnMouseDown = nullptr;
    FPaintBox->OnMouseMove = nullptr;
    FPaintBox->OnMouseUp = nullptr;
    static_cast<TKVPianoPaintBox*>(FPaintBox)->OnCaptureLost = nullptr;
    FScrollBtnL->OnClick = nullptr;
    FScrollBtnR->OnClick = nullptr;
    // Lifts the cursor clip and releases a capture the box still holds from a drag.
    if (PaintBoxHasCapture()) FreeAndRelease();
}

TSpeedButton* TKVPianoKeyboard::MakeArrow(const std::string& Name, const std::string& Caption, bool Up)
{
    auto* button = new TSpeedButton(this);
    button->SetName(Name);
    button->SetParent(FPaintBox);
    button->SetFlat(true);
    button->SetCaption(Caption);
    button->SetColor(BackgroundColor);
    button->Font().SetName("Webdings");
    button->Font().SetCharset(SymbolCharset);
    button->Font().SetColor(clWhite);
    button->Font().SetHeight(-16);
    // Up is captured by value, so the right button calls OctaveArrowClick(true) and the left one
    // calls OctaveArrowClick(false).
    button->OnClick = [this, Up](TObject*) { OctaveArrowClick(Up); };
    return button;
}

// --- hooks ----------------------------------------------------------------------------------

void TKVPianoKeyboard::InvalidateKeys()
{
    FPaintAll = true;
    // Set before the invalidate, so the paint it causes draws everything; PaintBoxPaint clears the
    // flag with exchange.
    if (FPaintBox) FPaintBox->Invalidate();
}

void TKVPianoKeyboard::InvalidateKey(std::int32_t Key)
{
    // Called from the MIDI thread too: it reads only settings and the window's handle.
    if (!FPaintBox || !FPaintBox->HandleAllocated()) return;
    TKVPianoGeometry geometry;
    geometry.KeyWidth = PianoKeyWidth();
    geometry.KeyHeight = PianoKeyHeight();
    geometry.Fixed = PianoFixed();
    geometry.Group = PianoGroup();
    // A key outside the shown range has no rectangle, so there is nothing to invalidate.
    if (Key < geometry.FirstKey() || Key > geometry.LastKey()) return;
    // The key's frame line runs along its right and bottom edge, one pixel outside the rectangle.
    const TRect r = geometry.KeyRect(Key);
    const RECT rect{r.Left, r.Top, r.Right + 1, r.Bottom + 1};
    // FALSE asks for no erase; the rectangle comes back to PaintBoxPaint as one of its dirty
    // parts.
    InvalidateRect(FPaintBox->Handle(), &rect, FALSE);
}

void TKVPianoKeyboard::KeyboardSizeChanged()
{
    const TKVPianoGeometry geometry = Geometry();
    // Keeps the position and takes the width and height the geometry derives from the settings.
    SetBounds(Left(), Top(), geometry.ControlWidth(), geometry.ControlHeight());
}

void TKVPianoKeyboard::ArrowsVisibleChanged(bool Visible)
{
    if (FScrollBtnL) FScrollBtnL->SetVisible(Visible);
    if (FScrollBtnR) FScrollBtnR->SetVisible(Visible);
}

std::int32_t TKVPianoKeyboard::PaintBoxWidth() const
{
    // Before the box exists, the core's own width answers.
    return FPaintBox ? FPaintBox->Width() : TKVPianoKeyboardCore::PaintBoxWidth();
}

// The coordinates passed in are ignored; the system cursor is read and mapped to the box's client
// space.
TPoint TKVPianoKeyboard::PointerPosition(std::int32_t, std::int32_t) const
{
    POINT p;
    GetCursorPos(&p);
    return FPaintBox->ScreenToClient({p.x, p.y});
}

// The cursor is held inside the keys in screen coordinates, and the capture keeps move and up
// messages coming during a drag.
void TKVPianoKeyboard::ConfineAndCapture(const TRect& KeysArea)
{
    const TPoint topLeft = FPaintBox->ClientToScreen({KeysArea.Left, KeysArea.Top});
    const TPoint bottomRight = FPaintBox->ClientToScreen({KeysArea.Right, KeysArea.Bottom});
    const RECT clip{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    ClipCursor(&clip);
    SetCapture(FPaintBox->Handle());
}

void TKVPianoKeyboard::FreeAndRelease()
{
    ClipCursor(nullptr);
    // Only the box's own capture is released; a capture held by another window is left alone.
    if (GetCapture() == FPaintBox->Handle()) ReleaseCapture();
}

bool TKVPianoKeyboard::PaintBoxHasCapture() const
{
    // HandleAllocated is tested first, so a box without a window reports no capture.
    return FPaintBox->HandleAllocated() && GetCapture() == FPaintBox->Handle();
}

// --- painting -------------------------------------------------------------------------------

void TKVPianoKeyboard::PaintBoxPaint()
{
    const std::int32_t width = FPaintBox->Width(), height = FPaintBox->Height();
    CachedBmp.SetSize(width, height);
    // A zero-sized box leaves no bitmap to draw on.
    if (CachedBmp.Empty()) return;
    TCanvas& cnv = CachedBmp.Canvas();
    const TKVPianoGeometry geometry = Geometry();
    const TRect whole{0, -1, width, height};

    const TPictureState now{geometry, PianoLable(), PianoOctave(), width, height};
    // For example, switching the label from klKey to klNote, or any resize, makes now differ from
    // FPainted and forces a full paint.
    const bool all = FPaintAll.exchange(false) || !(now == FPainted);
    // Until this paint ends, nothing of the picture may be taken as drawn: a paint cut short
    // leaves the next one to draw it all.
    FPainted = TPictureState{};
    // The parts the window asks for, not the box around them: notes far apart on the keyboard
    // would otherwise draw every key between them.
    std::vector<TRect> dirty = FPaintBox->TakeUpdateParts();
    // No reported parts is taken as the whole box.
    if (all || dirty.empty()) dirty = {TRect{0, 0, width, height}};
    using TRegion = std::unique_ptr<std::remove_pointer_t<HRGN>, decltype(&DeleteObject)>;
    // The region starts empty and each dirty rectangle is ORed into it; the deleters free both
    // handles on every return.
    const TRegion region(CreateRectRgn(0, 0, 0, 0), &DeleteObject);
    const TRegion part(CreateRectRgn(0, 0, 0, 0), &DeleteObject);
    // FPainted is already cleared here, so the next paint draws everything.
    if (!region || !part) return;
    for (const TRect& r : dirty) {
        SetRectRgn(part.get(), r.Left, r.Top, r.Right, r.Bottom);
        CombineRgn(region.get(), region.get(), part.get(), RGN_OR);
    }
    // The clip is on the bitmap's DC only and is lifted when the function ends; the final copy to
    // the screen is not clipped, and outside the parts the bitmap still holds the last picture.
    struct TClip {
        HDC dc;
        TClip(HDC Dc, HRGN Region) : dc(Dc) { SelectClipRgn(dc, Region); }
        ~TClip() { SelectClipRgn(dc, nullptr); }
    } clip{cnv.Handle(), region.get()};

    SetBkMode(cnv.Handle(), TRANSPARENT);
    SavePaintState(cnv);
    cnv.Brush().SetColor(BackgroundColor);
    cnv.Brush().SetStyle(bsSolid);
    // Clipped to the dirty parts, so only they are cleared.
    cnv.FillRect(whole);
    RestorePaintState(cnv);

    PaintStrip(cnv, geometry, dirty);
    PaintKeys(cnv, geometry, dirty);

    // The outline is drawn after the strip and keys, so neither can cover it.
    cnv.Pen().SetColor(OutlineColor);
    cnv.Pen().SetWidth(2 * PianoTopMargin);
    FrameRectEx(cnv, whole, 0, 0, 0, 0, 0);
    RestorePaintState(cnv);

    FPaintBox->Canvas().Draw(0, 0, CachedBmp);
    // Recorded only after the whole paint has finished.
    FPainted = now;
}

namespace {

bool ReachesInto(const TRect& R, const std::vector<TRect>& Parts)
{
    TRect overlap;
    // An empty overlap counts as no contact, and an empty Parts reaches nothing.
    return std::any_of(Parts.begin(), Parts.end(), [&](const TRect& part) { return IntersectRect(overlap, R, part); });
}

} // namespace

void TKVPianoKeyboard::PaintStrip(TCanvas& Cnv, const TKVPianoGeometry& Geometry, const std::vector<TRect>& Dirty)
{
    if (!PianoFixed() && Geometry.KeyWidth > 0) {
        StoreCanvasState(Cnv, nullptr);
        ApplyCanvasState(Cnv, nullptr);
        // One cell per seven white keys, which is one octave. With KeyWidth 20 a cell is 140 wide;
        // a 700-pixel keys area gives 5 cells, named from PianoOctave() to PianoOctave()+4.
        const std::int32_t cellWidth = 7 * Geometry.KeyWidth;
        // Integer division drops a part-octave at the end.
        const std::int32_t cells = RectWidth(Geometry.KeysArea()) / cellWidth;
        Cnv.Font().SetColor(clWhite);
        for (std::int32_t i = 0; i < cells; ++i) {
            const std::int32_t octave = PianoOctave() + i;
            if (octave > 10) continue;
            const TRect cell{7 + cellWidth * i, 0, 7 + cellWidth * (i + 1), 22};
            if (!ReachesInto(cell, Dirty)) continue;
            DrawTextCenteredCanvas(Cnv, OctaveNames[static_cast<std::size_t>(octave)], cell, true, CentreFormat);
        }
    }
    // Runs in both branches; in fixed mode there is no strip.
    RestorePaintState(Cnv);
}

void TKVPianoKeyboard::PaintKeys(TCanvas& Cnv, const TKVPianoGeometry& Geometry, const std::vector<TRect>& Dirty)
{
    StoreCanvasState(Cnv, nullptr);
    const TRect area = Geometry.KeysArea();
    if (IsRectEmpty(area)) return;
    ApplyCanvasState(Cnv, nullptr);
    Cnv.Brush().SetColor(BackgroundColor);
    Cnv.Brush().SetStyle(bsSolid);
    // The gaps between keys show this background.
    Cnv.FillRect(area);
    // Every key that reaches into a dirty part, in the same order as always, so that black keys
    // stay on top of white ones. A key draws nothing outside its rectangle but its frame's right
    // and bottom line (labels are cut at the key's edges), which the extra pixel takes in.
    std::lock_guard lock(FCriticalSection);
    for (bool black : {false, true})
        for (std::int32_t key = Geometry.FirstKey(); key <= Geometry.LastKey(); ++key) {
            const TRect r = Geometry.KeyRect(key);
            if (TKVPianoGeometry::IsBlackKey(key) == black && ReachesInto({r.Left, r.Top, r.Right + 1, r.Bottom + 1}, Dirty))
                PaintKey(Cnv, Geometry, key);
        }
}

void TKVPianoKeyboard::PaintKey(TCanvas& Cnv, const TKVPianoGeometry& Geometry, std::int32_t Key)
{
    const bool black = TKVPianoGeometry::IsBlackKey(Key);
    // The bound keeps the FColorList index in range; a key is lit only when FKeysList holds it.
    const bool pressed = Key < PianoKeyCount && std::find(FKeysList.begin(), FKeysList.end(), Key) != FKeysList.end();
    const TRect r = Geometry.KeyRect(Key);
    if (pressed)
        Cnv.Brush().SetColor(FColorList[static_cast<std::size_t>(Key)]);
    else
        Cnv.Brush().SetColor(black ? clBlack : clWhite);
    // Unpressed black keys get a light frame; every other key gets a black one.
    Cnv.Pen().SetColor(black && !pressed ? BlackKeyFrameColor : clBlack);
    Cnv.FillRect(r);
    FrameRectEx(Cnv, r, 0, 0, 0, 0, 1);
    PaintLabel(Cnv, Key, r);
}

void TKVPianoKeyboard::PaintLabel(TCanvas& Cnv, std::int32_t Key, const TRect& R)
{
    const bool black = TKVPianoGeometry::IsBlackKey(Key);
    // klKey names every key; klNote numbers only white keys and marks their octave with dots.
    if (PianoLable() == klKey) {
        Cnv.Font().SetColor(black ? clWhite : clBlack);
        const std::int32_t offset = black ? BlackLabelOffset : WhiteLabelOffset;
        DrawTextTopCentered(Cnv.Handle(), NoteToName(Key), {R.Left, R.Top + offset, R.Right, R.Bottom}, true,
                            CentreFormat);
    } else if (PianoLable() == klNote && !black) {
        Cnv.Font().SetColor(clBlack);
        const std::int32_t y = R.Top + WhiteLabelOffset;
        HDC dc = Cnv.Handle();
        DrawTextTopCentered(dc, NoteToNumbered(static_cast<std::uint8_t>(Key)), {R.Left, y, R.Right, R.Bottom}, true,
                            CentreFormat);
        // Octave dots: above the digit for octaves over 5, below it for octaves under 5.
        const std::int32_t octave = static_cast<std::uint8_t>(Key / 12 + PianoOctave());
        const std::int32_t th = Cnv.TextHeight(".");
        // With a text height of 16, d is 8 - 4 = 4 pixels between dots.
        const std::int32_t d = th / 2 - th / 4;
        // The first dot sits 3d above the digit's top and each further one d higher; with d = 4,
        // that is y-12, then y-16.
        for (std::int32_t j = 1; j <= octave - 5; ++j)
            DrawTextTopCentered(dc, ".", {R.Left, y - j * d - 2 * d, R.Right, R.Bottom}, true, CentreFormat);
        // Below the digit, the dots fall at y+d, y+2d and so on; octave 3 gives two, at y+4 and
        // y+8 when d = 4.
        for (std::int32_t j = 1; j <= 5 - octave; ++j)
            DrawTextTopCentered(dc, ".", {R.Left, y + j * d, R.Right, R.Bottom}, true, CentreFormat);
    }
}

} // namespace kv
