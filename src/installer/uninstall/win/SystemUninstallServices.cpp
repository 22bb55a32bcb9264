/*
 * Provides the Windows uninstall services. Programs run through CreateProcessW while this thread's
 * window messages keep being dispatched. Restart deletes are cancelled in wininit.ini on the
 * Windows 9x family and in the Session Manager's PendingFileRenameOperations value otherwise.
 * Writability is tested by opening the file for reading and writing, with its read-only attribute
 * cleared for the moment. The remaining services wrap single system calls.
 */
#include "installer/uninstall/UninstallServices.h"

#include "installer/install/win/StartupChecks.h"
#include "installer/state/win/InstallerMessageBox.h"
#include "installer/system/FileSystem.h"
#include "installer/system/RegistryView.h"
#include "installer/system/SystemError.h"
#include "installer/system/win/Registry.h"
#include "installer/text/win/WideName.h"
#include "installer/uninstall/PendingRenames.h"
#include "installer/variables/UninstallerPath.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Windows NT keeps file operations for the next restart under this key, in a REG_MULTI_SZ value.
const char* const kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char* const kPendingRenamesValue = "PendingFileRenameOperations";

void pumpMessages()
{
    MSG message;
    // Drains every queued message, not just one, so that windows keep responding while the program
    // runs.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::int64_t runAndWait(const std::string& program, const std::string& commandLine, const std::string& folder)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The command line gets a writable buffer of its own, because CreateProcessW may modify the
    // string it is given.
    WideName line(commandLine);
    if (!CreateProcessW(WideName(program), line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                        WideName(folder.empty() ? nullptr : folder.c_str()), &startup, &process))
        return -1;
    // Only the process handle is needed to wait for the exit, so the thread handle is closed at
    // once.
    CloseHandle(process.hThread);
    // The wait returns WAIT_OBJECT_0 + 1 when messages arrive, and the loop handles them and waits
    // again; the process ending, or a failed wait, ends the loop.
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        pumpMessages();
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    // The DWORD exit code widens without a sign, so a code of 0xFFFFFFFF returns 4294967295 and
    // cannot be mistaken for the -1 of a failed start.
    return exitCode;
}

void removePendingDelete(const std::string& path)
{
    HKEY key;
    // When the key cannot be opened for reading and writing, nothing is cancelled.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideName(kSessionManagerKey), 0, KEY_QUERY_VALUE | KEY_SET_VALUE | registryViewBits(),
                      &key) != ERROR_SUCCESS)
        return;
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
    if (queryRegistryValue(key, kPendingRenamesValue, &type, bytes) == ERROR_SUCCESS && type == REG_MULTI_SZ &&
        !bytes.empty()) {
        {
            const std::string value(bytes.begin(), bytes.end());
            std::vector<std::string> pairs = multiStringEntries(value);
            // The value is written back only when removeRenamePairs reports a change; when no
            // pairs remain, the value is deleted rather than left as an empty list.
            if (removeRenamePairs(pairs, path, nullptr)) {
                if (pairs.empty()) {
                    RegDeleteValueW(key, WideName(kPendingRenamesValue));
                } else {
                    const std::string written = multiStringValue(pairs);
                    setRegistryValue(key, kPendingRenamesValue, REG_MULTI_SZ,
                                     reinterpret_cast<const BYTE*>(written.data()), static_cast<DWORD>(written.size()));
                }
            }
        }
    }
    RegCloseKey(key);
}

// Windows 9x keeps its deletes at restart as "NUL=<short path>" lines of wininit.ini.
void removeWininitDelete(const std::string& path)
{
    char windows[MAX_PATH];
    if (getWindowsDirectory(windows, MAX_PATH) == 0)
        return;
    wchar_t wideShortPath[MAX_PATH];
    // The short name is looked up on disk, so a path that does not exist leaves wininit.ini
    // untouched.
    if (GetShortPathNameW(WideName(path), wideShortPath, MAX_PATH) == 0)
        return;
    ByteString shortPath = utf8FromWide(wideShortPath);
    std::string iniPath = windows;
    if (!iniPath.empty() && iniPath.back() != '\\')
        iniPath += '\\';
    iniPath += "wininit.ini";
    ByteString text;
    if (text.loadFromFile(iniPath.c_str()) != 1)
        return;
    const std::string line = std::string("NUL=") + shortPath.cStr();
    std::uint32_t start = 0;
    while (start < text.length()) {
        const std::int32_t end = text.find("\r\n", start);
        const std::uint32_t stop = end < 0 ? text.length() : static_cast<std::uint32_t>(end);
        // A line matches only when its whole length equals that of "NUL=<short path>" and it
        // compares equal ignoring case.
        if (stop - start == line.size() &&
            CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, reinterpret_cast<const char*>(text.data() + start),
                           static_cast<int>(stop - start), line.c_str(), static_cast<int>(line.size())) == CSTR_EQUAL) {
            // The line is removed together with its "\r\n" when it has one; only the first
            // matching line is removed before the file is saved.
            text.erase(start, stop + (end < 0 ? 0 : 2) - start);
            text.saveToFile(iniPath.c_str());
            return;
        }
        // Steps past the "\r\n"; after the last line, stop is the text length and the loop ends.
        start = stop + 2;
    }
}

std::string whyNotWritable(const std::string& path)
{
    // A read-only file is written all the same: the attribute is cleared for the write.
    const WideName name(path);
    const DWORD attributes = GetFileAttributesW(name);
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly)
        SetFileAttributesW(name, attributes & ~FILE_ATTRIBUTE_READONLY);
    // With read sharing only, the open also fails, among other cases, when another process has the
    // file open for writing.
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    // The original attributes are put back whether or not the open succeeded.
    if (readOnly)
        SetFileAttributesW(name, attributes);
    if (error == ERROR_SUCCESS)
        return std::string();
    ByteString message = systemErrorMessage(error);
    // Without a system text the code itself is given, as in "system error 32".
    return message.empty() ? "system error " + std::to_string(error) : std::string(message.cStr());
}

void cancelDeleteOnReboot(const std::string& path)
{
    // VER_PLATFORM_WIN32_WINDOWS marks the Windows 9x family.
    if (gInstallerContext.osVersion.platformId == VER_PLATFORM_WIN32_WINDOWS)
        removeWininitDelete(path);
    else
        removePendingDelete(path);
}

} // namespace

UninstallServices systemUninstallServices()
{
    UninstallServices services;
    services.runAndWait = runAndWait;
    services.cancelDeleteOnReboot = cancelDeleteOnReboot;
    services.removeEmptyFolder = [](const std::string& folder) { return RemoveDirectoryW(WideName(folder)) != 0; };
    // The root of drive C is made current so that no installed folder stays the current directory.
    services.leaveInstalledFolders = [] { SetCurrentDirectoryA("c:\\"); };
    services.findUninstaller = [] { return std::string(installedUninstallerPath().cStr()); };
    services.showError = [](OpaqueHandle owner, const char* text) { errorBox(static_cast<HWND>(owner), text, nullptr); };
    services.whyNotWritable = whyNotWritable;
    services.userLanguageId = [] { return static_cast<std::uint16_t>(GetUserDefaultLangID()); };
    return services;
}
