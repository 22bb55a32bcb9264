#include "InitializeInstaller.h"

#include "BusyNote.h"
#include "WizardStart.h"

#include "installer/install/InstallEngine.h"
#include "installer/install/PluginCalls.h"
#include "installer/package/PackageResources.h"
#include "installer/state/InstallerState.h"
#include "installer/state/UserInformation.h"
#include "installer/state/win/InstallerMessageBox.h"
#include "installer/system/FreeSpace.h"
#include "installer/system/win/Registry.h"
#include "installer/text/win/TextConversion.h"
#include "installer/variables/TextExpansion.h"
#include "installer/variables/VariableApi.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace {

constexpr int kDestinationNotFound = -20;
const char* const kDestinationNotFoundText = "Couldn't read destination directory from registry. Aborting";

// An update takes its destination from where the product said it lies.
int readDestinationFromRegistry()
{
    if ((gInstallerContext.optionWord & kOptionDestinationFromRegistry) == 0)
        return 1;
    expandFolderVariables(gPackageToc.destinationKey);
    expandFolderVariables(gPackageToc.destinationValueName);
    std::vector<std::uint8_t> value;
    const HKEY root = predefinedRootKey(gPackageToc.destinationRegistryRoot);
    if (readRegistryBytes(root, gPackageToc.destinationKey.cStr(), gPackageToc.destinationValueName.cStr(), &value)
        == 1) {
        gPackageToc.installDir = registryBytesText(value);
        if (gPackageToc.installDir.empty() || gPackageToc.installDir.at(gPackageToc.installDir.length() - 1) != '\\')
            gPackageToc.installDir.appendChar('\\');
        return 1;
    }
    if (!gPackageToc.installDir.empty())
        return 1;
    const char* text = getVariableText("<__Internal_DirNotFound__>");
    errorBox(nullptr, text ? text : kDestinationNotFoundText, nullptr);
    return kDestinationNotFound;
}

void measureFreeSpace()
{
    // The destination's own root: a network share is measured as the share, not as a drive
    // named after the path's first letter.
    gPackageToc.freeSpace = destinationFreeSpace();
}

bool showsBusyNote()
{
    return !gFlags.silent && !gPackageToc.extractorMode && !gPackageToc.runFromFolderMode;
}

std::unique_ptr<BusyNote> showInitializingNote()
{
    if (!showsBusyNote())
        return nullptr;
    const char* text = getVariableText("<__Internal_Initializing__>");
    const char* caption = getVariableText("<__Internal_InitializingTitle__>");
    return std::make_unique<BusyNote>(text, caption);
}

} // namespace

int initializeInstaller()
{
    readUserInformationWhenUsed();
    const int destination = readDestinationFromRegistry();
    if (destination < 0)
        return destination;
    measureFreeSpace();
    const std::unique_ptr<BusyNote> note = showInitializingNote();
    const int resources = loadPackageResources();
    if (resources < 0)
        return resources;
    if (!gFlags.silent && !prepareWizardWindows())
        return kMainWindowNotMade;
    // The plug-in's first calls: its table of services, then start-up; step 0's lists run either
    // way.
    callAdvancedEntry();
    callEntryPoint0();
    if (!gFlags.silent) {
        showMainWindow();
        // The background music plays until the installer ends; when it cannot start, the
        // installer goes on without it.
        gMp3Helper.startMusic();
    }
    return 1;
}
