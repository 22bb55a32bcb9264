// Reading songs from Standard MIDI Files: chunks, running status, meta and system-exclusive
// events, variable-length numbers, and files whose bytes cannot be trusted.
#include "midi/kvMidiFile.h"

#include "midi/kvMidiCommon.h"
#include "midi/kvMidiFileBuilder.h"
#include "midi/kvMidiFileError.h"
#include "midi/kvMidiTestSupport.h"
#include "midi/kvMidiVarLen.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

using namespace std::string_literals;
using test::Chunk;
using test::Header;
using test::Hex;
using test::OneTrackFile;

// One event reduced to the fields these tests compare. The defaulted operator== lets whole tracks
// compare as vectors, and << prints status and data in hex when a check fails.
struct Ev {
    int status, data1, data2;
    std::string letter;
    std::int32_t start;
    friend bool operator==(const Ev&, const Ev&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Ev& e)
    {
        return out << std::hex << "{" << e.status << " " << e.data1 << " " << e.data2 << " '" << e.letter << "' @"
                   << std::dec << e.start << "}";
    }
};

// Copies every event in track order, so an expected list checks both the count and the order of
// events.
std::vector<Ev> Events(const TMyMidiTrack& track)
{
    std::vector<Ev> events;
    for (int i = 0; i < track.TrackEventCount(); ++i) {
        const TKVMidiEvent* e = track.GetEvent(i);
        events.push_back({e->Event(), e->Data1(), e->Data2(), e->Letter(), e->StartTime()});
    }
    return events;
}

// Reads a song from the given bytes through an in-memory stream.
void Read(TKVMidiFile& song, const std::string& bytes)
{
    TMemoryStream stream;
    test::Fill(stream, bytes);
    song.ReadFile(stream);
}

// Formats 0, 1 and 2 give ftSingle, ftMultiSynch and ftMultiAsynch. Format 7 is checked against a
// song preset to ftMultiAsynch, so it only shows that the type stays unchanged. Three empty track
// chunks give three tracks.
TEST(MidiFileReadTest, HeaderFields)
{
    struct Case {
        int format;
        TKVHeaderType expected;
    };
    for (const Case& c : {Case{0, ftSingle}, Case{1, ftMultiSynch}, Case{2, ftMultiAsynch}, Case{7, ftMultiAsynch}}) {
        SCOPED_TRACE(c.format);
        TKVMidiFile song(nullptr);
        song.SetMidiHeader({ftMultiAsynch, 0, 0}); // a format above 2 leaves the type as it was
        Read(song, Header(c.format, 3, 96) + Chunk("MTrk", "") + Chunk("MTrk", "") + Chunk("MTrk", ""));
        EXPECT_EQ(song.MidiHeader(), (TKVMidiHeader{c.expected, 3, 96}));
        EXPECT_EQ(song.TrackCount(), 3);
    }
}

// A track count of 0xFFFF and a division with its high bit set are kept as full unsigned 16-bit
// numbers. The song's own track count follows the single chunk present.
TEST(MidiFileReadTest, FullSixteenBitHeaderNumbers)
{
    TKVMidiFile song(nullptr);
    Read(song, Header(1, 0xFFFF, 0xE728) + Chunk("MTrk", "")); // a time-code division is kept as a number
    EXPECT_EQ(song.MidiHeader(), (TKVMidiHeader{ftMultiSynch, 65535, 0xE728}));
    EXPECT_EQ(song.TrackCount(), 1) << "the track count of the header does not count chunks";
}

// This header chunk is 8 bytes long, 2 more than the usual 6. The extra bytes are skipped by the
// chunk length, so the track after it is still found and read.
TEST(MidiFileReadTest, LongerHeaderIsPassedOver)
{
    TKVMidiFile song(nullptr);
    Read(song, Chunk("MThd", Hex("00 01 00 01 00 60 AA BB")) + Chunk("MTrk", Hex("00 FF 2F 00")));
    EXPECT_EQ(song.MidiHeader(), (TKVMidiHeader{ftMultiSynch, 1, 96}));
    ASSERT_EQ(song.TrackCount(), 1);
    EXPECT_EQ(song.GetTrack(0)->TrackEventCount(), 1);
}

// Times are running sums of deltas. The running-status 3C 00 lands at 0x10 = 16, the text at 16 +
// 5 = 21, the running 3E 50 at 23, the second program change at 24 and the last note-off at 27.
// The velocity-0 note-on keeps its 0x90 status yet pairs with the first note. One-data-byte
// messages such as C3 and D2 leave data2 at 0.
TEST(MidiFileReadTest, RunningStatusAndEventKinds)
{
    TKVMidiFile song(nullptr);
    Read(song, OneTrackFile(Hex("00 90 3C 40 10 3C 00"       // note-on, then running status: a note-off
                                "05 FF 01 02 68 69 02 3E 50" // running status survives a meta event
                                "00 C3 05 01 06"             // program change: one data byte each
                                "00 E1 00 40 00 D2 11 00 A4 3E 22 00 B5 07 64"
                                "03 80 3E 00 00 FF 2F 00")));
    ASSERT_EQ(song.TrackCount(), 1);
    const std::vector<Ev> expected = {
        {0x90, 60, 64, "", 0},    {0x90, 60, 0, "", 16},   {0xFF, 0x01, 0, "hi", 21}, {0x90, 62, 80, "", 23},
        {0xC3, 5, 0, "", 23},     {0xC3, 6, 0, "", 24},    {0xE1, 0, 0x40, "", 24},   {0xD2, 0x11, 0, "", 24},
        {0xA4, 0x3E, 0x22, "", 24}, {0xB5, 7, 100, "", 24}, {0x80, 62, 0, "", 27},    {0xFF, 0x2F, 0, "", 27},
    };
    EXPECT_EQ(Events(*song.GetTrack(0)), expected);
    // The text meta event becomes the track's keyword.
    EXPECT_EQ(song.GetTrack(0)->TrackKeyword(), "hi");
    EXPECT_EQ(song.GetTrack(0)->GetEvent(0)->RelatedEvent(), song.GetTrack(0)->GetEvent(1));
    // The note range is 60 to 62, the keys met in this track.
    EXPECT_EQ(song.GetLowNote(), 60);
    EXPECT_EQ(song.GetHighNote(), 62);
}

// Each delta is read as a variable-length number placed before a marker event. Every byte gives 7
// bits, and a set high bit means more bytes follow. For example, 81 80 00 is 1 shifted left by 14
// = 0x4000, and 8F FF FF FF 7F fills exactly 32 bits to give 0xFFFFFFFF.
TEST(MidiFileReadTest, VariableLengthDeltaTimes)
{
    struct Case {
        const char* bytes;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"00", 0},          {"7F", 0x7F},          {"81 00", 0x80},         {"FF 7F", 0x3FFF},
        {"81 80 00", 0x4000}, {"81 80 80 00", 2097152}, {"FF FF FF 7F", 0x0FFFFFFF}, {"81 80 80 80 00", 0x10000000},
        {"8F FF FF FF 7F", 0xFFFFFFFF},
        {"80 80 80 80 80 80 01", 1}, // leading empty groups are allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TKVMidiFile song(nullptr);
        Read(song, OneTrackFile(Hex(c.bytes) + Hex("FF 06 00")));
        const TKVMidiEvent* marker = song.GetTrack(0)->GetEvent(0);
        ASSERT_NE(marker, nullptr);
        // The cast lets values from 2^31 up compare by their 32 bits. The marker is the first
        // event, so its start equals its delta.
        EXPECT_EQ(static_cast<std::uint32_t>(marker->DeltaTime()), c.value);
        EXPECT_EQ(static_cast<std::uint32_t>(marker->StartTime()), c.value);
    }
}

// System-exclusive events keep every byte after their length, the closing F7 included. Their
// deltas advance time like any other event: 10 + 5 = 15, then 15 + 4 = 19. The note's off at 19 +
// 0x60 = 115 gives it a length of 96.
TEST(MidiFileReadTest, SystemExclusiveEventsTakeTheirTimeAndKeepTheirBytes)
{
    TKVMidiFile song(nullptr);
    Read(song, OneTrackFile(Hex("00 F0 05 7E 7F 09 01 F7"   // GM reset at 0
                                "0A F0 03 43 12 00"         // a message in packets: start at 10
                                "05 F7 02 34 F7"            // and its continuation at 15
                                "04 90 3C 40 60 80 3C 00"))); // the note keeps its place: 19 to 115
    const std::vector<Ev> expected = {
        {0xF0, 0, 0, Hex("7E 7F 09 01 F7"), 0}, {0xF0, 0, 0, Hex("43 12 00"), 10}, {0xF7, 0, 0, Hex("34 F7"), 15},
        {0x90, 60, 64, "", 19},                 {0x80, 60, 0, "", 115}, {0xFF, 0x2F, 0, "", 115},
    };
    EXPECT_EQ(Events(*song.GetTrack(0)), expected);
    EXPECT_EQ(song.GetTrack(0)->GetEvent(3)->TimeLength(), 96);
}

// Meta data stay raw bytes. 04 93 E0 is 300000 microseconds per quarter note, and 60000000 /
// 300000 gives 200 beats per minute. The name bytes C9 80 FF are kept as they are.
TEST(MidiFileReadTest, MetaDataAreRawBytes)
{
    TKVMidiFile song(nullptr);
    Read(song, OneTrackFile(Hex("00 FF 51 03 04 93 E0 00 FF 59 02 FD 01 00 FF 03 03 C9 80 FF")));
    const TMyMidiTrack& track = *song.GetTrack(0);
    EXPECT_EQ(track.GetEvent(0)->Letter(), Hex("04 93 E0"));
    EXPECT_EQ(TempoToBpm(track.GetEvent(0)->Letter()), 200);
    EXPECT_EQ(track.GetEvent(1)->Letter(), Hex("FD 01"));
    EXPECT_EQ(track.TrackName(), Hex("C9 80 FF"));
}

// Every case ends ready, with tracks indexed from 0 in file order. An empty MTrk still counts as a
// track, and foreign chunks are skipped by their length. A second MThd, too few bytes for a chunk,
// or a chunk length past the end all stop the reading without an error.
TEST(MidiFileReadTest, ChunksThatAreNoTracks)
{
    const std::string track = Chunk("MTrk", Hex("00 FF 2F 00"));
    struct Case {
        const char* name;
        std::string bytes;
        int tracks;
    };
    const Case cases[] = {
        {"empty track chunk", Header(0, 1, 96) + Chunk("MTrk", ""), 1},
        {"foreign chunk between tracks is passed over", Header(1, 2, 96) + track + Chunk("XFIH", "abc") + track, 2},
        {"second header ends the reading", Header(1, 2, 96) + track + Header(0, 1, 96) + track, 1},
        {"trailing bytes that are no chunk", Header(1, 1, 96) + track + "\0\0\0"s, 1},
        {"foreign chunk longer than the file ends the reading", Header(1, 1, 96) + track + "JUNK\xFF\xFF\xFF\xFF", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKVMidiFile song(nullptr);
        Read(song, c.bytes);
        EXPECT_EQ(song.TrackCount(), c.tracks);
        EXPECT_TRUE(song.FileReady());
        for (int i = 0; i < song.TrackCount(); ++i) EXPECT_EQ(song.GetTrack(i)->TrackIndex(), i);
    }
}

// Offsets count from the start of the file. The header takes 14 bytes and a track's chunk header 8
// more, so the first event of the first track is at byte 22. In the 2^32 case, the marker 00 FF 06
// 00 fills bytes 22 to 25, so the bad number starts at 26. A meta event whose 5 data bytes begin
// at 26 finds only 1 byte left.
TEST(MidiFileReadTest, BrokenFilesGiveClearErrors)
{
    const std::string header = Header(1, 1, 96);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message; // a part of the message
        // Tracks the song holds after the error. This is 0 when the error comes before any track
        // data, and otherwise every track whose events began to be read, the broken one included.
        int tracksLeft;
    };
    const Case cases[] = {
        {"empty file", "", "Invalid midi header! (at byte 0 of the file).", 0},
        {"MThd alone", "MThd", "Invalid midi header! (at byte 4 of the file).", 0},
        {"header cut short", Hex("4D 54 68 64 00 00 00 06 00 01 00"), "Invalid midi header! (at byte 11 of the file).", 0},
        {"another id", Chunk("RIFF", Hex("00 01 00 01 00 60")), "Invalid midi header! (at byte 0 of the file).", 0},
        {"header of 4 bytes", Chunk("MThd", Hex("00 01 00 01")) + Chunk("MTrk", Hex("00 FF 2F 00")),
         "Invalid midi header! Its length is 4 bytes, less than the 6 of format, number of tracks and division (at byte 4 of the file).", 0},
        {"header of 0 bytes", Chunk("MThd", "") + Chunk("MTrk", Hex("00 90 3C 40 00 FF 2F 00")),
         "Invalid midi header! Its length is 0 bytes, less than the 6", 0},
        {"header longer than the file", Chunk("MThd", Hex("00 01 00 01 00 60")).replace(7, 1, "\x40"),
         "Invalid midi header! (at byte 4 of the file).", 0},
        {"track chunk header cut short", header + "MTrk" + Hex("00 00"), "the file: a number of 4 bytes runs past", 0},
        {"track longer than the bytes left", header + "MTrk" + test::BigEndian32(100) + Hex("00 FF 2F 00"),
         "track chunk 1 of 100 bytes runs past the end (4 bytes left) (at byte 22", 0},
        {"huge track length", header + "MTrk" + Hex("FF FF FF FF 00"), "track chunk 1 of 4294967295 bytes", 0},
        {"number without end", OneTrackFile(Hex("00 FF 06 00 80 80")), "track 1: a variable-length number does not end", 1},
        {"delta time larger than 32 bits", OneTrackFile(Hex("FF FF FF FF FF 7F 90 3C 40")),
         "track 1: a variable-length number is larger than 32 bits (at byte 22 of the file).", 1},
        {"delta time of 2^32", OneTrackFile(Hex("00 FF 06 00 90 80 80 80 00 90 3C 40")),
         "track 1: a variable-length number is larger than 32 bits (at byte 26 of the file).", 1},
        {"meta length larger than 32 bits", OneTrackFile(Hex("00 FF 01 A0 80 80 80 00")),
         "track 1: a variable-length number is larger than 32 bits (at byte 25 of the file).", 1},
        {"header alone", Header(1, 1, 96), "the file holds no track (at byte 14 of the file).", 0},
        {"header of no track alone", Header(1, 0, 96), "the file holds no track (at byte 14 of the file).", 0},
        {"no track, a foreign chunk", Header(1, 1, 96) + Chunk("XFIH", "abc"), "the file holds no track (at byte 14", 0},
        {"meta data past the chunk", OneTrackFile(Hex("00 FF 01 05 41")),
         "track 1: a meta event of 5 bytes runs past the end (1 bytes left) (at byte 26", 1},
        {"meta length without end", OneTrackFile(Hex("00 FF 01 85")), "variable-length number does not end", 1},
        {"sysex past the chunk", OneTrackFile(Hex("00 F0 FF FF FF 7F 01")),
         "a system-exclusive event of 268435455 bytes runs past", 1},
        {"event cut off after its delta time", OneTrackFile(Hex("00 90 3C 40 10")), "an event is cut off", 1},
        {"channel data cut off", OneTrackFile(Hex("00 90 3C")), "an event is cut off", 1},
        {"meta type cut off", OneTrackFile(Hex("00 FF")), "an event is cut off", 1},
        {"status where data belongs", OneTrackFile(Hex("00 90 3C 90")), "byte $90 stands where a data byte belongs", 1},
        {"data byte before any status", OneTrackFile(Hex("00 3C 40")), "data byte $3C comes before any status byte", 1},
        {"second track broken", header + Chunk("MTrk", "") + Chunk("MTrk", Hex("00 C0")), "track 2:", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKVMidiFile song(nullptr);
        // A track made before reading shows that a failed read does not keep the old song.
        // OnFileModified is never called on failure, and FileReady stays false.
        song.CreateTrack("old", -1, -1, "", "");
        std::vector<bool> modified;
        song.OnFileModified = [&](bool value) { modified.push_back(value); };
        try {
            Read(song, c.bytes);
            ADD_FAILURE() << "no exception";
        } catch (const EMidiFileError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
        EXPECT_EQ(song.TrackCount(), c.tracksLeft);
        EXPECT_FALSE(song.FileReady());
        EXPECT_EQ(modified, std::vector<bool>{});
    }
}

// A track without an end-of-track event at its end would play for ever: it is read as if one
// stood on its last event, and the reader says where the track lacked it.
TEST(MidiFileReadTest, ATrackWithoutAnEndEndsAtItsLastEvent)
{
    // Each fault gives its kind, its track index and a byte offset. A missing end is reported at
    // the end of the chunk's data: an 8-byte body starting at 22 ends at 30. An end-of-track with
    // events after it is dropped and reported at its FF byte, 23. For the second of two tracks,
    // the sound chunk runs from 14 to 34, so the second body ends at 46.
    const std::string sound = Chunk("MTrk", Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00"));
    struct Case {
        const char* name;
        std::string tracks;
        std::vector<std::vector<Ev>> events;
        std::vector<TKVReadFault> faults;
    };
    const Case cases[] = {
        {"a note without an end", Chunk("MTrk", Hex("00 90 3C 40 60 80 3C 00")),
         {{{0x90, 60, 64, "", 0}, {0x80, 60, 0, "", 96}, {0xFF, 0x2F, 0, "", 96}}},
         {{rfNoEndOfTrack, 0, 30}}},
        {"a name alone", Chunk("MTrk", Hex("00 FF 03 01 41")), {{{0xFF, 0x03, 0, "A", 0}, {0xFF, 0x2F, 0, "", 0}}},
         {{rfNoEndOfTrack, 0, 27}}},
        // The end before the note goes: the track ends after its last event.
        {"events after the end", Chunk("MTrk", Hex("00 FF 2F 00 10 90 3C 40")),
         {{{0x90, 60, 64, "", 16}, {0xFF, 0x2F, 0, "", 16}}},
         {{rfEndOfTrackInside, 0, 23}, {rfNoEndOfTrack, 0, 30}}},
        {"the second of two tracks", sound + Chunk("MTrk", Hex("00 90 3C 40")),
         {{{0x90, 60, 64, "", 0}, {0x80, 60, 0, "", 96}, {0xFF, 0x2F, 0, "", 96}},
          {{0x90, 60, 64, "", 0}, {0xFF, 0x2F, 0, "", 0}}},
         {{rfNoEndOfTrack, 1, 46}}},
        {"a sound track", sound, {{{0x90, 60, 64, "", 0}, {0x80, 60, 0, "", 96}, {0xFF, 0x2F, 0, "", 96}}}, {}},
        {"an empty track has nothing to end", Chunk("MTrk", "") + sound,
         {{}, {{0x90, 60, 64, "", 0}, {0x80, 60, 0, "", 96}, {0xFF, 0x2F, 0, "", 96}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKVMidiFile song(nullptr);
        Read(song, Header(1, static_cast<int>(c.events.size()), 96) + c.tracks);
        ASSERT_EQ(song.TrackCount(), static_cast<int>(c.events.size()));
        for (int t = 0; t < song.TrackCount(); ++t) {
            EXPECT_EQ(Events(*song.GetTrack(t)), c.events[static_cast<std::size_t>(t)]) << "track " << t;
            if (song.GetTrack(t)->TrackEventCount() > 0) {
                // The end put on the track carries that track's number.
                EXPECT_EQ(song.GetTrack(t)->GetLastEvent()->Track(), t);
            }
        }
        EXPECT_EQ(song.ReadFaults(), c.faults);
        // The note that the end now follows keeps its length.
        EXPECT_EQ(song.GetTrack(song.TrackCount() - 1)->TrackLength(), c.events.back().back().start);
    }
}

// The end put on a track's last event is written with the song: saved, the file is sound.
TEST(MidiFileReadTest, ATrackEndedAtItsLastEventIsSavedWithItsEnd)
{
    // The end added while reading is written out as 00 FF 2F 00. The written file then reads back
    // with no faults and with all three events.
    TKVMidiFile song(nullptr);
    Read(song, OneTrackFile(Hex("00 90 3C 40 60 80 3C 00")));
    TMemoryStream written;
    song.WriteFile(written);
    EXPECT_EQ(test::Contents(written), OneTrackFile(Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00")));
    TKVMidiFile back(nullptr);
    back.ReadFile(written);
    EXPECT_EQ(back.ReadFaults(), std::vector<TKVReadFault>{});
    EXPECT_EQ(back.GetTrack(0)->TrackEventCount(), 3);
}

// A tempo of 0 microseconds per quarter note, or one that is not three bytes, is kept as read, and
// the reader says where it stands.
TEST(MidiFileReadTest, ATempoOf0OrOfTwoBytesIsKeptAndTold)
{
    // The second track's body starts at byte 41, after the first track's 11-byte body and the next
    // chunk header. Each fault points at a tempo's FF byte: 42, 53 and 60. Both zero tempos and
    // the 2-byte one stay among the track's 5 events.
    TKVMidiFile song(nullptr);
    Read(song, Header(1, 2, 96) + Chunk("MTrk", Hex("00 FF 51 03 07 A1 20 00 FF 2F 00")) +
                   Chunk("MTrk", Hex("00 FF 51 03 00 00 00 10 90 3C 40 00 FF 51 03 00 00 00 00 FF 51 02 00 00 00 FF 2F 00")));
    const TMyMidiTrack& second = *song.GetTrack(1);
    EXPECT_EQ(second.GetEvent(0)->Letter(), Hex("00 00 00"));
    EXPECT_EQ(second.TrackEventCount(), 5);
    EXPECT_EQ(second.GetEvent(3)->Letter(), Hex("00 00"));
    EXPECT_EQ(song.ReadFaults(),
              (std::vector<TKVReadFault>{{rfZeroTempo, 1, 42}, {rfZeroTempo, 1, 53}, {rfMisshapenTempo, 1, 60}}));
}

TEST(MidiFileReadTest, ReadingReplacesTheSongAndReportsIt)
{
    // The earlier track is discarded, and after a successful read OnFileModified fires once, with
    // false. The end-of-track is put after the last event, at 16.
    TKVMidiFile song(nullptr);
    song.CreateTrack("old", -1, -1, "", "");
    std::vector<bool> modified;
    song.OnFileModified = [&](bool value) { modified.push_back(value); };
    // Two tracks; the second holds a note-on that never ends, and keeps it.
    Read(song, Header(1, 2, 96) + Chunk("MTrk", Hex("00 FF 03 01 41")) +
                   Chunk("MTrk", Hex("00 91 50 40 00 91 30 40 10 81 30 00")));
    ASSERT_EQ(song.TrackCount(), 2);
    EXPECT_EQ(song.GetTrack(0)->TrackName(), "A");
    const TMyMidiTrack& second = *song.GetTrack(1);
    EXPECT_EQ(Events(second), (std::vector<Ev>{{0x91, 0x50, 0x40, "", 0}, {0x91, 0x30, 0x40, "", 0}, {0x81, 0x30, 0, "", 16},
                                               {0xFF, 0x2F, 0, "", 16}}));
    EXPECT_EQ(second.GetEvent(0)->Track(), 1);
    EXPECT_EQ(second.TrackIndex(), 1);
    EXPECT_TRUE(song.FileReady());
    EXPECT_EQ(modified, (std::vector<bool>{false})) << "the read, and nothing taken out";
    // The lowest and highest notes are those met in the file.
    EXPECT_EQ(song.GetLowNote(), 0x30);
    EXPECT_EQ(song.GetHighNote(), 0x50);

    Read(song, OneTrackFile(Hex("00 FF 2F 00")));
    // Without notes the range stays at low 255 and high 0, with the low above the high.
    EXPECT_EQ(song.GetLowNote(), 255) << "a song without notes";
    EXPECT_EQ(song.GetHighNote(), 0);
}

// What pairing leaves in an event: the events left, their times, lengths and links.
struct Paired {
    // Like Ev, but with delta and length added, and the link given as an index so that links in
    // two different tracks can be compared.
    int status, data1, data2;
    std::int32_t delta, start, timeLength;
    int related; // index of the related event, -1 for none
    friend bool operator==(const Paired&, const Paired&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Paired& e)
    {
        return out << std::hex << "{" << e.status << " " << e.data1 << " " << e.data2 << std::dec << " +" << e.delta
                   << " @" << e.start << " len " << e.timeLength << " -> " << e.related << "}";
    }
};

// Each event's address is mapped to its position first, so a related pointer turns into an index.
// A link to an event outside the track would make index.at throw.
std::vector<Paired> PairedEvents(const TMyMidiTrack& track)
{
    std::map<const TKVMidiEvent*, int> index;
    for (int i = 0; i < track.TrackEventCount(); ++i) index[track.GetEvent(i)] = i;
    std::vector<Paired> events;
    for (int i = 0; i < track.TrackEventCount(); ++i) {
        const TKVMidiEvent& e = *track.GetEvent(i);
        events.push_back({e.Event(), e.Data1(), e.Data2(), e.DeltaTime(), e.StartTime(), e.TimeLength(),
                          e.RelatedEvent() != nullptr ? index.at(e.RelatedEvent()) : -1});
    }
    return events;
}

// The reader pairs notes while it reads a track; pairing the same events put into a track
// afterwards must give the same track: the same events left, times, lengths and links.
TEST(MidiFileReadTest, PairingWhileReadingEqualsPairingTheTrackAfterwards)
{
    // A fixed seed makes the 300 rounds the same on every run. Kinds 0 to 2 are note-offs, 3 is a
    // velocity-0 note-on, 4 a controller, 5 an empty marker and 6 to 9 note-ons. They use three
    // channels and 1 to 4 keys from 60 up.
    std::mt19937 rng(7);
    const auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    int unended = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int notes = pick(1, 4); // few notes, so that notes overlap, repeat and stay unended
        std::string body;
        TMyMidiTrack expected;
        const int count = pick(0, 200);
        for (int i = 0; i < count; ++i) {
            const int kind = pick(0, 9);
            const int channel = pick(0, 2);
            int status = 0x90 | channel;
            int data1 = 60 + pick(0, notes - 1);
            int data2 = pick(1, 127);
            if (kind < 3) {
                status = 0x80 | channel;
            } else if (kind == 3) {
                data2 = 0; // a note-on with velocity 0 ends a note
            } else if (kind == 4) {
                status = 0xB0 | channel;
            } else if (kind == 5) {
                status = 0xFF;
                data1 = 6;
                data2 = 0;
            }
            // About one delta in four is 0, so events often share a time.
            const std::int32_t delta = pick(0, 3) == 0 ? 0 : pick(1, 300);
            WriteVarLen(body, static_cast<std::uint32_t>(delta));
            body += static_cast<char>(status);
            body += static_cast<char>(data1);
            // Every event writes its status byte, so running status is never used. A marker writes
            // its type 6 and a length of 0.
            if (status == 0xFF)
                body += '\0'; // a marker without text
            else
                body += static_cast<char>(data2);
            // The expected track is built from the same events with PutEvent, then ended and
            // paired by CalcOffEvents. This is the pairing the reader must match.
            expected.PutEvent(test::MakeEvent(status, data1, data2, 0, delta));
        }
        if (count > 0) expected.PutEndEvent(); // the reader ends the track at its last event
        expected.CalcOffEvents();
        for (int i = 0; i < expected.TrackEventCount(); ++i)
            if (expected.GetEvent(i)->EventType() == etOn && expected.GetEvent(i)->RelatedEvent() == nullptr) ++unended;

        TKVMidiFile song(nullptr);
        Read(song, OneTrackFile(body));
        ASSERT_EQ(song.TrackCount(), 1);
        EXPECT_EQ(PairedEvents(*song.GetTrack(0)), PairedEvents(expected));
    }
    // Across all rounds, more than 100 note-ons must stay unpaired, so the comparison covers
    // unended notes.
    EXPECT_GT(unended, 100) << "the rounds leave notes unended";
}

// With a file name ending in .ove, reading leaves the song with no tracks, the earlier one
// included, yet the song counts as ready.
TEST(MidiFileReadTest, OveFileIsAnEmptySong)
{
    TKVMidiFile song(nullptr);
    song.SetFileName("song.ove");
    song.CreateTrack("old", -1, -1, "", "");
    Read(song, OneTrackFile(Hex("00 FF 2F 00")));
    EXPECT_EQ(song.TrackCount(), 0);
    EXPECT_TRUE(song.FileReady());
}

} // namespace
} // namespace kv
