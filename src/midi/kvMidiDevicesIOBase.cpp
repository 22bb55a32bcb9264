/*
 * The common base of the MIDI input and output objects. It keeps device names and handles in two
 * parallel vectors, where a handle of 0 means closed, and it holds one error handler together with
 * its owner. Errors are either raised at once or collected by the outermost TDeferredErrors on the
 * current thread. Collected errors are raised when that scope ends, which is after the locks taken
 * inside it have been released.
 */
#include "midi/kvMidiDevicesIOBase.h"

#include "base/Format.h"
#include "base/ResStr.h"

namespace kv {

TMidiIOBase::TMidiIOBase(std::shared_ptr<IMidiApi> Api) : FApi(std::move(Api)) {}

void TMidiIOBase::SetOnErrorMsg(TOnErrorMsg Value)
{
    // This connects with a null owner, so only DisconnectErrors(nullptr) clears the handler.
    ConnectErrors(nullptr, std::move(Value));
}

void TMidiIOBase::ConnectErrors(const void* Owner, TOnErrorMsg Value)
{
    std::lock_guard lock(FErrorLock);
    FOnErrorMsg = std::move(Value);
    // A second connect replaces the first handler and its owner.
    FErrorOwner = Owner;
}

void TMidiIOBase::DisconnectErrors(const void* Owner)
{
    std::lock_guard lock(FErrorLock);
    // Only the owner that connected last can disconnect.
    if (FErrorOwner != Owner) return;
    FOnErrorMsg = nullptr;
    FErrorOwner = nullptr;
}

namespace {

// Only trivial thread-locals: the pending list lives in the outermost TDeferredErrors (thread-local
// objects with destructors are not reliably destroyed at thread exit by every Windows runtime).
thread_local std::vector<TMidiIOBase::TDeferredErrors::TPendingError>* PendingErrors = nullptr;

} // namespace

TMidiIOBase::TDeferredErrors::TDeferredErrors()
{
    // Only the outermost scope registers its list. Nested scopes leave the pointer as it is.
    if (!PendingErrors) PendingErrors = &FPending;
}

TMidiIOBase::TDeferredErrors::~TDeferredErrors()
{
    // A nested scope ends without raising anything.
    if (PendingErrors != &FPending) return;
    // The pointer is cleared before raising, so an error reported by a handler is raised at once
    // instead of being added to the list being walked.
    PendingErrors = nullptr;
    for (TPendingError& error : FPending) {
        try {
            error.Object->RaiseError(error.Text);
        } catch (...) {
            // A handler that throws here has no caller left to reach.
        }
    }
}

void TMidiIOBase::ReportError(const std::string& Text)
{
    // When a scope is open, the text is queued and raised later by ~TDeferredErrors. Outside one,
    // the handler runs at once.
    if (PendingErrors)
        PendingErrors->push_back({this, Text});
    else
        RaiseError(Text);
}

void TMidiIOBase::RaiseError(const std::string& Text)
{
    // The handler runs while FErrorLock is held.
    std::lock_guard lock(FErrorLock);
    if (FOnErrorMsg) FOnErrorMsg(Text);
}

void TMidiIOBase::CheckResult(std::uint32_t Result)
{
    // The result is stored even on success.
    FMidiResult = Result;
    if (Result == MMSYSERR_NOERROR) return;
    std::string text;
    // When the error text itself cannot be read, nothing is reported.
    if (Api().InGetErrorText(Result, text) == MMSYSERR_NOERROR) ReportError(text);
}

TMidiHandle TMidiIOBase::GetHandle(int DeviceIndex)
{
    if (!ValidIndex(DeviceIndex)) {
        ReportError(Format(ResStr("%s: Device index out of bounds! (%d)"), {ClassName(), DeviceIndex}));
        // 0 stands for no handle, which callers treat as a closed device.
        return 0;
    }
    return FHandles[DeviceIndex];
}

void TMidiIOBase::AddDevice(const std::string& Name)
{
    FDevices.push_back(Name);
    // A new device starts with handle 0, closed.
    FHandles.emplace_back(0);
}

} // namespace kv
