/*
 * Builds the smallest song that still saves and reopens: one track that ends at once.
 */
#include "app/uEmptySong.h"

namespace kv {

void MakeEmptySong(TKVMidiFile& Song)
{
    Song.CreateTrack("", -1, -1, "", "");
    Song.GetTrack(Song.TrackCount() - 1)->PutEndEvent();
    Song.SetMidiHeader({ftSingle, Song.TrackCount(), EmptySongPulsesPerQuarter});
}

} // namespace kv
