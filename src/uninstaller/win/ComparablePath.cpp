/*
 * Reduces paths to one comparable form so the same file matches however it was written, and uses
 * that form to check a folder's entries against a set.
 */
#include "uninstaller/win/ComparablePath.h"

#include <windows.h>

std::wstring comparablePath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // When the buffer is too small, the returned length is the size needed, counting its NUL, so
    // one retry with that size suffices.
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    // A failure (0) or a size still too large leaves the string empty, and the given path is used
    // instead.
    full.resize(length < full.size() ? length : 0);
    if (full.empty())
        full = path;
    std::wstring longForm(full.size() + MAX_PATH, L'\0');
    length = GetLongPathNameW(full.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
    if (length > 0 && length < longForm.size()) {
        longForm.resize(length);
        full = longForm;
    }
    // Keeps at least three characters, so a root such as "c:\" keeps its backslash.
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    if (!full.empty())
        CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
    return full;
}

bool holdsOnly(const std::wstring& folder, const std::set<std::wstring>& these)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool only = true;
    do {
        const std::wstring item = found.cFileName;
        if (item != L"." && item != L"..")
            only = these.count(comparablePath(folder + L"\\" + item)) != 0;
    } while (only && FindNextFileW(search, &found));
    FindClose(search);
    return only;
}
