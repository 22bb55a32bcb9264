/*
 * Carries out the installer's step actions on Windows through a single WindowsStepSystem, which
 * windowsStepSystem() returns. Texts arrive as UTF-8 byte strings and are widened with WideName
 * before each wide call, and orNull turns empty optional arguments into null. runAndWait shows a
 * progress note owned by the current page or the main window and disables that owner. It then
 * dispatches messages until the started program ends, and afterwards enables the owner again and
 * removes the note. ShellExecute and the shell file operations enter a COM apartment before they
 * run, and most members ignore the results of the system calls they wrap.
 */
#include "installer/wizard/win/StepSystemWin.h"

#include "installer/install/InstallRun.h"
#include "installer/state/InstallerShutdown.h"
#include "installer/state/InstallerState.h"
#include "installer/state/win/InstallerMessageBox.h"
#include "installer/system/DirectoryCreation.h"
#include "installer/system/win/ComApartment.h"
#include "installer/text/win/WideName.h"
#include "installer/variables/VariableApi.h"
#include "installer/wizard/win/InstallerDialogs.h"
#include "installer/wizard/win/TemplatePage.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Flags for SHFileOperationW: no confirmation prompts, no error dialogs and no prompt before
// creating folders. FOF_ALLOWUNDO lets a deletion go to the recycle bin.
constexpr FILEOP_FLAGS kQuietUndoableOperation = FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
// Index into gLanguageTexts of the default wait message, used when neither the caller nor the
// variable supplies one.
constexpr std::size_t kWaitText = 163;

// Maps both null and "" to null, so the Windows calls below get an absent argument rather than an
// empty string; for example a missing folder starts the program in the installer's current folder.
const char* orNull(const char* text)
{
    return text && text[0] ? text : nullptr;
}

// The page that dialogs attach to comes first, then the main installer window; the result can
// still be null when neither exists.
HWND waitOwner()
{
    if (HWND page = pageWindowForDialogs())
        return page;
    return static_cast<HWND>(gMainInstaller.mainWindow);
}

// Picks the text in this order: the caller's message, then the variable's value, then the language
// default. Each four-character "<\n>" marker becomes a real line break, so "Please<\n>wait" turns
// into two lines.
ByteString waitText(const char* message)
{
    std::string text;
    if (message && message[0])
        text = message;
    else if (const char* variable = getVariableText("<__Internal_WaitExternal__>"))
        text = variable;
    else
        text = ByteString(gLanguageTexts[kWaitText]).cStr();
    // The next search starts one past the newline just written; the replacement is shorter than
    // the marker, so no later marker is skipped.
    for (std::size_t at = text.find("<\\n>"); at != std::string::npos; at = text.find("<\\n>", at + 1))
        text.replace(at, 4, "\n");
    return ByteString(text.c_str());
}

// Dispatches messages until the process ends; a WM_QUIT met meanwhile is posted again.
void pumpUntilEnded(HANDLE process)
{
    // WM_QUIT is only remembered here, so the wait goes on until the program ends; posting it
    // again afterwards lets the outer message loop still see it.
    bool quit = false;
    int quitCode = 0;
    for (;;) {
        // WAIT_OBJECT_0 means the process handle is signalled and WAIT_OBJECT_0 + 1 means input is
        // queued. Only input keeps the loop going, so an ended process or a failed wait both stop
        // it.
        const DWORD woken = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (woken != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        // Every queued message is drained before waiting again, because the wait only wakes for
        // input that arrived since the queue was last checked.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                quitCode = static_cast<int>(message.wParam);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (quit)
        PostQuitMessage(quitCode);
}

// Starts the command line; the handles are the caller's to close. False when it cannot start.
bool createProcess(const char* commandLine, const char* folder, PROCESS_INFORMATION& process)
{
    // CreateProcessW takes the command line as a writable wide buffer, hence line.data(). With no
    // application name, the first token of the line names the program.
    WideName line(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    // Handles are not inherited, and the child gets the default error mode instead of the
    // installer's.
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                          WideName(orNull(folder)), &startup, &process) != FALSE;
}

// SHFileOperationW reads pFrom and pTo as lists that end with two NULs; this builds a one-path
// list in that form.
std::wstring doubleNulTerminated(const char* text)
{
    std::wstring units(WideName(text).get());
    units.push_back(L'\0');
    return units; // the string's own NUL is the second
}

class WindowsStepSystem : public StepSystem {
public:
    void shellExecute(const char* verb, const char* file, const char* parameters, const char* folder,
                      bool ownedByPage) override
    {
        // With ownedByPage, any window the shell shows is owned by the running page; otherwise it
        // has no owner.
        HWND owner = ownedByPage ? static_cast<HWND>(gInstallRun.pageWindow) : nullptr;
        // The shell may hand the file to a handler that uses COM.
        enterComApartment();
        // The result is not checked, so a launch that fails is silent here.
        ShellExecuteW(owner, WideName(verb), WideName(file), WideName(orNull(parameters)), WideName(orNull(folder)), SW_SHOWNORMAL);
    }

    bool messageBox(const char* text, const char* caption, bool yesNo) override
    {
        // An empty caption becomes null before it reaches the message box.
        const int answer = ::messageBox(nullptr, text, orNull(caption), yesNo ? MB_YESNO : MB_OK);
        // Yes in a Yes/No box and OK in an OK box give true; any other answer gives false.
        return yesNo ? answer == IDYES : answer == IDOK;
    }

    // text is both the dialog's starting value and, only when the dialog ends with IDOK, its
    // result; on any other end it keeps the value it had.
    bool inputDialog(const char* prompt, const char* caption, std::string& text) override
    {
        InputRequest request;
        request.prompt.assignCStr(prompt);
        request.caption.assignCStr(caption);
        request.value.assignCStr(text.c_str());
        if (runInputDialog(static_cast<HWND>(gInstallRun.pageWindow), request) != IDOK)
            return false;
        text = request.value.cStr();
        return true;
    }

    void runAndWait(const char* commandLine, const char* folder, const char* message) override
    {
        HWND owner = waitOwner();
        // The note is created owned by the wait owner, so it stays above that window while the
        // window is disabled. If creation fails, note stays null and the program still runs
        // without a visible note.
        HWND note = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgressNoteDialogId), owner,
                                       progressDialogProc, 0);
        if (note) {
            setControlText(GetDlgItem(note, kProgressNoteTextId), waitText(message));
            ByteString title = gBackgroundStyle.title;
            setControlText(note, title);
            ShowWindow(note, SW_SHOW);
        }
        // Disabling the owner keeps clicks away from the page while pumpUntilEnded still
        // dispatches its paint and other messages.
        if (owner)
            EnableWindow(owner, FALSE);
        PROCESS_INFORMATION process{};
        // If the program cannot start, the owner is enabled again and the note removed at once,
        // and no error is shown.
        if (createProcess(commandLine, folder, process)) {
            pumpUntilEnded(process.hProcess);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        // The owner is enabled before the note is destroyed, so activation can return to the owner
        // when the note goes.
        if (owner)
            EnableWindow(owner, TRUE);
        if (note)
            DestroyWindow(note);
    }

    void endInstaller() override { ::endInstaller(); }

    bool createFolders(const char* path) override { return createDirectories(path, true); }

    // RemoveDirectoryW removes only an empty folder, so a folder with contents stays and the
    // failure is ignored.
    void removeEmptyFolder(const char* path) override { RemoveDirectoryW(WideName(path)); }

    // Success needs a zero return and no aborted part; a copy cancelled half way reports
    // fAnyOperationsAborted even when the call returns 0.
    bool shellFileOperation(ShellFileFunction function, const char* source, const char* destination) override
    {
        std::wstring from = doubleNulTerminated(source);
        std::wstring to = doubleNulTerminated(destination ? destination : "");
        SHFILEOPSTRUCTW operation{};
        operation.hwnd = static_cast<HWND>(gMainInstaller.mainWindow);
        switch (function) {
        case ShellFileFunction::Delete: operation.wFunc = FO_DELETE; break;
        case ShellFileFunction::Move: operation.wFunc = FO_MOVE; break;
        case ShellFileFunction::Rename: operation.wFunc = FO_RENAME; break;
        case ShellFileFunction::Copy: operation.wFunc = FO_COPY; break;
        }
        operation.pFrom = from.c_str();
        // A null destination, as a deletion has, leaves pTo null; the wide copy is built but
        // unused in that case.
        operation.pTo = destination ? to.c_str() : nullptr;
        operation.fFlags = kQuietUndoableOperation;
        // Undoable deletions go through the shell's recycle bin.
        enterComApartment();
        return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
    }

    std::optional<std::uint32_t> attributes(const char* path) override
    {
        // Gives the raw attribute bits, or nullopt when the path cannot be queried, for example
        // when it does not exist.
        const DWORD found = GetFileAttributesW(WideName(path));
        if (found == INVALID_FILE_ATTRIBUTES)
            return std::nullopt;
        return found;
    }

    void addFont(const char* path) override
    {
        // The font is added for the current session, and the result is not checked.
        AddFontResourceW(WideName(path));
        // Broadcast with a time limit: a hung window must not hold the installer.
        SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    }

    // Both handles are closed at once, so the program runs on with nothing waiting for it or
    // reading its exit code.
    void startProgram(const char* commandLine, const char* folder) override
    {
        PROCESS_INFORMATION process{};
        if (createProcess(commandLine, folder, process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }

    void restartWindows() override
    {
        HANDLE token = nullptr;
        // ExitWindowsEx needs the shutdown privilege to be enabled in the process token. Each step
        // that fails is skipped, and the reboot is still requested.
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
            TOKEN_PRIVILEGES privileges{};
            privileges.PrivilegeCount = 1;
            privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
                AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
            CloseHandle(token);
        }
        // The request returns at once, and the shutdown goes on by itself afterwards.
        ExitWindowsEx(EWX_REBOOT, 0);
    }

    void exitProcess(std::uint32_t code) override { ExitProcess(code); }
};

} // namespace

StepSystem& windowsStepSystem()
{
    // One function-local instance, built on the first call and shared by every caller afterwards.
    static WindowsStepSystem system;
    return system;
}
