// The wizard's main window and its own pages with real windows: the main window's class, size and
// About item, pages asked for by WM_USER and made by their type's maker (a custom page without
// one); the installation page's bars reached by the installation run and its one-bar layout; the
// finish page's choices and what Next and Back do with them; the custom page's Next text and
// Cancel.
#include "installer/wizard/PageNavigation.h"
#include "installer/wizard/PageSequence.h"
#include "installer/wizard/win/BackgroundPicture.h"
#include "installer/wizard/win/CustomPage.h"
#include "installer/wizard/win/FinishPage.h"
#include "installer/wizard/win/InstallationPage.h"
#include "installer/wizard/win/MainWindow.h"
#include "installer/wizard/win/PageMakers.h"
#include "installer/wizard/win/PageServices.h"
#include "installer/wizard/win/ProgressBar.h"
#include "installer/wizard/win/TemplatePage.h"

#include "installer/install/InstallRun.h"
#include "installer/state/InstallerState.h"
#include "installer/variables/VariableTestSupport.h"

#include "TemplateWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Serves as a page type for which these tests register no maker, so showing an entry of this type
// yields a plain CustomPage; kCustomType + 1 is used the same way.
constexpr std::int32_t kCustomType = 20;

// Dispatches what is pending and takes the WM_QUIT among it; its code, or -1 when there is none.
// The installation page's start timer is never dispatched: on a loaded machine it could fall due
// while the queue drains and start a run the tests drive by hand.
int takeQuit()
{
    MSG message;
    int code = -1;
    // PM_REMOVE empties the whole queue. A WM_QUIT does not stop the loop, so messages queued
    // behind it are still dispatched, and when several quits are pending the code of the last one
    // is returned.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            code = static_cast<int>(message.wParam);
            continue;
        }
        if (message.message == WM_TIMER && message.wParam == kInstallationStartTimer)
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return code;
}

// GetWindowTextW stops at 255 characters plus the terminator. Because the buffer starts zeroed, a
// window with no text, or a failed call, gives an empty string.
std::wstring text(HWND window)
{
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return buffer;
}

// Describes one template control, 150 by 20 at (x, y), whose text is "item <id>". The tests
// overwrite texts where they check them, so a text still reading "item N" shows that the page left
// that control alone.
nlohmann::json control(const char* type, int id, int x, int y, std::uint32_t style = WS_CHILD | WS_VISIBLE)
{
    return {{"type", type}, {"id", id}, {"style", style}, {"text", "item " + std::to_string(id)}, {"x", x},
            {"y", y}, {"width", 150}, {"height", 20}};
}

// Adds the three buttons every page shares, ids 1, 2 and 3 at x = 10 + 90 * id, that is 100, 190
// and 280, all at y 250. The tests use 1 as Next, Install or Finish, 2 as Cancel and 3 as Back.
nlohmann::json pageWith(nlohmann::json controls)
{
    for (int id : {1, 2, 3})
        controls.push_back(control("button", id, 10 + 90 * id, 250));
    return {{"title", "template title"}, {"width", 400}, {"height", 300}, {"controls", controls}};
}

// Describes a progress bar control 300 wide at x 10. Callers give each bar its own id and y, so
// the two bars of a page start at different heights.
nlohmann::json barControl(int id, int y)
{
    return {{"type", "progressbar"}, {"id", id}, {"style", 0x50000001u}, {"x", 10}, {"y", y}, {"width", 300},
            {"height", 20}, {"textColour", 0xC56B32}, {"backColour", 0xFFFFFF}, {"action", 0}};
}

// The default page is evaluated afresh on each call. The page type stored here is what the main
// window passes to the maker lookup when the entry is shown.
TemplateEntry entryOf(std::int32_t type, const nlohmann::json& page = pageWith(nlohmann::json::array()))
{
    const Bytes bytes = templateFromDescription(page);
    TemplateEntry entry;
    entry.templateBytes = ByteString(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    entry.pageType = type;
    return entry;
}

class WizardPagesWin : public ::testing::Test {
protected:
    // Each global the tests change is saved before it is reset and restored in the destructor. The
    // swap leaves the page sequence empty, so each test's first push_back is index 0.
    WizardPagesWin() : savedServices_(pageServices()), savedView_(gInstallView)
    {
        savedSequence_.swap(gPackageToc.pageSequence);
        savedTexts_ = gLanguageTexts;
        savedOptions_ = gInstallerContext.optionWord;
        // A default PageServices makes sure no hooks from another test are still set.
        pageServices() = PageServices{};
        gInstallerContext.optionWord = 0;
        gInstallerContext.instance = GetModuleHandleW(nullptr);
        // Fixed language texts at these indices let the tests compare page and button texts with
        // known strings.
        gLanguageTexts[0].assignCStr("Back");
        gLanguageTexts[2].assignCStr("Cancel");
        gLanguageTexts[3].assignCStr("Install");
        gLanguageTexts[4].assignCStr("Next");
        gLanguageTexts[110].assignCStr("Installing");
        gLanguageTexts[111].assignCStr("Copying");
        gLanguageTexts[145].assignCStr("Finish");
        gLanguageTexts[146].assignCStr("%s is installed");
        gPackageToc.productName.assignCStr("Tool");
        main = createMainWindow(GetModuleHandleW(nullptr));
        // Drains what creating the window queued, so each test starts with an empty queue.
        takeQuit();
    }
    ~WizardPagesWin() override
    {
        // The services are cleared first. The tests' hooks capture the test body's locals by
        // reference, and those locals are gone by now, so closing the page must not reach them.
        pageServices() = PageServices{};
        // An open page is closed before the current page object is destroyed. The drain that
        // follows swallows any WM_QUIT this posts, so it cannot leak into the next test.
        if (gMainInstaller.currentPage)
            closeTemplatePage(*gMainInstaller.currentPage, true);
        destroyCurrentPage(true);
        takeQuit();
        DestroyWindow(main);
        // Both globals still point at the destroyed window; clearing them, together with the index
        // of -1, keeps a stale handle and a stale position away from the next test.
        gMainInstaller.mainWindow = nullptr;
        gInstallerContext.mainWindow = nullptr;
        gMainInstaller.currentPageIndex = -1;
        gPackageToc.pageSequence.swap(savedSequence_);
        gLanguageTexts = savedTexts_;
        gInstallerContext.optionWord = savedOptions_;
        // Finish page tests set pending renames and finish actions; both are reset so later tests
        // see none.
        gPackageToc.renamePairs = ByteString();
        finishActions() = FinishActions{};
        pageServices() = savedServices_;
        gInstallView = savedView_;
    }

    // Asks the main window for the page at index of the sequence, as the navigation does.
    TemplatePage* showEntry(std::int32_t index)
    {
        // The index is set before posting because page code and hooks such as
        // installationPageAhead read currentPageIndex while the page is built. wParam carries the
        // entry's page type.
        gMainInstaller.currentPageIndex = index;
        PostMessageW(main, WM_USER, WPARAM(gPackageToc.pageSequence[std::size_t(index)].pageType), kShowPageRequest);
        // Showing a page must not end the wizard.
        EXPECT_EQ(takeQuit(), -1);
        // Whatever the main window installed as the current page comes back here, or null if no
        // page was made.
        return gMainInstaller.currentPage;
    }
    // Needs a current page, since it dereferences it.
    HWND item(int id) const { return GetDlgItem(gMainInstaller.currentPage->window, id); }
    // Imitates a button's BN_CLICKED notification to the page, with the control's handle as
    // lParam. SendMessageW is synchronous, so the page has acted by the time click returns.
    void click(int id) const
    {
        SendMessageW(gMainInstaller.currentPage->window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(item(id)));
    }

    CleanVariableState variables;
    HWND main = nullptr;

private:
    // Saved copies of the globals changed in the constructor; the destructor puts them back.
    PageServices savedServices_;
    InstallView savedView_;
    std::vector<TemplateEntry> savedSequence_;
    std::array<ByteString, kLanguageTextCount> savedTexts_;
    std::uint32_t savedOptions_ = 0;
};

} // namespace

TEST_F(WizardPagesWin, MainWindowIsTheInstallersClassWithTheAboutItem)
{
    ASSERT_NE(main, nullptr);
    wchar_t name[64] = {};
    GetClassNameW(main, name, 64);
    EXPECT_STREQ(name, L"DravellInstaller");
    EXPECT_EQ(gMainInstaller.mainWindow, main);
    // Without a background the window is only the pages' parent.
    RECT rect{};
    GetWindowRect(main, &rect);
    EXPECT_EQ(rect.right - rect.left, 0);

    // A captioned background window over the work area, with the About item in its menu.
    const std::uint32_t savedFlags = gBackgroundStyle.flags;
    // The flags are set only around this call and restored at once, so no window made later by the
    // fixture draws a background.
    gBackgroundStyle.flags = kBackgroundDrawn | kBackgroundCaption;
    const HWND background = createMainWindow(GetModuleHandleW(nullptr));
    gBackgroundStyle.flags = savedFlags;
    ASSERT_NE(background, nullptr);
    EXPECT_NE(gInstallerContext.screenDc, nullptr) << "the background picture is built";
    RECT client{};
    GetClientRect(background, &client);
    // The client area recorded in the context must match the background window's real client
    // rectangle.
    EXPECT_EQ(gInstallerContext.clientArea.right, client.right);
    EXPECT_GT(client.right, 0);
    HMENU menu = GetSystemMenu(background, FALSE);
    ASSERT_NE(menu, nullptr);
    wchar_t item[32] = {};
    // Looking the item up by command finds it wherever it sits in the system menu, and a length
    // above 0 shows that it exists.
    EXPECT_GT(GetMenuStringW(menu, kAboutCommand, item, 32, MF_BYCOMMAND), 0);
    EXPECT_STREQ(item, L"About...");
    DestroyWindow(background);
    // createMainWindow replaced both main-window globals with the background window. They are
    // pointed back at main so that the destructor tears down the fixture's own window.
    releaseBackgroundPicture();
    gMainInstaller.mainWindow = main;
    gInstallerContext.mainWindow = main;
}

// A 24-bit picture of one colour.
void writeBmp(const std::wstring& path, int width, int height, COLORREF colour)
{
    // Each 24-bit row is padded to a multiple of 4 bytes. A width of 40 gives 120 bytes, already
    // aligned; a width of 5 would give 15, padded to 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(rowBytes * height);
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height stores the rows bottom-up. With a single colour the row order makes no
    // difference.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(rowBytes * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[static_cast<std::size_t>(y * rowBytes + x * 3)];
            // 24-bit pixels are stored blue, green, red.
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    // CREATE_ALWAYS replaces a file left behind by an earlier run.
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(out, &file, sizeof file, &written, nullptr);
    WriteFile(out, &info, sizeof info, &written, nullptr);
    WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    CloseHandle(out);
}

TEST_F(WizardPagesWin, TheBackgroundKeepsItsPageImageWhenTheDisplaySettingsChange)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring image = std::wstring(temp) + L"wizard_pages_page_image.bmp";
    writeBmp(image, 40, 20, RGB(255, 255, 0));
    const BackgroundStyle savedStyle = gBackgroundStyle;
    gBackgroundStyle.flags = kBackgroundDrawn | kBackgroundCaption;
    // The 40 by 20 image drawn at (10, 12) covers x 10 to 49 and y 12 to 31, so the pixel checked
    // at (20, 20) lies inside it.
    gBackgroundStyle.imageX = 10;
    gBackgroundStyle.imageY = 12;
    gTempFilePaths.pageImageBitmap = ByteString(std::string(image.begin(), image.end()).c_str()); // an ASCII path
    const HWND background = createMainWindow(GetModuleHandleW(nullptr));
    ASSERT_NE(background, nullptr);
    HDC picture = static_cast<HDC>(gInstallerContext.screenDc);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(GetPixel(picture, 20, 20), RGB(255, 255, 0));
    EXPECT_EQ(GetFileAttributesW(image.c_str()), INVALID_FILE_ATTRIBUTES) << "the temporary file is gone";

    // The file was already deleted, so the yellow pixel after this message shows that the page
    // image is kept in memory and redrawn from there. screenDc is read again because rebuilding
    // may replace it.
    SendMessageW(background, WM_DISPLAYCHANGE, 32, 0);
    picture = static_cast<HDC>(gInstallerContext.screenDc);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(GetPixel(picture, 20, 20), RGB(255, 255, 0));

    DestroyWindow(background);
    releaseBackgroundPicture();
    // The whole style, image position included, is put back before the main-window globals are
    // restored.
    gBackgroundStyle = savedStyle;
    gMainInstaller.mainWindow = main;
    gInstallerContext.mainWindow = main;
}

TEST_F(WizardPagesWin, PagesAreMadeByTheirTypesMakerAndOtherwiseAreCustom)
{
    // An empty subclass; a dynamic_cast to it tells whether the page came from the registered
    // maker.
    struct MadePage : CustomPage {};
    int made = 0;
    setPageMaker(30, [&made] {
        ++made;
        return std::make_unique<MadePage>();
    });
    // Entry 0 has type 30, which has a maker. Entry 1 has a type with none.
    gPackageToc.pageSequence.push_back(entryOf(30));
    gPackageToc.pageSequence.push_back(entryOf(kCustomType));
    TemplatePage* first = showEntry(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_NE(dynamic_cast<MadePage*>(first), nullptr);
    // The page's window takes its caption from the template's title.
    EXPECT_EQ(text(first->window), L"template title");
    // The first page is closed before the second is requested.
    closeTemplatePage(*first, false);
    TemplatePage* second = showEntry(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dynamic_cast<MadePage*>(second), nullptr);
    EXPECT_NE(dynamic_cast<CustomPage*>(second), nullptr);
    // The maker is removed so that type 30 has none in later tests.
    setPageMaker(30, nullptr);
}

TEST_F(WizardPagesWin, CustomPageNamesNextByWhatFollowsAndCancelEndsAsItShould)
{
    bool leave = false;
    int ended = 0, forward = 0;
    pageServices().confirmExit = [&] { return leave; };
    pageServices().endInstaller = [&] { ++ended; };
    pageServices().goNext = [&] { ++forward; };
    // Returns true only while the index is 0. Entry 0 therefore sees the installation page ahead
    // of it and entry 2 sees it behind.
    pageServices().installationPageAhead = [] {
        return gMainInstaller.currentPageIndex < 1;
    };
    gPackageToc.pageSequence.push_back(entryOf(kCustomType));
    gPackageToc.pageSequence.push_back(entryOf(kInstallationPage));
    gPackageToc.pageSequence.push_back(entryOf(kCustomType + 1));

    ASSERT_NE(showEntry(0), nullptr);
    // Next reads Install, not Next, because the installation page comes ahead.
    EXPECT_EQ(text(item(1)), L"Install");
    EXPECT_EQ(text(item(3)), L"Back");
    EXPECT_EQ(text(gMainInstaller.currentPage->window), L"template title");
    // confirmExit returns false, so the page stays and endInstaller is not called.
    click(2);
    EXPECT_EQ(ended, 0) << "No keeps the page";
    EXPECT_NE(gMainInstaller.currentPage, nullptr);
    leave = true;
    click(2);
    EXPECT_EQ(ended, 1) << "before the installation the installer ends (and rolls back)";
    EXPECT_EQ(takeQuit(), -1);

    ASSERT_NE(showEntry(2), nullptr);
    // With the installation behind, Next reads Finish.
    EXPECT_EQ(text(item(1)), L"Finish");
    click(2);
    EXPECT_EQ(ended, 1);
    // Cancel here calls no endInstaller and posts WM_QUIT with code 1.
    EXPECT_EQ(takeQuit(), 1) << "after the installation the wizard simply ends";

    ASSERT_NE(showEntry(2), nullptr);
    click(1);
    // Next calls goNext exactly once.
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(gMainInstaller.currentPage, nullptr) << "the page closed before moving on";
}

TEST_F(WizardPagesWin, InstallationBarsAreDrivenByTheRunAndOneBarTakesTheFirstPlace)
{
    for (const bool twoBars : {false, true}) {
        // The option bit alone chooses between the one-bar and the two-bar layout.
        gInstallerContext.optionWord = twoBars ? static_cast<std::uint32_t>(kOptionTwoProgressBars) : 0u;
        // Clears the entry left by the previous pass, so index 0 is this pass's installation page.
        gPackageToc.pageSequence.clear();
        gPackageToc.pageSequence.push_back(entryOf(
            kInstallationPage, pageWith({control("static", 21, 10, 10), barControl(10, 50), barControl(11, 90)})));
        setPageMaker(kInstallationPage, [] { return std::make_unique<InstallationPage>(); });
        auto* page = dynamic_cast<InstallationPage*>(showEntry(0));
        ASSERT_NE(page, nullptr);
        // The run is not started here.
        KillTimer(page->window, kInstallationStartTimer);
        ASSERT_NE(page->phaseBar, nullptr);
        ASSERT_NE(page->overallBar, nullptr);
        EXPECT_EQ(text(page->window), L"Installing");
        EXPECT_EQ(text(item(21)), L"Copying");
        EXPECT_EQ(text(item(1)), L"Next");
        // The static text above the first bar is shown only in the two-bar layout.
        EXPECT_EQ(IsWindowVisible(item(21)) != FALSE, twoBars);
        RECT first{}, second{};
        page->phaseBar->getRect(first);
        page->overallBar->getRect(second);
        // In the one-bar layout the two bars end up at the same top and the phase bar carries the
        // hidden flag. With two bars they keep their template heights of 50 and 90.
        EXPECT_EQ(first.top == second.top, !twoBars);
        EXPECT_EQ((page->phaseBar->flags() & kProgressHidden) != 0, !twoBars);

        // The installation page installs these hooks, and the run uses them to move its bars.
        ASSERT_TRUE(gInstallView.setPhaseBar);
        ASSERT_TRUE(gInstallView.setOverallBar);
        gInstallView.setPhaseBar(40);
        gInstallView.setOverallBar(70);
        EXPECT_EQ(page->phaseBar->percent(), 40);
        EXPECT_EQ(page->overallBar->percent(), 70);
        closeTemplatePage(*page, true);
        // The windows are gone: the run's late calls reach nothing.
        gInstallView.setPhaseBar(50);
        gInstallView.setOverallBar(80);
        // The maker is removed at the end of each pass and registered again at the start of the
        // next.
        setPageMaker(kInstallationPage, nullptr);
    }
    // The page object itself goes when the next page is made; the run's hooks go with it.
    gPackageToc.pageSequence.push_back(entryOf(kCustomType));
    // Index 1 is the custom entry, behind the installation entry left from the last pass.
    ASSERT_NE(showEntry(1), nullptr);
    EXPECT_FALSE(gInstallView.setPhaseBar);
    EXPECT_FALSE(gInstallView.setOverallBar);
}

TEST_F(WizardPagesWin, FinishPageOffersTheChoicesAndActsOnThem)
{
    // Auto styles let the buttons toggle themselves when the page or the user checks them.
    const std::uint32_t box = WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX;
    const std::uint32_t radio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    // The page has two statics (10, 11), two radio buttons (20, 21) and three check boxes (22, 23,
    // 70).
    const nlohmann::json finish = pageWith({control("static", 10, 10, 10), control("static", 11, 10, 30),
                                            control("radio", 20, 10, 50, radio), control("radio", 21, 10, 70, radio),
                                            control("checkbox", 22, 10, 100, box), control("checkbox", 23, 10, 120, box),
                                            control("checkbox", 70, 10, 150, box)});
    std::vector<std::string> done;
    // Every action and navigation hook appends a tag, so the tests check both which actions ran
    // and in what order.
    finishActions().applyPendingRenames = [&] { done.push_back("renames"); };
    finishActions().finishStep = [&] { done.push_back("finish step"); };
    finishActions().rebootNow = [&] { done.push_back("reboot"); };
    finishActions().launchAfterFinish = [&](bool launch, bool readme, bool extra) {
        done.push_back(std::string("launch ") + (launch ? "1" : "0") + (readme ? "1" : "0") + (extra ? "1" : "0"));
    };
    pageServices().goNext = [&] { done.push_back("next"); };
    pageServices().goBack = [&] { done.push_back("back"); };
    setPageMaker(kFinishPage, [] { return std::make_unique<FinishPage>(); });
    gPackageToc.pageSequence.push_back(entryOf(kFinishPage, finish));

    // The extra program without a launch offer takes the launch box's place.
    gInstallerContext.optionWord = kOptionThirdFinishItem | kOptionOpenReadme | kOptionOpenReadmePreselected;
    ASSERT_NE(showEntry(0), nullptr);
    // The product name fills the %s of text 146.
    EXPECT_EQ(text(item(10)), L"Tool is installed");
    EXPECT_EQ(text(item(1)), L"Finish");
    // With no pending renames the restart radio buttons stay hidden.
    EXPECT_FALSE(IsWindowVisible(item(20)));
    EXPECT_FALSE(IsWindowVisible(item(22)));
    EXPECT_TRUE(IsWindowVisible(item(70)));
    // The readme box is checked because the preselect option is set.
    EXPECT_EQ(IsDlgButtonChecked(gMainInstaller.currentPage->window, 23), BST_CHECKED);
    RECT launchPlace{}, extraPlace{};
    GetWindowRect(item(22), &launchPlace);
    GetWindowRect(item(70), &extraPlace);
    EXPECT_EQ(extraPlace.top, launchPlace.top);
    click(1);
    // The renames action runs even with no pairs. launch 011 means no launch, readme on and extra
    // program on; goNext runs last.
    EXPECT_EQ(done, (std::vector<std::string>{"renames", "launch 011", "next"}));
    EXPECT_EQ(takeQuit(), -1);

    // Pending renames: restart only, now by default; Next restarts and ends the wizard.
    done.clear();
    // Any non-empty pair list counts as pending renames; the content here does not matter.
    gPackageToc.renamePairs.assignCStr("a");
    gInstallerContext.optionWord = kOptionStartProgram | kOptionStartProgramPreselected | kOptionRestartChoiceFixed;
    ASSERT_NE(showEntry(0), nullptr);
    EXPECT_TRUE(IsWindowVisible(item(20)));
    // Restart now is chosen by default, and the other choice is disabled because the restart
    // choice is fixed.
    EXPECT_EQ(IsDlgButtonChecked(gMainInstaller.currentPage->window, 20), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(item(21)));
    // Even with the start-program options set, the launch and extra boxes are hidden when a
    // restart is pending.
    EXPECT_FALSE(IsWindowVisible(item(22)));
    EXPECT_FALSE(IsWindowVisible(item(70)));
    click(1);
    EXPECT_EQ(done, (std::vector<std::string>{"renames", "finish step", "reboot"}));
    // Next ends the wizard with a WM_QUIT of code 1 after the reboot.
    EXPECT_EQ(takeQuit(), 1);

    // Back goes back without launching anything.
    done.clear();
    gPackageToc.renamePairs = ByteString();
    gInstallerContext.optionWord = kOptionStartProgram | kOptionStartProgramPreselected;
    ASSERT_NE(showEntry(0), nullptr);
    click(3);
    // No launch entry appears, although the start program is preselected.
    EXPECT_EQ(done, (std::vector<std::string>{"renames", "back"}));

    // Cancel (Escape, the close box and Alt+F4 send it too) ends the wizard as Finish does, with
    // the installation kept, and starts nothing.
    done.clear();
    const auto savedEnd = pageServices().endInstaller;
    pageServices().endInstaller = [&] { done.push_back("end"); };
    ASSERT_NE(showEntry(0), nullptr);
    click(2);
    EXPECT_EQ(done, (std::vector<std::string>{"renames", "finish step", "end"}));
    pageServices().endInstaller = savedEnd;
    setPageMaker(kFinishPage, nullptr);
}

TEST_F(WizardPagesWin, ClosingTheMainWindowAsksAndEndsTheInstaller)
{
    bool leave = false;
    int ended = 0;
    pageServices().confirmExit = [&] { return leave; };
    pageServices().endInstaller = [&] { ++ended; };
    // WM_CLOSE reports 1 whether or not the exit is confirmed. A refusal keeps the window and does
    // not end the installer.
    EXPECT_EQ(SendMessageW(main, WM_CLOSE, 0, 0), 1);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_EQ(ended, 0);
    leave = true;
    EXPECT_EQ(SendMessageW(main, WM_CLOSE, 0, 0), 1);
    // A confirmed close destroys the main window and calls endInstaller once.
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(ended, 1);
}
