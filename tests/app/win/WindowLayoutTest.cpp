// Every window where a user can see and use it, in English and in the German of the shipped
// language file: the event list is not hidden by the piano roll, whichever opens first and
// wherever the main window stands; the event list's rows and its description grow with its
// window; the read-out line's texts keep apart; the volume slider keeps its room. With
// KV_SCREENSHOT_DIR set, pictures of the whole screen are saved there for a person to look at.
#include "app/uLanguage.h"
#include "app/win/KorvanelWindowsFixture.h"
#include "app/win/fEvent.h"
#include "app/win/fKeyboard.h"
#include "app/win/fMain.h"
#include "app/win/fRecord.h"
#include "midi/kvMidiFileBuilder.h"
#include "support/ScreenCapture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

RECT ScreenRect(TForm& Form)
{
    RECT r{};
    GetWindowRect(Form.Handle(), &r);
    return r;
}

// Whether Upper is drawn in front of Lower.
bool InFront(HWND Upper, HWND Lower)
{
    for (HWND w = GetWindow(Upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == Lower) return true;
    return false;
}

void SaveScreen(const std::string& Name)
{
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    if (!folder) return;
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    saveScreenArea(screen, Utf8ToWide(std::string(folder) + "\\" + Name + ".bmp"));
}

class WindowLayout : public test::KorvanelWindows, public ::testing::WithParamInterface<const char*> {
protected:
    WindowLayout() : KorvanelWindows({.FolderPrefix = "kv_layout_"}) {}
    void SetUp() override
    {
        // The windows translate themselves as they are made.
        if (German()) {
            ASSERT_TRUE(Language().Load(std::string("Z:") + KV_PACKAGE_SOURCE_DIR + "/de_DE.lng"));
        }
        KorvanelWindows::SetUp();
        main->Show();
        main->FormShow();
        // Notes over five octaves: the roll is tall.
        std::string track;
        for (int note = 36; note <= 96; note += 6) {
            char bytes[40];
            std::snprintf(bytes, sizeof bytes, "00 90 %02X 40 60 80 %02X 00 ", note, note);
            track += bytes;
        }
        const std::string path = (folder / "song.mid").string();
        std::ofstream(path, std::ios::binary) << test::Header(1, 1, 96) + test::Chunk("MTrk", test::Hex(track + "00 FF 2F 00"));
        main->OpenMidiFile(path);
        Pump();
    }
    void TearDown() override
    {
        KorvanelWindows::TearDown();
        Language().Clear();
    }
    static bool German() { return *GetParam() != '\0'; }
    std::string Shot(const std::string& What) const { return std::string(German() ? "de_" : "en_") + What; }
};

// The roll and the event list placed together: a suite of its own, so that each test process
// stays short on a slow machine.
class WindowPlacement : public WindowLayout {};

struct TMainPlace {
    const char* What;
    int Top; // -1: centred on the screen
    bool RollFirst;
};

TEST_P(WindowPlacement, TheRollNeverHidesTheEventList)
{
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const TMainPlace places[] = {{"centred, roll first", -1, true},   {"centred, list first", -1, false},
                                 {"at the top, roll first", 0, true}, {"at the bottom, list first", screenHeight, false},
                                 {"high, list first", 120, false}};
    for (const TMainPlace& place : places) {
        SCOPED_TRACE(place.What);
        main->SetTop(place.Top < 0 ? (screenHeight - main->Height()) / 2 : std::min(place.Top, screenHeight - main->Height()));
        const auto openList = [this] { main->actMidiEvent->Execute(); };
        const auto openRoll = [this] { main->actPianoRoll->Execute(); };
        if (place.RollFirst) openRoll(), Pump(), openList();
        else openList(), Pump(), openRoll();
        Pump();
        ASSERT_TRUE(frmEvent);
        ASSERT_TRUE(IsWindowVisible(roll->Handle()));
        ASSERT_TRUE(IsWindowVisible(frmEvent->Handle()));
        const RECT list = ScreenRect(*frmEvent), rolled = ScreenRect(*roll), mainRect = ScreenRect(*main);
        RECT overlap{};
        if (IntersectRect(&overlap, &list, &rolled)) {
            EXPECT_TRUE(InFront(frmEvent->Handle(), roll->Handle()));
        }
        // Every window lies on the screen, and nothing covers the main window's piano.
        for (const RECT& r : {list, rolled, mainRect}) {
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.bottom, screenHeight);
        }
        EXPECT_FALSE(IntersectRect(&overlap, &rolled, &mainRect));
        SaveScreen(Shot(std::string("roll_and_list_") + (place.RollFirst ? "roll_first_" : "list_first_") +
                        std::to_string(place.Top)));
        frmEvent->Hide();
        roll->Close();
        Pump();
    }
    EXPECT_TRUE(errors.empty());
}

// Songs of other pitch ranges opened one after the other, with the roll alone and then beside
// the event list (where it is made shorter to fit): the roll shows each song's highest note, and
// every note of a song whose range it has room for.
TEST_P(WindowPlacement, TheRollShowsEachSongsNotes)
{
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    main->SetTop((screenHeight - main->Height()) / 2);
    main->actPianoRoll->Execute();
    Pump();
    struct TRange {
        int Low, High;
    };
    const TRange songs[] = {{10, 120}, {24, 40}, {90, 120}, {50, 70}, {10, 120}};
    for (const bool besideTheList : {false, true}) {
        if (besideTheList) main->actMidiEvent->Execute(), Pump();
        for (const TRange& range : songs) {
            SCOPED_TRACE(std::string(besideTheList ? "beside the list, " : "alone, ") + std::to_string(range.Low) + ".." +
                         std::to_string(range.High));
            std::string track;
            for (const int note : {range.Low, (range.Low + range.High) / 2, range.High}) {
                char bytes[40];
                std::snprintf(bytes, sizeof bytes, "00 90 %02X 40 60 80 %02X 00 ", note, note);
                track += bytes;
            }
            const std::string path = (folder / ("range" + std::to_string(range.Low) + "_" + std::to_string(range.High) + ".mid")).string();
            std::ofstream(path, std::ios::binary) << test::Header(1, 1, 96) + test::Chunk("MTrk", test::Hex(track + "00 FF 2F 00"));
            main->OpenMidiFile(path);
            Pump();
            const TKVPianoRollGeometry g = roll->PianoRoll1->Geometry();
            const int firstRow = g.VertPosition, lastRow = g.LastVisibleRow(false);
            const auto shown = [&](int pitch) { return 131 - pitch >= firstRow && 131 - pitch <= lastRow; };
            EXPECT_TRUE(shown(range.High)) << "rows " << firstRow << ".." << lastRow;
            if (lastRow - firstRow >= range.High - range.Low) {
                EXPECT_TRUE(shown(range.Low)) << "rows " << firstRow << ".." << lastRow;
            }
            SaveScreen(Shot("roll_shows_" + std::string(besideTheList ? "beside_list_" : "alone_") + std::to_string(range.Low) +
                            "_" + std::to_string(range.High)));
        }
    }
    frmEvent->Hide();
    roll->Close();
    Pump();
    EXPECT_TRUE(errors.empty());
}

TEST_P(WindowLayout, TheEventListsRowsAndDescriptionGrowWithItsWindow)
{
    main->actMidiEvent->Execute();
    ASSERT_TRUE(frmEvent);
    frmEvent->LoadEventList();
    Pump();
    TListView& list = *frmEvent->ListView1;
    const int last = list.ColumnCount() - 1;
    const auto fillsTheList = [&] {
        RECT client{};
        GetClientRect(list.Handle(), &client);
        int right = 0;
        for (int i = 0; i <= last; ++i) right += list.ColumnWidth(i);
        return right >= client.right;
    };
    EXPECT_TRUE(fillsTheList());
    const int listHeight = list.Height(), traceHeight = frmEvent->Memo1->Height(), description = list.ColumnWidth(last);
    SaveScreen(Shot("event_list_default"));
    frmEvent->SetBounds(frmEvent->Left(), 0, frmEvent->Width() + 300, frmEvent->Height() + 300);
    Pump();
    SaveScreen(Shot("event_list_enlarged"));
    // Most of the new height goes to the list, and some to the trace.
    EXPECT_GE(list.Height() - listHeight, 150);
    EXPECT_GT(frmEvent->Memo1->Height(), traceHeight);
    EXPECT_GE(list.ColumnWidth(last), description + 300);
    EXPECT_TRUE(fillsTheList());
    // Made small again, each keeps its least height and nothing overlaps.
    frmEvent->SetBounds(frmEvent->Left(), 0, frmEvent->Width() - 300, frmEvent->Height() - 300);
    Pump();
    EXPECT_EQ(list.Height(), listHeight);
    EXPECT_EQ(frmEvent->Memo1->Height(), traceHeight);
    EXPECT_LE(frmEvent->Panel3->Top() + frmEvent->Panel3->Height(), frmEvent->ProgressBar1->Top());
    EXPECT_TRUE(errors.empty());
}

// The ink of a label's text, in its parent's coordinates.
RECT TextInk(TLabel& Label)
{
    const int width = Label.TextWidth();
    RECT r{Label.Left(), Label.Top(), Label.Left() + Label.Width(), Label.Top() + Label.Height()};
    if (Label.Alignment() == taRightJustify) r.left = r.right - width;
    else r.right = r.left + width;
    return r;
}

TEST_P(WindowLayout, TheReadOutLinesTextsKeepApart)
{
    // The widest values each read-out shows.
    main->lbKey->SetCaption("-12");
    main->lbSpeed->SetCaption("250");
    main->lblSpeedRatio->SetCaption("200%");
    main->lbOctave->SetCaption("7");
    main->lblVolume->SetCaption("100%");
    main->lbMeter->SetCaption("12/8");
    main->lbTime->SetCaption("9:59:59.999");
    Pump();
    std::vector<RECT> inks;
    for (int i = 0; i < main->plDisplay->ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(main->plDisplay->Controls(i)); label && label != main->lbFile)
            inks.push_back(TextInk(*label));
    std::sort(inks.begin(), inks.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    ASSERT_EQ(inks.size(), 14u);
    for (std::size_t i = 1; i < inks.size(); ++i)
        EXPECT_GE(inks[i].left - inks[i - 1].right, 4) << "text " << i << " of the read-out line";
    EXPECT_GE(main->lbFile->Left() - inks.back().right, 4);
    EXPECT_LE(main->lbFile->Left() + main->lbFile->Width(), main->plDisplay->ClientWidth());
    SaveScreen(Shot("main"));
}

TEST_P(WindowLayout, TheSlidersKeepTheirRoom)
{
    // The sliders lie right of the buttons, each right of its label, and within the tool bar;
    // none is squeezed below two thirds of its design width.
    const int buttons = main->ToolBar1->ButtonsWidth();
    int left = buttons;
    for (auto [label, bar] : {std::pair{main->lblKey, main->trbKey}, std::pair{main->lblSpeed, main->trbSpeedRatio},
                              std::pair{main->lblValume, main->trbVolume}}) {
        EXPECT_GE(label->Left(), left);
        EXPECT_GE(bar->Left(), label->Left() + label->TextWidth());
        EXPECT_GE(bar->Width(), 72) << label->Caption();
        left = bar->Left() + bar->Width();
    }
    EXPECT_LE(left, main->ToolBar1->ClientWidth());
}

// Texts of labels that touch the control beside them on their row, in the window's children.
std::vector<std::string> CaptionsTouchingTheirNeighbours(TForm& Form)
{
    std::vector<std::string> faults;
    struct TVisit {
        std::vector<HWND> Windows;
        static BOOL CALLBACK Add(HWND Wnd, LPARAM Self)
        {
            if (IsWindowVisible(Wnd)) reinterpret_cast<TVisit*>(Self)->Windows.push_back(Wnd);
            return TRUE;
        }
    } visit;
    EnumChildWindows(Form.Handle(), TVisit::Add, reinterpret_cast<LPARAM>(&visit));
    for (HWND label : visit.Windows) {
        wchar_t kind[32] = {}, text[128] = {};
        GetClassNameW(label, kind, 32);
        GetWindowTextW(label, text, 128);
        if (lstrcmpiW(kind, L"Static") != 0) continue;
        RECT ink{};
        GetWindowRect(label, &ink);
        // A label without text (a colour swatch) counts with all of it.
        if (text[0]) {
            HDC dc = GetDC(label);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
            SIZE size{};
            GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
            SelectObject(dc, old);
            ReleaseDC(label, dc);
            if ((GetWindowLongPtrW(label, GWL_STYLE) & SS_TYPEMASK) == SS_RIGHT) ink.left = ink.right - size.cx;
            else ink.right = ink.left + size.cx;
        }
        // Three pixels of room on each side.
        InflateRect(&ink, 3, 0);
        for (HWND other : visit.Windows) {
            if (other == label || GetParent(other) != GetParent(label)) continue;
            RECT theirs{}, overlap{};
            GetWindowRect(other, &theirs);
            wchar_t otherKind[32] = {};
            GetClassNameW(other, otherKind, 32);
            if (lstrcmpiW(otherKind, L"Static") == 0 && text[0]) continue; // caption fitting checks texts among labels
            if (IntersectRect(&overlap, &ink, &theirs)) faults.push_back(text[0] ? WideToUtf8(text) : "a swatch");
        }
    }
    return faults;
}

TEST_P(WindowLayout, CaptionsKeepRoomBeforeTheFieldsBesideThem)
{
    auto record = std::make_unique<TfrmRecord>(nullptr, frmMain);
    for (TForm* form : std::initializer_list<TForm*>{options.get(), record.get()}) {
        form->Show();
        Pump();
        SaveScreen(Shot(form->Name()));
        EXPECT_EQ(CaptionsTouchingTheirNeighbours(*form), std::vector<std::string>{}) << form->Name();
        form->Hide();
    }
}

std::string LanguageName(const ::testing::TestParamInfo<const char*>& Info)
{
    return *Info.param ? "German" : "English";
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, WindowLayout, ::testing::Values("", "de_DE.lng"), LanguageName);
INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, WindowPlacement, ::testing::Values("", "de_DE.lng"), LanguageName);

} // namespace
} // namespace kv
