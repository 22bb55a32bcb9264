#include "uninstaller/win/FoldersLeft.h"

#include "uninstaller/win/ComparablePath.h"
#include "uninstaller/win/SystemText.h"

#include <windows.h>

#include <set>

FoldersLeft removeFoldersLeft(const uninstall_reader::Data& data, const std::wstring& programThatStays)
{
    FoldersLeft left;
    // What a folder may hold without staying for the user's files: the program its caller
    // deletes, and the installation's folders that stay for a reason of their own (named already,
    // or holding only what is accounted for).
    std::set<std::wstring> accountedFor;
    if (!programThatStays.empty())
        accountedFor.insert(comparablePath(programThatStays));
    // Newest first: a folder comes before the folder that holds it.
    for (const std::string& folder : data.section("Directories:")) {
        const std::wstring path = systemName(folder);
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        const std::wstring comparable = comparablePath(path);
        if (accountedFor.count(comparable) != 0)
            continue;
        if (RemoveDirectoryW(path.c_str())) {
            ++left.removed;
            continue;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_DIR_NOT_EMPTY) {
            const bool inUse = error == ERROR_SHARING_VIOLATION;
            left.notRemoved.push_back(
                {path, inUse ? LeftBehind::Why::inUse : LeftBehind::Why::systemReason, inUse ? L"" : systemMessage(error)});
            accountedFor.insert(comparable);
        } else if (holdsOnly(path, accountedFor)) {
            accountedFor.insert(comparable);
        } else {
            // A folder that holds one kept for the user's files is kept for them as well.
            left.kept.push_back(path);
        }
    }
    return left;
}
