// The installer program's wiring: after the one connection at its start, every hook that its
// libraries call is the program's real service, never an empty slot or a stand-in. The test
// program holds nothing else, because the connection is process-wide.
#include "installer/app/CoreHooks.h"

#include "installer/install/InstallRun.h"
#include "installer/install/PluginCalls.h"
#include "installer/install/StepLists.h"
#include "installer/memory/FatalError.h"
#include "installer/package/ExtractionHooks.h"
#include "installer/package/NextVolumePrompt.h"
#include "installer/state/InstallerShutdown.h"
#include "installer/system/DirectoryCreation.h"
#include "installer/state/win/InstallerMessageBox.h"
#include "installer/system/ErrorBox.h"
#include "installer/variables/FileSearchNote.h"
#include "installer/wizard/win/FinishPage.h"
#include "installer/wizard/win/PageServices.h"
#include "installer/wizard/win/StepSystemWin.h"
#include "installer/wizard/win/TemplatePage.h"
#include "installer/wizard/win/WizardNavigator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Gives back the names whose flag is false, in the order given. When every slot is set the result
// is empty, so comparing it with an empty vector makes a failure print exactly which slots are
// missing.
std::vector<std::string> emptySlots(std::initializer_list<std::pair<bool, const char*>> slots)
{
    std::vector<std::string> missing;
    for (const auto& [connected, name] : slots)
        if (!connected)
            missing.emplace_back(name);
    return missing;
}

// Compares addresses, so the connected step system must be the very object that
// windowsStepSystem() returns, not a copy of it.
TEST(InstallerServices, StepListsActOnTheSystemOnlyOnceTheProgramConnectedIt)
{
    // Empties the slot first. The connection is process-wide and may already have been made, so
    // without this the throw check would depend on which test ran before.
    setStepSystem(nullptr);
    EXPECT_THROW(stepSystem(), std::logic_error);
    // Connects again after the slot was emptied; only this call may fill it.
    connectInstallerServices();
    EXPECT_EQ(&stepSystem(), &windowsStepSystem());
}

// Connects first, so the checks below hold whether or not another test already connected the
// services.
TEST(InstallerServices, EveryHookTheLibrariesCallIsConnected)
{
    connectInstallerServices();
    // unconnectedOperations lists the operations left empty in gInstallOperations; none may be
    // left.
    EXPECT_EQ(unconnectedOperations(gInstallOperations), std::vector<std::string>{});

    // Each member below is tested with bool(), which is false for an empty slot.
    const PluginHost& host = pluginHost();
    const WizardSteps& steps = wizardSteps();
    const PageServices& pages = pageServices();
    const FinishActions& finish = finishActions();
    // Each pair holds whether the slot is set and the name to report if it is not.
    EXPECT_EQ(emptySlots({
                  {bool(host.destroyCurrentPage), "plug-in: destroy the current page"},
                  {bool(host.mergeUninstallData), "plug-in: merge the uninstall data"},
                  {bool(steps.firstStep), "wizard: first step"},
                  {bool(steps.step), "wizard: plug-in step"},
                  {bool(steps.checkPrerequisites), "wizard: prerequisites"},
                  {bool(steps.evaluateComponentsSilently), "wizard: components without their page"},
                  {bool(steps.systemInfoFoundProblems), "wizard: system report"},
                  {bool(pages.goNext), "pages: next"},
                  {bool(pages.goBack), "pages: back"},
                  {bool(pages.confirmExit), "pages: exit question"},
                  {bool(pages.endInstaller), "pages: leave the wizard"},
                  {bool(pages.installationPageAhead), "pages: installation page ahead"},
                  {bool(pages.installationRunning), "pages: installation running"},
                  {bool(pages.backgroundShown), "pages: background shown"},
                  {bool(pages.pluginMessage), "pages: plug-in messages"},
                  {bool(pages.openLink), "pages: hyperlinks"},
                  {bool(finish.applyPendingRenames), "finish: renames at restart"},
                  {bool(finish.launchAfterFinish), "finish: launches"},
                  {bool(finish.rebootNow), "finish: restart"},
                  {bool(finish.finishStep), "finish: finish step"},
              }),
              std::vector<std::string>{});

    // The slots kept behind setters: each gives back what the program put there.
    EXPECT_EQ(emptySlots({
                  {setInstallMessageBox(nullptr) != nullptr, "run: message box"},
                  {setErrorBoxFunction(nullptr) != nullptr, "error box"},
                  {setFatalErrorHandler(nullptr) != nullptr, "fatal error"},
                  {setCreatedFolderLog(nullptr) != nullptr, "created folders log"},
                  {setEndInstallerHandler(nullptr) != nullptr, "end of the installer"},
                  {setExtractionQuestion(nullptr) != nullptr, "question after a damaged member"},
                  {setNextVolumePrompt(nullptr) != nullptr, "next volume"},
              }),
              std::vector<std::string>{});
    // Swaps an empty note in and receives the one the program put there. Both its open and close
    // must be set; the slot is left empty afterwards.
    const FileSearchNote note = setFileSearchNote({});
    EXPECT_TRUE(note.open && note.close);
    // A box without an owner finds the current page, else the page being built.
    EXPECT_EQ(setCurrentPageWindowFunction(nullptr), &pageWindowForDialogs);
}

} // namespace
