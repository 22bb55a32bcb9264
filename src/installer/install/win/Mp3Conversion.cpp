/*
 * Converts the package's listed MP3 files to WAV through the loaded MP3 helper, and handles Cancel
 * while a conversion or music playback is running. convertMp3Files starts the helper with
 * mp3Progress as its progress callback. It then converts each listed file in turn, polling for
 * completion while keeping the window responsive. Each finished WAV is added to the uninstall file
 * list and its MP3 removed. confirmCancelDuringInstallation suspends the conversion while the user
 * is asked and, on leaving, stops and closes both players and shuts the helper down; it shares the
 * helper's conversionRunning and musicPlaying flags with the conversion loop.
 */
#include "installer/install/Mp3Conversion.h"
#include "installer/state/UninstallLists.h"

#include "installer/install/InstallEngine.h"
#include "installer/install/InstallFileSystem.h"
#include "installer/install/InstallRun.h"
#include "installer/install/ListedPaths.h"
#include "installer/state/InstallerState.h"
#include "installer/text/win/TextConversion.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr int kMusicPlayer = 0;
constexpr int kConversionPlayer = 1;
constexpr std::size_t kConvertingStatus = 128;
constexpr std::size_t kDeviceFailed = 129;
constexpr std::size_t kOpenFailed = 130;
constexpr std::size_t kInitFailed = 131;

// Progress callback: the byte count is read as unsigned 32 bits and scaled against the package's
// MP3 total, so 5,000,000 of 20,000,000 bytes gives 25 percent. A zero total skips the update to
// avoid dividing by zero, and any exception is swallowed because the function is noexcept.
int mp3Progress(std::int32_t bytes) noexcept
{
    try {
        const std::uint64_t total = gPackageToc.mp3Bytes;
        if (total != 0) {
            const auto done = static_cast<std::uint64_t>(static_cast<std::uint32_t>(bytes));
            setProgress(static_cast<std::int32_t>(done * 100 / total), done);
        }
    } catch (...) {
    }
    return 0;
}

void showLanguageError(std::size_t index)
{
    ByteString text = gLanguageTexts[index];
    showInstallError(text.cStr());
}

void logInstalledFile(const ByteString& path)
{
    addListEntry(ByteString(path).cStr(), gUninstallLog.files);
}

void pumpPendingMessages()
{
    // A pump supplied by the view takes precedence over the local message loop.
    if (gInstallView.pumpMessages) {
        gInstallView.pumpMessages();
        return;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is posted again so the application's own message loop still sees it and ends.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void showStatus(const std::string& path)
{
    if (gFlags.silent || !gInstallView.statusLine)
        return;
    // Names inside the installer are UTF-8 already, as the status line takes them.
    ByteString status = gLanguageTexts[kConvertingStatus];
    gInstallView.statusLine((std::string(status.cStr()) + " " + path).c_str());
}

bool convertMp3File(const std::string& base)
{
    const std::string source = base + ".mp3";
    const std::string target = base + ".wav";
    // base has no extension: "C:\Music\song" converts song.mp3 into song.wav in the same folder.
    switch (gMp3Helper.startConversion(target.c_str(), source.c_str())) {
    case Mp3Helper::ConversionStart::DeviceFailed: showLanguageError(kDeviceFailed); return false;
    case Mp3Helper::ConversionStart::OpenFailed: showLanguageError(kOpenFailed); return false;
    case Mp3Helper::ConversionStart::Started: break;
    }
    while (!gMp3Helper.conversionFinished()) {
        pumpPendingMessages();
        // A Cancel answered while waiting has stopped the library and logged the half file.
        if (!gMp3Helper.conversionRunning)
            return false;
        Sleep(5);
    }
    // Only after completion is the WAV added to the uninstall list, the player closed and the
    // source MP3 deleted.
    logInstalledFile(gMp3Helper.wavPath);
    gMp3Helper.callPlayer("MP3Close", kConversionPlayer);
    gMp3Helper.endConversion();
    gMp3Helper.conversionRunning = false;
    installFileSystem().remove(source);
    return true;
}

} // namespace

bool convertMp3Files()
{
    if (!gMp3Helper.loaded() || !gMp3Helper.beginConversions(mp3Progress)) {
        showLanguageError(kInitFailed);
        return false;
    }
    for (const std::string& path : listedPaths(gPackageToc.mp3Files)) {
        // A path of fewer than four characters cannot hold a ".mp3" ending to strip, so it is
        // skipped.
        if (path.size() < 4)
            continue;
        showStatus(path);
        // The first failed file stops the whole run before MP3DeInit is called.
        if (!convertMp3File(path.substr(0, path.size() - 4)))
            return false;
    }
    gMp3Helper.callPlayer("MP3DeInit", kConversionPlayer);
    gMp3Helper.conversionRunning = false;
    return true;
}

bool confirmCancelDuringInstallation(const std::function<bool()>& confirmExit)
{
    if (gMp3Helper.conversionRunning)
        gMp3Helper.callPlayer("MP3Suspend", kConversionPlayer);
    // An empty confirmExit counts as agreeing to leave.
    const bool leave = !confirmExit || confirmExit();
    if (gMp3Helper.conversionRunning)
        gMp3Helper.callPlayer("MP3Resume", kConversionPlayer);
    if (!leave)
        return false;
    Sleep(10);
    const bool music = gMp3Helper.musicPlaying;
    const bool converting = gMp3Helper.conversionRunning;
    if (music || converting) {
        if (music)
            gMp3Helper.callPlayer("MP3Stop", kMusicPlayer);
        if (converting)
            gMp3Helper.callPlayer("MP3Stop", kConversionPlayer);
        // The pause gives the players time to stop before the partial WAV is logged and the
        // players are closed.
        Sleep(500);
        if (converting && !gMp3Helper.wavPath.empty())
            logInstalledFile(gMp3Helper.wavPath);
        if (music)
            gMp3Helper.callPlayer("MP3Close", kMusicPlayer);
        if (converting)
            gMp3Helper.callPlayer("MP3Close", kConversionPlayer);
    }
    // The last call for each active player, then the library goes and both flags are cleared.
    gMp3Helper.shutDown();
    return true;
}
