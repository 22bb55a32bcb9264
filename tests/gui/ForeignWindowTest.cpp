// A window of another program that carries the property leading from our windows to their
// controls: its value is an address in that program, and is never taken as a control here.
#include "gui/win/TForm.h"
#include "gui/win/TWinControl.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {
namespace {

std::string BesideThisProgram(const char* Name)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string program(path);
    return program.substr(0, program.find_last_of('\\') + 1) + Name;
}

// foreign_window.exe, built beside the test programs, showing its window as long as this lives.
class ForeignWindow {
public:
    ForeignWindow(const std::string& Title, std::uintptr_t PropertyValue)
    {
        const std::string eventName = "kv_foreign_window_" + std::to_string(GetCurrentProcessId());
        HANDLE shown = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
        if (!shown) return;
        std::string commandLine = "\"" + BesideThisProgram("foreign_window.exe") + "\" " + eventName + " \"" + Title +
                                  "\" " + std::to_string(PropertyValue);
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &FProcess)) {
            const HANDLE waits[] = {shown, FProcess.hProcess};
            if (WaitForMultipleObjects(2, waits, FALSE, 60000) == WAIT_OBJECT_0) FWindow = FindWindowA(nullptr, Title.c_str());
        }
        CloseHandle(shown);
    }
    ~ForeignWindow()
    {
        if (!FProcess.hProcess) return;
        TerminateProcess(FProcess.hProcess, 0);
        WaitForSingleObject(FProcess.hProcess, 10000);
        CloseHandle(FProcess.hThread);
        CloseHandle(FProcess.hProcess);
    }
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;
    HWND Window() const { return FWindow; }

private:
    PROCESS_INFORMATION FProcess{};
    HWND FWindow = nullptr;
};

TEST(ForeignWindow, AnotherProgramsWindowIsNeverTakenForAControl)
{
    // The property's value names memory of this program in which every pointer-sized field holds
    // the foreign window's handle: read as a control, it would claim to be that window's.
    std::vector<std::uintptr_t> lookalike(256, 0);
    const ForeignWindow foreign("kv foreign window", reinterpret_cast<std::uintptr_t>(lookalike.data()));
    const HWND wnd = foreign.Window();
    ASSERT_NE(wnd, nullptr);
    std::fill(lookalike.begin(), lookalike.end(), reinterpret_cast<std::uintptr_t>(wnd));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(GetPropW(wnd, L"KvWinControl")), reinterpret_cast<std::uintptr_t>(lookalike.data()));

    EXPECT_EQ(TWinControl::FromHandle(wnd), nullptr);
    RECT r{};
    GetWindowRect(wnd, &r);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ASSERT_EQ(WindowFromPoint(middle), wnd);
    ASSERT_EQ(FindDragTarget(middle), nullptr);
    EXPECT_FALSE(DragAcceptedAt(nullptr, middle));

    // This program's own windows are still found.
    TComponent owner(nullptr);
    auto* form = new TForm(&owner);
    EXPECT_EQ(TWinControl::FromHandle(form->Handle()), form);
}

} // namespace
} // namespace kv
