// Uninstall data merged after it was written (a second installation over the first, the plug-in's
// closing steps): the real uninstaller still removes only what the installation made, and a key
// that was there before, above a key the installation made, stays.
#include "InstallerProcess.h"
#include "MachineState.h"
#include "TestFolder.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include "PackageBuilder.h"
#include "installer/system/win/BesideTestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kStoredString = 2;

class MergedUninstallData : public InstallerTestFolder {
protected:
    MergedUninstallData() : InstallerTestFolder("dravell_merged_") {}
    void SetUp() override
    {
        InstallerTestFolder::SetUp();
        there_ = "Software\\KvThere_" + testName();
        made_ = "Software\\KvMade_" + testName();
        clearKeys();
        // The user's key, empty: once the installation's key below it is gone, an uninstaller
        // that takes it for the installation's would remove it too.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, there_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("SCRIPTED_PLUGIN_OnMessage", nullptr);
        clearKeys();
        InstallerTestFolder::TearDown();
    }
    void clearKeys()
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, there_.c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, made_.c_str());
    }

    // A package with the real uninstaller that writes a value into a key below the user's key
    // and into a key of its own two keys deep.
    nlohmann::json package() const
    {
        nlohmann::json d;
        d["toc"]["settings"]["installDir"] = destination().string();
        d["toc"]["settings"]["productName"] = "Merged";
        d["toc"]["settings"]["uninstallerName"] = "<InstallDir>\\uninst.exe";
        d["uninstaller"] = {{"file", std::string("Z:") + KORVANEL_UNINSTALL_EXE}};
        d["files"] = {{{"name", "<InstallDir>\\app.txt"}, {"text", "installed"}}};
        const nlohmann::json value = {{{"name", "Level"}, {"data", "3"}, {"type", kStoredString}}};
        d["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
            {{"name", there_ + "\\Deeper"}, {"values", value}},
            {{"name", made_ + "\\Nested"}, {"values", value}},
        };
        return d;
    }
    fs::path destination() const { return folder_ / "dest"; }

    void expectInstalled() const
    {
        EXPECT_TRUE(fs::exists(destination() / "app.txt"));
        EXPECT_TRUE(userKeyExists(there_ + "\\Deeper"));
        EXPECT_TRUE(userKeyExists(made_ + "\\Nested"));
    }

    // Removes the installation with its uninstaller; the user's key stays, the installation's go.
    void expectRemovedWithTheUsersKeyKept()
    {
        const InstallerRun removal =
            runInstallerProcess((destination() / "uninst.exe").wstring(), L"/SILENT /NOREMOVE", tempFolder());
        ASSERT_TRUE(removal.finished);
        EXPECT_EQ(removal.exitCode, 1u) << "everything was removed";
        EXPECT_FALSE(fs::exists(destination() / "app.txt"));
        for (const std::string& path : {there_ + "\\Deeper", made_ + "\\Nested", made_})
            EXPECT_FALSE(userKeyExists(path)) << path << " stays";
        EXPECT_TRUE(userKeyExists(there_)) << "the key that was there before the installation goes";
    }

    std::string there_;
    std::string made_;
};

} // namespace

TEST_F(MergedUninstallData, ASecondInstallationOverTheFirstKeepsTheKeyThatWasThere)
{
    const std::wstring setup = writeSetup(package());
    for (int run = 1; run <= 2; ++run) {
        const InstallerRun install = runInstallerProcess(setup, L"/SILENT", tempFolder());
        ASSERT_TRUE(install.finished) << "run " << run;
        ASSERT_EQ(install.exitCode, 1u) << "run " << run;
    }
    expectInstalled();
    expectRemovedWithTheUsersKeyKept();
}

TEST_F(MergedUninstallData, ThePlugInsClosingStepsInTheWizardKeepTheKeyThatWasThere)
{
    // Leaving the installation page and the finish page calls the plug-in's closing steps, each
    // followed by a merge into the uninstall data written just before.
    nlohmann::json d = package();
    d["pluginLibrary"] = {{"file", besideTestProgram("scripted_plugin.dll")}};
    // The plug-in leaves every message of the pages to them.
    SetEnvironmentVariableA("SCRIPTED_PLUGIN_OnMessage", "0");
    three_page_wizard::addTo(d);
    const std::wstring setup = writeSetup(d);

    const WizardWalk walk = walkWizard(
        setup, L"", tempFolder(),
        [](const PageSeen& page, std::size_t) { return page.caption == L"Installing" ? 0 : three_page_wizard::kNext; },
        [](const BoxSeen&) { return IDOK; });
    ASSERT_TRUE(walk.finished) << describeWalk(walk);
    ASSERT_EQ(walk.exitCode, 1u) << describeWalk(walk);
    expectInstalled();
    expectRemovedWithTheUsersKeyKept();
}
