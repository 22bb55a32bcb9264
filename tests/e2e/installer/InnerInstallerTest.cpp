// An extractor package whose inner installer cannot be started: the installation it made (files,
// folders, a shortcut, a registry value, its uninstaller) is rolled back, the only message is
// that the inner installer did not start, no page says it is installed, and the code says "not
// installed" (inverted with "/REVERT").
#include "InstallerProcess.h"
#include "MachineState.h"
#include "TestFolder.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Used as the "type" field of the Folder value written under key_; the test checks only that the
// key is gone, not the value.
constexpr int kStoredString = 2;
// The single box a wizard run must show; silent rows must show none at all.
const wchar_t* const kNotStarted = L"Failed to launch installer. (CreateProcess failed)";

// One way of starting the package; exitCode is the expected code, 1 only in the row where /REVERT
// inverts "not installed".
struct InnerCase {
    const char* name;
    bool silent;
    const wchar_t* arguments;
    DWORD exitCode;
};

class InnerInstallerNotStarted : public InstallerTestFolder, public ::testing::WithParamInterface<InnerCase> {
protected:
    InnerInstallerNotStarted() : InstallerTestFolder("dravell_inner_") {}
    // The key name carries testName(), so the rows never share a key, and it is deleted first so a
    // key left from an earlier run cannot make keyExists() true.
    void SetUp() override
    {
        InstallerTestFolder::SetUp();
        key_ = "Software\\KvInner_" + testName();
        RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
    }
    // Deleted again so a failing row, whose rollback left the key, does not leak it into the
    // user's registry.
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
        InstallerTestFolder::TearDown();
    }
    bool keyExists() const { return userKeyExists(key_); }

    std::string key_;
};

} // namespace

TEST_P(InnerInstallerNotStarted, RollsBackAndSaysOnlyThat)
{
    const InnerCase& c = GetParam();
    const fs::path destination = folder_ / "dest";
    nlohmann::json d;
    nlohmann::json& settings = d["toc"]["settings"];
    settings["extractorMode"] = 1u;
    // The folder "missing" is never created, so starting the inner installer must fail after the
    // installation has been made.
    settings["innerInstallerPath"] = (folder_ / "missing" / "inner.exe").string();
    settings["installDir"] = destination.string();
    settings["productName"] = "Inner";
    settings["uninstallerName"] = "<InstallDir>\\uninst.exe";
    d["uninstaller"] = {{"file", std::string("Z:") + KORVANEL_UNINSTALL_EXE}};
    // One file goes to <ResourceDir> and must be gone from folder_/temp; the other goes to
    // <InstallDir> and must be rolled back with the destination.
    d["files"] = {{{"name", "<ResourceDir>\\installer\\data.txt"}, {"text", "unpacked"}},
                  {{"name", "<InstallDir>\\app\\tool.txt"}, {"text", "installed"}}};
    d["toc"]["shortcuts"] = {{{"target", destination.string() + "\\app\\tool.txt"},
                              {"shortcutFile", destination.string() + "\\menu\\Tool.lnk"}}};
    d["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
        {{"name", key_}, {"values", {{{"name", "Folder"}, {"data", "<InstallDir>"}, {"type", kStoredString}}}}}};
    three_page_wizard::addTo(d);
    const std::wstring setup = writeSetup(d);

    // Overwritten in both branches; a failed ASSERT returns before the comparison reads it.
    DWORD exitCode = STILL_ACTIVE;
    std::vector<std::wstring> boxes;
    // Silent rows never show the wizard, so the plain runner answers any box with OK.
    if (c.silent) {
        const InstallerRun run = runInstallerProcess(setup, c.arguments, tempFolder());
        ASSERT_TRUE(run.finished);
        exitCode = run.exitCode;
        boxes = run.boxTexts;
    } else {
        bool finishPageShown = false;
        const WizardWalk walk = walkWizard(
            setup, c.arguments, tempFolder(),
            [&](const PageSeen& page, std::size_t) {
                // Any visit to the finish page counts, because a page saying "installed" is a
                // failure even if later pages follow.
                finishPageShown = finishPageShown || page.caption == L"Setup finished";
                return page.caption == L"Installing" ? 0 : three_page_wizard::kNext;
            },
            [](const BoxSeen&) { return IDOK; });
        ASSERT_TRUE(walk.finished) << describeWalk(walk);
        EXPECT_FALSE(finishPageShown) << "a page said it is installed: " << describeWalk(walk);
        exitCode = walk.exitCode;
        for (const BoxSeen& box : walk.boxes)
            boxes.push_back(box.text);
    }
    EXPECT_EQ(exitCode, c.exitCode);
    // Compared as a whole list, so an extra box beside kNotStarted also fails.
    EXPECT_EQ(boxes, c.silent ? std::vector<std::wstring>{} : std::vector<std::wstring>{kNotStarted});
    EXPECT_FALSE(fs::exists(destination)) << "the installation's folder stays";
    EXPECT_FALSE(keyExists()) << "the installation's registry value stays";
    EXPECT_TRUE(fs::is_empty(folder_ / "temp")) << "the unpacked files stay";
}

// Each row's name becomes its test's name.
INSTANTIATE_TEST_SUITE_P(Modes, InnerInstallerNotStarted,
                         ::testing::Values(InnerCase{"silent", true, L"/SILENT", 0},
                                           InnerCase{"silentRevert", true, L"/SILENT /REVERT", 1},
                                           InnerCase{"wizard", false, L"", 0}),
                         [](const auto& info) { return std::string(info.param.name); });
