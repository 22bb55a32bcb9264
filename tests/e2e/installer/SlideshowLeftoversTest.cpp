// The slideshow's pictures that a package unpacks into the temporary folder are gone when the
// run ends, through the wizard or silently, whether the show reached them or not: the folder is
// left as it was before the run, and a picture that was there before stays.
#include "InstallerProcess.h"
#include "MachineState.h"
#include "TestFolder.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// A 2 x 2 picture, 24 bits per pixel, of one colour.
Bytes smallBmp(std::uint8_t shade)
{
    Bytes bytes;
    const auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto le16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t rowSize = 8, pixels = rowSize * 2;
    bytes.push_back('B');
    bytes.push_back('M');
    le32(14 + 40 + pixels);
    le32(0);
    le32(14 + 40);
    le32(40);
    le32(2);
    le32(2);
    le16(1);
    le16(24);
    le32(0);
    le32(pixels);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    for (std::uint32_t row = 0; row < 2; ++row) {
        for (int i = 0; i < 6; ++i)
            bytes.push_back(shade);
        bytes.insert(bytes.end(), 2, 0);
    }
    return bytes;
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// How the run is made: through the wizard, or silently (no show at all).
enum class Mode { Wizard, Silent };

class SlideshowLeftovers : public InstallerTestFolder, public ::testing::WithParamInterface<Mode> {
protected:
    SlideshowLeftovers() : InstallerTestFolder("dravell_slides_") {}

    // Runs the setup in the test's mode; its exit code.
    DWORD run(const std::wstring& setup)
    {
        if (GetParam() == Mode::Silent) {
            const InstallerRun result = runInstallerProcess(setup, L"/SILENT", tempFolder());
            EXPECT_TRUE(result.finished);
            EXPECT_TRUE(result.boxTexts.empty());
            return result.exitCode;
        }
        const WizardWalk walk = walkWizard(
            setup, L"", tempFolder(),
            [](const PageSeen& page, std::size_t) { return page.caption == L"Installing" ? 0 : three_page_wizard::kNext; },
            [](const BoxSeen&) { return IDOK; });
        EXPECT_TRUE(walk.finished) << describeWalk(walk);
        return walk.exitCode;
    }
};

TEST_P(SlideshowLeftovers, NoPictureOfTheRunStaysInTheTemporaryFolder)
{
    // A picture of the user's, listed by the show but not written by the package.
    writeWholeFile((folder_ / "temp" / "mine.bmp").string(), smallBmp(9));
    const std::set<std::string> before = namesIn(folder_ / "temp");

    nlohmann::json d;
    d["toc"]["settings"]["installDir"] = (folder_ / "dest").string();
    d["toc"]["settings"]["productName"] = "Slides";
    d["files"] = {{{"name", "<InstallDir>\\app.txt"}, {"text", "installed"}}};
    nlohmann::json slides = nlohmann::json::array();
    // Many pictures for a short run: the show cannot reach them all.
    for (int i = 0; i < 8; ++i) {
        const std::string path = "<TempDir>\\slide" + std::to_string(i) + ".bmp";
        slides.push_back(path);
        d["files"].push_back({{"name", path}, {"hex", hexOf(smallBmp(static_cast<std::uint8_t>(40 + i)))}});
    }
    slides.push_back("<TempDir>\\mine.bmp");
    d["slideshow"] = slides;
    three_page_wizard::addTo(d);
    const std::wstring setup = writeSetup(d);

    EXPECT_EQ(run(setup), 1u);
    EXPECT_TRUE(fs::exists(folder_ / "dest" / "app.txt"));
    EXPECT_EQ(namesIn(folder_ / "temp"), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, SlideshowLeftovers, ::testing::Values(Mode::Wizard, Mode::Silent),
                         [](const auto& info) { return info.param == Mode::Silent ? "Silent" : "Wizard"; });

} // namespace
