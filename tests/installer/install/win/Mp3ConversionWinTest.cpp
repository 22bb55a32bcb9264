// The MP3 phase through the music library: each installed MP3 becomes a WAV beside it, logged in
// its place; a Cancel while a file is being decoded holds the library while the user is asked and,
// when the user leaves, stops it and logs the half-written WAV for the rollback.
#include "installer/install/ConnectedOperations.h"
#include "installer/install/FileInstallTestSupport.h"
#include "installer/install/InstallEngine.h"
#include "installer/install/Mp3Conversion.h"
#include "installer/system/LibraryFileName.h"
#include "installer/system/win/BesideTestProgram.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Test fixture for the MP3 phase: it turns the phase on, routes runInstallation through the
// connected operations with the real convertMp3Files, and puts known English texts into the three
// language entries the phase's error boxes use, so tests can compare them word for word.
class Mp3ConversionTest : public FileInstallTest {
protected:
    Mp3ConversionTest()
    {
        // Kept so the destructor can put back whatever the three entries held before, leaving
        // gLanguageTexts unchanged for later tests.
        savedTexts_ = {gLanguageTexts[129], gLanguageTexts[130], gLanguageTexts[131]};
        gLanguageTexts[129] = ByteString("Cannot write the WAV file");
        gLanguageTexts[130] = ByteString("Cannot open the MP3 file");
        gLanguageTexts[131] = ByteString("Cannot start the MP3 decoder");
        // The option alone is not enough: the MP3 phase runs only because convertMp3Files is also
        // plugged into gInstallOperations below.
        gInstallerContext.packageOptions = kPackageMp3ToWav;
        gInstallOperations = connectedOperations();
        gInstallOperations.convertMp3Files = convertMp3Files;
    }
    // Resets every global the fixture or its tests touch, so each test starts from the same
    // installer state.
    ~Mp3ConversionTest() override
    {
        // The helper lets go of the library first; only then is the test's own reference released
        // below, so the module is unmapped last.
        gMp3Helper.shutDown();
        gMp3Helper.musicPath = ByteString();
        gMp3Helper.statusBytes = {1, 1, 1};
        // standIn_ stays null when a test never called loadLibrary, as in the no-library case.
        if (standIn_)
            FreeLibrary(standIn_);
        gInstallOperations = InstallOperations();
        gInstallView = InstallView();
        gInstallerContext.packageOptions = 0;
        gPackageToc.mp3Files = ByteString();
        gPackageToc.mp3Bytes = 0;
        for (std::size_t i = 0; i < savedTexts_.size(); ++i)
            gLanguageTexts[129 + i] = savedTexts_[i];
    }

    // Loads a copy of the stand-in as the package's music library; a second reference keeps its
    // record of calls readable after the installer lets go of it.
    void loadLibrary(const char* library = "music_library_standin.dll")
    {
        // The copy is named after the library, so two libraries in one test get two files;
        // copy_file fails if the copy already exists, which is why per-case cleanups remove it.
        const std::string copy = file(std::string("copy_") + library);
        fs::copy_file(besideTestProgram(library), copy);
        gMp3Helper.load(copy.c_str());
        // Loading the same path again returns the already mapped module with one more reference,
        // so calls() and finish() still reach it after gMp3Helper has unloaded it.
        standIn_ = LoadLibraryA(copy.c_str());
        ASSERT_NE(standIn_, nullptr);
    }
    std::string calls() const
    {
        // GetProcAddress gives null when the export is absent; calls() then reports an empty
        // record instead of crashing.
        const auto get = reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(GetProcAddress(standIn_, "StandInCalls")));
        return get ? get() : "";
    }
    // The library reaches the end of the file it is decoding.
    void finish() const
    {
        // Unlike calls(), there is no null check: the library must export StandInFinish.
        const auto get = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(standIn_, "StandInFinish")));
        get();
    }
    // The WAV the tests expect: "RIFF" followed by the MP3's bytes unchanged, e.g. a 3000-byte MP3
    // gives a 3004-byte WAV.
    static std::string wavOf(const Bytes& mp3) { return "RIFF" + std::string(mp3.begin(), mp3.end()); }

    HMODULE standIn_ = nullptr;

private:
    std::vector<ByteString> savedTexts_;
};

TEST_F(Mp3ConversionTest, EachFileIsDecodedToAWavThatTakesItsPlace)
{
    loadLibrary();
    const Bytes first = sampleContent(3000, 7);
    const Bytes second = sampleContent(5000, 8);
    writePackage({{"files", {entry("music/a.mp3", first), entry("music/b.mp3", second)}}});
    // The installer pumps messages while a file is being decoded; each pump ends the current
    // decode, so both files finish.
    gInstallView.pumpMessages = [this] { finish(); };

    EXPECT_EQ(runInstallation(nullptr), 1);

    // Init, SetExternalValues and DeInit appear once for the whole phase; SetDevice through Close
    // repeat once per file, in the same order.
    EXPECT_EQ(calls(), "MP3Init(1) MP3SetExternalValues(1) "
                       "MP3SetDevice(1) MP3Open(1) MP3SetPriority(1) MP3Play(1) MP3Close(1) "
                       "MP3SetDevice(1) MP3Open(1) MP3SetPriority(1) MP3Play(1) MP3Close(1) MP3DeInit(1) ");
    EXPECT_EQ(filesBelow(destination), (std::vector<std::string>{"music/a.wav", "music/b.wav"}));
    EXPECT_EQ(textOf(installed("music/a.wav")), wavOf(first));
    EXPECT_EQ(textOf(installed("music/b.wav")), wavOf(second));
    // The copied MP3s are logged first; the WAVs are appended after all of them, in file order,
    // and no MP3 is left on disk.
    EXPECT_EQ(loggedFiles(), (std::vector<std::string>{installed("music/a.mp3"), installed("music/b.mp3"),
                                                       installed("music/a.wav"), installed("music/b.wav")}));
    // 5000 is the size of the last file decoded, b.mp3.
    EXPECT_FALSE(gMp3Helper.conversionRunning);
    // The library writes its progress into the counter it was lent: the helper's own, which
    // lives as long as the library.
    EXPECT_EQ(gMp3Helper.progressCounter, 5000);
}

// On a volume whose short names are switched off, in a folder and under names the ANSI code page
// cannot spell, the library still reads each MP3 and writes its WAV, and the run goes on.
TEST_F(Mp3ConversionTest, WithoutShortNamesFilesNamedOutsideTheCodePageAreDecodedToo)
{
    loadLibrary();
    // Every short-name query answers empty, so no 8.3 name can be used to reach the files.
    setShortNameQuery([](const std::wstring&) { return std::wstring(); });
    const Bytes first = sampleContent(3000, 7);
    const Bytes second = sampleContent(5000, 8);
    const std::string folder = "\xE9\x9F\xB3\xE6\xA5\xBD";
    writePackage({{"files", {entry(folder + "/a.mp3", first), entry(folder + "/Lied \xE2\x99\xAA.mp3", second)}}});
    gInstallView.pumpMessages = [this] { finish(); };

    const int result = runInstallation(nullptr);
    setShortNameQuery(nullptr);

    EXPECT_EQ(result, 1);
    // Building the path from a u8string makes std::filesystem read the bytes as UTF-8 rather than
    // in the ANSI code page.
    const auto onDisk = [](const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); };
    const auto bytesOf = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(bytesOf(onDisk(installed(folder + "/a.wav"))), wavOf(first));
    EXPECT_EQ(bytesOf(onDisk(installed(folder + "/Lied \xE2\x99\xAA.wav"))), wavOf(second));
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(onDisk(installed(folder)))) {
        const std::u8string name = item.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    // Sorted byte by byte, "L" (0x4C) comes before "a" (0x61); only the two WAVs remain, so both
    // MP3s were removed.
    EXPECT_EQ(names, (std::vector<std::string>{"Lied \xE2\x99\xAA.wav", "a.wav"}));
    EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(Mp3ConversionTest, CancelHoldsTheDecoderWhileAskingAndLeavingStopsIt)
{
    struct Case {
        bool leave;
        bool music;
        std::uint8_t result;
        const char* afterPlay;
    };
    // leave is the user's answer to the cancel question, music plays music.mp3 through the same
    // library before the run, result is what runInstallation returns, afterPlay the calls expected
    // after MP3Play.
    const Case cases[] = {
        {false, false, 1, "MP3Suspend(1) MP3Resume(1) MP3Close(1) MP3DeInit(1) "},
        {true, false, 0, "MP3Suspend(1) MP3Resume(1) MP3Close(1) MP3DeInit(1) "},
        {true, true, 0, "MP3Suspend(1) MP3Resume(1) MP3Close(0) MP3Close(1) MP3DeInit(0) MP3DeInit(1) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "leave " << c.leave << ", music " << c.music);
        loadLibrary();
        if (c.music) {
            gMp3Helper.musicPath = ByteString("music.mp3");
            // With music playing first, its calls start the record, marked (0), ahead of the
            // conversion's calls, marked (1).
            ASSERT_TRUE(gMp3Helper.startMusic());
        }
        const Bytes song = sampleContent(4000, 9);
        writePackage({{"files", {entry("song.mp3", song)}}});
        bool asked = false;
        // Pumps outside a running conversion are ignored; the first pump during it asks the cancel
        // question, which the expected record shows wrapped in MP3Suspend and MP3Resume, and any
        // later pump ends the decode.
        gInstallView.pumpMessages = [&] {
            if (!gMp3Helper.conversionRunning)
                return;
            if (!asked) {
                asked = true;
                // The lambda is the user's answer; the confirmation must return that answer
                // unchanged.
                EXPECT_EQ(confirmCancelDuringInstallation([&] { return c.leave; }), c.leave);
            } else {
                finish();
            }
        };
        const std::string before = c.music ? "MP3Init(0) MP3SetPriority(0) MP3SetDevice(0) MP3Open(0) MP3Play(0) " : "";

        EXPECT_EQ(runInstallation(nullptr), c.result);

        EXPECT_EQ(calls(), before + "MP3Init(1) MP3SetExternalValues(1) MP3SetDevice(1) MP3Open(1) "
                                    "MP3SetPriority(1) MP3Play(1) " + c.afterPlay);
        // Left or not, the WAV is logged once, so that a rollback removes even a half file.
        EXPECT_EQ(loggedFiles(), (std::vector<std::string>{installed("song.mp3"), installed("song.wav")}));
        const std::string wav = textOf(installed("song.wav"));
        if (c.leave) {
            // 4 bytes of "RIFF" plus half of the 4000-byte song: 2004 bytes.
            EXPECT_EQ(wav.size(), 4u + song.size() / 2) << "the decoder stopped half way";
            EXPECT_TRUE(fs::exists(installed("song.mp3"))) << "the source stays while its WAV is unfinished";
            EXPECT_FALSE(gMp3Helper.loaded());
            EXPECT_FALSE(gMp3Helper.musicPlaying || gMp3Helper.conversionRunning);
        } else {
            EXPECT_EQ(wav, wavOf(song));
            EXPECT_FALSE(fs::exists(installed("song.mp3")));
        }

        // Per-case cleanup: the library copy must be gone before the next loadLibrary copies it
        // again, and the log, TOC and run state start empty.
        gMp3Helper.shutDown();
        gMp3Helper.musicPath = ByteString();
        FreeLibrary(standIn_);
        standIn_ = nullptr;
        fs::remove_all(destination);
        fs::remove(file("copy_music_library_standin.dll"));
        resetInstallRun();
        gUninstallLog.files = ByteString();
        gPackageToc.mp3Files = ByteString();
    }
}

TEST_F(Mp3ConversionTest, ALibraryThatCannotDecodeEndsThePhaseWithItsMessage)
{
    struct Case {
        const char* library;
        const char* message;
    };
    // Without any library the decoder cannot start; the incomplete library starts but cannot open
    // the file.
    const Case cases[] = {
        {nullptr, "Cannot start the MP3 decoder"},
        {"music_library_incomplete.dll", "Cannot open the MP3 file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library ? c.library : "no library");
        if (c.library)
            loadLibrary(c.library);
        writePackage({{"files", {entry("song.mp3", sampleContent(100, 3))}}});

        // Either failure ends the run with 0, shows exactly one box and leaves the MP3 in place
        // with no WAV.
        EXPECT_EQ(runInstallation(nullptr), 0);

        EXPECT_EQ(errorBoxes, (std::vector<std::string>{c.message}));
        EXPECT_TRUE(fs::exists(installed("song.mp3")));
        EXPECT_FALSE(fs::exists(installed("song.wav")));
        gMp3Helper.shutDown();
        if (standIn_)
            FreeLibrary(standIn_);
        standIn_ = nullptr;
        // errorBoxes gathers boxes across cases, so it is emptied before the next one.
        errorBoxes.clear();
        fs::remove_all(destination);
        resetInstallRun();
        gUninstallLog.files = ByteString();
        gPackageToc.mp3Files = ByteString();
    }
}

} // namespace
