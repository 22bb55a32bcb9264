// Moving through the wizard's page sequence forward and back, over a host that records what the
// navigation asks of it.
#include "installer/state/InstallerState.h"
#include "installer/wizard/PageNavigation.h"
#include "installer/wizard/PageSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One entry of a test's page sequence; a false conditionHolds makes the host report a failing
// condition for this entry's position, while showOnce and shown are copied into the template
// entry.
struct Page {
    std::int32_t type;
    bool showOnce = false;
    bool shown = false;
    bool conditionHolds = true;
};

// Navigation host that stores every request as a string in calls, in order, so each case can
// compare the whole sequence of steps, shows, destroys and the end against an expected list.
class RecordingHost : public NavigationHost {
public:
    // Keyed by the step number the navigation passes, which need not match the page type: the
    // cases expect page type 12 to be left with step 13.
    std::map<std::int32_t, std::int32_t> stepAnswers;
    // Positions in pages whose condition fails, not page types, so two entries of the same type
    // can differ.
    std::set<std::size_t> failingConditions;
    bool onlyOnProblems = false;
    bool probesFoundProblems = false;
    std::int32_t type = kTypicalInstallation;
    std::vector<std::string> calls;
    // Points at the Wizard's vector, so that conditionHolds can turn a page reference back into
    // its position.
    const std::vector<TemplateEntry>* pages = nullptr;

    void runFirstStep() override { calls.push_back("first"); }
    std::int32_t runStep(std::int32_t step) override
    {
        // A step with no entry in stepAnswers answers -1, which the cases treat like going on; 0
        // also goes on, while 1 and 2 stay.
        calls.push_back("step " + std::to_string(step));
        const auto answer = stepAnswers.find(step);
        return answer == stepAnswers.end() ? -1 : answer->second;
    }
    bool conditionHolds(const TemplateEntry& page) override
    {
        // The position comes from pointer arithmetic, so this only works when the navigation
        // passes an element of the vector that pages points at; a reference to a copy would give a
        // meaningless position.
        return failingConditions.count(std::size_t(&page - pages->data())) == 0;
    }
    bool systemPageOnlyOnProblems() override { return onlyOnProblems; }
    bool systemInfoFoundProblems() override { return probesFoundProblems; }
    void checkPrerequisites() override { calls.push_back("prerequisites"); }
    std::int32_t installationType() override { return type; }
    void evaluateComponentsSilently() override { calls.push_back("components taken"); }
    void showPage(std::int32_t pageType) override { calls.push_back("show " + std::to_string(pageType)); }
    void destroyCurrentPage() override { calls.push_back("destroy"); }
    void endWizard() override { calls.push_back("end"); }
};

// Owns everything the navigation state works on; the cases read index and prerequisitesDone back
// after a move, so the state acts on these members, and they have to be declared before state so
// they exist when it is built.
struct Wizard {
    std::vector<TemplateEntry> pages;
    // -1 stands before the first page, as a fresh MainInstaller starts.
    std::int32_t index = -1;
    // True by default so that no case records "prerequisites" unless a test clears it.
    bool prerequisitesDone = true;
    bool finishStepDone = false;
    RecordingHost host;
    NavigationState state{pages, index, prerequisitesDone, finishStepDone};

    // Each failing condition is recorded under pages.size() before the entry is added, which is
    // the new entry's position: {{2}, failing, {6}} records 1.
    Wizard(std::initializer_list<Page> sequence, std::int32_t startIndex)
        : index(startIndex)
    {
        for (const Page& page : sequence) {
            if (!page.conditionHolds)
                host.failingConditions.insert(pages.size());
            pages.emplace_back();
            pages.back().pageType = page.type;
            pages.back().showOnce = page.showOnce;
            pages.back().shown = page.shown;
        }
        // Set only after the loop, since the pages are already filled in by then.
        host.pages = &pages;
    }
};

using Calls = std::vector<std::string>;

enum class Move { next, back };

// from is the index before the single move, installationType goes to the host, calls is the exact
// expected record, and indexAfter is the index once the move returns.
struct Case {
    const char* what;
    std::initializer_list<Page> pages;
    std::int32_t from;
    Move move;
    std::map<std::int32_t, std::int32_t> answers;
    std::int32_t installationType;
    Calls calls;
    std::int32_t indexAfter;
};

} // namespace

TEST(PageNavigation, MovesThroughTheSequence)
{
    // Type 2, show-once, already shown, so a forward or backward move passes it and only runs its
    // step.
    const Page seenOnce{2, true, true};
    // Type 4 with a failing condition; its step still runs when it is passed.
    const Page failing{4, false, false, false};
    // Worked case: in {{2}, failing, {6}} from index 0, Next runs step 2 for the page left, runs
    // step 4 while passing the failing entry, then shows 6 and leaves the index at 2. With
    // installationType 4 the components page (10) is shown; with 2 it is passed.
    const Case cases[] = {
        {"start: the plug-in's first call, then the first page", {{2}, {3}}, -1, Move::next, {}, 2,
         {"first", "show 2"}, 0},
        {"Next runs the step of the page left", {{2}, {3}, {13}}, 0, Move::next, {}, 2, {"step 2", "show 3"}, 1},
        {"a page seen once is passed and its step still runs", {{2}, seenOnce, {3}}, 0, Move::next, {}, 2,
         {"step 2", "step 2", "show 3"}, 2},
        {"a page whose condition fails is passed", {{2}, failing, {6}}, 0, Move::next, {}, 2,
         {"step 2", "step 4", "show 6"}, 2},
        {"a step answering stay shows the page again", {{2}, {3}}, 0, Move::next, {{2, 1}}, 2, {"step 2", "show 2"},
         0},
        {"a step answering 2 stays too", {{2}, {3}}, 0, Move::next, {{2, 2}}, 2, {"step 2", "show 2"}, 0},
        {"a step answering go on moves on", {{2}, {3}}, 0, Move::next, {{2, 0}}, 2, {"step 2", "show 3"}, 1},
        {"a show-once page stays when its step says so", {seenOnce, {3}}, 0, Move::next, {{2, 1}}, 2,
         {"step 2", "show 2"}, 0},
        {"the stay of a passed page keeps the page being left", {{6}, seenOnce, {3}}, 0, Move::next, {{2, 1}}, 2,
         {"step 6", "step 2", "show 6"}, 0},
        {"the installation page's stay is ignored", {{13}, {12}}, 0, Move::next, {{12, 1}}, 2,
         {"step 12", "show 12"}, 1},
        {"the finish page left forward runs the finish step", {{12}, {15}}, 0, Move::next, {}, 2,
         {"step 13", "show 15"}, 1},
        {"a custom page runs its own step", {{15}, {2}}, 0, Move::next, {}, 2, {"step 15", "show 2"}, 1},
        {"types below the custom range have no step", {{14}, {2}, {3}}, 0, Move::next, {}, 2, {"show 2"}, 1},
        {"Next on the last page ends the wizard; the finish step runs once", {{2}, {12}}, 1, Move::next, {}, 2,
         {"step 13", "destroy", "end"}, 2},
        {"the uninstaller's template is never reached", {{2}, {12}, {14}}, 1, Move::next, {}, 2,
         {"step 13", "destroy", "end"}, 2},
        {"a last page of the package's own ends with the finish step not run yet", {{12}, {15}}, 1, Move::next, {}, 2,
         {"step 15", "destroy", "step 13", "end"}, 2},
        {"an index past the end ends the wizard", {{2}, {12}}, 7, Move::next, {}, 2,
         {"destroy", "step 13", "end"}, 2},
        {"components hidden by a type page even when it is passed", {{2}, {9, false, false, false}, {10}, {11}}, 0,
         Move::next, {}, 2, {"step 2", "step 9", "step 10", "show 11"}, 3},
        {"components shown for a custom installation", {{2}, {9, false, false, false}, {10}, {11}}, 0, Move::next,
         {}, 4, {"step 2", "step 9", "show 10"}, 2},
        {"components shown without a type page", {{2}, {10}, {11}}, 0, Move::next, {}, 2, {"step 2", "show 10"}, 1},
        {"passed custom components still take their choices", {{2}, {10, true, true}, {11}}, 0, Move::next, {}, 4,
         {"step 2", "components taken", "step 10", "show 11"}, 2},

        {"Back runs the landing page's step", {{2}, {3}, {6}}, 2, Move::back, {}, 2, {"step 3", "show 3"}, 1},
        {"Back on the first page shows it again", {{2}, {3}}, 0, Move::back, {}, 2, {"show 2"}, 0},
        {"Back passes a page seen once", {{2}, seenOnce, {6}}, 2, Move::back, {}, 2,
         {"step 2", "step 2", "show 2"}, 0},
        {"when everything before is passed the first entry is shown", {seenOnce, seenOnce, {6}}, 2, Move::back, {},
         2, {"step 2", "step 2", "show 2"}, 0},
        {"a landing step answering go on goes forward again", {{2}, {3}, {6}}, 2, Move::back, {{3, 0}}, 2,
         {"step 3", "show 6"}, 2},
        {"a landing step answering stay shows that page", {{2}, {3}, {6}}, 2, Move::back, {{3, 1}}, 2,
         {"step 3", "show 3"}, 1},
        {"a landing step answering 2 shows that page", {{2}, {3}, {6}}, 2, Move::back, {{3, 2}}, 2,
         {"step 3", "show 3"}, 1},
        {"a landing step going on from the first entry moves to the second", {{2}, {3}, {6}}, 1, Move::back,
         {{2, 0}}, 2, {"step 2", "show 3"}, 1},
        {"going back skips components unless custom", {{2}, {10}, {11}}, 2, Move::back, {}, 2,
         {"step 10", "step 2", "show 2"}, 0},
        {"going back shows custom components", {{2}, {10}, {11}}, 2, Move::back, {}, 4, {"step 10", "show 10"}, 1},
        {"Back on the finish page ends the wizard with the installation done", {{11}, {13}, {12}}, 2, Move::back,
         {}, 2, {"end"}, 1},
        {"Back over passed pages after the installation ends it too", {{13}, {16, true, true}, {12}}, 2, Move::back,
         {}, 2, {"step 16", "end"}, 0},
        {"Back from past the end lands on the last entry", {{2}, {3}}, 9, Move::back, {}, 2, {"step 3", "show 3"},
         1},
    };
    // A fresh Wizard for each case keeps the shown marks, prerequisites flag and finish flag of
    // one case from leaking into the next.
    for (const Case& c : cases) {
        Wizard wizard(c.pages, c.from);
        wizard.host.stepAnswers = c.answers;
        wizard.host.type = c.installationType;
        if (c.move == Move::next)
            goNext(wizard.state, wizard.host, false);
        else
            goBack(wizard.state, wizard.host, false);
        // The case's description is streamed into the failure message, so a failing row can be
        // told apart from the others.
        EXPECT_EQ(wizard.host.calls, c.calls) << c.what;
        EXPECT_EQ(wizard.index, c.indexAfter) << c.what;
    }
}

TEST(PageNavigation, TheFinishStepRunsOnceWhereverTheFinishPageStands)
{
    // A walk is a run through the whole sequence from before the first page, moving until the
    // wizard ends.
    struct Walk {
        const char* what;
        std::initializer_list<Page> pages;
        // Back once from this index on the way (-1: forward only).
        std::int32_t backAt;
    };
    const Walk walks[] = {
        {"finish page last", {{2}, {13}, {12}}, -1},
        {"a page of the package's own after the finish page", {{2}, {13}, {12}, {15}}, -1},
        {"two pages after the finish page", {{13}, {12}, {16}, {2}}, -1},
        {"a page of the package's own before the finish page", {{2}, {13}, {15}, {12}}, -1},
        {"no finish page", {{2}, {13}, {15}}, -1},
        {"the uninstaller's template after the finish page", {{13}, {12}, {14}}, -1},
        {"back onto the finish page and forward again", {{2}, {13}, {12}, {15}}, 3},
    };
    for (const Walk& walk : walks) {
        Wizard wizard(walk.pages, -1);
        bool wentBack = false;
        // The cap of 20 moves stops the loop even if the navigation never asks for the end;
        // otherwise it stops as soon as "end" has been recorded.
        for (int move = 0; move < 20 && wizard.host.calls.end() == std::find(wizard.host.calls.begin(),
                                                                                 wizard.host.calls.end(), "end");
             ++move) {
            // wentBack limits the backward move to a single one per walk.
            if (!wentBack && wizard.index == walk.backAt) {
                wentBack = true;
                goBack(wizard.state, wizard.host, false);
            } else {
                goNext(wizard.state, wizard.host, false);
            }
        }
        // Stops here on an empty record, since back() on an empty vector would be undefined.
        ASSERT_FALSE(wizard.host.calls.empty()) << walk.what;
        EXPECT_EQ(wizard.host.calls.back(), "end") << walk.what;
        // However the finish page stands in the sequence, step 13 has to appear exactly once in
        // the whole record.
        EXPECT_EQ(std::count(wizard.host.calls.begin(), wizard.host.calls.end(), "step 13"), 1) << walk.what;
    }
}

TEST(PageNavigation, ShownPagesAreMarkedGoingForwardOnly)
{
    // Two show-once pages not yet shown, followed by an ordinary one.
    Wizard wizard({{2, true}, {3, true}, {6}}, -1);
    goNext(wizard.state, wizard.host, false);
    goNext(wizard.state, wizard.host, false);
    // The first two moves showed pages 0 and 1, and showing them set their shown flags.
    EXPECT_TRUE(wizard.pages[0].shown);
    EXPECT_TRUE(wizard.pages[1].shown);
    goNext(wizard.state, wizard.host, false);
    wizard.host.calls.clear();
    // Back from the third page: both show-once pages were seen, so the first is shown again anyway.
    goBack(wizard.state, wizard.host, false);
    // Page 1 is passed going back (step 3), and page 0 is seen too, but as the first entry it is
    // shown anyway after its step.
    EXPECT_EQ(wizard.host.calls, (Calls{"step 3", "step 2", "show 2"}));
    EXPECT_EQ(wizard.index, 0);
    // Forward again passes both seen pages.
    wizard.host.calls.clear();
    goNext(wizard.state, wizard.host, false);
    // Leaving page 0 runs step 2, passing the seen page 1 runs step 3, and page 6 is shown.
    EXPECT_EQ(wizard.host.calls, (Calls{"step 2", "step 3", "show 6"}));
}

TEST(PageNavigation, PrerequisitesAreCheckedOnceAfterTheLicenseOrBeforeTheInstallation)
{
    Wizard afterLicense({{3}, {6}, {13}}, 0);
    // Cleared after construction; this works because the state refers to the member.
    afterLicense.prerequisitesDone = false;
    goNext(afterLicense.state, afterLicense.host, false);
    goNext(afterLicense.state, afterLicense.host, false);
    // The check runs between leaving page 3 and showing the next page, and not again on the second
    // move.
    EXPECT_EQ(afterLicense.host.calls, (Calls{"step 3", "prerequisites", "show 6", "step 6", "show 13"}));

    Wizard beforeInstallation({{2}, {13}}, 0);
    beforeInstallation.prerequisitesDone = false;
    goNext(beforeInstallation.state, beforeInstallation.host, false);
    EXPECT_EQ(beforeInstallation.host.calls, (Calls{"step 2", "prerequisites", "show 13"}));
    // Once the check has run, the navigation sets the flag so it is not repeated.
    EXPECT_TRUE(beforeInstallation.prerequisitesDone);
}

TEST(PageNavigation, SystemPageOnlyWhenTheProbesFoundSomething)
{
    for (const bool problems : {false, true}) {
        Wizard wizard({{2}, {5}, {6}}, 0);
        wizard.host.onlyOnProblems = true;
        wizard.host.probesFoundProblems = problems;
        goNext(wizard.state, wizard.host, false);
        // The hidden page's step runs all the same.
        const Calls expected = problems ? Calls{"step 2", "show 5"} : Calls{"step 2", "step 5", "show 6"};
        EXPECT_EQ(wizard.host.calls, expected);
    }
    Wizard back({{2}, {5}, {6}}, 2);
    back.host.onlyOnProblems = true;
    goBack(back.state, back.host, false);
    // Going back with probesFoundProblems left false passes page 5 and lands on page 0, running
    // its step before showing it.
    EXPECT_EQ(back.host.calls, (Calls{"step 5", "step 2", "show 2"}));
}

TEST(PageNavigation, PluginsThatAlwaysSayStayOrGoOnCannotTrapTheWizard)
{
    // A seen show-once page between two others whose step always says stay, with the page before
    // it always saying go on: the wizard must settle on a page.
    Wizard forward({{6}, {2, true, true}, {3}}, 0);
    // Step 6 goes on and step 2 always says stay, so passing the seen page 1 sends the navigation
    // back to page 0; the navigation has to show it rather than loop.
    forward.host.stepAnswers = {{2, 1}, {6, 0}};
    goNext(forward.state, forward.host, false);
    // Checked before back(), which needs a non-empty record.
    ASSERT_FALSE(forward.host.calls.empty());
    EXPECT_EQ(forward.host.calls.back(), "show 6");
    EXPECT_EQ(forward.index, 0);

    Wizard back({{6}, {2, true, true}, {3}}, 2);
    // Step 3 also goes on, so landing on page 1 or 2 keeps moving; the walk has to settle on page
    // 0.
    back.host.stepAnswers = {{2, 1}, {6, 0}, {3, 0}};
    goBack(back.state, back.host, false);
    ASSERT_FALSE(back.host.calls.empty());
    EXPECT_EQ(back.host.calls.back(), "show 6");
    EXPECT_EQ(back.index, 0);
}

TEST(PageNavigation, TheIndexStartsBeforeTheFirstPage)
{
    // A default-built installer is checked rather than the test Wizard, whose -1 is set by hand.
    const MainInstaller fresh;
    EXPECT_EQ(fresh.currentPageIndex, -1);
    std::vector<TemplateEntry> pages(3);
    pages[2].pageType = kInstallationPage;
    // From -1, the installation page at position 2 counts as ahead.
    EXPECT_TRUE(installationPageAhead(pages, fresh.currentPageIndex));
    EXPECT_TRUE(sequenceEnded(pages, 3));
    EXPECT_TRUE(sequenceEnded(pages, 4)) << "past the last page counts as the end";
    // Index 2 is the last page of three, not the end.
    EXPECT_FALSE(sequenceEnded(pages, 2));
}
