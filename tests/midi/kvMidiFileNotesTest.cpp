// Small songs whose notes a pairing could lose: a key struck again while it sounds, the same key
// overlapping on two channels, a note-on that no note-off ends. Every event is read, each note-on
// gets the note-off of its own channel and key or a length of its own, and the song is written
// back byte for byte.
#include "midi/kvMidiFile.h"

#include "midi/kvMidiFileBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

using test::Header;
using test::Hex;

// A note-on as the song holds it after reading: where it starts, its length, and the start of
// its note-off (-1 when it has none).
struct TReadNote {
    int Channel, Key;
    std::int32_t Start, Length, OffStart;
    friend bool operator==(const TReadNote&, const TReadNote&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TReadNote& n)
    {
        return out << "{ch " << n.Channel << " key " << n.Key << " @" << n.Start << " len " << n.Length << " off @"
                   << n.OffStart << "}";
    }
};

std::vector<TReadNote> NoteOns(const TMyMidiTrack& track)
{
    std::vector<TReadNote> notes;
    for (int i = 0; i < track.TrackEventCount(); ++i) {
        const TKVMidiEvent& e = *track.GetEvent(i);
        if (e.EventType() != etOn) continue;
        notes.push_back({e.Event() & 0x0F, e.Data1(), e.StartTime(), e.TimeLength(),
                         e.RelatedEvent() != nullptr ? e.RelatedEvent()->StartTime() : -1});
    }
    return notes;
}

struct TNoteSong {
    const char* What;
    const char* Body; // one track, division 96
    int Events;
    std::vector<TReadNote> Notes;
};

TEST(MidiFileNotes, EveryNoteIsReadPairedWithinItsChannelAndWrittenBack)
{
    const TNoteSong songs[] = {
        {"a key struck twice, released twice", "00 90 3C 40  0A 90 3C 40  0A 80 3C 00  0A 80 3C 00  00 FF 2F 00", 5,
         {{0, 60, 0, 20, 20}, {0, 60, 10, 20, 30}}},
        {"a key struck three times, released once (a plectrum)",
         "00 9F 3B 50  60 9F 3B 50  60 9F 3B 50  60 9F 3B 00  60 FF 2F 00", 5,
         {{15, 59, 0, 288, 288}, {15, 59, 96, 96, -1}, {15, 59, 192, 96, -1}}},
        {"one key overlapping on two channels", "00 90 3C 40  0A 91 3C 40  0A 81 3C 00  14 80 3C 00  00 FF 2F 00", 5,
         {{0, 60, 0, 40, 40}, {1, 60, 10, 10, 20}}},
        {"a note-on that no note-off ends", "00 90 3C 40  00 90 40 40  60 80 40 00  60 FF 2F 00", 4,
         {{0, 60, 0, 192, -1}, {0, 64, 0, 96, 96}}},
        {"a note-off of another channel does not end it", "00 92 3C 40  30 83 3C 00  30 FF 2F 00", 3,
         {{2, 60, 0, 96, -1}}},
    };
    for (const TNoteSong& song : songs) {
        SCOPED_TRACE(song.What);
        const std::string file = Header(0, 1, 96) + test::Chunk("MTrk", Hex(song.Body));
        TKVMidiFile midi(nullptr);
        TMemoryStream stream;
        test::Fill(stream, file);
        midi.ReadFile(stream);
        ASSERT_EQ(midi.TrackCount(), 1);
        EXPECT_EQ(midi.GetTrack(0)->TrackEventCount(), song.Events) << "every event is kept";
        EXPECT_EQ(NoteOns(*midi.GetTrack(0)), song.Notes);

        TMemoryStream written;
        midi.WriteFile(written);
        EXPECT_EQ(test::Contents(written), file);
    }
}

} // namespace
} // namespace kv
