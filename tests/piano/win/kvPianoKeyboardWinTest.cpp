// The on-screen piano in a real window: painting, posted mouse messages, and notes arriving from
// another thread while it repaints.
#include "piano/win/kvPianoKeyboard.h"

#include "gui/win/TApplication.h"
#include "gui/win/TForm.h"
#include "piano/kvPaintCommonPixels.h"
#include "piano/kvPianoTestSupport.h"
#include "support/HostRequirements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace kv {
namespace {

using Report = std::tuple<int, int, int>;

// Puts a piano with 18-pixel keys in fixed mode on a 960 by 140 form. Each note the piano reports
// through OnKeyboard goes into reports, and each message given to Application's OnException goes
// into errors, so the tests end by expecting no errors.
class PianoWindow : public KeyLayoutTest {
protected:
    // Wine lets only the foreground window's thread capture the mouse and clip the cursor, and
    // other test programs show windows on the same display at any moment. This suite's windows
    // live on a desktop of their own, whose foreground nobody else takes. (A thread that has
    // made windows already cannot move: the suite then stays on the default desktop.)
    static void SetUpTestSuite()
    {
        // Static, so the desktop is made once for the whole process; if it cannot be made, the
        // thread stays on the default desktop.
        static HDESK desktop = CreateDesktopW(L"KvPianoWindowTest", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (desktop) SetThreadDesktop(desktop);
    }
    PianoWindow()
    {
        // The handler captures this, so the destructor unhooks it before the fixture goes away.
        Application()->OnException = [this](const std::string& message) { errors.push_back(message); };
        // The fixture deletes neither the form nor the piano itself; both are handed to an owner.
        form = new TForm(&owner);
        form->SetClientSize(960, 140);
        form->SetBounds(0, 0, form->Width(), form->Height());
        form->Show();
        piano = new TKVPianoKeyboard(form);
        piano->SetLeft(4);
        piano->SetTop(4);
        piano->SetParent(form);
        piano->SetPianoKeyWidth(18);
        piano->SetPianoFixed(true);
        piano->OnKeyboard = [this](std::uint8_t e, std::uint8_t d1, std::uint8_t d2) { reports.emplace_back(e, d1, d2); };
        // Lets the piano lay itself out and paint, so CachedBmp is ready before the test reads it.
        Pump();
    }
    ~PianoWindow() override
    {
        Application()->OnException = nullptr;
    }
    // Handles queued messages, makes the form paint any pending region at once, then handles what
    // that painting queued, so CachedBmp shows the latest state when Pump returns.
    void Pump()
    {
        Application()->ProcessMessages();
        UpdateWindow(form->Handle());
        Application()->ProcessMessages();
    }
    std::uint32_t CachedPixel(int x, int y)
    {
        // Reads row y as 32-bit pixels and masks off the top byte, so the result compares directly
        // with ColorToPixel.
        return reinterpret_cast<const std::uint32_t*>(piano->CachedBmp.ScanLine(y))[x] & 0xFFFFFF;
    }
    void PostMouse(UINT msg, WPARAM keys, int x, int y)
    {
        // Moves the real cursor to the point the posted message carries, so any code that reads
        // the cursor position sees the same point.
        const TPoint screen = piano->PaintBox()->ClientToScreen({x, y});
        SetCursorPos(screen.X, screen.Y);
        PostMessageW(piano->PaintBox()->Handle(), msg, keys, MAKELPARAM(x, y));
        Application()->ProcessMessages();
    }
    // True when the clip rectangle covers at least the whole primary screen, which is what
    // GetClipCursor reports when no clip is set.
    static bool CursorFree()
    {
        RECT clip;
        GetClipCursor(&clip);
        return clip.left <= 0 && clip.top <= 0 && clip.right >= GetSystemMetrics(SM_CXSCREEN) &&
               clip.bottom >= GetSystemMetrics(SM_CYSCREEN);
    }

    TComponent owner{nullptr};
    TForm* form = nullptr;
    TKVPianoKeyboard* piano = nullptr;
    // Each entry holds status, first data byte and second data byte, in the order the piano
    // reported them.
    std::vector<Report> reports;
    std::vector<std::string> errors;
};

TEST_F(PianoWindow, FixedModeSizeAndLitKeyAtItsRectangle)
{
    EXPECT_EQ(piano->Width(), 950);
    EXPECT_EQ(piano->Height(), 127);
    EXPECT_EQ(piano->PaintBox()->Width(), 950);
    // Fixed mode hides the octave arrows.
    EXPECT_FALSE(piano->ButtonL()->Visible());

    const TColor lit = RGBColor(20, 180, 90);
    // C4 takes a custom colour and C#4 takes red; the cached picture shows them after the next
    // Pump.
    piano->DoMidiShort(0x90, 60, 100, lit);
    piano->DoMidiShort(0x90, 61, 100, clRed);
    Pump();
    ASSERT_EQ(piano->CachedBmp.Width(), 950);
    const TRect c4 = piano->Geometry().KeyRect(60);
    const TRect cs4 = piano->Geometry().KeyRect(61);
    // At y 110, the pixels just inside C4's left and right edges take its colour, while at y 50
    // the middle of C#4 is red.
    EXPECT_EQ(CachedPixel(c4.Left + 3, 110), ColorToPixel(lit));
    EXPECT_EQ(CachedPixel(c4.Right - 3, 110), ColorToPixel(lit));
    EXPECT_EQ(CachedPixel((cs4.Left + cs4.Right) / 2, 50), ColorToPixel(clRed));
    EXPECT_EQ(CachedPixel(c4.Left, 110), 0u);                              // the black outline
    EXPECT_EQ(CachedPixel(c4.Right + 3, 110), ColorToPixel(clWhite));      // D4 unlit
    EXPECT_EQ(CachedPixel(c4.Left - 3, 110), ColorToPixel(clWhite));       // B3 unlit

    // A note-off given no colour turns the key back to white.
    piano->DoMidiShort(0x80, 60, 0);
    Pump();
    EXPECT_EQ(CachedPixel(c4.Left + 3, 110), ColorToPixel(clWhite));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PianoWindow, PostedMousePlaysAGlissandoAndReleasesCaptureAndClipping)
{
    const TKVPianoGeometry g = piano->Geometry();
    const int y = 110;
    auto middleOf = [&](int key) { const TRect r = g.KeyRect(key); return (r.Left + r.Right) / 2; };
    // The press on C4 must capture the mouse to the paint box and clip the cursor; if it does not,
    // the failure message carries a hint for the host.
    PostMouse(WM_LBUTTONDOWN, MK_LBUTTON, middleOf(60), y);
    EXPECT_EQ(GetCapture(), piano->PaintBox()->Handle());
    EXPECT_FALSE(CursorFree()) << "the cursor was not clipped to the keys: " << kWineXLibrariesHint;
    // Dragging over D4 and then E4 ends each held note before the next one starts. Presses report
    // velocity 80 and releases report 64, as the expected list shows.
    PostMouse(WM_MOUSEMOVE, MK_LBUTTON, middleOf(62), y);
    PostMouse(WM_MOUSEMOVE, MK_LBUTTON, middleOf(64), y);
    PostMouse(WM_LBUTTONUP, 0, middleOf(64), y);
    EXPECT_EQ(reports, (std::vector<Report>{{0x90, 60, 80}, {0x80, 60, 64}, {0x90, 62, 80}, {0x80, 62, 64},
                                            {0x90, 64, 80}, {0x80, 64, 64}}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(CursorFree());
    EXPECT_TRUE(piano->PressedKeys().empty());

    // A release outside the keys area still ends the note and frees the mouse.
    reports.clear();
    PostMouse(WM_LBUTTONDOWN, MK_LBUTTON, middleOf(72), y);
    // Posted without moving the cursor, so only the message's point, (2, 2) in the paint box, lies
    // outside the keys.
    PostMessageW(piano->PaintBox()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Application()->ProcessMessages();
    EXPECT_EQ(reports, (std::vector<Report>{{0x90, 72, 80}, {0x80, 72, 64}}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(CursorFree());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PianoWindow, NotesFromAnotherThreadWhileRepainting)
{
    // The driver sends 100000 notes across the 88 keys from 21 to 108, and every third one is a
    // note-off. It ends with controller 123, all notes off, which must leave no key pressed.
    std::atomic<bool> done{false};
    std::thread driver([&] {
        for (int i = 0; i < 100000; ++i) {
            const auto note = static_cast<std::uint8_t>(21 + i % 88);
            piano->DoMidiShort(i % 3 == 2 ? 0x80 : 0x90, note, 100, RGBColor(i & 0xFF, 90, 200));
        }
        piano->DoMidiShort(0xB0, 123, 0);
        done = true;
    });
    int paints = 0;
    // This thread keeps repainting and handling messages until the driver is done, so painting
    // overlaps the driver's changes to the key state.
    while (!done) {
        piano->PaintBox()->Repaint();
        Application()->ProcessMessages();
        ++paints;
    }
    driver.join();
    // Handles what the driver's last notes left queued before the key state is checked.
    Pump();
    EXPECT_GT(paints, 0);
    EXPECT_TRUE(piano->PressedKeys().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PianoWindow, PaintTime)
{
    // Every third key from 21 to 108 gives the 30 lit keys the printed line names: (108 - 21) / 3
    // + 1 = 30.
    for (int note = 21; note <= 108; note += 3) piano->DoMidiShort(0x90, static_cast<std::uint8_t>(note), 100, clRed);
    piano->SetPianoLable(klNote);
    Pump();
    constexpr int rounds = 200;
    const auto start = std::chrono::steady_clock::now();
    // Only printed for the reader; no time limit is asserted.
    for (int i = 0; i < rounds; ++i) piano->PaintBox()->Repaint();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("piano paint: %.3f ms per paint (950 x 127, labels, 30 lit keys)\n", ms / rounds);
    EXPECT_TRUE(errors.empty());
}

// A note change asks the window to paint only the keys it changed; the picture after each such
// paint is the one a paint of the whole piano gives, also when notes far apart change before one
// paint.
TEST_F(PianoWindow, ANoteChangePaintsOnlyItsKeyAndDrawsWhatAPaintOfEverythingDraws)
{
    struct Change {
        std::uint8_t Event;
        int Key; // from the first shown key
        TColor Color;
        // A run of such changes builds up one update region that spans several keys.
        bool WithNext = false; // no paint comes between this change and the next
    };
    // Neighbouring white and black keys, both ends of the keyboard, a key pressed twice, a note on
    // of velocity 0, and chords of keys far apart.
    const std::vector<Change> changes{
        {0x90, 39, clRed},   {0x90, 40, clLime}, {0x90, 41, clBlue}, {0x80, 40, 0},      {0x90, 38, 0x00FFFF},
        {0x90, 0, clRed},    {0x90, 1, clBlue},  {0x90, 2, clLime},  {0x80, 1, 0},       {0x90, 39, clBlue},
        {0x80, 39, 0},       {0x90, 43, clRed},  {0x90, 44, clRed},  {0x90, 45, clRed},  {0x80, 44, 0},
        {0x90, 46, 0},       {0x80, 0, 0},       {0x80, 38, 0},      {0x80, 41, 0},      {0x80, 43, 0},
        {0x90, 3, clRed, true}, {0x90, 30, clBlue, true}, {0x90, 31, clLime, true}, {0x90, 50, clRed},
        {0x80, 3, 0, true},  {0x80, 50, 0, true}, {0x90, 4, clBlue},  {0x80, 30, 0, true}, {0x80, 31, 0, true},
        {0x80, 4, 0}};
    // Copies BytesPerLine times Height bytes from the start of row 0, the whole cached picture as
    // one byte run.
    const auto picture = [this] {
        const std::uint8_t* bits = piano->CachedBmp.ScanLine(0);
        return std::vector<std::uint8_t>(bits, bits + piano->CachedBmp.BytesPerLine() * piano->CachedBmp.Height());
    };
    struct Mode {
        bool Fixed;
        TKVKeyboardLabel Label;
        std::uint16_t KeyWidth; // 9: names cut at their narrow keys' edges
    };
    // Fixed and free mode, each with key names and with numbered notes, and then narrow 9-pixel
    // keys.
    const Mode modes[]{{true, klKey, 18}, {true, klNote, 18}, {false, klKey, 18}, {false, klNote, 18}, {true, klKey, 9}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(std::string(mode.Fixed ? "fixed" : "free") + (mode.Label == klKey ? ", key names" : ", numbered notes") +
                     ", key width " + std::to_string(mode.KeyWidth));
        piano->SetPianoFixed(mode.Fixed);
        piano->SetPianoLable(mode.Label);
        piano->SetPianoKeyWidth(mode.KeyWidth);
        Pump();
        const TKVPianoGeometry geometry = piano->Geometry();
        // The number of shown keys depends on the mode, so the last key's offset is found here and
        // the three extra changes use it.
        const int last = geometry.LastKey() - geometry.FirstKey();
        std::vector<Change> all = changes;
        all.push_back({0x90, last, clRed});
        all.push_back({0x90, last - 1, clBlue});
        all.push_back({0x80, last, 0});
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE("change " + std::to_string(i));
            const Change& c = all[i];
            const int key = geometry.FirstKey() + c.Key;
            // Geometry keys do not include the octave shift, so the note sent adds 12 for each
            // octave the piano is moved by.
            piano->DoMidiShort(c.Event, static_cast<std::uint8_t>(key + 12 * piano->PianoOctave()), 100, c.Color);
            if (c.WithNext) continue;
            // The update rectangle is checked only when this change is the only one pending. Its
            // expected value is the key's rectangle plus one pixel to the right and below.
            if (i == 0 || !all[i - 1].WithNext) {
                RECT update{};
                GetUpdateRect(piano->PaintBox()->Handle(), &update, FALSE);
                const TRect keyRect = geometry.KeyRect(key); // and its frame's right and bottom line
                EXPECT_EQ((TRect{update.left, update.top, update.right, update.bottom}),
                          (TRect{keyRect.Left, keyRect.Top, keyRect.Right + 1, keyRect.Bottom + 1}));
            }
            Pump();
            const std::vector<std::uint8_t> changed = picture();
            // Invalidating the whole box and painting again gives the reference picture for the
            // partial paint.
            piano->PaintBox()->Invalidate();
            Pump();
            const std::vector<std::uint8_t> whole = picture();
            // The byte offset of the first mismatch, which equals the size when the pictures
            // agree. Dividing by BytesPerLine gives the row, and the remainder divided by 4 gives
            // the column.
            const auto differs = std::mismatch(changed.begin(), changed.end(), whole.begin(), whole.end()).first - changed.begin();
            ASSERT_EQ(differs, static_cast<std::ptrdiff_t>(changed.size()))
                << "first differing pixel at x " << differs % piano->CachedBmp.BytesPerLine() / 4 << ", y "
                << differs / piano->CachedBmp.BytesPerLine();
        }
        // All notes off, so no lit key carries over into the next mode's layout.
        piano->DoMidiShort(0xB0, 123, 0);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PianoWindow, FreeModeShowsTheArrowsAndTheyMoveTheOctave)
{
    piano->SetPianoFixed(false);
    Pump();
    EXPECT_TRUE(piano->ButtonL()->Visible());
    // Six octaves of seven white keys at 18 pixels each is 756, and 14 more for the arrows gives
    // 770.
    EXPECT_EQ(piano->Width(), 7 * 18 * 6 + 14);
    EXPECT_EQ(piano->ButtonR()->Left(), piano->Width() - 6 - 17);
    // Sent rather than posted, so both messages are handled before the check; one click on the
    // right arrow leaves the octave at 3.
    SendMessageW(piano->ButtonR()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(piano->ButtonR()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(piano->PianoOctave(), 3);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace kv
