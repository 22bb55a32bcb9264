// Computer keys and the focus: a key that a focused list or text field acts on (moving in it,
// typing into it, searching it) is that window's, not a piano key; a note that a key started
// ends when the key is released, wherever the focus went meanwhile.
#include "app/uPlaying.h"
#include "app/win/EventListTestSupport.h"
#include "app/win/KorvanelWindowsFixture.h"
#include "app/win/fEvent.h"
#include "app/win/fMain.h"
#include "midi/kvMidiFileBuilder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr LPARAM Extended = 1 << 24;
constexpr LPARAM Released = 3u << 30;

class KeysAndFocus : public test::KorvanelWindows {
protected:
    KeysAndFocus() : KorvanelWindows({.FolderPrefix = "kv_keys_", .Midi = test::TFakeMidi::Synth}) {}
    // Which window is active decides where a key goes, and other test programs show and activate
    // windows on the same display at any moment. This suite's windows live on a desktop of their
    // own, whose foreground nobody else takes. (A thread that has made windows already cannot
    // move: the suite then stays on the default desktop.)
    static void SetUpTestSuite()
    {
        static HDESK desktop = CreateDesktopW(L"KvKeysAndFocusTest", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (desktop) SetThreadDesktop(desktop);
    }
    void SetUp() override
    {
        KorvanelWindows::SetUp();
        Application()->OnMessage = [](MSG& m) { return frmMain && frmMain->ApplicationEvents1Message(m); };
        main->Show();
        main->FormShow();
        // A song of a few events, listed.
        std::string bytes = test::Header(1, 1, 96) +
                            test::Chunk("MTrk", test::Hex("00 90 3C 40 60 80 3C 00 00 90 3E 40 60 80 3E 00 00 FF 2F 00"));
        const std::string path = (folder / "song.mid").string();
        std::ofstream(path, std::ios::binary) << bytes;
        main->OpenMidiFile(path);
        main->actMidiEvent->Execute();
        ASSERT_TRUE(frmEvent);
        // The list fills itself again a moment after it is shown, which would clear a selection
        // made meanwhile: the tests start after that fill.
        test::WaitForTheFillAfterShowing(*frmEvent);
        ASSERT_EQ(frmEvent->RowCount(), 5);
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, frmEvent->Handle(), nullptr, nullptr,
                               nullptr);
        Pump();
    }
    void TearDown() override
    {
        SetShift(false);
        if (edit) DestroyWindow(edit);
        Application()->OnMessage = nullptr;
        KorvanelWindows::TearDown();
    }
    std::vector<std::uint32_t> Sent() const { return fake->ShortsSent(0); }
    // Shift as this thread's keyboard state gives it to the hook and to the list.
    static void SetShift(bool Down)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = Down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    // Note-ons sent, and note-offs sent (note-ons of velocity 0 among them), from the From'th message on.
    std::pair<int, int> NotesOnAndOff(std::size_t From = 0) const
    {
        int on = 0, off = 0;
        const std::vector<std::uint32_t> sent = Sent();
        for (std::size_t i = From; i < sent.size(); ++i) {
            const std::uint32_t m = sent[i];
            const std::uint32_t kind = m & 0xF0;
            if (kind == 0x90 && ((m >> 16) & 0x7F) > 0) ++on;
            else if (kind == 0x80 || kind == 0x90) ++off;
        }
        return {on, off};
    }
    HWND edit = nullptr;
};

struct TKeyCase {
    const char* What;
    WPARAM Key;
    LPARAM Flags;
};

TEST_F(KeysAndFocus, KeysThatAFocusedListOrTextFieldUsesPlayNoNote)
{
    const TKVPianoKeyboard& piano = *main->PianoKeyboard1;
    // Each of these keys plays a note where nothing else wants it.
    const TKeyCase keys[] = {{"a letter", 'Z', 0},          {"a digit", '2', 0},
                             {"End", VK_END, Extended},     {"Down", VK_DOWN, Extended},
                             {"keypad 1", VK_END, 0},       {"Page Down", VK_NEXT, Extended}};
    int played = 0;
    for (const TKeyCase& key : keys) {
        if (piano.KeyToNote(static_cast<std::uint16_t>(key.Key)) < 0 &&
            piano.KeyToNote(TranslateNumpadKey(static_cast<std::uint16_t>(key.Key))) < 0)
            continue;
        ++played;
        for (HWND target : {frmEvent->ListView1->Handle(), frmEvent->Memo1->Handle(), edit}) {
            SCOPED_TRACE(std::string(key.What) + " in window " + std::to_string(reinterpret_cast<std::uintptr_t>(target)));
            const std::size_t before = Sent().size();
            PostMessageW(target, WM_KEYDOWN, key.Key, 1 | key.Flags);
            PostMessageW(target, WM_KEYUP, key.Key, 1 | key.Flags | Released);
            Pump();
            EXPECT_EQ(Sent().size(), before);
            EXPECT_TRUE(piano.ComputerKeysDown().empty());
        }
    }
    ASSERT_GE(played, 3) << "the built-in layout plays too few of the keys for this test to mean anything";
    // The same keys in the main window play.
    const std::size_t before = Sent().size();
    PostMessageW(main->Handle(), WM_KEYDOWN, 'Z', 1);
    PostMessageW(main->Handle(), WM_KEYUP, 'Z', 1 | Released);
    Pump();
    EXPECT_EQ(Sent().size(), before + 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeysAndFocus, ShiftEndInTheEventListSelectsToTheLastRow)
{
    HWND list = frmEvent->ListView1->Handle();
    SetFocus(list);
    frmEvent->ListView1->SetItemIndex(1);
    SetShift(true);
    PostMessageW(list, WM_KEYDOWN, VK_SHIFT, 1);
    PostMessageW(list, WM_KEYDOWN, VK_END, 1 | Extended);
    PostMessageW(list, WM_KEYUP, VK_END, 1 | Extended | Released);
    Pump();
    SetShift(false);
    PostMessageW(list, WM_KEYUP, VK_SHIFT, 1 | Released);
    Pump();
    EXPECT_EQ(frmEvent->ListView1->SelectedRows(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(NotesOnAndOff(), std::make_pair(0, 0));
}

// Where the focus or the program is when the key that started a note is released.
struct TReleaseCase {
    const char* What;
    std::function<void(KeysAndFocus&, HWND List)> Between;
    bool KeyUpReachesProgram;
};

TEST_F(KeysAndFocus, ANoteEndsWhenItsKeyIsReleasedWhereverTheFocusWent)
{
    const std::uint16_t key = 'Z';
    ASSERT_GE(main->PianoKeyboard1->KeyToNote(key), 0);
    const TReleaseCase cases[] = {
        {"released in the event list", [](KeysAndFocus&, HWND) {}, true},
        {"released with Shift held", [](KeysAndFocus&, HWND) { SetShift(true); }, true},
        {"released while a dialog is open", [](KeysAndFocus& t, HWND) { t.main->SetDialogOpen(true); }, true},
        {"released in another program",
         [](KeysAndFocus& t, HWND) { SendMessageW(t.main->Handle(), WM_ACTIVATEAPP, FALSE, 0); }, false},
    };
    for (const TReleaseCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::size_t from = Sent().size();
        PostMessageW(main->Handle(), WM_KEYDOWN, key, 1);
        Pump();
        ASSERT_EQ(NotesOnAndOff(from), std::make_pair(1, 0));
        HWND list = frmEvent->ListView1->Handle();
        c.Between(*this, list);
        if (c.KeyUpReachesProgram) PostMessageW(list, WM_KEYUP, key, 1 | Released);
        Pump();
        EXPECT_EQ(NotesOnAndOff(from), std::make_pair(1, 1));
        EXPECT_TRUE(main->PianoKeyboard1->ComputerKeysDown().empty());
        EXPECT_TRUE(main->PianoKeyboard1->PressedKeys().empty());
        SetShift(false);
        main->SetDialogOpen(false);
    }
}

// A top-level window of this process with the class and title given, once it exists: nullptr
// when none came within the guard's limit.
HWND WaitForWindow(const wchar_t* Class, const wchar_t* Title)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        if (HWND found = FindWindowW(Class, Title)) return found;
        if (std::chrono::steady_clock::now() > limit) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A system loop that runs while the key is released: it takes the release itself, and the
// program's own loop never sees it.
struct TModalLoopCase {
    const char* What;
    std::function<void(HWND Main)> Run;                       // returns when the loop ends
    std::function<void(HWND Main, std::uint16_t Key)> Release; // from another thread: releases and ends it
};

TEST_F(KeysAndFocus, ANoteEndsWhenItsKeyIsReleasedWhileAMessageBoxOrAMenuIsOpen)
{
    const std::uint16_t key = 'Z';
    ASSERT_GE(main->PianoKeyboard1->KeyToNote(key), 0);
    const TModalLoopCase cases[] = {
        {"a message box", [](HWND Main) { MessageBoxW(Main, L"held", L"kv_keys_box", MB_OK); },
         [](HWND, std::uint16_t Key) {
             HWND box = WaitForWindow(nullptr, L"kv_keys_box");
             if (!box) return;
             PostMessageW(box, WM_KEYUP, Key, 1 | Released);
             PostMessageW(box, WM_COMMAND, IDOK, 0);
         }},
        {"a menu",
         [](HWND Main) {
             HMENU menu = CreatePopupMenu();
             AppendMenuW(menu, MF_STRING, 1, L"kv_keys_menu");
             TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, Main, nullptr);
             DestroyMenu(menu);
         },
         [](HWND Main, std::uint16_t Key) {
             if (!WaitForWindow(L"#32768", nullptr)) return;
             PostMessageW(Main, WM_KEYUP, Key, 1 | Released);
             // Escape closes the menu; it is said again until the menu has gone.
             const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             while (FindWindowW(L"#32768", nullptr) && std::chrono::steady_clock::now() < limit) {
                 PostMessageW(Main, WM_KEYDOWN, VK_ESCAPE, 1);
                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
             }
         }},
    };
    // The test has the display alone (no other program can take the activation, which would end
    // the note itself): the main window is the active one throughout.
    SetForegroundWindow(main->Handle());
    Pump();
    for (const TModalLoopCase& c : cases) {
        SCOPED_TRACE(c.What);
        const std::size_t from = Sent().size();
        PostMessageW(main->Handle(), WM_KEYDOWN, key, 1);
        Pump();
        ASSERT_EQ(NotesOnAndOff(from), std::make_pair(1, 0));
        HWND wnd = main->Handle();
        // The releasing thread looks for the box or the menu on the test's desktop.
        HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
        std::thread release([&] {
            SetThreadDesktop(desktop);
            c.Release(wnd, key);
        });
        c.Run(wnd);
        release.join();
        // Ended while the loop ran, not when the program's loop comes back.
        EXPECT_EQ(NotesOnAndOff(from), std::make_pair(1, 1));
        EXPECT_TRUE(main->PianoKeyboard1->ComputerKeysDown().empty());
        Pump();
        EXPECT_EQ(NotesOnAndOff(from), std::make_pair(1, 1));
    }
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace kv
