#pragma once
// The messages recorded since the last tick, each stamped with the song tick at which it was
// played. Messages come from the MIDI driver's thread as well as from the interface thread; the
// player takes them on the interface thread and appends them to the song there, so the song's
// tracks are only ever changed on one thread.
#include "midi/kvMidiEvent.h"
#include "midi/kvMidiTempoMap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kv {

class TKVMidiRecordQueue {
public:
    struct Recorded {
        std::int32_t Tick;
        std::unique_ptr<TKVMidiEvent> Event;
    };

    // Runs the recording clock: StartTime is the tick count at which song time 0 lies. Messages
    // kept since StartAhead are stamped now, at their times from StartTime.
    void Start(std::uint32_t StartTime, const TKVTempoMap& Map);
    // Runs the clock before the song it records into, and so its tempo map, is ready: messages
    // are kept with the tick count at which they came, and stamped by the next Start.
    void StartAhead(std::uint32_t StartTime);
    // Messages put after this are not recorded; those already stamped wait for Take. Now, the
    // tick count, is where the recording paused or ended.
    void Stop(std::uint32_t Now);
    bool Running() const;
    // The take's tick at the tick count Now while the clock runs with its song; where it last
    // stopped otherwise.
    std::int32_t TickNow(std::uint32_t Now) const;
    // Any thread. Stamps the event with the song tick at the tick count Now and keeps it; while
    // the clock does not run the event is freed and false returned. A key is in the take with
    // both its note-on and its note-off, or not at all: the release of a key that the take does
    // not hold (struck before the clock started, or while it paused) is freed too, and a key of
    // the take let go while the recording pauses is ended where it paused.
    bool Put(std::unique_ptr<TKVMidiEvent> Event, std::uint32_t Now);
    // Ends the recording: a note-off for every note still held, stamped where the clock last
    // stopped, so no recorded note lacks its end.
    void EndHeldNotes();
    // The messages kept so far, in the order of their ticks (messages on one tick in the order
    // they were put); the queue is left empty.
    std::vector<Recorded> Take();
    // Forgets every message kept and every note held: nothing of them is recorded.
    void Clear();

private:
    struct Unstamped {
        std::uint32_t Time; // the tick count at which it came
        std::unique_ptr<TKVMidiEvent> Event;
    };

    enum TNoteKind : std::uint8_t { nkNoNote, nkStruck, nkReleased, nkNotHeld };
    // Counts the keys of the take held down; a key struck while the clock does not run is no note.
    TNoteKind FollowNote(const TKVMidiEvent& Event);
    std::int32_t TickAt(std::uint32_t Now) const;

    mutable std::mutex FLock;
    std::uint32_t FStartTime = 0;
    bool FRunning = false;
    std::optional<TKVTempoMap> FTempoMap; // set while the clock runs, unless it was started ahead
    std::int32_t FStopTick = 0;
    // The clock stopped within a take, which may go on: at FStopTick.
    bool FPaused = false;
    std::vector<Recorded> FPending;
    std::vector<Unstamped> FUnstamped; // kept while the clock runs ahead of its tempo map
    // Per channel and note: note-ons recorded and not yet ended.
    std::array<std::uint16_t, 16 * 128> FHeld{};
};

} // namespace kv
