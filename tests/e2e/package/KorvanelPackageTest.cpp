// Korvanel's install package, built from packaging/korvanel the way scripts/package builds it,
// installed silently by the real installer program: every file with its content, the registry
// values, both shortcuts and the committed uninstall data are in place and the installed
// Korvanel.exe starts and shows its main window; a second run finds the installation; the
// wizard, walked from its first page to the finish page, installs the same and starts Korvanel.
// The installed German language file turns the program's texts German. The installed
// uninstaller, run as a person runs it, removes everything to the last file and registry value;
// an installation cancelled during its copy or failing on a damaged package leaves the machine
// as it was, through the same uninstaller.
#include "../installer/InstallerProcess.h"
#include "../installer/MachineState.h"
#include "../installer/WizardDriver.h"

#include "DefaultLayout.h"
#include "PackageBuilder.h"
#include "support/SharedStateLock.h"
#include "installer/uninstall/UninstallDataReader.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <wincrypt.h>

#include <cctype>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {

const char* const kProductKey = "Software\\Korvanel";
// The system's list of installed programs, and Korvanel's entry in it.
const char* const kInstalledPrograms = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char* const kUninstallEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Korvanel";

std::string fileSha256(const fs::path& path) { return sha256(readWholeFile(path.string())); }

// A build path of this machine as Wine shows it.
std::string hostPath(const char* path) { return std::string("Z:") + path; }

// Every text of the description with the placeholders filled, as scripts/package fills them;
// the default key layout is written where defaultLayout names it.
void fillPlaceholders(nlohmann::json& node, const std::string& defaultLayout)
{
    if (node.is_object() || node.is_array()) {
        for (auto& child : node)
            fillPlaceholders(child, defaultLayout);
        return;
    }
    if (!node.is_string())
        return;
    std::string text = node.get<std::string>();
    for (const auto& [mark, value] : {std::pair{std::string("@KORVANEL_EXE@"), hostPath(KORVANEL_EXE)},
                                      std::pair{std::string("@UNINSTALLER_EXE@"), hostPath(KORVANEL_UNINSTALL_EXE)},
                                      std::pair{std::string("@DEFAULT_KBL@"), defaultLayout},
                                      std::pair{std::string("@SOURCE_DIR@"), hostPath(PACKAGE_SOURCE_DIR)}})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    node = text;
}

// The first line of a shipped text file, as the page shows it.
std::wstring firstLine(const std::string& path)
{
    const Bytes bytes = readWholeFile(path);
    const auto end = std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == '\r' || b == '\n'; });
    return std::wstring(bytes.begin(), end);
}

std::string registryText(const char* key, const char* name)
{
    char buffer[MAX_PATH] = {};
    DWORD size = sizeof(buffer);
    if (RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

fs::path shellFolder(int folder)
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every "key path|value name" of the uninstall data's registry tree.
void collectValues(const uninstall_reader::Key& key, const std::string& parent, std::set<std::string>& out)
{
    const std::string path = parent.empty() ? key.name : parent + "\\" + key.name;
    for (const auto& value : key.values)
        out.insert(lower(path + "|" + value.name));
    for (const auto& sub : key.keys)
        collectValues(sub, path, out);
}

// Saves the window's picture as a 24-bit BMP.
bool saveWindowPicture(HWND window, const std::string& file)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::string pixels(stride * static_cast<DWORD>(height), '\0');
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(header) + sizeof(info);
    header.bfSize = header.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    return static_cast<bool>(out);
}

struct MainWindowSearch {
    DWORD processId = 0;
    HWND found = nullptr;
};

BOOL CALLBACK findMainWindow(HWND window, LPARAM data) noexcept
{
    auto* search = reinterpret_cast<MainWindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[32] = {}, title[32] = {};
    GetClassNameW(window, className, 32);
    GetWindowTextW(window, title, 32);
    if (owner == search->processId && IsWindowVisible(window) && lstrcmpW(className, L"KvWinControl") == 0 &&
        lstrcmpW(title, L"VELDRANE") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The visible main window of that process (other tests may run a Korvanel of their own).
HWND mainWindowOf(DWORD processId)
{
    MainWindowSearch search{processId, nullptr};
    EnumWindows(findMainWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK collectText(HWND window, LPARAM data) noexcept
{
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    reinterpret_cast<std::set<std::wstring>*>(data)->insert(text);
    return TRUE;
}

// The texts of a window's child windows (labels, buttons), read from outside its process.
std::set<std::wstring> childTexts(HWND window)
{
    std::set<std::wstring> texts;
    EnumChildWindows(window, collectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

struct StartedSearch {
    fs::path program;
    DWORD found = 0;
};

BOOL CALLBACK findStartedKorvanel(HWND window, LPARAM data) noexcept
{
    auto* search = reinterpret_cast<StartedSearch*>(data);
    wchar_t className[32] = {}, title[32] = {};
    GetClassNameW(window, className, 32);
    GetWindowTextW(window, title, 32);
    if (!IsWindowVisible(window) || lstrcmpW(className, L"KvWinControl") != 0 || lstrcmpW(title, L"VELDRANE") != 0)
        return TRUE;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    const fs::path image = programOf(owner);
    if (!image.empty() && lstrcmpiW(image.c_str(), search->program.c_str()) == 0) {
        search->found = owner;
        return FALSE;
    }
    return TRUE;
}

// The process that shows a Korvanel main window started from that program file, or 0.
DWORD korvanelStartedFrom(const fs::path& program)
{
    StartedSearch search{program};
    EnumWindows(findStartedKorvanel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct UninstallerRun {
    DWORD exitCode = STILL_ACTIVE;
    bool finished = false;
    std::vector<std::wstring> boxTexts;
};

// What the uninstaller's boxes said, one box a line, for a failure's message.
std::string saidInBoxes(const UninstallerRun& run)
{
    std::string said;
    for (const std::wstring& text : run.boxTexts)
        said += "\n" + fs::path(text).string();
    return said;
}

// Copies of the uninstaller that are still in the temporary folder.
bool holdsProgramCopies(const fs::path& temp)
{
    for (const auto& item : fs::directory_iterator(temp))
        if (item.path().filename().string().rfind("kvu", 0) == 0)
            return true;
    return false;
}

// The uninstaller's caption after an English setup and after a German one.
const std::wstring kEnglishUninstallCaption = L"Korvanel Uninstall";
const std::wstring kGermanUninstallCaption = L"Korvanel Deinstallation";

// Runs the installed uninstaller as a person does (no switches) with TEMP naming temp: its
// question is answered with answer, its last message with OK (its boxes are those with caption);
// returns once it and the copy it removes from are gone (within three minutes).
UninstallerRun uninstallAsAPerson(const fs::path& uninstaller, const fs::path& temp, int answer = IDYES,
                                  const std::wstring& arguments = L"",
                                  const std::wstring& caption = kEnglishUninstallCaption)
{
    UninstallerRun run;
    const PROCESS_INFORMATION process = startInstallerProcess(uninstaller.wstring(), arguments, temp.wstring());
    if (!process.hProcess)
        return run;
    std::set<HWND> answered;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        ended = ended || WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
        const std::vector<HWND> boxes = boxesOfRun(caption, process.dwProcessId, temp.wstring());
        for (HWND box : boxes) {
            if (answered.count(box))
                continue;
            answered.insert(box);
            run.boxTexts.push_back(boxText(box));
            saveScreenshot(L"uninstaller-box" + std::to_wstring(run.boxTexts.size()));
            const int button = GetDlgItem(box, IDYES) ? answer : IDOK;
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        }
        if (ended && boxes.empty() && !holdsProgramCopies(temp)) {
            GetExitCodeProcess(process.hProcess, &run.exitCode);
            run.finished = true;
            break;
        }
    }
    if (!run.finished)
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    return run;
}

// The installed Korvanel started from its own folder, as the shortcuts start it, with its main
// window once it shows (none after a minute); a program still running at the end is ended.
class InstalledKorvanel {
public:
    explicit InstalledKorvanel(const fs::path& folder)
    {
        const fs::path program = folder / "Korvanel.exe";
        std::wstring command = L"\"" + program.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &process_))
            return;
        for (int i = 0; i < 1200 && !main_; ++i) {
            Sleep(50);
            main_ = mainWindowOf(process_.dwProcessId);
        }
    }
    ~InstalledKorvanel()
    {
        if (!process_.hProcess)
            return;
        TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    InstalledKorvanel(const InstalledKorvanel&) = delete;
    InstalledKorvanel& operator=(const InstalledKorvanel&) = delete;

    HWND mainWindow() const { return main_; }
    // Closes the main window as the user does; whether the program ended within 30 s.
    bool close() const
    {
        PostMessageW(main_, WM_CLOSE, 0, 0);
        return WaitForSingleObject(process_.hProcess, 30000) == WAIT_OBJECT_0;
    }

private:
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

class KorvanelPackage : public ::testing::Test {
protected:
    // The setup's walks close many pages: its windows are placed by Wine alone, as Windows places
    // them, instead of waiting for a window manager at each (see leaveWindowsUnmanaged).
    KorvanelPackage() { leaveWindowsUnmanaged(kSetupName); }
    static constexpr const wchar_t* kSetupName = L"KorvanelSetup.exe";

    // The installation's keys, shortcuts and the list of installed programs are the machine's:
    // one test at a time, whatever the shard or program.
    const SharedStateLock machine_;

    void SetUp() override
    {
        // A parameterised test's name holds a slash.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ = fs::temp_directory_path() / ("korvanel_package_" + name);
        removeInstallation();
        fs::create_directories(folder_ / "temp");
        destination_ = folder_ / "Korvanel";
    }
    void TearDown() override { removeInstallation(); }

    void removeInstallation()
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, kProductKey);
        RegDeleteTreeA(HKEY_CURRENT_USER, kUninstallEntry);
        std::error_code ignored;
        fs::remove_all(programShortcut().parent_path(), ignored);
        fs::remove(desktopShortcut(), ignored);
        fs::remove_all(folder_, ignored);
    }
    static fs::path programShortcut() { return shellFolder(CSIDL_PROGRAMS) / "Korvanel" / "Korvanel.lnk"; }
    static fs::path desktopShortcut() { return shellFolder(CSIDL_DESKTOPDIRECTORY) / "Korvanel.lnk"; }

    // The shipped description, filled, installing below this test's folder; the product id is
    // this process's own (one installer per product may run).
    nlohmann::json description(bool startAtFinish = false) const
    {
        std::ifstream file(hostPath(PACKAGE_SOURCE_DIR "/description.json"));
        nlohmann::json description = nlohmann::json::parse(file);
        fillPlaceholders(description, defaultLayout().string());
        description["toc"]["settings"]["installDir"] = destination_.string();
        description["toc"]["settings"]["productId"] = "Korvanel e2e " + std::to_string(GetCurrentProcessId());
        // The package preselects starting Korvanel at the finish, which a silent run does too; the
        // silent tests start the installed program themselves and see to it that it ends.
        if (!startAtFinish)
            description["toc"]["settings"]["optionSwitches"][14] = false;
        return description;
    }
    // Written by the code scripts/package runs to write it.
    fs::path defaultLayout() const { return folder_ / "Default.kbl"; }
    fs::path writeSetup() const { return writeSetup(description()); }
    fs::path writeSetup(bool startAtFinish) const { return writeSetup(description(startAtFinish)); }
    fs::path writeSetup(const nlohmann::json& description) const
    {
        kv::WriteDefaultLayout(defaultLayout().string());
        const fs::path setup = folder_ / kSetupName;
        writePackageFiles(setup.string(), buildPackage(readWholeFile(fs::path(installerProgramPath()).string()), description));
        return setup;
    }
    InstallerRun install(const fs::path& setup) const
    {
        return runInstallerProcess(setup.wstring(), L"/SILENT", (folder_ / "temp").wstring());
    }
    // Installs the package silently; before is the machine's state as it was. Fails the test
    // unless the installation finished.
    void installKeepingTheStateBefore(std::string& before) const
    {
        const fs::path setup = writeSetup();
        before = machineState();
        const InstallerRun run = install(setup);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 1u);
    }

    // Everything an installation of the package may change, as one comparable text: this test's
    // folder (the installation, the setup and the temporary folder every program here uses), the
    // Start menu's folder, the desktop's shortcut, the product key and the list of installed
    // programs.
    std::string machineState() const
    {
        std::string state;
        const auto addTree = [&state](const char* title, const fs::path& root) {
            state += std::string(title) + ":\n";
            std::error_code error;
            if (!fs::exists(root, error))
                return;
            for (const auto& [path, what] : fileTree(root))
                state += "  " + path + " " + what + "\n";
        };
        addTree("test folder", folder_);
        addTree("start menu folder", programShortcut().parent_path());
        state += "desktop shortcut: " + std::string(fs::exists(desktopShortcut()) ? "there" : "none") + "\n";
        state += "product key: " + registryKey(HKEY_CURRENT_USER, kProductKey) + "\n";
        state += "installed programs: " + registryKey(HKEY_CURRENT_USER, kInstalledPrograms) + "\n";
        return state;
    }

    fs::path folder_;
    fs::path destination_;
};

TEST_F(KorvanelPackage, ASilentInstallPlacesEverythingAndTheInstalledKorvanelStarts)
{
    const fs::path setup = writeSetup();
    const auto started = std::chrono::steady_clock::now();
    const InstallerRun run = install(setup);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("package %llu bytes, silent install %.2f s\n", static_cast<unsigned long long>(fs::file_size(setup)), seconds);

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(run.boxTexts.empty());
    EXPECT_FALSE(run.windowShown);

    const std::pair<const char*, std::string> files[] = {
        {"Korvanel.exe", hostPath(KORVANEL_EXE)},
        {"readme.txt", hostPath(PACKAGE_SOURCE_DIR "/readme.txt")},
        {"license.txt", hostPath(PACKAGE_SOURCE_DIR "/license.txt")},
        {"de_DE.lng", hostPath(PACKAGE_SOURCE_DIR "/de_DE.lng")},
        {"Default.kbl", defaultLayout().string()},
    };
    std::vector<std::string> placed;
    for (const auto& item : fs::recursive_directory_iterator(destination_))
        placed.push_back(fs::relative(item.path(), destination_).generic_string());
    std::sort(placed.begin(), placed.end());
    // The settings file is the package's too, so that the uninstaller removes what the program
    // writes into it.
    EXPECT_EQ(placed, (std::vector<std::string>{"Default.kbl", "Korvanel.exe", "Korvanel.ini", "Uninstall.exe",
                                                "de_DE.lng", "license.txt", "readme.txt"}));
    for (const auto& [name, source] : files) {
        EXPECT_EQ(fileSha256(destination_ / name), fileSha256(source)) << name;
    }

    EXPECT_STRCASEEQ(registryText(kProductKey, "SettingsFolder").c_str(), destination_.string().c_str());
    EXPECT_EQ(registryText(kProductKey, "Version"), "1.0");
    const fs::path uninstaller = destination_ / "Uninstall.exe";
    EXPECT_STRCASEEQ(registryText(kProductKey, "Uninstaller").c_str(), uninstaller.string().c_str());
    EXPECT_TRUE(fs::exists(programShortcut())) << programShortcut().string();
    EXPECT_TRUE(fs::exists(desktopShortcut())) << desktopShortcut().string();

    // The uninstaller program comes first, then the committed data of this run.
    const Bytes program = readWholeFile(hostPath(KORVANEL_UNINSTALL_EXE));
    const Bytes installed = readWholeFile(uninstaller.string());
    ASSERT_GT(installed.size(), program.size());
    EXPECT_TRUE(std::equal(program.begin(), program.end(), installed.begin()));
    std::uint32_t oldSize = 0;
    const uninstall_reader::Data data =
        uninstall_reader::parseUninstallerFile(std::string(installed.begin(), installed.end()), &oldSize);
    EXPECT_EQ(oldSize, program.size());
    EXPECT_EQ(data.product, "Korvanel");
    EXPECT_STRCASEEQ(data.settings.c_str(), destination_.string().c_str());
    std::set<std::string> installedFiles;
    for (const auto& name : data.sections.at("Files:"))
        installedFiles.insert(lower(name));
    for (const auto& [name, source] : files) {
        EXPECT_EQ(installedFiles.count(lower((destination_ / name).string())), 1u) << name;
    }
    EXPECT_EQ(installedFiles.count(lower((destination_ / "Korvanel.ini").string())), 1u);
    EXPECT_EQ(installedFiles.count(lower(programShortcut().string())), 1u);
    EXPECT_EQ(installedFiles.count(lower(desktopShortcut().string())), 1u);
    std::set<std::string> values;
    for (const auto& root : data.roots)
        for (const auto& key : root.keys)
            collectValues(key, "", values);
    for (const char* name : {"SettingsFolder", "Version", "Uninstaller"}) {
        EXPECT_EQ(values.count(lower(std::string(kProductKey) + "|" + name)), 1u) << name;
    }

    // A silent run starts nothing; the installed program starts (from its own folder, as the
    // shortcuts start it) and shows its main window.
    const fs::path korvanel = destination_ / "Korvanel.exe";
    Sleep(1000);
    EXPECT_EQ(korvanelStartedFrom(korvanel), 0u);
    const InstalledKorvanel running(destination_);
    ASSERT_NE(running.mainWindow(), nullptr) << "the main window did not appear";
    Sleep(1000);
    if (const char* picture = std::getenv("KV_PACKAGE_SCREENSHOT")) {
        EXPECT_TRUE(saveWindowPicture(running.mainWindow(), picture)) << picture;
    }
    EXPECT_TRUE(running.close());
    EXPECT_TRUE(fs::exists(destination_ / "Korvanel.ini")) << "its settings are kept in the installation folder";
}

// The font of a page's texts as the wizard makes it from the page's template: the template's face
// and size in points (the package builder's "MS Sans Serif" at 8 where the description names
// none), at 96 pixels an inch, in normal weight. The font a control of another process uses cannot
// be asked for: it stays in that process.
class PageFont {
public:
    PageFont(const nlohmann::json& description, int pageType)
    {
        std::string face = "MS Sans Serif";
        int points = 8;
        for (const auto& page : description.at("templates"))
            if (page.value("pageType", 0) == pageType) {
                face = page.at("page").value("font", face);
                points = page.at("page").value("fontSize", points);
            }
        LOGFONTW font{};
        font.lfHeight = -MulDiv(points, 96, 72);
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        const std::wstring wideFace = fs::path(face).wstring();
        wideFace.copy(font.lfFaceName, LF_FACESIZE - 1);
        font_ = CreateFontIndirectW(&font);
    }
    ~PageFont() { DeleteObject(font_); }
    PageFont(const PageFont&) = delete;
    PageFont& operator=(const PageFont&) = delete;

    HFONT handle() const { return font_; }

private:
    HFONT font_ = nullptr;
};

// How wide a control's text is on one line in the page's font, and how wide the control's line is.
struct LineFit {
    int needed = 0;
    int room = -1;

    bool fits() const { return needed <= room; }
};

LineFit lineFitOf(HWND control, const PageFont& font)
{
    RECT client{};
    GetClientRect(control, &client);
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 512);
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font.handle());
    SIZE size{};
    GetTextExtentPoint32W(screen, text, lstrlenW(text), &size);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return LineFit{size.cx, client.right};
}

TEST_F(KorvanelPackage, TheWizardInstallsAndItsFinishPageStartsKorvanel)
{
    constexpr int kNext = 1;
    constexpr int kLaunchBox = 22;
    constexpr int kFinishPage = 12;
    constexpr int kRestartNote = 11;
    const nlohmann::json shipped = description(true);
    const PageFont finishFont(shipped, kFinishPage);
    LineFit restartNote;
    const fs::path setup = writeSetup(shipped);
    const WizardWalk walk = walkWizard(
        setup.wstring(), L"", (folder_ / "temp").wstring(),
        [&](const PageSeen& page, std::size_t visit) {
            saveScreenshot(L"korvanel-page" + std::to_wstring(visit));
            if (page.caption == L"Setup finished")
                restartNote = lineFitOf(GetDlgItem(page.window, kRestartNote), finishFont);
            return page.caption == L"Installing" ? 0 : kNext;
        },
        [](const BoxSeen&) { return IDOK; });
    ASSERT_TRUE(walk.finished);
    EXPECT_EQ(walk.exitCode, 1u);
    EXPECT_TRUE(walk.boxes.empty()) << (walk.boxes.empty() ? "" : fs::path(walk.boxes[0].text).string());
    std::vector<std::wstring> captions;
    for (const auto& page : walk.pages)
        captions.push_back(page.caption);
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Korvanel Setup", L"Welcome", L"License agreement", L"Readme",
                                                   L"Destination folder", L"Program group", L"Ready to install",
                                                   L"Installing", L"Setup finished"}));
    // The finish page's one-line restart note fits its line.
    EXPECT_TRUE(restartNote.fits()) << fs::path(walk.pages.back().item(kRestartNote)).string() << ": "
                                    << restartNote.needed << " px in " << restartNote.room;
    // The license page is accepted with its "I Agree" button; both pages show their file.
    const auto pageCalled = [&walk](const wchar_t* caption) {
        const auto found = std::find_if(walk.pages.begin(), walk.pages.end(),
                                        [caption](const PageSeen& page) { return page.caption == caption; });
        return found == walk.pages.end() ? nullptr : &*found;
    };
    const PageSeen* license = pageCalled(L"License agreement");
    const PageSeen* readme = pageCalled(L"Readme");
    ASSERT_TRUE(license && readme);
    EXPECT_EQ(license->item(kNext), L"I &Agree");
    EXPECT_EQ(license->item(10), L"Please read the license agreement.");
    constexpr int kLicenseText = 12;
    constexpr int kReadmeText = 10;
    for (const auto& [page, id, file] : {std::tuple{license, kLicenseText, PACKAGE_SOURCE_DIR "/license.txt"},
                                         std::tuple{readme, kReadmeText, PACKAGE_SOURCE_DIR "/readme.txt"}}) {
        const std::wstring expected = firstLine(hostPath(file));
        ASSERT_FALSE(expected.empty()) << file;
        const std::wstring shown = page->item(id);
        EXPECT_EQ(shown.substr(0, shown.find_first_of(L"\r\n")), expected) << file;
    }
    // The summary names the space the installation takes, which the package's header gives.
    const PageSeen* summary = pageCalled(L"Ready to install");
    ASSERT_TRUE(summary);
    const std::wstring summaryText = summary->item(10);
    const std::size_t spaceAt = summaryText.find(L"Space required: ");
    ASSERT_NE(spaceAt, std::wstring::npos) << fs::path(summaryText).string();
    EXPECT_NE(summaryText.substr(spaceAt + 16, 2), L"0 ") << fs::path(summaryText).string();
    const PageSeen& finish = walk.pages.back();
    EXPECT_EQ(finish.item(kLaunchBox), L"Start Korvanel");
    EXPECT_TRUE(finish.isVisible(kLaunchBox));
    EXPECT_TRUE(finish.checked.count(kLaunchBox) && finish.checked.at(kLaunchBox));

    EXPECT_EQ(fileSha256(destination_ / "Korvanel.exe"), fileSha256(hostPath(KORVANEL_EXE)));
    EXPECT_EQ(registryText(kProductKey, "Version"), "1.0");
    EXPECT_TRUE(fs::exists(desktopShortcut()));

    // Finish with "Start Korvanel" checked started the installed program.
    const fs::path korvanel = destination_ / "Korvanel.exe";
    DWORD started = 0;
    for (int i = 0; i < 1200 && !started; ++i) {
        Sleep(50);
        started = korvanelStartedFrom(korvanel);
    }
    ASSERT_NE(started, 0u) << "no Korvanel main window from " << korvanel.string();
    saveScreenshot(L"korvanel-started");
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, started);
    ASSERT_NE(process, nullptr);
    PostMessageW(mainWindowOf(started), WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
    TerminateProcess(process, 1);
    CloseHandle(process);

    // Installed through the pages, the uninstaller asks in the package's words. Started by a
    // setup that has asked already ("/CONFIRMED"), it asks nothing and removes everything.
    const fs::path uninstaller = destination_ / "Uninstall.exe";
    const UninstallerRun declined = uninstallAsAPerson(uninstaller, folder_ / "temp", IDNO);
    ASSERT_TRUE(declined.finished);
    EXPECT_EQ(declined.exitCode, 0u);
    EXPECT_EQ(declined.boxTexts, std::vector<std::wstring>{L"Do you really want to remove Korvanel and all of its parts?"});
    const UninstallerRun confirmed = uninstallAsAPerson(uninstaller, folder_ / "temp", IDNO, L"/CONFIRMED");
    ASSERT_TRUE(confirmed.finished);
    EXPECT_EQ(confirmed.exitCode, 1u);
    ASSERT_EQ(confirmed.boxTexts.size(), 1u);
    EXPECT_EQ(confirmed.boxTexts[0].rfind(L"Korvanel was removed from your computer.", 0), 0u)
        << fs::path(confirmed.boxTexts[0]).string();
    EXPECT_FALSE(fs::exists(destination_));
}

// The language page offers the package's German set too; chosen there, every later page speaks
// German (screenshots "korvanel-de-<n>" when DRAVELL_WIZARD_SHOTS names a folder), and so does the
// destination page's refusal of a folder too long to be one.
TEST_F(KorvanelPackage, TheLanguagePageOffersGermanAndTheWizardSpeaksIt)
{
    constexpr int kNext = 1;
    constexpr int kCancel = 2;
    constexpr int kBack = 3;
    constexpr int kLanguageList = 10;
    constexpr int kFolderEdit = 10;
    LRESULT languagesOffered = 0;
    std::wstring offeredFolder;
    const WizardWalk walk = walkWizard(
        writeSetup().wstring(), L"", (folder_ / "temp").wstring(),
        [&](const PageSeen& page, std::size_t visit) {
            saveScreenshot(L"korvanel-de-" + std::to_wstring(visit));
            if (visit == 0) {
                const HWND list = GetDlgItem(page.window, kLanguageList);
                languagesOffered = SendMessageW(list, LB_GETCOUNT, 0, 0);
                SendMessageW(list, LB_SETCURSEL, 1, 0);
            }
            if (page.caption == L"Zielordner") {
                // First a folder of 259 characters, then the one the page offered.
                const bool first = offeredFolder.empty();
                if (first)
                    offeredFolder = page.item(kFolderEdit);
                const std::wstring folder = first ? L"C:\\" + std::wstring(256, L'x') : offeredFolder;
                SetWindowTextW(GetDlgItem(page.window, kFolderEdit), folder.c_str());
            }
            return page.caption == L"Installation" ? 0 : kNext;
        },
        [](const BoxSeen&) { return IDOK; });
    ASSERT_TRUE(walk.finished) << describeWalk(walk);
    EXPECT_EQ(walk.exitCode, 1u);
    ASSERT_EQ(walk.boxes.size(), 1u) << describeWalk(walk);
    EXPECT_EQ(walk.boxes[0].text,
              L"Der Zielordner ist zu lang: Ein Ordner darf h\u00F6chstens 258 Zeichen lang sein. Bitte w\u00E4hlen Sie "
              L"einen k\u00FCrzeren.");
    EXPECT_EQ(languagesOffered, 2);
    std::vector<std::wstring> captions;
    for (const auto& page : walk.pages)
        captions.push_back(page.caption);
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Korvanel Setup", L"Willkommen", L"Lizenzvereinbarung", L"Liesmich",
                                                   L"Zielordner", L"Zielordner", L"Programmgruppe",
                                                   L"Bereit zur Installation", L"Installation", L"Setup abgeschlossen"}));
    ASSERT_GE(walk.pages.size(), 10u);
    const PageSeen& welcome = walk.pages[1];
    EXPECT_EQ(welcome.item(kNext), L"&Weiter >");
    EXPECT_EQ(welcome.item(kBack), L"< &Zurück");
    EXPECT_EQ(welcome.item(kCancel), L"Abbrechen");
    EXPECT_EQ(walk.pages[2].item(kNext), L"&Zustimmen");
    EXPECT_EQ(walk.pages[7].item(kNext), L"&Installieren");
    EXPECT_EQ(walk.pages[9].item(kNext), L"&Fertig");
    EXPECT_EQ(walk.pages[9].item(22), L"Korvanel starten");
    EXPECT_TRUE(fs::exists(destination_ / "Korvanel.exe"));
}

// Korvanel.exe cannot be unpacked and the person goes on without it: the finish page says Korvanel
// was installed without it, in the language chosen on the language page (0 English, 1 German), and
// offers no start of it; the wizard ends as after any installation, with 1. Screenshots
// "korvanel-skipped-<language>" when DRAVELL_WIZARD_SHOTS names a folder.
class KorvanelWithoutItsProgram : public KorvanelPackage {
protected:
    struct Said {
        std::wstring finishCaption;
        std::wstring filesNotInstalled;
        std::wstring headline;
    };

    void installSkippingTheProgram(int language, const Said& said)
    {
        constexpr int kNext = 1;
        constexpr int kLanguageList = 10;
        constexpr int kHeadline = 10;
        constexpr int kLaunchBox = 22;
        nlohmann::json d = description(true);
        ASSERT_EQ(d["files"][0]["name"], "<InstallDir>\\Korvanel.exe");
        // A gzip member whose deflate data has an invalid block type.
        d["files"][0] = {{"name", "<InstallDir>\\Korvanel.exe"}, {"rawBytes", "1f8b0800000000000000ff"}};
        const WizardWalk walk = walkWizard(
            writeSetup(d).wstring(), L"", (folder_ / "temp").wstring(),
            [&](const PageSeen& page, std::size_t visit) {
                if (visit == 0)
                    SendMessageW(GetDlgItem(page.window, kLanguageList), LB_SETCURSEL, language, 0);
                if (page.caption == said.finishCaption)
                    saveScreenshot(language == 0 ? L"korvanel-skipped-english" : L"korvanel-skipped-german");
                return page.caption == L"Installation" || page.caption == L"Installing" ? 0 : kNext;
            },
            [](const BoxSeen& box) { return !box.text.empty() && box.text.back() == L'?' ? IDYES : IDOK; });
        ASSERT_TRUE(walk.finished) << describeWalk(walk);
        EXPECT_EQ(walk.exitCode, 1u) << describeWalk(walk);
        const std::wstring program = (destination_ / "Korvanel.exe").wstring();
        ASSERT_EQ(walk.boxes.size(), 2u) << describeWalk(walk);
        EXPECT_EQ(unwrapped(walk.boxes[0].text).rfind(program + L"\r\n", 0), 0u) << describeWalk(walk);
        EXPECT_EQ(unwrapped(walk.boxes[1].text), said.filesNotInstalled + L"\r\n" + program) << describeWalk(walk);
        EXPECT_FALSE(fs::exists(destination_ / "Korvanel.exe"));
        EXPECT_TRUE(fs::exists(destination_ / "readme.txt"));

        const PageSeen& finish = walk.pages.back();
        ASSERT_EQ(finish.caption, said.finishCaption) << describeWalk(walk);
        EXPECT_EQ(finish.item(kHeadline), said.headline);
        EXPECT_FALSE(finish.isVisible(kLaunchBox));
    }
};

TEST_F(KorvanelWithoutItsProgram, TheEnglishFinishPageSaysSo)
{
    installSkippingTheProgram(0, {L"Setup finished", L"These files could not be installed:",
                                  L"Korvanel was installed without the file Korvanel.exe."});
}

TEST_F(KorvanelWithoutItsProgram, TheGermanFinishPageSaysSo)
{
    installSkippingTheProgram(1, {L"Setup abgeschlossen", L"Diese Dateien konnten nicht installiert werden:",
                                  L"Korvanel wurde ohne die Datei Korvanel.exe installiert."});
}

// A destination the destination page refuses is refused in the package's words: the box says why
// and the page stays.
TEST_F(KorvanelPackage, TheDestinationPageSaysWhyItRefusesAFolder)
{
    constexpr int kNext = 1;
    constexpr int kCancel = 2;
    constexpr int kFolderEdit = 10;
    const std::wstring destination = destination_.wstring();
    const struct {
        std::wstring typed;
        const wchar_t* refusal;
    } cases[] = {
        {destination + L"/Korvanel", L"A folder name must not hold any of these characters: : * ? \" < > | /"},
        {destination + L"\\\\Korvanel", L"A folder name must not hold two backslashes in a row."},
    };
    std::size_t refusals = 0;
    const WizardWalk walk = walkWizard(
        writeSetup().wstring(), L"", (folder_ / "temp").wstring(),
        [&](const PageSeen& page, std::size_t) {
            if (page.caption != L"Destination folder")
                return kNext;
            if (refusals == std::size(cases))
                return kCancel;
            SetWindowTextW(GetDlgItem(page.window, kFolderEdit), cases[refusals++].typed.c_str());
            return kNext;
        },
        [&](const BoxSeen& box) {
            saveScreenshot(L"korvanel-destination-refused-" + std::to_wstring(refusals));
            return box.text.find(L'?') == box.text.size() - 1 ? IDYES : IDOK;
        });
    ASSERT_TRUE(walk.finished) << describeWalk(walk);
    EXPECT_EQ(walk.exitCode, 0u);
    ASSERT_EQ(walk.boxes.size(), std::size(cases) + 1) << describeWalk(walk);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(walk.boxes[i].text, cases[i].refusal) << fs::path(cases[i].typed).string();
        EXPECT_EQ(walk.boxes[i].caption, L"Korvanel Setup");
    }
    EXPECT_EQ(walk.boxes.back().text, L"Do you really want to exit setup?");
    EXPECT_FALSE(fs::exists(destination_));
}

// The product key names the installed version and its uninstaller: a second silent run starts
// that uninstaller silently before it installs again.
TEST_F(KorvanelPackage, ASecondRunFindsThePreviousInstallation)
{
    const fs::path setup = writeSetup();
    const InstallerRun first = install(setup);
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 1u);
    const fs::path uninstaller = destination_ / "Uninstall.exe";
    ASSERT_TRUE(fs::exists(uninstaller));

    // A file the first installation did not place stays through the removal; one it placed and
    // the second does not place again goes.
    std::ofstream(destination_ / "mine.txt") << "the user's";
    const fs::path notPlacedAgain = destination_ / "de_DE.lng";
    const nlohmann::json firstDescription = description();
    nlohmann::json d = description();
    d["files"].erase(3);
    ASSERT_EQ(firstDescription["files"][3]["name"], "<InstallDir>\\de_DE.lng");
    const fs::path secondSetup = writeSetup(d);

    const InstallerRun second = install(secondSetup);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 1u);
    EXPECT_TRUE(second.boxTexts.empty());
    EXPECT_FALSE(fs::exists(notPlacedAgain)) << "the first installation was removed";
    EXPECT_TRUE(fs::exists(destination_ / "mine.txt"));
    // The second run placed the program and its uninstaller again; the uninstaller wrote no log.
    EXPECT_EQ(fileSha256(destination_ / "Korvanel.exe"), fileSha256(hostPath(KORVANEL_EXE)));
    EXPECT_TRUE(fs::exists(uninstaller));
    EXPECT_FALSE(fs::exists(uninstaller.string() + ".log"));
}

// Run from the Start menu or the list of installed programs, the uninstaller asks first, then
// removes every file, shortcut, folder, registry value and key of the installation, its own entry
// in the list and itself, and says so: the machine is as it was before the installation, also
// after Korvanel has run once and written its settings. Answered No, it removes nothing.
TEST_F(KorvanelPackage, TheInstalledUninstallerRemovesEverythingWhenAPersonRunsIt)
{
    std::string before;
    ASSERT_NO_FATAL_FAILURE(installKeepingTheStateBefore(before));
    {
        const InstalledKorvanel korvanel(destination_);
        ASSERT_NE(korvanel.mainWindow(), nullptr) << "the main window did not appear";
        ASSERT_TRUE(korvanel.close());
    }
    std::ifstream settings(destination_ / "Korvanel.ini");
    const std::string settingsText((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(settingsText.find("[Common]"), std::string::npos) << "Korvanel wrote its settings";
    settings.close();
    const fs::path uninstaller = destination_ / "Uninstall.exe";
    EXPECT_EQ(registryText(kUninstallEntry, "DisplayName"), "Korvanel");
    EXPECT_STRCASEEQ(registryText(kUninstallEntry, "UninstallString").c_str(),
                     ("\"" + uninstaller.string() + "\"").c_str());
    EXPECT_TRUE(fs::exists(programShortcut().parent_path() / "Uninstall Korvanel.lnk"));
    const std::string installed = machineState();

    const UninstallerRun declined = uninstallAsAPerson(uninstaller, folder_ / "temp", IDNO);
    ASSERT_TRUE(declined.finished);
    EXPECT_EQ(declined.exitCode, 0u) << "nothing was removed";
    EXPECT_EQ(machineState(), installed);

    const UninstallerRun removal = uninstallAsAPerson(uninstaller, folder_ / "temp");
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(removal.exitCode, 1u);
    ASSERT_EQ(removal.boxTexts.size(), 2u);
    // Installed silently, it still asks in the package's words.
    EXPECT_EQ(removal.boxTexts[0], L"Do you really want to remove Korvanel and all of its parts?");
    EXPECT_EQ(removal.boxTexts[1].rfind(L"Korvanel was removed from your computer.", 0), 0u)
        << fs::path(removal.boxTexts[1]).string();
    // Counted is all that goes: the five files of the package, the settings file, three
    // shortcuts, and the uninstaller, which goes last.
    EXPECT_NE(removal.boxTexts[1].find(L"Removed: 10 files, "), std::wstring::npos)
        << fs::path(removal.boxTexts[1]).string();
    EXPECT_EQ(machineState(), before);
}

// While Korvanel runs its program file cannot be removed: the uninstaller says so and keeps
// itself and the installation's entry in the list of installed programs; run again once Korvanel
// has ended, it removes everything.
TEST_F(KorvanelPackage, UninstallingWhileKorvanelRunsKeepsTheEntryAndTheUninstaller)
{
    std::string before;
    ASSERT_NO_FATAL_FAILURE(installKeepingTheStateBefore(before));
    const fs::path uninstaller = destination_ / "Uninstall.exe";
    {
        const InstalledKorvanel korvanel(destination_);
        ASSERT_NE(korvanel.mainWindow(), nullptr) << "the main window did not appear";
        const UninstallerRun first = uninstallAsAPerson(uninstaller, folder_ / "temp");
        ASSERT_TRUE(first.finished);
        EXPECT_EQ(first.exitCode, 0u);
        ASSERT_EQ(first.boxTexts.size(), 2u);
        EXPECT_EQ(first.boxTexts[1].rfind(L"Korvanel was not removed completely.", 0), 0u)
            << fs::path(first.boxTexts[1]).string();
        EXPECT_NE(first.boxTexts[1].find(L"run the uninstaller again"), std::wstring::npos)
            << fs::path(first.boxTexts[1]).string();
        EXPECT_TRUE(fs::exists(uninstaller));
        EXPECT_EQ(registryText(kUninstallEntry, "DisplayName"), "Korvanel");
        EXPECT_TRUE(fs::exists(destination_ / "Korvanel.exe"));
        // The Start menu still leads to Korvanel and to its uninstaller, to try again from.
        EXPECT_TRUE(fs::exists(programShortcut())) << programShortcut().string();
        EXPECT_TRUE(fs::exists(programShortcut().parent_path() / "Uninstall Korvanel.lnk"));
        EXPECT_TRUE(korvanel.close());
    }

    const UninstallerRun second = uninstallAsAPerson(uninstaller, folder_ / "temp");
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 1u);
    EXPECT_EQ(machineState(), before);
}

// "/SILENT" alone removes everything and the uninstaller itself without a window.
TEST_F(KorvanelPackage, TheInstalledUninstallerRunSilentlyRemovesEverything)
{
    std::string before;
    ASSERT_NO_FATAL_FAILURE(installKeepingTheStateBefore(before));

    const UninstallerRun removal = uninstallAsAPerson(destination_ / "Uninstall.exe", folder_ / "temp", IDYES, L"/SILENT");
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(removal.exitCode, 1u);
    EXPECT_TRUE(removal.boxTexts.empty());
    EXPECT_EQ(machineState(), before);
}

enum class Abort { CancelDuringTheCopy, CorruptMember, MissingVolume, TruncatedVolume };

struct AbortCase {
    const char* name;
    Abort abort;
};

class KorvanelAbort : public KorvanelPackage, public ::testing::WithParamInterface<AbortCase> {};

// An installation cancelled while it copies, or failing on a damaged package, is rolled back by
// the package's own uninstaller: the machine is as it was, the temporary folder included.
TEST_P(KorvanelAbort, LeavesTheMachineAsItWas)
{
    const AbortCase& c = GetParam();
    nlohmann::json d = description();
    // The last file fails, after the others were placed; "split" keeps its first bytes in the
    // installer and the rest in volume 2.
    nlohmann::json& last = d["files"].back();
    switch (c.abort) {
    case Abort::CancelDuringTheCopy:
        // A slideshow holds the run for its least duration, so that Cancel reaches it.
        d["slideshow"] = {"C:\\slides\\none.bmp"};
        d["toc"]["settings"]["slideshowDuration"] = 4u;
        break;
    case Abort::CorruptMember: last["corrupt"] = "crc"; break;
    case Abort::MissingVolume:
    case Abort::TruncatedVolume: last["split"] = {16u}; break;
    }
    const fs::path setup = writeSetup(d);
    const fs::path volume = volumePath(setup.string(), 2);
    if (c.abort == Abort::MissingVolume)
        fs::remove(volume);
    if (c.abort == Abort::TruncatedVolume)
        fs::resize_file(volume, fs::file_size(volume) / 2);
    const std::string before = machineState();

    if (c.abort == Abort::CancelDuringTheCopy) {
        constexpr int kNext = 1;
        constexpr int kCancel = 2;
        bool cancelled = false;
        const WizardWalk walk = walkWizard(
            setup.wstring(), L"", (folder_ / "temp").wstring(),
            [&](const PageSeen& page, std::size_t) {
                if (page.caption != L"Installing")
                    return kNext;
                if (cancelled)
                    return 0;
                // Cancel once the run has placed its first file.
                for (int wait = 0; wait < 1200 && !fs::exists(destination_ / "Korvanel.exe"); ++wait)
                    Sleep(50);
                cancelled = true;
                return kCancel;
            },
            [](const BoxSeen& box) { return box.text.find(L'?') != std::wstring::npos ? IDYES : IDOK; });
        ASSERT_TRUE(walk.finished) << describeWalk(walk);
        EXPECT_TRUE(cancelled) << describeWalk(walk);
        EXPECT_EQ(walk.exitCode, 0u);
    } else {
        const InstallerRun run = install(setup);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0u);
    }
    EXPECT_EQ(machineState(), before);
}

const AbortCase kAbortCases[] = {
    {"CancelDuringTheCopy", Abort::CancelDuringTheCopy},
    {"CorruptMember", Abort::CorruptMember},
    {"MissingVolume", Abort::MissingVolume},
    {"TruncatedVolume", Abort::TruncatedVolume},
};

INSTANTIATE_TEST_SUITE_P(Aborts, KorvanelAbort, ::testing::ValuesIn(kAbortCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A setup run in German leaves German behind: the installed Korvanel starts in German (its
// settings name the shipped language file) and the uninstaller says what it removed in German. The
// finish page's one-line restart note fits its line.
TEST_F(KorvanelPackage, AGermanSetupLeavesKorvanelAndItsUninstallerSpeakingGerman)
{
    constexpr int kNext = 1;
    constexpr int kLanguageList = 10;
    constexpr int kFinishPage = 12;
    constexpr int kRestartNote = 11;
    const nlohmann::json shipped = description();
    const PageFont finishFont(shipped, kFinishPage);
    LineFit restartNote;
    const WizardWalk walk = walkWizard(
        writeSetup(shipped).wstring(), L"", (folder_ / "temp").wstring(),
        [&](const PageSeen& page, std::size_t visit) {
            if (visit == 0)
                SendMessageW(GetDlgItem(page.window, kLanguageList), LB_SETCURSEL, 1, 0);
            if (page.caption == L"Setup abgeschlossen")
                restartNote = lineFitOf(GetDlgItem(page.window, kRestartNote), finishFont);
            return page.caption == L"Installation" ? 0 : kNext;
        },
        [](const BoxSeen&) { return IDOK; });
    ASSERT_TRUE(walk.finished) << describeWalk(walk);
    ASSERT_EQ(walk.exitCode, 1u) << describeWalk(walk);
    ASSERT_FALSE(walk.pages.empty());
    EXPECT_EQ(walk.pages.back().caption, L"Setup abgeschlossen");
    EXPECT_TRUE(restartNote.fits()) << fs::path(walk.pages.back().item(kRestartNote)).string() << ": "
                                    << restartNote.needed << " px in " << restartNote.room;

    std::set<std::wstring> texts;
    {
        const InstalledKorvanel installed(destination_);
        ASSERT_NE(installed.mainWindow(), nullptr) << "the main window did not appear";
        texts = childTexts(installed.mainWindow());
        EXPECT_TRUE(installed.close());
    }
    for (const wchar_t* german : {L"Tempo:", L"Lautst.:", L"Oktave:"}) {
        EXPECT_EQ(texts.count(german), 1u) << fs::path(german).string();
    }

    const UninstallerRun removal = uninstallAsAPerson(destination_ / "Uninstall.exe", folder_ / "temp", IDYES,
                                                      L"/CONFIRMED", kGermanUninstallCaption);
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(removal.exitCode, 1u);
    ASSERT_EQ(removal.boxTexts.size(), 1u) << saidInBoxes(removal);
    const std::wstring& said = removal.boxTexts[0];
    EXPECT_EQ(said.rfind(L"Korvanel wurde von Ihrem Computer entfernt.", 0), 0u) << fs::path(said).string();
    EXPECT_NE(said.find(L"Entfernt: "), std::wstring::npos) << fs::path(said).string();
    EXPECT_FALSE(fs::exists(destination_));
}

// With the settings naming the shipped German language file, the installed Korvanel shows its
// texts in German.
TEST_F(KorvanelPackage, TheInstalledKorvanelShowsGermanTextsWithTheShippedLanguageFile)
{
    const InstallerRun run = install(writeSetup());
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 1u);
    std::ofstream(destination_ / "Korvanel.ini", std::ios::binary) << "[Common]\r\nLanguageOverride=de_DE.lng\r\n";

    std::set<std::wstring> texts;
    {
        const InstalledKorvanel installed(destination_);
        ASSERT_NE(installed.mainWindow(), nullptr) << "the main window did not appear";
        Sleep(1000);
        texts = childTexts(installed.mainWindow());
        if (const char* picture = std::getenv("KV_PACKAGE_GERMAN_SCREENSHOT")) {
            EXPECT_TRUE(saveWindowPicture(installed.mainWindow(), picture)) << picture;
        }
        EXPECT_TRUE(installed.close());
    }

    for (const wchar_t* german : {L"Tempo:", L"Lautst.:", L"Oktave:", L"Datei:"}) {
        EXPECT_EQ(texts.count(german), 1u) << fs::path(german).string();
    }
    for (const wchar_t* english : {L"Speed:", L"Volume:", L"Octave:", L"File:"}) {
        EXPECT_EQ(texts.count(english), 0u) << fs::path(english).string();
    }
}

} // namespace
