// The exit question: its text, and the answer that keeps the installer going.
#include "installer/wizard/win/ConfirmExit.h"

#include "installer/state/InstallerState.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Shared by the test thread and the clicker thread: the clicker writes seenText before it sets
// done, and the test reads it only after join, so the join orders the two.
struct Answerer {
    std::string seenText;
    std::atomic<bool> done{false};
};

// EnumChildWindows callback: keeps the text of any child whose text contains "exit", so the
// question is noted and the buttons are passed over; returning TRUE goes on through all children,
// so a later match replaces an earlier one.
BOOL CALLBACK collectText(HWND child, LPARAM answererAddress)
{
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::string(text).find("exit") != std::string::npos)
        reinterpret_cast<Answerer*>(answererAddress)->seenText = text;
    return TRUE;
}

// Takes the first visible window of the standard dialog class on the thread; returning FALSE stops
// the enumeration there.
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

// Waits for this thread's message box, notes its question and answers it with the given button.
void answerBox(DWORD threadId, int button, Answerer& answerer)
{
    // Polls every 10 ms for at most 6000 tries, about a minute, after which the clicker gives up.
    for (int tries = 0; tries < 6000 && !answerer.done; ++tries) {
        Sleep(10);
        HWND box = nullptr;
        EnumThreadWindows(threadId, findShownBox, reinterpret_cast<LPARAM>(&box));
        if (box) {
            EnumChildWindows(box, collectText, reinterpret_cast<LPARAM>(&answerer));
            // The button id as WM_COMMAND closes the box with that answer, as a press would.
            PostMessageA(box, WM_COMMAND, WPARAM(button), 0);
            answerer.done = true;
        }
    }
}

bool askAndAnswer(int button, Answerer& answerer)
{
    // confirmExit blocks this thread in the box's modal loop, so the answer must come from a
    // second thread, told which thread owns the box.
    std::thread clicker(answerBox, GetCurrentThreadId(), button, std::ref(answerer));
    const bool leave = confirmExit();
    clicker.join();
    return leave;
}

} // namespace

TEST(ConfirmExit, NoKeepsTheInstallerGoingAndYesLeaves)
{
    // Index 10 holds the exit question; it is saved and put back so other tests see it unchanged.
    const ByteString savedText = gLanguageTexts[10];
    gLanguageTexts[10] = ByteString();
    Answerer no;
    EXPECT_FALSE(askAndAnswer(IDNO, no));
    EXPECT_EQ(no.seenText, "Do your really want to exit setup?") << "the text when the language has none";

    gLanguageTexts[10] = ByteString("Really exit now?");
    Answerer yes;
    EXPECT_TRUE(askAndAnswer(IDYES, yes));
    EXPECT_EQ(yes.seenText, "Really exit now?");
    gLanguageTexts[10] = savedText;
}
