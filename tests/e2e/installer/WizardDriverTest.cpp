// The wizard walk reads a page without putting questions to the program that shows it, where the
// system keeps the answer: the installation page leaves by itself while the walk reads it, and
// under Wine a question that reaches a window its program has already destroyed is answered from
// the asking program's buffer address in the other program's memory (the 32-bit installer died of
// that: "wine client error: partial write").
#include "WizardDriver.h"

#include "installer/system/win/BesideTestProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// A program that runs until the test ends it.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& path)
    {
        std::wstring commandLine = L"\"" + std::wstring(path.begin(), path.end()) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process_)) {
            CloseHandle(process_.hThread);
            process_.hThread = nullptr;
        }
    }
    ~RunningProgram()
    {
        if (!process_.hProcess)
            return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hProcess);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return process_.hProcess != nullptr; }
    DWORD id() const { return process_.dwProcessId; }

private:
    PROCESS_INFORMATION process_{};
};

struct WindowSearch {
    DWORD processId;
    HWND found = nullptr;
};

BOOL CALLBACK findShownWindow(HWND window, LPARAM data) noexcept
{
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && GetDlgItem(window, 1)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The program's shown window with its button, waited for with a generous limit.
HWND shownWindowOf(DWORD processId)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        WindowSearch search{processId};
        EnumWindows(findShownWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

} // namespace

// The page's program takes no message from its queue: texts the walk asked it for would come
// back empty.
TEST(WizardDriver, ReadsStaticAndButtonTextsWithoutAskingThePageProgram)
{
    const RunningProgram quietPage(besideTestProgram("quiet_page.exe"));
    ASSERT_TRUE(quietPage.started());
    const HWND window = shownWindowOf(quietPage.id());
    ASSERT_NE(window, nullptr);

    const PageSeen page = readPage(window);
    EXPECT_EQ(page.caption, L"Quiet page");
    EXPECT_EQ(page.item(50), L"The page's text");
    EXPECT_EQ(page.item(1), L"Next >");
    EXPECT_TRUE(page.isVisible(50));
}
