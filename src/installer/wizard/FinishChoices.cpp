/*
 * Turns the package's option word into what the finish page offers, rewriting the word itself
 * first so that anything reading it later sees the same adjustments.
 */
#include "installer/wizard/FinishChoices.h"

#include "installer/state/InstallerState.h"

FinishChoices finishChoices(std::uint32_t& optionWord, bool renamesPending, const FinishItemsLeftOut& leftOut)
{
    // Pending renames force the restart choice and clear the readme, program and third item, so
    // only restart stays in the word.
    if (renamesPending) {
        optionWord |= kOptionRestartAtEnd;
        optionWord &= ~(kOptionOpenReadme | kOptionStartProgram | kOptionThirdFinishItem);
    }
    // Restart and the third item never stand together, whether restart came from the package or
    // from pending renames.
    if (optionWord & kOptionRestartAtEnd)
        optionWord &= ~kOptionThirdFinishItem;
    const auto has = [&](std::uint32_t bit) { return (optionWord & bit) != 0; };
    FinishChoices choices;
    choices.restartOffered = has(kOptionRestartAtEnd);
    choices.restartLaterEnabled = choices.restartOffered && !has(kOptionRestartChoiceFixed);
    choices.launchShown = has(kOptionStartProgram) && !leftOut.program;
    choices.launchChecked = choices.launchShown && has(kOptionStartProgramPreselected);
    choices.readmeShown = has(kOptionOpenReadme) && !leftOut.readme;
    choices.readmeChecked = choices.readmeShown && has(kOptionOpenReadmePreselected);
    choices.extraShown = has(kOptionThirdFinishItem) && !leftOut.thirdItem;
    // Example: extra shown with launch hidden gives LaunchBox even when the readme is hidden too,
    // because the launch test comes first.
    if (choices.extraShown && !choices.launchShown)
        choices.extraPlace = FinishChoices::ExtraPlace::LaunchBox;
    else if (choices.extraShown && !choices.readmeShown)
        choices.extraPlace = FinishChoices::ExtraPlace::ReadmeBox;
    return choices;
}
