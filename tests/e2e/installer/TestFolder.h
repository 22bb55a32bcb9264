#pragma once
// Each end-to-end test runs the installer in a folder of its own, named after the test so that
// test programs running side by side never share one, and empty when the test starts.
#include "InstallerProcess.h"

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

// The running test as "<suite>_<name>", fit for a file or key name.
inline std::string testName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// Where the package header of an installer built without a reserved block lies: the trailer's
// first field, 16 bytes before the end. Packed files end there.
inline std::uint32_t packageHeaderOffset(const Bytes& installer)
{
    const std::size_t at = installer.size() - 16;
    return std::uint32_t(installer[at]) | std::uint32_t(installer[at + 1]) << 8 | std::uint32_t(installer[at + 2]) << 16 |
           std::uint32_t(installer[at + 3]) << 24;
}

// How the windows of the installer that writeSetup writes are handled under Wine. Walks through
// many pages take unmanaged windows: each page closed would otherwise wait about two seconds for
// the window manager the tests' X server lacks (see leaveWindowsUnmanaged).
enum class SetupWindows { Managed, Unmanaged };

// folder_ is "<temporary folder>/<prefix><test name>" with a "temp" folder for the installer's
// TEMP; it goes when the test ends.
class InstallerTestFolder : public ::testing::Test {
protected:
    explicit InstallerTestFolder(std::string prefix, SetupWindows windows = SetupWindows::Managed)
        : prefix_(std::move(prefix)), setupName_(windows == SetupWindows::Managed ? L"setup.exe" : L"walk_setup.exe")
    {
        if (windows == SetupWindows::Unmanaged)
            leaveWindowsUnmanaged(setupName_);
    }
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / (prefix_ + testName());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "temp");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::wstring tempFolder() const { return (folder_ / "temp").wstring(); }
    // The installer carrying the package d describes, as a product of its own, in folder_.
    std::wstring writeSetup(nlohmann::json d) const
    {
        giveOwnProduct(d);
        const std::filesystem::path setup = folder_ / setupName_;
        const Bytes program = readWholeFile(std::filesystem::path(installerProgramPath()).string());
        writePackageFiles(setup.string(), buildPackage(program, d));
        return setup.wstring();
    }

    std::string prefix_;
    std::wstring setupName_;
    std::filesystem::path folder_;
};
