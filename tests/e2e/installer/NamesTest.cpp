// Names of no code page (é, ü, 音, an emoji) through the real installer: a destination the
// package names or the user types, the files and folders below it, registry key and value names
// and texts, INI and text-file entries, a shortcut and the finish page's launches all arrive as
// written, read back through the system's wide functions.
#include "InstallerProcess.h"
#include "Utf8Names.h"
#include "TestFolder.h"
#include "MachineState.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include "PackageBuilder.h"
#include "installer/install/win/StandinLog.h"
#include "installer/system/win/BesideTestProgram.h"
#include "installer/wizard/win/BmpWriting.h"

#include <gtest/gtest.h>

#include <objidl.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kFolder = L"Mein Ordner \u00DC \u266A \u97F3 \U0001F3B9";
constexpr const wchar_t* kFile = L"caf\u00E9 \u00FCber na\u00EFve.txt";
constexpr const wchar_t* kDeepFile = L"\u97F3\u697D\\\U0001F3B5 Lied.mid";
constexpr const wchar_t* kProgram = L"\U0001F3B9 Klavier.exe";
constexpr const wchar_t* kReadme = L"Liesmich \u266A.exe";
constexpr const wchar_t* kValueName = L"Gr\u00F6\u00DFe \u266A \u97F3 \U0001F600";

std::wstring registryText(const std::wstring& key, const std::wstring& name)
{
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

// The target of a shortcut as the shell opens it: its item list.
std::wstring shortcutTarget(const fs::path& link)
{
    CoInitialize(nullptr);
    std::wstring target = L"<unreadable>";
    IShellLinkW* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            LPITEMIDLIST items = nullptr;
            if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) && SUCCEEDED(shellLink->GetIDList(&items)) && items) {
                wchar_t path[MAX_PATH] = {};
                if (SHGetPathFromIDListW(items, path))
                    target = path;
                CoTaskMemFree(items);
            }
            file->Release();
        }
        shellLink->Release();
    }
    CoUninitialize();
    return target;
}

class Names : public InstallerTestFolder {
protected:
    Names() : InstallerTestFolder("dravell_names_", SetupWindows::Unmanaged) {}
    void SetUp() override
    {
        InstallerTestFolder::SetUp();
        destination_ = folder_ / kFolder / L"Korvanel";
        productKey_ = L"Software\\KvNames_" + fs::path(testName()).wstring() + L" \u266A \u97F3";
        RegDeleteTreeW(HKEY_CURRENT_USER, productKey_.c_str());
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, productKey_.c_str());
        InstallerTestFolder::TearDown();
    }

    nlohmann::json description() const
    {
        const Bytes program = readWholeFile(besideTestProgram("program_standin.exe"));
        nlohmann::json d;
        d["toc"]["settings"]["installDir"] = utf8(destination_);
        d["toc"]["settings"]["productName"] = "Names";
        d["files"] = {{{"name", "<InstallDir>\\" + utf8(std::wstring(kFile))}, {"hex", hexOf({'x'})}},
                      {{"name", "<InstallDir>\\" + utf8(std::wstring(kDeepFile))}, {"hex", hexOf({'M', 'T', 'h', 'd'})}},
                      {{"name", "<InstallDir>\\" + utf8(std::wstring(kProgram))}, {"hex", hexOf(program)}},
                      {{"name", "<InstallDir>\\" + utf8(std::wstring(kReadme))}, {"hex", hexOf(program)}}};
        constexpr int kStoredString = 2;
        d["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
            {{"name", utf8(productKey_)},
             {"values",
              {{{"name", "SettingsFolder"}, {"data", "<InstallDir>"}, {"type", kStoredString}},
               {{"name", utf8(std::wstring(kValueName))}, {"data", "<InstallDir>\\" + utf8(std::wstring(kFile))},
                {"type", kStoredString}}}}}};
        return d;
    }

    // The files and registry values the package names, where it names them.
    void expectInstalledAsWritten(const fs::path& destination, std::vector<std::wstring> expected) const
    {
        EXPECT_TRUE(fs::is_regular_file(destination / kFile));
        EXPECT_TRUE(fs::is_regular_file(destination / kDeepFile));
        EXPECT_TRUE(fs::is_regular_file(destination / kProgram));
        EXPECT_EQ(registryText(productKey_, L"SettingsFolder"), destination.wstring());
        EXPECT_EQ(registryText(productKey_, kValueName), (destination / kFile).wstring());
        // Nothing under another name: the folder holds exactly these.
        std::vector<std::wstring> names;
        for (const auto& item : fs::directory_iterator(destination))
            names.push_back(item.path().filename().wstring());
        std::sort(names.begin(), names.end());
        expected.insert(expected.end(), {kFile, kProgram, kReadme, L"\u97F3\u697D"});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }

    fs::path destination_;
    std::wstring productKey_;
};

} // namespace

TEST_F(Names, ASilentRunPlacesEveryNameAsThePackageWritesIt)
{
    nlohmann::json d = description();
    const std::string dest = utf8(destination_);
    const std::string ini = dest + "\\Einstellungen \xC3\xBC.ini";
    const std::string notes = dest + "\\Notizen \xE9\x9F\xB3.txt";
    const std::string link = dest + "\\Men\xC3\xBC\\Klavier \xE2\x99\xAA.lnk";
    d["toc"]["iniEntries"] = {{{"file", ini}, {"section", "Ordner \xE2\x99\xAA"}, {"line", "Pfad \xE9\x9F\xB3=" + dest}}};
    d["toc"]["textFileEntries"] = {{{"mode", 1}, {"file", notes}, {"lineText", "installiert \xE2\x99\xAA"}}};
    d["toc"]["shortcuts"] = {{{"target", dest + "\\" + utf8(std::wstring(kProgram))}, {"shortcutFile", link}}};

    const InstallerRun result = runInstallerProcess(writeSetup(d), L"/SILENT", tempFolder());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_TRUE(result.boxTexts.empty());

    wchar_t value[MAX_PATH] = {};
    GetPrivateProfileStringW(L"Ordner \u266A", L"Pfad \u97F3", L"", value, MAX_PATH,
                             (destination_ / L"Einstellungen \u00FC.ini").c_str());
    EXPECT_EQ(std::wstring(value), destination_.wstring());
    std::ifstream notesFile(destination_ / L"Notizen \u97F3.txt", std::ios::binary);
    const std::string notesText((std::istreambuf_iterator<char>(notesFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(notesText, "installiert \xE2\x99\xAA\r\n");
    EXPECT_EQ(shortcutTarget(destination_ / L"Men\u00FC" / L"Klavier \u266A.lnk"), (destination_ / kProgram).wstring());
    expectInstalledAsWritten(destination_, {L"Einstellungen \u00FC.ini", L"Notizen \u97F3.txt", L"Men\u00FC"});
}

// A second installation into the same folder finds the installed uninstaller writable and merges
// into it, with the temporary folder also named outside every code page.
TEST_F(Names, ASecondSilentRunIntoTheSameFolderSucceeds)
{
    nlohmann::json d = description();
    d["toc"]["settings"]["uninstallerName"] = "<InstallDir>\\uninst \xE2\x99\xAA.exe";
    d["uninstaller"] = {{"file", besideTestProgram("uninstaller_standin.exe")}};
    const fs::path temp = folder_ / L"temp Pr\u00FCfung-\u65E5\u672C";
    fs::create_directories(temp);
    const std::wstring setup = writeSetup(d);

    for (int run = 1; run <= 2; ++run) {
        const InstallerRun result = runInstallerProcess(setup, L"/SILENT", temp.wstring());
        ASSERT_TRUE(result.finished) << "run " << run;
        EXPECT_EQ(result.exitCode, 1u) << "run " << run;
        EXPECT_TRUE(result.boxTexts.empty()) << "run " << run;
        expectInstalledAsWritten(destination_, {L"uninst \u266A.exe"});
    }
}

namespace {

// Page types and controls of a short walk: the destination, the installation and the finish.
using three_page_wizard::kFinishPage;
using three_page_wizard::kInstallationPage;
using three_page_wizard::kNext;
constexpr unsigned kDestinationPage = 7;
constexpr unsigned kUninstallerTemplate = 14;
constexpr int kFolderEdit = 10;
constexpr int kReadmeBox = 23;

nlohmann::json control(const char* type, int id, int y, std::uint32_t style = WS_CHILD | WS_VISIBLE)
{
    return {{"type", type}, {"id", id}, {"style", style}, {"text", ""}, {"x", 10}, {"y", y}, {"width", 300}, {"height", 20}};
}

nlohmann::json page(unsigned type, nlohmann::json controls)
{
    for (const nlohmann::json& button : three_page_wizard::buttons())
        controls.push_back(button);
    return {{"pageType", type}, {"page", {{"title", "t"}, {"width", 400}, {"height", 300}, {"controls", controls}}}};
}

nlohmann::json walkPages()
{
    const std::uint32_t edit = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
    const std::uint32_t checkBox = WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX;
    return {page(kDestinationPage, {control("static", 30, 10), control("static", 31, 30), control("edit", kFolderEdit, 60, edit),
                                    control("button", 4, 90)}),
            page(kInstallationPage, {control("static", 21, 20), {{"type", "progressbar"}, {"id", 10}, {"style", 0x50000001u},
                                                                 {"x", 10}, {"y", 60}, {"width", 370}, {"height", 20},
                                                                 {"textColour", 0}, {"backColour", 0xFFFFFF}, {"action", 0}}}),
            page(kFinishPage, {control("static", 10, 20), control("checkbox", 22, 110, checkBox),
                               control("checkbox", kReadmeBox, 130, checkBox), control("static", 12, 180)}),
            page(kUninstallerTemplate, nlohmann::json::array())};
}

nlohmann::json languageLines()
{
    nlohmann::json lines = nlohmann::json::array();
    for (int i = 0; i < 160; ++i)
        lines.push_back("Text " + std::to_string(i));
    lines[110] = "Installing";
    lines[144] = "Setup finished";
    return lines;
}

// The stand-ins' start lines once count of them are written (each is written as its program
// starts, after the installer has ended).
std::vector<StandinStart> waitForStarts(const StandinLog& log, std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<StandinStart> starts = log.starts();
    while (starts.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        starts = log.starts();
    }
    return starts;
}

// Types text over what an edit of the installer holds, as a keyboard or an input method does: the
// characters reach the installer's own message loop one UTF-16 unit at a time. Returns once the
// edit holds as many units as were typed.
void typeInto(HWND edit, const std::wstring& text)
{
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (const wchar_t unit : text)
        PostMessageW(edit, WM_CHAR, unit, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    DWORD_PTR length = 0;
    while (std::chrono::steady_clock::now() < deadline
           && (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length) || length != text.size()))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

TEST_F(Names, ATypedDestinationIsWhereEverythingLandsAndTheFinishLaunchesStartFromIt)
{
    const fs::path typed = folder_ / L"Getippt \u00E9 \u0416 \u266A \u97F3 \U0001F600" / L"Korvanel";
    nlohmann::json d = description();
    d["toc"]["settings"]["programToStart"] = "<InstallDir>\\" + utf8(std::wstring(kProgram));
    d["toc"]["settings"]["readmeToOpen"] = "<InstallDir>\\" + utf8(std::wstring(kReadme));
    // The finish page offers both launches; the program's is checked already.
    const std::uint32_t options = (1u << 3) | (1u << 2) | (1u << 14);
    nlohmann::json switches = nlohmann::json::array();
    for (int bit = 0; bit < 17; ++bit)
        switches.push_back(((options >> bit) & 1) != 0);
    d["toc"]["settings"]["optionSwitches"] = switches;
    d["languageSets"]["sets"] = {{{"name", "English"}, {"number", 1}, {"langId", 0x409}, {"lines", languageLines()}}};
    d["templates"] = walkPages();
    const std::wstring setup = writeSetup(d);

    const StandinLog log((folder_ / "starts.log").string());
    const WizardWalk walk = walkWizard(setup, L"", tempFolder(), [&](const PageSeen& seen, std::size_t) {
        if (seen.caption == L"Installing")
            return 0;
        if (seen.caption == L"Setup finished")
            SendMessageW(GetDlgItem(seen.window, kReadmeBox), BM_SETCHECK, BST_CHECKED, 0);
        else if (seen.caption == L"Text 72") {
            typeInto(GetDlgItem(seen.window, kFolderEdit), typed.wstring());
            saveScreenshot(L"destination-typed");
        }
        return kNext;
    }, [](const BoxSeen&) { return IDOK; });
    ASSERT_TRUE(walk.finished);
    EXPECT_EQ(walk.exitCode, 1u);
    EXPECT_TRUE(walk.boxes.empty()) << (walk.boxes.empty() ? "" : utf8(walk.boxes[0].text));

    EXPECT_FALSE(fs::exists(destination_));
    expectInstalledAsWritten(typed, {});

    // Both launches start the programs installed under the typed name, in their folder.
    std::vector<StandinStart> starts = waitForStarts(log, 2);
    ASSERT_EQ(starts.size(), 2u);
    std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.program < b.program; });
    EXPECT_EQ(starts[0].program, utf8(typed / kReadme));
    EXPECT_EQ(starts[1].program, utf8(typed / kProgram));
    EXPECT_EQ(starts[1].commandLine, "\"" + utf8(typed / kProgram) + "\"");
    EXPECT_EQ(starts[1].folder, utf8(typed));
}

namespace {

constexpr COLORREF kFirstSlide = RGB(200, 30, 60);
constexpr COLORREF kSecondSlide = RGB(20, 180, 90);

// The upper left part of the screen, where the slides stand, as 0xRRGGBB pixels.
std::vector<std::uint32_t> screenCorner()
{
    constexpr int kWidth = 400, kHeight = 300;
    std::vector<std::uint32_t> corner;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int i = 0; i < kWidth * kHeight; ++i) corner.push_back(pixels[i] & 0xFFFFFF);
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return corner;
}

bool shows(const std::vector<std::uint32_t>& pixels, COLORREF colour)
{
    const std::uint32_t wanted = std::uint32_t(GetRValue(colour)) << 16 | std::uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
    return std::find(pixels.begin(), pixels.end(), wanted) != pixels.end();
}

// Whether the screen's corner comes to show what `expected` asks of it. Other test programs'
// windows share the display, and other installers' backgrounds cover all of it: the installer's
// background is brought to the front before each look (under Wine, activating a window is what
// raises it above other programs' windows; a change of the Z order alone does not), its page
// afterwards, and a look that does not find the slide is tried again until the guard's limit. A
// cover only hides colours, so a look that finds what is expected is not fooled by one.
bool cornerComesToShow(HWND page, const std::function<bool(const std::vector<std::uint32_t>&)>& expected)
{
    DWORD installer = 0;
    GetWindowThreadProcessId(page, &installer);
    HWND background = nullptr;
    for (HWND found = FindWindowExW(nullptr, nullptr, L"DravellBackground", nullptr); found && !background;
         found = FindWindowExW(nullptr, found, L"DravellBackground", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(found, &owner);
        if (owner == installer) background = found;
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        if (background) SetForegroundWindow(background);
        // The raise is painted by the installer's own thread.
        Sleep(200);
        const bool shown = expected(screenCorner());
        if (background) SetForegroundWindow(page);
        if (shown) return true;
        if (std::chrono::steady_clock::now() > limit) return false;
    }
}

Bytes bytesIn(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// Install, install again and uninstall, with the install folder and the installer's temporary
// folder named outside every code page: the background music plays from its copy in the
// temporary folder, the slideshow shows an 8-bit BMP kept in such a folder beside the setup and
// the BMP the image library makes from the package's JPEG in the install folder; every file
// arrives whole, the second run merges into the installed uninstaller, and the package's
// uninstaller removes everything.
// It brings the installer's background to the front and reads the screen: a suite of its own, which
// has the display alone.
class NamesOnScreen : public Names {};

TEST_F(NamesOnScreen, InstallAgainAndUninstallWithSlidesAndMusicInFoldersOfNoCodePage)
{
    destination_ = folder_ / L"Pr\u00FCfung-\u65E5\u672C";
    const fs::path temp = folder_ / L"temp Pr\u00FCfung-\u65E5\u672C";
    const fs::path pictures = folder_ / L"Bilder \u00FC \u65E5\u672C";
    fs::create_directories(temp);
    fs::create_directories(pictures);
    const fs::path firstSlide = pictures / L"Dia 1 \u266A.bmp";
    writeIndexedBmp(utf8(firstSlide), 60, 40, 8, {RGB(0, 0, 0), kFirstSlide}, [](int, int) { return 1; });
    // The image library stand-in "decodes" by copying: the packed JPEG carries the picture the
    // slideshow shows.
    const fs::path picture = folder_ / "second slide.bmp";
    writeBmp(utf8(picture), 60, 40, [](int, int) { return kSecondSlide; });
    const Bytes jpeg = bytesIn(picture);
    const fs::path log = folder_ / "music.log";

    // The slide made from the JPEG falls due while its picture is being made: the image library
    // reports half its work before it writes the BMP, and the other files are large enough that
    // the run is then past half, where the second of two slides is due.
    nlohmann::json d = description();
    d["files"].erase(3);
    d["files"].erase(2);
    d["files"][0]["hex"] = hexOf(Bytes(20000, 'x'));
    constexpr std::uint32_t kJpegToBmp = 0x4;
    d["toc"]["settings"]["packageOptions"] = kJpegToBmp;
    d["files"].push_back({{"name", "<InstallDir>\\Dia 2.jpg"}, {"hex", hexOf(jpeg)}});
    d["imageLibrary"] = {{"file", besideTestProgram("image_library_standin.dll")}};
    d["musicLibrary"] = {{"file", besideTestProgram("music_library_standin.dll")}};
    d["backgroundMusic"] = {{"text", "KVMUSIC!"}};
    d["slideshow"] = {utf8(firstSlide), "<InstallDir>\\Dia 2.BMP"};
    nlohmann::json& settings = d["toc"]["settings"];
    settings["backgroundDrawn"] = 1u;
    // In the upper left corner, away from the page.
    settings["slideshowArea"] = 1u;
    settings["slideshowAlignment"] = 1u;
    settings["slideshowOffsetX"] = 40u;
    settings["slideshowOffsetY"] = 120u;
    settings["uninstallerName"] = "<InstallDir>\\uninst \xE2\x99\xAA.exe";
    d["uninstaller"] = {{"file", std::string("Z:") + KORVANEL_UNINSTALL_EXE}};
    d["languageSets"]["sets"] = {{{"name", "English"}, {"number", 1}, {"langId", 0x409}, {"lines", languageLines()}}};
    d["templates"] = walkPages();
    const std::wstring setup = writeSetup(d);

    // The image library stand-in stops where the test looks: once the slide is due but its
    // picture not yet written, and once the picture is written.
    const fs::path holds = folder_ / "holds";
    fs::create_directories(holds);
    const auto waitForStop = [&](const wchar_t* stop) {
        for (int wait = 0; wait < 1200 && !fs::exists(holds / (std::wstring(stop) + L".held")); ++wait)
            Sleep(50);
        return fs::exists(holds / (std::wstring(stop) + L".held"));
    };
    const auto goOn = [&](const wchar_t* stop) { std::ofstream(holds / (std::wstring(stop) + L".go")).put('\n'); };
    SetEnvironmentVariableW(L"KV_MUSIC_STANDIN_LOG", log.wstring().c_str());
    SetEnvironmentVariableW(L"KV_IMAGE_STANDIN_HOLD", holds.wstring().c_str());
    bool firstStaysWhileDue = false, secondShown = false;
    const WizardWalk walk = walkWizard(setup, L"", temp.wstring(), [&](const PageSeen& seen, std::size_t) {
        if (seen.caption != L"Installing")
            return kNext;
        if (waitForStop(L"unwritten")) {
            firstStaysWhileDue = cornerComesToShow(seen.window, [](const std::vector<std::uint32_t>& corner) {
                return shows(corner, kFirstSlide) && !shows(corner, kSecondSlide);
            });
            saveScreenshot(L"names-slide-due");
        }
        goOn(L"unwritten");
        if (waitForStop(L"written")) {
            secondShown = cornerComesToShow(seen.window, [](const std::vector<std::uint32_t>& corner) {
                return shows(corner, kSecondSlide);
            });
            saveScreenshot(L"names-slide-written");
        }
        goOn(L"written");
        return 0;
    }, [](const BoxSeen&) { return IDOK; });
    SetEnvironmentVariableW(L"KV_IMAGE_STANDIN_HOLD", nullptr);
    SetEnvironmentVariableW(L"KV_MUSIC_STANDIN_LOG", nullptr);
    ASSERT_TRUE(walk.finished);
    EXPECT_EQ(walk.exitCode, 1u) << describeWalk(walk);
    EXPECT_TRUE(walk.boxes.empty()) << describeWalk(walk);
    EXPECT_TRUE(firstStaysWhileDue) << "the 8-bit slide from the folder beside the setup stays while the next is due "
                                       "and its picture not yet made";
    EXPECT_TRUE(secondShown) << "the slide made from the JPEG was drawn once its picture was there";
    const Bytes played = bytesIn(log);
    EXPECT_EQ(std::string(played.begin(), played.end()),
              "MP3Init(0) MP3SetPriority(0) MP3SetDevice(0) [KVMUSIC!] MP3Open(0) MP3Play(0) MP3DeInit(0) ");

    const auto expectEveryFileWhole = [&](int run) {
        std::vector<std::wstring> names;
        for (const auto& item : fs::directory_iterator(destination_))
            names.push_back(item.path().filename().wstring());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::wstring>{L"Dia 2.BMP", kFile, L"uninst \u266A.exe", L"\u97F3\u697D"})) << "run " << run;
        EXPECT_EQ(registryText(productKey_, kValueName), (destination_ / kFile).wstring()) << "run " << run;
        EXPECT_EQ(bytesIn(destination_ / L"Dia 2.BMP"), jpeg) << "run " << run;
        for (const auto& file : d["files"]) {
            const std::string name = file["name"].get<std::string>().substr(std::string("<InstallDir>\\").size());
            if (name != "Dia 2.jpg") {
                EXPECT_EQ(hexOf(bytesIn(destination_ / wideOfUtf8(name))), file["hex"].get<std::string>()) << name << ", run " << run;
            }
        }
        EXPECT_TRUE(fs::is_empty(temp)) << "run " << run;
    };
    expectEveryFileWhole(1);

    const InstallerRun again = runInstallerProcess(setup, L"/SILENT", temp.wstring());
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 1u);
    EXPECT_TRUE(again.boxTexts.empty());
    expectEveryFileWhole(2);

    const InstallerRun removal = runInstallerProcess((destination_ / L"uninst \u266A.exe").wstring(), L"/SILENT", temp.wstring());
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(removal.exitCode, 1u);
    // The uninstaller's copy in the temporary folder removes the installed program after it ended.
    for (int wait = 0; wait < 2400 && (fs::exists(destination_) || !fs::is_empty(temp)); ++wait)
        Sleep(50);
    EXPECT_FALSE(fs::exists(destination_));
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_EQ(registryText(productKey_, L"SettingsFolder"), L"<missing>");
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, productKey_.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS) << "the product key is gone";
    if (key)
        RegCloseKey(key);
}
