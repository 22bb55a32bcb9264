/*
 * Windows tests of the JpegHelper, Mp3Helper and PluginLibrary bindings and of libraryFileName.
 * Most tests copy a library from beside the test program into a TempFolder, load the copy, and
 * check entry lookup, conversion, unloading and that the copy is deleted on unload or destruction.
 * Other tests create folders and files whose names the ANSI code page cannot hold, using wide
 * paths. They check that the narrow names libraryFileName hands out open the same files through
 * fopen, including when short-name lookup is replaced by one that finds nothing. The music test
 * compares the library's own record of calls.
 */
#include "installer/system/LibraryBinding.h"
#include "installer/system/LibraryFileName.h"

#include "installer/system/win/BesideTestProgram.h"
#include "installer/text/TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Libraries are loaded from a temporary copy, as the installer does with the package's members.
std::string copyOf(const TempFolder& folder, const char* library)
{
    // copy_file with default options fails if the target exists, so each library can be copied
    // only once per folder.
    const std::string copy = folder.file(std::string("copy_") + library);
    std::filesystem::copy_file(besideTestProgram(library), copy);
    return copy;
}

TEST(LibraryBindingTest, ImageLibraryConvertsAndItsCopyIsDeletedWhenUnloaded)
{
    TempFolder folder;
    const std::string copy = copyOf(folder, "image_library_standin.dll");
    {
        JpegHelper helper;
        ASSERT_TRUE(helper.load(copy.c_str()));
        // A second load on an already loaded helper still reports success.
        EXPECT_TRUE(helper.load(copy.c_str())) << "a second load finds it loaded";
        EXPECT_NE(helper.entry("GetDllVersion"), nullptr);

        const std::string jpeg = folder.file("page.jpg");
        std::ofstream(jpeg, std::ios::binary) << "\xFF\xD8 picture";
        const std::string bmp = folder.file("page.bmp");
        ASSERT_TRUE(helper.convertJpegToBmp(jpeg.c_str(), bmp.c_str()));
        EXPECT_TRUE(std::filesystem::exists(bmp));

        // After unload, entry lookups return nullptr and the copied file is gone.
        EXPECT_TRUE(helper.unload());
        EXPECT_FALSE(helper.loaded());
        EXPECT_EQ(helper.entry("JPGToBMP"), nullptr);
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
}

// A folder whose name the ANSI code page cannot hold ("Prüfung-日本") and a file in it.
std::wstring wideOf(const std::string& utf8)
{
    // With -1 as length, the first call counts UTF-16 units including the terminator; the second
    // fills them, and the resize drops the terminator.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), units);
    wide.resize(wide.size() - 1);
    return wide;
}

// What a library that opens ANSI names reads under the name it is given.
std::string readThroughAnsiName(const std::string& ansi)
{
    std::string bytes;
    // A file that cannot be opened yields an empty string, so the comparison fails instead of the
    // test crashing.
    if (FILE* in = std::fopen(ansi.c_str(), "rb")) {
        char buffer[256];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, got);
        std::fclose(in);
    }
    return bytes;
}

TEST(LibraryBindingTest, LibrariesAreGivenNamesTheyCanOpenWhateverTheFolderIsCalled)
{
    TempFolder folder;
    const std::string base = folder.path().string();
    const char* const names[] = {"plain\\page.jpg", "Pr\xC3\xBC" "fung\\Seite.jpg",
                                 "Pr\xC3\xBC" "fung-\xE6\x97\xA5\xE6\x9C\xAC\\\xE9\x9F\xB3.jpg"};
    for (const char* name : names) {
        const std::string path = base + "\\" + name;
        // The folders and files are created through wide paths, so their non-ANSI names really
        // exist on disk.
        std::filesystem::create_directories(std::filesystem::path(wideOf(path)).parent_path());
        std::ofstream(std::filesystem::path(wideOf(path)), std::ios::binary) << "content of " << name;
        // With false, the name is one to read from; it must open the same file through a plain
        // narrow fopen.
        ByteString given = libraryFileName(path.c_str(), false);
        EXPECT_EQ(readThroughAnsiName(given.cStr()), std::string("content of ") + name) << name;

        // A file the library is to write exists already under the name it is given.
        const std::string written = path + ".bmp";
        // With true, the name is one to write to; whatever is written through it must appear in
        // the wide-named file.
        ByteString target = libraryFileName(written.c_str(), true);
        if (FILE* out = std::fopen(target.cStr(), "wb")) {
            std::fputs("written", out);
            std::fclose(out);
        }
        std::ifstream back(std::filesystem::path(wideOf(written)), std::ios::binary);
        std::string text;
        std::getline(back, text);
        EXPECT_EQ(text, "written") << name;
    }
}

TEST(LibraryBindingTest, TheImageLibraryConvertsInAFolderOfNoCodePage)
{
    TempFolder folder;
    JpegHelper helper;
    ASSERT_TRUE(helper.load(copyOf(folder, "image_library_standin.dll").c_str()));
    const std::string place = folder.path().string() + "\\Pr\xC3\xBC" "fung-\xE6\x97\xA5\xE6\x9C\xAC";
    std::filesystem::create_directories(std::filesystem::path(wideOf(place)));
    const std::string jpeg = place + "\\\xE9\x9F\xB3.jpg";
    std::ofstream(std::filesystem::path(wideOf(jpeg)), std::ios::binary) << "\xFF\xD8 picture";
    const std::string bmp = place + "\\\xE9\x9F\xB3.bmp";
    ASSERT_TRUE(helper.convertJpegToBmp(jpeg.c_str(), bmp.c_str()));
    // 10 bytes is the length of the picture written, since the library writes the input's bytes
    // back out unchanged.
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(wideOf(bmp))), 10u);
}

// A volume whose short names are switched off: no 8.3 name reaches any file.
struct NoShortNames {
    // The replacement query returns an empty name for every file; the destructor restores the
    // default by passing nullptr. Copying is deleted, so the restore happens exactly once.
    NoShortNames() { setShortNameQuery([](const std::wstring&) { return std::wstring(); }); }
    ~NoShortNames() { setShortNameQuery(nullptr); }
    NoShortNames(const NoShortNames&) = delete;
    NoShortNames& operator=(const NoShortNames&) = delete;
};

std::wstring currentFolder()
{
    // The zeroed buffer one longer than MAX_PATH keeps the result terminated, and a failed call
    // yields an empty string.
    wchar_t folder[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// Without short names, the library still opens every file it is given, whatever the folder and
// the file are called; what is left afterwards is the picture under its own name, and the
// process's current folder is as before.
TEST(LibraryBindingTest, TheImageLibraryConvertsWithoutShortNamesWhateverTheNames)
{
    TempFolder folder;
    JpegHelper helper;
    ASSERT_TRUE(helper.load(copyOf(folder, "image_library_standin.dll").c_str()));
    const NoShortNames noShortNames;
    const std::string base = folder.path().string();
    // The last case has a folder and a picture name outside the ANSI code page; in every case the
    // bmp name differs from the jpeg name.
    const struct {
        const char* folder;
        const char* jpeg;
        const char* bmp;
    } cases[] = {
        {"plain", "page.jpg", "page.bmp"},
        {"Pr\xC3\xBC" "fung-\xE6\x97\xA5\xE6\x9C\xAC", "page.jpg", "page.bmp"},
        {"Pr\xC3\xBC" "fung-\xE6\x97\xA5\xE6\x9C\xAC", "\xE9\x9F\xB3.jpg", "\xE9\x9F\xB3.bmp"},
        {"\xD0\x96\xD1\x83\xD1\x80", "\xD0\x96.jpg", "page.bmp"},
    };
    for (const auto& c : cases) {
        const std::string place = base + "\\" + c.folder;
        const std::filesystem::path wide(wideOf(place));
        std::filesystem::create_directories(wide);
        std::ofstream(wide / wideOf(c.jpeg), std::ios::binary) << "\xFF\xD8 picture of " << c.jpeg;
        // The current folder is recorded so the test can check that the conversion leaves it
        // unchanged.
        const std::wstring before = currentFolder();

        ASSERT_TRUE(helper.convertJpegToBmp((place + "\\" + c.jpeg).c_str(), (place + "\\" + c.bmp).c_str()));

        std::ifstream back(wide / wideOf(c.bmp), std::ios::binary);
        std::string written;
        std::getline(back, written);
        EXPECT_EQ(written, std::string("\xFF\xD8 picture of ") + c.jpeg) << c.folder << "\\" << c.jpeg;
        EXPECT_EQ(currentFolder(), before);
        std::size_t files = 0;
        for (const auto& item : std::filesystem::directory_iterator(wide)) {
            (void)item;
            ++files;
        }
        // Every case has differing names, so exactly the two pictures must remain, with no
        // leftover temporary file.
        EXPECT_EQ(files, std::string(c.jpeg) == c.bmp ? 1u : 2u) << "no temporary name is left in " << c.folder;
        // The stream is closed first, since Windows will not delete a file that is still open.
        back.close();
        std::filesystem::remove_all(wide);
    }
}

TEST(LibraryBindingTest, MusicLibraryNeedsEveryFunctionButStop)
{
    TempFolder folder;
    Mp3Helper complete;
    // Loading must succeed even though MP3Stop is absent from this library.
    EXPECT_TRUE(complete.load(copyOf(folder, "music_library_standin.dll").c_str()))
        << "the stand-in has no \"MP3Stop\", which may be missing";
    Mp3Helper incomplete;
    // A library lacking one of the other functions must fail to load.
    EXPECT_FALSE(incomplete.load(copyOf(folder, "music_library_incomplete.dll").c_str()));
}

TEST(LibraryBindingTest, BackgroundMusicPlaysOnPlayerZeroAndEndsWithItsLastCallAtExit)
{
    TempFolder folder;
    Mp3Helper helper;
    const std::string copy = copyOf(folder, "music_library_standin.dll");
    ASSERT_TRUE(helper.load(copy.c_str()));
    // A second reference keeps the stand-in's record readable after the helper lets go of it.
    HMODULE standIn = LoadLibraryA(copy.c_str());
    // Returns the library's record of calls as text, one "Name(player)" entry per call.
    const auto calls = reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(GetProcAddress(standIn, "StandInCalls")));
    ASSERT_NE(calls, nullptr);
    // With no musicPath set, nothing starts and musicPlaying stays false.
    EXPECT_FALSE(helper.startMusic()) << "no music file";
    EXPECT_FALSE(helper.musicPlaying);
    helper.musicPath = ByteString("music.mp3");
    ASSERT_TRUE(helper.startMusic());
    EXPECT_TRUE(helper.musicPlaying);
    EXPECT_STREQ(calls(), "MP3Init(0) MP3SetPriority(0) MP3SetDevice(0) MP3Open(0) MP3Play(0) ");
    // The library holds the first status byte while it plays.
    EXPECT_EQ(helper.statusBytes[0], 0);
    // Once conversionRunning is set, the record shows MP3DeInit for player 1 as well as for player
    // 0.
    helper.conversionRunning = true;
    helper.shutDown();
    EXPECT_STREQ(calls(), "MP3Init(0) MP3SetPriority(0) MP3SetDevice(0) MP3Open(0) MP3Play(0) MP3DeInit(0) MP3DeInit(1) ");
    EXPECT_FALSE(helper.loaded());
    EXPECT_FALSE(helper.musicPlaying || helper.conversionRunning);
    // Releases the extra reference taken above.
    FreeLibrary(standIn);
}

TEST(LibraryBindingTest, DestroyingABindingUnloadsItAndDeletesTheCopy)
{
    TempFolder folder;
    const std::string copy = copyOf(folder, "plugin_standin.dll");
    {
        PluginLibrary plugin;
        ASSERT_TRUE(plugin.load(copy.c_str()));
        EXPECT_TRUE(plugin.hasOnMessage());
        EXPECT_NE(plugin.entry("EntryPoint0"), nullptr);
        // An entry the library does not export comes back as nullptr.
        EXPECT_EQ(plugin.entry("EntryPoint13"), nullptr);
    }
    // Leaving the scope destroys the binding, which unloads the library and deletes its copy.
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST(LibraryBindingTest, AFileThatIsNoLibraryDoesNotLoad)
{
    TempFolder folder;
    const std::string notALibrary = folder.file("broken.dll");
    // The file begins like an executable but is nothing more, so the load must fail and leave the
    // helper unloaded.
    std::ofstream(notALibrary, std::ios::binary) << "MZ but nothing more";
    JpegHelper helper;
    EXPECT_FALSE(helper.load(notALibrary.c_str()));
    EXPECT_FALSE(helper.loaded());
}

} // namespace
