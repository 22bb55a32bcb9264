/*
 * Calls the optional exports of a loaded plug-in library at each step of the installer's wizard.
 * Each export is looked up by name and run through callGuarded, so a fault becomes part of its
 * answer. That answer is mapped to going on or ending the installer, and most steps then run the
 * step's stage actions and file operations. Exports differ by step: some get only the main window,
 * others a number, a data block or text buffers whose contents are copied back into installer
 * state after the call. pluginHost holds the host callbacks for destroying the current page and
 * merging uninstall data, and the runPluginSteps functions call the steps in order around the run.
 */
#include "installer/install/PluginCalls.h"

#include "installer/install/PluginAnswers.h"
#include "installer/install/PluginServices.h"
#include "installer/install/StepLists.h"
#include "installer/state/InstallerShutdown.h"
#include "installer/state/InstallerState.h"
#include "installer/state/PluginApiTable.h"
#include "installer/state/UserInformation.h"
#include "installer/system/win/GuardedCall.h"

#include <windows.h>

#include <cstring>

namespace {

using AdvancedEntryExport = std::int32_t(WINAPI*)(PluginApiTable*);
using WindowExport = std::int32_t(WINAPI*)(HWND);
using WindowDcExport = std::int32_t(WINAPI*)(HWND, HDC);
using WindowNumberExport = std::int32_t(WINAPI*)(HWND, std::int32_t);
using WindowBlockExport = std::int32_t(WINAPI*)(HWND, void*);
using WindowBufferExport = std::int32_t(WINAPI*)(HWND, char*, std::int32_t);
using WindowTwoBuffersExport = std::int32_t(WINAPI*)(HWND, char*, std::int32_t, char*, std::int32_t);
using SystemInformationExport = void(WINAPI*)(HWND, std::int32_t*, std::int32_t*);
using OnMessageExport = std::int32_t(WINAPI*)(HWND, UINT, WPARAM, LPARAM, std::int32_t);

// Returned when the export is missing, and by steps that give no answer of their own.
constexpr std::int32_t kNoExport = -1;
constexpr std::int32_t kBufferSize = 260;

template <class Function>
Function pluginExport(const char* name)
{
    // A missing export yields a null function pointer, which every caller tests before calling.
    return reinterpret_cast<Function>(gPluginLibrary.entry(name));
}

HWND mainWindow()
{
    return static_cast<HWND>(gMainInstaller.mainWindow);
}

void destroyPage()
{
    // Both host callbacks are optional, and an unset one is skipped.
    if (pluginHost().destroyCurrentPage)
        pluginHost().destroyCurrentPage();
}

void mergeUninstallData()
{
    if (pluginHost().mergeUninstallData)
        pluginHost().mergeUninstallData();
}

// Calls the export behind the guard; a fault counts as its answer.
template <class Call>
PluginAnswer guardedAnswer(Call call)
{
    PluginAnswer answer;
    // callGuarded reports false when the call faulted; value then keeps its default.
    answer.raised = !callGuarded([&] { answer.value = call(); });
    return answer;
}

void runStepLists(std::int32_t step)
{
    runStageActions(step);
    runStageFileOps(step);
}

// The page goes, the export runs behind the guard, its answer is mapped; the step's lists run
// unless the wizard stays on the page.
// afterCall takes back what the export left in its buffers, before the lists run.
template <class Call>
std::int32_t stepCall(std::int32_t step, bool exportPresent, Call call, const std::function<void()>& afterCall = {})
{
    // A missing export leaves -1, which is at most 0, so the step's lists still run. An answer
    // that stepResult cannot map ends the installer. Whether a page is current is passed along
    // because the mapping depends on it.
    std::int32_t result = kNoExport;
    if (exportPresent) {
        destroyPage();
        const PluginAnswer answer = guardedAnswer(call);
        if (afterCall)
            afterCall();
        const std::optional<std::int32_t> mapped = stepResult(answer, gMainInstaller.currentPageIndex != -1);
        if (!mapped)
            endInstaller();
        result = *mapped;
    }
    // A positive result skips the lists, for example when the plug-in keeps the wizard on its
    // page.
    if (result <= 0)
        runStepLists(step);
    return result;
}

std::int32_t windowStep(std::int32_t step, const char* name)
{
    const auto entry = pluginExport<WindowExport>(name);
    return stepCall(step, entry != nullptr, [&] { return entry(mainWindow()); });
}

// The text in a NUL-terminated buffer of the plug-in's size, cut at its end when longer.
struct PluginBuffer {
    explicit PluginBuffer(const ByteString& text)
    {
        ByteString copy = text;
        // At most 259 bytes are copied, and the zero-initialised last byte keeps the buffer
        // terminated.
        std::strncpy(bytes, copy.cStr(), kBufferSize - 1);
    }
    // What the plug-in left, read no further than the buffer.
    ByteString text()
    {
        // The plug-in may have written all 260 bytes, so the last one is forced back to NUL before
        // reading.
        bytes[kBufferSize - 1] = '\0';
        return ByteString(bytes);
    }
    char bytes[kBufferSize] = {};
};

std::int32_t bufferStep(std::int32_t step, const char* name, ByteString& value)
{
    const auto entry = pluginExport<WindowBufferExport>(name);
    PluginBuffer buffer(value);
    return stepCall(
        step, entry != nullptr, [&] { return entry(mainWindow(), buffer.bytes, kBufferSize); },
        [&] { value = buffer.text(); });
}

// The closing steps: the page goes, the export runs, the data is merged; then the lists, and
// another merge when the file operations did work.
std::int32_t closingStep(std::int32_t step, const char* name)
{
    // Uninstall data is merged right after the export, whatever it answered, before that answer
    // can end the installer.
    if (const auto entry = pluginExport<WindowExport>(name)) {
        destroyPage();
        const PluginAnswer answer = guardedAnswer([&] { return entry(mainWindow()); });
        mergeUninstallData();
        if (!answerGoesOn(answer))
            endInstaller();
    }
    runStageActions(step);
    // A second merge follows only when the file operations report work done.
    if (runStageFileOps(step) > 0)
        mergeUninstallData();
    // Closing steps never report a result of their own.
    return kNoExport;
}

} // namespace

PluginHost& pluginHost()
{
    // A function-local static gives one host for the process, created on first use.
    static PluginHost host;
    return host;
}

void callAdvancedEntry()
{
    const auto entry = pluginExport<AdvancedEntryExport>("AdvancedEntry");
    if (!entry)
        return;
    // The API table is filled before the plug-in receives a pointer to it.
    fillPluginApiTable();
    callGuarded([&] { entry(&gPluginApiTable); });
}

std::int32_t callEntryPoint0()
{
    // Step 0 passes the screen device context. The step-0 lists run whether or not the export
    // exists, and the step always returns 0.
    if (const auto entry = pluginExport<WindowDcExport>("EntryPoint0")) {
        const PluginAnswer answer =
            guardedAnswer([&] { return entry(mainWindow(), static_cast<HDC>(gInstallerContext.screenDc)); });
        if (!answerGoesOn(answer))
            endInstaller();
    }
    runStepLists(0);
    return 0;
}

std::int32_t callEntryPoint1()
{
    const auto entry = pluginExport<WindowExport>("EntryPoint1");
    if (!entry)
        return kNoExport;
    // Unlike the other steps, EntryPoint1 runs no stage lists.
    destroyPage();
    if (!answerGoesOn(guardedAnswer([&] { return entry(mainWindow()); })))
        endInstaller();
    return kNoExport;
}

std::int32_t callEntryPoint1_5()
{
    const auto entry = pluginExport<WindowNumberExport>("EntryPoint1_5");
    // This export handles step 1 and receives the language id set for the package.
    return stepCall(1, entry != nullptr,
                    [&] { return entry(mainWindow(), static_cast<std::int32_t>(gPackageToc.languageSetLangId)); });
}

std::int32_t callEntryPoint2() { return windowStep(2, "EntryPoint2"); }
std::int32_t callEntryPoint3() { return windowStep(3, "EntryPoint3"); }
std::int32_t callEntryPoint4() { return windowStep(4, "EntryPoint4"); }
std::int32_t callEntryPoint10() { return windowStep(10, "EntryPoint10"); }
std::int32_t callEntryPoint11() { return windowStep(11, "EntryPoint11"); }

std::int32_t callEntryPoint5()
{
    const auto entry = pluginExport<WindowBlockExport>("EntryPoint5");
    return stepCall(5, entry != nullptr, [&] { return entry(mainWindow(), &gSystemInfoResults); });
}

std::int32_t callEntryPoint6()
{
    const auto entry = pluginExport<WindowTwoBuffersExport>("EntryPoint6");
    // User information is prepared only when a plug-in will see it.
    if (entry)
        useUserInformation();
    PluginBuffer name(gInstallerContext.userName);
    PluginBuffer company(gInstallerContext.organisation);
    return stepCall(
        6, entry != nullptr, [&] { return entry(mainWindow(), name.bytes, kBufferSize, company.bytes, kBufferSize); },
        [&] {
            // Both name and organisation are replaced with whatever the plug-in left in its
            // buffers, cut at 259 bytes.
            gInstallerContext.userName = name.text();
            gInstallerContext.organisation = company.text();
        });
}

std::int32_t callEntryPoint7()
{
    return bufferStep(7, "EntryPoint7", gPackageToc.installDir);
}

std::int32_t callEntryPoint8()
{
    return bufferStep(8, "EntryPoint8", gPackageToc.shortcutDir);
}

std::int32_t callEntryPoint9()
{
    const auto entry = pluginExport<WindowNumberExport>("EntryPoint9");
    return stepCall(9, entry != nullptr, [&] { return entry(mainWindow(), gPackageToc.installationType); });
}

std::int32_t callEntryPoint12() { return closingStep(12, "EntryPoint12"); }
std::int32_t callEntryPoint13() { return closingStep(13, "EntryPoint13"); }

std::int32_t callEntryPointCustom(std::int32_t pageType)
{
    // Page types below 15 get no call and no lists.
    if (pageType < 15)
        return kNoExport;
    const auto entry = pluginExport<WindowNumberExport>("EntryPointCustom");
    return stepCall(pageType, entry != nullptr, [&] { return entry(mainWindow(), pageType); });
}

std::int32_t callPluginStep(std::int32_t step)
{
    switch (step) {
    case 1: return callEntryPoint1_5();
    case 2: return callEntryPoint2();
    case 3: return callEntryPoint3();
    case 4: return callEntryPoint4();
    case 5: return callEntryPoint5();
    case 6: return callEntryPoint6();
    case 7: return callEntryPoint7();
    case 8: return callEntryPoint8();
    case 9: return callEntryPoint9();
    case 10: return callEntryPoint10();
    case 11: return callEntryPoint11();
    case 12: return callEntryPoint12();
    case 13: return callEntryPoint13();
    // Every other step, including 0 and 14, goes to the custom call, which answers -1 for values
    // below 15.
    default: return callEntryPointCustom(step);
    }
}

void callSystemInformation(void* listBox, std::int32_t* failures, std::int32_t* unknowns)
{
    if (const auto entry = pluginExport<SystemInformationExport>("SystemInformation"))
        callGuarded([&] { entry(static_cast<HWND>(listBox), failures, unknowns); });
}

std::int32_t callOnMessage(void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                           std::int32_t pageId)
{
    const auto entry = pluginExport<OnMessageExport>("OnMessage");
    if (!entry)
        return 0;
    std::int32_t answer = 0;
    // A fault in the handler answers 0, the same as a missing export.
    if (!callGuarded([&] { answer = entry(static_cast<HWND>(window), message, wParam, lParam, pageId); }))
        return 0;
    return answer;
}

bool runPluginStepsBeforeRun()
{
    callEntryPoint1();
    // Step results are ignored and the function always reports success. Steps 1 to 10 reach
    // EntryPoint1_5 and EntryPoint2 to EntryPoint10.
    for (std::int32_t step = 1; step <= 10; ++step)
        callPluginStep(step);
    return true;
}

bool runPluginStepsAfterRun()
{
    // Runs steps 11, 12 and 13 in order; 12 and 13 are closing steps that also merge uninstall
    // data. Results are ignored.
    for (std::int32_t step = 11; step <= 13; ++step)
        callPluginStep(step);
    return true;
}
