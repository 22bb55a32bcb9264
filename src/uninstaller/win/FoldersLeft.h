#pragma once
// The last pass over the installation's folders, once everything else of it has gone: each one
// still there is removed when it can be now, and otherwise stays with the reason it has.
#include "uninstaller/RemovalReport.h"
#include "uninstaller/UninstallDataReader.h"

#include <string>
#include <vector>

struct FoldersLeft {
    int removed = 0;
    // Folders the system would not remove: another program holds them, or the system's reason.
    std::vector<LeftBehind> notRemoved;
    // Folders that stay because they hold what the installation did not put there.
    std::vector<std::wstring> kept;
};

// programThatStays: this uninstaller's program file when it stays on purpose (its caller deletes
// it, with the folder it leaves empty), or empty.
FoldersLeft removeFoldersLeft(const uninstall_reader::Data& data, const std::wstring& programThatStays);
