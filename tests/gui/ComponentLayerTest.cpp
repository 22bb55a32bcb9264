// The component layer's edges: exceptions stop at the window procedure, the canvas is unbound
// after a failed paint, children follow their anchors, owned controls go with their owner.
#include "base/Exceptions.h"
#include "gui/win/TApplication.h"
#include "gui/win/TBitmap.h"
#include "gui/win/TCustomControl.h"
#include "gui/win/TForm.h"
#include "gui/win/TTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kv {
namespace {

// Records whether Paint ran and whether the canvas had a device context at that moment, then
// throws, so the test can check both that the exception reaches Application()->OnException and
// that the canvas is unbound once painting ends.
class ThrowingControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    bool painted = false;
    bool boundDuringPaint = false;

protected:
    void Paint() override
    {
        painted = true;
        boundDuringPaint = Canvas().HandleAllocated();
        throw std::runtime_error("paint failed on purpose");
    }
};

struct ComponentLayer : ::testing::Test {
    // The handler captures this, and the destructor clears it again so that an exception after
    // this fixture is gone does not push into a freed vector.
    ComponentLayer()
    {
        Application()->OnException = [this](const std::string& m) { errors.push_back(m); };
        // The form is owned by the fixture's owner component rather than deleted by the tests.
        form = new TForm(&owner);
        form->SetClientSize(200, 100);
        form->Show();
    }
    ~ComponentLayer() override { Application()->OnException = nullptr; }
    TComponent owner{nullptr};
    TForm* form = nullptr;
    std::vector<std::string> errors;
};

TEST_F(ComponentLayer, AnExceptionInPaintReachesTheApplicationAndTheLoopGoesOn)
{
    auto* control = new ThrowingControl(form);
    control->SetBounds(10, 10, 50, 50);
    control->SetParent(form);
    // Repaint only requests the paint; the throwing Paint runs inside ProcessMessages, so the
    // exception has to cross the window procedure and be handed to OnException.
    control->Repaint();
    Application()->ProcessMessages();
    EXPECT_TRUE(control->painted);
    EXPECT_TRUE(control->boundDuringPaint);
    EXPECT_FALSE(control->Canvas().HandleAllocated());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "paint failed on purpose");
    // The window still works.
    EXPECT_TRUE(IsWindow(control->Handle()));
}

TEST_F(ComponentLayer, AnchoredChildrenFollowTheirParent)
{
    auto* panel = new TCustomControl(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 200, 100);
    auto* stretched = new TCustomControl(form);
    stretched->SetParent(panel);
    stretched->SetBounds(5, 5, 190, 90);
    stretched->SetAnchors(akLeft | akTop | akRight | akBottom);
    auto* right = new TCustomControl(form);
    right->SetParent(panel);
    right->SetBounds(170, 5, 20, 20);
    right->SetAnchors(akTop | akRight);
    // The panel grows by 100 across and 50 down: the stretched child's right edge goes from 195 to
    // 295 and its bottom from 95 to 145, while the right-anchored child keeps its 10-pixel gap and
    // moves from 170..190 to 270..290.
    panel->SetBounds(0, 0, 300, 150);
    EXPECT_EQ(stretched->BoundsRect(), Rect(5, 5, 295, 145));
    EXPECT_EQ(right->BoundsRect(), Rect(270, 5, 290, 25));
    RECT r;
    // Checks the real window as well as the stored bounds: 295 - 5 = 290.
    GetWindowRect(stretched->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 290);
}

TEST_F(ComponentLayer, OwnedControlsAndTheirWindowsGoWithTheOwner)
{
    auto* parent = new TCustomControl(form);
    parent->SetParent(form);
    // The child is owned by the parent, not the form, so deleting the parent must take the child
    // and its window with it and remove the parent from the form's control list.
    auto* child = new TCustomControl(parent);
    child->SetParent(parent);
    HWND childWindow = child->Handle();
    ASSERT_TRUE(IsWindow(childWindow));
    delete parent;
    EXPECT_FALSE(IsWindow(childWindow));
    EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(ComponentLayer, TimerEventsRunOnTheLoopAndTheirExceptionsAreCaught)
{
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        throw std::runtime_error("tick failed");
    };
    timer.SetInterval(10);
    const DWORD until = GetTickCount() + 30000; // only a timer that never fires waits this long
    // Each tick throws; pumping goes on until two ticks have run or thirty seconds pass.
    while (ticks < 2 && GetTickCount() < until) {
        Application()->ProcessMessages();
        Sleep(5);
    }
    timer.SetEnabled(false);
    EXPECT_GE(ticks, 2);
    // One collected error per tick shows every throw was caught and the timer kept firing.
    EXPECT_EQ(errors.size(), static_cast<std::size_t>(ticks));
}

TEST_F(ComponentLayer, BitmapScanLinesAreTopDownAndFormatChangesKeepThePicture)
{
    TBitmap bmp;
    bmp.SetSize(3, 2);
    bmp.Canvas().Brush().SetColor(RGBColor(1, 2, 3));
    // Fills only row 1, so reading row 1 through ScanLine shows rows are indexed top-down; masking
    // with 0xFFFFFF drops the fourth byte of each 32-bit pixel, leaving red in bits 16 to 23.
    bmp.Canvas().FillRect({0, 1, 3, 2});
    EXPECT_EQ(reinterpret_cast<std::uint32_t*>(bmp.ScanLine(1))[2] & 0xFFFFFF, 0x010203u);
    bmp.SetPixelFormat(pf24bit);
    // 3 pixels at 3 bytes make 9, padded to a 4-byte multiple: 12. Byte 0 is blue (3) and byte 2
    // red (1).
    EXPECT_EQ(bmp.BytesPerLine(), 12);
    const std::uint8_t* row = bmp.ScanLine(1);
    EXPECT_EQ(row[0], 3);
    EXPECT_EQ(row[2], 1);
    EXPECT_THROW(bmp.ScanLine(2), EListError);
}

TEST_F(ComponentLayer, CanvasObjectCacheReusesPensBrushesAndFontsAndFreesThemAll)
{
    struct Case {
        std::size_t cacheSize;
        int colors;
        std::uint64_t madeAfterTheFirst; // over 60 fills cycling through the colours
        std::size_t mostAlive;           // of the brushes seen, the most not yet freed
    };
    // With no cache each of the 60 later fills makes a new brush and only one lives at a time;
    // three slots for three colours need two more brushes after the first; five colours cycling
    // through three slots evict each before its reuse, so all 60 are made; eight slots hold all
    // five colours, so four more are made.
    const Case cases[] = {{0, 3, 60, 1}, {3, 3, 2, 3}, {3, 5, 60, 3}, {8, 5, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cache " << c.cacheSize << ", " << c.colors << " colours");
        std::vector<HGDIOBJ> seen;
        const auto alive = [&] {
            std::size_t n = 0;
            // A handle counts as alive while the system still reports it as a brush.
            for (HGDIOBJ h : seen) n += GetObjectType(h) == OBJ_BRUSH ? 1 : 0;
            return n;
        };
        std::size_t mostAlive = 0;
        {
            TBitmap bmp;
            bmp.SetSize(4, 1);
            bmp.Canvas().SetObjectCacheSize(c.cacheSize);
            const auto fill = [&](int i) {
                const auto red = static_cast<std::uint8_t>(10 + (i % c.colors));
                const TColor color = RGBColor(red, 20, 30);
                bmp.Canvas().Brush().SetColor(color);
                bmp.Canvas().FillRect({0, 0, 4, 1});
                const HGDIOBJ brush = GetCurrentObject(bmp.Canvas().Handle(), OBJ_BRUSH);
                if (std::find(seen.begin(), seen.end(), brush) == seen.end()) seen.push_back(brush);
                mostAlive = std::max(mostAlive, alive());
                ASSERT_EQ(reinterpret_cast<std::uint32_t*>(bmp.ScanLine(0))[3] & 0xFFFFFF, (red << 16) | (20u << 8) | 30u) << i;
            };
            fill(0);
            // Taken after the first fill so that its brush is not counted.
            const std::uint64_t first = bmp.Canvas().ObjectsMade();
            for (int i = 1; i <= 60; ++i) fill(i);
            EXPECT_EQ(bmp.Canvas().ObjectsMade() - first, c.madeAfterTheFirst);
        }
        EXPECT_EQ(mostAlive, c.mostAlive);
        // The bitmap and its canvas are gone by here.
        EXPECT_EQ(alive(), 0u); // the canvas freed every brush it made
    }
}

// A form's client size is the same before its window is made (from its bounds) as after, so
// that a window made when first needed lays out alike.
TEST(FormClientSize, IsTheSameBeforeAndAfterTheWindowIsMade)
{
    for (TFormBorderStyle style : {bsSizeable, bsSingle, bsDialog}) {
        SCOPED_TRACE(static_cast<int>(style));
        TComponent owner{nullptr};
        auto* form = new TForm(&owner);
        form->SetBorderStyle(style);
        form->SetClientSize(321, 123);
        // Makes sure the first reads come from the bounds, before any window exists.
        ASSERT_FALSE(form->HandleAllocated());
        EXPECT_EQ(form->ClientWidth(), 321);
        EXPECT_EQ(form->ClientHeight(), 123);
        form->HandleNeeded();
        EXPECT_EQ(form->ClientWidth(), 321);
        EXPECT_EQ(form->ClientHeight(), 123);
    }
}

} // namespace
} // namespace kv
