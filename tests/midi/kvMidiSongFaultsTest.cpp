// Songs whose header does not match what the file holds, or whose division cannot be played:
// what can be read is read, and the faults are told in one message naming the file.
#include "midi/kvMidiSongFaults.h"

#include "midi/kvMidiFile.h"
#include "midi/kvMidiFileBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

using test::Chunk;
using test::Header;
using test::Hex;

// One note of 96 ticks.
const std::string NoteTrack = Chunk("MTrk", Hex("00 90 3C 40  60 80 3C 00  00 FF 2F 00"));

// One song to read: its bytes, the number of tracks the reader should open, and the faults
// SongReadFaults should return, in order. An empty Faults means the song reads without a fault.
struct TDamagedSong {
    const char* What;
    std::string Bytes;
    int TracksRead;
    std::vector<std::string> Faults;
};

// Every case must leave the file ready, with the tracks it holds opened, whether or not it has
// faults. The faults only describe what was passed over or cannot be played.
TEST(SongFaults, DamagedSongsAreReadAsFarAsTheyGoAndEachFaultIsNamed)
{
    // The byte positions in the messages assume the standard 14-byte header and 8-byte chunk
    // heads, so a first track's events start at byte 22 and its first tempo event's FF is at 23.
    // NoteTrack is 20 bytes, so a second track's 8 event bytes run from 42 up to 50. For the
    // division 0xE250, the high byte E2 read as a signed byte is −30, hence 30 frames per second,
    // and the low byte 0x50 is 80 ticks per frame.
    const TDamagedSong songs[] = {
        {"sound", Header(1, 2, 96) + NoteTrack + NoteTrack, 2, {}},
        {"fewer tracks declared than held", Header(1, 1, 96) + NoteTrack + NoteTrack, 2, {}},
        {"5 declared, 1 held", Header(1, 5, 96) + NoteTrack, 1,
         {"Its header declares 5 tracks, the file holds 1: the tracks found were opened."}},
        {"65535 declared, 1 held", Header(1, 65535, 96) + NoteTrack, 1,
         {"Its header declares 65535 tracks, the file holds 1: the tracks found were opened."}},
        {"0 pulses per quarter note", Header(0, 1, 0) + NoteTrack, 1,
         {"It cannot be played: its pulses per quarter note are 0."}},
        {"SMPTE division, 30 frames of 80 ticks", Header(0, 1, 0xE250) + NoteTrack, 1,
         {"It cannot be played: its time is counted in SMPTE frames (30 frames per second, 80 ticks per frame)."}},
        {"format 0 of 2 tracks", Header(0, 2, 96) + NoteTrack + NoteTrack, 2,
         {"Its header makes it a single-track song (format 0), the file holds 2 tracks: all were opened."}},
        {"format 0 of 1 track declared, 3 held", Header(0, 1, 96) + NoteTrack + NoteTrack + NoteTrack, 3,
         {"Its header makes it a single-track song (format 0), the file holds 3 tracks: all were opened."}},
        {"format 0 of 1 track", Header(0, 1, 96) + NoteTrack, 1, {}},
        {"a track without an end", Header(1, 2, 96) + NoteTrack + Chunk("MTrk", Hex("00 90 3C 40 60 80 3C 00")), 2,
         {"Track 2 does not end with an end-of-track event (at byte 50 of the file): it ends at its last event."}},
        {"a tempo of 0", Header(1, 1, 96) + Chunk("MTrk", Hex("00 FF 51 03 00 00 00 00 90 3C 40 60 80 3C 00 00 FF 2F 00")), 1,
         {"Track 1 sets a tempo of 0 (at byte 23 of the file): it is passed over, the tempo before it holds."}},
        {"an end before the last event", Header(0, 1, 96) + Chunk("MTrk", Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00 00 90 3E 40 60 80 3E 00 00 FF 2F 00")), 1,
         {"Track 1 has an end-of-track event before its last event (at byte 31 of the file): it is passed over, the track ends after its last event."}},
        {"a padding after the end", Header(1, 1, 96) + Chunk("MTrk", Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00 00 00")), 1,
         {"Track 1 holds bytes after its end-of-track event that are not whole events (at byte 34 of the file): they are passed over, the track ends at that end-of-track event."}},
        {"a tempo of two bytes", Header(1, 1, 96) + Chunk("MTrk", Hex("00 FF 51 02 07 A1 00 90 3C 40 60 80 3C 00 00 FF 2F 00")), 1,
         {"Track 1 sets a tempo whose data are not 3 bytes (at byte 23 of the file): it is passed over, the tempo before it holds."}},
        {"both", Header(1, 3, 0) + NoteTrack, 1,
         {"Its header declares 3 tracks, the file holds 1: the tracks found were opened.",
          "It cannot be played: its pulses per quarter note are 0."}},
    };
    // Each case gets a fresh file object and stream, so no case sees the state left by another.
    for (const TDamagedSong& song : songs) {
        SCOPED_TRACE(song.What);
        TKVMidiFile file(nullptr);
        TMemoryStream stream;
        test::Fill(stream, song.Bytes);
        file.ReadFile(stream);
        EXPECT_EQ(file.TrackCount(), song.TracksRead);
        EXPECT_TRUE(file.FileReady());
        // The faults are compared as an ordered list: in the "both" case the track-count fault
        // must come before the division fault.
        EXPECT_EQ(SongReadFaults(file), song.Faults);
    }
}

// A file may hold a fault at every event: the message names the first ten and counts the rest.
TEST(SongFaults, ManyFaultsOfTheTracksAreCounted)
{
    std::string body;
    // Twelve 7-byte tempo events of 0. The events start at byte 22, so the tenth one's FF lies at
    // 22 + 9 × 7 + 1 = 86.
    for (int i = 0; i < 12; ++i) body += Hex("00 FF 51 03 00 00 00");
    body += Hex("00 FF 2F 00");
    TKVMidiFile file(nullptr);
    TMemoryStream stream;
    test::Fill(stream, Header(1, 1, 96) + Chunk("MTrk", body));
    file.ReadFile(stream);
    const std::vector<std::string> faults = SongReadFaults(file);
    // Ten faults are named and one line counts the rest. So 12 faults give 11 entries, and the
    // last entry says 12 − 10 = 2 more.
    ASSERT_EQ(faults.size(), 11u);
    EXPECT_EQ(faults[9], "Track 1 sets a tempo of 0 (at byte 86 of the file): it is passed over, the tempo before it holds.");
    EXPECT_EQ(faults[10], "... and 2 more such faults.");
}

// The message is a first line naming the file by the name set on it, then one line per fault,
// joined by newlines with none after the last.
TEST(SongFaults, OneMessageNamesTheFileAndEveryFault)
{
    TKVMidiFile file(nullptr);
    file.SetFileName("C:\\songs\\broken.mid");
    TMemoryStream stream;
    test::Fill(stream, Header(1, 4, 0) + NoteTrack);
    file.ReadFile(stream);
    EXPECT_EQ(SongReadFaultsMessage(file), "The song \"C:\\songs\\broken.mid\" was opened, but it is damaged.\n"
                                           "Its header declares 4 tracks, the file holds 1: the tracks found were opened.\n"
                                           "It cannot be played: its pulses per quarter note are 0.");
    // Reading a sound song into the same file object must drop the faults of the earlier read.
    // With no faults the whole message is empty, not the first line alone.
    test::Fill(stream, Header(1, 1, 96) + NoteTrack);
    file.ReadFile(stream);
    EXPECT_EQ(SongReadFaultsMessage(file), "");
}

} // namespace
} // namespace kv
