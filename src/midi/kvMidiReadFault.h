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
};

struct TKVReadFault {
    TKVReadFaultKind Kind;
    int Track; // 0 for the first track
    std::size_t Offset;
    friend bool operator==(const TKVReadFault&, const TKVReadFault&) = default;
};

} // namespace kv
