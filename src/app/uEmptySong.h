#pragma once
// The song saved before any song was opened or recorded: empty, but a file that opens again.
#include "midi/kvMidiFile.h"

#include <cstdint>

namespace kv {

// The resolution of a song made from nothing, as of a new recording's.
constexpr std::int32_t EmptySongPulsesPerQuarter = 480;

// Makes Song, which holds no track, a single-track song (format 0) of EmptySongPulsesPerQuarter
// whose one track holds its end of track alone. The file name stays; the watchers are not told.
void MakeEmptySong(TKVMidiFile& Song);

} // namespace kv
