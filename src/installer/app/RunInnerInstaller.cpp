/*
 * Starts the inner installer that an extracting package carries as a suspended process, later lets
 * it run and waits for it, or ends it unrun, and then deletes what the run unpacked. gInner and
 * gInnerStarted are shared by all three entry points: startInnerInstaller fills them once, and
 * runInnerInstaller and abandonInnerInstaller use them and then reset them through forgetInner.
 */
#include "RunInnerInstaller.h"

#include "installer/state/InstallerState.h"
#include "installer/state/win/InstallerMessageBox.h"
#include "installer/system/FileSystem.h"
#include "installer/text/win/WideName.h"
#include "installer/variables/TextExpansion.h"

#include <windows.h>

#include <string>
#include <vector>

const char* const kInnerInstallerNotStarted = "Failed to launch installer. (CreateProcess failed)";

namespace {

// Pause after the inner process has ended, before its exit code is read and the unpacked files are
// deleted.
constexpr DWORD kSettleMilliseconds = 50;

// Deletes every file recorded during the run, then the three known subfolders and finally the
// resource folder; RemoveDirectoryW only removes empty folders, so a folder that still holds other
// files stays.
void removeUnpackedFiles()
{
    for (ByteString& path : gPackageToc.unpackedFiles)
        forceDelete(path.cStr());
    gPackageToc.unpackedFiles.clear();
    ByteString resourceDir = gPackageToc.resourceDirectory;
    for (const char* folder : {"\\installer", "\\slideshow", "\\3rd-party"}) {
        ByteString path = resourceDir;
        path.appendCStr(folder);
        RemoveDirectoryW(WideName(path.cStr()));
    }
    RemoveDirectoryW(WideName(resourceDir.cStr()));
}

// The inner installer's process, made held by startInnerInstaller.
PROCESS_INFORMATION gInner{};
// Set while gInner holds the handles of a made process; it makes a second startInnerInstaller
// return at once.
bool gInnerStarted = false;

void forgetInner()
{
    if (gInner.hThread)
        CloseHandle(gInner.hThread);
    if (gInner.hProcess)
        CloseHandle(gInner.hProcess);
    // Cleared, so a later start makes a new process.
    gInner = PROCESS_INFORMATION{};
    gInnerStarted = false;
}

} // namespace

bool startInnerInstaller()
{
    if (gInnerStarted)
        return true;
    ByteString path = gPackageToc.innerInstallerPath;
    expandBuiltinVariables(path);
    // The quotes keep a path with spaces as one argument; the silent and revert flags are passed
    // on to the inner installer.
    std::string commandLine = std::string("\"") + path.cStr() + "\"";
    if (gFlags.silent)
        commandLine += " /silent";
    if (gFlags.revert)
        commandLine += " /revert";
    // The working folder is the folder of this module; a path without a backslash gives an empty
    // folder, passed as null, which keeps this process's current folder.
    std::string folder = ByteString(gModulePath).cStr();
    const std::size_t slash = folder.rfind('\\');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);

    WideName line(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CREATE_SUSPENDED holds the main thread until runInnerInstaller resumes it, so the thread
    // handle must be kept.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE | CREATE_SUSPENDED,
                        nullptr, WideName(folder.empty() ? nullptr : folder.c_str()), &startup, &process)) {
        removeUnpackedFiles();
        if (!gFlags.silent)
            errorBox(nullptr, kInnerInstallerNotStarted, nullptr);
        return false;
    }
    gInner = process;
    gInnerStarted = true;
    return true;
}

bool runInnerInstaller()
{
    // The main window is destroyed before the inner installer runs, and both pointers to it are
    // cleared.
    if (gInstallerContext.mainWindow) {
        DestroyWindow(static_cast<HWND>(gInstallerContext.mainWindow));
        gInstallerContext.mainWindow = nullptr;
        gMainInstaller.mainWindow = nullptr;
    }
    if (!startInnerInstaller())
        return false;
    ResumeThread(gInner.hThread);
    WaitForSingleObject(gInner.hProcess, INFINITE);
    Sleep(kSettleMilliseconds);
    DWORD exitCode = 0;
    GetExitCodeProcess(gInner.hProcess, &exitCode);
    forgetInner();
    removeUnpackedFiles();
    return gFlags.revert ? exitCode == 0 : exitCode != 0;
}

void abandonInnerInstaller()
{
    if (!gInnerStarted)
        return;
    // The process is waited for after TerminateProcess, so its handles are closed only once it has
    // ended.
    TerminateProcess(gInner.hProcess, 0);
    WaitForSingleObject(gInner.hProcess, INFINITE);
    forgetInner();
}
