#pragma once
// What a song read from a file holds otherwise than a sound file would: a header that declares
// tracks the file does not hold, a division the player cannot turn into time, and what the
// reader met in the tracks (a track without an end or with an end before its last event, bytes
// after an end that are not whole events, a tempo of 0 or one that is not three bytes). The song
// is kept as read, but for the end moved behind a track's last event and the bytes passed over
// after an end; these texts tell the user what was wrong with it.
#include "midi/kvMidiCommon.h"

#include <string>
#include <vector>

namespace kv {

class TKVMidiFile;

// Why a song with this header cannot be played ("" when it can): a division of 0 pulses per
// quarter note, or one that counts SMPTE frames (its top bit set).
std::string SongTimingFault(const TKVMidiHeader& Header);

// The faults of a song just read, one sentence each, in the language of the program; empty when
// the song is sound.
std::vector<std::string> SongReadFaults(const TKVMidiFile& Song);

// One message for all of a song's faults, naming its file; "" when there are none.
std::string SongReadFaultsMessage(const TKVMidiFile& Song);

} // namespace kv
