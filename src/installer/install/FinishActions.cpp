/*
 * Carries out the finish page's launches and the restart at the end of a run, and tells which
 * finish items point at files the run left out. Each item's text comes from the installer context
 * and passes through expanded before use. startCommandOf splits the program item into program,
 * command line and folder, and both launchAfterFinish and finishItemsLeftOut use it.
 * finishSilentRun either reboots or launches, and rebootNow runs whatever clean-up
 * setCleanupBeforeRestart stored, so that setter must be called before any restart.
 */
#include "installer/install/FinishActions.h"

#include "installer/install/InstallFileSystem.h"
#include "installer/install/InstallName.h"
#include "installer/install/InstallRun.h"
#include "installer/install/StepLists.h"
#include "installer/state/InstallerState.h"
#include "installer/variables/TextExpansion.h"

#include <algorithm>

namespace {

// The clean-up stays empty until setCleanupBeforeRestart stores one, and rebootNow skips it while
// it is empty.
std::function<void()>& cleanupBeforeRestart()
{
    static std::function<void()> cleanup;
    return cleanup;
}

// Works on a copy so the context's stored text stays unexpanded. Folder variables are expanded
// first, then built-in ones, then every variable.
std::string expanded(const ByteString& text)
{
    ByteString copy = text;
    expandFolderVariables(copy);
    expandBuiltinVariables(copy);
    expandVariables(copy, kAllVariables);
    return copy.cStr();
}

// Windows compares file names without regard to case; the ASCII letters are what a package's
// names differ in.
bool sameFileName(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

// True only when the path matches one of the run's skipped files and that file is absent. Doubled
// backslashes are collapsed on both sides first, so C:\App\\x.exe matches c:\app\x.exe. An empty
// path or no match gives false.
bool leftOutAndMissing(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string wanted = collapseDoubleBackslashes(path);
    for (const std::string& skipped : gInstallRun.skippedFiles)
        if (sameFileName(collapseDoubleBackslashes(skipped), wanted))
            return !installFileSystem().exists(wanted);
    return false;
}

std::string upToLastBackslash(const std::string& path)
{
    // For C:\Docs\readme.txt this gives C:\Docs. A name with no backslash gives an empty folder,
    // which launchAfterFinish passes as null.
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

StartCommand startCommandOf(const std::string& command)
{
    StartCommand start;
    std::string program = command;
    // For "C:\App\run.exe" /q the program is C:\App\run.exe and the command line is kept as
    // written. Without a closing quote, the program runs to the end of the text.
    if (!command.empty() && command[0] == '"') {
        const std::size_t close = command.find('"', 1);
        program = command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        start.commandLine = command;
    } else {
        start.commandLine = "\"" + command + "\"";
    }
    const std::size_t slash = program.rfind('\\');
    if (slash != std::string::npos && slash > 1)
        start.folder = program.substr(0, slash);
    start.program = program;
    return start;
}

void launchAfterFinish(bool startProgram, bool openReadme, bool runThirdItem)
{
    StepSystem& system = stepSystem();
    if (openReadme) {
        const std::string readme = expanded(gInstallerContext.readmeToOpen);
        const std::string folder = upToLastBackslash(readme);
        system.shellExecute("open", readme.c_str(), nullptr, folder.empty() ? nullptr : folder.c_str(), false);
    }
    if (startProgram) {
        const StartCommand start = startCommandOf(expanded(gInstallerContext.programToStart));
        system.startProgram(start.commandLine.c_str(), start.folder ? start.folder->c_str() : nullptr);
    }
    if (runThirdItem) {
        // The third item is always quoted as a whole and started with no working folder.
        const std::string command = "\"" + expanded(gInstallerContext.thirdFinishItem) + "\"";
        system.startProgram(command.c_str(), nullptr);
    }
}

FinishItemsLeftOut finishItemsLeftOut()
{
    FinishItemsLeftOut items;
    // With nothing skipped, nothing can be left out, so no text is expanded and no file is looked
    // up.
    if (gInstallRun.skippedFiles.empty())
        return items;
    // Only the program part is compared, so arguments after a quoted program do not stop a match.
    items.program = leftOutAndMissing(startCommandOf(expanded(gInstallerContext.programToStart)).program);
    items.readme = leftOutAndMissing(expanded(gInstallerContext.readmeToOpen));
    items.thirdItem = leftOutAndMissing(expanded(gInstallerContext.thirdFinishItem));
    return items;
}

void finishSilentRun()
{
    const std::uint32_t options = gInstallerContext.optionWord;
    // The restart wins: no launch happens, because rebootNow ends the process.
    if (options & kOptionRestartAtEnd) {
        rebootNow();
        return;
    }
    const auto chosen = [options](std::uint32_t offered, std::uint32_t preselected) {
        return (options & offered) != 0 && (options & preselected) != 0;
    };
    // The third item needs only its one bit; there is no preselection bit for it.
    launchAfterFinish(chosen(kOptionStartProgram, kOptionStartProgramPreselected),
                      chosen(kOptionOpenReadme, kOptionOpenReadmePreselected),
                      (options & kOptionThirdFinishItem) != 0);
}

void setCleanupBeforeRestart(std::function<void()> cleanup)
{
    cleanupBeforeRestart() = std::move(cleanup);
}

void rebootNow()
{
    StepSystem& system = stepSystem();
    if (cleanupBeforeRestart())
        cleanupBeforeRestart()();
    system.restartWindows();
    system.exitProcess(gFlags.revert ? 0 : 1);
}
