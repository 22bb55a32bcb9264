#pragma once
// Something a track of a file holds otherwise than a sound file would, which the reader read all
// the same: what it is, in which track, and where in the file.
#include <cstddef>
#include <cstdint>

namespace kv {

enum TKVReadFaultKind : std::uint8_t {
    // The track does not end with an end-of-track event: one was put on its last event, so that
    // the song ends there. Offset: the end of the track's chunk.
    rfNoEndOfTrack,
    // A tempo of 0 microseconds per quarter note, which the player passes over. Offset: the
    // event's status byte.
    rfZeroTempo,
    // An end-of-track event before the track's last event: it was dropped (the event after it
    // keeps its time), so that the track ends after its last event. Offset: its status byte.
    rfEndOfTrackInside,
    // A tempo whose data are not the three bytes of microseconds per quarter note, which the
    // player passes over. Offset: the event's status byte.
    rfMisshapenTempo,
    // Bytes after an end-of-track event that cannot be read as whole events (a padding, an event
    // cut off at the chunk's end): the track ends at that end, and they are passed over, as are
    // the events between that end and them. Offset: the first byte after that end.
    rfBytesAfterEndOfTrack,
};

struct TKVReadFault {
    TKVReadFaultKind Kind;
    int Track; // 0 for the first track
    std::size_t Offset;
    friend bool operator==(const TKVReadFault&, const TKVReadFault&) = default;
};

} // namespace kv
