// The package's background music: the installer copies it out of the package, plays it through
// the package's music library from start-up until it ends, and stops it when the user leaves
// during the installation; the copy is gone afterwards. Back and Next, which stay enabled on the
// installation page, do nothing while the run works: no message, the music plays on. The library
// is a stand-in that writes its calls into a log file.
#include "InstallerProcess.h"
#include "Utf8Names.h"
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

using namespace three_page_wizard;
const char* const kMusic = "KVMUSIC!";

std::string fileText(const fs::path& path)
{
    const Bytes bytes = fs::exists(path) ? readWholeFile(path.string()) : Bytes{};
    return std::string(bytes.begin(), bytes.end());
}

struct MusicCase {
    const char* name;
    // The button pressed on the installation page while the run is held by a slideshow's duration
    // (0 none); Cancel is answered Yes.
    int pressDuringRun;
    // The player's calls from start-up to the end, in order (the stand-in has no "MP3Stop").
    const char* calls;
    // The temporary and the install folder have names the ANSI code page cannot hold: the library,
    // which opens ANSI names, still finds the music's copy.
    bool foldersOfNoCodePage = false;
};

class WizardMusic : public InstallerTestFolder, public ::testing::WithParamInterface<MusicCase> {
protected:
    WizardMusic() : InstallerTestFolder("dravell_music_", SetupWindows::Unmanaged) {}
};

TEST_P(WizardMusic, PlaysFromStartUpAndStopsWithTheInstaller)
{
    const MusicCase& c = GetParam();
    const fs::path temp = c.foldersOfNoCodePage ? folder_ / L"temp Pr\u00FCfung-\u65E5\u672C" : fs::path(tempFolder());
    const fs::path destination = folder_ / (c.foldersOfNoCodePage ? L"Pr\u00FCfung-\u65E5\u672C" : L"dest");
    fs::create_directories(temp);
    const fs::path log = folder_ / "music.log";

    nlohmann::json d;
    d["toc"]["settings"]["installDir"] = utf8(destination);
    d["toc"]["settings"]["productName"] = "Music";
    three_page_wizard::addTo(d);
    d["files"] = {{{"name", "<InstallDir>\\a.txt"}, {"text", "a"}}};
    d["musicLibrary"] = {{"file", besideTestProgram("music_library_standin.dll")}};
    d["backgroundMusic"] = {{"text", kMusic}};
    if (c.pressDuringRun != 0) {
        d["slideshow"] = {"C:\\slides\\none.bmp"};
        d["toc"]["settings"]["slideshowDuration"] = 4u;
    }
    const std::wstring setup = writeSetup(d);

    SetEnvironmentVariableW(L"KV_MUSIC_STANDIN_LOG", log.wstring().c_str());
    bool playingOnFirstPage = false;
    bool pressed = false;
    const WizardWalk walk = walkWizard(
        setup, L"", temp.wstring(),
        [&](const PageSeen& page, std::size_t) {
            if (page.caption == L"First page")
                playingOnFirstPage = fileText(log).find("MP3Play(0)") != std::string::npos;
            if (page.caption == L"Installing") {
                const int press = pressed ? 0 : c.pressDuringRun;
                pressed = true;
                return press;
            }
            return kNext;
        },
        [](const BoxSeen& box) { return box.text == L"Leave the setup now?" ? IDYES : IDOK; });
    SetEnvironmentVariableW(L"KV_MUSIC_STANDIN_LOG", nullptr);

    ASSERT_TRUE(walk.finished);
    EXPECT_TRUE(playingOnFirstPage) << "the music plays while the first page is shown";
    EXPECT_EQ(fileText(log), c.calls);
    if (c.pressDuringRun != kCancel) {
        EXPECT_TRUE(walk.boxes.empty()) << "nothing is said";
        EXPECT_EQ(walk.pages.back().caption, L"Setup finished");
        EXPECT_EQ(walk.exitCode, 1u);
        EXPECT_TRUE(fs::exists(destination / "a.txt"));
    }
    EXPECT_TRUE(fs::is_empty(temp)) << "the music's copy and the library's copy are deleted";
}

INSTANTIATE_TEST_SUITE_P(
    FinishedAndLeft, WizardMusic,
    ::testing::Values(
        MusicCase{"finished", 0, "MP3Init(0) MP3SetPriority(0) MP3SetDevice(0) [KVMUSIC!] MP3Open(0) MP3Play(0) MP3DeInit(0) "},
        MusicCase{"left", kCancel,
                  "MP3Init(0) MP3SetPriority(0) MP3SetDevice(0) [KVMUSIC!] MP3Open(0) MP3Play(0) MP3Close(0) MP3DeInit(0) "},
        MusicCase{"backDuringRun", kBack,
                  "MP3Init(0) MP3SetPriority(0) MP3SetDevice(0) [KVMUSIC!] MP3Open(0) MP3Play(0) MP3DeInit(0) "},
        MusicCase{"nextDuringRun", kNext,
                  "MP3Init(0) MP3SetPriority(0) MP3SetDevice(0) [KVMUSIC!] MP3Open(0) MP3Play(0) MP3DeInit(0) "},
        MusicCase{"foldersOfNoCodePage", 0,
                  "MP3Init(0) MP3SetPriority(0) MP3SetDevice(0) [KVMUSIC!] MP3Open(0) MP3Play(0) MP3DeInit(0) ", true}),
    [](const ::testing::TestParamInfo<MusicCase>& info) { return std::string(info.param.name); });

// Leaving while the music library decodes an MP3 file into its WAV: the close box of the
// background (Alt+F4) takes the same way as the installation page's Cancel. The decoder is held
// while the user is asked, then closed and released, and the rollback removes the half-written
// WAV with the rest. The stand-in never reaches the end of the file by itself, so the run waits
// in the conversion until the test leaves.
class LeavingDuringConversion : public InstallerTestFolder, public ::testing::WithParamInterface<bool> {
protected:
    LeavingDuringConversion() : InstallerTestFolder("dravell_convert_", SetupWindows::Unmanaged) {}
};

TEST_P(LeavingDuringConversion, StopsTheDecoderAndLeavesNoWav)
{
    const bool closeBackground = GetParam();
    const fs::path temp = tempFolder();
    const fs::path destination = folder_ / "dest";
    const fs::path log = folder_ / "music.log";

    constexpr unsigned kMp3ToWav = 0x2;
    nlohmann::json d;
    d["toc"]["settings"]["installDir"] = destination.string();
    d["toc"]["settings"]["productName"] = "Conversion";
    d["toc"]["settings"]["packageOptions"] = kMp3ToWav;
    three_page_wizard::addTo(d);
    d["files"] = {{{"name", "<InstallDir>\\a.txt"}, {"text", "a"}}, {{"name", "<InstallDir>\\song.mp3"}, {"text", "ID3 song bytes"}}};
    d["musicLibrary"] = {{"file", besideTestProgram("music_library_standin.dll")}};
    const std::wstring setup = writeSetup(d);

    SetEnvironmentVariableW(L"KV_MUSIC_STANDIN_LOG", log.wstring().c_str());
    bool left = false;
    bool wavWhileConverting = false;
    const WizardWalk walk = walkWizard(
        setup, L"", temp.wstring(),
        [&](const PageSeen& page, std::size_t) {
            if (page.caption != L"Installing")
                return kNext;
            if (left)
                return 0;
            for (int wait = 0; wait < 1200 && fileText(log).find("MP3Play(1)") == std::string::npos; ++wait)
                Sleep(50);
            wavWhileConverting = fs::exists(destination / "song.wav");
            left = true;
            if (!closeBackground)
                return kCancel;
            PostMessageW(GetWindow(page.window, GW_OWNER), WM_CLOSE, 0, 0);
            return 0;
        },
        [](const BoxSeen& box) { return box.text == L"Leave the setup now?" ? IDYES : IDOK; });
    SetEnvironmentVariableW(L"KV_MUSIC_STANDIN_LOG", nullptr);

    ASSERT_TRUE(walk.finished) << describeWalk(walk);
    EXPECT_TRUE(left) << describeWalk(walk);
    EXPECT_EQ(walk.exitCode, 0u);
    ASSERT_EQ(walk.boxes.size(), 1u) << describeWalk(walk);
    EXPECT_TRUE(wavWhileConverting) << "the decoder had begun to write the WAV";
    EXPECT_EQ(fileText(log), "MP3Init(1) MP3SetExternalValues(1) MP3SetDevice(1) MP3Open(1) MP3SetPriority(1) MP3Play(1) "
                             "MP3Suspend(1) MP3Resume(1) MP3Close(1) MP3DeInit(1) ");
    EXPECT_FALSE(fs::exists(destination / "song.wav"));
    EXPECT_FALSE(fs::exists(destination / "song.mp3"));
    EXPECT_FALSE(fs::exists(destination / "a.txt"));
    EXPECT_TRUE(fs::is_empty(temp)) << "the library's copy is deleted";
}

INSTANTIATE_TEST_SUITE_P(CloseBoxAndCancel, LeavingDuringConversion, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "closeBoxOfTheBackground" : "cancelOnThePage");
                         });

} // namespace
