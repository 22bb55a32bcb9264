#pragma once
// Pairs the note-ons of one track with its note-offs while the events are met in list order:
// each note-on takes the first note-off of its channel and note number after it that no earlier
// note-on has taken, so that in a track that carries several channels a note never ends with
// another channel's note-off. The reader meets each event as it puts it into the track, while
// the event is still at hand; CalcOffEvents walks a whole track.
//
// Note-offs that carry the paired marker already are passed over; note-ons that find nothing
// keep their old link.
#include "midi/kvMidiEvent.h"

#include <cstdint>
#include <vector>

namespace kv {

class TKVNotePairing {
public:
    TKVNotePairing();

    void Meet(TKVMidiEvent& Event)
    {
        const TKVEventType type = Event.EventType();
        if (type == etOn)
            QueueNoteOn(Event);
        else if (type == etOff && Event.TimeLength() != TKVMidiEvent::PairedOffMarker)
            EndWaitingNote(Event);
    }
    // Whether a note-on met is left without a note-off: it found none and had none before.
    bool LeftUnpaired() const;

private:
    static constexpr std::int32_t None = -1;

    // A note-on waiting for its note-off, and the next one waiting on the same channel and note.
    struct TWaiting {
        TKVMidiEvent* NoteOn;
        std::int32_t Next;
    };
    // The queue of one channel and note number, first in first out.
    struct TQueue {
        std::int32_t First = None;
        std::int32_t Last = None;
    };

    static std::size_t Key(const TKVMidiEvent& Event) { return static_cast<std::size_t>((Event.Event() & 0x0F) << 8 | Event.Data1()); }
    void QueueNoteOn(TKVMidiEvent& NoteOn);
    void EndWaitingNote(TKVMidiEvent& NoteOff);

    std::vector<TQueue> FQueues;
    // The queues are threaded through these places; a place whose note-on found its note-off
    // takes the next note-on, so that they number only as many as the notes that sound at once.
    std::vector<TWaiting> FPlaces;
    std::int32_t FFreePlace = None;
    std::size_t FWaitingCount = 0;
};

} // namespace kv
