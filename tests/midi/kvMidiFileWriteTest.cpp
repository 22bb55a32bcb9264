// Writing songs as Standard MIDI Files, and the round trip through a file on disk.
#include "midi/kvMidiFile.h"

#include "midi/kvMidiFileBuilder.h"
#include "midi/kvMidiFileError.h"
#include "midi/kvMidiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::Chunk;
using test::Header;
using test::Hex;
using test::OneTrackFile;

// Writes the whole song into a fresh memory stream and returns its bytes, so a test can compare
// them with a file it built by hand.
std::string Written(TKVMidiFile& song)
{
    TMemoryStream stream;
    song.WriteFile(stream);
    return test::Contents(stream);
}

// Reads the given bytes into a new song and writes that song again; a result equal to the input
// shows a faithful round trip.
std::string ReadAndWrite(const std::string& bytes)
{
    TKVMidiFile song(nullptr);
    TMemoryStream stream;
    test::Fill(stream, bytes);
    song.ReadFile(stream);
    return Written(song);
}

// A song of one track holding the event.
std::unique_ptr<TKVMidiFile> SongWith(std::unique_ptr<TKVMidiEvent> event)
{
    auto song = std::make_unique<TKVMidiFile>(nullptr);
    song->SetMidiHeader({ftMultiSynch, 1, 96});
    auto track = std::make_unique<TMyMidiTrack>();
    track->PutEvent(std::move(event));
    song->SetTrack(std::move(track));
    return song;
}

// Each body must come back unchanged after a read and a write: channel events, tempo, time and key
// signatures, text, system-exclusive messages with their escapes, and meta types the reader does
// not know.
TEST(MidiFileWriteTest, ReadFilesComeBackByteForByte)
{
    const char* bodies[] = {
        "00 90 3C 40 10 90 3C 00 00 FF 2F 00",
        "00 FF 51 03 04 93 E0 00 FF 58 04 04 02 18 08 00 FF 59 02 FD 01 00 FF 03 03 C9 80 FF 00 FF 2F 00",
        "00 F0 05 7E 7F 09 01 F7 0A F0 03 43 12 00 05 F7 02 34 F7 04 C0 05 00 D0 11 00 E0 00 40 00 FF 2F 00",
        // sequencer-specific, an unknown meta type
        "00 A4 3E 22 00 B5 07 64 81 00 FF 7F 00 00 FF 60 01 00 00 FF 2F 00",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // Each body sits inside a one-track header and one MTrk chunk, so any difference in the
        // output lies in the track.
        const std::string file = Header(2, 1, 480) + Chunk("MTrk", Hex(body));
        EXPECT_EQ(ReadAndWrite(file), file);
    }
    // Three tracks that hold only an end-of-track keep the track count across the round trip.
    const std::string threeTracks = Header(1, 3, 96) + Chunk("MTrk", Hex("00 FF 2F 00")) +
                                    Chunk("MTrk", Hex("00 FF 2F 00")) + Chunk("MTrk", Hex("00 FF 2F 00"));
    EXPECT_EQ(ReadAndWrite(threeTracks), threeTracks);
}

// A track chunk without an end-of-track event is a damaged track to other readers: whatever a
// track holds in memory, it is written with one end after its last event, and reads back sound.
TEST(MidiFileWriteTest, EveryTrackIsWrittenWithOneEndAfterItsLastEvent)
{
    TKVMidiFile empty(nullptr);
    empty.SetMidiHeader({ftMultiSynch, 1, 96});
    empty.SetTrack(std::make_unique<TMyMidiTrack>());
    const std::unique_ptr<TKVMidiFile> statusless = SongWith(test::MakeEvent(0x00, 0x3C, 0x40, 0, 7));
    const std::unique_ptr<TKVMidiFile> unended = SongWith(test::MakeEvent(0x90, 0x3C, 0x40, 0, 0));
    // The note-off comes 0x60 ticks after the note-on, and no end is stored, so the writer must
    // add the end after it at delta 0.
    unended->GetTrack(0)->PutEvent(test::MakeEvent(0x80, 0x3C, 0x00, 0, 0x60));
    const std::unique_ptr<TKVMidiFile> unendedThenStatusless = SongWith(test::MakeEvent(0x90, 0x3C, 0x40, 0, 0));
    // An event without status, 5 ticks after the note, is not written; its 5 ticks go to the added
    // end instead.
    unendedThenStatusless->GetTrack(0)->PutEvent(test::MakeEvent(0x00, 0x3C, 0x40, 0, 5));
    const std::unique_ptr<TKVMidiFile> twoEnds = SongWith(test::MakeEvent(0x90, 0x3C, 0x40, 0, 0));
    twoEnds->GetTrack(0)->PutEvent(test::MakeEvent(0xFF, 0x2F, 0, 0, 0x10));
    // Two ends at deltas 0x10 and 0x20 are written as one end. It carries their sum, 0x30 (48), so
    // the track keeps its length.
    twoEnds->GetTrack(0)->PutEvent(test::MakeEvent(0xFF, 0x2F, 0, 0, 0x20));
    struct Case {
        const char* name;
        std::string written;
        const char* body;
    };
    const Case cases[] = {
        {"a track without events", Written(empty), "00 FF 2F 00"},
        {"an event without status passes its time to the end", Written(*statusless), "07 FF 2F 00"},
        {"an empty chunk read", ReadAndWrite(OneTrackFile("")), "00 FF 2F 00"},
        {"a note without an end", Written(*unended), "00 90 3C 40  60 80 3C 00  00 FF 2F 00"},
        {"a note, then an event without status", Written(*unendedThenStatusless), "00 90 3C 40  05 FF 2F 00"},
        {"two ends after the last note", Written(*twoEnds), "00 90 3C 40  30 FF 2F 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The written file must hold exactly the expected body, inside the header and chunk that
        // OneTrackFile builds.
        EXPECT_EQ(c.written, OneTrackFile(Hex(c.body)));
        TKVMidiFile back(nullptr);
        TMemoryStream stream;
        test::Fill(stream, c.written);
        back.ReadFile(stream);
        // Reading the written file back must report no fault at all.
        EXPECT_EQ(back.ReadFaults(), std::vector<TKVReadFault>{});
        const TMyMidiTrack& track = *back.GetTrack(0);
        int ends = 0;
        // This counts the end-of-track meta events in the track; exactly one is allowed, and it
        // must be the last event.
        for (int i = 0; i < track.TrackEventCount(); ++i)
            if (track.GetEvent(i)->Event() == 0xFF && track.GetEvent(i)->Data1() == 0x2F) ++ends;
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(track.GetLastEvent()->Data1(), 0x2F);
    }
}

TEST(MidiFileWriteTest, NoRunningStatusOnOutput)
{
    // The input uses running status ("10 3C 00"); the output repeats status 90 before each event.
    EXPECT_EQ(ReadAndWrite(OneTrackFile(Hex("00 90 3C 40 10 3C 00 00 FF 2F 00"))),
              OneTrackFile(Hex("00 90 3C 40 10 90 3C 00 00 FF 2F 00")));
}

TEST(MidiFileWriteTest, DeltaTimesAsVariableLengthNumbers)
{
    struct Case {
        std::uint32_t delta;
        const char* bytes;
    };
    // Each delta is split into 7-bit groups from the top, with the high bit set on all but the
    // last byte. For example, 128 gives 81 00 and 0x4000 gives 81 80 00. 0xFFFFFFFF has a top
    // group of 0xF, so it takes five bytes, 8F FF FF FF 7F.
    const Case cases[] = {
        {0, "00"},           {0x7F, "7F"},        {128, "81 00"},           {0x3FFF, "FF 7F"},
        {0x4000, "81 80 00"}, {2097152, "81 80 80 00"}, {0x0FFFFFFF, "FF FF FF 7F"}, {0x10000000, "81 80 80 80 00"},
        {0xFFFFFFFF, "8F FF FF FF 7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Here the delta is cast to int32, so 0xFFFFFFFF arrives as -1 and must still be written
        // as the five-byte unsigned value.
        auto song = SongWith(test::MakeEvent(0xFF, 0x06, 0, 0, static_cast<std::int32_t>(c.delta)));
        EXPECT_EQ(Written(*song), OneTrackFile(Hex(c.bytes) + Hex("FF 06 00  00 FF 2F 00")));
        const std::string file = OneTrackFile(Hex(c.bytes) + Hex("FF 06 00 00 FF 2F 00"));
        // The same bytes must also survive a read and a write unchanged.
        EXPECT_EQ(ReadAndWrite(file), file);
    }
}

TEST(MidiFileWriteTest, EventsAsTheSongHoldsThem)
{
    struct Case {
        const char* name;
        int status, data1, data2;
        std::string letter;
        const char* body;
    };
    // The letter holds text or data, written after a length byte: "Record Track" is 12 bytes,
    // hence 0C. Status 0xFE writes no data bytes, 0xC1 writes one, and 0xBC and 0xC0 lose their
    // high bit, giving 3C and 40.
    const Case cases[] = {
        {"track name", 0xFF, 0x03, 0, "Record Track", "05 FF 03 0C 52 65 63 6F 72 64 20 54 72 61 63 6B"},
        {"system-exclusive message", 0xF0, 0, 0, Hex("7E 7F 09 01 F7"), "05 F0 05 7E 7F 09 01 F7"},
        {"escape", 0xF7, 0, 0, Hex("F8"), "05 F7 01 F8"},
        {"other system status: no data", 0xFE, 1, 2, "", "05 FE"},
        {"program change: one data byte", 0xC1, 5, 9, "", "05 C1 05"},
        {"data bytes keep 7 bits", 0x90, 0xBC, 0xC0, "", "05 90 3C 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto event = test::MakeEvent(c.status, c.data1, c.data2, 0, 5);
        event->SetLetter(c.letter);
        // Each event has delta 5, hence the leading 05, and the writer appends the end at delta 0.
        EXPECT_EQ(Written(*SongWith(std::move(event))), OneTrackFile(Hex(c.body) + Hex("00 FF 2F 00")));
    }
}

TEST(MidiFileWriteTest, EventWithoutStatusPassesItsTimeOn)
{
    TKVMidiFile song(nullptr);
    auto track = std::make_unique<TMyMidiTrack>();
    track->PutEvent(test::MakeEvent(0x00, 0x3C, 0x40, 0, 7));
    track->PutEvent(test::MakeEvent(0x90, 0x3C, 0x40, 0, 3));
    song.SetTrack(std::move(track));
    // The statusless event's 7 ticks are added to the note's 3, giving 0A. A song whose header was
    // never set is written with Header(0, 1, 0).
    EXPECT_EQ(Written(song), Header(0, 1, 0) + Chunk("MTrk", Hex("0A 90 3C 40  00 FF 2F 00")));
}

TEST(MidiFileWriteTest, WritingReportsTheFileReady)
{
    TKVMidiFile song(nullptr);
    song.CreateTrack("a", -1, -1, "", "");
    std::vector<bool> modified;
    song.OnFileModified = [&](bool value) { modified.push_back(value); };
    Written(song);
    EXPECT_TRUE(song.FileReady());
    // Writing to a stream marks the song ready and fires OnFileModified once, with false.
    EXPECT_EQ(modified, std::vector<bool>{false});
}

// A body of the given size: one system-exclusive event whose data fill it, and the track's end.
std::unique_ptr<TKVMidiFile> SongWithBodyOf(std::size_t size)
{
    auto event = test::MakeEvent(0xF0, 0, 0, 0, 0);
    // Six bytes go to the delta, the F0 status and the four-byte length, and four go to the
    // trailing end. So for 16777216 the data are 16777206 bytes, whose length needs four
    // variable-length bytes.
    event->SetLetter(std::string(size - 6 - 4, '\x11')); // delta, status, 4-byte length, data; the end
    return SongWith(std::move(event));
}

TEST(MidiFileWriteTest, TrackSizeLimit)
{
    const std::size_t limit = 16777216;
    auto song = SongWithBodyOf(limit);
    const std::string bytes = Written(*song);
    // 14 header bytes and 8 bytes of chunk id and length come before the body.
    ASSERT_EQ(bytes.size(), 14 + 8 + limit);
    EXPECT_EQ(bytes.substr(14, 8), "MTrk" + test::BigEndian32(limit));

    TKVMidiFile reread(nullptr);
    TMemoryStream stream;
    test::Fill(stream, bytes);
    reread.ReadFile(stream);
    // Reading the body back yields all of its system-exclusive data.
    EXPECT_EQ(reread.GetTrack(0)->GetEvent(0)->Letter().size(), limit - 6 - 4);

    const auto folder = std::filesystem::path(testing::TempDir()) / "kvMidiFileWriteTest";
    std::filesystem::create_directories(folder);
    const std::string name = (folder / "overflow.mid").string();
    // The existing file shows that a failed write leaves the disk untouched.
    std::ofstream(name, std::ios::binary) << "old";
    auto tooLong = SongWithBodyOf(limit + 1);
    tooLong->SetFileName(name);
    try {
        // One byte over the limit throws before anything is written, and the song is not marked
        // ready.
        tooLong->WriteFile();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Overflow track size: 16777217!");
    }
    EXPECT_FALSE(tooLong->FileReady());
    std::ifstream in(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old") << "the file on disk is untouched";
}

TEST(MidiFileWriteTest, FilesOnDisk)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / "kvMidiFileWriteTest";
    std::filesystem::create_directories(folder);
    const std::string bytes = OneTrackFile(Hex("00 90 3C 40 60 80 3C 00 00 FF 2F 00"));
    // The file type set beforehand does not stop these names from being read and written as
    // Standard MIDI Files, in the same bytes.
    for (const char* name : {"song.mid", "song.MIDI", "song.kar"}) {
        SCOPED_TRACE(name);
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        TKVMidiFile song(nullptr);
        song.SetFileType(feOve);
        song.SetFileName(path);
        song.ReadFile();
        // The three events are the note-on, the note-off and the end.
        EXPECT_EQ(song.GetTrack(0)->TrackEventCount(), 3);
        // The file is removed before writing, so the write itself must create it again.
        std::filesystem::remove(path);
        song.WriteFile();
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    }

    // A damaged track and a damaged header are told alike: the file, what, and where.
    TKVMidiFile song(nullptr);
    const std::string broken = (folder / "broken.mid").string();
    const std::pair<std::string, std::string> damaged[] = {
        {OneTrackFile(Hex("00 90 3C")), "track 1: an event is cut off at the end (at byte 25 of the file)."},
        {"RIFF....", "Invalid midi header! (at byte 0 of the file)."},
    };
    for (const auto& [content, what] : damaged) {
        std::ofstream(broken, std::ios::binary) << content;
        song.SetFileName(broken);
        try {
            song.ReadFile();
            ADD_FAILURE() << "no exception";
        } catch (const EMidiFileError& e) {
            EXPECT_EQ(e.Message(), "Cannot read \"" + broken + "\": " + what);
        }
    }
    song.SetFileName((folder / "missing.mid").string());
    // A file that does not exist raises EFOpenError, not EMidiFileError.
    EXPECT_THROW(song.ReadFile(), EFOpenError);
}

TEST(MidiFileWriteTest, OveFileIsWrittenEmpty)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / "kvMidiFileWriteTest";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "song.ove").string();
    std::ofstream(path, std::ios::binary) << "old contents";
    TKVMidiFile song(nullptr);
    song.SetFileName(path);
    song.CreateTrack("a", -1, -1, "", "");
    // A name ending in .ove is written as an empty file, yet the song is still marked ready.
    song.WriteFile();
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_TRUE(song.FileReady());
}

} // namespace
} // namespace kv
