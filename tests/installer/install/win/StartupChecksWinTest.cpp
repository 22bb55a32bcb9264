// The start-up checks against the real registry (a test key below HKEY_CURRENT_USER) and real
// processes: the installed product's autorun command, one installer per product, a previous
// installation removed by its uninstaller (the logging stand-in), an update's installed version,
// registry write access (refused through the key opener where the test system grants it), and
// the confirmation.
#include "installer/install/win/RegistryAccess.h"
#include "installer/install/win/StandinLog.h"
#include "installer/install/win/StartupChecks.h"
#include "installer/state/InstallerState.h"
#include "installer/system/win/BesideTestProgram.h"
#include "installer/text/TempFolder.h"
#include "installer/variables/VariableApi.h"
#include "installer/variables/VariableTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Test key below HKEY_CURRENT_USER; the fixture deletes it both before and after each test, so no
// values carry over.
const char* const kTestKey = "Software\\KvStartupChecksTest";
// The numeric value of HKEY_CURRENT_USER, in the form gPackageToc.productRegistryRoot takes.
constexpr std::uint32_t kCurrentUser = 0x80000001;

// One message box the checks asked for, as recordBox saw it.
struct Box {
    std::string text;
    std::string caption;
    UINT type;
};

// recordBox is a plain function pointer with no context, so it reaches the fixture's vectors
// through these globals; they are set only while a fixture lives.
std::vector<Box>* shownBoxes = nullptr;
std::vector<int>* pendingAnswers = nullptr;

// Replaces the real message box: each box is recorded, then answered from the front of
// pendingAnswers in order. Once the queue is empty, a box whose low four type bits are MB_OK gets
// IDOK and any other gets IDYES, e.g. MB_OK | MB_ICONERROR gives IDOK and MB_YESNO gives IDYES.
int recordBox(const char* text, const char* caption, UINT type)
{
    shownBoxes->push_back({text, caption ? caption : "", type});
    if (pendingAnswers->empty())
        return (type & 0xF) == MB_OK ? IDOK : IDYES;
    const int answer = pendingAnswers->front();
    pendingAnswers->erase(pendingAnswers->begin());
    return answer;
}

// The REG_SZ size counts the terminating null, hence size() + 1; the key is created if missing.
void setValue(const char* name, const std::string& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

// Creates a key with no values, for the cases where the product key exists without a version.
void createKey(const std::string& path)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Members are built in declaration order, so folder exists before log takes its path; log then
// deletes any old log and sets the variables the started programs read.
class StartupChecksTest : public ::testing::Test {
protected:
    StartupChecksTest() : log(folder.file("starts.log"))
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
        shownBoxes = &boxes;
        pendingAnswers = &answers;
        // The previous handler is kept so the destructor can restore it.
        previousBox_ = setStartupMessageBox(recordBox);
        gPackageToc.productRegistryRoot = kCurrentUser;
        gPackageToc.productKey = ByteString(kTestKey);
        gPackageToc.versionValueName = ByteString("Version");
        gPackageToc.productName = ByteString("Piano Suite");
        gBackgroundStyle.windowTitle = ByteString("Piano Suite Setup");
        uninstaller = folder.file("uninst.exe");
        // The template is a plain full path, so the checks look for the uninstaller exactly there.
        gPackageToc.uninstallerNameTemplate = ByteString(uninstaller.c_str());
    }
    ~StartupChecksTest() override
    {
        setStartupMessageBox(previousBox_);
        shownBoxes = nullptr;
        pendingAnswers = nullptr;
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
        gPackageToc.productRegistryRoot = 0;
        gPackageToc.productKey = ByteString();
        gPackageToc.versionValueName = ByteString();
        gPackageToc.productName = ByteString();
        gPackageToc.updatableVersions = ByteString();
        gPackageToc.versionToInstall = ByteString();
        gPackageToc.versionShown = ByteString();
        gPackageToc.savedUninstaller = ByteString();
        gPackageToc.autorun = 0;
        gPackageToc.normalInstallFallback = 0;
        gPackageToc.fileNameSafeProductId = ByteString();
        gBackgroundStyle.windowTitle = ByteString();
        gInstallerContext.packageOptions = 0;
    }
    // copy_file fails when the file already exists, so loops remove the uninstaller before calling
    // this.
    void installStandinUninstaller() { fs::copy_file(besideTestProgram("program_standin.exe"), uninstaller); }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const Box& box : boxes)
            result.push_back(box.text);
        return result;
    }

    CleanVariableState clean;
    TempFolder folder;
    StandinLog log;
    std::string uninstaller;
    std::vector<Box> boxes;
    std::vector<int> answers;

private:
    StartupMessageBox previousBox_ = nullptr;
};

// The product name in both places comes from gPackageToc.productName.
const char* const kUninstallQuestion =
    "Piano Suite is already installed on your system. It is highly recommended to uninstall the application before "
    "re-installing. Do you want to uninstall Piano Suite before re-installing?";
const char* const kNotRemovedQuestion = "The installation was not removed. Do you still want to re-install?";

struct PreviousCase {
    const char* name;
    bool silent;
    std::vector<int> answers;
    int exitCode;
    bool result;
    // Empty: the uninstaller was not started.
    const char* arguments;
    std::vector<std::string> boxes;
    bool uninstallerLeft;
};

TEST_F(StartupChecksTest, APreviousInstallationIsOfferedForRemoval)
{
    // An exit code of 0 makes an interactive run ask the second question; silent runs ask nothing,
    // pass /SILENT /NOREMOVE and go on whatever the exit code. IDNO installs over the old version
    // without starting the uninstaller; IDCANCEL stops without starting it.
    const PreviousCase cases[] = {
        {"removed", false, {IDYES}, 1, true, " /CONFIRMED", {kUninstallQuestion}, false},
        {"not removed, install anyway", false, {IDYES, IDYES}, 0, true, " /CONFIRMED", {kUninstallQuestion, kNotRemovedQuestion}, true},
        {"not removed, stop", false, {IDYES, IDNO}, 0, false, " /CONFIRMED", {kUninstallQuestion, kNotRemovedQuestion}, true},
        {"install over it", false, {IDNO}, 1, true, nullptr, {kUninstallQuestion}, true},
        {"cancel", false, {IDCANCEL}, 1, false, nullptr, {kUninstallQuestion}, true},
        {"silent", true, {}, 1, true, " /SILENT /NOREMOVE", {}, false},
        {"silent, not removed", true, {}, 0, true, " /SILENT /NOREMOVE", {}, true},
    };
    for (const PreviousCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        answers = c.answers;
        gFlags.silent = c.silent;
        fs::remove(uninstaller);
        // The log holds only this case's start; StandinLog cleared it once, when it was built.
        fs::remove(folder.file("starts.log"));
        installStandinUninstaller();
        setValue("Version", "1.0");
        // Overrides the exit code StandinLog set at construction, case by case.
        SetEnvironmentVariableA("KV_STANDIN_EXIT", std::to_string(c.exitCode).c_str());

        EXPECT_EQ(checkPreviousInstallation(), c.result);
        EXPECT_EQ(texts(), c.boxes);
        const auto starts = log.starts();
        if (c.arguments) {
            ASSERT_EQ(starts.size(), 1u);
            // The path is quoted and the arguments follow it; the program runs in the
            // uninstaller's own folder.
            EXPECT_EQ(starts[0].commandLine, "\"" + uninstaller + "\"" + c.arguments);
            EXPECT_EQ(starts[0].folder, folder.path().string());
        } else {
            EXPECT_TRUE(starts.empty());
        }
        EXPECT_EQ(fs::exists(uninstaller), c.uninstallerLeft);
    }
}

TEST_F(StartupChecksTest, TheUninstallerNamedInTheRegistryIsStarted)
{
    // A path in the Uninstaller value is started instead of the template's, from its own folder.
    const std::string elsewhere = folder.file("other\\remove.exe");
    fs::create_directories(folder.file("other"));
    fs::copy_file(besideTestProgram("program_standin.exe"), elsewhere);
    setValue("Version", "1.0");
    setValue("Uninstaller", elsewhere);
    gFlags.silent = true;

    EXPECT_TRUE(checkPreviousInstallation());
    const auto starts = log.starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].commandLine, "\"" + elsewhere + "\" /SILENT /NOREMOVE");
    EXPECT_EQ(starts[0].folder, folder.file("other"));
}

TEST_F(StartupChecksTest, AMissingUninstallerIsToldAndTheInstallationGoesOn)
{
    // No uninstaller file exists; the question gets IDYES from the empty queue, then an error box
    // follows and the check still returns true.
    setValue("Version", "1.0");
    EXPECT_TRUE(checkPreviousInstallation());
    EXPECT_EQ(texts(), (std::vector<std::string>{kUninstallQuestion,
                                                 "Couldn't find uninstaller. Previous installation was not removed!"}));
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

// A product key without a Version value asks nothing: the old uninstaller is renamed with ".bak"
// and the new name is kept in savedUninstaller; nothing is started.
TEST_F(StartupChecksTest, WithoutAVersionValueTheOldUninstallerIsMovedAside)
{
    installStandinUninstaller();
    setValue("Other", "x");

    EXPECT_TRUE(checkPreviousInstallation());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(fs::exists(uninstaller));
    EXPECT_TRUE(fs::exists(uninstaller + ".bak"));
    EXPECT_EQ(std::string(gPackageToc.savedUninstaller.cStr()), uninstaller + ".bak");
    EXPECT_TRUE(log.starts().empty());
}

// Without a product key the check returns true and touches no file.
TEST_F(StartupChecksTest, NoProductKeyMeansNothingToCheck)
{
    gPackageToc.productKey = ByteString();
    gPackageToc.versionValueName = ByteString();
    installStandinUninstaller();
    EXPECT_TRUE(checkPreviousInstallation());
    EXPECT_TRUE(fs::exists(uninstaller));
}

struct UpdateCase {
    const char* name;
    const char* installed;  // null: no version value
    bool keyExists;
    // Either the lowest accepted version or, when list is set, the accepted versions separated by
    // "|".
    const char* updatable;
    bool list;
    bool fallback;
    bool result;
    const char* box;  // null: none
};

TEST_F(StartupChecksTest, AnUpdateNeedsAnInstalledVersionItAccepts)
{
    // Versions compare part by part as numbers: 1.10 is above 1.9 and below 2.0, so it is in
    // range. The range runs from updatable up to versionToInstall, excluding 2.0 itself, which
    // counts as already installed; an empty updatable accepts any version.
    const UpdateCase cases[] = {
        {"in range", "1.5", true, "1.0", false, false, true, nullptr},
        {"1.10 between 1.9 and 2.0", "1.10", true, "1.9", false, false, true, nullptr},
        {"below the range", "0.9", true, "1.0", false, false, false,
         "This update supports updates from version 1.0 up to version 2.0 (final). You have version 0.9 and it "
         "cannot be updated by this program."},
        {"already installed", "2.0", true, "1.0", false, false, false,
         "This update updates to version 2.0 (final) which is already installed on your system."},
        {"in the list", "1.1", true, "1.0|1.1", true, false, true, nullptr},
        {"not in the list", "1.2", true, "1.0|1.1", true, false, false,
         "This update supports updates from version(s) 1.0 and 1.1. You have currently version 1.2 and it cannot "
         "be updated by this program."},
        {"any version", "0.1", true, "", false, false, true, nullptr},
        {"no version value", nullptr, true, "1.0", false, false, false,
         "The Piano Suite installation couldn't be found. Try re-installing the application before running the update."},
        {"no product", nullptr, false, "1.0", false, false, false,
         "The Piano Suite installation couldn't be found. Try re-installing the application before running the update."},
        {"no product, install normally", nullptr, false, "1.0", false, true, true, nullptr},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Each case builds the key from nothing, so keyExists alone decides whether it exists.
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
        if (c.keyExists)
            createKey(kTestKey);
        if (c.installed)
            setValue("Version", c.installed);
        gInstallerContext.packageOptions = kPackageUpdate;
        // The braces give both arms of the conditional the same type.
        gInstallerContext.optionWord = c.list ? std::uint32_t{kOptionUpdatableVersionList} : 0u;
        gPackageToc.normalInstallFallback = c.fallback;
        gPackageToc.updatableVersions = ByteString(c.updatable);
        gPackageToc.versionToInstall = ByteString("2.0");
        gPackageToc.versionShown = ByteString("2.0 (final)");

        EXPECT_EQ(checkPreviousInstallation(), c.result);
        EXPECT_EQ(texts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        if (c.list && c.box) {
            EXPECT_EQ(boxes[0].caption, "Piano Suite Setup");
        }
        // With the fallback the update flag is cleared from packageOptions and <IsUpdate> reads 0,
        // so the run goes on as a normal installation.
        if (c.fallback) {
            EXPECT_EQ(gInstallerContext.packageOptions & kPackageUpdate, 0u);
            EXPECT_EQ(getVariableInt("<IsUpdate>"), 0);
        }
    }
}

TEST_F(StartupChecksTest, TheAutorunCommandReplacesTheInstallation)
{
    const std::string program = besideTestProgram("program_standin.exe");
    setValue("AutorunCommand", program);
    // The command is ignored while gPackageToc.autorun is 0, even though the value is set.
    EXPECT_FALSE(runAutorunCommand());
    gPackageToc.autorun = 1;
    EXPECT_TRUE(runAutorunCommand());
    // The program starts asynchronously: the log is polled for up to 1200 × 50 ms, one minute.
    for (int i = 0; i < 1200 && log.starts().empty(); ++i)
        Sleep(50);
    const auto starts = log.starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].commandLine, "\"" + program + "\"");

    RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
    // Without the key there is no command, so the installation is not replaced.
    EXPECT_FALSE(runAutorunCommand());
}

LRESULT CALLBACK plainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(StartupChecksTest, ASecondInstallerOfTheProductBringsTheFirstToTheFront)
{
    // The installer's own mark lasts as long as the process: each run takes a product of its own.
    // The first installer's window is found by its class and title: the title is this run's own,
    // so that no other window of the session (another test program's) is taken for it.
    static int runs = 0;
    // A mutex lasts as long as the process, so each run, and each test program, gets an id of its
    // own.
    const std::string id = "KvSingle" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    gPackageToc.fileNameSafeProductId = ByteString(id.c_str());
    const std::string title = "Piano Suite Setup " + id;
    gBackgroundStyle.windowTitle = ByteString(title.c_str());
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = plainWindow;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DravellInstaller";
    RegisterClassW(&windowClass);
    HWND first = CreateWindowA("DravellInstaller", title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(first, nullptr);
    // Minimized so the check's restoring of the window can be seen through IsIconic.
    ShowWindow(first, SW_MINIMIZE);
    // Imitates the first installer's mark: the mutex name is the product id followed by "_inst_m".
    HANDLE firstMark = CreateMutexA(nullptr, TRUE, (id + "_inst_m").c_str());

    // True when the mark already exists; the first installer's window is then brought back from
    // its minimized state.
    EXPECT_TRUE(ensureSingleInstance());
    EXPECT_FALSE(IsIconic(first));

    CloseHandle(firstMark);
    DestroyWindow(first);
    gPackageToc.fileNameSafeProductId = ByteString((id + "b").c_str());
    // With a fresh id no mark exists: false, and this call creates the mark itself, which the next
    // call finds.
    EXPECT_FALSE(ensureSingleInstance());
    // This installer's own mark stays: a later start of the product finds it.
    EXPECT_TRUE(ensureSingleInstance());
}

struct ConfirmCase {
    const char* name;
    std::uint32_t optionWord;
    std::uint32_t packageOptions;
    int answer;
    bool result;
    const char* box;
};

TEST_F(StartupChecksTest, TheUserConfirmsTheStart)
{
    // Only kOptionConfirmBeforeInstall asks; an update package switches to the update wording with
    // versionShown.
    const ConfirmCase cases[] = {
        {"not asked", 0, 0, IDNO, true, nullptr},
        {"install, yes", kOptionConfirmBeforeInstall, 0, IDYES, true,
         "This will install Piano Suite to your computer. Do you want to continue?"},
        {"install, no", kOptionConfirmBeforeInstall, 0, IDNO, false,
         "This will install Piano Suite to your computer. Do you want to continue?"},
        {"update, no", kOptionConfirmBeforeInstall, kPackageUpdate, IDNO, false,
         "This will update Piano Suite to version 2.0 (final). Do you want to continue?"},
    };
    gPackageToc.versionShown = ByteString("2.0 (final)");
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        answers = {c.answer};
        gInstallerContext.optionWord = c.optionWord;
        gInstallerContext.packageOptions = c.packageOptions;
        EXPECT_EQ(confirmStart(), c.result);
        EXPECT_EQ(texts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        if (c.box) {
            EXPECT_EQ(boxes[0].caption, "Piano Suite Setup");
            // The low four type bits carry the button set, which must be Yes/No.
            EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_YESNO));
        }
    }
    // A silent run skips the question even with the option set and IDNO queued.
    gFlags.silent = true;
    gInstallerContext.optionWord = kOptionConfirmBeforeInstall;
    boxes.clear();
    answers = {IDNO};
    EXPECT_TRUE(confirmStart());
    EXPECT_TRUE(boxes.empty());
}

} // namespace
