// What the real uninstaller leaves after it removed an installation: nothing of what the
// installation made (the registry keys it created on the way to a value included), and all that
// was there before.
#include "InstallerProcess.h"
#include "MachineState.h"
#include "TestFolder.h"

#include "installer/install/win/FileHolder.h"

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kStoredString = 2;

// Copies of the uninstaller that are still in the temporary folder.
bool holdsUninstallerCopies(const std::wstring& temp)
{
    std::error_code error;
    for (const auto& item : fs::directory_iterator(temp, error))
        if (item.path().filename().wstring().rfind(L"kvu", 0) == 0)
            return true;
    return false;
}

// Runs the installed uninstaller as a setup that asked already runs it ("/CONFIRMED"): it removes
// the installation and itself from a copy in the temporary folder, whose last box (captioned
// caption) is answered with OK. The texts of its boxes, once the first process and the copy have
// ended (three minutes at most).
std::vector<std::wstring> removeFromItsCopy(const fs::path& uninstaller, const std::wstring& temp,
                                            const wchar_t* caption)
{
    std::vector<std::wstring> texts;
    const PROCESS_INFORMATION process = startInstallerProcess(uninstaller.wstring(), L"/CONFIRMED", temp);
    if (!process.hProcess)
        return texts;
    std::set<HWND> answered;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::chrono::steady_clock::now() < deadline && !(ended && !holdsUninstallerCopies(temp))) {
        ended = ended || WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
        for (HWND box : boxesOfRun(caption, process.dwProcessId, temp)) {
            if (!answered.insert(box).second)
                continue;
            texts.push_back(boxText(box));
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        if (ended)
            Sleep(20);
    }
    if (!ended)
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hProcess);
    return texts;
}

class UninstallLeftovers : public InstallerTestFolder {
protected:
    UninstallLeftovers() : InstallerTestFolder("dravell_leftovers_") {}
    void SetUp() override
    {
        InstallerTestFolder::SetUp();
        made_ = "Software\\KvMade_" + testName();
        there_ = "Software\\KvThere_" + testName();
        clearKeys();
    }
    void TearDown() override
    {
        clearKeys();
        InstallerTestFolder::TearDown();
    }
    void clearKeys()
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, made_.c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, there_.c_str());
    }

    // A package installing into destination with the real uninstaller, "uninst.exe" there.
    static nlohmann::json withTheRealUninstaller(const fs::path& destination)
    {
        nlohmann::json d;
        d["toc"]["settings"]["installDir"] = destination.string();
        d["toc"]["settings"]["productName"] = "Leftovers";
        d["toc"]["settings"]["uninstallerName"] = "<InstallDir>\\uninst.exe";
        d["uninstaller"] = {{"file", std::string("Z:") + KORVANEL_UNINSTALL_EXE}};
        return d;
    }

    // Installs, silently, a package with the real uninstaller that writes the value "Level" into
    // each of keys under HKEY_CURRENT_USER, then removes it silently; a run that does not do what
    // it says fails the test (fatally where the next step needs it).
    void installValuesThenRemove(const std::vector<std::string>& keys)
    {
        const fs::path destination = folder_ / "dest";
        nlohmann::json d = withTheRealUninstaller(destination);
        d["files"] = {{{"name", "<InstallDir>\\app.txt"}, {"text", "installed"}}};
        const nlohmann::json value = {{{"name", "Level"}, {"data", "3"}, {"type", kStoredString}}};
        nlohmann::json subkeys = nlohmann::json::array();
        for (const std::string& key : keys)
            subkeys.push_back({{"name", key}, {"values", value}});
        d["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = subkeys;
        const std::wstring setup = writeSetup(d);

        const InstallerRun install = runInstallerProcess(setup, L"/SILENT", tempFolder());
        ASSERT_TRUE(install.finished);
        ASSERT_EQ(install.exitCode, 1u);
        for (const std::string& key : keys)
            ASSERT_TRUE(userKeyExists(key)) << key;

        const InstallerRun removal =
            runInstallerProcess((destination / "uninst.exe").wstring(), L"/SILENT /NOREMOVE", tempFolder());
        ASSERT_TRUE(removal.finished);
        EXPECT_EQ(removal.exitCode, 1u) << "everything was removed";
    }

    std::string made_;
    std::string there_;
};

} // namespace

TEST_F(UninstallLeftovers, KeysCreatedOnTheWayToAValueGoWithItAndKeysThatWereThereStay)
{
    // A key of the user's, with a value of its own, below which the package writes too.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, there_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Mine", 0, REG_SZ, reinterpret_cast<const BYTE*>("kept"), 5);
    RegCloseKey(key);

    installValuesThenRemove({made_ + "\\Nested\\Deeper", there_ + "\\Added\\Deeper"});
    if (HasFatalFailure())
        return;
    for (const std::string& path : {made_ + "\\Nested\\Deeper", made_ + "\\Nested", made_, there_ + "\\Added"})
        EXPECT_FALSE(userKeyExists(path)) << path << " stays";
    EXPECT_TRUE(userKeyExists(there_)) << "the key that was there before goes";
    char mine[16] = {};
    DWORD size = sizeof(mine);
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, there_.c_str(), "Mine", RRF_RT_REG_SZ, nullptr, mine, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(mine, "kept");
}

TEST_F(UninstallLeftovers, KeysMadeOnTheWayToSiblingKeysGoWithTheLastOfThem)
{
    // The user's key; the package makes "Maker\Vendor" below it on the way to two sibling keys.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, there_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);

    installValuesThenRemove({there_ + "\\Maker\\Vendor\\ProductA", there_ + "\\Maker\\Vendor\\ProductB"});
    if (HasFatalFailure())
        return;
    for (const char* made : {"\\Maker\\Vendor\\ProductA", "\\Maker\\Vendor\\ProductB", "\\Maker\\Vendor", "\\Maker"})
        EXPECT_FALSE(userKeyExists(there_ + made)) << there_ + made << " stays";
    EXPECT_TRUE(userKeyExists(there_)) << "the key that was there before goes";
}

TEST_F(UninstallLeftovers, AnInstallationThatCannotJoinDamagedUninstallDataIsUndone)
{
    // An uninstaller already installed where the package puts its own, with data that does not
    // read back: the installation cannot be added to it.
    const fs::path destination = folder_ / "dest";
    fs::create_directories(destination);
    const Bytes damaged = {'M', 'Z', 'x', 'x', 0x13, 0x37, 0x42, 0x42, 0x42, 0x42, 2, 0, 0, 0};
    writeWholeFile((destination / "uninst.exe").string(), damaged);

    nlohmann::json d = withTheRealUninstaller(destination);
    d["files"] = {{{"name", "<InstallDir>\\app\\app.txt"}, {"text", "installed"}}};
    d["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
        {{"name", made_}, {"values", {{{"name", "Level"}, {"data", "3"}, {"type", kStoredString}}}}}};
    const std::wstring setup = writeSetup(d);

    const InstallerRun run = runInstallerProcess(setup, L"/SILENT", tempFolder());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << "not installed";
    EXPECT_FALSE(fs::exists(destination / "app")) << "the installation's files stay";
    EXPECT_FALSE(userKeyExists(made_)) << "the installation's key stays";
    EXPECT_EQ(readWholeFile((destination / "uninst.exe").string()), damaged) << "the damaged data is left as it was";
}

TEST_F(UninstallLeftovers, AnUninstallationThatKeepsTheUsersFilesSaysWhichFoldersStay)
{
    const fs::path destination = folder_ / "dest";
    nlohmann::json d = withTheRealUninstaller(destination);
    d["files"] = {{{"name", "<InstallDir>\\app.txt"}, {"text", "installed"}},
                  {{"name", "<InstallDir>\\Recordings\\demo.mid"}, {"text", "MThd"}}};
    const std::wstring setup = writeSetup(d);
    const InstallerRun install = runInstallerProcess(setup, L"/SILENT", tempFolder());
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 1u);
    // The user's own recording, beside the one the installation brought.
    writeWholeFile((destination / "Recordings" / "mine.mid").string(), Bytes{'M', 'T', 'h', 'd'});

    // Asked already (as a setup that removes an earlier installation asks): only the outcome is shown.
    const InstallerRun removal =
        runInstallerProcess((destination / "uninst.exe").wstring(), L"/CONFIRMED /NOREMOVE", tempFolder());
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(removal.exitCode, 1u);
    EXPECT_FALSE(fs::exists(destination / "app.txt"));
    EXPECT_FALSE(fs::exists(destination / "Recordings" / "demo.mid"));
    EXPECT_TRUE(fs::exists(destination / "Recordings" / "mine.mid"));
    ASSERT_EQ(removal.boxTexts.size(), 1u);
    const std::wstring& said = removal.boxTexts[0];
    EXPECT_EQ(said.rfind(L"Leftovers was removed from your computer.", 0), 0u) << fs::path(said).string();
    const std::size_t note = said.find(L"These folders stay, with the files in them that were not installed:");
    ASSERT_NE(note, std::wstring::npos) << fs::path(said).string();
    EXPECT_NE(said.find(L"\\Recordings", note), std::wstring::npos) << fs::path(said).string();
}

TEST_F(UninstallLeftovers, AnUninstallerThatRemovesItselfNamesNoFolderThatGoesWithIt)
{
    // The uninstaller lies in a folder of its own inside the installation's: both go once it has
    // removed itself, after its last box, which names no folder that stays and counts in the
    // singular what is one.
    const fs::path destination = folder_ / "dest";
    nlohmann::json d = withTheRealUninstaller(destination);
    d["toc"]["settings"]["uninstallerName"] = "<InstallDir>\\Uninstall\\uninst.exe";
    d["files"] = {{{"name", "<InstallDir>\\Docs\\app.txt"}, {"text", "installed"}},
                  {{"name", "<InstallDir>\\Uninstall\\readme.txt"}, {"text", "installed"}}};
    const std::wstring setup = writeSetup(d);
    const InstallerRun install = runInstallerProcess(setup, L"/SILENT", tempFolder());
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 1u);
    ASSERT_TRUE(fs::exists(destination / "Uninstall" / "uninst.exe"));

    const std::vector<std::wstring> said =
        removeFromItsCopy(destination / "Uninstall" / "uninst.exe", tempFolder(), L"Leftovers Uninstall");
    EXPECT_FALSE(fs::exists(destination));
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0].rfind(L"Leftovers was removed from your computer.", 0), 0u) << fs::path(said[0]).string();
    EXPECT_EQ(said[0].find(L"stay"), std::wstring::npos) << fs::path(said[0]).string();
    // Counted is all that goes: the two files and the uninstaller, its folder and the
    // installation's, which go with it after the box, and the folder the undoing removed.
    EXPECT_NE(said[0].find(L"Removed: 3 files, 3 folders, 0 registry entries."), std::wstring::npos)
        << fs::path(said[0]).string();
}

TEST_F(UninstallLeftovers, AReinstallThatRemovesThePreviousInstallationFirstLeavesNoEmptyFolder)
{
    const fs::path destination = folder_ / "dest";
    nlohmann::json d = withTheRealUninstaller(destination);
    nlohmann::json& settings = d["toc"]["settings"];
    // The product's key and version value: a second run finds the first installation.
    settings["productRegistryRoot"] = 2147483649u;
    settings["productKey"] = made_;
    settings["versionValueName"] = "Version";
    d["files"] = {{{"name", "<InstallDir>\\app.txt"}, {"text", "installed"}}};
    d["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
        {{"name", made_}, {"values", {{{"name", "Version"}, {"data", "1.0"}, {"type", kStoredString}}}}}};
    const std::wstring setup = writeSetup(d);

    for (int run = 1; run <= 2; ++run) {
        const InstallerRun install = runInstallerProcess(setup, L"/SILENT", tempFolder());
        ASSERT_TRUE(install.finished) << "run " << run;
        ASSERT_EQ(install.exitCode, 1u) << "run " << run;
    }
    ASSERT_TRUE(fs::exists(destination / "app.txt"));

    // Removed, the second installation takes its folder with it: the folder was made again by it,
    // not kept from the first.
    const InstallerRun removal = runInstallerProcess((destination / "uninst.exe").wstring(), L"/SILENT", tempFolder());
    ASSERT_TRUE(removal.finished);
    EXPECT_EQ(removal.exitCode, 1u);
    // The uninstaller's copy in the temporary folder removes the installed program and its folder
    // after the uninstaller ended.
    for (int wait = 0; wait < 2400 && fs::exists(destination); ++wait)
        Sleep(50);
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_FALSE(userKeyExists(made_));
}

namespace {

class UninstallHeldFolder : public UninstallLeftovers {};

} // namespace

// A folder of the installation that another program holds open cannot be removed: the last box
// names it with that reason, and counts only what went.
TEST_F(UninstallHeldFolder, IsNamedAsInUseAndNotCountedAmongWhatWent)
{
    const fs::path destination = folder_ / "dest";
    nlohmann::json d = withTheRealUninstaller(destination);
    d["files"] = {{{"name", "<InstallDir>\\Docs\\app.txt"}, {"text", "installed"}},
                  {{"name", "<InstallDir>\\readme.txt"}, {"text", "installed"}}};
    const InstallerRun install = runInstallerProcess(writeSetup(d), L"/SILENT", tempFolder());
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 1u);
    writeWholeFile((destination / "Docs" / "mine.txt").string(), Bytes{'m', 'i', 'n', 'e'});

    HANDLE held = CreateFileW((destination / "Docs").wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::vector<std::wstring> said =
        removeFromItsCopy(destination / "uninst.exe", tempFolder(), L"Leftovers Uninstall");
    CloseHandle(held);

    EXPECT_FALSE(fs::exists(destination / "uninst.exe"));
    EXPECT_FALSE(fs::exists(destination / "readme.txt"));
    EXPECT_FALSE(fs::exists(destination / "Docs" / "app.txt"));
    EXPECT_TRUE(fs::exists(destination / "Docs" / "mine.txt"));
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    const std::string text = fs::path(said[0]).string();
    EXPECT_EQ(said[0].rfind(L"Leftovers was removed from your computer.", 0), 0u) << text;
    EXPECT_NE(said[0].find(L"Removed: 3 files, 0 folders, 0 registry entries."), std::wstring::npos) << text;
    EXPECT_NE(said[0].find(L"This could not be removed:\n" + (destination / "Docs").wstring() +
                           L" (in use by another program)"),
              std::wstring::npos)
        << text;
    // The installation's folder holds nothing but the folder named: it is no folder kept for files.
    EXPECT_EQ(said[0].find(L"stay"), std::wstring::npos) << text;
}

namespace {

// Who holds the installation's folder while it is removed.
enum class FolderHolder {
    // Another program whose current folder it is.
    CurrentFolderOfAnotherProgram,
    // A handle of the test's, which shares nothing.
    HandleWithoutSharing,
};

class UninstallHeldInstallationFolder : public UninstallLeftovers,
                                        public ::testing::WithParamInterface<FolderHolder> {};

// Holds folder as holder says, as long as the object lives.
class HeldFolder {
public:
    HeldFolder(FolderHolder holder, const fs::path& folder, const fs::path& otherProgramsFile)
    {
        if (holder == FolderHolder::HandleWithoutSharing) {
            handle_ = CreateFileW(folder.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            held_ = handle_ != INVALID_HANDLE_VALUE;
            return;
        }
        // The other program holds a file of its own, elsewhere, and runs in the folder.
        writeWholeFile(otherProgramsFile.string(), Bytes{'x'});
        otherProgram_ = std::make_unique<FileHolder>(otherProgramsFile.string(), false, folder.string());
        held_ = otherProgram_->held();
    }
    ~HeldFolder()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    bool held() const { return held_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::unique_ptr<FileHolder> otherProgram_;
    bool held_ = false;
};

} // namespace

// The installation's folder is held by another program: once all else went it is empty and
// stays, because of that program, which the last box says; it counts the folders that went, not
// this one.
TEST_P(UninstallHeldInstallationFolder, IsNamedAsInUseAndNotCounted)
{
    const fs::path destination = folder_ / "dest";
    nlohmann::json d = withTheRealUninstaller(destination);
    d["files"] = {{{"name", "<InstallDir>\\Docs\\app.txt"}, {"text", "installed"}},
                  {{"name", "<InstallDir>\\readme.txt"}, {"text", "installed"}}};
    const InstallerRun install = runInstallerProcess(writeSetup(d), L"/SILENT", tempFolder());
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 1u);

    std::vector<std::wstring> said;
    {
        const HeldFolder held(GetParam(), destination, folder_ / "other-program.txt");
        ASSERT_TRUE(held.held());
        said = removeFromItsCopy(destination / "uninst.exe", tempFolder(), L"Leftovers Uninstall");
    }

    EXPECT_TRUE(fs::exists(destination));
    EXPECT_TRUE(fs::is_empty(destination));
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    const std::string text = fs::path(said[0]).string();
    EXPECT_EQ(said[0].rfind(L"Leftovers was removed from your computer.", 0), 0u) << text;
    EXPECT_NE(said[0].find(L"Removed: 3 files, 1 folder, 0 registry entries."), std::wstring::npos) << text;
    EXPECT_NE(said[0].find(L"This could not be removed:\n" + destination.wstring() + L" (in use by another program)"),
              std::wstring::npos)
        << text;
    EXPECT_EQ(said[0].find(L"stay"), std::wstring::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Holders, UninstallHeldInstallationFolder,
                         ::testing::Values(FolderHolder::CurrentFolderOfAnotherProgram,
                                           FolderHolder::HandleWithoutSharing));
