// The standard pages with real windows, built from small templates: the common button rules,
// texts set on the controls, refusals in message boxes, what each page stores when it is left,
// the components tree's three states and its variables, the summary text.
#include "installer/wizard/win/PageDialogs.h"
#include "installer/wizard/win/PageHandlers.h"
#include "installer/wizard/win/PageServices.h"
#include "installer/wizard/win/StandardPages.h"
#include "installer/wizard/win/RichEdit.h"
#include "installer/wizard/win/SystemInfoOnce.h"
#include "installer/wizard/win/TemplatePage.h"

#include "installer/state/InstallerState.h"
#include "installer/system/FreeSpace.h"
#include "installer/text/NumberTexts.h"
#include "installer/text/TempFolder.h"
#include "installer/variables/VariableApi.h"
#include "installer/variables/VariableList.h"
#include "installer/variables/VariableTestSupport.h"
#include "installer/wizard/FolderTextChecks.h"

#include "TemplateWriter.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Copies by length rather than up to a terminator, so any zero byte in the text survives into the
// comparison.
std::string str(const ByteString& s)
{
    return std::string(reinterpret_cast<const char*>(s.data()), s.length());
}

// Handles every queued message without waiting, so what the page posted while being built or
// pressed is done before the next check.
void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The parent class needs a window procedure; default handling is all it does.
LRESULT CALLBACK parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// One control for templateFromDescription; the text starts empty so any text seen later was set by
// the page.
nlohmann::json control(const char* type, int id, int x, int y, int width, int height, std::uint32_t style = 0x50010000)
{
    return {{"type", type}, {"id", id}, {"x", x}, {"y", y}, {"width", width}, {"height", height}, {"style", style},
            {"text", ""}};
}

// A page with the three buttons and the given controls.
nlohmann::json page(std::vector<nlohmann::json> controls)
{
    // Ids 3, 1 and 2 are Back, Next and Cancel: the tests find Back enabled only when a page lies
    // before, Next moving on and Cancel asking to exit.
    controls.push_back(control("button", 3, 180, 270, 70, 24));
    controls.push_back(control("button", 1, 255, 270, 70, 24));
    controls.push_back(control("button", 2, 330, 270, 70, 24));
    return {{"title", "page"}, {"width", 420}, {"height", 330}, {"controls", controls}};
}

// Every drive reports 10000 bytes free, so the destination's space check has a fixed answer.
std::optional<std::uint64_t> fixedFreeSpace(const char*, int)
{
    return 10000;
}

// One component record, all numbers as big-endian 32-bit words: name length and name, number of
// children, description length and description, then flags, the size, a tenth and a hundredth of
// the size, and 1; Tools with 2 children takes the next two records, Editor and Viewer, under it.
void appendComponent(std::vector<std::uint8_t>& block, const std::string& name, std::uint32_t children,
                     const std::string& description, std::uint32_t flags, std::uint32_t bytes)
{
    const auto word = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            block.push_back(std::uint8_t(value >> shift));
    };
    word(std::uint32_t(name.size()));
    block.insert(block.end(), name.begin(), name.end());
    word(children);
    word(std::uint32_t(description.size()));
    block.insert(block.end(), description.begin(), description.end());
    for (const std::uint32_t value : {flags, bytes, bytes / 10, bytes / 100, 1u})
        word(value);
}

class StandardPagesWin : public ::testing::Test {
protected:
    // Saves each global the tests change and installs recording services: moves and messages
    // gather what the page did, and exitAnswer and messageAnswer choose the answers.
    StandardPagesWin() : savedServices_(pageServices()), savedDialogs_(pageDialogs())
    {
        savedSequence_.swap(gPackageToc.pageSequence);
        savedTexts_ = gLanguageTexts;
        savedHeader_ = gPackageHeader;
        savedPath_ = gPackagePath;
        savedIndex_ = gMainInstaller.currentPageIndex;
        savedChoices_.swap(gPackageToc.componentChoices);
        savedFree_ = gPackageToc.freeSpace;
        savedRequired_ = gPackageToc.bytesRequired;
        savedUserOptions_ = gInstallerContext.userInfoOptions;
        savedProductName_ = gPackageToc.productName;
        savedSafeName_ = gPackageToc.fileNameSafeProductName;
        savedSafeId_ = gPackageToc.fileNameSafeProductId;
        // Each text becomes "T" with its index, so a check on "T96" names the text used; those
        // taking a %s get "[%s]" so the inserted value shows in brackets.
        for (std::size_t i = 0; i < gLanguageTexts.size(); ++i)
            gLanguageTexts[i] = ByteString(("T" + std::to_string(i)).c_str());
        for (std::size_t i : {13u, 73u, 74u, 82u, 62u})
            gLanguageTexts[i] = ByteString(("T" + std::to_string(i) + "[%s]").c_str());
        // Text 13 has two %s; the checks find the product name in both.
        gLanguageTexts[13] = ByteString("Welcome to %s, %s");
        gPackageToc.productName = ByteString("Product");
        gPackageToc.fileNameSafeProductName = ByteString("Product");
        gPackageToc.fileNameSafeProductId = ByteString("Maker_Product");
        gMainInstaller.currentPageIndex = 2;
        // 60 zero words, 240 bytes, so setHeaderField can write at any offset up to 236 (the tests
        // go up to 224).
        gPackageHeader = ByteString();
        for (int i = 0; i < 60; ++i)
            gPackageHeader.appendBE32(0);
        pageServices() = PageServices{};
        pageServices().goNext = [this] { moves.push_back("next"); };
        pageServices().goBack = [this] { moves.push_back("back"); };
        pageServices().confirmExit = [this] { return exitAnswer; };
        pageServices().endInstaller = [this] { moves.push_back("end"); };
        pageDialogs().message = [this](HWND, const ByteString& text, UINT) {
            messages.push_back(str(text));
            return messageAnswer;
        };
        // Free space comes from fixedFreeSpace for every drive until the destructor removes the
        // override.
        setFreeSpaceOverride(fixedFreeSpace);
        WNDCLASSW wc{};
        wc.lpfnWndProc = parentProcedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"StandardPagesTestParent";
        RegisterClassW(&wc);
        // Pages are created as children of this window, which also serves as the installer's main
        // window.
        parent = CreateWindowExW(0, wc.lpszClassName, L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        gMainInstaller.mainWindow = parent;
    }
    ~StandardPagesWin() override
    {
        // The recording services are dropped first, so closing the page below cannot reach this
        // fixture's lambdas.
        pageServices() = PageServices{};
        pageDialogs() = PageDialogs{};
        if (gMainInstaller.currentPage)
            closeTemplatePage(*gMainInstaller.currentPage, true);
        destroyCurrentPage(true);
        setFreeSpaceOverride(nullptr);
        DestroyWindow(parent);
        gMainInstaller.mainWindow = nullptr;
        gPackageToc.pageSequence.swap(savedSequence_);
        gLanguageTexts = savedTexts_;
        gPackageHeader = savedHeader_;
        gPackagePath = savedPath_;
        gMainInstaller.currentPageIndex = savedIndex_;
        gPackageToc.componentChoices.swap(savedChoices_);
        gPackageToc.freeSpace = savedFree_;
        gPackageToc.bytesRequired = savedRequired_;
        gInstallerContext.userInfoOptions = savedUserOptions_;
        gPackageToc.productName = savedProductName_;
        gPackageToc.fileNameSafeProductName = savedSafeName_;
        gPackageToc.fileNameSafeProductId = savedSafeId_;
        pageServices() = savedServices_;
        pageDialogs() = savedDialogs_;
    }

    // Shows the standard page of that type; extra sequence entries come after it.
    TemplatePage* show(std::int32_t pageType, const nlohmann::json& description, std::vector<std::int32_t> more = {})
    {
        // Each entry gets the same template; only the first is shown, and the ones after it tell
        // the page what follows, for instance whether the installation page (13) is next.
        gPackageToc.pageSequence = {};
        more.insert(more.begin(), pageType);
        for (std::int32_t type : more) {
            const Bytes bytes = templateFromDescription(description);
            TemplateEntry entry;
            entry.templateBytes = ByteString(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            entry.pageType = type;
            gPackageToc.pageSequence.push_back(std::move(entry));
        }
        // The page lands in gMainInstaller.currentPage, which show returns as shown and which
        // leaving the page sets back to null.
        const int result = createTemplatePage(makeStandardPage(pageType), pageType, parent, GetModuleHandleW(nullptr),
                                              &gMainInstaller.currentPage);
        EXPECT_EQ(result, 1);
        // Lets the page finish its setup messages before its texts are read.
        pump();
        shown = gMainInstaller.currentPage;
        return shown;
    }

    HWND item(int id) const { return GetDlgItem(shown->window, id); }
    std::string text(int id) const { return str(controlText(item(id))); }
    void setText(int id, const char* utf8) const { setControlText(item(id), ByteString(utf8)); }
    void press(int id, int code = BN_CLICKED)
    {
        // SendMessage runs the page's handler at once; pump then handles what the handler posted.
        SendMessageW(shown->window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(item(id)));
        pump();
    }
    bool enabled(int id) const { return IsWindowEnabled(item(id)) != FALSE; }

    // Writes the bytes as the package file; header fields are set by the test.
    void writePackage(const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = folder.file("package.bin");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        gPackagePath = ByteString(path.c_str());
    }
    void setHeaderField(std::uint32_t offset, std::uint32_t value)
    {
        // Writes value big-endian at offset; the header must already reach offset + 4, as the
        // constructor's 240 bytes do.
        for (int i = 0; i < 4; ++i)
            gPackageHeader.data()[offset + std::uint32_t(i)] = std::uint8_t(value >> (24 - 8 * i));
    }

    CleanVariableState variables;
    TempFolder folder;
    HWND parent = nullptr;
    TemplatePage* shown = nullptr;
    std::vector<std::string> moves;
    std::vector<std::string> messages;
    // true answers yes to the exit question, so Cancel ends the installer.
    bool exitAnswer = true;
    int messageAnswer = IDOK;

private:
    PageServices savedServices_;
    PageDialogs savedDialogs_;
    std::vector<TemplateEntry> savedSequence_;
    std::array<ByteString, kLanguageTextCount> savedTexts_;
    ByteString savedHeader_, savedPath_, savedProductName_, savedSafeName_, savedSafeId_;
    std::int32_t savedIndex_ = -1;
    std::vector<ComponentChoice> savedChoices_;
    std::uint64_t savedFree_ = 0, savedRequired_ = 0;
    std::uint32_t savedUserOptions_ = 0;
};

// Narrows each UTF-16 unit to a char, which keeps the ASCII captions these tests compare as they
// are.
std::string windowText(HWND window)
{
    wchar_t buffer[256] = L"";
    GetWindowTextW(window, buffer, 256);
    std::string out;
    for (const wchar_t* p = buffer; *p; ++p)
        out += char(*p);
    return out;
}

} // namespace

TEST_F(StandardPagesWin, CommonRulesCaptionButtonsAndMoves)
{
    // Index 0 is the first page, so Back is disabled.
    gMainInstaller.currentPageIndex = 0;
    pageServices().installationPageAhead = [] { return true; };
    // The installation page follows: Next says "Install".
    show(2, page({control("static", 10, 10, 10, 300, 16), control("static", 11, 10, 30, 300, 16)}), {13});
    EXPECT_EQ(windowText(shown->window), "T12");
    EXPECT_EQ(text(3), "T0");
    EXPECT_EQ(text(1), "T3");
    EXPECT_EQ(text(2), "T2");
    // Both %s in text 13 take the product name.
    EXPECT_EQ(text(10), "Welcome to Product, Product");
    EXPECT_EQ(text(11), "T14");
    EXPECT_FALSE(enabled(3));

    // A notification other than a click is left to the window.
    press(1, BN_SETFOCUS);
    EXPECT_TRUE(moves.empty());
    // With the exit refused Cancel keeps the page; with it accepted Cancel calls endInstaller.
    exitAnswer = false;
    press(2);
    EXPECT_TRUE(moves.empty());
    exitAnswer = true;
    press(2);
    EXPECT_EQ(moves, std::vector<std::string>{"end"});
}

TEST_F(StandardPagesWin, NextAndBackLeaveThePage)
{
    // A new page is shown for each case, because leaving destroys the current one.
    const std::pair<int, const char*> cases[] = {{1, "next"}, {3, "back"}};
    for (const auto& [button, move] : cases) {
        moves.clear();
        // The installation page lies ahead but not next: Next says "Next".
        gMainInstaller.currentPageIndex = 2;
        // Type 11 at index 2 with three type-20 pages before 13: installation lies ahead but not
        // next, so Next reads T4, and Back is enabled since pages lie before.
        show(11, page({control("edit", 10, 10, 10, 380, 200, 0x50A00804)}), {20, 20, 20, 13});
        EXPECT_TRUE(enabled(3));
        EXPECT_EQ(text(1), "T4");
        press(button);
        EXPECT_EQ(moves, std::vector<std::string>{move});
        // Leaving clears currentPage, so the next show starts from nothing.
        EXPECT_EQ(gMainInstaller.currentPage, nullptr);
    }
}

TEST_F(StandardPagesWin, DestinationRefusesAndKeepsWhatPasses)
{
    gPackageToc.installDir = ByteString("C:\\Old\\");
    gPackageToc.bytesRequired = 5000;
    show(7, page({control("edit", 10, 10, 10, 380, 20, 0x50810080), control("button", 4, 10, 40, 80, 24),
                  control("static", 30, 10, 70, 380, 16), control("static", 31, 10, 90, 380, 16)}));
    EXPECT_EQ(text(10), "C:\\Old\\");
    EXPECT_EQ(text(4), "T1");
    // Text 73 takes the product name.
    EXPECT_EQ(text(30), "T73[Product]");
    // The edit takes more than a destination may have, so that a longer one is refused in words.
    EXPECT_EQ(SendMessageW(item(10), EM_GETLIMITTEXT, 0, 0), LRESULT(kDestinationEditRoom));

    struct Case {
        const char* typed;
        std::string message;
    };
    const std::string tooLong = "C:\\" + std::string(300, 'x');
    // 259 characters in Cyrillic (two bytes each in UTF-8): one more than a destination may have.
    std::string cyrillic = "C:\\";
    // Adds the two-byte letter Ж until 515 bytes are reached: three ASCII characters and 256
    // Cyrillic ones.
    while (cyrillic.size() < 3 + 2 * 256)
        cyrillic += "\xD0\x96";
    // Empty, no backslash after the drive, a forbidden character, a doubled backslash, and two
    // over-long paths, each refused in its own text; none moves on.
    const Case refusals[] = {{"", "T76"}, {"C:App", "T77"}, {"C:\\a|b", "T81"}, {"C:\\a\\\\b", "T80"},
                             {tooLong.c_str(), "T181"}, {cyrillic.c_str(), "T181"}};
    for (const Case& c : refusals) {
        messages.clear();
        setText(10, c.typed);
        press(1);
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.typed;
        EXPECT_TRUE(moves.empty());
    }
    // A package whose language sets have no text for the refusal: the installer's own words.
    gLanguageTexts[kDestinationTooLongTextIndex] = ByteString();
    messages.clear();
    setText(10, tooLong.c_str());
    press(1);
    EXPECT_EQ(messages, std::vector<std::string>{kDestinationTooLongText});
    EXPECT_TRUE(moves.empty());

    messages.clear();
    // 20000 needed against the 10000 fixedFreeSpace gives: refused with T82 naming the drive root,
    // while the free space found is still stored.
    gPackageToc.bytesRequired = 20000;
    setText(10, "C:\\New App");
    press(1);
    EXPECT_EQ(messages, std::vector<std::string>{"T82[C:\\]"});
    EXPECT_EQ(gPackageToc.freeSpace, 10000u);
    EXPECT_TRUE(moves.empty());

    messages.clear();
    gPackageToc.bytesRequired = 5000;
    // The trailing blank is dropped and the folder keeps a single trailing backslash.
    setText(10, "C:\\New App\\ ");
    press(1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(moves, std::vector<std::string>{"next"});
    EXPECT_EQ(str(gPackageToc.installDir), "C:\\New App\\");
}

// The limit counts characters, not the bytes of UTF-8: 258 Cyrillic ones (516 bytes) are taken.
TEST_F(StandardPagesWin, DestinationOfTheLongestLengthInAnyScriptIsTaken)
{
    gPackageToc.bytesRequired = 0;
    show(7, page({control("edit", 10, 10, 10, 380, 20, 0x50810080)}));
    // 3 + 510 bytes: three ASCII characters and 255 Cyrillic ones, 258 characters in all.
    std::string longest = "C:\\";
    while (longest.size() < 3 + 2 * 255)
        longest += "\xD0\x96";
    setText(10, longest.c_str());
    press(1);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(moves, std::vector<std::string>{"next"});
    // Stored with a backslash added at the end.
    EXPECT_EQ(str(gPackageToc.installDir), longest + "\\");
}

TEST_F(StandardPagesWin, DestinationBrowseAppendsTheProductAndRefusesWhatIsTooLong)
{
    std::vector<std::string> starts;
    ByteString answer("D:\\Games");
    // The stub notes the start folder it is given and returns answer; its title is text 72.
    pageDialogs().browse = [&](HWND, const ByteString& title, const ByteString& start, std::uint64_t) {
        EXPECT_EQ(str(title), "T72");
        starts.push_back(str(start));
        return answer;
    };
    gPackageToc.installDir = ByteString("C:\\Start\\");
    show(7, page({control("edit", 10, 10, 10, 380, 20, 0x50810080), control("button", 4, 10, 40, 80, 24)}));
    press(4);
    EXPECT_EQ(starts, std::vector<std::string>{"C:\\Start\\"});
    // fileNameSafeProductId is joined to the browsed folder with a backslash.
    EXPECT_EQ(text(10), "D:\\Games\\Maker_Product");

    // A browsed folder too long for a destination with the product folder is kept whole and
    // refused as a typed one is: never cut, which could drop the product folder and install
    // straight into the browsed one.
    const std::string deep = "D:\\" + std::string(250, 'x');
    answer = ByteString(deep.c_str());
    press(4);
    EXPECT_EQ(text(10), deep + "\\Maker_Product");
    press(1);
    EXPECT_EQ(messages, std::vector<std::string>{"T181"});
    EXPECT_TRUE(moves.empty());
    messages.clear();

    // With this option the product folder is not joined; the edit then holds 304 characters, more
    // than the 303 browsed, so nothing is cut.
    gInstallerContext.optionWord |= kOptionNoProductFolder;
    answer = ByteString(("C:\\" + std::string(300, 'x')).c_str());
    press(4);
    EXPECT_EQ(text(10).size(), 304u);
    press(1);
    EXPECT_EQ(messages, std::vector<std::string>{"T181"});
    EXPECT_TRUE(moves.empty());
    messages.clear();

    // Back keeps the text as typed.
    setText(10, "C:\\a|b");
    press(3);
    EXPECT_EQ(str(gPackageToc.installDir), "C:\\a|b");
    EXPECT_EQ(moves, std::vector<std::string>{"back"});
}

TEST_F(StandardPagesWin, ProgramGroupFromTheListAndItsChecks)
{
    // Three folders; ".hidden" must stay out of the list.
    const std::string programs = folder.file("Programs");
    for (const char* name : {"Alpha", "Beta", ".hidden"})
        std::filesystem::create_directories(programs + "\\" + name);
    // Both folder entries name the same place, which is how one folder comes to be listed twice.
    gMainInstaller.folders[kProgramsDirNt] = ByteString(programs.c_str());
    gMainInstaller.folders[kProgramsDir] = ByteString(programs.c_str());
    gInstallerContext.osVersion.platformId = VER_PLATFORM_WIN32_NT;
    gPackageToc.shortcutDir = ByteString("Maker");
    show(8, page({control("edit", 10, 10, 10, 380, 20, 0x50810080),
                  control("listbox", 11, 10, 40, 200, 100, 0x50A00001)}));
    EXPECT_EQ(text(10), "Maker");
    // The group edit takes at most 210 characters.
    EXPECT_EQ(SendMessageW(item(10), EM_GETLIMITTEXT, 0, 0), 210);
    // The same folder listed twice appears once; names beginning with "." not at all.
    ASSERT_EQ(SendMessageW(item(11), LB_GETCOUNT, 0, 0), 2);

    SendMessageW(item(11), LB_SETCURSEL, 1, 0);
    // Choosing a listed folder sets the edit to it joined with fileNameSafeProductId, here
    // Beta\Maker_Product.
    press(11, LBN_SELCHANGE);
    EXPECT_EQ(text(10), "Beta\\Maker_Product");

    // A colon is refused with T87 and a doubled backslash with T86.
    setText(10, "Bad:Name");
    press(1);
    EXPECT_EQ(messages, std::vector<std::string>{"T87"});
    messages.clear();
    setText(10, "A\\\\B");
    press(1);
    EXPECT_EQ(messages, std::vector<std::string>{"T86"});
    EXPECT_TRUE(moves.empty());

    messages.clear();
    // Stored without the leading backslash or the trailing backslash and blank.
    setText(10, "\\Maker\\Product\\ ");
    press(1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(str(gPackageToc.shortcutDir), "Maker\\Product");
}

TEST_F(StandardPagesWin, InstallationTypeSetsFiguresAndVariables)
{
    // The figures the type page reads: 100 at 200 becomes bytesRequired for Minimal, 20000 at 204
    // is the only one above the 10000 free, and 1, 2 and 3 end in jpegBytes, mp3Bytes and
    // otherBytes.
    setHeaderField(200, 100);
    setHeaderField(204, 20000);
    setHeaderField(208, 1);
    setHeaderField(212, 2);
    setHeaderField(224, 3);
    gPackageToc.freeSpace = 10000;
    gPackageToc.installationType = kTypicalInstallation;
    const auto description = page({control("radio", 10, 10, 10, 200, 16, 0x50010009),
                                    control("radio", 11, 10, 30, 200, 16, 0x50010009),
                                    control("radio", 12, 10, 50, 200, 16, 0x50010009)});
    show(9, description);
    EXPECT_EQ(text(11), "T92");
    // The typical type stored beforehand checks the first radio.
    EXPECT_EQ(SendMessageW(item(10), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Typical needs more than is free.
    press(1);
    EXPECT_EQ(messages, std::vector<std::string>{"T96"});
    EXPECT_TRUE(moves.empty());

    SendMessageW(item(10), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(item(11), BM_SETCHECK, BST_CHECKED, 0);
    press(1);
    EXPECT_EQ(moves, std::vector<std::string>{"next"});
    EXPECT_EQ(gPackageToc.installationType, kMinimalInstallation);
    EXPECT_EQ(gPackageToc.bytesRequired, 100u);
    EXPECT_EQ(gPackageToc.jpegBytes, 1u);
    EXPECT_EQ(gPackageToc.mp3Bytes, 2u);
    EXPECT_EQ(gPackageToc.otherBytes, 3u);
    EXPECT_STREQ(getVariableText("<IT_Minimal>"), "1");
    EXPECT_STREQ(getVariableText("<IT_Typical>"), "0");
    EXPECT_EQ(getVariableInt("<IT_Type>"), 1);

    // Back takes the type without its figures.
    show(9, description);
    EXPECT_EQ(SendMessageW(item(11), BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(item(11), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(item(12), BM_SETCHECK, BST_CHECKED, 0);
    // Back stores the type and its variables but not the figures, so bytesRequired stays 100.
    press(3);
    EXPECT_EQ(gPackageToc.installationType, kCustomInstallation);
    EXPECT_EQ(gPackageToc.bytesRequired, 100u);
    EXPECT_STREQ(getVariableText("<IT_Custom>"), "1");
}

class ComponentsPageWin : public StandardPagesWin {
protected:
    ComponentsPageWin()
    {
        // 16 bytes come before the block; the header gives 2 at 176, matching the two top-level
        // records Base and Tools, then the block's offset 16 and its length.
        std::vector<std::uint8_t> file(16, 0);
        std::vector<std::uint8_t> block;
        // Base (flags 1) shows fixed, Editor (flags 4) starts checked, Viewer (flags 0) unchecked,
        // and Tools, with one child of each, partly.
        appendComponent(block, "Base", 0, "The base", 1, 1000);
        appendComponent(block, "Tools", 2, "Tools", 0, 0);
        appendComponent(block, "Editor", 0, "An editor", 4, 2000);
        appendComponent(block, "Viewer", 0, "A viewer", 0, 3000);
        file.insert(file.end(), block.begin(), block.end());
        writePackage(file);
        setHeaderField(176, 2);
        setHeaderField(180, 16);
        setHeaderField(184, std::uint32_t(block.size()));
        gPackageToc.freeSpace = 12345678;
    }

    static nlohmann::json componentsPage()
    {
        return page({control("treeview", 10, 10, 10, 250, 150, 0x50810027), control("edit", 24, 270, 10, 130, 60),
                     control("static", 25, 270, 80, 130, 16), control("static", 26, 270, 100, 130, 16)});
    }

    // Walks the visible rows from the root, so the children count only once Tools is expanded: 0
    // Base, 1 Tools, 2 Editor, 3 Viewer.
    HTREEITEM handle(int index) const
    {
        HWND tree = item(10);
        HTREEITEM at = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        for (int i = 0; i < index && at; ++i)
            at = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE,
                                                          reinterpret_cast<LPARAM>(at)));
        return at;
    }

    // A row's image is its state: 0 unchecked, 1 checked, 2 fixed, 3 partly checked.
    std::vector<int> images() const
    {
        std::vector<int> states;
        for (int i = 0; i < 4; ++i) {
            TVITEMW tv{};
            tv.mask = TVIF_IMAGE | TVIF_HANDLE;
            tv.hItem = handle(i);
            SendMessageW(item(10), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
            states.push_back(tv.iImage);
        }
        return states;
    }

    // Space on the selected row toggles it.
    void space(int index)
    {
        SendMessageW(item(10), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(handle(index)));
        SendMessageW(item(10), WM_KEYDOWN, VK_SPACE, 0);
        pump();
    }
};

TEST_F(ComponentsPageWin, TreeShowsThreeStatesAndKeepsTheChoices)
{
    show(10, componentsPage());
    SendMessageW(item(10), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(handle(1)));
    ByteString size;
    formatSize(1000, size);
    wchar_t label[64] = L"";
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = handle(0);
    tv.pszText = label;
    tv.cchTextMax = 64;
    SendMessageW(item(10), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    std::string shownText;
    for (const wchar_t* p = label; *p; ++p)
        shownText += char(*p);
    EXPECT_EQ(shownText, "Base (" + str(size) + ")");
    EXPECT_EQ(images(), (std::vector<int>{2, 3, 1, 0}));
    EXPECT_EQ(text(24), "The base");
    EXPECT_EQ(gPackageToc.installationType, kCustomInstallation);

    // The fixed component does not change; the parent follows its children.
    space(0);
    EXPECT_EQ(images(), (std::vector<int>{2, 3, 1, 0}));
    // Checking Viewer leaves both children checked, so Tools becomes checked; Space on Tools then
    // clears it and both children.
    space(3);
    EXPECT_EQ(images(), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(text(24), "A viewer");
    space(1);
    EXPECT_EQ(images(), (std::vector<int>{2, 0, 0, 0}));

    // Editor checked again: 1000 for Base plus 2000 for Editor gives the 3000 required.
    space(2);
    press(1);
    EXPECT_EQ(moves, std::vector<std::string>{"next"});
    EXPECT_EQ(getVariableInt("<II_Base>"), 1);
    EXPECT_EQ(getVariableInt("<II_Tools>"), 1);
    EXPECT_EQ(getVariableInt("<II_Tools_Editor>"), 1);
    EXPECT_EQ(getVariableInt("<II_Tools_Viewer>"), 0);
    EXPECT_EQ(gPackageToc.bytesRequired, 3000u);
    ASSERT_EQ(gPackageToc.componentChoices.size(), 4u);
    // The stored name of a child starts with a tab for its level.
    EXPECT_EQ(str(gPackageToc.componentChoices[2].name).substr(0, 8), "\tEditor ");

    // The next visit shows the same choices.
    show(10, componentsPage());
    SendMessageW(item(10), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(handle(1)));
    // The states match the choice left: Editor checked, Viewer not.
    EXPECT_EQ(images(), (std::vector<int>{2, 3, 1, 0}));
}

TEST_F(ComponentsPageWin, SpaceFiguresAndNextFollowTheChoice)
{
    // Base and Editor need 3000 of the 3500 free; adding Viewer's 3000 goes past it and disables
    // Next, and clearing Tools leaves only Base, which enables it again.
    gPackageToc.freeSpace = 3500;
    show(10, componentsPage());
    SendMessageW(item(10), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(handle(1)));
    EXPECT_EQ(text(25), "3 K");
    EXPECT_EQ(text(26), "0 K");
    EXPECT_TRUE(enabled(1));
    space(3);
    EXPECT_FALSE(enabled(1));
    space(1);
    EXPECT_TRUE(enabled(1));
    EXPECT_EQ(text(26), "2 K");
}

TEST_F(ComponentsPageWin, VariablesPresetTheFirstVisitAndTheSilentEvaluationSavesThem)
{
    // Variables named after the component path preset the first evaluation: Viewer on and Editor
    // off give 1000 + 3000 = 4000.
    setVariableInt("<II_Tools_Viewer>", 1);
    setVariableInt("<II_Tools_Editor>", 0);
    gPackageToc.pageSequence = {};
    const Bytes bytes = templateFromDescription(componentsPage());
    TemplateEntry entry;
    entry.templateBytes = ByteString(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    entry.pageType = 10;
    gPackageToc.pageSequence.push_back(std::move(entry));
    // Works from the sequence entry without showing the page, so the entry must be in place first.
    evaluateComponentsSilently();
    EXPECT_EQ(gPackageToc.bytesRequired, 4000u);
    EXPECT_EQ(getVariableInt("<II_Tools>"), 1);
    EXPECT_EQ(getVariableInt("<II_Tools_Editor>"), 0);
    ASSERT_EQ(gPackageToc.componentChoices.size(), 4u);
    EXPECT_TRUE(gPackageToc.componentChoices[3].checked);
}

TEST_F(StandardPagesWin, SummaryShowsTheChoices)
{
    gPackageToc.installationType = kCustomInstallation;
    // Only the checked entry shows in the component list of the summary.
    gPackageToc.componentChoices = {{true, ByteString("Base (1 KB)")}, {false, ByteString("Extra")}};
    gPackageToc.installDir = ByteString("C:\\App\\");
    gPackageToc.bytesRequired = 0;
    gPackageToc.freeSpace = 0;
    // <\n> in the variable becomes a line break in the summary.
    setVariableText("<SummaryExtraInfo>", "x<\\n>y");
    show(11, page({control("edit", 10, 10, 10, 380, 200, 0x50A00804)}), {10});
    ByteString zero;
    formatSize(0, zero);
    // Heading T103 with its rule, the type (T104, T94), the checked components under T105 with a
    // tab, required and free space as formatted zero, the destination, then the extra text.
    EXPECT_EQ(text(10), "T103\r\n=====================================\r\n\r\nT104\r\nT94\r\nT105\r\n\tBase (1 KB)\r\n\r\n"
                        "T106 " + str(zero) + "\r\nT107 " + str(zero) + "\r\n\r\nT108\r\nC:\\App\\\r\nx\ny");
}

TEST_F(StandardPagesWin, UserInformationRequiredFieldsAndConfirmation)
{
    // With these options the name label gets " *" and an empty name disables Next.
    gInstallerContext.userInfoOptions = 0x1 | 0x2 | 0x4;
    gInstallerContext.userName = ByteString("Ann");
    gInstallerContext.organisation = ByteString("Co");
    gInstallerContext.optionWord |= kOptionConfirmUserInfo;
    show(6, page({control("static", 10, 10, 10, 100, 16), control("static", 11, 10, 40, 100, 16),
                  control("edit", 20, 120, 10, 200, 20, 0x50810080), control("edit", 21, 120, 40, 200, 20, 0x50810080)}));
    EXPECT_EQ(text(10), "T66 *:");
    EXPECT_EQ(text(11), "T67:");
    EXPECT_EQ(text(20), "Ann");
    // The name edit takes at most 259 characters.
    EXPECT_EQ(SendMessageW(item(20), EM_GETLIMITTEXT, 0, 0), 259);
    EXPECT_TRUE(enabled(1));
    setText(20, "");
    EXPECT_FALSE(enabled(1));
    setText(20, "Bob");
    EXPECT_TRUE(enabled(1));

    // The confirmation lists the values typed; No keeps the page, but the name is already stored.
    messageAnswer = IDNO;
    press(1);
    EXPECT_EQ(messages, std::vector<std::string>{"T70\r\n\r\nT66: Bob\r\nT67: Co\r\n\r\nT71"});
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(str(gInstallerContext.userName), "Bob");
    messageAnswer = IDYES;
    press(1);
    EXPECT_EQ(moves, std::vector<std::string>{"next"});
}

TEST_F(StandardPagesWin, UserInformationHidesFieldsNotShown)
{
    // With these options the name edit and its label are hidden and Next waits for an
    // organisation.
    gInstallerContext.userInfoOptions = 0x4 | 0x8;
    gInstallerContext.organisation = ByteString();
    show(6, page({control("static", 10, 10, 10, 100, 16), control("static", 11, 10, 40, 100, 16),
                  control("edit", 20, 120, 10, 200, 20, 0x50810080), control("edit", 21, 120, 40, 200, 20, 0x50810080)}));
    EXPECT_FALSE(IsWindowVisible(item(20)));
    EXPECT_FALSE(IsWindowVisible(item(10)));
    EXPECT_FALSE(enabled(1));
    setText(21, "Co");
    EXPECT_TRUE(enabled(1));
}

TEST_F(StandardPagesWin, LicenseTextOfTheLanguageWithoutItsPrefix)
{
    // 8 lead bytes, then entries of language number and text length as big-endian words, each
    // followed by its text.
    std::vector<std::uint8_t> file(8, 0);
    const auto entry = [&](std::uint32_t language, const std::string& text) {
        for (std::uint32_t value : {language, std::uint32_t(text.size())})
            for (int shift = 24; shift >= 0; shift -= 8)
                file.push_back(std::uint8_t(value >> shift));
        file.insert(file.end(), text.begin(), text.end());
    };
    entry(0, "plain://Neutral terms");
    entry(1, "plain://Terms one");
    writePackage(file);
    setHeaderField(48, 1);
    setHeaderField(52, 8);
    setHeaderField(56, 2);
    gPackageToc.languageNumber = 1;
    gPackageToc.licenseNextButtonText = 1;
    int chooserCalls = 0;
    // A lambda without captures becomes a function pointer; the static lets it reach the counter.
    static int* calls = nullptr;
    calls = &chooserCalls;
    const PrinterChooser previous = setPrinterChooser([](HWND) -> HDC {
        ++*calls;
        return nullptr;
    });
    show(3, page({control("richedit", 12, 10, 10, 380, 200, 0x50A00804), control("button", 100, 10, 220, 80, 24)}));
    EXPECT_EQ(text(12), "Terms one");
    // licenseNextButtonText 1 makes Next read T7.
    EXPECT_EQ(text(1), "T7");
    EXPECT_NE(GetWindowLongPtrW(item(12), GWL_STYLE) & ES_READONLY, 0);
    // Button 100 asks the chooser for a printer once; its null answer is counted.
    press(100);
    EXPECT_EQ(chooserCalls, 1);
    setPrinterChooser(previous);

    // An unreadable table: the error text, an empty page, Next still works.
    gPackageToc.languageNumber = 2;
    // The word at 56 goes from 2 to 3, beyond the two entries written, giving the unreadable table
    // this part expects.
    setHeaderField(56, 3);
    show(3, page({control("richedit", 12, 10, 10, 380, 200, 0x50A00804)}));
    EXPECT_EQ(messages, std::vector<std::string>{"T21"});
    EXPECT_EQ(text(12), "");
    press(1);
    EXPECT_EQ(moves, std::vector<std::string>{"next"});
}

TEST_F(StandardPagesWin, LanguageListAndAFailedLoad)
{
    std::vector<std::uint8_t> file(8, 0);
    const auto word = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(std::uint8_t(value >> shift));
    };
    // Two sets whose tables are missing: they list, but do not load.
    for (const auto& [name, number] : {std::pair<std::string, std::uint32_t>{"English", 9}, {"Deutsch", 7}}) {
        // Each set: its size (name length word, name, number word), the name length, the name and
        // its number.
        word(std::uint32_t(4 + name.size() + 4));
        word(std::uint32_t(name.size()));
        file.insert(file.end(), name.begin(), name.end());
        word(number);
    }
    writePackage(file);
    // Two sets, starting at offset 8.
    setHeaderField(156, 2);
    setHeaderField(164, 8);
    gPackageToc.languagePreselection = 7;
    gPackageToc.languagePagePrompt = ByteString("Choose");
    gPackageToc.languagePageCaption = ByteString("Language");
    show(1, page({control("listbox", 10, 10, 30, 200, 100, 0x50A00001), control("static", 30, 10, 5, 200, 16)}));
    EXPECT_EQ(windowText(shown->window), "Language");
    EXPECT_EQ(text(30), "Choose");
    ASSERT_EQ(SendMessageW(item(10), LB_GETCOUNT, 0, 0), 2);
    // Preselection 7 selects Deutsch, the second entry.
    EXPECT_EQ(SendMessageW(item(10), LB_GETCURSEL, 0, 0), 1);
    press(1);
    // Refused with the installer's own words, not a language text.
    EXPECT_EQ(messages, std::vector<std::string>{"Couldn't load language set!"});
    EXPECT_TRUE(moves.empty());
    // Put back here since the fixture does not restore it.
    gPackageToc.languagePreselection = -1;
}

TEST_F(StandardPagesWin, CaptionFromTheBackgroundTitle)
{
    const ByteString savedTitle = gBackgroundStyle.windowTitle;
    gBackgroundStyle.windowTitle = ByteString("Background title");
    gInstallerContext.optionWord |= kOptionCaptionsFromWindowTitle;
    // With this option pages 2, 7 and 9 all take the background title as caption.
    for (const std::int32_t type : {2, 7, 9}) {
        show(type, page({control("listbox", 10, 10, 30, 200, 100, 0x50A00001),
                         control("edit", 11, 10, 140, 200, 20, 0x50810080)}));
        EXPECT_EQ(windowText(shown->window), "Background title") << type;
    }
    gBackgroundStyle.windowTitle = savedTitle;
}

TEST_F(StandardPagesWin, SystemInformationShowsTheReport)
{
    setSystemReport(ByteString("CPU\tx86\r\nMemory\t64 MB"));
    show(5, page({control("listbox", 15, 10, 10, 380, 150, 0x50A00081), control("button", 4, 10, 170, 80, 24),
                  control("static", 14, 10, 200, 380, 16)}));
    EXPECT_EQ(text(4), "T60");
    // Each line of the report becomes one entry.
    EXPECT_EQ(SendMessageW(item(15), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(text(14).substr(0, 2), "T5");

    // Saving writes the list in columns and names the file written.
    press(4);
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].substr(0, 4), "T62[");
    // The path is what lies between "T62[" and the closing "]".
    const std::string path = messages[0].substr(4, messages[0].size() - 5);
    std::ifstream saved(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    saved.close();
    // The first column is padded to 22 characters: "CPU" with 19 blanks, "Memory" with 16.
    EXPECT_EQ(content, "CPU" + std::string(19, ' ') + "x86\r\nMemory" + std::string(16, ' ') + "64 MB\r\n");
    std::remove(path.c_str());
    setSystemReport(std::nullopt);
}

namespace {

// Ten rounds of pumping with 30 ms waits give painting time to finish before a picture is taken.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        pump();
        Sleep(30);
    }
}

} // namespace

// Not a check: writes pictures of the pages into the folder named by KV_SCREENSHOT_DIR, to be
// looked at (run with --gtest_also_run_disabled_tests).
TEST_F(ComponentsPageWin, DISABLED_Screenshots)
{
    const char* target = std::getenv("KV_SCREENSHOT_DIR");
    ASSERT_NE(target, nullptr);
    const std::pair<std::size_t, const char*> texts[] = {
        {0, "< Back"}, {2, "Cancel"}, {4, "Next >"}, {72, "Destination folder"}, {1, "Browse..."},
        {73, "Setup will install %s into the following folder."},
        {74, "To install into a different folder, click Browse."}, {97, "Components"},
        {98, "Choose the components to install."}, {102, "Summary"}, {103, "Ready to install"},
        {104, "Installation type:"}, {94, "Custom"}, {105, "Components:"}, {106, "Space required:"},
        {107, "Space available:"}, {108, "Destination folder:"}};
    // Readable English replaces the numbered texts for the pictures.
    for (const auto& [index, text] : texts)
        gLanguageTexts[index] = ByteString(text);
    gPackageToc.productName = ByteString("Korvanel");
    gPackageToc.installDir = ByteString("C:\\Program Files\\Korvanel\\");
    show(7, page({control("static", 30, 10, 10, 390, 16), control("static", 31, 10, 30, 390, 16),
                  control("edit", 10, 10, 60, 300, 22, 0x50810080), control("button", 4, 320, 59, 80, 24)}));
    settle();
    saveWindowShot(shown->window, std::string(target) + "\\destination.bmp");

    show(10, page({control("static", 30, 10, 5, 390, 16), control("treeview", 10, 10, 25, 250, 150, 0x50810027),
                   control("edit", 24, 270, 25, 130, 60, 0x50810844), control("static", 25, 270, 100, 130, 16),
                   control("static", 26, 270, 120, 130, 16)}));
    SendMessageW(item(10), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(handle(1)));
    space(3);
    settle();
    saveWindowShot(shown->window, std::string(target) + "\\components.bmp");
    // Leaving the components page stores the choices the summary shows next.
    press(1);

    show(11, page({control("edit", 10, 10, 10, 390, 240, 0x50A00804)}), {10});
    settle();
    saveWindowShot(shown->window, std::string(target) + "\\summary.bmp");

    gLanguageTexts[63] = ByteString("User information");
    gLanguageTexts[64] = ByteString("Please enter your name and the name of your company.");
    gLanguageTexts[66] = ByteString("Name");
    gLanguageTexts[67] = ByteString("Company");
    gInstallerContext.userInfoOptions = 0x1 | 0x2 | 0x4;
    gInstallerContext.userName = ByteString("");
    show(6, page({control("static", 45, 10, 10, 390, 16), control("static", 10, 10, 40, 100, 16),
                  control("static", 11, 10, 70, 100, 16), control("edit", 20, 120, 38, 250, 22, 0x50810080),
                  control("edit", 21, 120, 68, 250, 22, 0x50810080)}));
    settle();
    saveWindowShot(shown->window, std::string(target) + "\\userinfo.bmp");
}
