// Pairing of note-ons with note-offs in one track.
#include "midi/kvMidiTrack.h"

#include "midi/kvMidiTicks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace kv {

void TMyMidiTrack::CalcOffEvents()
{
    if (PairNoteOns()) DropUnpairedNoteOns();
}

// Each note-on, in list order, takes the first note-off of its channel and note number after it
// that no earlier note-on has taken: in a track that carries several channels, a note never
// ends with another channel's note-off. One walk with a first-in-first-out queue of waiting
// note-ons per channel and note number gives exactly those pairs; the queues are threaded
// through one array, so that a track costs no allocation per note. Note-offs that already carry
// the paired marker are not seen; note-ons that find nothing keep their old link. Returns whether
// a note-on is left without a note-off.
bool TMyMidiTrack::PairNoteOns()
{
    constexpr std::size_t Keys = 16 * 256;
    constexpr std::int32_t None = -1;
    const auto key = [](const TKVMidiEvent& event) { return static_cast<std::size_t>((event.Event() & 0x0F) << 8 | event.Data1()); };
    std::vector<TKVMidiEvent*> noteOns;
    std::vector<std::int32_t> nextOfKey; // the note-on after each in its key's queue
    std::vector<std::int32_t> first(Keys, None), last(Keys, None);
    for (const auto& event : FTrackEventList) {
        const TKVEventType type = event->EventType();
        if (type == etOn) {
            const auto index = static_cast<std::int32_t>(noteOns.size());
            noteOns.push_back(event.get());
            nextOfKey.push_back(None);
            const std::size_t k = key(*event);
            (last[k] == None ? first[k] : nextOfKey[static_cast<std::size_t>(last[k])]) = index;
            last[k] = index;
            continue;
        }
        if (type != etOff || event->TimeLength() == TKVMidiEvent::PairedOffMarker) continue;
        const std::size_t k = key(*event);
        if (first[k] == None) continue;
        const auto waiting = static_cast<std::size_t>(first[k]);
        first[k] = nextOfKey[waiting];
        if (first[k] == None) last[k] = None;
        TKVMidiEvent* noteOn = noteOns[waiting];
        noteOn->SetTimeLength(SubTicks(event->StartTime(), noteOn->StartTime()));
        noteOn->SetRelatedEvent(event.get());
        event->SetTimeLength(TKVMidiEvent::PairedOffMarker);
    }
    return std::any_of(noteOns.begin(), noteOns.end(), [](const TKVMidiEvent* noteOn) { return noteOn->RelatedEvent() == nullptr; });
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
