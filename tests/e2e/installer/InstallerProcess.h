#pragma once
// Runs DravellInstaller.exe (carrying a package) as a child process, answers each message box
// it shows with OK and records what was shown.
#include <nlohmann/json.hpp>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct InstallerRun {
    DWORD exitCode = STILL_ACTIVE;
    bool finished = false;
    // The texts of the message boxes, in the order shown.
    std::vector<std::wstring> boxTexts;
    std::vector<std::wstring> boxCaptions;
    // True when any visible top-level window of the process was seen.
    bool windowShown = false;
};

// Who the program runs as: the test's own user, or that user with the Administrators group kept
// for denying access only (as a user who is no administrator, which Wine's user always is).
enum class InstallerUser { Own, NoAdministrator };

// Starts program with arguments in tempFolder, TEMP and TMP naming it: its process handle (the
// caller closes it) and id; a null handle when it could not be started. The thread's handle is
// closed already.
PROCESS_INFORMATION startInstallerProcess(const std::wstring& program, const std::wstring& arguments,
                                          const std::wstring& tempFolder, InstallerUser user = InstallerUser::Own);
// This process's environment block with TEMP and TMP naming tempFolder.
std::vector<wchar_t> environmentWithTemp(const std::wstring& tempFolder);
// The installer program of this build, as a Windows path.
std::wstring installerProgramPath();

// Under Wine, the windows of every program of that file name (no folder) are placed and drawn by
// Wine alone, as Windows places its own: a window hidden or closed no longer waits (about two
// seconds each) for a window manager, which the tests' X server does not have. What the program
// shows and does is the same. Nothing is written on Windows itself.
void leaveWindowsUnmanaged(const std::wstring& programFileName);

// Starts program with the arguments; its TEMP and TMP point at tempFolder. onBox runs while a
// message box is shown, before it is answered.
InstallerRun runInstallerProcess(const std::wstring& program, const std::wstring& arguments,
                                 const std::wstring& tempFolder,
                                 const std::function<void(const std::wstring&)>& onBox = {},
                                 InstallerUser user = InstallerUser::Own);

// The file the process runs, or an empty path when it cannot be asked.
std::filesystem::path programOf(DWORD processId);

// The message boxes captioned caption that the process processId shows, or a program that lies in
// folder (the copy in the temporary folder an uninstaller removes itself from). Another test's
// uninstaller shows boxes with the same caption at the same time: those are never among them.
std::vector<HWND> boxesOfRun(const std::wstring& caption, DWORD processId, const std::wstring& folder);
// The texts of a message box, its lines joined.
std::wstring boxText(HWND box);

// Gives a package with a table of contents a product id of its own (unless it names one): one
// installer per product may run, and tests run side by side. A package that may show pages and
// names no language sets gets the one set without texts that every such package needs.
void giveOwnProduct(nlohmann::json& description);
