/*
 * Drives the last wizard page. On init it sets the caption, headline and texts, and shows or hides
 * the restart, launch, readme and extra-program controls as finishChoices decides. It also moves
 * the extra box onto the place of a hidden box. On a command it reads the boxes, closes the page
 * and hands over to the hooks in finishActions and pageServices. Each hook is checked before it is
 * called, so any hook left empty is skipped.
 */
#include "installer/wizard/win/FinishPage.h"

#include "installer/state/InstallerState.h"
#include "installer/install/InstallRun.h"
#include "installer/wizard/FinishChoices.h"
#include "installer/wizard/FinishHeadline.h"
#include "installer/wizard/PageSequence.h"
#include "installer/wizard/win/PageServices.h"
#include "installer/wizard/win/PageTexts.h"

namespace {

constexpr std::size_t kFinishCaption = 144;
constexpr std::size_t kRestartNoteText = 148;
constexpr std::size_t kFirstChoiceText = 149;
constexpr std::size_t kFinishNoteText = 153;

// Missing items are ignored.
void show(HWND page, int id, bool shown)
{
    if (const HWND item = GetDlgItem(page, id))
        ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

void check(HWND page, int id, bool checked)
{
    CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool checked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

} // namespace

// A single set of hooks, built on first use and shared by every caller.
FinishActions& finishActions()
{
    static FinishActions actions;
    return actions;
}

bool FinishPage::onInitDialog(HWND page, WPARAM, LPARAM)
{
    const FinishChoices choices =
        finishChoices(gInstallerContext.optionWord, !gPackageToc.renamePairs.empty(), finishItemsLeftOut());
    // The caption is set only when the page has a window of its own.
    if (hasOwnWindow()) {
        if (gInstallerContext.optionWord & kOptionCaptionsFromWindowTitle)
            setCaptionFromBackgroundTitle(page);
        else if (!gLanguageTexts[kFinishCaption].empty())
            setControlText(page, gLanguageTexts[kFinishCaption]);
    }
    FinishHeadlineFacts facts;
    facts.productName = gPackageToc.productName;
    facts.update = (gInstallerContext.packageOptions & kPackageUpdate) != 0;
    facts.leftOut = gInstallRun.skippedFiles;
    facts.installDir = ByteString(gPackageToc.installDir).cStr();
    facts.langId = gPackageToc.languageSetLangId;
    const ByteString headline = finishHeadline(facts, gLanguageTexts);
    if (const HWND item = GetDlgItem(page, kFinishHeadline))
        setControlText(item, headline);
    setCommonButtonTexts(page);
    // On the last page of the sequence, Next reads as Finish.
    if (isLastPage(gPackageToc.pageSequence, gMainInstaller.currentPageIndex))
        setItemLanguageText(page, kNextButton, kFinishText);
    setItemLanguageText(page, kRestartNote, kRestartNoteText);
    // The four consecutive items from kRestartNowRadio take texts 149 to 152.
    for (int i = 0; i < 4; ++i)
        setItemLanguageText(page, kRestartNowRadio + i, kFirstChoiceText + std::size_t(i));
    setItemLanguageText(page, kFinishNote, kFinishNoteText);

    // Restart now starts checked, and restart later is disabled when the choices say so; with no
    // restart offered, all three restart controls are hidden.
    if (choices.restartOffered) {
        check(page, kRestartNowRadio, true);
        if (!choices.restartLaterEnabled)
            EnableWindow(GetDlgItem(page, kRestartLaterRadio), FALSE);
    } else {
        for (int id : {kRestartNote, kRestartNowRadio, kRestartLaterRadio})
            show(page, id, false);
    }
    show(page, kLaunchBox, choices.launchShown);
    check(page, kLaunchBox, choices.launchChecked);
    show(page, kReadmeBox, choices.readmeShown);
    check(page, kReadmeBox, choices.readmeChecked);
    // The extra box is checked exactly when it is shown.
    check(page, kExtraProgramBox, choices.extraShown);
    show(page, kExtraProgramBox, choices.extraShown);
    // The extra box takes the place of the launch or readme box; 0 leaves it where the template
    // put it.
    const int placeOf = choices.extraPlace == FinishChoices::ExtraPlace::LaunchBox   ? kLaunchBox
                        : choices.extraPlace == FinishChoices::ExtraPlace::ReadmeBox ? kReadmeBox
                                                                                       : 0;
    // The hidden box's window still stands where its template put it (scaled like the page).
    const HWND place = placeOf ? GetDlgItem(page, placeOf) : nullptr;
    const HWND extra = GetDlgItem(page, kExtraProgramBox);
    if (place && extra) {
        RECT rect{};
        GetWindowRect(place, &rect);
        // The screen rectangle is mapped to page client coordinates, and only its position is
        // applied, not its size.
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
        SetWindowPos(extra, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

bool FinishPage::onCommand(WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    // Only notification code 0 (a click or menu command) is acted on.
    if (HIWORD(wParam) != 0)
        return false;
    const FinishActions& actions = finishActions();
    if (id == kCancelButton) {
        // Cancel, Escape, the close box and Alt+F4 leave the wizard with the installation kept, as
        // Finish does; they start nothing and restart nothing, whatever the choices show.
        if (actions.applyPendingRenames)
            actions.applyPendingRenames();
        const PageServices& services = pageServices();
        closeTemplatePage(*this, false);
        if (actions.finishStep)
            actions.finishStep();
        if (services.endInstaller)
            services.endInstaller();
        return true;
    }
    if (id != kNextButton && id != kBackButton)
        return false;
    if (actions.applyPendingRenames)
        actions.applyPendingRenames();
    const HWND page = window;
    // The boxes are read before the page is closed, while its controls can still be queried.
    const bool restart = checked(page, kRestartNowRadio);
    const bool readme = checked(page, kReadmeBox);
    const bool launch = checked(page, kLaunchBox);
    const HWND extraBox = GetDlgItem(page, kExtraProgramBox);
    // The extra box counts only while it is visible, so a hidden box does not launch anything.
    const bool extra = extraBox && IsWindowVisible(extraBox) && checked(page, kExtraProgramBox);
    const PageServices& services = pageServices();
    closeTemplatePage(*this, false);
    // Back skips the restart and launch steps; pending renames were already applied above.
    if (id == kBackButton) {
        if (services.goBack)
            services.goBack();
        return true;
    }
    // Restart takes precedence: the finish step, the reboot hook, then the message loop is ended
    // with code 1. The launch and readme choices are not run.
    if (restart) {
        if (actions.finishStep)
            actions.finishStep();
        if (actions.rebootNow)
            actions.rebootNow();
        PostQuitMessage(1);
        return true;
    }
    // The launch hook receives all three checks and decides what to start.
    if (actions.launchAfterFinish)
        actions.launchAfterFinish(launch, readme, extra);
    if (services.goNext)
        services.goNext();
    return true;
}
