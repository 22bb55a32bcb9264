/*
 * Holds the run's globals (state, view, operations) and the services beside them: the replaceable
 * message box, error boxes, the check for unconnected operations, the reset between runs and the
 * lookup of files this run created.
 */
#include "installer/install/InstallRun.h"

#include "installer/install/InstallName.h"

#include "installer/state/InstallerRunRules.h"
#include "installer/system/ErrorBox.h"

InstallRunState gInstallRun;
InstallView gInstallView;
InstallOperations gInstallOperations;

namespace {
InstallMessageBox currentBox = nullptr;
}

// Returns the previous box so a caller can put it back; null sends every question to the silent
// answer.
InstallMessageBox setInstallMessageBox(InstallMessageBox box)
{
    InstallMessageBox previous = currentBox;
    currentBox = box;
    return previous;
}

int askUser(const char* text, std::uint32_t type)
{
    // Without a box, or in a silent run, silentMessageBoxAnswer gives the answer for the type and
    // nothing is shown.
    if (currentBox && !gFlags.silent)
        return currentBox(text, type);
    return silentMessageBoxAnswer(type);
}

void showInstallError(const char* text)
{
    showErrorBox(text);
}

std::vector<std::string> unconnectedOperations(const InstallOperations& o)
{
    const std::pair<bool, const char*> operations[] = {
        {bool(o.pluginStepsBeforeRun), "plug-in steps 1 to 10"},
        {bool(o.prerequisites), "prerequisite setups"},
        {bool(o.expandEntryTables), "variables in the entry tables"},
        {bool(o.convertMp3Files), "MP3 to WAV conversion"},
        {bool(o.convertJpegFiles), "JPEG to BMP conversion"},
        {bool(o.writeRegistry), "registry"},
        {bool(o.writeIniEntries), "INI entries"},
        {bool(o.editTextFiles), "text-file entries"},
        {bool(o.createShortcuts), "shortcuts"},
        {bool(o.countSharedLibraries), "shared-library counts"},
        {bool(o.registerFiles), "library registration"},
        {bool(o.applyPendingRenames), "renames at restart"},
        {bool(o.commitUninstallData), "commit of the uninstall data"},
        {bool(o.pluginStepsAfterRun), "plug-in steps 11 to 13"},
        {bool(o.notifyAssociationsChanged), "notice of changed file associations"},
    };
    // Names come in the table's order, one per unset function.
    std::vector<std::string> missing;
    for (const auto& [connected, name] : operations)
        if (!connected)
            missing.emplace_back(name);
    return missing;
}

void resetInstallRun()
{
    // The tracker is copied out and back so that the fresh state does not drop its high-water
    // marks.
    ProgressTracker progress = gInstallRun.progress;
    gInstallRun = InstallRunState();
    gInstallRun.progress = progress;
}

bool createdByThisRun(const std::string& path)
{
    // The lookup uses the collapsed form, so it finds the file only if the set holds that same
    // form.
    return gInstallRun.createdFiles.count(collapseDoubleBackslashes(path)) != 0;
}
