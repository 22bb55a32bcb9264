#include "midi/kvMidiNotePairing.h"

#include "midi/kvMidiTicks.h"

namespace kv {

TKVNotePairing::TKVNotePairing() : FQueues(16 * 256) {}

void TKVNotePairing::QueueNoteOn(TKVMidiEvent& NoteOn)
{
    std::int32_t place = FFreePlace;
    if (place != None) {
        FFreePlace = FPlaces[static_cast<std::size_t>(place)].Next;
        FPlaces[static_cast<std::size_t>(place)] = {&NoteOn, None};
    } else {
        place = static_cast<std::int32_t>(FPlaces.size());
        FPlaces.push_back({&NoteOn, None});
    }
    TQueue& queue = FQueues[Key(NoteOn)];
    (queue.Last == None ? queue.First : FPlaces[static_cast<std::size_t>(queue.Last)].Next) = place;
    queue.Last = place;
    ++FWaitingCount;
}

void TKVNotePairing::EndWaitingNote(TKVMidiEvent& NoteOff)
{
    TQueue& queue = FQueues[Key(NoteOff)];
    if (queue.First == None) return;
    const std::int32_t place = queue.First;
    TWaiting& waiting = FPlaces[static_cast<std::size_t>(place)];
    queue.First = waiting.Next;
    if (queue.First == None) queue.Last = None;
    TKVMidiEvent& noteOn = *waiting.NoteOn;
    waiting.Next = FFreePlace;
    FFreePlace = place;
    --FWaitingCount;
    noteOn.SetTimeLength(SubTicks(NoteOff.StartTime(), noteOn.StartTime()));
    noteOn.SetRelatedEvent(&NoteOff);
    NoteOff.SetTimeLength(TKVMidiEvent::PairedOffMarker);
}

bool TKVNotePairing::LeftUnpaired() const
{
    if (FWaitingCount == 0) return false;
    for (const TQueue& queue : FQueues)
        for (std::int32_t place = queue.First; place != None; place = FPlaces[static_cast<std::size_t>(place)].Next)
            if (FPlaces[static_cast<std::size_t>(place)].NoteOn->RelatedEvent() == nullptr) return true;
    return false;
}

} // namespace kv
