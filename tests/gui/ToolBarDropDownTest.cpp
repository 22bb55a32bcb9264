// A tool-bar button's drop-down menu: the button's tip, standing where the menu opens, goes when the
// menu opens and comes to no button while the menu is open; afterwards the tips show again.
#include "gui/TAction.h"
#include "gui/win/TApplication.h"
#include "gui/win/TForm.h"
#include "gui/win/TPopupMenu.h"
#include "gui/win/TToolBar.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

// What the tip was while the menu stood open; the menu is closed once it has been looked at.
struct SeenInTheMenu {
    bool menuOpen = false;
    bool tipShown = false;
};

HWND gTip = nullptr;
SeenInTheMenu gSeen;

// Runs inside the menu's own message loop.
void CALLBACK LookWhileTheMenuIsOpen(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    gSeen.menuOpen = GetGUIThreadInfo(GetCurrentThreadId(), &thread) && (thread.flags & GUI_INMENUMODE) != 0;
    gSeen.tipShown = IsWindowVisible(gTip) != FALSE;
    EndMenu();
}

class ToolBarDropDown : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application()->OnException = [this](const std::string& m) { errors.push_back(m); };
        form = new TForm(&owner);
        form->SetClientSize(300, 120);
        bar = new TToolBar(form);
        bar->SetParent(form);
        bar->SetBounds(0, 0, 300, 48);
        bar->SetButtonSize(59, 44);
        bar->SetShowHint(true);
        save = new TAction(&owner);
        save->SetCaption("Save");
        save->SetHint("Save the song");
        saveAs = new TAction(&owner);
        saveAs->SetCaption("Save as");
        menu = new TPopupMenu(&owner);
        menu->AddAction(saveAs);
        bar->AddButton(save, menu);
        form->Show();
        Application()->ProcessMessages();
        gTip = reinterpret_cast<HWND>(SendMessageW(bar->Handle(), TB_GETTOOLTIPS, 0, 0));
        gSeen = {};
    }
    void TearDown() override { Application()->OnException = nullptr; }

    // Handles messages until the condition holds; false when it did not within a generous guard.
    static bool PumpUntil(bool (*condition)())
    {
        for (int i = 0; i < 3000 && !condition(); ++i) {
            Application()->ProcessMessages();
            Sleep(10);
        }
        return condition();
    }

    static bool TipShown() { return IsWindowVisible(gTip) != FALSE; }

    // The mouse moves onto the button and stays: the bar hands the move to its tip.
    void RestTheMouseOnTheButton()
    {
        const TRect button = bar->ButtonRect(0);
        const TPoint inBar{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2};
        const TPoint onScreen = bar->ClientToScreen(inBar);
        SetCursorPos(onScreen.X, onScreen.Y);
        PostMessageW(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(inBar.X, inBar.Y));
    }

    // The bar's arrow pressed: the bar tells its parent, as the system bar does.
    void OpenTheDropDown()
    {
        NMTOOLBARW press{};
        press.hdr.hwndFrom = bar->Handle();
        press.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(bar->Handle()));
        press.hdr.code = TBN_DROPDOWN;
        TBBUTTON button{};
        SendMessageW(bar->Handle(), TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&button));
        press.iItem = button.idCommand;
        SendMessageW(form->Handle(), WM_NOTIFY, press.hdr.idFrom, reinterpret_cast<LPARAM>(&press));
    }

    TComponent owner{nullptr};
    TForm* form = nullptr;
    TToolBar* bar = nullptr;
    TAction* save = nullptr;
    TAction* saveAs = nullptr;
    TPopupMenu* menu = nullptr;
    std::vector<std::string> errors;
};

TEST_F(ToolBarDropDown, TheButtonsTipGoesWhileItsMenuIsOpenAndComesBackAfter)
{
    ASSERT_NE(gTip, nullptr);
    // Tips show in the active program only.
    SetForegroundWindow(form->Handle());
    RestTheMouseOnTheButton();
    ASSERT_TRUE(PumpUntil(TipShown)) << "the button's tip did not show";

    SetTimer(nullptr, 0, 50, LookWhileTheMenuIsOpen);
    OpenTheDropDown();

    ASSERT_TRUE(gSeen.menuOpen) << "the drop-down menu did not open";
    EXPECT_FALSE(gSeen.tipShown);
    // With the menu closed, the tip comes again.
    RestTheMouseOnTheButton();
    EXPECT_TRUE(PumpUntil(TipShown)) << "the button's tip did not come back";
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace kv
