// The main, options and About windows in this process: their controls, the message hook's
// routing, stay on top, placement above the main window and the translation of run-time texts.
#include "app/uLanguage.h"
#include "app/win/fAbout.h"
#include "app/win/fMain.h"
#include "app/win/fOption.h"
#include "app/win/uProgram.h"
#include "gui/win/TApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace kv {
namespace {

namespace fs = std::filesystem;

// Builds the main and options windows in this process and shows the main one. Shell opens are
// captured into opened instead of run, and the application's message hook goes to the main window,
// so tests can post keys and system commands and read what the hook did.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCommonControlClasses();
        // Exceptions the application catches are collected rather than shown, so that each test
        // can end by checking errors is empty.
        Application()->OnException = [this](const std::string& m) { errors.push_back(m); };
        // The folder name carries the process id and the tick count so that each test gets a
        // settings file of its own, and the file starts out missing.
        folder = fs::temp_directory_path() / ("kv_main_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()));
        fs::create_directories(folder);
        settings = (folder / "Korvanel.ini").string();
        // ShellOpen is process-wide: the one in place is kept here and put back in TearDown.
        savedShell = ShellOpen();
        ShellOpen() = [this](const std::string& file, const std::string& dir) { opened.emplace_back(file, dir); };
        main = std::make_unique<TfrmMain>(nullptr);
        frmMain = main.get();
        options = std::make_unique<TfrmOption>(nullptr, frmMain, settings);
        frmOption = options.get();
        // The hook reads the global frmMain, not the member, and answers false whenever it is
        // null.
        Application()->OnMessage = [](MSG& m) { return frmMain && frmMain->ApplicationEvents1Message(m); };
        // Showing and pumping here gives the windows their handles and runs what they posted while
        // being made, before any test starts.
        main->Show();
        Pump();
    }
    void TearDown() override
    {
        // The hook is cleared first, so that no message handled while the windows are being
        // destroyed goes through ApplicationEvents1Message.
        Application()->OnMessage = nullptr;
        // The options window was given frmMain when it was made, so it goes first, in the reverse
        // of the order the two were made.
        options.reset();
        main.reset();
        ShellOpen() = savedShell;
        Application()->OnException = nullptr;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Three passes, so that messages posted while handling earlier ones also run.
    static void Pump()
    {
        for (int i = 0; i < 3; ++i) Application()->ProcessMessages();
    }
    bool SystemMenuChecked()
    {
        // FALSE takes the window's current system menu rather than resetting it to the default, so
        // the stay-on-top item added to it can be read.
        return (GetMenuState(GetSystemMenu(main->Handle(), FALSE), SysMenuStayOnTop, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    bool TopMost() { return (GetWindowLongPtrW(main->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

    fs::path folder;
    std::string settings;
    TShellOpen savedShell;
    std::vector<std::pair<std::string, std::string>> opened;
    std::vector<std::string> errors;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmOption> options;
};

TEST_F(MainWindow, ControlsStandWhereTheWindowDescriptionPutsThem)
{
    RECT client;
    GetClientRect(main->Handle(), &client);
    // The bands stack down the 951 by 219 client area: tool bar 0 to 48, display 48 to 73,
    // keyboard 73 to 200, status bar 200 to 219; the keyboard alone is one pixel narrower.
    EXPECT_EQ(client.right, 951);
    EXPECT_EQ(client.bottom, 219);
    EXPECT_EQ(main->ToolBar1->BoundsRect(), Rect(0, 0, 951, 48));
    EXPECT_EQ(main->plDisplay->BoundsRect(), Rect(0, 48, 951, 73));
    EXPECT_EQ(main->PianoKeyboard1->BoundsRect(), Rect(0, 73, 950, 200));
    EXPECT_EQ(main->StatusBar1->BoundsRect(), Rect(0, 200, 951, 219));
    const TRect panel = main->StatusBar1->PanelRect(0);
    EXPECT_EQ(main->pbLength->BoundsRect(), panel);
    // The first status panel's right edge may fall anywhere from 570 to 578, and the length bar
    // fills exactly that panel.
    EXPECT_LE(panel.Right, 578);
    EXPECT_GE(panel.Right, 570);
    struct Place {
        TLabel* label;
        int left;
        const char* text;
    };
    for (const Place& p : {Place{main->lbKey, 57, "0"}, {main->lbSpeed, 131, "100"}, {main->lblSpeedRatio, 155, "100%"},
                           {main->lbOctave, 238, "3"}, {main->lblVolume, 298, "100%"}, {main->lbMeter, 381, "4/4"},
                           {main->lbTime, 451, "0:00:00.000"}, {main->lbFile, 565, "Untitled.mid"}}) {
        // The read-out line is laid out by the widths of its texts: never left of the design.
        EXPECT_GE(p.label->Left(), p.left) << p.text;
        EXPECT_EQ(p.label->Top(), 6) << p.text;
        EXPECT_EQ(p.label->Caption(), p.text);
    }
    EXPECT_EQ(main->trbKey->Min(), -12);
    EXPECT_EQ(main->trbKey->Max(), 12);
    EXPECT_EQ(main->trbSpeedRatio->Position(), 100);
    EXPECT_EQ(main->trbVolume->Max(), 65535);
    // The volume slider is no wider than the speed slider and ends inside the 951-pixel client
    // width.
    EXPECT_LE(main->trbVolume->Width(), main->trbSpeedRatio->Width());
    EXPECT_LE(main->trbVolume->Left() + main->trbVolume->Width(), 951);
    // The buttons in their order, the separators as nullptr.
    std::vector<TAction*> buttons;
    for (int i = 0; i < main->ToolBar1->ButtonCount(); ++i) buttons.push_back(main->ToolBar1->ButtonAction(i));
    EXPECT_EQ(buttons, (std::vector<TAction*>{main->actOpen, main->actPlay, main->actRecord, main->actStop, main->actSave,
                                              nullptr, main->actRepeat, nullptr, main->actPianoRoll, nullptr,
                                              main->actOptions, nullptr}));
    // One entry for each of the 128 General MIDI programs, shown as "number: name", with the
    // number as the item's value.
    EXPECT_EQ(options->cbGMPatches->Count(), 128);
    EXPECT_EQ(options->cbGMPatches->Items(0), "0: Acoustic Grand Piano");
    EXPECT_EQ(options->cbGMPatches->Items(24), "24: Acoustic Guitar (nylon)");
    EXPECT_EQ(options->cbGMPatches->ItemValue(127), 127);
    EXPECT_EQ(options->lblColorL->Color(), 11844998);
    // No settings file: the last file is "Untitled.mid" beside the program, not in the current folder.
    EXPECT_EQ(main->MidiFile1->FileName(), ProgramFolder() + "Untitled.mid");
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindow, TheRollOpensOnTheSecondTickWhenItWasOpenAtTheLastEnd)
{
    int rolls = 0;
    main->actPianoRoll->OnExecute = [&](TObject*) { ++rolls; };
    // A tag of 1 on the piano-roll action means the roll was open when the program last ended.
    main->actPianoRoll->SetTag(1);
    main->FormShow();
    EXPECT_TRUE(main->TimerRoll->Enabled());
    // The first tick only passes; the roll opens on the second, after which the timer stops and
    // its own tag is back to 0.
    main->TimerRollTimer();
    EXPECT_EQ(rolls, 0);
    main->TimerRollTimer();
    EXPECT_EQ(rolls, 1);
    EXPECT_FALSE(main->TimerRoll->Enabled());
    EXPECT_EQ(main->TimerRoll->Tag(), 0);
    main->actPianoRoll->SetTag(0);
    // With the tag at 0, showing the form leaves the timer off and the roll closed.
    main->FormShow();
    EXPECT_FALSE(main->TimerRoll->Enabled());
}

TEST_F(MainWindow, AChannelBoxSwitchesTheTracksThatUseTheChannel)
{
    // Track i plays on the channels listed for it (a program change on each names it).
    const std::vector<std::vector<int>> channels = {{0}, {9}, {0, 9}, {3}};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        auto track = std::make_unique<TMyMidiTrack>();
        track->SetTrackIndex(static_cast<int>(i));
        for (int ch : channels[i]) {
            auto program = std::make_unique<TKVMidiEvent>();
            // A program change's status byte is 0xC0 with the channel in its low four bits, so
            // channel 9 gives 0xC9.
            program->SetEvent(static_cast<std::uint8_t>(0xC0 | ch));
            track->PutEvent(std::move(program));
        }
        main->MidiFile1->SetTrack(std::move(track));
    }
    // The options window's track list is filled anew from the song so the channel boxes act on
    // these four tracks.
    options->PianoTracks1->ClearTracks();
    for (int i = 0; i < main->MidiFile1->TrackCount(); ++i) options->PianoTracks1->AddTrack(main->MidiFile1->GetTrack(i));
    const auto active = [this] {
        std::vector<bool> a;
        for (int i = 0; i < main->MidiFile1->TrackCount(); ++i) a.push_back(main->MidiFile1->GetTrack(i)->Active());
        return a;
    };
    const TKVMidiPlayer& player = *main->MidiPlayer1;
    // Channel 9 is switched on while every track already plays, so nothing changes.
    options->PianoChannels1->DoChannelBox(9, true);
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true, true}));
    // Track 2 plays on channel 0 still: only its channel 9 goes quiet.
    options->PianoChannels1->DoChannelBox(9, false);
    EXPECT_EQ(active(), (std::vector<bool>{true, false, true, true}));
    EXPECT_TRUE(player.ChannelSilenced(2, 9));
    // Channel 0 off: tracks 0 and 2 lose their last sounding channel, and track 3, on channel 3
    // alone, plays on.
    options->PianoChannels1->DoChannelBox(0, false);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false, true}));
    // Switched on again by channel 9, track 2 stays quiet on channel 0, whose box is clear.
    options->PianoChannels1->DoChannelBox(9, true);
    EXPECT_EQ(active(), (std::vector<bool>{false, true, true, true}));
    EXPECT_FALSE(player.ChannelSilenced(2, 9));
    EXPECT_TRUE(player.ChannelSilenced(2, 0));
    options->PianoChannels1->DoChannelBox(0, true);
    EXPECT_FALSE(player.ChannelSilenced(2, 0));
    // A note lights in the colour of its track's hand; a track beyond the song's is the left one's.
    options->PianoTracks1->SetTrackHand(1, thRight);
    options->lblColorR->SetColor(0x0000FF);
    // 11844998 is the left hand's colour as the window starts; track 4 is past the song's four
    // tracks.
    for (const auto& [track, colour] : std::vector<std::pair<int, TColor>>{{0, 11844998}, {1, 0x0000FF}, {4, 11844998}}) {
        TKVMidiEvent note;
        note.SetTrack(static_cast<std::uint8_t>(track));
        EXPECT_EQ(options->GetHandColor(note), colour) << track;
    }
    // The list is emptied so that it holds none of this song's tracks when the windows go.
    options->PianoTracks1->ClearTracks();
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindow, ToolBarButtonsShowTheirActionsImagesAndHintsTheirTooltips)
{
    HWND bar = main->ToolBar1->Handle();
    // The bar draws from the main window's image list, which holds at least 21 images.
    ASSERT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETIMAGELIST, 0, 0)), main->ImageList1->Handle());
    EXPECT_GE(main->ImageList1->Count(), 21);
    // The hint is changed after the bar was built, so the tooltip must read the action's current
    // hint.
    main->actRepeat->SetHint("Play again");
    for (int i = 0; i < main->ToolBar1->ButtonCount(); ++i) {
        TAction* action = main->ToolBar1->ButtonAction(i);
        // Separators have no action and are skipped.
        if (!action) continue;
        TBBUTTON button{};
        ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)));
        EXPECT_EQ(button.iBitmap, action->ImageIndex()) << action->Caption();
        // The tooltip asks the bar for its text, the way it does when the mouse rests on a button.
        NMTTDISPINFOW ask{};
        ask.hdr.hwndFrom = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
        ask.hdr.idFrom = static_cast<UINT_PTR>(button.idCommand);
        ask.hdr.code = TTN_GETDISPINFOW;
        ask.lpszText = ask.szText; // as the tooltip hands it over
        // The bar fills lpszText in answer, the text the tooltip would show.
        SendMessageW(bar, WM_NOTIFY, ask.hdr.idFrom, reinterpret_cast<LPARAM>(&ask));
        EXPECT_EQ(WideToUtf8(ask.lpszText), action->Hint()) << action->Caption();
    }
    // The key slider is left out of Tab moves; controls write in the window's font.
    EXPECT_EQ(GetWindowLongPtrW(main->trbKey->Handle(), GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_NE(GetWindowLongPtrW(main->trbSpeedRatio->Handle(), GWL_STYLE) & WS_TABSTOP, 0);
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(main->StatusBar1->Handle(), WM_GETFONT, 0, 0)),
                           sizeof(font), &font));
    EXPECT_EQ(WideToUtf8(font.lfFaceName), "Tahoma");
    // A negative height in a LOGFONT gives the character height, here 11 pixels.
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindow, StayOnTopTogglesAndTheSystemMenuFollows)
{
    EXPECT_FALSE(TopMost());
    // Each Execute flips stay on top, and the action's check and the system menu's check follow it
    // every time.
    for (bool expected : {true, false, true, false}) {
        main->actStayOnTop->Execute();
        EXPECT_EQ(TopMost(), expected);
        EXPECT_EQ(main->actStayOnTop->Checked(), expected);
        EXPECT_EQ(SystemMenuChecked(), expected);
    }
}

TEST_F(MainWindow, TheMessageHookRoutesF1SpaceAndTheSystemMenu)
{
    int plays = 0;
    main->actPlay->OnExecute = [&](TObject*) { ++plays; };
    HWND focus = options->clbOutput->Handle(); // keys go to whatever window has the focus
    PostMessageW(focus, WM_KEYDOWN, VK_F1, 0);
    Pump();
    // F1 from any window makes one shell request, for the help file in the program folder, with
    // that folder as its second argument.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, ProgramFolder() + "app_tests.chm");
    EXPECT_EQ(opened[0].second, ProgramFolder());
    // Space plays from the main window only: not from another window's control, not while a
    // dialog is open, not while Play is disabled.
    HWND piano = main->PianoKeyboard1->Handle();
    PostMessageW(piano, WM_KEYDOWN, VK_SPACE, 0);
    // Bit 30 of lParam marks a key that was already down, that is, an auto-repeat.
    PostMessageW(piano, WM_KEYDOWN, VK_SPACE, 1 << 30); // auto-repeated
    PostMessageW(focus, WM_KEYDOWN, VK_SPACE, 0);
    Pump();
    // Two of the three presses play: both on the piano, the repeat included; the one posted to the
    // options list does not.
    EXPECT_EQ(plays, 2);
    main->SetDialogOpen(true);
    PostMessageW(piano, WM_KEYDOWN, VK_SPACE, 0);
    Pump();
    EXPECT_EQ(plays, 2);
    main->SetDialogOpen(false);
    main->actPlay->SetEnabled(false);
    PostMessageW(main->Handle(), WM_KEYDOWN, VK_SPACE, 0);
    Pump();
    EXPECT_EQ(plays, 2);
    PostMessageW(main->Handle(), WM_SYSCOMMAND, SysMenuStayOnTop, 0);
    Pump();
    EXPECT_TRUE(TopMost());
    // A command 0x10 away from the item's leaves stay on top as it was.
    PostMessageW(main->Handle(), WM_SYSCOMMAND, SysMenuStayOnTop + 0x10, 0); // not the item's command exactly
    Pump();
    EXPECT_TRUE(TopMost());
    PostMessageW(main->Handle(), WM_SYSCOMMAND, SysMenuAbout, 0);
    Pump();
    // The About window lives in the global frmAbout, which is null again once it has closed.
    ASSERT_TRUE(frmAbout);
    EXPECT_TRUE(IsWindowVisible(frmAbout->Handle()));
    frmAbout->Close();
    Pump();
    EXPECT_EQ(frmAbout, nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindow, AWindowShownFromTheMainWindowStandsAboveIt)
{
    struct Case {
        int mainTop;
        int expectedTop;
    };
    // The form, 150 pixels high, goes 150 above the main window's top and never above the screen's
    // top: 400 gives 250, 100 would give -50 and so gives 0, 0 gives 0.
    for (const Case c : {Case{400, 400 - 150}, Case{100, 0}, Case{0, 0}}) {
        main->SetTop(c.mainTop);
        TForm* shown = main->ShowFormAbove(nullptr, [this] {
            auto* form = new TForm(main.get());
            form->SetBounds(10, 10, 200, 150);
            return form;
        });
        EXPECT_EQ(shown->Top(), c.expectedTop) << c.mainTop;
        main->SnapForm(shown);
        // Snapping centres the 200-pixel form on the main window: its left is the main window's
        // left plus half the difference in widths.
        EXPECT_EQ(shown->Left(), main->Left() + (main->Width() - 200) / 2);
        delete shown;
    }
}

TEST_F(MainWindow, ClosingAWindowLeavesRunTimeTextsTranslatedForTheOthers)
{
    const std::string file = (folder / "fr_FR.lng").string();
    // A language file whose Translator section gives "Pause" one translated text.
    std::ofstream(file) << "[Translator]\nPause=Pause FR\n";
    Language().Load(file);
    // The windows were made before the language was loaded: they switch translation on anew.
    Language().HookLoadResString();
    main->actAbout->Execute();
    ASSERT_TRUE(frmAbout);
    frmAbout->Close();
    Pump();
    // Opening and closing the About window has left run-time texts translated for the other
    // windows.
    EXPECT_EQ(ResStr("Pause"), "Pause FR");
    Language().UnhookLoadResString();
    // Once the translation is unhooked and cleared, the text is the untranslated one again.
    Language().Clear();
    EXPECT_EQ(ResStr("Pause"), "Pause");
}

} // namespace
} // namespace kv
