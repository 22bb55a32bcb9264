/*
 * Registers queued files with the system and shows the ones that fail in a single error box.
 * registerFiles walks the queue, and registerFile picks a method from the file's last four
 * characters. Type libraries are loaded and registered through OLE Automation. Executables are
 * started with /RegServer and not waited for. Any other file is loaded as a library, and its
 * DllRegisterServer export is called inside an OLE session. Each registration runs with the file's
 * folder made current, and scope guards undo the folder change and the OLE session on every return
 * path.
 */
#include "installer/install/SystemChanges.h"

#include "installer/install/InstallName.h"
#include "installer/install/InstallRun.h"
#include "installer/system/win/CriticalErrorBoxes.h"
#include "installer/system/win/OnDemandImports.h"
#include "installer/system/win/SystemPaths.h"
#include "installer/text/win/WideName.h"
#include "installer/variables/TextExpansion.h"

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr std::size_t kRegistrationFailedText = 176;
constexpr DWORD kPauseAfterStartMs = 50;

// Makes a folder current for the lifetime of the object, then restores the previous one.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        // The previous folder is read before the change so the destructor can restore it; an empty
        // folder leaves the current one as it is.
        previous_ = currentFolderPath().cStr();
        if (!folder.empty())
            SetCurrentDirectoryW(WideName(folder));
    }
    ~CurrentFolder()
    {
        if (!previous_.empty())
            SetCurrentDirectoryW(WideName(previous_));
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string previous_;
};

class OleSession {
public:
    // OleUninitialize runs only when OleInitialize succeeded, which keeps the two calls paired.
    OleSession() : ok_(SUCCEEDED(onDemand::OleInitialize(nullptr))) {}
    ~OleSession()
    {
        if (ok_)
            onDemand::OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

private:
    bool ok_;
};

// Returns the last four characters upper-cased, for example "lib\Types.tlb" gives ".TLB". A path
// shorter than four characters comes back whole, so it can never equal a four-character extension.
std::string upperExtension(const std::string& path)
{
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return tail;
}

bool registerTypeLibrary(const std::string& path)
{
    CriticalErrorBoxesSuppressed suppressed;
    WideName widePath(path);
    ITypeLib* library = nullptr;
    if (FAILED(onDemand::LoadTypeLib(widePath, &library)) || !library)
        return false;
    // The library is released whether or not registration worked, and a failed load never reaches
    // RegisterTypeLib.
    const bool registered = SUCCEEDED(onDemand::RegisterTypeLib(library, widePath.data(), nullptr));
    library->Release();
    return registered;
}

void startSelfRegistration(const std::string& path)
{
    // The path is quoted so that spaces in it do not split the command line.
    std::string commandLine = "\"" + path + "\" /RegServer";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    WideName line(commandLine);
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // The registering process is not waited for; only a short pause follows, so its outcome is
    // never known here.
    Sleep(kPauseAfterStartMs);
}

bool callRegisterServer(const std::string& path)
{
    OleSession ole;
    HMODULE library = LoadLibraryExW(WideName(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        return false;
    using RegisterServer = HRESULT(STDAPICALLTYPE*)();
    const auto entry = reinterpret_cast<RegisterServer>(reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer")));
    // A missing export counts as failure, and only S_OK counts as success, so S_FALSE is reported
    // as a failure.
    const bool registered = entry && entry() == S_OK;
    FreeLibrary(library);
    return registered;
}

// False when the file could not be registered.
bool registerFile(const std::string& path)
{
    CurrentFolder current(folderOf(path));
    const std::string extension = upperExtension(path);
    if (extension == ".TLB" || extension == ".OLB")
        return registerTypeLibrary(path);
    // Executables always count as registered, because their real outcome is not observed.
    if (extension == ".EXE") {
        startSelfRegistration(path);
        return true;
    }
    return callRegisterServer(path);
}

std::string failureText()
{
    const char* const kName = "<__Internal_RegistrationFailed__>";
    ByteString text(kName);
    expandVariables(text, kAllVariables);
    // When expansion leaves the placeholder unchanged, the package defines no such text, and the
    // language table entry at kRegistrationFailedText is used instead.
    if (text.equalsCStr(kName))
        text = gLanguageTexts[kRegistrationFailedText];
    // Package texts write line breaks as "<\n>".
    text.replace("<\\n>", "\n");
    return std::string(reinterpret_cast<const char*>(text.data()), text.length());
}

} // namespace

void registerFiles(std::vector<QueuedRegistration>& queue)
{
    std::string failures;
    // Failing paths are collected one per line. The queue is cleared afterwards whether or not any
    // failed, so each queued file is tried only once.
    for (QueuedRegistration& entry : queue) {
        const std::string path(entry.path.cStr());
        if (registerFile(path))
            continue;
        if (!failures.empty())
            failures += "\n";
        failures += path;
    }
    queue.clear();
    if (failures.empty())
        return;
    const std::string text = failureText() + "\n" + failures;
    showInstallError(text.c_str());
}
