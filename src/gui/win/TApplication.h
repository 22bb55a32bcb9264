#pragma once
// The application object: runs the message loop, and is where every exception that reaches a
// window procedure, timer or callback ends up. Unless OnException is set, it is shown in the
// default error box (stop icon, captioned with the title) and the program goes on.
#include "base/TComponent.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace kv {

using TExceptionEvent = std::function<void(const std::string& Message)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    std::string ClassName() const override { return "TApplication"; }

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }

    // Set, it receives each caught exception's message instead of the error box.
    TExceptionEvent OnException;
    // Called with every message before it is dispatched; true when it was handled.
    std::function<bool(MSG& Msg)> OnMessage;
    // Set, it is called with every message that a loop other than this object's takes from the
    // queue of the calling thread: a message box's, a menu's, a system dialog's. What such a loop
    // takes never reaches OnMessage (a key released while a message box is open). Empty, the
    // thread is no longer watched.
    void SetOnModalLoopMessage(std::function<void(const MSG& Msg)> Value);

    // Takes the exception that is being handled (call from a catch block).
    void HandleException(std::exception_ptr Error);
    void ShowException(const std::string& Message);

    // One message taken from the queue and dispatched; false when the queue was empty.
    bool HandleMessage();
    // Dispatches what waits in the queue. A queue that fills as fast as it empties (a playing
    // song on a slow machine) would hold the caller for ever: after a second it returns, so the
    // caller can look at its own state and call again.
    void ProcessMessages();
    // Runs the loop until Terminate or WM_QUIT.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

private:
    bool ProcessMessage(MSG& Msg);
    static LRESULT CALLBACK ModalLoopHook(int Code, WPARAM wParam, LPARAM lParam);

    std::string FTitle;
    bool FTerminated = false;
    // While this object's own loop takes a message: the hook leaves it to OnMessage.
    bool FTakingMessage = false;
    std::function<void(const MSG& Msg)> FOnModalLoopMessage;
    HHOOK FModalLoopHook = nullptr;
};

// The one application object, created on first use.
TApplication* Application();

// Runs Body; an exception it raises goes to the application instead of crossing the system
// frame that called us. Returns false when Body raised.
template <typename F>
bool GuardedCall(F&& Body) noexcept
{
    try {
        Body();
        return true;
    } catch (...) {
        try {
            Application()->HandleException(std::current_exception());
        } catch (...) {
        }
        return false;
    }
}

std::wstring Utf8ToWide(const std::string& Text);
std::string WideToUtf8(const std::wstring& Text);

} // namespace kv
