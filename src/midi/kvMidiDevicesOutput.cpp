/*
 * The MIDI outputs of the process, built on TMidiIOBase. Each device has a queue with one long
 * message the driver holds, the messages waiting behind it, and buffers kept after a reset.
 * PutShort and PutLong send at once when the queue is idle and queue otherwise, all under FLock. A
 * sender thread starts with the first long message that goes out. It checks each held buffer's
 * done flag every millisecond, resets a driver that passes its deadline, releases the buffer and
 * sends what waited. Close and ResetOutput first drain the queue through SendQueued. Every public
 * step opens TDeferredErrors before FLock, so its errors are raised after the lock is released.
 */
#include "midi/kvMidiDevicesOutput.h"

#include <algorithm>
#include <thread>

namespace kv {

namespace {

// Controller 7 is main volume.
constexpr std::uint32_t VolumeController = 7;

} // namespace

TMidiOutput::TMidiOutput(std::shared_ptr<IMidiApi> Api) : TMidiIOBase(std::move(Api))
{
    // this-> is needed because the parameter Api hides the member function.
    const unsigned count = this->Api().OutGetNumDevs();
    for (unsigned id = 0; id < count; ++id) {
        TMidiOutCaps caps;
        // A device whose capabilities fail is still added, with whatever name caps holds, so the
        // indexes stay aligned.
        CheckResult(this->Api().OutGetDevCaps(id, caps));
        AddDevice(caps.ProductName);
    }
    // There is one queue per device, at the same index as its handle.
    FQueues.resize(count);
}

TMidiOutput::~TMidiOutput()
{
    {
        std::lock_guard lock(FLock);
        // The flag is set under the lock, so the sender sees it at its next check.
        FStopping = true;
    }
    FQueueChanged.notify_all();
    // The sender is joined first, so no ServeQueue runs during the closes below.
    if (FSender.joinable()) FSender.join();
    // Buffers may only go once their device is closed.
    for (int i = 0; i < Count(); ++i) {
        const TDeviceQueue& queue = FQueues[static_cast<std::size_t>(i)];
        // Closing resets the device, which makes the driver give back held buffers before they are
        // freed.
        if ((queue.OnItsWay || !queue.Retained.empty()) && GetHandle(i) != 0) TMidiOutput::Close(i);
    }
}

void TMidiOutput::Open(int DeviceIndex)
{
    TDeferredErrors errors;
    std::lock_guard lock(FLock);
    // GetHandle reports an out-of-range index before ValidIndex stops the call. An already open
    // device is left as it is.
    if (GetHandle(DeviceIndex) != 0 || !ValidIndex(DeviceIndex)) return;
    TMidiHandle handle = 0;
    CheckResult(Api().OutOpen(handle, static_cast<unsigned>(DeviceIndex)));
    SetHandle(DeviceIndex, handle);
}

void TMidiOutput::Close(int DeviceIndex)
{
    TDeferredErrors errors;
    std::unique_lock lock(FLock);
    const TMidiHandle handle = GetHandle(DeviceIndex);
    if (handle == 0) return;
    // Queued messages go out before the reset.
    SendQueued(DeviceIndex, lock);
    CheckResult(Api().OutReset(handle));
    const TMMResult closed = Api().OutClose(handle);
    CheckResult(closed);
    SetHandle(DeviceIndex, 0);
    // Retained buffers are freed only after a successful close. On failure they stay in the queue.
    if (closed == MMSYSERR_NOERROR) FQueues[static_cast<std::size_t>(DeviceIndex)].Retained.clear();
}

void TMidiOutput::ResetOutput(int DeviceIndex)
{
    TDeferredErrors errors;
    std::unique_lock lock(FLock);
    const TMidiHandle handle = GetHandle(DeviceIndex);
    if (handle == 0) return;
    SendQueued(DeviceIndex, lock);
    CheckResult(Api().OutReset(handle));
}

// wait_for releases FLock for the wait, so the sender thread can get in. This works because the
// caller holds FLock only once. This loop and the sender both call ServeQueue.
void TMidiOutput::SendQueued(int DeviceIndex, std::unique_lock<std::recursive_mutex>& Lock)
{
    // What was put before a reset goes out before it, as it would have without the queue; a
    // driver that does not finish is reset by ServeQueue when its time is up.
    while (ServeQueue(DeviceIndex)) FQueueChanged.wait_for(Lock, std::chrono::milliseconds(1));
}

void TMidiOutput::PutShort(int DeviceIndex, std::uint8_t Event, std::uint8_t Data1, std::uint8_t Data2)
{
    TDeferredErrors errors;
    std::lock_guard lock(FLock);
    const TMidiHandle handle = GetHandle(DeviceIndex);
    if (handle == 0) return;
    // Worked number: 0x90, key 60 (0x3C) and velocity 100 (0x64) give 0x00643C90.
    const std::uint32_t message = Event + Data1 * 0x100u + Data2 * 0x10000u;
    TDeviceQueue& queue = FQueues[static_cast<std::size_t>(DeviceIndex)];
    // A busy queue makes the message wait, so it cannot overtake a long message ahead of it.
    if (queue.Busy()) queue.Waiting.push_back({message, nullptr});
    else CheckResult(Api().OutShortMsg(handle, message));
}

// Worked number: 3000 bytes give 1000 + 1500 = 2500 ms.
std::chrono::milliseconds TMidiOutput::LongMessageTimeout(std::size_t Size)
{
    // MIDI carries about 3 bytes per millisecond.
    return std::chrono::milliseconds(1000 + Size / 2);
}

void TMidiOutput::PutLong(int DeviceIndex, TMemoryStream& Stream)
{
    TDeferredErrors errors;
    std::lock_guard lock(FLock);
    const TMidiHandle handle = GetHandle(DeviceIndex);
    if (handle == 0) return;
    // The driver reads from a buffer of our own, which lives until the driver hands it back.
    auto message = std::make_unique<TLongMessage>();
    // The bytes are copied, so the caller can reuse or free the stream at once.
    message->Data.assign(Stream.Memory(), Stream.Memory() + Stream.Size());
    TDeviceQueue& queue = FQueues[static_cast<std::size_t>(DeviceIndex)];
    if (queue.Busy()) queue.Waiting.push_back({0, std::move(message)});
    else StartLong(DeviceIndex, handle, std::move(message));
}

void TMidiOutput::StartLong(int DeviceIndex, TMidiHandle Handle, std::unique_ptr<TLongMessage> Message)
{
    TMidiHeader& header = Message->Header;
    // The header points into Data. The heap object keeps Data in place while the unique_ptr moves.
    header.Data = Message->Data.data();
    header.BufferLength = static_cast<std::uint32_t>(Message->Data.size());
    const TMMResult prepared = Api().OutPrepareHeader(Handle, header);
    CheckResult(prepared);
    // After a failed prepare, the message is freed when Message goes out of scope.
    if (prepared != MMSYSERR_NOERROR) return;
    const TMMResult sent = Api().OutLongMsg(Handle, header);
    CheckResult(sent);
    if (sent != MMSYSERR_NOERROR) {
        // A send that the driver refused is unprepared at once, and never goes on its way.
        ReleaseLong(DeviceIndex, Handle, std::move(Message));
        return;
    }
    // The deadline starts from when the driver took the buffer.
    Message->Deadline = TClock::now() + LongMessageTimeout(Message->Data.size());
    FQueues[static_cast<std::size_t>(DeviceIndex)].OnItsWay = std::move(Message);
    // The thread is started only once, by the first long message that reaches the driver.
    if (!FSender.joinable()) FSender = std::thread([this] { SenderLoop(); });
    FQueueChanged.notify_all();
}

void TMidiOutput::ReleaseLong(int DeviceIndex, TMidiHandle Handle, std::unique_ptr<TLongMessage> Message)
{
    const TMMResult unprepared = Api().OutUnprepareHeader(Handle, Message->Header);
    CheckResult(unprepared);
    // A buffer still playing is kept. Any other result lets Message free it on return.
    if (unprepared == MIDIERR_STILLPLAYING)
        FQueues[static_cast<std::size_t>(DeviceIndex)].Retained.push_back(std::move(Message));
}

bool TMidiOutput::ServeQueue(int DeviceIndex)
{
    TDeviceQueue& queue = FQueues[static_cast<std::size_t>(DeviceIndex)];
    if (!queue.Busy()) return false;
    const TMidiHandle handle = GetHandle(DeviceIndex);
    if (queue.OnItsWay) {
        TLongMessage& message = *queue.OnItsWay;
        if (!(Api().HeaderFlags(message.Header) & MHDR_DONE)) {
            // The buffer is not done yet and its time is not up, so the queue stays busy.
            if (TClock::now() < message.Deadline) return true;
            // A second expired deadline after the reset falls through, and ReleaseLong keeps the
            // buffer if the driver still holds it.
            if (!message.WasReset) {
                // The driver hands its buffers back when it is reset.
                message.WasReset = true;
                message.Deadline = TClock::now() + std::chrono::seconds(1);
                CheckResult(Api().OutReset(handle));
                return true;
            }
        }
        ReleaseLong(DeviceIndex, handle, std::move(queue.OnItsWay));
    }
    // Short messages go out one after another until a long message reaches the driver. A long
    // message whose StartLong failed leaves OnItsWay empty, so the loop goes on.
    while (!queue.OnItsWay && !queue.Waiting.empty()) {
        TWaiting next = std::move(queue.Waiting.front());
        queue.Waiting.pop_front();
        if (next.Long) StartLong(DeviceIndex, handle, std::move(next.Long));
        else CheckResult(Api().OutShortMsg(handle, next.Short));
    }
    return queue.Busy();
}

void TMidiOutput::SenderLoop()
{
    // Runs on the output's own thread: no exception may leave it.
    for (;;) {
        bool busy = false;
        try {
            TDeferredErrors errors;
            std::unique_lock lock(FLock);
            if (FStopping) return;
            // ServeQueue is written first in the expression, so every device is served even after
            // one is found busy.
            for (int i = 0; i < Count(); ++i) busy = ServeQueue(i) || busy;
            if (!busy) FQueueChanged.notify_all(); // to those who wait for the queues to empty
        } catch (...) {
        }
        std::unique_lock lock(FLock);
        if (FStopping) return;
        // A driver that finishes sets the header's done flag: it is looked at every millisecond
        // while a message is on its way.
        if (busy) FQueueChanged.wait_for(lock, std::chrono::milliseconds(1));
        else FQueueChanged.wait(lock, [this] {
            // The idle wait wakes when StartLong notifies. PutShort queues only while its device
            // is already busy, so it needs no notify.
            return FStopping || std::any_of(FQueues.begin(), FQueues.end(), [](const TDeviceQueue& q) { return q.Busy(); });
        });
    }
}

bool TMidiOutput::WaitSent(int DeviceIndex, std::chrono::milliseconds Limit)
{
    // An invalid index counts as sent.
    if (!ValidIndex(DeviceIndex)) return true;
    std::unique_lock lock(FLock);
    // The answer is the predicate's value when the wait ends, so false means Limit passed first.
    return FQueueChanged.wait_for(lock, Limit, [&] { return !FQueues[static_cast<std::size_t>(DeviceIndex)].Busy(); });
}

bool TMidiOutput::HasVolumeControl(int DeviceIndex)
{
    TMidiOutCaps caps;
    // The capabilities are read again on each call.
    const TMMResult result = Api().OutGetDevCaps(static_cast<unsigned>(DeviceIndex), caps);
    CheckResult(result);
    return result == MMSYSERR_NOERROR && (caps.Support & MIDICAPS_VOLUME);
}

std::uint16_t TMidiOutput::GetVolume(int DeviceIndex)
{
    TDeferredErrors errors;
    std::lock_guard lock(FLock);
    if (HasVolumeControl(DeviceIndex)) {
        // The volume is cleared first, so a failed read leaves 0 in FVolume.
        FVolume.LongVolume = 0;
        std::uint32_t volume = 0;
        CheckResult(Api().OutGetVolume(GetHandle(DeviceIndex), volume));
        FVolume.LongVolume = static_cast<std::int32_t>(volume);
    }
    return 0xFFFF;
}

void TMidiOutput::SetVolume(int DeviceIndex, std::uint16_t Volume)
{
    TDeferredErrors errors;
    std::lock_guard lock(FLock);
    if (HasVolumeControl(DeviceIndex)) {
        // Both halves get the same value.
        FVolume.SetLeftVolume(Volume);
        FVolume.SetRightVolume(Volume);
        const TMMResult set = Api().OutSetVolume(GetHandle(DeviceIndex), static_cast<std::uint32_t>(FVolume.LongVolume));
        CheckResult(set);
        // Only a successful device volume returns here. Every other case falls back to the channel
        // controller.
        if (set == MMSYSERR_NOERROR) return;
    }
    SendChannelVolume(DeviceIndex, Volume);
}

TVolumeRec TMidiOutput::Volume()
{
    std::lock_guard lock(FLock);
    return FVolume;
}

void TMidiOutput::SendChannelVolume(int DeviceIndex, std::uint16_t Volume)
{
    // Volume >> 9 maps 0 to 65535 onto 0 to 127: 65535 gives 127 and 32768 gives 64. PutShort
    // takes FLock again on this thread.
    for (std::uint8_t channel = 0; channel < 16; ++channel)
        PutShort(DeviceIndex, static_cast<std::uint8_t>(0xB0 + channel), VolumeController,
                 static_cast<std::uint8_t>(Volume >> 9));
}

} // namespace kv
