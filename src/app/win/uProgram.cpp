/*
 * Finds the running program's file and folder, reads a file's fixed version numbers, asks the
 * shell to open a file through a replaceable function, and wraps file existence, full-path and
 * command-line lookups. Every text passes between UTF-8 and the system's UTF-16 calls.
 */
#include "app/win/uProgram.h"

#include "app/uSettings.h"
#include "gui/win/TApplication.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace kv {

std::string ProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A full buffer means the path may have been cut, so the buffer doubles and the call is
        // repeated.
        if (length < path.size()) {
            path.resize(length);
            return WideToUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string ProgramFolder() { return FolderOf(ProgramPath()); }

TShellOpen& ShellOpen()
{
    static TShellOpen open = [](const std::string& File, const std::string& Folder) {
        const std::wstring file = Utf8ToWide(File), folder = Utf8ToWide(Folder);
        // An empty folder passes nullptr, leaving the working directory to the shell.
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
    };
    return open;
}

std::string GetFileVersionString(const std::string& FileName)
{
    const std::wstring name = Utf8ToWide(FileName);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<unsigned char> buffer(size);
    if (!GetFileVersionInfoW(name.c_str(), 0, size, buffer.data())) return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The root block "\\" holds the fixed version numbers.
    if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return {};
    // The high and low words of the two fields give the four parts; dwFileVersionMS of 0x00010002
    // gives "1.2." before the LS parts.
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

std::string GetFileVersionString() { return GetFileVersionString(ProgramPath()); }

} // namespace kv

namespace kv {

bool FileExists(const std::string& Name)
{
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(Name).c_str());
    // A folder of that name counts as missing.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ExpandFileName(const std::string& Name)
{
    const std::wstring wide = Utf8ToWide(Name);
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // The first call gives the size needed including the terminator; the second gives the length
    // without it.
    if (needed == 0) return Name;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // A length that no longer fits means the result changed between the calls, and the name is
    // kept as given.
    if (length == 0 || length >= needed) return Name;
    full.resize(length);
    return WideToUtf8(full);
}

std::string ParamStr(int Index)
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return {};
    // Index 0 is the program itself; an out-of-range index gives "".
    const std::string argument = Index >= 0 && Index < count ? WideToUtf8(arguments[Index]) : std::string();
    // The argument array comes from CommandLineToArgvW and is freed here after its one element is
    // copied.
    LocalFree(arguments);
    return argument;
}

} // namespace kv
