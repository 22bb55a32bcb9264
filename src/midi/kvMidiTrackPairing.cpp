// Pairing of note-ons with note-offs in one track.
#include "midi/kvMidiTrack.h"

#include "midi/kvMidiNotePairing.h"
#include "midi/kvMidiTicks.h"

#include <cstdint>
#include <unordered_set>

namespace kv {

void TMyMidiTrack::CalcOffEvents()
{
    TKVNotePairing pairing;
    for (const auto& event : FTrackEventList) pairing.Meet(*event);
    FinishPairing(pairing);
}

void TMyMidiTrack::FinishPairing(const TKVNotePairing& Pairing)
{
    if (Pairing.LeftUnpaired()) DropUnpairedNoteOns();
}

// Note-ons without a note-off are removed in one pass. The next event takes over the removed
// delta times, so that no later event moves in time.
void TMyMidiTrack::DropUnpairedNoteOns()
{
    std::unordered_set<const TKVMidiEvent*> dropped;
    std::int32_t carriedDelta = 0;
    for (const auto& event : FTrackEventList) {
        if (event->EventType() == etOn && event->RelatedEvent() == nullptr) {
            dropped.insert(event.get());
            carriedDelta = AddTicks(carriedDelta, event->DeltaTime());
        } else if (carriedDelta != 0) {
            event->SetDeltaTime(AddTicks(event->DeltaTime(), carriedDelta));
            carriedDelta = 0;
        }
    }
    if (dropped.empty()) return;
    const auto isDropped = [&dropped](const TKVMidiEvent* event) { return dropped.count(event) != 0; };
    ForgetLinksTo(isDropped);
    const int removed = FTrackEventList.RemoveIf([&isDropped](const TKVMidiEvent& event) { return isDropped(&event); });
    RaiseTrackModified(removed);
}

} // namespace kv
