#include "midi/kvMidiRecordQueue.h"

#include <algorithm>
#include <utility>

namespace kv {

void TKVMidiRecordQueue::Start(std::uint32_t StartTime, const TKVTempoMap& Map)
{
    std::lock_guard guard(FLock);
    FStartTime = StartTime;
    FTempoMap = Map;
    FRunning = true;
    FPaused = false;
    for (Unstamped& kept : FUnstamped) FPending.push_back({TickAt(kept.Time), std::move(kept.Event)});
    FUnstamped.clear();
}

void TKVMidiRecordQueue::StartAhead(std::uint32_t StartTime)
{
    std::lock_guard guard(FLock);
    FStartTime = StartTime;
    FTempoMap.reset();
    FRunning = true;
    FPaused = false;
}

void TKVMidiRecordQueue::Stop(std::uint32_t Now)
{
    std::lock_guard guard(FLock);
    if (!FRunning) return;
    FRunning = false;
    if (!FTempoMap) return; // stopped ahead of its song: nothing of it is recorded
    FStopTick = TickAt(Now);
    FTempoMap.reset();
    FPaused = true;
}

bool TKVMidiRecordQueue::Running() const
{
    std::lock_guard guard(FLock);
    return FRunning;
}

std::int32_t TKVMidiRecordQueue::TickNow(std::uint32_t Now) const
{
    std::lock_guard guard(FLock);
    return FRunning && FTempoMap ? TickAt(Now) : FStopTick;
}

bool TKVMidiRecordQueue::Put(std::unique_ptr<TKVMidiEvent> Event, std::uint32_t Now)
{
    std::lock_guard guard(FLock);
    if (!FRunning) {
        // A key of the take let go while the recording pauses ends where it paused.
        if (FPaused && FollowNote(*Event) == nkReleased) {
            FPending.push_back({FStopTick, std::move(Event)});
            return true;
        }
        return false;
    }
    // A key struck before the clock started is not in the take: its release is not either.
    if (FollowNote(*Event) == nkNotHeld) return false;
    if (FTempoMap)
        FPending.push_back({TickAt(Now), std::move(Event)});
    else
        FUnstamped.push_back({Now, std::move(Event)});
    return true;
}

std::int32_t TKVMidiRecordQueue::TickAt(std::uint32_t Now) const
{
    // The tick count wraps: the time since the start is the wrapped difference.
    return FTempoMap->TickAtMs(static_cast<std::int32_t>(Now - FStartTime));
}

TKVMidiRecordQueue::TNoteKind TKVMidiRecordQueue::FollowNote(const TKVMidiEvent& Event)
{
    const std::uint8_t kind = Event.Event() & 0xF0;
    if (kind != 0x80 && kind != 0x90) return nkNoNote;
    std::uint16_t& held = FHeld[static_cast<std::size_t>((Event.Event() & 0x0F) * 128 + (Event.Data1() & 0x7F))];
    if (kind == 0x90 && Event.Data2() > 0) {
        // While the recording pauses a key struck is not recorded, and so not held.
        if (!FRunning) return nkNoNote;
        ++held;
        return nkStruck;
    }
    if (held == 0) return nkNotHeld;
    --held;
    return nkReleased;
}

void TKVMidiRecordQueue::EndHeldNotes()
{
    std::lock_guard guard(FLock);
    for (std::size_t index = 0; index < FHeld.size(); ++index) {
        for (; FHeld[index] > 0; --FHeld[index]) {
            auto noteOff = std::make_unique<TKVMidiEvent>();
            noteOff->SetEvent(static_cast<std::uint8_t>(0x80 | index / 128));
            noteOff->SetData1(static_cast<std::uint8_t>(index % 128));
            noteOff->SetData2(0);
            FPending.push_back({FStopTick, std::move(noteOff)});
        }
    }
    FPaused = false;
}

void TKVMidiRecordQueue::Clear()
{
    std::lock_guard guard(FLock);
    FPending.clear();
    FUnstamped.clear();
    FHeld.fill(0);
    FPaused = false;
}

std::vector<TKVMidiRecordQueue::Recorded> TKVMidiRecordQueue::Take()
{
    std::vector<Recorded> taken;
    {
        std::lock_guard guard(FLock);
        taken.swap(FPending);
    }
    // Two threads may stamp and queue in opposite orders.
    std::stable_sort(taken.begin(), taken.end(), [](const Recorded& a, const Recorded& b) { return a.Tick < b.Tick; });
    return taken;
}

} // namespace kv
