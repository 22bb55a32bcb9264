// Pairing of note-ons with note-offs in one track.
#include "midi/kvMidiTrack.h"

#include "midi/kvMidiNotePairing.h"
#include "midi/kvMidiTicks.h"

#include <algorithm>
#include <cstdint>

namespace kv {

void TMyMidiTrack::CalcOffEvents()
{
    TKVNotePairing pairing;
    int index = 0;
    for (const auto& event : FTrackEventList) pairing.Meet(*event, index++);
    const std::vector<int> unpaired = pairing.UnpairedNoteOns();
    if (unpaired.empty()) return;
    // Events of an edited track may be linked to the note-ons that go.
    std::vector<const TKVMidiEvent*> dropped;
    for (int i : unpaired) dropped.push_back(FTrackEventList.Items(i));
    std::sort(dropped.begin(), dropped.end());
    ForgetLinksTo([&dropped](const TKVMidiEvent* target) { return std::binary_search(dropped.begin(), dropped.end(), target); });
    DropNoteOns(unpaired);
}

void TMyMidiTrack::FinishPairing(const TKVNotePairing& Pairing)
{
    // The pairing links note-ons to note-offs only: no link points at a note-on that goes.
    DropNoteOns(Pairing.UnpairedNoteOns());
}

// The next event that stays takes over the delta times of the note-ons removed before it, so that
// no later event moves in time.
void TMyMidiTrack::DropNoteOns(const std::vector<int>& Indices)
{
    if (Indices.empty()) return;
    std::int32_t carriedDelta = 0;
    for (std::size_t i = 0; i < Indices.size(); ++i) {
        carriedDelta = AddTicks(carriedDelta, FTrackEventList.Items(Indices[i])->DeltaTime());
        const int next = Indices[i] + 1;
        if (i + 1 < Indices.size() && Indices[i + 1] == next) continue;
        if (next < TrackEventCount()) {
            TKVMidiEvent& taker = *FTrackEventList.Items(next);
            taker.SetDeltaTime(AddTicks(taker.DeltaTime(), carriedDelta));
        }
        carriedDelta = 0;
    }
    FTrackEventList.DeleteAt(Indices);
    RaiseTrackModified(static_cast<int>(Indices.size()));
}

} // namespace kv
