#pragma once
// The system's timer with a clock the test can stop. Its ticks still reach the player's window
// while the clock stands, but the player's time does not move on: a test acts at a song position
// however slowly the machine runs, then lets the clock go on from where it stood. The clock runs
// at the system's pace otherwise.
#include "midi/kvMidiTimer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace kv::test {

class THeldMidiTimer : public TKVMidiTimer {
public:
    explicit THeldMidiTimer(TKVMidiTimer& System) : FSystem(System) {}

    std::optional<TKVTimerCaps> GetDevCaps() override { return FSystem.GetDevCaps(); }
    void BeginPeriod(std::uint32_t Period) override { FSystem.BeginPeriod(Period); }
    void EndPeriod(std::uint32_t Period) override { FSystem.EndPeriod(Period); }
    std::uint32_t SetEvent(std::uint32_t Delay, std::uint32_t Resolution, const TKVMessageWindow& Target) override
    {
        return FSystem.SetEvent(Delay, Resolution, Target);
    }
    void KillEvent(std::uint32_t TimerID) override { FSystem.KillEvent(TimerID); }
    std::unique_ptr<TKVMessageWindow> AllocateHWnd(TKVWndMethod Method) override
    {
        return FSystem.AllocateHWnd(std::move(Method));
    }
    std::uint32_t GetTickCount() override
    {
        std::lock_guard lock(FLock);
        return NowLocked();
    }

    // Stops the clock where it is now.
    void Hold()
    {
        std::lock_guard lock(FLock);
        FStandsAt = NowLocked();
    }
    // Lets the clock run Ms milliseconds more from where it stands (or from now), then stops it
    // there: a player started meanwhile plays exactly that far.
    void HoldAfter(std::uint32_t Ms)
    {
        std::lock_guard lock(FLock);
        const std::uint32_t now = NowLocked();
        FOffset = FSystem.GetTickCount() - now; // the clock goes on from where it stood
        FStandsAt = now + Ms;
    }
    // Lets the clock run on from where it stands, at the system's pace.
    void Release()
    {
        std::lock_guard lock(FLock);
        const std::uint32_t now = NowLocked();
        FOffset = FSystem.GetTickCount() - now;
        FStandsAt.reset();
    }

private:
    std::uint32_t NowLocked()
    {
        const std::uint32_t running = FSystem.GetTickCount() - FOffset;
        if (!FStandsAt) return running;
        // Stands at the stop once the running clock has reached it; runs towards it until then.
        if (static_cast<std::int32_t>(running - *FStandsAt) >= 0) return *FStandsAt;
        return running;
    }

    TKVMidiTimer& FSystem;
    std::mutex FLock;
    std::uint32_t FOffset = 0;
    std::optional<std::uint32_t> FStandsAt;
};

} // namespace kv::test
