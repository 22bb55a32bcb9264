// A file whose member cannot be unpacked may be skipped: the question names the file, the run
// names it again at its end, and the finish page says the product was installed without it and
// offers to start or open nothing that is missing. The wizard ends as after any installation (1).
// A silent run asks nobody: the file fails the run, which is rolled back and ends "not installed".
#include "InstallerProcess.h"
#include "TestFolder.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kHeadline = 10;
constexpr int kLaunchBox = 22;
constexpr int kReadmeBox = 23;
// A gzip member whose deflate data has an invalid block type.
const char* const kUndecodable = "1f8b0800000000000000ff";

class SkippedFile : public InstallerTestFolder {
protected:
    SkippedFile() : InstallerTestFolder("dravell_skipped_", SetupWindows::Unmanaged) {}

    fs::path destination() const { return folder_ / "dest"; }

    // The program the finish page offers to start cannot be unpacked; the readme it offers to open
    // can. Starting the program is ticked already, opening the readme is not. The language set has
    // no words of its own for a finish after files were left out.
    nlohmann::json description() const
    {
        nlohmann::json d;
        auto& settings = d["toc"]["settings"];
        settings["productName"] = "Skipped";
        settings["installDir"] = destination().string();
        settings["programToStart"] = "<InstallDir>\\app.exe";
        settings["readmeToOpen"] = "<InstallDir>\\readme.txt";
        nlohmann::json switches = nlohmann::json::array();
        for (int bit = 0; bit < 17; ++bit)
            switches.push_back(bit == 2 || bit == 3 || bit == 14 ? 1 : 0);
        settings["optionSwitches"] = switches;
        three_page_wizard::addTo(d);
        nlohmann::json& finish = d["templates"][2]["page"]["controls"];
        finish.push_back({{"type", "static"}, {"id", kHeadline}, {"text", ""}, {"x", 10}, {"y", 10}, {"width", 380},
                          {"height", 30}});
        for (const auto& [id, y] : {std::pair{kLaunchBox, 100}, std::pair{kReadmeBox, 130}})
            finish.push_back({{"type", "checkbox"}, {"id", id}, {"text", "c"}, {"x", 20}, {"y", y}, {"width", 200},
                              {"height", 20}});
        nlohmann::json& lines = d["languageSets"]["sets"][0]["lines"];
        lines[146] = "%s is now installed.";
        lines[151] = "Start the program";
        lines[152] = "Open the readme";
        lines[154] = "A file could not be unpacked: %s. Skip it and go on?";
        lines[155] = "the package data is damaged";
        d["files"] = {{{"name", "<InstallDir>\\app.exe"}, {"rawBytes", kUndecodable}},
                      {{"name", "<InstallDir>\\readme.txt"}, {"text", "read me"}}};
        return d;
    }

    // Walks the wizard, answering the question whether to go on with Yes; the finish page seen.
    WizardWalk walkSkipping(const std::wstring& setup, PageSeen& finishPage) const
    {
        const std::string name = testName();
        const std::wstring shot = L"skipped-finish-" + std::wstring(name.begin(), name.end());
        return walkWizard(setup, L"", tempFolder(), [&](const PageSeen& page, std::size_t) {
            if (page.caption == L"Installing")
                return 0;
            if (page.caption == L"Setup finished") {
                finishPage = page;
                saveScreenshot(shot);
            }
            return three_page_wizard::kNext;
        }, [](const BoxSeen& box) { return !box.text.empty() && box.text.back() == L'?' ? IDYES : IDOK; });
    }
};

// Suites of one test each: a process per walk.
class SkippedFileSilently : public SkippedFile {};
class SkippedFiles : public SkippedFile {};

} // namespace

TEST_F(SkippedFile, IsNamedInTheQuestionAndNotOfferedOnTheFinishPage)
{
    const std::wstring setup = writeSetup(description());
    PageSeen finishPage;
    const WizardWalk walk = walkSkipping(setup, finishPage);

    ASSERT_TRUE(walk.finished) << describeWalk(walk);
    EXPECT_EQ(walk.exitCode, 1u) << describeWalk(walk);
    const std::wstring program = (destination() / "app.exe").wstring();
    ASSERT_EQ(walk.boxes.size(), 2u) << describeWalk(walk);
    EXPECT_EQ(unwrapped(walk.boxes[0].text), program + L"\r\nA file could not be unpacked: the package data is damaged. Skip it and go on?");
    EXPECT_EQ(unwrapped(walk.boxes[1].text), L"These files could not be installed:\r\n" + program);
    EXPECT_FALSE(fs::exists(destination() / "app.exe"));
    EXPECT_TRUE(fs::exists(destination() / "readme.txt"));

    ASSERT_NE(finishPage.window, nullptr) << describeWalk(walk);
    EXPECT_EQ(finishPage.item(kHeadline), L"Skipped was installed without the file app.exe.");
    EXPECT_FALSE(finishPage.isVisible(kLaunchBox));
    EXPECT_FALSE(finishPage.checked[kLaunchBox]);
    // What is on disk is still offered, as the package chose.
    EXPECT_TRUE(finishPage.isVisible(kReadmeBox));
    EXPECT_FALSE(finishPage.checked[kReadmeBox]);
}

TEST_F(SkippedFileSilently, FailsTheRunWhichLeavesNothing)
{
    const InstallerRun run = runInstallerProcess(writeSetup(description()), L"/SILENT", tempFolder());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u) << "not installed";
    EXPECT_TRUE(run.boxTexts.empty());
    EXPECT_FALSE(fs::exists(destination()));
}

// Two files left out of a German setup whose language set has no words of its own for it: the
// finish page counts them and names the first, in German.
TEST_F(SkippedFiles, AreCountedAndTheFirstNamedInTheWizardsLanguage)
{
    nlohmann::json d = description();
    d["languageSets"]["sets"][0]["langId"] = 0x407;
    d["languageSets"]["sets"][0]["lines"][146] = "%s ist jetzt installiert.";
    d["files"].push_back({{"name", "<InstallDir>\\sub\\data.bin"}, {"rawBytes", kUndecodable}});
    std::swap(d["files"][0], d["files"][2]);
    PageSeen finishPage;
    const WizardWalk walk = walkSkipping(writeSetup(d), finishPage);

    ASSERT_TRUE(walk.finished) << describeWalk(walk);
    EXPECT_EQ(walk.exitCode, 1u) << describeWalk(walk);
    ASSERT_NE(finishPage.window, nullptr) << describeWalk(walk);
    EXPECT_EQ(finishPage.item(kHeadline), L"Skipped wurde ohne 2 Dateien installiert, darunter sub\\data.bin.");
    EXPECT_FALSE(finishPage.isVisible(kLaunchBox));
    EXPECT_TRUE(fs::exists(destination() / "readme.txt"));
}
