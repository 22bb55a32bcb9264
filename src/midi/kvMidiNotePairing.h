#pragma once
// Pairs the note-ons of one track with its note-offs while the events are met in list order:
// each note-on takes the first note-off of its channel and note number after it that no earlier
// note-on has taken, so that in a track that carries several channels a note never ends with
// another channel's note-off. The reader meets each event as it puts it into the track, while
// the event is still at hand; CalcOffEvents walks a whole track.
//
// Note-offs that carry the paired marker already are passed over; note-ons that find nothing
// keep their old link. Each event is met with its index in the track, so that the note-ons left
// without a note-off are found without another walk over the track.
#include "midi/kvMidiEvent.h"
#include "midi/kvMidiTicks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {

class TKVNotePairing {
public:
    TKVNotePairing();

    // Index is the event's place in the track; events are met in the order of the track.
    void Meet(TKVMidiEvent& Event, int Index)
    {
        FEventsMet = std::max(FEventsMet, Index + 1);
        const TKVEventType type = Event.EventType();
        if (type == etOn)
            QueueNoteOn(Event, Index);
        else if (type == etOff && Event.TimeLength() != TKVMidiEvent::PairedOffMarker)
            EndWaitingNote(Event);
    }
    // The indices of the note-ons met that are left without a note-off (they found none and had
    // none before), in ascending order.
    std::vector<int> UnpairedNoteOns() const;

private:
    static constexpr std::int32_t None = -1;

    // A note-on waiting for its note-off, and the next one waiting on the same channel and note.
    // Its start is kept here, so that pairing a note-off reads nothing from a note-on that may
    // lie far back in memory.
    struct TWaiting {
        TKVMidiEvent* NoteOn;
        std::int32_t Index;
        std::int32_t Start;
        std::int32_t Next;
        // It had a note-off before: it stays when it finds none.
        bool Linked;
    };
    // The queue of one channel and note number, first in first out.
    struct TQueue {
        std::int32_t First = None;
        std::int32_t Last = None;
    };

    static std::size_t Key(const TKVMidiEvent& Event) { return static_cast<std::size_t>((Event.Event() & 0x0F) << 8 | Event.Data1()); }
    void QueueNoteOn(TKVMidiEvent& NoteOn, int Index);
    void EndWaitingNote(TKVMidiEvent& NoteOff);

    std::vector<TQueue> FQueues;
    // The queues are threaded through these places; a place whose note-on found its note-off
    // takes the next note-on, so that they number only as many as the notes that sound at once.
    std::vector<TWaiting> FPlaces;
    std::int32_t FFreePlace = None;
    std::size_t FWaitingCount = 0;
    int FEventsMet = 0;
};

// Inline, with Meet: reading a file meets every event.
inline void TKVNotePairing::QueueNoteOn(TKVMidiEvent& NoteOn, int Index)
{
    std::int32_t place = FFreePlace;
    if (place != None) {
        FFreePlace = FPlaces[static_cast<std::size_t>(place)].Next;
        FPlaces[static_cast<std::size_t>(place)] = {&NoteOn, Index, NoteOn.StartTime(), None, NoteOn.RelatedEvent() != nullptr};
    } else {
        place = static_cast<std::int32_t>(FPlaces.size());
        FPlaces.push_back({&NoteOn, Index, NoteOn.StartTime(), None, NoteOn.RelatedEvent() != nullptr});
    }
    TQueue& queue = FQueues[Key(NoteOn)];
    (queue.Last == None ? queue.First : FPlaces[static_cast<std::size_t>(queue.Last)].Next) = place;
    queue.Last = place;
    ++FWaitingCount;
}

inline void TKVNotePairing::EndWaitingNote(TKVMidiEvent& NoteOff)
{
    TQueue& queue = FQueues[Key(NoteOff)];
    if (queue.First == None) return;
    const std::int32_t place = queue.First;
    TWaiting& waiting = FPlaces[static_cast<std::size_t>(place)];
    queue.First = waiting.Next;
    if (queue.First == None) queue.Last = None;
    TKVMidiEvent& noteOn = *waiting.NoteOn;
    const std::int32_t start = waiting.Start;
    waiting.Next = FFreePlace;
    FFreePlace = place;
    --FWaitingCount;
    noteOn.SetTimeLength(SubTicks(NoteOff.StartTime(), start));
    noteOn.SetRelatedEvent(&NoteOff);
    NoteOff.SetTimeLength(TKVMidiEvent::PairedOffMarker);
}

} // namespace kv
