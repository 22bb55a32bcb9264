// The installer's message loop and its one-message pump.
#include "installer/wizard/win/MessageLoop.h"

#include "installer/state/InstallerState.h"
#include "installer/wizard/win/TemplatePage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr UINT kCounted = WM_APP + 5;
int gCounted = 0;

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCounted) {
        ++gCounted;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = countingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "MessageLoopTestWindow";
        RegisterClassA(&windowClass);
        window = CreateWindowA("MessageLoopTestWindow", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        MSG stale;
        while (PeekMessageA(&stale, nullptr, 0, 0, PM_REMOVE)) {
        }
        gCounted = 0;
    }
    void TearDown() override { DestroyWindow(window); }

    HWND window = nullptr;
};

} // namespace

TEST_F(MessageLoopTest, PumpTakesOneMessageAtATime)
{
    EXPECT_EQ(pumpOneMessage(), kNoMessagePending);
    PostMessageA(window, kCounted, 0, 0);
    PostMessageA(window, kCounted, 0, 0);
    EXPECT_EQ(pumpOneMessage(), kMessageDispatched);
    EXPECT_EQ(gCounted, 1);
    EXPECT_EQ(pumpOneMessage(), kMessageDispatched);
    EXPECT_EQ(pumpOneMessage(), kNoMessagePending);
    EXPECT_EQ(gCounted, 2);
    PostQuitMessage(3);
    EXPECT_EQ(pumpOneMessage(), kQuitTaken);
    // The quit stays pending for the message loop, with its code.
    MSG left{};
    ASSERT_TRUE(PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(left.wParam, WPARAM(3));
}

TEST_F(MessageLoopTest, LoopDispatchesUntilQuitAndReturnsItsCode)
{
    PostMessageA(window, kCounted, 0, 0);
    PostMessageA(window, kCounted, 0, 0);
    PostQuitMessage(7);
    EXPECT_EQ(messageLoop(), WPARAM(7));
    EXPECT_EQ(gCounted, 2);
}

namespace {

// A page window of its own with an edit on it, as a destination or user-information page has.
class TypedIntoAPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.window = CreateWindowExW(0, L"STATIC", L"page", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(page.window, nullptr);
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 280, 20, page.window,
                               reinterpret_cast<HMENU>(10), GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(IsWindowUnicode(edit));
        gMainInstaller.currentPage = &page;
        MSG stale;
        while (PeekMessageW(&stale, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void TearDown() override { gMainInstaller.currentPage = nullptr; }

    std::wstring editText() const
    {
        wchar_t text[256] = {};
        GetWindowTextW(edit, text, 256);
        return text;
    }

    TemplatePage page;
    HWND edit = nullptr;
};

} // namespace

// Characters arrive as a keyboard layout or an input method hands them on: as WM_CHAR, or as a
// key-down of VK_PACKET that the loop translates. Whatever their script, and whatever the ANSI
// code page holds, the edit receives them as typed.
TEST_F(TypedIntoAPage, CharactersOfEveryScriptArriveAsTyped)
{
    const struct {
        const char* what;
        std::wstring text;
    } cases[] = {
        {"ASCII and a path", L"C:\\Programme\\Korvanel"},
        {"Latin-1", L"Pr\u00FCfung caf\u00E9"},
        {"Cyrillic", L"\u0416\u0443\u0440\u043D\u0430\u043B"},
        {"Greek and Han", L"\u03A9\u03BC \u97F3\u697D"},
        {"outside the basic plane", L"\U0001F3B9 Klavier"},
    };
    for (const bool asKeys : {false, true}) {
        for (const auto& c : cases) {
            SetWindowTextW(edit, L"");
            for (const wchar_t unit : c.text) {
                if (asKeys)
                    PostMessageW(edit, WM_KEYDOWN, VK_PACKET, static_cast<LPARAM>(unit) << 16 | 1);
                else
                    PostMessageW(edit, WM_CHAR, unit, 1);
            }
            PostQuitMessage(0);
            EXPECT_EQ(messageLoop(), WPARAM(0));
            EXPECT_EQ(editText(), c.text) << c.what << (asKeys ? ", as key presses" : ", as characters");
        }
    }
}

// The one-message pump that long work runs hands characters on as the loop does.
TEST_F(TypedIntoAPage, ThePumpHandsCharactersOnAsTyped)
{
    const std::wstring typed = L"\u0416 \u97F3";
    for (const wchar_t unit : typed)
        PostMessageW(edit, WM_CHAR, unit, 1);
    while (pumpOneMessage() == kMessageDispatched) {
    }
    EXPECT_EQ(editText(), typed);
}
