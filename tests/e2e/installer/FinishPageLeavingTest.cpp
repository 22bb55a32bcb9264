// The finish page left by its Cancel button, Escape, its close box or Alt+F4: the wizard ends at
// once as Finish ends it, with the installation kept, no question asked and the success code.
#include "InstallerProcess.h"
#include "TestFolder.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {

enum class Leave { CancelButton, Escape, CloseBox, AltF4 };

struct LeaveCase {
    const char* name;
    Leave leave;
};

void PrintTo(const LeaveCase& c, std::ostream* out)
{
    *out << c.name;
}

class FinishPageLeaving : public InstallerTestFolder, public ::testing::WithParamInterface<LeaveCase> {
protected:
    FinishPageLeaving() : InstallerTestFolder("dravell_finishleave_") {}
};

// Sent to the page window itself, as the user's key or click reaches it; nothing here depends on
// which window is active.
int leaveFinishPage(const PageSeen& page, Leave leave)
{
    switch (leave) {
    case Leave::CancelButton: return three_page_wizard::kCancel;
    case Leave::Escape: PostMessageW(page.window, WM_KEYDOWN, VK_ESCAPE, 1); break;
    case Leave::CloseBox: PostMessageW(page.window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case Leave::AltF4: PostMessageW(page.window, WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29); break;
    }
    return 0;
}

TEST_P(FinishPageLeaving, EndsTheWizardWithTheInstallationKept)
{
    const fs::path destination = folder_ / "dest";
    nlohmann::json d;
    d["toc"]["settings"]["installDir"] = destination.string();
    d["toc"]["settings"]["productName"] = "Leaving";
    d["files"] = {{{"name", "<InstallDir>\\kept.txt"}, {"text", "installed"}}};
    three_page_wizard::addTo(d);
    const std::wstring setup = writeSetup(d);

    std::size_t finishVisits = 0;
    const WizardWalk walk = walkWizard(
        setup, L"", tempFolder(),
        [&](const PageSeen& page, std::size_t) {
            if (page.caption == L"Installing")
                return 0;
            if (page.caption != L"Setup finished")
                return three_page_wizard::kNext;
            ++finishVisits;
            return leaveFinishPage(page, GetParam().leave);
        },
        [](const BoxSeen&) { return IDNO; });

    ASSERT_TRUE(walk.finished) << "the finish page stayed: " << describeWalk(walk);
    EXPECT_EQ(walk.exitCode, 1u) << describeWalk(walk);
    EXPECT_EQ(finishVisits, 1u);
    EXPECT_TRUE(walk.boxes.empty()) << describeWalk(walk);
    EXPECT_TRUE(fs::exists(destination / "kept.txt")) << "the installation was undone";
}

INSTANTIATE_TEST_SUITE_P(Ways, FinishPageLeaving,
                         ::testing::Values(LeaveCase{"cancelButton", Leave::CancelButton},
                                           LeaveCase{"escape", Leave::Escape}, LeaveCase{"closeBox", Leave::CloseBox},
                                           LeaveCase{"altF4", Leave::AltF4}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

} // namespace
