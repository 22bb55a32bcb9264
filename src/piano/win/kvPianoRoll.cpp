#include "piano/win/kvPianoRoll.h"

#include "gui/win/TApplication.h"
#include "midi/kvMidiCommon.h"
#include "piano/kvPaintCommonGeometry.h"
#include "piano/kvPaintCommonPixels.h"
#include "piano/win/kvPaintCommon.h"

#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>

namespace kv {

std::array<TColor, 12> PitchClassColors{};

namespace {

constexpr TColor BackgroundColor = 0x4D4333;
constexpr TColor LaneColor = 0x453B2B;
constexpr TColor QuarterLineColor = 0x3B3121;
constexpr TColor KeyColumnColor = 0x202020;
constexpr TColor StripColor = 0x473D2D;
constexpr TColor CursorColor = 0x00FFFF;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr std::int32_t FramePenWidth = 2 * RollBorder;
constexpr std::int32_t MarkPenWidth = 2;
constexpr std::uint8_t BandShading = 30;
constexpr UINT CornerFormat = DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS; // $8011
constexpr UINT KeyLabelFormat = DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS; // $8005
constexpr UINT RulerFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT InfoFormat = DT_CENTER | DT_VCENTER; // 5
constexpr std::int32_t InfoFontHeight = -12;         // 9 points
constexpr std::int32_t KeyLabelFontHeight = -8;      // 6 points
constexpr std::size_t RollCanvasObjectCache = 24;

void FillPitchClassColors()
{
    std::mt19937 random(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> channel(0, 126);
    for (TColor& color : PitchClassColors)
        color = RGBColor(static_cast<std::uint8_t>(127 + channel(random)), static_cast<std::uint8_t>(127 + channel(random)),
                         static_cast<std::uint8_t>(127 + channel(random)));
}

bool IsWhiteKeyRow(std::int32_t Row)
{
    switch (Row % 12) {
    case 0: case 2: case 4: case 6: case 7: case 9: case 11: return true;
    default: return false;
    }
}

// The paint box of the roll: it captures the mouse while a button is held, takes the focus on a
// click so that the wheel reaches it, reports the wheel, a capture taken elsewhere and the pointer
// leaving it, and knows from its own mouse messages whether the pointer is over it.
class TKVRollPaintBox : public TPaintPanel {
public:
    explicit TKVRollPaintBox(TComponent* AOwner) : TPaintPanel(AOwner) {}
    std::string ClassName() const override { return "TPanel"; }
    std::function<void(bool Down)> OnWheel;
    std::function<void()> OnCaptureLost;
    std::function<void()> OnSized;
    std::function<void()> OnPointerLeft;

    bool PointerInside() const { return FPointerInside; }

    LRESULT WndProc(UINT Msg, WPARAM wParam, LPARAM lParam) override
    {
        switch (Msg) {
        case WM_MOUSEMOVE:
            PointerCame();
            break;
        case WM_MOUSELEAVE:
            FPointerInside = false;
            if (OnPointerLeft) OnPointerLeft();
            return 0;
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_LBUTTONDBLCLK:
            PointerCame();
            SetFocus(Handle());
            if (GetCapture() != Handle()) SetCapture(Handle());
            break;
        case WM_LBUTTONUP: case WM_RBUTTONUP: {
            PointerCame();
            const LRESULT result = TPaintPanel::WndProc(Msg, wParam, lParam);
            if ((wParam & (MK_LBUTTON | MK_RBUTTON)) == 0 && GetCapture() == Handle()) ReleaseCapture();
            return result;
        }
        case WM_MOUSEWHEEL:
            if (OnWheel) OnWheel(GET_WHEEL_DELTA_WPARAM(wParam) < 0);
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != Handle() && OnCaptureLost) OnCaptureLost();
            return 0;
        default:
            break;
        }
        return TPaintPanel::WndProc(Msg, wParam, lParam);
    }

protected:
    void BoundsChanged() override
    {
        TPaintPanel::BoundsChanged();
        if (OnSized) OnSized();
    }

private:
    // The system reports the pointer leaving once for each time it is asked to.
    void PointerCame()
    {
        if (FPointerInside) return;
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = Handle();
        FPointerInside = TrackMouseEvent(&track) != FALSE;
    }

    bool FPointerInside = false;
};

using TRegion = std::unique_ptr<std::remove_pointer_t<HRGN>, decltype(&DeleteObject)>;

// How far the two-pixel frame of a lit or selected note reaches beyond its bar.
constexpr std::int32_t MarkReach = MarkPenWidth + 1;

TRect Grown(const TRect& R, std::int32_t By) { return {R.Left - By, R.Top - By, R.Right + By, R.Bottom + By}; }

std::int64_t RectArea(const TRect& R) { return IsRectEmpty(R) ? 0 : std::int64_t{RectWidth(R)} * RectHeight(R); }

// R lies wholly within the parts, which do not overlap (the rectangles of a region).
bool CoveredBy(const TRect& R, const std::vector<TRect>& Parts)
{
    std::int64_t covered = 0;
    for (const TRect& part : Parts) {
        TRect common;
        if (IntersectRect(common, R, part)) covered += RectArea(common);
    }
    return covered >= RectArea(R);
}

// Each part drawn alone costs as much again in drawing calls: parts whose bounding box is small
// are drawn as that one box.
std::vector<TRect> JoinedWhenSmall(const std::vector<TRect>& Parts, const TRect& Box)
{
    if (Parts.size() < 2) return Parts;
    TRect bounds = Parts.front();
    for (const TRect& part : Parts) {
        bounds.Left = std::min(bounds.Left, part.Left);
        bounds.Top = std::min(bounds.Top, part.Top);
        bounds.Right = std::max(bounds.Right, part.Right);
        bounds.Bottom = std::max(bounds.Bottom, part.Bottom);
    }
    if (RectArea(bounds) * 8 > RectArea(Box)) return Parts;
    return {bounds};
}

// Drawing a few small parts pays; a large or scattered region is drawn whole.
bool PartsWorthDrawingAlone(const std::vector<TRect>& Parts, const TRect& Box)
{
    constexpr std::size_t MostParts = 64;
    if (Parts.empty() || Parts.size() > MostParts) return false;
    std::int64_t area = 0;
    for (const TRect& part : Parts) area += RectArea(part);
    return area * 4 <= RectArea(Box);
}

// Left of and above every part of the paint box: where the pointer is taken to be when it is not
// over the box.
constexpr TPoint PointerAway{-1, -1};

void DrawVertical(TCanvas& Cnv, const TPoint& P1, const TPoint& P2, const TRect& Area, bool Xor)
{
    TRect r{P1.X, P1.Y, P2.X, P2.Y};
    const std::int32_t penWidth = Cnv.Pen().Width();
    GrowRect(r, penWidth - 1, 0);
    TRect met;
    if (!IntersectRect(met, r, Area)) {
        if (P1.X < Area.Left || P1.X > Area.Right) return;
        if (Xor)
            XorLine(Cnv, P1, P2);
        else
            DrawLine(Cnv.Handle(), P1, P2);
        return;
    }
    // A wide pen: one-pixel lines for every x of its width within the area.
    Cnv.Pen().SetWidth(1);
    for (std::int32_t x = met.Left; x < met.Right; ++x) {
        if (Xor)
            XorLine(Cnv, {x, met.Top}, {x, met.Bottom});
        else
            DrawLine(Cnv.Handle(), {x, met.Top}, {x, met.Bottom});
    }
    Cnv.Pen().SetWidth(penWidth);
}

} // namespace

namespace {

// Writes pixels of a top-down 24- or 32-bit image directly; what lies outside it is skipped.
class TPixelWriter {
public:
    // Only pixels within Limit are written.
    TPixelWriter(TBitmap& Bitmap, const TRect& Limit)
        : FBits(Bitmap.Empty() ? nullptr : Bitmap.ScanLine(0)), FBytesPerLine(Bitmap.BytesPerLine()),
          FBytesPerPixel(Bitmap.PixelFormat() == pf32bit ? 4 : 3)
    {
        if (!IntersectRect(FLimit, {0, 0, Bitmap.Width(), Bitmap.Height()}, Limit)) FBits = nullptr;
    }
    void Fill(TRect R, TColor Color)
    {
        if (FBits == nullptr || !IntersectRect(R, R, FLimit)) return;
        const std::uint32_t pixel = ColorToPixel(Color);
        for (std::int32_t y = R.Top; y < R.Bottom; ++y) {
            std::uint8_t* line = FBits + static_cast<std::ptrdiff_t>(y) * FBytesPerLine;
            if (FBytesPerPixel == 4) {
                std::fill(reinterpret_cast<std::uint32_t*>(line) + R.Left, reinterpret_cast<std::uint32_t*>(line) + R.Right,
                          pixel);
            } else {
                for (std::int32_t x = R.Left; x < R.Right; ++x) {
                    line[3 * x] = static_cast<std::uint8_t>(pixel);
                    line[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
                    line[3 * x + 2] = static_cast<std::uint8_t>(pixel >> 16);
                }
            }
        }
    }
    // The one-pixel border of the points from (L, T) to (R, B), both corners included: what a
    // closed one-pixel polyline through the rectangle's corners draws.
    void Border(const TRect& R, TColor Color)
    {
        Fill({R.Left, R.Top, R.Right + 1, R.Top + 1}, Color);
        Fill({R.Left, R.Bottom, R.Right + 1, R.Bottom + 1}, Color);
        Fill({R.Left, R.Top, R.Left + 1, R.Bottom + 1}, Color);
        Fill({R.Right, R.Top, R.Right + 1, R.Bottom + 1}, Color);
    }

    // One-pixel columns from Top to Bottom (exclusive), each in its colour, a later one over an
    // earlier one at the same x: what a one-pixel line per column draws, written a row at a time.
    void Columns(const std::vector<std::int32_t>& Xs, const std::vector<TColor>& Colors, std::int32_t Top,
                 std::int32_t Bottom)
    {
        if (FBits == nullptr) return;
        std::vector<std::int32_t> xs;
        std::vector<std::uint32_t> shown;
        for (std::size_t i = 0; i < Xs.size(); ++i) {
            if (Xs[i] < FLimit.Left || Xs[i] >= FLimit.Right) continue;
            xs.push_back(Xs[i]);
            shown.push_back(ColorToPixel(Colors[i]));
        }
        for (std::int32_t y = std::max(Top, FLimit.Top); y < std::min(Bottom, FLimit.Bottom); ++y) {
            std::uint8_t* line = FBits + static_cast<std::ptrdiff_t>(y) * FBytesPerLine;
            if (FBytesPerPixel == 4) {
                auto* pixels = reinterpret_cast<std::uint32_t*>(line);
                for (std::size_t i = 0; i < xs.size(); ++i) pixels[xs[i]] = shown[i];
            } else {
                for (std::size_t i = 0; i < xs.size(); ++i) {
                    std::uint8_t* p = line + 3 * static_cast<std::ptrdiff_t>(xs[i]);
                    p[0] = static_cast<std::uint8_t>(shown[i]);
                    p[1] = static_cast<std::uint8_t>(shown[i] >> 8);
                    p[2] = static_cast<std::uint8_t>(shown[i] >> 16);
                }
            }
        }
    }

private:
    std::uint8_t* FBits;
    TRect FLimit;
    std::int32_t FBytesPerLine, FBytesPerPixel;
};

} // namespace

void PaintRollNotes(TBitmap& Bmp, const std::vector<TKVRollNote>& Notes, const std::vector<TColor>& Colors,
                    const TRect& Area, const TRect& Limit)
{
    // Equal to filling each note's part inside the area through a scratch bitmap with a brush of
    // its colour, then outlining the edges the area does not cut with the canvas's pen; written
    // straight into the image, as thousands of notes would take thousands of drawing calls.
    TCanvas& cnv = Bmp.Canvas();
    const TPen& pen = cnv.Pen();
    const bool plainPen = pen.Width() <= 1 && pen.Style() == psSolid && pen.Mode() == pmCopy;
    TPixelWriter pixels(Bmp, Limit);
    for (std::size_t i = 0; i < Notes.size(); ++i) {
        const TRect& r = Notes[i].Rect;
        TRect shown, limited;
        // The outline of a bar lies on its last row and column: the bar grown by one pixel.
        if (!IntersectRect(shown, r, Area) || !IntersectRect(limited, Grown(r, 1), Limit)) continue;
        pixels.Fill(shown, Colors[i]);
        if (shown == r && plainPen) {
            pixels.Border(r, pen.Color());
        } else {
            ClippedFrameRect(cnv, r, Area, 0, 0, 0, 0, 0, true);
            GdiFlush();
        }
    }
}

void VerticalLine(TCanvas& Cnv, const TPoint& P1, const TPoint& P2, const TRect& Area)
{
    DrawVertical(Cnv, P1, P2, Area, false);
}

void VerticalXorLine(TCanvas& Cnv, const TPoint& P1, const TPoint& P2, const TRect& Area)
{
    DrawVertical(Cnv, P1, P2, Area, true);
}

void PaintRollGrid(TBitmap& Bmp, const TKVPianoRollGeometry& G, const TRect& Limit)
{
    const TRect area = G.NotesRect();
    const std::int32_t firstRow = G.VertPosition, lastRow = G.LastVisibleRow(false);
    if (lastRow < firstRow) return;
    TCanvas& cnv = Bmp.Canvas();
    cnv.Pen().SetWidth(1);
    cnv.Pen().SetColor(LaneColor);
    // Equal to outlining each lane with a one-pixel pen and drawing each line with one, written
    // straight into the image: a thousand lines would take a thousand drawing calls.
    TPixelWriter pixels(Bmp, Limit);
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        const TRect lane = G.RowRect(false, row);
        if (!IsRectEmpty(lane)) pixels.Border(lane, LaneColor);
    }
    // Lanes lie edge to edge and each one's lines cover it from its top to its bottom, so one line
    // from the first lane's top to the last lane's bottom paints the same pixels as a line per lane.
    const TRect first = G.RowRect(false, firstRow), last = G.RowRect(false, lastRow);
    const double quarters = static_cast<double>(RectWidth(area)) / G.QuarterNoteWidth;
    const std::int32_t lines = static_cast<std::int32_t>(std::ceil(quarters)) * 8 + 1;
    std::vector<std::int32_t> xs;
    std::vector<TColor> colors;
    for (std::int32_t i = 1; i <= lines; ++i) {
        const std::int32_t x = first.Left + (i * G.QuarterNoteWidth) / 8;
        // A line lies within the area's left and right edges, both included.
        if (x < area.Left || x > area.Right) continue;
        xs.push_back(x);
        colors.push_back(i % 8 == 0 ? QuarterLineColor : LaneColor);
    }
    pixels.Columns(xs, colors, first.Top, last.Bottom);
    // The pen as the last line left it.
    cnv.Pen().SetColor(lines % 8 == 0 ? QuarterLineColor : LaneColor);
}

TKVPianoRoll::TKVPianoRoll(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 500, 300);
    auto* paintBox = new TKVRollPaintBox(this);
    FPaintBox = paintBox;
    FPaintBox->SetName("PaintBox");
    FPaintBox->SetParent(this);
    FPaintBox->SetBounds(0, 0, 483, 283);
    FPaintBox->SetAnchors(akLeft | akTop | akRight | akBottom);
    FPaintBox->OnPaint = [this](TObject*) { PaintBoxPaint(); };
    FPaintBox->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, std::int32_t x, std::int32_t y) {
        SyncPaintBoxSize();
        PaintBoxMouseDown(b, s, x, y);
    };
    FPaintBox->OnMouseMove = [this](TObject*, TShiftState s, std::int32_t x, std::int32_t y) {
        SyncPaintBoxSize();
        PaintBoxMouseMove(s, x, y);
    };
    FPaintBox->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, std::int32_t x, std::int32_t y) {
        SyncPaintBoxSize();
        PaintBoxMouseUp(b, s, x, y);
    };
    FPaintBox->OnDblClick = [this](TObject*) { PaintBoxDblClick(); };
    paintBox->OnWheel = [this](bool Down) { MouseWheel(Down); };
    paintBox->OnCaptureLost = [this] { MouseCaptureLost(); };
    paintBox->OnSized = [this] { SyncPaintBoxSize(); };
    paintBox->OnPointerLeft = [this] { InvalidateRoll(); };

    FVertScrollBar = new TScrollBar(this);
    FVertScrollBar->SetName("VertScrollBar");
    FVertScrollBar->SetKind(sbVertical);
    FVertScrollBar->SetParent(this);
    FVertScrollBar->SetBounds(483, 0, RollScrollBarSize, 223);
    FVertScrollBar->SetAnchors(akTop | akRight | akBottom);
    FVertScrollBar->SetSmallChange(1);
    FVertScrollBar->SetLargeChange(4);

    FHorzScrollBar = new TScrollBar(this);
    FHorzScrollBar->SetName("HorzScrollBar");
    FHorzScrollBar->SetParent(this);
    FHorzScrollBar->SetBounds(0, 283, 423, RollScrollBarSize);
    FHorzScrollBar->SetAnchors(akLeft | akRight | akBottom);
    FHorzScrollBar->SetSmallChange(1);
    FHorzScrollBar->SetLargeChange(4);
    const auto scrolled = [this](TObject* Sender, std::int32_t Position) {
        ScrollBarScrolled(Sender == FVertScrollBar, Position);
    };
    FVertScrollBar->OnScroll = scrolled;
    FHorzScrollBar->OnScroll = scrolled;

    FResetButton = new TSpeedButton(this);
    FResetButton->SetName("ResetButton");
    FResetButton->SetParent(this);
    FResetButton->SetBounds(483, 283, RollScrollBarSize, RollScrollBarSize);
    FResetButton->SetAnchors(akRight | akBottom);
    FResetButton->SetHint("RESET");
    FResetButton->SetShowHint(true);
    FResetButton->OnClick = [this](TObject*) { ResetZoom(); };

    FVertTrackBar = new TTrackBar(this);
    FVertTrackBar->SetName("VertTrackBar");
    FVertTrackBar->SetOrientation(trVertical);
    FVertTrackBar->SetParent(this);
    FVertTrackBar->SetBounds(483, 223, RollScrollBarSize, 60);
    FVertTrackBar->SetAnchors(akRight | akBottom);
    FVertTrackBar->SetRange(RollMinQuarterHeight, RollMaxQuarterHeight);
    FVertTrackBar->SetFrequency(2);
    FVertTrackBar->SetThumbLength(10);
    FVertTrackBar->SetTabStop(false);
    FVertTrackBar->SetPosition(QuarterNoteHeight());

    FHorzTrackBar = new TTrackBar(this);
    FHorzTrackBar->SetName("HorzTrackBar");
    FHorzTrackBar->SetParent(this);
    FHorzTrackBar->SetBounds(423, 283, 60, RollScrollBarSize);
    FHorzTrackBar->SetAnchors(akRight | akBottom);
    FHorzTrackBar->SetRange(RollMinQuarterWidth, RollMaxQuarterWidth);
    FHorzTrackBar->SetFrequency(RollDefaultQuarterWidth / 2);
    FHorzTrackBar->SetThumbLength(10);
    FHorzTrackBar->SetTabStop(false);
    FHorzTrackBar->SetPosition(QuarterNoteWidth());
    const auto zoomed = [this](TObject* Sender) {
        if (Sender != FVertTrackBar)
            SetQuarterNoteWidth(FHorzTrackBar->Position());
        else
            SetQuarterNoteHeight(FVertTrackBar->Position());
    };
    FVertTrackBar->OnChange = zoomed;
    FHorzTrackBar->OnChange = zoomed;

    ScrollBarsChanged();
    SyncPaintBoxSize();
    CachedBmp.Canvas().Font().Assign(Font());
    // A paint goes through a dozen pens, brushes and fonts, the same ones each time.
    CachedBmp.Canvas().SetObjectCacheSize(RollCanvasObjectCache);
    FillPitchClassColors();
}

TKVPianoRoll::~TKVPianoRoll()
{
    try {
        ReleaseSoundingNotes();
    } catch (...) {
        // The owner's handler failed while the roll goes away: nothing is left to tell.
    }
    // The children outlive this part of the object: nothing of theirs may call back into it.
    FPaintBox->OnPaint = nullptr;
    FPaintBox->OnMouseDown = nullptr;
    FPaintBox->OnMouseMove = nullptr;
    FPaintBox->OnMouseUp = nullptr;
    FPaintBox->OnDblClick = nullptr;
    auto* paintBox = static_cast<TKVRollPaintBox*>(FPaintBox);
    paintBox->OnWheel = nullptr;
    paintBox->OnCaptureLost = nullptr;
    paintBox->OnSized = nullptr;
    paintBox->OnPointerLeft = nullptr;
    FVertScrollBar->OnScroll = nullptr;
    FHorzScrollBar->OnScroll = nullptr;
    FVertTrackBar->OnChange = nullptr;
    FHorzTrackBar->OnChange = nullptr;
    FResetButton->OnClick = nullptr;
    ClipCursor(nullptr);
    if (PaintBoxHasCapture()) ReleaseCapture();
}

LRESULT TKVPianoRoll::WndProc(UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Hidden, the roll paints no more: whatever it sounds is ended now.
    if (Msg == WM_SHOWWINDOW && wParam == FALSE) ReleaseSoundingNotes();
    return TWinControl::WndProc(Msg, wParam, lParam);
}

// --- hooks ----------------------------------------------------------------------------------

void TKVPianoRoll::SyncPaintBoxSize()
{
    if (FPaintBox) SetPaintBoxSize(FPaintBox->Width(), FPaintBox->Height());
}

void TKVPianoRoll::InvalidateRoll()
{
    FEdgesDrawn = false;
    if (FPaintBox) FPaintBox->Invalidate();
}

void TKVPianoRoll::InvalidateCursor()
{
    if (!FPaintBox) return;
    // Parts can be drawn alone only over a kept picture of the same edges.
    if (!FEdgesDrawn || PlayMode() != pmPlay || !(Geometry() == FEdges.Geometry)) {
        FPaintBox->Invalidate();
        return;
    }
    // What a cursor move changes: the cursor's old and new columns, the frames of the notes lit
    // until now (they may go out) and those of the notes under the new cursor (they may light up).
    const TKVPianoRollGeometry g = Geometry();
    const TRect area = g.NotesRect();
    const std::int64_t x = g.CursorX(CurrentTime());
    std::vector<TRect> changed = FPaintedLitFrames;
    for (const std::int64_t column : {std::int64_t{FPaintedCursorX}, x})
        if (column >= area.Left && column < area.Right) {
            const auto cx = static_cast<std::int32_t>(column);
            changed.push_back({cx, area.Top, cx + 1, area.Bottom});
        }
    for (const TRect& bar : VisibleNoteRectsAt(CurrentTime())) changed.push_back(Grown(bar, MarkReach));
    InvalidateParts(changed);
}

void TKVPianoRoll::InvalidateParts(const std::vector<TRect>& Parts)
{
    if (!FPaintBox->HandleAllocated()) return;
    // Asked for as one region: each request of its own is a round trip to the window system, and a
    // playing song asks with every tick.
    const TRect box = Geometry().PaintBoxRect();
    const TRegion all(CreateRectRgn(0, 0, 0, 0), &DeleteObject);
    const TRegion one(CreateRectRgn(0, 0, 0, 0), &DeleteObject);
    if (!all || !one) {
        FPaintBox->Invalidate();
        return;
    }
    bool any = false;
    for (const TRect& part : Parts) {
        TRect shown;
        if (!IntersectRect(shown, part, box)) continue;
        SetRectRgn(one.get(), shown.Left, shown.Top, shown.Right, shown.Bottom);
        CombineRgn(all.get(), all.get(), one.get(), RGN_OR);
        any = true;
    }
    if (any) InvalidateRgn(FPaintBox->Handle(), all.get(), FALSE);
}

TPoint TKVPianoRoll::PointerPosition() const
{
    // Where the box's own mouse messages last put the pointer. Asking the system instead costs a
    // round trip to the display server on some systems, and the roll paints with every tick of a
    // playing song: the tick after it would wait for it.
    const bool over = static_cast<const TKVRollPaintBox*>(FPaintBox)->PointerInside() || PaintBoxHasCapture();
    return over ? TKVPianoRollCore::PointerPosition() : PointerAway;
}

void TKVPianoRoll::ConfineAndCapture(const TRect& NotesArea)
{
    const TPoint topLeft = FPaintBox->ClientToScreen({NotesArea.Left, NotesArea.Top});
    const TPoint bottomRight = FPaintBox->ClientToScreen({NotesArea.Right, NotesArea.Bottom});
    const RECT clip{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    ClipCursor(&clip);
    if (GetCapture() != FPaintBox->Handle()) SetCapture(FPaintBox->Handle());
}

void TKVPianoRoll::FreeAndRelease()
{
    ClipCursor(nullptr);
}

bool TKVPianoRoll::PaintBoxHasCapture() const
{
    return FPaintBox->HandleAllocated() && GetCapture() == FPaintBox->Handle();
}

void TKVPianoRoll::ScrollBarsChanged()
{
    if (FHorzScrollBar) {
        FHorzScrollBar->SetRange(0, HorzMax());
        FHorzScrollBar->SetPosition(HorzPosition());
    }
    if (FVertScrollBar) {
        FVertScrollBar->SetRange(0, VertMax());
        FVertScrollBar->SetPosition(VertPosition());
    }
}

void TKVPianoRoll::ZoomChanged()
{
    if (FHorzTrackBar) FHorzTrackBar->SetPosition(QuarterNoteWidth());
    if (FVertTrackBar) FVertTrackBar->SetPosition(QuarterNoteHeight());
}

void TKVPianoRoll::PointerShapeChanged()
{
    switch (PointerShape()) {
    case rpSizeWE: FPaintBox->SetCursor(crSizeWE); break;
    case rpHand: FPaintBox->SetCursor(crHandPoint); break;
    default: FPaintBox->SetCursor(crDefault); break;
    }
}

// --- painting -------------------------------------------------------------------------------

TColor TKVPianoRoll::NoteColor(const TKVRollNote& Note) const
{
    // The track the note names, or the one holding it when the song has no such track.
    const TMyMidiTrack* track = MidiFile()->GetTrack(Note.On->Track());
    if (track == nullptr) track = MidiFile()->GetTrack(Note.TrackIndex);
    return track != nullptr ? track->TrackColor() : clWhite;
}

void TKVPianoRoll::PaintBoxPaint()
{
    SyncPaintBoxSize();
    // A paint cut short leaves no picture to draw parts over: the next one draws everything.
    struct TCutShort {
        bool& Kept;
        bool Done = false;
        ~TCutShort()
        {
            if (!Done) Kept = false;
        }
    } cutShort{FEdgesDrawn};
    // What reaches the screen is bounded by what the system asked for, whatever is drawn.
    const std::vector<TRect> asked = FPaintBox->TakeUpdateParts();
    const std::vector<TRect> parts = JoinedWhenSmall(asked, Geometry().PaintBoxRect());
    const std::vector<TRect> litBefore = std::move(FPaintedLitFrames);
    FPaintedLitFrames.clear();
    const TKVPianoRollGeometry g = Geometry();
    CachedBmp.SetSize(g.Width, g.Height);
    const bool edgesUnchanged = !CachedBmp.Empty() && EdgesUnchanged(g);
    // The picture kept from the last paint holds everything outside the parts.
    const bool partsAlone = edgesUnchanged && PartsWorthDrawingAlone(parts, g.PaintBoxRect());
    // What the paint decides (lit notes, hover and band selection) comes before the drawing; parts
    // drawn alone need only the notes that reach into them.
    const std::vector<TKVRollNote> notes = partsAlone ? PaintPassWithin(parts, g) : PaintPass();
    if (CachedBmp.Empty()) return;
    TCanvas& cnv = CachedBmp.Canvas();

    SetBkMode(cnv.Handle(), TRANSPARENT);
    SavePaintState(cnv);
    if (partsAlone) {
        PaintParts(cnv, g, notes, parts);
    } else {
        PaintEdges(cnv, g, edgesUnchanged);
        RestorePaintState(cnv);
        PaintLayers(cnv, g, notes, RollPaintAnywhere);
        FPaintBox->Canvas().Draw(0, 0, CachedBmp);
    }
    const std::int64_t cursor = g.CursorX(CurrentTime());
    const TRect area = g.NotesRect();
    FPaintedCursorX = cursor >= area.Left && cursor < area.Right ? static_cast<std::int32_t>(cursor) : -1;
    FPaintedLitFrames = LitFrames(g);
    if (partsAlone) InvalidateLitChangesOutside(litBefore, FPaintedLitFrames, asked);
    cutShort.Done = true;
}

std::vector<TKVRollNote> TKVPianoRoll::PaintPassWithin(const std::vector<TRect>& Parts, const TKVPianoRollGeometry& G)
{
    // The ticks of the parts' columns, a few pixels wider: a bar's outline lies one pixel beyond
    // it, and ticks and pixels round into each other.
    constexpr std::int32_t Slack = 4;
    std::int32_t left = Parts.front().Left, right = Parts.front().Right;
    for (const TRect& part : Parts) {
        left = std::min(left, part.Left);
        right = std::max(right, part.Right);
    }
    const std::int64_t origin = G.NotesRect().Left;
    return PaintPass(std::int64_t{G.StartTicks()} + G.PixelsToTicks(left - Slack - origin),
                     std::int64_t{G.StartTicks()} + G.PixelsToTicks(right + Slack - origin));
}

void TKVPianoRoll::PaintLayers(TCanvas& Cnv, const TKVPianoRollGeometry& G, const std::vector<TKVRollNote>& Notes,
                               const TRect& Limit)
{
    PaintNotes(Cnv, G, Notes, Limit);
    Cnv.Pen().SetColor(clBlack);
    Cnv.Pen().SetWidth(FramePenWidth);
    FrameRectEx(Cnv, G.PaintBoxRect(), 0, 0, 0, 0, 0);
    if (PlayMode() != pmPlay) {
        RestorePaintState(Cnv);
        PaintBand(Cnv);
        RestorePaintState(Cnv);
        PaintSelection(Cnv, G);
    }
    RestorePaintState(Cnv);
    PaintIndications(Cnv, G, Limit);
    RestorePaintState(Cnv);
}

void TKVPianoRoll::PaintParts(TCanvas& Cnv, const TKVPianoRollGeometry& G, const std::vector<TKVRollNote>& Notes,
                              const std::vector<TRect>& Parts)
{
    HDC image = Cnv.Handle();
    HDC screen = FPaintBox->Canvas().Handle();
    for (const TRect& part : Parts) {
        TRect shown;
        if (!IntersectRect(shown, part, G.PaintBoxRect())) continue;
        CopyKeptEdges(shown);
        // Every layer drawn as a paint of everything draws it, each pixel in the part exactly once.
        const TRegion clip(CreateRectRgn(shown.Left, shown.Top, shown.Right, shown.Bottom), &DeleteObject);
        {
            struct TClip {
                HDC dc;
                ~TClip() { SelectClipRgn(dc, nullptr); }
            } clipped{image};
            SelectClipRgn(image, clip.get());
            RestorePaintState(Cnv);
            PaintLayers(Cnv, G, Notes, shown);
        }
        BitBlt(screen, shown.Left, shown.Top, RectWidth(shown), RectHeight(shown), image, shown.Left, shown.Top, SRCCOPY);
    }
}

void TKVPianoRoll::CopyKeptEdges(const TRect& Part)
{
    GdiFlush();
    const std::int32_t bytesPerPixel = CachedBmp.PixelFormat() == pf32bit ? 4 : 3;
    const auto offset = static_cast<std::size_t>(Part.Left) * static_cast<std::size_t>(bytesPerPixel);
    const auto length = static_cast<std::size_t>(RectWidth(Part)) * static_cast<std::size_t>(bytesPerPixel);
    for (std::int32_t y = Part.Top; y < Part.Bottom; ++y)
        std::memcpy(CachedBmp.ScanLine(y) + offset, FEdgesBmp.ScanLine(y) + offset, length);
}

std::vector<TRect> TKVPianoRoll::LitFrames(const TKVPianoRollGeometry& G)
{
    std::vector<TRect> frames;
    for (TKVMidiEvent* note : LitNotes()) {
        TRect frame;
        const TRect bar = GetNoteRect(note);
        if (!IsRectEmpty(bar) && IntersectRect(frame, Grown(bar, MarkReach), G.PaintBoxRect())) frames.push_back(frame);
    }
    return frames;
}

void TKVPianoRoll::InvalidateLitChangesOutside(const std::vector<TRect>& Before, const std::vector<TRect>& After,
                                               const std::vector<TRect>& Parts)
{
    const auto changedOutside = [&Parts](const TRect& Frame, const std::vector<TRect>& Other) {
        return std::find(Other.begin(), Other.end(), Frame) == Other.end() && !CoveredBy(Frame, Parts);
    };
    std::vector<TRect> changed;
    for (const TRect& frame : Before)
        if (changedOutside(frame, After)) changed.push_back(frame);
    for (const TRect& frame : After)
        if (changedOutside(frame, Before)) changed.push_back(frame);
    if (!changed.empty()) InvalidateParts(changed);
}

bool TKVPianoRoll::EdgesUnchanged(const TKVPianoRollGeometry& G)
{
    // Band and selection marks are drawn only outside play mode: a paint there draws all anew.
    TEdgesState now{G, PointerPosition(), InfoText()};
    const bool same = FEdgesDrawn && PlayMode() == pmPlay && now.Geometry == FEdges.Geometry &&
                      now.Pointer == FEdges.Pointer && now.Info == FEdges.Info &&
                      FEdgesBmp.Width() == CachedBmp.Width() && FEdgesBmp.Height() == CachedBmp.Height();
    FEdges = std::move(now);
    if (!same) FEdgesDrawn = false;
    return same;
}

void TKVPianoRoll::PaintEdges(TCanvas& Cnv, const TKVPianoRollGeometry& G, bool Unchanged)
{
    // The picture as it stood before the notes were drawn, every pixel of it.
    const auto bits = [](TBitmap& Bmp) { return Bmp.ScanLine(0); };
    const std::size_t size = static_cast<std::size_t>(CachedBmp.BytesPerLine()) * static_cast<std::size_t>(CachedBmp.Height());
    if (Unchanged) {
        GdiFlush();
        std::memcpy(bits(CachedBmp), bits(FEdgesBmp), size);
        return;
    }
    FEdgesDrawn = false;
    Cnv.Brush().SetColor(BackgroundColor);
    Cnv.Brush().SetStyle(bsSolid);
    Cnv.FillRect(G.PaintBoxRect());
    RestorePaintState(Cnv);
    PaintKeyColumn(Cnv, G);
    RestorePaintState(Cnv);
    PaintRuler(Cnv, G);
    RestorePaintState(Cnv);
    PaintInfo(Cnv, G);
    if (PlayMode() != pmPlay) return;
    FEdgesBmp.SetSize(CachedBmp.Width(), CachedBmp.Height());
    if (FEdgesBmp.Empty() || FEdgesBmp.BytesPerLine() != CachedBmp.BytesPerLine()) return;
    GdiFlush();
    std::memcpy(bits(FEdgesBmp), bits(CachedBmp), size);
    FEdgesDrawn = true;
}

void TKVPianoRoll::PaintKeyColumn(TCanvas& Cnv, const TKVPianoRollGeometry& G)
{
    const TRect column = G.KeyColumnRect();
    Cnv.Brush().SetColor(KeyColumnColor);
    Cnv.Brush().SetStyle(bsSolid);
    Cnv.FillRect(column);

    StoreCanvasState(Cnv, nullptr);
    Cnv.Font().SetColor(clWhite);
    Cnv.Font().SetBold(true);
    DrawTextCentered(Cnv.Handle(), "Tavrona", {column.Left, column.Top, column.Right, G.RulerRect().Bottom}, true,
                     CornerFormat);
    ApplyCanvasState(Cnv, nullptr);

    for (std::int32_t row = G.VertPosition; row <= G.LastVisibleRow(true); ++row) {
        const TRect lane = G.RowRect(true, row);
        const std::int32_t half = lane.Right / 2;
        if (IsWhiteKeyRow(row)) {
            Cnv.Brush().SetColor(clWhite);
            Cnv.FillRect({lane.Left, lane.Top, lane.Right, lane.Bottom - 1});
            if (row % 12 == 11) {
                StoreCanvasState(Cnv, nullptr);
                Cnv.Font().SetName("Terminal");
                Cnv.Font().SetHeight(KeyLabelFontHeight);
                Cnv.Font().SetColor(InvertColor(PitchClassColors[11]));
                DrawTextTopCentered(Cnv.Handle(), NoteToName(static_cast<std::uint8_t>(RollLastRow - row)),
                                    {half, lane.Top - 1, lane.Right, lane.Bottom - 1}, true, KeyLabelFormat);
                ApplyCanvasState(Cnv, nullptr);
            }
        } else {
            StoreCanvasState(Cnv, nullptr);
            const TRect black{lane.Left + 1, lane.Top - 1, half, lane.Bottom + 1};
            Cnv.Brush().SetColor(clBlack);
            Cnv.FillRect(black);
            Cnv.Pen().SetColor(clWhite);
            FrameRectEx(Cnv, black, 0, 0, 0, 0, 0);
            const TRect white{half, lane.Top - 1, lane.Right, lane.Bottom + 1};
            Cnv.Brush().SetColor(clWhite);
            Cnv.FillRect(white);
            Cnv.Pen().SetColor(clBlack);
            const std::int32_t y = white.Top + RectHalfHeight(white);
            CanvasLine(Cnv, {white.Left, y}, {white.Right, y});
            ApplyCanvasState(Cnv, nullptr);
        }
    }
    RestorePaintState(Cnv);
    FrameRectEx(Cnv, column, 0, 0, 0, 0, 0);
}

void TKVPianoRoll::PaintRuler(TCanvas& Cnv, const TKVPianoRollGeometry& G)
{
    const TRect ruler = G.RulerRect();
    Cnv.Brush().SetColor(StripColor);
    Cnv.Brush().SetStyle(bsSolid);
    Cnv.FillRect(ruler);
    StoreCanvasState(Cnv, nullptr);
    const std::int32_t width = RectWidth(ruler);
    for (std::int32_t i = G.QuarterNoteWidth; i <= width; i += G.QuarterNoteWidth) {
        Cnv.Pen().SetColor(clWhite);
        Cnv.Pen().SetWidth(1);
        Cnv.Font().SetColor(clWhite);
        Cnv.Font().SetBold(false);
        const std::int32_t tick = RollRulerHeight - Cnv.TextHeight("1234567890");
        const std::string label = std::to_string(i / G.QuarterNoteWidth + G.HorzPosition);
        const SIZE size = Cnv.TextExtent(label);
        const std::int32_t x = ruler.Left + i - size.cx / 2;
        TRect box;
        IntersectRect(box, {x, ruler.Bottom - size.cy - 1, x + size.cx, ruler.Bottom}, ruler);
        DrawTextCentered(Cnv.Handle(), label, box, true, RulerFormat);
        VerticalLine(Cnv, {ruler.Left + i, ruler.Top}, {ruler.Left + i, ruler.Top + tick}, ruler);
    }
    ApplyCanvasState(Cnv, nullptr);
    const TPoint p = PointerPosition();
    if (PtInRect(G.NotesRect(), p) || PtInRect(ruler, p)) {
        Cnv.Pen().SetColor(CursorColor);
        Cnv.Pen().SetWidth(1);
        VerticalXorLine(Cnv, {p.X, ruler.Top}, {p.X, ruler.Bottom}, ruler);
    }
}

void TKVPianoRoll::PaintInfo(TCanvas& Cnv, const TKVPianoRollGeometry& G)
{
    const TRect info = G.InfoRect();
    Cnv.Brush().SetColor(StripColor);
    Cnv.Brush().SetStyle(bsSolid);
    Cnv.FillRect(info);
    Cnv.Font().SetName(Font().Name());
    Cnv.Font().SetColor(clWhite);
    Cnv.Font().SetHeight(InfoFontHeight);
    DrawTextCentered(Cnv.Handle(), InfoText(), info, true, InfoFormat);
}

void TKVPianoRoll::PaintNotes(TCanvas& Cnv, const TKVPianoRollGeometry& G, const std::vector<TKVRollNote>& Notes,
                              const TRect& Limit)
{
    StoreCanvasState(Cnv, nullptr);
    const TRect area = G.NotesRect();
    if (IsRectEmpty(area)) return;
    ApplyCanvasState(Cnv, nullptr);
    Cnv.Brush().SetColor(BackgroundColor);
    Cnv.Brush().SetStyle(bsSolid);
    Cnv.FillRect(area);
    PaintRollGrid(CachedBmp, G, Limit);

    ApplyCanvasState(Cnv, nullptr);
    std::vector<TColor> colors;
    colors.reserve(Notes.size());
    for (const TKVRollNote& note : Notes) colors.push_back(NoteColor(note));
    PaintRollNotes(CachedBmp, Notes, colors, area, Limit);

    ApplyCanvasState(Cnv, nullptr);
    const std::int64_t x = G.CursorX(CurrentTime());
    if (x >= area.Left && x < area.Right) {
        Cnv.Pen().SetColor(CursorColor);
        Cnv.Pen().SetWidth(1);
        const auto cx = static_cast<std::int32_t>(x);
        VerticalXorLine(Cnv, {cx, area.Top}, {cx, area.Bottom}, area);
    }
}

void TKVPianoRoll::PaintBand(TCanvas& Cnv)
{
    const TRect band = SelectMouseRect();
    if (IsRectEmpty(band)) return;
    Cnv.Pen().SetColor(clHighlight);
    FrameRectEx(Cnv, band, 0, 0, 0, 0, MarkPenWidth);
    BlendRect(CachedBmp, band, clHighlight, BandShading);
}

void TKVPianoRoll::PaintSelection(TCanvas& Cnv, const TKVPianoRollGeometry& G)
{
    for (TKVMidiEvent* note : SelectedNotes()) {
        const TRect r = GetNoteRect(note);
        ApplyCanvasState(Cnv, nullptr);
        Cnv.Pen().SetColor(clWhite);
        ClippedFrameRect(Cnv, r, G.NotesRect(), 0, 0, 0, 0, MarkPenWidth, false);
    }
}

void TKVPianoRoll::PaintIndications(TCanvas& Cnv, const TKVPianoRollGeometry& G, const TRect& Limit)
{
    for (TKVMidiEvent* note : LitNotes()) {
        const TRect r = GetNoteRect(note);
        TRect reached;
        if (!IntersectRect(reached, Grown(r, MarkReach), Limit)) continue;
        ApplyCanvasState(Cnv, nullptr);
        Cnv.Pen().SetColor(CursorColor);
        Cnv.Brush().SetStyle(bsClear);
        ClippedFrameRect(Cnv, r, G.NotesRect(), 0, 0, 0, 0, MarkPenWidth, false);
    }
}

} // namespace kv
