#pragma once
// The uninstaller's last box: what went, counted once everything that goes has gone, and what
// stays, each with the reason it has.
#include "uninstaller/UninstallerTexts.h"

#include <string>
#include <vector>

// Something of the installation that is still there after the removal, and why.
struct LeftBehind {
    enum class Why {
        // Another program holds it open.
        inUse,
        // The system's own words say why.
        systemReason,
    };
    std::wstring path;
    Why why = Why::systemReason;
    std::wstring systemReason;
};

struct RemovalReport {
    // Everything the uninstall data lists was undone.
    bool complete = true;
    int filesRemoved = 0;
    int foldersRemoved = 0;
    int registryEntriesRemoved = 0;
    int backupsRestored = 0;
    // An undoing that is not complete: what it could not undo, and whether it kept the registry
    // and itself for another run.
    std::vector<std::wstring> notUndone;
    bool registryKept = false;
    // After a complete undoing: what could not be removed after all (the uninstaller's own file,
    // the installation's folders), and the folders that stay because they hold what the
    // installation did not put there.
    std::vector<LeftBehind> leftBehind;
    std::vector<std::wstring> foldersKept;
};

// removedHeadline: the package's own words for a complete removal, or empty for the
// uninstaller's own.
std::wstring removalReportText(const UninstallerTexts& texts, const std::wstring& product,
                               const std::wstring& removedHeadline, const RemovalReport& report);
