/*
 * Links the window-based installer to the shared navigation logic. `wizardGoNext` and
 * `wizardGoBack` each build a fresh `NavigationState` from the installer's globals and a
 * `WindowNavigationHost`, then hand both to `goNext`/`goBack`. The host answers their questions
 * and carries out their actions through the `wizardSteps` callbacks, the package's page conditions
 * and messages to the main window. Each callback is null-checked, so an unset step is simply
 * skipped. `connectPagesToNavigation` points the page services at these entry points, so a page
 * moves the wizard without knowing about this file.
 */
#include "installer/wizard/win/WizardNavigator.h"

#include "installer/package/BlockReader.h"
#include "installer/package/StoredCondition.h"
#include "installer/state/InstallerState.h"
#include "installer/variables/ConditionEvaluation.h"
#include "installer/wizard/PageSequence.h"
#include "installer/wizard/win/PageServices.h"
#include "installer/wizard/win/TemplatePage.h"

#include <windows.h>

namespace {

class WindowNavigationHost : public NavigationHost {
public:
    void runFirstStep() override
    {
        if (wizardSteps().firstStep)
            wizardSteps().firstStep();
    }
    std::int32_t runStep(std::int32_t step) override
    {
        // An unset step callback reports -1 instead of running anything.
        return wizardSteps().step ? wizardSteps().step(step) : -1;
    }
    bool conditionHolds(const TemplateEntry& page) override
    {
        // A page without a stored condition is always shown.
        if (page.condition.empty())
            return true;
        BlockReader reader(page.condition);
        ConditionPtr condition;
        // A condition that cannot be read hides nothing.
        if (!readStoredCondition(reader, condition))
            return true;
        return ::conditionHolds(condition.get());
    }
    bool systemPageOnlyOnProblems() override { return gInstallerContext.systemPageOnlyOnProblems != 0; }
    bool systemInfoFoundProblems() override
    {
        // With no check installed this reports problems, so a system page limited to problem cases
        // is still shown.
        return !wizardSteps().systemInfoFoundProblems || wizardSteps().systemInfoFoundProblems();
    }
    void checkPrerequisites() override
    {
        if (wizardSteps().checkPrerequisites)
            wizardSteps().checkPrerequisites();
    }
    std::int32_t installationType() override { return gPackageToc.installationType; }
    void evaluateComponentsSilently() override
    {
        if (wizardSteps().evaluateComponentsSilently)
            wizardSteps().evaluateComponentsSilently();
    }
    void showPage(std::int32_t pageType) override
    {
        // Posted, not sent: the main window shows the page from its message loop after the current
        // handler has returned.
        PostMessageA(static_cast<HWND>(gMainInstaller.mainWindow), WM_USER, WPARAM(pageType), 1);
    }
    // Passes true, so the page object is deleted along with its windows.
    void destroyCurrentPage() override { ::destroyCurrentPage(true); }
    // Puts a quit message with exit code 1 on the queue, which ends the message loop.
    void endWizard() override { PostQuitMessage(1); }
};

NavigationState installerNavigation()
{
    return {gPackageToc.pageSequence, gMainInstaller.currentPageIndex, gMainInstaller.prerequisitesDone,
            gMainInstaller.finishStepDone};
}

} // namespace

WizardSteps& wizardSteps()
{
    // A function-local static, so there is one shared set of callbacks, built on first use and
    // filled in elsewhere before navigation.
    static WizardSteps steps;
    return steps;
}

void wizardGoNext(bool skipCurrentStep)
{
    WindowNavigationHost host;
    // Rebuilt from the globals on each call, so it reflects the current page index and flags.
    NavigationState state = installerNavigation();
    goNext(state, host, skipCurrentStep);
}

void wizardGoBack(bool skipLandingStep)
{
    WindowNavigationHost host;
    NavigationState state = installerNavigation();
    goBack(state, host, skipLandingStep);
}

void connectPagesToNavigation()
{
    PageServices& services = pageServices();
    services.goNext = [] { wizardGoNext(false); };
    services.goBack = [] { wizardGoBack(false); };
    services.installationPageAhead = [] {
        return installationPageAhead(gPackageToc.pageSequence, gMainInstaller.currentPageIndex);
    };
}
