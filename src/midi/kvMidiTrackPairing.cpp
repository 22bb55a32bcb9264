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

// A note-on that no note-off ends stays in the track as the file holds it; its length runs to where
// the roll ends it.
void TMyMidiTrack::GiveLengthsToUnendedNotes(const std::vector<int>& Indices)
{
    const std::vector<std::int32_t> ends = EndsOfUnendedNotes(Indices);
    for (std::size_t n = 0; n < Indices.size(); ++n) {
        TKVMidiEvent& event = *FTrackEventList.Items(Indices[n]);
        event.SetTimeLength(std::max<std::int32_t>(0, SubTicks(ends[n], event.StartTime())));
    }
}

// One walk from the end keeps, for each channel and key, where that key is next met.
std::vector<std::int32_t> TMyMidiTrack::EndsOfUnendedNotes(const std::vector<int>& Indices) const
{
    std::vector<std::int32_t> ends(Indices.size(), TrackLength());
    auto unended = Indices.rbegin();
    while (unended != Indices.rend() && *unended >= TrackEventCount()) ++unended;
    if (unended == Indices.rend()) return ends;
    std::vector<std::int32_t> nextMet(16 * 256, TrackLength());
    for (int i = TrackEventCount() - 1; i >= 0 && unended != Indices.rend(); --i) {
        const TKVMidiEvent& event = *FTrackEventList.Items(i);
        const TKVEventType type = event.EventType();
        const bool isNote = type == etOn || type == etOff;
        if (i == *unended) {
            if (isNote) ends[static_cast<std::size_t>(Indices.rend() - unended - 1)] = nextMet[KeyOf(event)];
            ++unended;
        }
        if (isNote) nextMet[KeyOf(event)] = event.StartTime();
    }
    return ends;
}

} // namespace kv
