// The piano roll in a real window: the pixels of ticks, notes cut by the notes area, lit frames,
// and posted mouse messages that edit the song.
#include "piano/win/kvPianoRoll.h"

#include "gui/win/TApplication.h"
#include "gui/win/TForm.h"
#include "piano/kvPaintCommonGeometry.h"
#include "piano/kvPaintCommonPixels.h"
#include "piano/win/kvPaintCommon.h"
#include "piano/kvPianoRollTestSupport.h"
#include "support/HostRequirements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::FindNote;
using test::MakeRollSong;
using test::RollNote;

// Show gives every track this color, so a cached-bitmap pixel equal to ColorToPixel(NoteFill)
// marks the inside of a note; the pixel-count test relies on no other part of the picture using
// it.
constexpr TColor NoteFill = 0x00FF00;
// The color of empty grid cells in the roll, and the fill the two bitmap-comparison tests give
// their bitmaps before drawing.
constexpr TColor Background = 0x4D4333;
// The frame color the lit-notes test expects around a note that is sounding at the current time.
constexpr TColor Yellow = 0x00FFFF;

// Each test gets a fresh form holding a 640x360 roll at the top-left of the screen, with reported
// exceptions collected in errors and every MIDI event the roll emits logged in sound; most tests
// end by expecting errors to be empty.
class RollWindow : public ::testing::Test {
protected:
    // Capture and cursor clipping need the foreground: this suite's windows live on a desktop of
    // their own (see the on-screen piano's window tests).
    static void SetUpTestSuite()
    {
        // Static, so the desktop is created once per process; if creation fails the thread stays
        // on its current desktop and the tests run there.
        static HDESK desktop = CreateDesktopW(L"KvPianoRollTest", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (desktop) SetThreadDesktop(desktop);
    }
    RollWindow()
    {
        // The handler captures this, so the destructor clears it again before the fixture is gone.
        Application()->OnException = [this](const std::string& message) { errors.push_back(message); };
        form = new TForm(&owner);
        form->SetClientSize(660, 380);
        // The bounds reuse the form's own size and put it at screen 0,0, so PostMouse can move the
        // real cursor to the point each posted message names.
        form->SetBounds(0, 0, form->Width(), form->Height());
        form->Show();
        roll = new TKVPianoRoll(form);
        roll->SetParent(form);
        // At 640x360 the first test expects a 623x343 paint box, so 17 pixels on the right and
        // bottom are left for the scroll bars.
        roll->SetBounds(0, 0, 640, 360);
        // Every note-on and note-off passes through sound, so tests can count them and check that
        // nothing is left sounding.
        roll->OnMidiEvent = [this](TKVMidiEvent* e) { sound.Take(e); };
        // Handles the messages that showing the form and creating the roll queued before any test
        // body runs.
        Pump();
    }
    ~RollWindow() override
    {
        // The form goes before the members are destroyed, so song, declared later, is freed only
        // after the roll that points at it.
        delete form;
        form = nullptr;
        Application()->OnException = nullptr;
    }
    // A song whose highest note 72 comes to the top row (59); its tracks fill notes in green.
    void Show(std::vector<RollNote> notes)
    {
        // RollNote values read as track, pitch, start tick and end tick; this note sits on track 0
        // so it never collides with the tests' own notes on track 1.
        notes.push_back({0, 72, 0, 10});
        song = MakeRollSong(480, notes, 2);
        // Colors every track the same, so a note's fill does not depend on which track holds it.
        for (int t = 0; t < song->TrackCount(); ++t) song->GetTrack(t)->SetTrackColor(NoteFill);
        // The roll gets a raw pointer: song must stay alive while the roll can still paint.
        roll->SetMidiFile(song.get());
        Pump();
    }
    void Pump()
    {
        // Handles posted messages, then UpdateWindow paints any invalid part of the box at once,
        // then a second pass handles whatever painting posted.
        Application()->ProcessMessages();
        UpdateWindow(roll->PaintBox()->Handle());
        Application()->ProcessMessages();
    }
    std::uint32_t Pixel(int x, int y)
    {
        // Reads the roll's off-screen picture, not the screen, treating each row as 32-bit pixels
        // and dropping the top byte so values compare against ColorToPixel.
        return reinterpret_cast<const std::uint32_t*>(roll->CachedBmp.ScanLine(y))[x] & 0xFFFFFF;
    }
    void PostMouse(UINT msg, WPARAM keys, int x, int y)
    {
        const TPoint screen = roll->PaintBox()->ClientToScreen({x, y});
        // The real cursor is moved too, so the system's pointer position agrees with the
        // coordinates carried in the posted message.
        SetCursorPos(screen.X, screen.Y);
        // Posted, not sent, so the message arrives through the queue the way real input does; Pump
        // then delivers it and repaints.
        PostMessageW(roll->PaintBox()->Handle(), msg, keys, MAKELPARAM(x, y));
        Pump();
    }
    void Click(int x, int y, bool right = false)
    {
        // A move comes first so the roll sees the pointer over the point before the button goes
        // down.
        PostMouse(WM_MOUSEMOVE, 0, x, y);
        PostMouse(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, x, y);
        PostMouse(right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, x, y);
    }
    static bool CursorFree()
    {
        // With no clipping, GetClipCursor reports the whole screen, so any smaller rectangle means
        // the cursor is still confined.
        RECT clip;
        GetClipCursor(&clip);
        return clip.left <= 0 && clip.top <= 0 && clip.right >= GetSystemMetrics(SM_CXSCREEN) &&
               clip.bottom >= GetSystemMetrics(SM_CYSCREEN);
    }
    TPoint Middle(const TKVMidiEvent* note)
    {
        const TRect r = roll->GetNoteRect(note);
        // Integer centre of the note's rectangle; the 190..254 note gives x 222.
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    // Declared first, so it is destroyed last, after everything the form and roll refer to.
    TComponent owner{nullptr};
    TForm* form = nullptr;
    TKVPianoRoll* roll = nullptr;
    // Destroyed after the destructor body has deleted the form, so the roll never outlives the
    // song it shows.
    std::unique_ptr<TKVMidiFile> song;
    test::SoundLog sound;
    std::vector<std::string> errors;
};

TEST_F(RollWindow, ChildrenFollowTheRollsSize)
{
    EXPECT_EQ(roll->PaintBox()->Width(), 623);
    EXPECT_EQ(roll->PaintBox()->Height(), 343);
    EXPECT_EQ(roll->VertScrollBar()->Left(), 623);
    EXPECT_EQ(roll->HorzScrollBar()->Top(), 343);
    EXPECT_EQ(roll->HorzTrackBar()->Position(), 64);
    // The vertical track bar shows QuarterNoteHeight: at 6 each row is 8 pixels (6 + 2), the row
    // pitch the later tests compute with.
    EXPECT_EQ(roll->VertTrackBar()->Position(), 6);
    roll->SetQuarterNoteWidth(0); // as a settings file may say
    // The test expects a width of 0 to bring the bar to 16 rather than to 0.
    EXPECT_EQ(roll->HorzTrackBar()->Position(), 16);
    roll->HorzTrackBar()->SetPosition(128);
    // The link runs both ways: moving the bar sets QuarterNoteWidth.
    EXPECT_EQ(roll->QuarterNoteWidth(), 128);
}

TEST_F(RollWindow, NotesStandAtThePixelsOfTheirTicks)
{
    Show({{1, 60, 960, 1440}});
    const TRect r = roll->GetNoteRect(FindNote(*song, 60, 960));
    // Tick 0 is at x 62 and a quarter is 480 ticks over 64 pixels, so 960..1440 maps to 62 + 128 =
    // 190 through 62 + 192 = 254; pitch 60 is row 71, whose 8-pixel row starts at 21 + 12 * 8 =
    // 117, and the note is inset one pixel, giving 118..124.
    ASSERT_EQ(r, Rect(190, 21 + (71 - 59) * 8 + 1, 254, 21 + (72 - 59) * 8 - 1));
    const int y = (r.Top + r.Bottom) / 2;
    EXPECT_EQ(Pixel(190, y), ColorToPixel(clBlack)); // outline
    EXPECT_EQ(Pixel(191, y), ColorToPixel(NoteFill));
    EXPECT_EQ(Pixel(252, y), ColorToPixel(NoteFill));
    // x 182 is 190 - 8, the grid line just before the note; 188 falls between lines and shows
    // plain background.
    EXPECT_EQ(Pixel(182, y), ColorToPixel(0x453B2B)); // a grid line every 8 pixels at 64 per quarter
    EXPECT_EQ(Pixel(188, y), ColorToPixel(Background));
    // x 126 is 62 + 64, the first quarter boundary.
    EXPECT_EQ(Pixel(62 + 64, y), ColorToPixel(0x3B3121)); // darker on quarter notes
    // Ruler ticks: white at the top of x = 126, 190, ..., none at the left edge.
    EXPECT_EQ(Pixel(126, 1), ColorToPixel(clWhite));
    EXPECT_EQ(Pixel(190, 1), ColorToPixel(clWhite));
    // x 158 lies halfway between the white ticks at 126 and 190, and the test expects no white
    // there.
    EXPECT_EQ(Pixel(158, 1), ColorToPixel(0x473D2D));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RollWindow, ANoteOnThatNoNoteOffEndsIsFilledToItsTracksEnd)
{
    // The second note runs to 1920, which makes 1920 the end of track 1.
    Show({{1, 60, 960, RollNote::NoNoteOff}, {1, 62, 0, 1920}});
    const TKVMidiEvent* note = FindNote(*song, 60, 960);
    // No note-off is paired with this note-on.
    ASSERT_EQ(note->RelatedEvent(), nullptr);
    const TRect r = roll->GetNoteRect(note);
    // The right edge is 62 + 1920 / 480 * 64 = 318, the track's end, not the edge of the view.
    ASSERT_EQ(r, Rect(190, 21 + (71 - 59) * 8 + 1, 318, 21 + (72 - 59) * 8 - 1));
    const int y = (r.Top + r.Bottom) / 2;
    EXPECT_EQ(Pixel(190, y), ColorToPixel(clBlack));
    EXPECT_EQ(Pixel(191, y), ColorToPixel(NoteFill));
    EXPECT_EQ(Pixel(317, y), ColorToPixel(NoteFill));
    // The outline closes the note at 318, and background starts right after it.
    EXPECT_EQ(Pixel(318, y), ColorToPixel(clBlack));
    EXPECT_EQ(Pixel(319, y), ColorToPixel(Background));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RollWindow, NoteCutByTheLeftEdgeHasNoLeftOutline)
{
    Show({{1, 60, 480, 4800}});
    // Scrolls right so that the note's start, at x 126 when unscrolled, now lies left of the notes
    // area's first column, 62.
    roll->SetHorzPosition(2);
    Pump();
    const TRect r = roll->GetNoteRect(FindNote(*song, 60, 480));
    ASSERT_LT(r.Left, 62);
    const int y = (r.Top + r.Bottom) / 2;
    // x 62, where a left outline would be, holds fill because the note is cut there.
    EXPECT_EQ(Pixel(62, y), ColorToPixel(NoteFill));
    EXPECT_EQ(Pixel(63, y), ColorToPixel(NoteFill));
    EXPECT_EQ(Pixel(r.Right - 1, y), ColorToPixel(NoteFill));
    EXPECT_EQ(Pixel(r.Right, y), ColorToPixel(clBlack));
    EXPECT_EQ(Pixel(62, r.Top), ColorToPixel(clBlack)); // its top edge still runs to the area's edge
}

TEST_F(RollWindow, NothingIsDrawnOutsideTheNotesArea)
{
    // Notes reaching past every side: before the view, after it, above and below the shown rows.
    Show({{1, 60, 0, 96000}, {1, 70, 480, 1440}, {1, 20, 480, 1440}, {1, 71, 0, 960}, {1, 30, 0, 96000}});
    // Scrolled by one, so the notes starting at tick 0 also cross the left edge.
    roll->SetHorzPosition(1);
    Pump();
    const TRect area = roll->Geometry().NotesRect();
    int outside = 0, inside = 0;
    for (int y = 0; y < roll->CachedBmp.Height(); ++y)
        for (int x = 0; x < roll->CachedBmp.Width(); ++x)
            if (Pixel(x, y) == ColorToPixel(NoteFill)) ++(PtInRect(area, {x, y}) ? inside : outside);
    // Requiring some inside pixels keeps the zero outside from passing on a picture with no notes
    // at all.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(RollWindow, LitNotesAreFramedAndGoSilentWhenTheRollIsHidden)
{
    Show({{1, 60, 960, 1440}, {1, 64, 960, 1920}});
    // Tick 1000 lies inside both notes (960..1440 and 960..1920), so both start sounding: two
    // note-ons.
    roll->SetCurrentTime(1000);
    Pump();
    EXPECT_EQ(sound.ons, 2);
    const TRect r = roll->GetNoteRect(FindNote(*song, 64, 960));
    // Both the top edge and the left edge of the lit note are expected in the frame color.
    EXPECT_EQ(Pixel((r.Left + r.Right) / 2, r.Top), ColorToPixel(Yellow));
    EXPECT_EQ(Pixel(r.Left, (r.Top + r.Bottom) / 2), ColorToPixel(Yellow));
    // The play cursor at x = 61 + 133.
    EXPECT_NE(Pixel(194, 30), ColorToPixel(Background));
    // Two columns to the right of the cursor the background shows again.
    EXPECT_EQ(Pixel(196, 30), ColorToPixel(Background));

    // Hiding the roll ends both sounding notes.
    roll->SetVisible(false);
    Pump();
    EXPECT_EQ(sound.offs, 2);
    EXPECT_TRUE(sound.Silent());
}

TEST_F(RollWindow, PostedClicksInsertMoveAndDeleteNotes)
{
    Show({{1, 65, 1920, 2400}});
    roll->SetPlayMode(pmInsert);
    // Pitch 60 is row 71, 12 rows below the top: y = 22 + 12 x 8 + 4.
    Click(189, 22 + 12 * 8 + 4);
    TKVMidiEvent* inserted = FindNote(*song, 60, 960);
    ASSERT_NE(inserted, nullptr);
    // A new note is one quarter, 480 ticks, long.
    EXPECT_EQ(inserted->TimeLength(), 480);

    // Drag it a quarter note right and two rows up; the release lies outside the notes area.
    roll->SetPlayMode(pmEdit);
    const TPoint p = Middle(inserted);
    // Pressing 20 pixels left of the centre still lands on the 64-pixel-wide note.
    PostMouse(WM_MOUSEMOVE, 0, p.X - 20, p.Y);
    PostMouse(WM_LBUTTONDOWN, MK_LBUTTON, p.X - 20, p.Y);
    // Pressing on a note in edit mode sounds it once.
    EXPECT_EQ(sound.ons, 1);
    EXPECT_EQ(GetCapture(), roll->PaintBox()->Handle());
    // kWineXLibrariesHint is added to the failure message.
    EXPECT_FALSE(CursorFree()) << "the cursor was not clipped to the notes area: " << kWineXLibrariesHint;
    // From the press point, +64 pixels is one quarter (480 ticks): 960 to 1440; -16 pixels is two
    // 8-pixel rows up: pitch 60 to 62.
    PostMouse(WM_MOUSEMOVE, MK_LBUTTON, p.X + 44, p.Y - 16);
    PostMouse(WM_LBUTTONUP, 0, p.X + 44, p.Y - 16);
    EXPECT_EQ(inserted->StartTime(), 1440);
    EXPECT_EQ(inserted->Data1(), 62);
    // After the release the box no longer holds the capture, the cursor is unclipped and the
    // dragged note has stopped sounding.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(CursorFree());
    EXPECT_TRUE(sound.Silent());

    // A right click deletes the note under the pointer in insert mode.
    roll->SetPlayMode(pmInsert);
    const TPoint q = Middle(inserted);
    Click(q.X, q.Y, true);
    EXPECT_EQ(FindNote(*song, 62, 1440), nullptr);
    // Only the note under the pointer goes: the pitch-65 note stays.
    EXPECT_NE(FindNote(*song, 65, 1920), nullptr);
    EXPECT_TRUE(sound.Silent());
    EXPECT_TRUE(errors.empty());
}

TEST_F(RollWindow, ScrollBarsWheelResetAndDoubleClick)
{
    // Pitches 40 to 72 make 33 distinct notes, and the note lasting to 48000 makes the song wide
    // enough to scroll sideways.
    Show({{1, 60, 960, 1440}, {1, 40, 0, 48000}});
    ASSERT_EQ(roll->VertPosition(), 59);
    // Sent, so it is handled before the call returns; lParam names the scroll bar, as Windows does
    // for scroll-bar messages.
    SendMessageW(roll->Handle(), WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(roll->VertScrollBar()->Handle()));
    // One page down moves the top row from 59 to 63.
    EXPECT_EQ(roll->VertPosition(), 63);
    EXPECT_EQ(roll->NotePosition(), 63);
    SendMessageW(roll->Handle(), WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(roll->HorzScrollBar()->Handle()));
    EXPECT_EQ(roll->HorzPosition(), 1);
    // One notch down (a negative delta), posted to the box, moves the view one row: 63 to 64, with
    // the scroll bar following.
    PostMessageW(roll->PaintBox()->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    Pump();
    EXPECT_EQ(roll->VertPosition(), 64);
    EXPECT_EQ(roll->VertScrollBar()->Position(), 64);

    // The reset button fits the song's 33 pitches: (343 - 19 - 21) / 33 - 2 = 7 pixels a note.
    roll->SetQuarterNoteWidth(200);
    // Both button messages are posted inside the button, then one Pump delivers them in order.
    PostMessageW(roll->ResetButton()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(roll->ResetButton()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(roll->QuarterNoteWidth(), 64);
    EXPECT_EQ(roll->QuarterNoteHeight(), 7);
    // The track bar follows the new note height.
    EXPECT_EQ(roll->VertTrackBar()->Position(), 7);

    // Back to the start of the song, so the note at 960 is in view.
    roll->SetHorzPosition(0);
    roll->SetPlayMode(pmEdit);
    std::vector<TKVMidiEvent*> doubleClicked;
    roll->OnDblClickNote = [&](TKVMidiEvent* e) { doubleClicked.push_back(e); };
    TKVMidiEvent* note = FindNote(*song, 60, 960);
    const TPoint p = Middle(note);
    // A full click first, then the double-click message Windows sends for a second press, then the
    // second release.
    Click(p.X, p.Y);
    PostMouse(WM_LBUTTONDBLCLK, MK_LBUTTON, p.X, p.Y);
    PostMouse(WM_LBUTTONUP, 0, p.X, p.Y);
    EXPECT_EQ(doubleClicked, std::vector<TKVMidiEvent*>{note});
    // The double click does not move the note.
    EXPECT_EQ(note->StartTime(), 960);
    EXPECT_TRUE(sound.Silent());
    EXPECT_TRUE(errors.empty());
}

// The pointer's line across the ruler and the hovered note come from the box's own mouse
// messages: they show while the pointer is over the box and go when it leaves.
TEST_F(RollWindow, PointerLineAndHoverGoWhenThePointerLeaves)
{
    Show({{1, 60, 960, 1440}});
    roll->SetPlayMode(pmEdit);
    TKVMidiEvent* note = FindNote(*song, 60, 960);
    const TPoint p = Middle(note);
    const TRect ruler = roll->Geometry().RulerRect();
    // The column of ruler pixels at the note's x, top to bottom.
    const auto rulerColumn = [&] {
        std::vector<std::uint32_t> pixels;
        for (int y = ruler.Top; y < ruler.Bottom; ++y) pixels.push_back(Pixel(p.X, y));
        return pixels;
    };
    // The roll shows the hover as the hovered note being the only selected note.
    const auto hovered = [&] { return roll->SelectedNotes() == std::vector<TKVMidiEvent*>{note}; };
    // The system reports the leaving a moment after the pointer has gone.
    const auto leave = [&](const std::vector<std::uint32_t>& plain) {
        // Moves the pointer to the bottom-right screen corner, then waits up to 3000 * 10 ms for
        // both the hover and the ruler line to clear.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        for (int i = 0; i < 3000 && (hovered() || rulerColumn() != plain); ++i) {
            Sleep(10);
            Pump();
        }
    };
    // The pointer may rest where an earlier test left it, over this box: it is taken away first,
    // and its leaving reported at once.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    // Stops any leave tracking still set on the box, so no late leave message from before arrives
    // during the visits.
    TRACKMOUSEEVENT cancel{sizeof cancel, TME_CANCEL | TME_LEAVE, roll->PaintBox()->Handle(), 0};
    TrackMouseEvent(&cancel);
    // Posting the leave lets the roll drop any hover at once, before the reference column is read.
    PostMessageW(roll->PaintBox()->Handle(), WM_MOUSELEAVE, 0, 0);
    Pump();
    // The ruler column with no pointer over the box.
    const std::vector<std::uint32_t> plain = rulerColumn();

    // The second visit shows the line and hover come back after a leave has been handled.
    for (int visit = 0; visit < 2; ++visit) {
        PostMouse(WM_MOUSEMOVE, 0, p.X, p.Y);
        EXPECT_NE(rulerColumn(), plain) << visit;
        EXPECT_TRUE(hovered()) << visit;
        leave(plain);
        EXPECT_EQ(rulerColumn(), plain) << visit;
        EXPECT_TRUE(roll->SelectedNotes().empty()) << visit;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(RollWindow, RepaintsMakeNoNewPensBrushesOrFonts)
{
    Show({{1, 60, 960, 1440}, {1, 64, 960, 1920}, {1, 71, 0, 96000}});
    // One pass paints with lit notes and the play cursor, with a hovered note in edit mode, and
    // after a scroll.
    const auto paintEveryWay = [&] {
        roll->SetPlayMode(pmPlay);
        roll->SetCurrentTime(1000); // lit notes and the cursor
        roll->PaintBox()->Repaint();
        roll->SetPlayMode(pmEdit);
        const TPoint p = Middle(FindNote(*song, 60, 960));
        PostMouse(WM_MOUSEMOVE, 0, p.X, p.Y); // a selected note
        roll->PaintBox()->Repaint();
        // Toggles between positions 0 and 1, so every pass scrolls.
        roll->SetHorzPosition(roll->HorzPosition() == 0 ? 1 : 0);
        roll->PaintBox()->Repaint();
    };
    // The first pass may create objects once; only later passes are counted.
    paintEveryWay();
    const std::uint64_t made = roll->CachedBmp.Canvas().ObjectsMade();
    for (int i = 0; i < 20; ++i) paintEveryWay();
    // Twenty more passes must leave the canvas's count unchanged.
    EXPECT_EQ(roll->CachedBmp.Canvas().ObjectsMade(), made);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RollWindow, GridLinesDrawnOnceMatchALinePerLane)
{
    // A copy: changing its fields does not touch the roll.
    TKVPianoRollGeometry g = roll->Geometry();
    for (TPixelFormat format : {pf32bit, pf24bit}) {
        for (int width : {16, 64, 100, 256}) {
            for (int height : {2, 6, 13}) {
                g.QuarterNoteWidth = width;
                g.QuarterNoteHeight = height;
                g.VertPosition = 40;
                // fast is painted by PaintRollGrid, plain by canvas calls one lane and one line at
                // a time; the two must agree byte for byte.
                TBitmap fast, plain;
                for (TBitmap* b : {&fast, &plain}) {
                    b->SetSize(g.Width, g.Height);
                    b->SetPixelFormat(format);
                    b->Canvas().Brush().SetColor(Background);
                    b->Canvas().FillRect({0, 0, g.Width, g.Height});
                }
                PaintRollGrid(fast, g);
                // Each lane outlined, then its own lines.
                TCanvas& c = plain.Canvas();
                const TRect area = g.NotesRect();
                for (int row = g.VertPosition; row <= g.LastVisibleRow(false); ++row) {
                    const TRect lane = g.RowRect(false, row);
                    c.Pen().SetColor(0x453B2B);
                    FrameRectEx(c, lane, 0, 0, 0, 0, 1);
                    // Enough lines to cross the area: an area 200 wide at width 64 gives
                    // ceil(3.125) = 4 quarters, so 4 * 8 + 1 = 33 lines.
                    const int n = static_cast<int>(std::ceil(static_cast<double>(RectWidth(area)) / width)) * 8 + 1;
                    for (int i = 1; i <= n; ++i) {
                        // Each eighth line, a quarter boundary, takes the darker color.
                        c.Pen().SetColor(i % 8 == 0 ? 0x3B3121 : 0x453B2B);
                        // Each line's place is computed from its own index, so rounding does not
                        // add up: at width 100 the lines fall at 12, 25, 37, 50 past the lane's
                        // left edge.
                        const int x = lane.Left + (i * width) / 8;
                        VerticalLine(c, {x, lane.Top}, {x, lane.Bottom}, area);
                    }
                }
                ASSERT_EQ(fast.PixelFormat(), plain.PixelFormat());
                int differing = 0;
                // Compares whole rows, including any padding bytes BytesPerLine counts, and counts
                // the rows that differ.
                for (int y = 0; y < g.Height; ++y)
                    if (std::memcmp(fast.ScanLine(y), plain.ScanLine(y), static_cast<std::size_t>(fast.BytesPerLine())) != 0)
                        ++differing;
                EXPECT_EQ(differing, 0) << width << " x " << height << (format == pf32bit ? ", 32" : ", 24") << " bits";
                // PaintRollGrid must leave the pen in the color the last line set.
                EXPECT_EQ(fast.Canvas().Pen().Color(), c.Pen().Color()); // the pen left as the lines leave it
            }
        }
    }
}

TEST_F(RollWindow, NotesWrittenDirectlyMatchTheDrawingRoutines)
{
    const TRect area{62, 21, 300, 200};
    // Inside, overlapping, cut on each side, cut at two corners, empty, and wholly outside.
    const std::vector<TRect> rects{{100, 50, 140, 56}, {120, 53, 180, 59}, {40, 70, 90, 76},  {280, 80, 340, 86},
                                   {150, 15, 170, 25}, {160, 195, 175, 230}, {50, 10, 400, 300}, {200, 90, 200, 96},
                                   {10, 100, 50, 106}, {100, 21, 110, 27},   {290, 60, 300, 66}};
    std::vector<TKVRollNote> notes;
    std::vector<TColor> colors;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // The notes have no events: only their rectangles matter to the drawing.
        notes.push_back({nullptr, nullptr, 0, rects[i]});
        // The cast wraps 40 * i past 255 (i = 7 gives 280, kept as 24); the falling third
        // component still keeps every color distinct.
        colors.push_back(RGBColor(static_cast<std::uint8_t>(40 * i), 200, static_cast<std::uint8_t>(255 - 20 * i)));
    }
    for (TPixelFormat format : {pf32bit, pf24bit}) {
        // scratch is the working bitmap FillRectViaBitmap uses.
        TBitmap fast, plain, scratch;
        for (TBitmap* b : {&fast, &plain}) {
            b->SetSize(320, 240);
            b->SetPixelFormat(format);
            b->Canvas().Brush().SetColor(Background);
            b->Canvas().FillRect({0, 0, 320, 240});
            // Both bitmaps start with the same one-pixel black pen, the outline color.
            b->Canvas().Pen().SetColor(clBlack);
            b->Canvas().Pen().SetWidth(1);
        }
        PaintRollNotes(fast, notes, colors, area);
        // In list order, so where rectangles overlap a later note covers an earlier one in both
        // bitmaps.
        for (std::size_t i = 0; i < notes.size(); ++i) {
            plain.Canvas().Brush().SetColor(colors[i]);
            FillRectViaBitmap(plain, scratch, rects[i], area, false, clNone);
            ClippedFrameRect(plain.Canvas(), rects[i], area, 0, 0, 0, 0, 0, true);
        }
        ASSERT_EQ(fast.PixelFormat(), plain.PixelFormat());
        int differing = 0;
        for (int y = 0; y < 240; ++y)
            if (std::memcmp(fast.ScanLine(y), plain.ScanLine(y), static_cast<std::size_t>(fast.BytesPerLine())) != 0)
                ++differing;
        EXPECT_EQ(differing, 0) << (format == pf32bit ? "32" : "24") << " bits per pixel";
    }
}

// While a song plays, a paint draws the key column, the ruler and the info strip again only when
// they changed, and a cursor move draws and copies to the screen only the parts it changes: each
// picture, in the image and on the screen, is the one a paint of everything gives.
TEST_F(RollWindow, APaintThatFollowsTheCursorDrawsWhatAPaintOfEverythingDraws)
{
    std::vector<RollNote> notes;
    // Notes every 240 ticks with pitches cycling through 60..72 and lengths of 360, 480 or 600
    // ticks; for i = 2: pitch 70, from 480 to 1080.
    for (int i = 0; i < 64; ++i) notes.push_back({1, 60 + (i * 5) % 13, i * 240, i * 240 + 360 + (i % 3) * 120});
    Show(notes);
    // The text makes the info strip part of what is painted.
    roll->SetInfoText("Playing");
    Pump();
    const HWND box = roll->PaintBox()->Handle();
    // Every pixel of a bitmap, a row at a time (a scan line is asked for once a row: it flushes
    // the drawing calls each time).
    const auto pixelsOf = [](TBitmap& bitmap) {
        std::vector<std::uint32_t> pixels;
        pixels.reserve(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height());
        for (int y = 0; y < bitmap.Height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(bitmap.ScanLine(y));
            for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(row[x] & 0xFFFFFF);
        }
        return pixels;
    };
    const auto picture = [this, &pixelsOf] { return pixelsOf(roll->CachedBmp); };
    // The box as shown on the screen, copied from its window DC into a bitmap the size of the
    // cached one.
    const auto screen = [this, box, &pixelsOf] {
        TBitmap shot;
        shot.SetSize(roll->CachedBmp.Width(), roll->CachedBmp.Height());
        HDC dc = GetDC(box);
        BitBlt(shot.Canvas().Handle(), 0, 0, shot.Width(), shot.Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(box, dc);
        return pixelsOf(shot);
    };
    // The first differing pixel as x and y, from its index and the image width: index 1250 at
    // width 623 is x 4, y 2.
    const auto firstDifference = [this](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
        if (at == static_cast<std::ptrdiff_t>(a.size())) return std::string("none");
        const int width = roll->CachedBmp.Width();
        return "x " + std::to_string(at % width) + ", y " + std::to_string(at / width);
    };
    // The share of the box that waits to be painted.
    const auto pendingArea = [box] {
        // The update region is read before Pump paints it.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(box, region, FALSE);
        // The first call only returns the size needed; the extra DWORD covers a size that does not
        // divide evenly.
        std::vector<DWORD> data(GetRegionData(region, 0, nullptr) / sizeof(DWORD) + 1);
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        GetRegionData(region, static_cast<DWORD>(data.size() * sizeof(DWORD)), header);
        DeleteObject(region);
        long long area = 0;
        const auto* rects = reinterpret_cast<const RECT*>(header->Buffer);
        for (DWORD i = 0; i < header->rdh.nCount; ++i)
            area += static_cast<long long>(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
        return area;
    };
    // 623 * 343 = 213689 pixels.
    const long long boxArea = static_cast<long long>(roll->PaintBox()->Width()) * roll->PaintBox()->Height();
    int steps = 0, pages = 0, partial = 0;
    // Ticks 0 to 4400 in steps of 40: 111 steps.
    for (int t = 0; t <= 4400; t += 40, ++steps) {
        SCOPED_TRACE("tick " + std::to_string(t));
        // The page before this step, to tell a scroll from a cursor move within the page.
        const std::int32_t page = roll->HorzPosition();
        // Now and then two ticks come before a paint.
        if (t % 200 == 0) roll->SetCurrentTime(t - 20);
        roll->SetCurrentTime(t);
        if (roll->HorzPosition() != page) {
            ++pages;
        } else if (pendingArea() * 4 <= boxArea) {
            ++partial;
        }
        Pump();
        const std::vector<std::uint32_t> followed = picture();
        const std::vector<std::uint32_t> shown = screen();
        // Everything drawn anew: the info text changed and changed back.
        roll->SetInfoText("");
        roll->SetInfoText("Playing");
        Pump();
        const std::vector<std::uint32_t> whole = picture();
        // ASSERT ends the test at the first tick whose picture differs, naming the first pixel
        // found.
        ASSERT_EQ(firstDifference(followed, whole), "none") << "in the image";
        ASSERT_EQ(firstDifference(shown, whole), "none") << "on the screen";
    }
    // At 64 pixels a quarter the view must have scrolled at least once by tick 4400.
    EXPECT_GT(pages, 0);
    // Where the cursor moved within the page, only its parts were drawn.
    EXPECT_EQ(partial, steps - pages);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RollWindow, FollowsAPlayingSongOnScreen)
{
    std::vector<RollNote> notes;
    for (int i = 0; i < 64; ++i) notes.push_back({1 + i % 1, 60 + (i * 5) % 13, i * 240, i * 240 + 360 + (i % 3) * 120});
    Show(notes);
    // Set after Show, which had given every track NoteFill.
    song->GetTrack(1)->SetTrackColor(RGBColor(90, 170, 255));
    roll->SetInfoText("Playing: 0:04");
    for (int t = 0; t <= 4400; t += 40) {
        roll->SetCurrentTime(t);
        Pump();
    }
    EXPECT_GT(roll->HorzPosition(), 0); // the view followed the cursor
    EXPECT_FALSE(roll->LitNotes().empty());
    // A picture to look at: the form as the screen shows it, its windows printed into a bitmap.
    TBitmap shot;
    shot.SetSize(form->ClientWidth(), form->ClientHeight());
    // Invalidates the form and all its child windows and paints them before returning, so the
    // copies below see fresh pixels.
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (TWinControl* w : {static_cast<TWinControl*>(roll->HorzScrollBar()), static_cast<TWinControl*>(roll->VertScrollBar()),
                           static_cast<TWinControl*>(roll->HorzTrackBar()), static_cast<TWinControl*>(roll->VertTrackBar()),
                           static_cast<TWinControl*>(roll->PaintBox())}) {
        HDC dc = GetDC(w->Handle());
        // Each child is copied from its own DC to its place in the form's client area.
        BitBlt(shot.Canvas().Handle(), w->Left(), w->Top(), w->Width(), w->Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(w->Handle(), dc);
    }
    // The paint box sits at 0,0, so the screen copy and the cached picture should agree at
    // 100,100.
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(shot.ScanLine(100))[100] & 0xFFFFFF, Pixel(100, 100));
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = shot.Width();
    // A negative height makes the file's rows run top-down.
    info.biHeight = -shot.Height();
    info.biPlanes = 1;
    info.biBitCount = 32;
    const DWORD bytes = static_cast<DWORD>(shot.BytesPerLine() * shot.Height());
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + bytes;
    // Beside the test program.
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    // The folder of the running program; with no backslash, npos + 1 is 0 and the bare file name
    // is used.
    name = name.substr(0, name.find_last_of(L'\\') + 1) + L"piano_roll_playing.bmp";
    // If the file cannot be opened, nothing is written and the test goes on.
    if (FILE* out = _wfopen(name.c_str(), L"wb")) {
        std::fwrite(&file, sizeof file, 1, out);
        std::fwrite(&info, sizeof info, 1, out);
        std::fwrite(shot.ScanLine(0), 1, bytes, out);
        std::fclose(out);
    }
    // Clearing the roll during playback must end every sounding note.
    roll->Clear();
    EXPECT_TRUE(sound.Silent());
}

} // namespace
} // namespace kv
