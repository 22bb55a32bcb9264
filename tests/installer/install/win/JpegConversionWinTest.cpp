// The JPEG phase through the image library: each installed JPEG becomes a BMP beside it, logged
// in its place; files exempt from conversion stay JPEG.
#include "installer/install/ConnectedOperations.h"
#include "installer/install/FileInstallTestSupport.h"
#include "installer/install/InstallEngine.h"
#include "installer/install/JpegConversion.h"
#include "installer/system/LibraryFileName.h"
#include "installer/system/win/BesideTestProgram.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Unloading deletes the library's file, as it does with the installer's temporary copy: the
// tests load a copy of the stand-in.
bool loadImageLibraryCopy(const std::string& copy)
{
    fs::copy_file(besideTestProgram("image_library_standin.dll"), copy);
    return gJpegHelper.load(copy.c_str());
}

} // namespace

TEST_F(FileInstallTest, JpegFilesBecomeBitmapsThroughTheImageLibrary)
{
    ASSERT_TRUE(loadImageLibraryCopy(file("image_library.dll")));
    const Bytes picture = sampleContent(4000, 19);
    nlohmann::json exempt = entry("keep.jpg", picture);
    exempt["flags"] = 0x100u;
    writePackage({{"files", {entry("pictures/photo.jpg", picture), exempt}}});
    gInstallerContext.packageOptions = kPackageJpegToBmp;
    gInstallOperations = connectedOperations();
    gInstallOperations.convertJpegFiles = convertJpegFiles;

    EXPECT_EQ(runInstallation(nullptr), 1);
    gInstallOperations = InstallOperations();
    gInstallerContext.packageOptions = 0;
    gPackageToc.jpegFiles = ByteString();
    gJpegHelper.unload();

    EXPECT_EQ(filesBelow(destination), (std::vector<std::string>{"keep.jpg", "pictures/photo.BMP"}));
    EXPECT_EQ(fileBytes(installed("pictures/photo.BMP")), picture);
    EXPECT_EQ(loggedFiles(), (std::vector<std::string>{installed("pictures/photo.jpg"), installed("keep.jpg"),
                                                       installed("pictures/photo.BMP")}));
}

namespace {

struct ShownBox {
    std::string caption;
    std::string text;
    std::atomic<bool> done{false};
};

BOOL CALLBACK findShownBox(HWND window, LPARAM found)
{
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Waits for a message box of the given thread, notes its caption and text and closes it.
void readAndCloseBox(DWORD threadId, ShownBox& shown)
{
    for (int tries = 0; tries < 6000 && !shown.done; ++tries) {
        Sleep(10);
        HWND box = nullptr;
        EnumThreadWindows(threadId, findShownBox, reinterpret_cast<LPARAM>(&box));
        if (!box)
            continue;
        char text[256] = {};
        GetWindowTextA(box, text, sizeof text);
        shown.caption = text;
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        shown.text = text;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        shown.done = true;
    }
}

} // namespace

namespace {

// A name the installer keeps in UTF-8, as the file system takes it.
fs::path onDisk(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

void writeTextOnDisk(const std::string& utf8, const std::string& text)
{
    std::ofstream(onDisk(utf8), std::ios::binary) << text;
}

} // namespace

TEST_F(FileInstallTest, ADecompressionErrorIsShownInTheLibrarysWordsAndStopsTheConversions)
{
    ASSERT_TRUE(loadImageLibraryCopy(file("image_library.dll")));
    // In a folder no code page holds, the library writes to the short name of a file made for it:
    // a failed conversion takes that file away again.
    for (const char* folder : {"plain", "Pr\xC3\xBC" "fung-\xE6\x97\xA5\xE6\x9C\xAC"}) {
        const std::string place = file(folder);
        fs::create_directories(onDisk(place));
        const std::string broken = place + "\\broken.jpg";
        const std::string later = place + "\\later.jpg";
        writeTextOnDisk(broken, "bad picture");
        writeTextOnDisk(later, "\xFF\xD8 fine");
        gPackageToc.jpegFiles = ByteString((broken + "\r\n" + later + "\r\n").c_str());

        ShownBox shown;
        std::thread reader(readAndCloseBox, GetCurrentThreadId(), std::ref(shown));
        const bool converted = convertJpegFiles();
        reader.join();
        gPackageToc.jpegFiles = ByteString();

        EXPECT_FALSE(converted) << folder;
        EXPECT_EQ(shown.caption, "JPEG Decompression error") << folder;
        EXPECT_EQ(shown.text, "Not a JPEG file: starts with 0x62 0x61") << folder;
        EXPECT_TRUE(fs::exists(onDisk(broken))) << folder << ": a JPEG that was not converted stays";
        EXPECT_FALSE(fs::exists(onDisk(place + "\\broken.BMP"))) << folder;
        EXPECT_FALSE(fs::exists(onDisk(place + "\\later.BMP"))) << folder << ": the conversions stop at the first failure";
        EXPECT_TRUE(loggedFiles().empty()) << folder;
    }
    gJpegHelper.unload();
}

// On a volume whose short names are switched off, a JPEG in a folder the ANSI code page cannot
// spell still becomes its BMP: the library is given names it opens, and nothing else is left.
TEST_F(FileInstallTest, WithoutShortNamesJpegFilesInFoldersOfNoCodePageAreConverted)
{
    ASSERT_TRUE(loadImageLibraryCopy(file("image_library.dll")));
    setShortNameQuery([](const std::wstring&) { return std::wstring(); });
    const std::string place = file("Pr\xC3\xBC" "fung-\xE6\x97\xA5\xE6\x9C\xAC");
    fs::create_directories(onDisk(place));
    const std::string photo = place + "\\Foto.jpg";
    const std::string song = place + "\\\xE9\x9F\xB3.jpg";
    writeTextOnDisk(photo, "\xFF\xD8 photo");
    writeTextOnDisk(song, "\xFF\xD8 song");
    gPackageToc.jpegFiles = ByteString((photo + "\r\n" + song + "\r\n").c_str());

    const bool converted = convertJpegFiles();
    setShortNameQuery(nullptr);
    gPackageToc.jpegFiles = ByteString();
    gJpegHelper.unload();

    EXPECT_TRUE(converted);
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(onDisk(place))) {
        const std::u8string name = item.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Foto.BMP", "\xE9\x9F\xB3.BMP"}));
    std::ifstream bmp(onDisk(place + "\\\xE9\x9F\xB3.BMP"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bmp), std::istreambuf_iterator<char>()), "\xFF\xD8 song");
    EXPECT_EQ(loggedFiles(), (std::vector<std::string>{place + "\\Foto.BMP", place + "\\\xE9\x9F\xB3.BMP"}));
}

TEST_F(FileInstallTest, TheImageLibrarysProgressMovesThePhaseBarOverAllFiles)
{
    ASSERT_TRUE(loadImageLibraryCopy(file("image_library.dll")));
    const std::string first = file("first.jpg");
    const std::string second = file("second.jpg");
    writeText(first, std::string(1000, 'a'));
    writeText(second, std::string(3000, 'b'));
    gPackageToc.jpegFiles = ByteString((first + "\r\n" + second + "\r\n").c_str());
    gPackageToc.jpegBytes = 4000;
    gInstallerContext.packageOptions = kPackageJpegToBmp;
    // A phase of its own, so the bar starts again.
    gInstallRun.phase = 2;
    setProgress(0, 0);
    gInstallRun.phase = 3;
    std::vector<std::int32_t> bar;
    gInstallView.setPhaseBar = [&](std::int32_t percent) { bar.push_back(percent); };

    EXPECT_TRUE(convertJpegFiles());
    gInstallView = InstallView();
    gInstallerContext.packageOptions = 0;
    gPackageToc.jpegFiles = ByteString();
    gPackageToc.jpegBytes = 0;
    gJpegHelper.unload();

    // 50 % of the first file's 1000 bytes, all of it, then 50 % and 100 % of the next 3000.
    EXPECT_EQ(bar, (std::vector<std::int32_t>{13, 25, 63, 100}));
    EXPECT_EQ(loggedFiles(), (std::vector<std::string>{file("first.BMP"), file("second.BMP")}));
}
