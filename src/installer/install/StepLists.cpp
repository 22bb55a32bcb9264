/*
 * Runs the package's step actions and step file operations for one wizard step: each entry whose
 * step matches and whose condition holds has its texts expanded and acts through the connected
 * StepSystem. Actions can run several times, counted down in runsLeft (-1 for no limit); a file
 * operation sets its step to -1 when it runs, so it does not run again. An abort action can first
 * run the finish step's lists, re-entering this code.
 */
#include "installer/install/StepLists.h"

#include "installer/state/InstallerState.h"
#include "installer/state/UninstallLists.h"
#include "installer/variables/ConditionEvaluation.h"
#include "installer/variables/TextExpansion.h"
#include "installer/variables/VariableApi.h"

#include <cctype>
#include <stdexcept>

namespace {

// kOpen, kOpenToo and any unlisted value reach runAction's default branch: open without the page
// as owner.
enum ActionType : std::int32_t {
    kOpenOwned = 0,
    kOpen = 1,
    kOpenToo = 2,
    kExplore = 3,
    kMessage = 4,
    kAbort = 5,
    kRunProgram = 6,
    kYesNo = 7,
    kInput = 8,
    kSetVariable = 9,
};

enum FileOpType : std::int32_t {
    kCopy = 0,
    kDelete = 1,
    kMove = 2,
    kRename = 3,
    kCreateFolder = 4,
    kRemoveFolder = 5,
};

// Bit in an abort action's flags: run the finish step's lists before ending.
constexpr std::uint32_t kAbortRunsFinishLists = 0x1;
constexpr std::int32_t kFinishStep = 13;
constexpr std::uint32_t kAttributeDirectory = 0x10;

// The program connects the system's at its start; nothing acts before that.
StepSystem* gStepSystem = nullptr;

std::string expanded(const ByteString& text)
{
    // Expands a copy, so the stored text keeps its variable names for the action's later runs.
    ByteString copy = text;
    expandFolderVariables(copy);
    expandBuiltinVariables(copy);
    expandVariables(copy, kAllVariables);
    return copy.cStr();
}

std::string asText(const ByteString& text)
{
    ByteString copy = text;
    return copy.cStr();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void runAction(StageAction& action, std::int32_t step)
{
    StepSystem& system = stepSystem();
    const std::int32_t type = action.type;
    // The variable name of a set-variable action, and the variable a yes/no or input action
    // writes, are used as stored; every other text is expanded.
    const std::string t1 = type == kSetVariable ? asText(action.text1) : expanded(action.text1);
    const std::string t2 = expanded(action.text2);
    const std::string t3 = type == kYesNo || type == kInput ? asText(action.text3) : expanded(action.text3);
    switch (type) {
    case kOpenOwned:
        system.shellExecute("open", t1.c_str(), t2.c_str(), t3.c_str(), true);
        break;
    case kExplore:
        system.shellExecute("explore", t1.c_str(), t2.c_str(), t3.c_str(), false);
        break;
    case kMessage:
        system.messageBox(messageEscapes(t1).c_str(), messageEscapes(t2).c_str(), false);
        break;
    case kAbort:
        // The finish step's lists run before the installer ends, except when this action is itself
        // in the finish step, where it would start those lists again from inside them.
        if ((action.flags & kAbortRunsFinishLists) != 0 && step != kFinishStep) {
            action.runsLeft = 0;
            runStageActions(kFinishStep);
            runStageFileOps(kFinishStep);
        }
        system.endInstaller();
        break;
    case kRunProgram: {
        // Example: program C:\tools\x.exe with no folder runs in C:\tools; an empty window title
        // passes null.
        const std::optional<std::string> folder = programActionFolder(t1, t3);
        const std::string message = asText(action.windowTitle);
        system.runAndWait(programActionCommand(t1, t2).c_str(), folder ? folder->c_str() : nullptr,
                          message.empty() ? nullptr : message.c_str());
        break;
    }
    case kYesNo: {
        const bool yes = system.messageBox(messageEscapes(t1).c_str(), messageEscapes(t2).c_str(), true);
        // Yes stores 1 and No stores 2 in the variable named by the third text.
        setVariableInt(t3.c_str(), yes ? 1 : 2);
        break;
    }
    case kInput: {
        const char* current = getVariableText(t3.c_str());
        // The dialog opens with the variable's current text, or empty when it has none; the
        // variable changes only on OK.
        std::string text = current ? current : "";
        if (system.inputDialog(t1.c_str(), t2.c_str(), text))
            setVariableText(t3.c_str(), text.c_str());
        break;
    }
    case kSetVariable:
        setVariableText(t1.c_str(), t2.c_str());
        break;
    default:
        system.shellExecute("open", t1.c_str(), t2.c_str(), t3.c_str(), false);
        break;
    }
}

bool endsWithTtf(const std::string& path)
{
    // A name of four characters or fewer is never taken as a font, so a bare ".ttf" is not; the
    // test ignores case.
    if (path.size() <= 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail == ".TTF";
}

ShellFileFunction shellFunction(std::int32_t type)
{
    switch (type) {
    case kDelete:
        return ShellFileFunction::Delete;
    case kMove:
        return ShellFileFunction::Move;
    case kRename:
        return ShellFileFunction::Rename;
    default:
        return ShellFileFunction::Copy;
    }
}

// 1 when the operation did work.
std::int32_t runFileOp(StageFileOp& op)
{
    StepSystem& system = stepSystem();
    ByteString source = op.source;
    ByteString destination = op.destination;
    expandFolderVariables(source);
    expandFolderVariables(destination);
    // Set before the system is touched, so a later call for the same step skips this operation
    // even when it fails.
    op.step = -1;
    expandBuiltinVariables(source);
    expandVariables(source, kAllVariables);
    expandBuiltinVariables(destination);
    expandVariables(destination, kAllVariables);
    const std::string from = source.cStr();
    const std::string to = destination.cStr();

    if (op.type == kCreateFolder) {
        // Counts as work whatever createFolders returns; removing a folder never counts.
        system.createFolders(from.c_str());
        return 1;
    }
    if (op.type == kRemoveFolder) {
        system.removeEmptyFolder(from.c_str());
        return 0;
    }
    const bool usesDestination = op.type == kCopy || op.type == kMove || op.type == kRename;
    // Checked before the operation: only a copy that made a new path counts as work and, when that
    // path is not a folder, enters the uninstall list.
    const bool existedBefore = system.attributes(to.c_str()).has_value();
    const bool done =
        system.shellFileOperation(shellFunction(op.type), from.c_str(), usesDestination ? to.c_str() : nullptr);
    std::int32_t work = 0;
    if (done && op.type == kCopy && !existedBefore) {
        work = 1;
        const auto now = system.attributes(to.c_str());
        if (now && (*now & kAttributeDirectory) == 0)
            addListEntry(to.c_str(), gUninstallLog.files);
    }
    // A copied or moved file ending in .ttf is added to the system's fonts; a renamed one is not.
    if ((op.type == kCopy || op.type == kMove) && endsWithTtf(to))
        system.addFont(to.c_str());
    return work;
}

} // namespace

StepSystem& stepSystem()
{
    if (!gStepSystem)
        throw std::logic_error("The step actions ran before the installer connected its step system.");
    return *gStepSystem;
}

StepSystem* setStepSystem(StepSystem* system)
{
    StepSystem* before = gStepSystem;
    gStepSystem = system;
    return before;
}

std::string programActionCommand(const std::string& program, const std::string& arguments)
{
    std::string command = "\"" + program + "\" " + arguments;
    // Example: program C:\a b\x.exe with no arguments gives "C:\a b\x.exe" without the trailing
    // blank; blanks at the end of the arguments go too.
    while (!command.empty() && command.back() == ' ')
        command.pop_back();
    return command;
}

std::optional<std::string> programActionFolder(const std::string& program, const std::string& folder)
{
    if (!folder.empty())
        return folder;
    // Only a backslash separates the folder; a program path with forward slashes gets no folder.
    const std::size_t slash = program.rfind('\\');
    if (slash == std::string::npos)
        return std::nullopt;
    return program.substr(0, slash);
}

std::string messageEscapes(std::string text)
{
    text = replaceAll(std::move(text), "<\\t>", "\t");
    text = replaceAll(std::move(text), "<\\r>", "\r");
    return replaceAll(std::move(text), "<\\n>", "\n");
}

std::int32_t runStageActions(std::int32_t step)
{
    std::vector<StageAction>& actions = gPackageToc.stageActions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        StageAction& action = actions[i];
        // runsLeft 0 means used up; -1 means unlimited and is never counted down.
        if (action.step != step || action.runsLeft == 0 || !conditionHolds(action.condition.get()))
            continue;
        runAction(action, step);
        if (action.runsLeft != -1)
            --action.runsLeft;
    }
    return 1;
}

std::int32_t runStageFileOps(std::int32_t step)
{
    std::int32_t count = 0;
    for (StageFileOp& op : gPackageToc.stageFileOps) {
        if (op.step != step || !conditionHolds(op.condition.get()))
            continue;
        count += runFileOp(op);
    }
    return count;
}
