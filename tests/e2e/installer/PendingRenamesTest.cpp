// A file in use that the installation could not move away is written beside it under a temporary
// name, and the rename waits for the next restart: however a finished installation is left (the
// finish page's Finish, the close box or Alt+F4 of the installer's window, or a silent run that
// has no pages) the real installer hands that rename to the system before it ends.
#include "InstallerProcess.h"
#include "TestFolder.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include "installer/install/win/FileHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {

const wchar_t* const kSessionManager = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t* const kRenamesValue = L"PendingFileRenameOperations";

// The system's renames at restart, their texts joined by '|'.
std::wstring pendingRenames()
{
    std::wstring buffer(32768, L'\0');
    DWORD size = static_cast<DWORD>((buffer.size() - 2) * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, kRenamesValue, RRF_RT_REG_MULTI_SZ, nullptr, buffer.data(),
                     &size) != ERROR_SUCCESS)
        return {};
    buffer.resize(size / sizeof(wchar_t));
    std::replace(buffer.begin(), buffer.end(), L'\0', L'|');
    return buffer;
}

void clearPendingRenames()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, kRenamesValue);
        RegCloseKey(key);
    }
}

std::string textOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class Leave { Finish, CloseBox, AltF4, Silent };

struct LeaveCase {
    const char* name;
    Leave leave;
};

void PrintTo(const LeaveCase& c, std::ostream* out)
{
    *out << c.name;
}

class PendingRenames : public InstallerTestFolder, public ::testing::WithParamInterface<LeaveCase> {
protected:
    PendingRenames() : InstallerTestFolder("dravell_renames_") {}
    void SetUp() override
    {
        InstallerTestFolder::SetUp();
        clearPendingRenames();
    }
    void TearDown() override
    {
        clearPendingRenames();
        InstallerTestFolder::TearDown();
    }
};

// The option switch that lets a file in use be written beside itself for a rename at restart.
constexpr std::size_t kReplaceLockedThroughTemporarySwitch = 21;

TEST_P(PendingRenames, AreHandedToTheSystemHoweverTheFinishedInstallationIsLeft)
{
    const Leave leave = GetParam().leave;
    const fs::path destination = folder_ / "dest";
    const fs::path locked = destination / "locked.dll";
    fs::create_directories(destination);
    std::ofstream(locked, std::ios::binary) << "old";

    nlohmann::json d;
    d["toc"]["settings"]["installDir"] = destination.string();
    d["toc"]["settings"]["productName"] = "Renames";
    nlohmann::json switches = nlohmann::json::array();
    for (std::size_t i = 0; i <= kReplaceLockedThroughTemporarySwitch; ++i)
        switches.push_back(i == kReplaceLockedThroughTemporarySwitch);
    d["toc"]["settings"]["optionSwitches"] = switches;
    d["files"] = {{{"name", "<InstallDir>\\locked.dll"}, {"text", "new"}}};
    // The finish page has no restart choices: Finish never restarts the machine.
    three_page_wizard::addTo(d);
    const std::wstring setup = writeSetup(d);

    DWORD exitCode = STILL_ACTIVE;
    std::wstring renames;
    {
        // Held without sharing, the file can be neither replaced nor moved away.
        const FileHolder holder(locked.string());
        ASSERT_TRUE(holder.held());
        if (leave == Leave::Silent) {
            const InstallerRun run = runInstallerProcess(setup, L"/SILENT", tempFolder());
            ASSERT_TRUE(run.finished);
            exitCode = run.exitCode;
        } else {
            const WizardWalk walk = walkWizard(
                setup, L"", tempFolder(),
                [&](const PageSeen& page, std::size_t) {
                    if (page.caption == L"Installing")
                        return 0;
                    if (page.caption != L"Setup finished" || leave == Leave::Finish)
                        return three_page_wizard::kNext;
                    // The installer's main window, which owns the pages, is the one to close.
                    const HWND main = GetWindow(page.window, GW_OWNER);
                    if (leave == Leave::CloseBox)
                        PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
                    else
                        PostMessageW(main, WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29);
                    return 0;
                },
                [](const BoxSeen&) { return IDYES; });
            ASSERT_TRUE(walk.finished) << describeWalk(walk);
            ASSERT_FALSE(walk.pages.empty());
            EXPECT_EQ(walk.pages.back().caption, L"Setup finished") << describeWalk(walk);
            exitCode = walk.exitCode;
        }
        renames = pendingRenames();
    }
    EXPECT_EQ(exitCode, 1u);
    EXPECT_EQ(textOf(locked), "old");
    // The new content waits beside the file under a temporary name; the system renames it over
    // the file at restart.
    fs::path waiting;
    for (const auto& item : fs::directory_iterator(destination))
        if (item.path().extension() == ".tmp")
            waiting = item.path();
    ASSERT_FALSE(waiting.empty()) << "no temporary file beside the file in use";
    EXPECT_EQ(textOf(waiting), "new");
    const std::size_t from = renames.find(waiting.wstring());
    ASSERT_NE(from, std::wstring::npos) << fs::path(renames).string();
    EXPECT_NE(renames.find(locked.wstring(), from + waiting.wstring().size()), std::wstring::npos)
        << "the file in use is the rename's target: " << fs::path(renames).string();
}

INSTANTIATE_TEST_SUITE_P(Leaving, PendingRenames,
                         ::testing::Values(LeaveCase{"finish", Leave::Finish}, LeaveCase{"closeBox", Leave::CloseBox},
                                           LeaveCase{"altF4", Leave::AltF4}, LeaveCase{"silent", Leave::Silent}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

} // namespace
