#pragma once
// The piano roll: the song on a pitch-and-time grid with a key column, a ruler and an info
// strip, lit while it plays and edited with the mouse, with scroll bars, two zoom sliders and a
// zoom reset button. What it decides lives in TKVPianoRollCore; this class adds the windows, the
// painting in its layers and the mouse capture.
#include "gui/win/TScrollBar.h"
#include "gui/win/TSpeedButton.h"
#include "gui/win/TTrackBar.h"
#include "gui/win/TWinControl.h"
#include "piano/kvPianoRollCore.h"
#include "piano/win/kvPaintCommonCanvasState.h"
#include "piano/win/kvPaintCommonPanel.h"

#include <array>
#include <vector>

namespace kv {

// Colours of the pitch classes, shared by every roll; each roll's constructor draws them anew.
extern std::array<TColor, 12> PitchClassColors;

class TKVPianoRoll : public TWinControl, public TKVPianoRollCore, public TKVCanvasStateKeeper {
public:
    explicit TKVPianoRoll(TComponent* AOwner);
    ~TKVPianoRoll() override;
    std::string ClassName() const override { return "TKVPianoRoll"; }

    TPaintPanel* PaintBox() const { return FPaintBox; }
    TScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
    TScrollBar* VertScrollBar() const { return FVertScrollBar; }
    TTrackBar* HorzTrackBar() const { return FHorzTrackBar; }
    TTrackBar* VertTrackBar() const { return FVertTrackBar; }
    TSpeedButton* ResetButton() const { return FResetButton; }
    // The picture on the zoom reset button.
    TBitmap& ResetGlyph() { return FResetButton->Glyph(); }
    void SetResetGlyph(TBitmap& Value) { FResetButton->SetGlyph(Value); }

    LRESULT WndProc(UINT Msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void InvalidateRoll() override;
    void InvalidateCursor() override;
    TPoint PointerPosition() const override;
    void ConfineAndCapture(const TRect& NotesArea) override;
    void FreeAndRelease() override;
    bool PaintBoxHasCapture() const override;
    void ScrollBarsChanged() override;
    void ZoomChanged() override;
    void PointerShapeChanged() override;
    bool EraseBackground(HDC) override { return false; }

private:
    void PaintBoxPaint();
    // The last paint in play mode drew the edges (background, key column, ruler, info strip) from
    // the state they would be drawn from now, and kept a picture of them. Notes the state drawn now.
    bool EdgesUnchanged(const TKVPianoRollGeometry& G);
    // The edges drawn anew, or, when unchanged (a playing song's every tick), copied from the
    // picture the last paint kept of them.
    void PaintEdges(TCanvas& Cnv, const TKVPianoRollGeometry& G, bool Unchanged);
    // Everything drawn over the edges: the notes area with its notes and cursor, the frame and the
    // marks. Pixels written directly stay within Limit; the canvas's clipping bounds the rest.
    void PaintLayers(TCanvas& Cnv, const TKVPianoRollGeometry& G, const std::vector<TKVRollNote>& Notes,
                     const TRect& Limit);
    // Only the parts of the picture that changed are drawn, each as a paint of everything would
    // draw it there, and only they are copied to the screen.
    void PaintParts(TCanvas& Cnv, const TKVPianoRollGeometry& G, const std::vector<TKVRollNote>& Notes,
                    const std::vector<TRect>& Parts);
    void CopyKeptEdges(const TRect& Part);
    // The paint's decisions, returning the notes that may reach into the parts (not empty).
    std::vector<TKVRollNote> PaintPassWithin(const std::vector<TRect>& Parts, const TKVPianoRollGeometry& G);
    // Where the frames of the lit notes reach, within the paint box.
    std::vector<TRect> LitFrames(const TKVPianoRollGeometry& G);
    // A part the paint did not draw although the lit notes changed there is drawn by the next one.
    void InvalidateLitChangesOutside(const std::vector<TRect>& Before, const std::vector<TRect>& After,
                                     const std::vector<TRect>& Parts);
    // The parts, within the paint box, are drawn with the next paint.
    void InvalidateParts(const std::vector<TRect>& Parts);
    void PaintKeyColumn(TCanvas& Cnv, const TKVPianoRollGeometry& G);
    void PaintRuler(TCanvas& Cnv, const TKVPianoRollGeometry& G);
    void PaintInfo(TCanvas& Cnv, const TKVPianoRollGeometry& G);
    void PaintNotes(TCanvas& Cnv, const TKVPianoRollGeometry& G, const std::vector<TKVRollNote>& Notes,
                    const TRect& Limit);
    void PaintBand(TCanvas& Cnv);
    void PaintSelection(TCanvas& Cnv, const TKVPianoRollGeometry& G);
    void PaintIndications(TCanvas& Cnv, const TKVPianoRollGeometry& G, const TRect& Limit);
    TColor NoteColor(const TKVRollNote& Note) const;
    void SyncPaintBoxSize();

    TPaintPanel* FPaintBox = nullptr;
    TScrollBar* FHorzScrollBar = nullptr;
    TScrollBar* FVertScrollBar = nullptr;
    TTrackBar* FHorzTrackBar = nullptr;
    TTrackBar* FVertTrackBar = nullptr;
    TSpeedButton* FResetButton = nullptr;
    TBitmap tmpBmp;
    // What the edges were last drawn from; FEdgesDrawn is false when they must be drawn anew.
    struct TEdgesState {
        TKVPianoRollGeometry Geometry;
        TPoint Pointer;
        std::string Info;
    };
    TEdgesState FEdges;
    bool FEdgesDrawn = false;
    TBitmap FEdgesBmp;
    // What the last paint drew that a moving cursor changes: the cursor's column (-1: none) and the
    // frames of the lit notes.
    std::int32_t FPaintedCursorX = -1;
    std::vector<TRect> FPaintedLitFrames;
};

// No limit on the pixels a routine below writes.
inline constexpr TRect RollPaintAnywhere{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

// The grid of the notes area: every shown lane outlined, a line every 32nd note, darker on
// quarter notes. The lines are drawn once across all lanes.
// Only pixels within Limit are written.
void PaintRollGrid(TBitmap& Bmp, const TKVPianoRollGeometry& G, const TRect& Limit = RollPaintAnywhere);
// The notes in their colours, each filled where it lies inside Area and outlined with the
// bitmap canvas's pen on the edges that Area does not cut. Pixels are written only within Limit
// (outlines drawn through the canvas follow its clipping).
void PaintRollNotes(TBitmap& Bmp, const std::vector<TKVRollNote>& Notes, const std::vector<TColor>& Colors,
                    const TRect& Area, const TRect& Limit = RollPaintAnywhere);
// A vertical line from P1 to P2 (same x) when its x lies within Area's left and right edges,
// both included; the exclusive-or variant draws it in XOR.
void VerticalLine(TCanvas& Cnv, const TPoint& P1, const TPoint& P2, const TRect& Area);
void VerticalXorLine(TCanvas& Cnv, const TPoint& P1, const TPoint& P2, const TRect& Area);

} // namespace kv
