// Pairing of note-ons with note-offs in one track.
#include "midi/kvMidiTrack.h"

#include "midi/kvMidiNotePairing.h"
#include "midi/kvMidiTicks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

std::size_t KeyOf(const TKVMidiEvent& Event)
{
    return static_cast<std::size_t>((Event.Event() & 0x0F) << 8 | Event.Data1());
}

} // namespace

void TMyMidiTrack::CalcOffEvents()
{
    TKVNotePairing pairing;
    int index = 0;
    for (const auto& event : FTrackEventList) pairing.Meet(*event, index++);
    FinishPairing(pairing);
}

void TMyMidiTrack::FinishPairing(const TKVNotePairing& Pairing)
{
    GiveLengthsToUnendedNotes(Pairing.UnpairedNoteOns());
}

// A note-on that no note-off ends stays in the track as the file holds it; for the roll it lasts
// until its key is struck or released again on its channel, or else until the track's end. One
// walk from the end keeps, for each channel and key, where that key is next met.
void TMyMidiTrack::GiveLengthsToUnendedNotes(const std::vector<int>& Indices)
{
    if (Indices.empty()) return;
    std::vector<std::int32_t> nextMet(16 * 256, TrackLength());
    auto unended = Indices.rbegin();
    for (int i = TrackEventCount() - 1; i >= 0 && unended != Indices.rend(); --i) {
        TKVMidiEvent& event = *FTrackEventList.Items(i);
        const TKVEventType type = event.EventType();
        if (type != etOn && type != etOff) continue;
        std::int32_t& next = nextMet[KeyOf(event)];
        if (i == *unended) {
            event.SetTimeLength(std::max<std::int32_t>(0, SubTicks(next, event.StartTime())));
            ++unended;
        }
        next = event.StartTime();
    }
}

} // namespace kv
