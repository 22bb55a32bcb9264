/*
 * Starts the real installer as a child process and watches it until it exits, with TEMP and TMP
 * pointed at a test folder and, if asked, a token whose Administrators group is deny-only.
 * runInstallerProcess polls every 20 ms and records every visible window of the process. It
 * answers each message box (a dialog with an OK button) exactly once: it takes the box's Static
 * texts and caption, then posts an OK click. boxesOfRun finds boxes by caption in any process
 * started from a given folder. The last helpers prepare the machine under Wine and fill in
 * defaults that every package description needs.
 */
#include "InstallerProcess.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

namespace {

// Accumulator handed to collectProcessWindow through EnumWindows' LPARAM.
struct ProcessWindows {
    DWORD processId;
    std::vector<HWND> windows;
};

// noexcept with try/catch because push_back can throw and no exception may cross the Win32
// callback; FALSE stops the enumeration.
BOOL CALLBACK collectProcessWindow(HWND window, LPARAM data) noexcept
{
    try {
        auto* found = reinterpret_cast<ProcessWindows*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == found->processId && IsWindowVisible(window))
            found->windows.push_back(window);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// Joins the texts of a box's Static children with newlines; a Static without text adds nothing, so
// no blank lines appear.
BOOL CALLBACK collectStaticText(HWND child, LPARAM data) noexcept
{
    try {
        // A class name longer than 31 characters is cut off and then does not match.
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        if (lstrcmpiW(className, L"Static") == 0) {
            wchar_t text[1024] = {};
            if (GetWindowTextW(child, text, 1024) > 0) {
                auto* all = reinterpret_cast<std::wstring*>(data);
                if (!all->empty())
                    *all += L"\n";
                *all += text;
            }
        }
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// The token of this process with the Administrators group for denying only; null when it cannot
// be made.
HANDLE tokenWithoutAdministrators()
{
    HANDLE own = nullptr;
    // These rights are what CreateRestrictedToken and CreateProcessAsUserW need from the source
    // token.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY, &own))
        return nullptr;
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    HANDLE restricted = nullptr;
    // Builds the well-known built-in Administrators SID (S-1-5-32-544).
    if (AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                 &administrators)) {
        SID_AND_ATTRIBUTES denyOnly{administrators, 0};
        // Passed as the SIDs to disable, so the group stays in the token but can only deny access.
        if (!CreateRestrictedToken(own, 0, 1, &denyOnly, 0, nullptr, 0, nullptr, &restricted))
            restricted = nullptr;
        FreeSid(administrators);
    }
    // The own token is closed on every path after it was opened; the caller owns the restricted
    // one.
    CloseHandle(own);
    return restricted;
}

bool isMessageBox(HWND window)
{
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    // #32770 is the dialog class; requiring an OK button rules out dialogs that have none.
    return lstrcmpW(className, L"#32770") == 0 && GetDlgItem(window, IDOK) != nullptr;
}

// Holds references, valid only during the boxesOfRun call that fills it.
struct RunBoxes {
    const std::wstring& caption;
    DWORD processId;
    const std::wstring& folder;
    std::vector<HWND> boxes;
};

bool runsFromFolder(DWORD processId, const std::wstring& folder)
{
    const std::filesystem::path program = programOf(processId);
    std::error_code error;
    // Fails, giving false, when the program cannot be queried or the comparison reports an error;
    // equivalent matches the same folder however it is spelled.
    return !program.empty() && std::filesystem::equivalent(program.parent_path(), folder, error);
}

BOOL CALLBACK collectBoxOfRun(HWND window, LPARAM data) noexcept
{
    try {
        auto* search = reinterpret_cast<RunBoxes*>(data);
        wchar_t className[32] = {}, title[256] = {};
        GetClassNameW(window, className, 32);
        GetWindowTextW(window, title, 256);
        // Cheap filters first: visibility, dialog class and exact caption, before the process is
        // opened.
        if (!IsWindowVisible(window) || lstrcmpW(className, L"#32770") != 0 || search->caption != title)
            return TRUE;
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Matches boxes from the started process and from any other process whose program lies in
        // folder, such as a copy started from there.
        if (owner == search->processId || runsFromFolder(owner, search->folder))
            search->boxes.push_back(window);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

} // namespace

std::filesystem::path programOf(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return {};
    wchar_t image[MAX_PATH] = {};
    // In: the buffer size; out: the length written.
    DWORD length = MAX_PATH;
    const bool named = QueryFullProcessImageNameW(process, 0, image, &length) != 0;
    CloseHandle(process);
    return named ? std::filesystem::path(image) : std::filesystem::path();
}

std::vector<HWND> boxesOfRun(const std::wstring& caption, DWORD processId, const std::wstring& folder)
{
    RunBoxes search{caption, processId, folder, {}};
    EnumWindows(collectBoxOfRun, reinterpret_cast<LPARAM>(&search));
    return search.boxes;
}

std::wstring boxText(HWND box)
{
    std::wstring text;
    EnumChildWindows(box, collectStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

// Copies this process's environment, drops TEMP and TMP in any case and appends both set to
// tempFolder. Each entry ends with a null and the block with one more, as
// CREATE_UNICODE_ENVIRONMENT expects. For example "Temp=C:\x" becomes "TEMP=" and is dropped,
// while "TMPDIR=..." gives "TMPDI" and is kept.
std::vector<wchar_t> environmentWithTemp(const std::wstring& tempFolder)
{
    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            std::wstring text = entry;
            std::wstring upper = text.substr(0, 5);
            std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
            if (upper.rfind(L"TEMP=", 0) != 0 && upper.rfind(L"TMP=", 0) != 0)
                entries.push_back(text);
        }
        FreeEnvironmentStringsW(block);
    }
    entries.push_back(L"TEMP=" + tempFolder);
    entries.push_back(L"TMP=" + tempFolder);
    std::vector<wchar_t> out;
    for (const auto& entry : entries) {
        out.insert(out.end(), entry.begin(), entry.end());
        out.push_back(0);
    }
    out.push_back(0);
    return out;
}

std::wstring installerProgramPath()
{
    // The build path is prefixed with Z: and its slashes flipped, e.g. "/b/setup.exe" becomes
    // "Z:\b\setup.exe".
    std::wstring path = L"Z:" DRAVELL_INSTALLER_EXE;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

PROCESS_INFORMATION startInstallerProcess(const std::wstring& program, const std::wstring& arguments,
                                          const std::wstring& tempFolder, InstallerUser user)
{
    // The program is quoted so a path with spaces stays one argument.
    std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    std::vector<wchar_t> environment = environmentWithTemp(tempFolder);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    HANDLE token = user == InstallerUser::NoAdministrator ? tokenWithoutAdministrators() : nullptr;
    // Without a restricted token the process is not started at all, rather than started with full
    // rights; callers see a null hProcess.
    if (user == InstallerUser::NoAdministrator && !token)
        return PROCESS_INFORMATION{};
    // Handles are not inherited, and the working folder is the temporary folder.
    const bool started =
        token ? CreateProcessAsUserW(token, program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                     CREATE_UNICODE_ENVIRONMENT, environment.data(), tempFolder.c_str(), &startup, &process)
              : CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                               environment.data(), tempFolder.c_str(), &startup, &process);
    if (token)
        CloseHandle(token);
    if (!started)
        return PROCESS_INFORMATION{};
    // Only the process handle is returned, and the caller must close it.
    CloseHandle(process.hThread);
    process.hThread = nullptr;
    return process;
}

InstallerRun runInstallerProcess(const std::wstring& program, const std::wstring& arguments,
                                 const std::wstring& tempFolder,
                                 const std::function<void(const std::wstring&)>& onBox, InstallerUser user)
{
    InstallerRun run;
    const PROCESS_INFORMATION process = startInstallerProcess(program, arguments, tempFolder, user);
    if (!process.hProcess)
        return run;

    std::set<HWND> answered;
    // After 180 s the process is ended with code 99 and the run is returned with finished still
    // false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
        if (std::chrono::steady_clock::now() > deadline) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 5000);
            CloseHandle(process.hProcess);
            return run;
        }
        ProcessWindows found{process.dwProcessId, {}};
        EnumWindows(collectProcessWindow, reinterpret_cast<LPARAM>(&found));
        // windowShown is set by any visible window of the process, whether a box or not.
        for (HWND window : found.windows) {
            run.windowShown = true;
            // The answered set keeps a box that is still closing from being recorded again on the
            // next poll.
            if (!isMessageBox(window) || answered.count(window))
                continue;
            const std::wstring text = boxText(window);
            run.boxTexts.push_back(text);
            wchar_t caption[256] = {};
            GetWindowTextW(window, caption, 256);
            run.boxCaptions.push_back(caption);
            if (onBox)
                onBox(text);
            answered.insert(window);
            // Posted rather than sent, so this loop never blocks on the installer's thread.
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    run.finished = true;
    CloseHandle(process.hProcess);
    return run;
}

// Does anything only under Wine, which is detected by ntdll exporting wine_get_version; it sets
// Managed to N in Wine's per-program X11 Driver defaults for that file name.
void leaveWindowsUnmanaged(const std::wstring& programFileName)
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version"))
        return;
    const std::wstring path = L"Software\\Wine\\AppDefaults\\" + programFileName + L"\\X11 Driver";
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const wchar_t no[] = L"N";
    // sizeof(no) counts the terminating null, which REG_SZ data should include.
    RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(no), sizeof(no));
    RegCloseKey(key);
}

// Leaves descriptions without "toc" untouched. Otherwise it adds a productId unique within this
// process, such as "E2E 1234-1" and then "E2E 1234-2". It also adds one empty English language
// set, unless the package sets languageSets or is silent by its table.
void giveOwnProduct(nlohmann::json& description)
{
    static int packages = 0;
    if (!description.is_object() || !description.contains("toc"))
        return;
    nlohmann::json& settings = description["toc"]["settings"];
    if (!settings.contains("productId"))
        settings["productId"] = "E2E " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++packages);
    const bool silentByPackage = settings.contains("silent") && settings["silent"] == true;
    if (!description.contains("languageSets") && !silentByPackage)
        description["languageSets"]["sets"] = {{{"name", "English"}, {"lines", nlohmann::json::array()}}};
}
