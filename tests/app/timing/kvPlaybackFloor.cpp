// A timing program, run by hand under Wine beside playback_timing: how late a song's events would
// be handed out with nothing but the player itself, the floor under what the program adds.
//   playback_floor SONG [SECONDS]
// It prints two figures for the same song and stretch:
// - the player's own rules alone: its clock read exactly every timer period, no system at all;
// - the bare player on this system: the system's periodic timer posting to the player's hidden
//   window, a plain message loop, and an event handler that only notes the time.
// It also prints the drift of each. Asserts nothing.
#include "app/timing/kvTimingFigures.h"
#include "gui/win/TApplication.h"
#include "midi/kvManualMidiTimer.h"
#include "midi/kvMidiFile.h"
#include "midi/kvMidiPlayer.h"
#include "midi/kvMidiTempoMap.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kv;
using kv::timing::DueMs;
using kv::timing::Percentile;

namespace {

// Lateness in the order the events were handed out; the drift is the median lateness of the last
// tenth against that of the first tenth (a clock that falls behind the wall clock shows there).
void PrintLateness(const char* What, const std::vector<double>& Lateness)
{
    const auto tenth = static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, Lateness.size() / 10));
    const double drift = Lateness.empty() ? 0.0
                                          : Percentile({Lateness.end() - tenth, Lateness.end()}, 0.5) -
                                                Percentile({Lateness.begin(), Lateness.begin() + tenth}, 0.5);
    std::printf("%s: %zu events, lateness ms p50 %.2f  p95 %.2f  max %.2f, drift %.2f\n", What, Lateness.size(),
                Percentile(Lateness, 0.5), Percentile(Lateness, 0.95),
                Lateness.empty() ? 0.0 : *std::max_element(Lateness.begin(), Lateness.end()), drift);
}

// The player's rules alone: a clock that the timer's ticks find exactly one period further on.
std::vector<double> RulesAlone(TKVMidiFile& Song, const TKVTempoMap& Map, int Seconds)
{
    test::TManualMidiTimer timer;
    TKVMidiPlayer player(nullptr, timer);
    player.SetMidiFile(&Song);
    std::vector<double> lateness;
    player.OnMidiEvent = [&](TKVMidiEvent* Event) {
        lateness.push_back(static_cast<double>(timer.Now()) - static_cast<double>(DueMs(Map, Event->StartTime())));
    };
    player.Play();
    const std::uint32_t period = static_cast<std::uint32_t>(player.TimerPeriod());
    for (std::uint32_t passed = 0; passed < static_cast<std::uint32_t>(Seconds) * 1000 && player.Status() == stPlaying;
         passed += period)
        timer.Tick(period);
    player.Stop();
    return lateness;
}

// The bare player on the system's timer and message loop.
std::vector<double> BarePlayer(TKVMidiFile& Song, const TKVTempoMap& Map, int Seconds)
{
    using Clock = std::chrono::steady_clock;
    TKVMidiPlayer player(nullptr);
    player.SetMidiFile(&Song);
    std::vector<double> lateness;
    lateness.reserve(1 << 20);
    Clock::time_point start;
    player.OnMidiEvent = [&](TKVMidiEvent* Event) {
        const double now = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        lateness.push_back(now - static_cast<double>(DueMs(Map, Event->StartTime())));
    };
    // The player starts its clock as Play ends.
    player.Play();
    start = Clock::now();
    const auto end = start + std::chrono::seconds(Seconds);
    MSG message{};
    while (Clock::now() < end && player.Status() == stPlaying && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    player.Stop();
    return lateness;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: playback_floor SONG [SECONDS]\n");
        return 2;
    }
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 30;
    try {
        TKVMidiFile song(nullptr);
        song.SetFileName(WideToUtf8(argv[1]));
        song.ReadFile();
        const TKVTempoMap map = TKVTempoMap::FromSong(song);
        PrintLateness("the player's rules alone (its clock read exactly every period)", RulesAlone(song, map, seconds));
        PrintLateness("the bare player on this system's timer and message loop", BarePlayer(song, map, seconds));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "playback_floor: %s\n", e.what());
        return 1;
    }
    return 0;
}
