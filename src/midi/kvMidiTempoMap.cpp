/*
 * Maps the milliseconds since song time 0 to song ticks through a list of segments, each holding
 * the tick and millisecond at which a tempo starts and the milliseconds per tick it runs at.
 * FromSong gathers the playable tempo events of all tracks, orders them by tick and feeds them to
 * AddTempo. AddTempo needs ticks in rising order, since it measures each new start from the last
 * segment. TickAtMs then finds a time's segment by searching the start times.
 */
#include "midi/kvMidiTempoMap.h"

#include "base/Exceptions.h"
#include "base/Rounding.h"
#include "midi/kvMidiFile.h"

#include <algorithm>
#include <limits>

namespace kv {

namespace {

constexpr std::int32_t DefaultBpm = 120;

struct TempoChange {
    std::int32_t Tick;
    std::int32_t Bpm;
};

bool IsTempo(const TKVMidiEvent& event)
{
    return event.Event() == 0xFF && event.Data1() == 0x51;
}

} // namespace

TKVTempoMap::TKVTempoMap(std::int32_t PulsesPerQuarter) : FPulsesPerQuarter(PulsesPerQuarter)
{
    KV_ASSERT(PulsesPerQuarter > 0, "PPQ <= 0");
    // The first segment runs at 120 bpm from tick 0 and 0 ms; a tempo on tick 0 replaces its rate
    // in AddTempo.
    FSegments.push_back({0, 0.0, MsPerTickAt(DefaultBpm)});
}

TKVTempoMap TKVTempoMap::FromSong(const TKVMidiFile& Song)
{
    std::vector<TempoChange> changes;
    for (int t = 0; t < Song.TrackCount(); ++t) {
        const TMyMidiTrack& track = *Song.GetTrack(t);
        for (int i = 0; i < track.TrackEventCount(); ++i) {
            const TKVMidiEvent& event = *track.GetEvent(i);
            // A tempo of 0, or one that is not three bytes, has no speed; the tempo before it stays
            // in force.
            if (!IsTempo(event) || !IsPlayableTempo(event.Letter())) continue;
            // Tempo events with a negative start time count from tick 0.
            changes.push_back({std::max(event.StartTime(), 0), TempoToBpm(event.Letter())});
        }
    }
    // Stable, so tempos on one tick keep their track order, and the one from the later track is
    // the one that holds.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.Tick < b.Tick; });
    TKVTempoMap map(Song.MidiHeader().PulsesPerQuarter);
    for (const TempoChange& change : changes) map.AddTempo(change.Tick, change.Bpm);
    return map;
}

void TKVTempoMap::AddTempo(std::int64_t Tick, std::int32_t Bpm)
{
    const Segment& last = FSegments.back();
    const double startMs = last.StartMs + static_cast<double>(Tick - last.StartTick) * last.MsPerTick;
    if (Tick == last.StartTick)
        FSegments.back().MsPerTick = MsPerTickAt(Bpm); // the later of two tempos on one tick holds
    else
        FSegments.push_back({Tick, startMs, MsPerTickAt(Bpm)});
}

double TKVTempoMap::MsPerTickAt(std::int32_t Bpm) const
{
    // At 120 bpm and 480 pulses per quarter note: 60000 / 120 / 480 ≈ 1.042 ms per tick.
    return 60000.0 / Bpm / FPulsesPerQuarter;
}

std::int32_t TKVTempoMap::TickAtMs(std::int64_t Ms) const
{
    // Zero and negative times, such as a wrapped difference taken before the start, map to tick 0.
    if (Ms <= 0) return 0;
    const double ms = static_cast<double>(Ms);
    auto segment = std::upper_bound(FSegments.begin(), FSegments.end(), ms,
                                    [](double value, const Segment& s) { return value < s.StartMs; });
    --segment; // the first segment starts at 0 ms, so one always lies at or before Ms
    // With segments (tick 0, 0 ms, 1.042 ms per tick) and (tick 960, 1000 ms, 2.083 ms per tick),
    // 1500 ms falls in the second: 960 + 500 / 2.083 = 1200 ticks.
    const double tick = static_cast<double>(segment->StartTick) + (ms - segment->StartMs) / segment->MsPerTick;
    constexpr double largest = std::numeric_limits<std::int32_t>::max();
    // Times past the int32 tick range give the largest tick instead of an out-of-range conversion.
    if (tick >= largest) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(Round(tick));
}

} // namespace kv
