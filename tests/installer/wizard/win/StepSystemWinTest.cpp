/*
 * Exercises the Windows step system with real processes and real files. Most tests start
 * late_writer.exe, found beside the test binary, with a delay in milliseconds, an output path and
 * further arguments. They then read the output file, which lists the program's working folder as
 * "folder=" and each further argument as "argument=". The fixture makes the Windows step system
 * current, creates an owner window that becomes the installer's main window, and sends
 * created-folder logging into the uninstall directory list; its destructor restores the stage's
 * system and the previous logger. The owner's procedure records what it sees when a posted probe
 * message is dispatched during a wait.
 */
#include "installer/install/StepLists.h"
#include "installer/state/UninstallLists.h"
#include "installer/system/DirectoryCreation.h"
#include "installer/wizard/win/StepSystemWin.h"

#include "installer/install/StepTestSupport.h"
#include "installer/system/win/BesideTestProgram.h"
#include "installer/text/TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The stream is read whole in binary mode, so line endings come back as written; a file that
// cannot be opened yields an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const char* text)
{
    // Binary mode keeps "\n" from becoming "\r\n", so the contents compare byte for byte with what
    // was written.
    std::ofstream(path, std::ios::binary) << text;
}

bool waitForFile(const std::string& path)
{
    // Polls up to 1200 times at 50 ms, so a file is awaited for at most about a minute before the
    // test gives up.
    for (int i = 0; i < 1200 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The writer may still be closing it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return fs::exists(path);
}

// What the owner window saw of the wait while its message was dispatched.
struct WaitObservation {
    // Set by the owner procedure only when the probe arrives, so false means no message loop ran
    // during the wait.
    bool messageDispatched = false;
    // Starts true, so only an observation made while the owner was disabled can turn it false.
    bool ownerEnabled = true;
    // Text of the first thread window found with a child of id 1058, read when the probe arrives.
    std::string noteText;
};
// Global because the window procedure and the enumeration callback have no other shared place; the
// fixture resets it for each test.
WaitObservation gObserved;
// A private message in the application range, posted to the owner as a probe.
constexpr UINT kProbeMessage = WM_APP + 7;

// Called for each top-level window of the thread; the first window with a child of id 1058
// supplies the text, at most 255 characters, and returning FALSE ends the enumeration there.
BOOL CALLBACK findNote(HWND window, LPARAM)
{
    if (HWND text = GetDlgItem(window, 1058)) {
        char buffer[256] = {};
        GetWindowTextA(text, buffer, sizeof(buffer));
        gObserved.noteText = buffer;
        return FALSE;
    }
    return TRUE;
}

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbeMessage) {
        gObserved.messageDispatched = true;
        gObserved.ownerEnabled = IsWindowEnabled(window) != FALSE;
        EnumThreadWindows(GetCurrentThreadId(), findNote, 0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class StepSystemWinTest : public ::testing::Test {
protected:
    StepSystemWinTest()
    {
        setStepSystem(&windowsStepSystem());
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ownerProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "StepSystemWinTestOwner";
        // In later tests the class already exists, so registration fails and the first
        // registration, with the same procedure, stays in use.
        RegisterClassA(&windowClass);
        owner_ = CreateWindowExA(0, "StepSystemWinTestOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        gMainInstaller.mainWindow = owner_;
        // Created folders are appended to the uninstall directory list, which the file-operation
        // test counts.
        previousFolderLog_ = setCreatedFolderLog([](const char* path) { addListEntry(path, gUninstallLog.directories); });
        // Resets the observation so one test's probe cannot leak into the next.
        gObserved = WaitObservation();
    }
    ~StepSystemWinTest() override
    {
        // Puts back the stage's own system and the previous logger, and clears the main window
        // pointer before the owner is destroyed.
        setStepSystem(&stage_.system);
        setCreatedFolderLog(previousFolderLog_);
        gMainInstaller.mainWindow = nullptr;
        DestroyWindow(owner_);
    }

    // Both paths are quoted so spaces survive command-line splitting; writerCommand(600, out, "one
    // two") gives the quoted program path, 600, the quoted out path, then one two.
    std::string writerCommand(int milliseconds, const std::string& output, const char* arguments = "")
    {
        return "\"" + besideTestProgram("late_writer.exe") + "\" " + std::to_string(milliseconds) + " \"" + output +
               "\" " + arguments;
    }

    StepStage stage_;
    TempFolder folder_;
    HWND owner_ = nullptr;
    CreatedFolderLog previousFolderLog_ = nullptr;
};

TEST_F(StepSystemWinTest, RunAndWaitKeepsDispatchingWithTheOwnerDisabledUntilTheProgramEnds)
{
    const std::string output = folder_.file("written.txt");
    // Posted before the call, so only a message loop running inside runAndWait can dispatch it.
    PostMessageA(owner_, kProbeMessage, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    // The note's "<\\n>" is expected to show as a line break in the note window, as the last
    // checks show.
    windowsStepSystem().runAndWait(writerCommand(600, output, "one two").c_str(), folder_.path().string().c_str(),
                                   "Working<\\n>please wait");
    const auto waited = std::chrono::steady_clock::now() - start;
    // The writer delays 600 ms; 550 leaves slack for timer granularity while still proving the
    // call waited.
    EXPECT_GE(waited, std::chrono::milliseconds(550));
    ASSERT_TRUE(fs::exists(output)) << "the program had ended when the wait returned";
    EXPECT_EQ(readAll(output), "folder=" + folder_.path().string() + "\nargument=one\nargument=two\n");
    EXPECT_TRUE(gObserved.messageDispatched);
    EXPECT_FALSE(gObserved.ownerEnabled);
    EXPECT_EQ(gObserved.noteText, "Working\nplease wait");
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(StepSystemWinTest, RunAndWaitReturnsAtOnceForAProgramThatCannotStart)
{
    // No program exists at this path; the call must come back without leaving the owner disabled.
    windowsStepSystem().runAndWait("\"C:\\no such folder\\missing.exe\"", nullptr, nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(StepSystemWinTest, AProgramActionRunsInTheProgramsFolderAndIsWaitedFor)
{
    const std::string copy = folder_.file("late_writer.exe");
    fs::copy_file(besideTestProgram("late_writer.exe"), copy);
    const std::string output = folder_.file("action.txt");
    // The arguments hold "<Word>", which gets its value only afterwards, so expansion happens when
    // the action runs; the second number matches the stage run below.
    stage_.addAction(6, 3, copy.c_str(), ("300 \"" + output + "\" <Word>").c_str());
    setVariableText("<Word>", "expanded");
    runStageActions(3);
    ASSERT_TRUE(fs::exists(output));
    // The folder line shows the copy ran in its own folder, which is the temp folder.
    EXPECT_EQ(readAll(output), "folder=" + folder_.path().string() + "\nargument=expanded\n");
}

TEST_F(StepSystemWinTest, TheFinishStartsItsProgramWithoutWaiting)
{
    const std::string output = folder_.file("started.txt");
    windowsStepSystem().startProgram(writerCommand(1500, output).c_str(), folder_.path().string().c_str());
    // Checked at once: the writer waits 1500 ms, so the file could exist here only if startProgram
    // had waited.
    EXPECT_FALSE(fs::exists(output)) << "the installer does not wait";
    ASSERT_TRUE(waitForFile(output));
    EXPECT_EQ(readAll(output), "folder=" + folder_.path().string() + "\n");
}

TEST_F(StepSystemWinTest, ShellOpenPassesParametersAndFolder)
{
    const std::string output = folder_.file("opened.txt");
    // A zero delay makes the writer write as soon as it starts; the test still polls for the
    // output instead of assuming it is there.
    windowsStepSystem().shellExecute("open", besideTestProgram("late_writer.exe").c_str(),
                                     ("0 \"" + output + "\" parameter").c_str(), folder_.path().string().c_str(), false);
    ASSERT_TRUE(waitForFile(output));
    EXPECT_EQ(readAll(output), "folder=" + folder_.path().string() + "\nargument=parameter\n");
}

TEST_F(StepSystemWinTest, FileOperationsWorkOnRealFilesAndCountWhatTheyMade)
{
    const std::string source = folder_.file("source.txt");
    writeFile(source, "source");
    const std::string existing = folder_.file("existing.txt");
    writeFile(existing, "old");
    const std::string copied = folder_.file("copied.txt");
    const std::string moved = folder_.file("moved.txt");
    const std::string toMove = folder_.file("to_move.txt");
    writeFile(toMove, "moving");
    const std::string toDelete = folder_.file("to_delete.txt");
    writeFile(toDelete, "gone");
    const std::string made = folder_.file("new\\deeper");
    const std::string emptyFolder = folder_.file("empty");
    fs::create_directory(emptyFolder);
    const std::string fullFolder = folder_.file("full");
    fs::create_directory(fullFolder);
    writeFile(folder_.file("full\\keep.txt"), "kept");

    // Entries run in the order added: the copy to copied.txt comes before the rename of
    // copied.txt, so the rename finds its source.
    stage_.addFileOp(0, 4, source.c_str(), copied.c_str());
    stage_.addFileOp(0, 4, source.c_str(), existing.c_str());
    stage_.addFileOp(2, 4, toMove.c_str(), moved.c_str());
    stage_.addFileOp(3, 4, copied.c_str(), folder_.file("renamed.txt").c_str());
    stage_.addFileOp(1, 4, toDelete.c_str());
    stage_.addFileOp(4, 4, made.c_str());
    stage_.addFileOp(5, 4, emptyFolder.c_str());
    stage_.addFileOp(5, 4, fullFolder.c_str());
    // Of eight entries only two count, the copy to a new file and the new folder; overwriting
    // existing.txt, moving, renaming, deleting and removing folders add nothing.
    EXPECT_EQ(runStageFileOps(4), 2) << "the new copy and the new folder";

    EXPECT_EQ(readAll(existing), "source") << "copied over";
    EXPECT_FALSE(fs::exists(copied)) << "renamed afterwards";
    EXPECT_EQ(readAll(folder_.file("renamed.txt")), "source");
    EXPECT_FALSE(fs::exists(toMove));
    EXPECT_EQ(readAll(moved), "moving");
    EXPECT_FALSE(fs::exists(toDelete));
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_FALSE(fs::exists(emptyFolder));
    EXPECT_TRUE(fs::exists(folder_.file("full\\keep.txt"))) << "only an empty folder goes";
    // Only the new copy is logged as a file, under its first name, though it was renamed
    // afterwards.
    EXPECT_EQ(listEntries(gUninstallLog.files), std::vector<std::string>{copied});
    // Two directory entries are expected though only one folder entry was counted above; making
    // new\\deeper creates two folder levels.
    EXPECT_EQ(listEntries(gUninstallLog.directories).size(), 2u);
}

} // namespace
