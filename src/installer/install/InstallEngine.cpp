/*
 * Drives one whole installation run through a fixed order of phases and keeps the progress bars
 * and slideshow in step with it. runInstallation resets the run state and refuses to start unless
 * every operation in gInstallOperations is connected. It then installs the files, runs the
 * conversion, registry, INI, text-file, shortcut and registration operations, and commits the
 * uninstall data, after which the moved-aside old files are deleted. Each phase passes through
 * enterPhase, which records the phase and resets the bars. setProgress turns a phase percentage
 * into bar and slide updates through the run's progress accounting, and all of these share the
 * state in gInstallRun.
 */
#include "installer/install/InstallEngine.h"

#include "installer/install/FileInstaller.h"
#include "installer/install/InstallFileSystem.h"
#include "installer/install/InstallRun.h"
#include "installer/install/ProgressAccounting.h"
#include "installer/install/StepLists.h"
#include "installer/package/OwnTextLanguage.h"
#include "installer/system/DriveRoot.h"
#include "installer/system/FreeSpace.h"
#include "installer/variables/ProgramGroupFolder.h"
#include "installer/variables/UninstallerPath.h"

#include <string>
#include <thread>
#include <vector>

namespace {

// Indices into gLanguageTexts for the status lines and error boxes of the later phases.
constexpr std::size_t kRegistryStatus = 132;
constexpr std::size_t kRegistryFailed = 133;
constexpr std::size_t kIniStatus = 134;
constexpr std::size_t kTextFilesStatus = 136;
constexpr std::size_t kShortcutsStatus = 137;
constexpr std::size_t kShortcutsFailed = 138;
constexpr std::size_t kRegistrationStatus = 139;
constexpr std::int32_t kFreeSpaceAvailableToCaller = 1;

// Header fields of the byte totals: bytes required, then the JPEG, MP3 and other totals.
struct TotalsFields {
    std::uint32_t required, jpeg, mp3, other;
};
// Offsets in the package header, each read as a big-endian 32-bit value. The other total ends 4
// bytes after its offset, so the minimal fields need a header of at least 228 bytes and the
// typical fields 232.
constexpr TotalsFields kMinimalTotals{200, 208, 212, 224};
constexpr TotalsFields kTypicalTotals{204, 216, 220, 228};

// The run's own words, in the language of the set in use.
const char* const kFilesNotInstalled = "These files could not be installed:";
const char* const kFilesNotInstalledGerman = "Diese Dateien konnten nicht installiert werden:";
const char* const kOperationsNotConnected = "The installation cannot run. These steps are not connected:";

void showFilesNotInstalled(const std::vector<std::string>& paths)
{
    // The German text is used only when the language set's ID maps to German; any other language
    // gets the English line. Each path then follows on its own CRLF line.
    std::string text = ownTextLanguage(gPackageToc.languageSetLangId) == OwnTextLanguage::German
                           ? kFilesNotInstalledGerman
                           : kFilesNotInstalled;
    for (const std::string& path : paths)
        text += "\r\n" + path;
    showInstallError(text.c_str());
}

// The totals are read from the package table at each call, so values changed by
// applySelectedTotals reach the next progress update.
ProgressTotals currentTotals()
{
    ProgressTotals totals;
    totals.other = gPackageToc.otherBytes;
    totals.mp3 = gPackageToc.mp3Bytes;
    totals.jpeg = gPackageToc.jpegBytes;
    totals.mp3ToWav = (gInstallerContext.packageOptions & kPackageMp3ToWav) != 0;
    totals.jpegToBmp = (gInstallerContext.packageOptions & kPackageJpegToBmp) != 0;
    return totals;
}

// Both phase fields are kept equal. The status line changes only for a non-zero text index, in a
// run with windows and a connected callback, and the bars restart from 0 for the new phase.
void enterPhase(std::int32_t phase, std::size_t statusText = 0)
{
    gInstallRun.phase = phase;
    gPackageToc.phase = phase;
    if (statusText != 0 && !gFlags.silent && gInstallView.statusLine) {
        ByteString text = gLanguageTexts[statusText];
        gInstallView.statusLine(text.cStr());
    }
    setProgress(0, 0);
}

// Runs an operation of a later phase. Every operation is connected before a run starts
// (unconnectedOperations), so none is ever skipped here.
bool perform(const std::function<bool()>& operation)
{
    return operation();
}

// The run does not start without all its operations: one nobody connected would pass for done.
bool everyOperationConnected()
{
    // The names of all missing operations go into one error box, one per line.
    const std::vector<std::string> missing = unconnectedOperations(gInstallOperations);
    if (missing.empty())
        return true;
    std::string text = kOperationsNotConnected;
    for (const std::string& name : missing)
        text += "\r\n" + name;
    showInstallError(text.c_str());
    return false;
}

// After the run, with windows: the program group opens when the package asks for it and the
// slideshow's image leaves the background.
void closeRunWithWindows()
{
    const std::uint32_t options = gInstallerContext.optionWord;
    // The group counts as having items when the package has shortcuts or the no-uninstaller bit is
    // clear. An extractor run never opens it.
    const bool groupHasItems = !gPackageToc.shortcuts.empty() || (options & kOptionNoUninstaller) == 0;
    if (!gPackageToc.extractorMode && (options & kOptionOpenProgramGroup) && groupHasItems) {
        ByteString folder = programGroupFolder();
        stepSystem().shellExecute("open", folder.cStr(), nullptr, "", false);
    }
    if (gInstallView.endSlideshow)
        gInstallView.endSlideshow();
}

void showLanguageError(std::size_t index)
{
    ByteString text = gLanguageTexts[index];
    showInstallError(text.cStr());
}

bool installPhaseFiles()
{
    enterPhase(kPhaseFiles);
    // A false from installFiles stops the run at once. Files that merely failed let the phase end,
    // but their list is shown and the run still stops.
    if (!installFiles())
        return false;
    if (gInstallRun.failedFiles.empty())
        return true;
    showFilesNotInstalled(gInstallRun.failedFiles);
    return false;
}

// The uninstaller is written under its whole name or not at all: a name too long is refused
// before anything is installed.
bool uninstallerNameFits()
{
    // With no uninstaller name template there is nothing to measure.
    if (gPackageToc.uninstallerNameTemplate.empty())
        return true;
    ByteString path = uninstallerPath();
    if (path.length() <= kUninstallerPathLimit)
        return true;
    ByteString text;
    text.format("The uninstaller's path is longer than %d bytes: %s", static_cast<int>(kUninstallerPathLimit),
                path.cStr());
    showInstallError(text.cStr());
    return false;
}

bool createInstallFolder()
{
    ByteString installDir = gPackageToc.installDir;
    // Three bytes or fewer, such as C:\, is a drive root and needs no folder; an extractor run
    // makes none either.
    if (installDir.length() <= 3 || gPackageToc.extractorMode)
        return true;
    return installFileSystem().createFolders(installDir.cStr(), false);
}

void deleteAsideFiles()
{
    // Clearing the list makes a second call delete nothing.
    for (const std::string& aside : gInstallRun.asideFiles)
        installFileSystem().remove(aside);
    gInstallRun.asideFiles.clear();
}

} // namespace

void setProgress(std::int32_t phasePercent, std::uint64_t done)
{
    // A silent run has no bars, no slides and no pacing, so it never waits here.
    if (gFlags.silent)
        return;
    const std::int32_t images = static_cast<std::int32_t>(gPackageToc.slideshowPaths.size());
    const ProgressUpdate update = gInstallRun.progress.update(gInstallRun.phase, phasePercent, done, currentTotals(), images);
    if (update.phaseBar && gInstallView.setPhaseBar)
        gInstallView.setPhaseBar(*update.phaseBar);
    if (update.overallBar && gInstallView.setOverallBar)
        gInstallView.setOverallBar(*update.overallBar);
    // The slide is recorded as shown only when the view reports it was displayed.
    if (update.slide && gInstallView.showSlide && gInstallView.showSlide(*update.slide))
        gInstallRun.progress.slideShown(*update.slide);
    const std::int32_t duration = gSlideshowSettings.durationSeconds;
    if (images >= 1 && images <= 100 && duration > 0) {
        // At 100 % the run has lasted at least the slideshow's duration.
        InstallFileSystem& fs = installFileSystem();
        // Pacing applies with 1 to 100 images and a positive duration: each overall percent must
        // wait duration × 10 ticks from the run's start. At 50 % of a 60-second show that is 30000
        // ticks, and at 100 % it is duration × 1000.
        const std::uint64_t due = static_cast<std::uint64_t>(update.overall) * static_cast<std::uint64_t>(duration) * 10;
        // The difference is taken in 32 bits, so a tick count that wraps past zero still gives the
        // elapsed time. Messages are pumped so the window keeps responding while it waits.
        while (static_cast<std::uint32_t>(fs.tickCount() - gInstallRun.runStartTick) < due) {
            if (gInstallView.pumpMessages)
                gInstallView.pumpMessages();
            std::this_thread::yield();
        }
    }
    if (gInstallView.pumpMessages)
        gInstallView.pumpMessages();
}

void applySelectedTotals()
{
    const std::int32_t type = gPackageToc.installationType;
    // Other installation types keep the totals already in the package table.
    if (type != kMinimalInstallation && type != kTypicalInstallation)
        return;
    const TotalsFields& fields = type == kMinimalInstallation ? kMinimalTotals : kTypicalTotals;
    // A header too short for the chosen fields leaves the totals unchanged instead of reading past
    // its end.
    if (gPackageHeader.length() < fields.other + 4)
        return;
    gPackageToc.bytesRequired = gPackageHeader.readBE32(fields.required);
    gPackageToc.jpegBytes = gPackageHeader.readBE32(fields.jpeg);
    gPackageToc.mp3Bytes = gPackageHeader.readBE32(fields.mp3);
    gPackageToc.otherBytes = gPackageHeader.readBE32(fields.other);
}

std::uint64_t destinationFreeSpace()
{
    ByteString installDir = gPackageToc.installDir;
    const std::string root = driveRootOf(installDir.cStr());
    // A folder with no drive root gives 0 free bytes.
    if (root.empty())
        return 0;
    return getFreeSpace(root.c_str(), kFreeSpaceAvailableToCaller);
}

// Returns 1 when the uninstall data was committed and 0 when the run stopped; skipped files still
// give 1.
std::uint8_t runInstallation(OpaqueHandle pageWindow)
{
    // The reset comes first so that nothing from an earlier run affects the checks below.
    resetInstallRun();
    if (!everyOperationConnected())
        return 0;
    gInstallRun.pageWindow = pageWindow;
    // The start tick is the zero point of the slideshow pacing in setProgress.
    gInstallRun.runStartTick = installFileSystem().tickCount();
    if (!gPackageToc.slideshowPaths.empty() && !gFlags.silent && gInstallView.measureSlideshow)
        gInstallView.measureSlideshow();

    if (gFlags.silent) {
        // Only a silent run makes these checks here. A silent run without enough free space ends
        // with 0 and shows no message.
        if (!perform(gInstallOperations.pluginStepsBeforeRun) || !perform(gInstallOperations.prerequisites))
            return 0;
        if (gPackageToc.bytesRequired > gPackageToc.freeSpace)
            return 0;
    }
    // Both checks come before any file is written.
    if (!uninstallerNameFits() || !createInstallFolder())
        return 0;
    // The result is ignored: the run goes on whether or not the tables were expanded.
    perform(gInstallOperations.expandEntryTables);

    if (!installPhaseFiles())
        return 0;
    if (gInstallerContext.packageOptions & kPackageMp3ToWav) {
        enterPhase(kPhaseMp3);
        if (!perform(gInstallOperations.convertMp3Files))
            return 0;
    }
    if (gInstallerContext.packageOptions & kPackageJpegToBmp) {
        enterPhase(kPhaseJpeg);
        if (!perform(gInstallOperations.convertJpegFiles))
            return 0;
    }
    enterPhase(kPhaseRegistry, kRegistryStatus);
    // treeBuilt is set before the registry is written, whether or not that write succeeds.
    gUninstallLog.treeBuilt = true;
    if (!perform(gInstallOperations.writeRegistry)) {
        showLanguageError(kRegistryFailed);
        return 0;
    }
    enterPhase(kPhaseIni, kIniStatus);
    // The INI and text-file results are ignored, and a shortcut failure only shows its error; in
    // every case the run goes on.
    perform(gInstallOperations.writeIniEntries);
    enterPhase(kPhaseTextFiles, kTextFilesStatus);
    perform(gInstallOperations.editTextFiles);
    enterPhase(kPhaseShortcuts, kShortcutsStatus);
    if (!perform(gInstallOperations.createShortcuts))
        showLanguageError(kShortcutsFailed);
    enterPhase(kPhaseRegistration, kRegistrationStatus);
    // Counting and registration run only when there is something for them to process.
    if (!gInstallRun.sharedLibraries.empty())
        perform(gInstallOperations.countSharedLibraries);
    if (!gPackageToc.registrationQueue.empty())
        perform(gInstallOperations.registerFiles);
    // With windows the finish page hands the renames over (it offers the restart they wait for);
    // a silent run has no finish page and hands them over here.
    if (!gPackageToc.renamePairs.empty()) {
        if (gFlags.silent)
            perform(gInstallOperations.applyPendingRenames);
        else
            gInstallRun.notPerformed.emplace_back("renames at restart");
    }
    // A failed commit returns before the aside files are deleted, so they stay on disk.
    if (!perform(gInstallOperations.commitUninstallData))
        return 0;
    // Committed: the old contents are no longer needed for a rollback.
    deleteAsideFiles();
    // The last phase stands at 99 %; a committed run shows both bars full.
    gInstallRun.phase = kPhaseFinished;
    setProgress(100, 0);
    if (gFlags.silent)
        perform(gInstallOperations.pluginStepsAfterRun);
    else
        closeRunWithWindows();
    // Extractor runs skip the notice that file associations changed.
    if (!gPackageToc.extractorMode)
        gInstallOperations.notifyAssociationsChanged();
    // Skipped files are listed after the run completes, but they do not turn the result into a
    // failure.
    if (!gInstallRun.skippedFiles.empty())
        showFilesNotInstalled(gInstallRun.skippedFiles);
    return 1;
}
