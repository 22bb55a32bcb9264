/*
 * Runs the program's Windows message loop and sends exceptions to one place. Application() creates
 * the single TApplication on first use. Its constructor registers HandleException for exceptions
 * caught in engine callbacks, and its destructor removes that handler and any hook. ProcessMessage
 * is where this class takes messages off the queue. It sets FTakingMessage around PeekMessageW, so
 * the WH_GETMESSAGE hook passes to FOnModalLoopMessage only the messages that other loops on the
 * thread take. Run, HandleMessage and ProcessMessages build on ProcessMessage, and Terminate stops
 * them through FTerminated.
 */
#include "gui/win/TApplication.h"

#include "base/ExceptionHandler.h"
#include "base/Exceptions.h"
#include "base/ResStr.h"

#include <chrono>
#include <memory>
#include <utility>

namespace kv {

// Exceptions caught at the edges of the engine's callbacks (player timer, MIDI driver) reach the
// application too.
TApplication::TApplication() : TComponent(nullptr)
{
    SetApplicationExceptionHandler([this](std::exception_ptr Error) { HandleException(Error); });
}

TApplication::~TApplication()
{
    if (FModalLoopHook) UnhookWindowsHookEx(FModalLoopHook);
    SetApplicationExceptionHandler(nullptr);
}

TApplication* Application()
{
    // A function-local static is made on the first call and destroyed at program exit, which runs
    // the destructor's unhooking.
    static std::unique_ptr<TApplication> application = std::make_unique<TApplication>();
    return application.get();
}

void TApplication::HandleException(std::exception_ptr Error)
{
    // An exception not derived from std::exception keeps this text.
    std::string message = ResStr("Unknown exception");
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    ShowException(message);
}

void TApplication::ShowException(const std::string& Message)
{
    // A set OnException replaces the message box entirely.
    if (OnException) {
        OnException(Message);
        return;
    }
    MessageBoxW(nullptr, Utf8ToWide(ExceptionBoxText(Message)).c_str(), Utf8ToWide(FTitle).c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

void TApplication::SetOnModalLoopMessage(std::function<void(const MSG& Msg)> Value)
{
    FOnModalLoopMessage = std::move(Value);
    // The hook is installed on the calling thread for the first handler and removed once the
    // handler is cleared; swapping one handler for another keeps the same hook.
    if (FOnModalLoopMessage && !FModalLoopHook)
        FModalLoopHook = SetWindowsHookExW(WH_GETMESSAGE, &TApplication::ModalLoopHook, nullptr, GetCurrentThreadId());
    if (!FOnModalLoopMessage && FModalLoopHook) {
        UnhookWindowsHookEx(FModalLoopHook);
        FModalLoopHook = nullptr;
    }
}

LRESULT CALLBACK TApplication::ModalLoopHook(int Code, WPARAM wParam, LPARAM lParam)
{
    TApplication& application = *Application();
    // wParam is PM_REMOVE only for a message actually taken off the queue, so a peek that leaves
    // the message in place is not reported.
    if (Code == HC_ACTION && wParam == PM_REMOVE && !application.FTakingMessage && application.FOnModalLoopMessage) {
        const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
        GuardedCall([&] { application.FOnModalLoopMessage(msg); });
    }
    // The hook chain is continued for every message, whether it was passed on or not.
    return CallNextHookEx(nullptr, Code, wParam, lParam);
}

bool TApplication::ProcessMessage(MSG& Msg)
{
    FTakingMessage = true;
    const bool taken = PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE) != 0;
    FTakingMessage = false;
    if (!taken) return false;
    // WM_QUIT is neither given to OnMessage nor dispatched; it only sets the flag that stops Run.
    if (Msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    bool handled = false;
    // OnMessage returning true keeps the message from TranslateMessage and DispatchMessageW.
    if (OnMessage) GuardedCall([&] { handled = OnMessage(Msg); });
    if (!handled) {
        TranslateMessage(&Msg);
        DispatchMessageW(&Msg);
    }
    return true;
}

bool TApplication::HandleMessage()
{
    MSG msg;
    if (ProcessMessage(msg)) return true;
    // With an empty queue this sleeps until a new message arrives, so Run does not spin.
    if (!FTerminated) WaitMessage();
    return false;
}

void TApplication::ProcessMessages()
{
    constexpr auto Budget = std::chrono::seconds(1);
    const auto end = std::chrono::steady_clock::now() + Budget;
    MSG msg;
    // Time is checked after each message, so at least one waiting message is handled, and a queue
    // that keeps refilling is left after about one second.
    while (ProcessMessage(msg) && std::chrono::steady_clock::now() < end) {
    }
}

void TApplication::Run()
{
    while (!FTerminated) HandleMessage();
}

void TApplication::Terminate()
{
    FTerminated = true;
    // The posted WM_QUIT also wakes a HandleMessage that is sleeping in WaitMessage.
    PostQuitMessage(0);
}

std::wstring Utf8ToWide(const std::string& Text)
{
    if (Text.empty()) return {};
    // The first call, without a buffer, returns the needed length and the second fills the string;
    // empty text returns early because a zero length makes the call fail.
    const int length = MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), wide.data(), length);
    return wide;
}

std::string WideToUtf8(const std::wstring& Text)
{
    if (Text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

} // namespace kv
