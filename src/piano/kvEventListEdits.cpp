/*
 * Deletes the listed events from a song and reports which events went. A first pass maps every
 * event the song holds to its track, and every note-off to the note-on that owns it. A second pass
 * turns each listed event into what its track is asked to delete, a note-off standing for its
 * note-on, and gathers the events that go without duplicates. Watchers hear EventsFreeing before
 * any track deletes, and EventsChanged after every touched track is re-timed.
 */
#include "piano/kvEventListEdits.h"

#include <unordered_map>
#include <unordered_set>

namespace kv {

std::vector<const TKVMidiEvent*> DeleteListedEvents(TKVMidiFile& Song, const std::vector<TKVMidiEvent*>& Events,
                                                    const void* Source)
{
    std::unordered_map<const TKVMidiEvent*, int> holder;
    std::unordered_map<const TKVMidiEvent*, TKVMidiEvent*> noteOnOf;
    for (int t = 0; t < Song.TrackCount(); ++t) {
        const TMyMidiTrack* track = Song.GetTrack(t);
        for (int i = 0; i < track->TrackEventCount(); ++i) {
            TKVMidiEvent* event = track->GetEvent(i);
            // An event met on two tracks keeps the first track found, since emplace does not
            // overwrite.
            holder.emplace(event, t);
            // Keyed by the note-off, so a listed note-off can be turned into the note-on that owns
            // it.
            if (event->EventType() == etOn && event->RelatedEvent() != nullptr) noteOnOf.emplace(event->RelatedEvent(), event);
        }
    }
    std::vector<std::vector<TKVMidiEvent*>> byTrack(static_cast<std::size_t>(Song.TrackCount()));
    std::unordered_set<const TKVMidiEvent*> removed;
    std::vector<const TKVMidiEvent*> order;
    const auto remember = [&](const TKVMidiEvent* event) {
        if (removed.insert(event).second) order.push_back(event);
    };
    for (TKVMidiEvent* event : Events) {
        const auto held = holder.find(event);
        // Events the song does not hold are skipped, so such a pointer is never handed to a track.
        if (held == holder.end()) continue;
        const auto on = noteOnOf.find(event);
        TKVMidiEvent* first = on != noteOnOf.end() ? on->second : event;
        const int track = held->second;
        byTrack[static_cast<std::size_t>(track)].push_back(first);
        // The report holds the listed event, its note-on and the note-on's note-off, each only
        // once and only when it lies on the listed event's track.
        for (const TKVMidiEvent* gone : {static_cast<const TKVMidiEvent*>(event), static_cast<const TKVMidiEvent*>(first),
                                         static_cast<const TKVMidiEvent*>(first->RelatedEvent())}) {
            // The track removes only what it holds.
            const auto at = holder.find(gone);
            if (gone != nullptr && at != holder.end() && at->second == track) remember(gone);
        }
    }
    // When nothing listed is held, no watcher hears anything and the song stays as it was.
    if (order.empty()) return order;
    Song.Watchers().EventsFreeing(order, Source);
    for (int t = 0; t < Song.TrackCount(); ++t) {
        if (byTrack[static_cast<std::size_t>(t)].empty()) continue;
        TMyMidiTrack* track = Song.GetTrack(t);
        // Checked before deleting, so only a track that had an end gets one back.
        const bool ended = track->HasEndEvent();
        track->DelEvents(byTrack[static_cast<std::size_t>(t)]);
        // A track that ended keeps an end, or the song would play until Stop and be saved
        // without one: a deleted end-of-track comes back on the track's last event.
        if (ended && !track->HasEndEvent()) track->PutEndEvent()->SetTrack(static_cast<std::uint8_t>(t));
        track->UpdateDeltaTime();
    }
    Song.Watchers().EventsChanged(Source);
    return order;
}

} // namespace kv
