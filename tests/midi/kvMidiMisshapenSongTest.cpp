// Songs written by other programs with an end-of-track before a track's last event, or a tempo
// whose data are not three bytes: the reader tells each, every note is kept at its time and
// played, and a save writes one end per track, after its last event.
#include "midi/kvMidiFile.h"

#include "midi/kvManualMidiTimer.h"
#include "midi/kvMidiFileBuilder.h"
#include "midi/kvMidiPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::Chunk;
using test::Header;
using test::Hex;

// A track body of Count notes of 12 ticks, one every 16 ticks, from pitch 60 up: an end-of-track
// stands after each note whose number is in EndsAfter (at the time of the next note-on, which
// then has a delta time of 0), and one after the last note when Ended.
std::string NoteRun(int Count, const std::vector<int>& EndsAfter, bool Ended)
{
    std::string body;
    for (int i = 0; i < Count; ++i) {
        const bool endBefore = std::find(EndsAfter.begin(), EndsAfter.end(), i) != EndsAfter.end();
        body += endBefore ? Hex("04 FF 2F 00 00") : Hex(i == 0 ? "00" : "04");
        const char pitch = static_cast<char>(60 + i);
        body += Hex("90") + pitch + Hex("40 0C 80") + pitch + Hex("00");
    }
    if (Ended) body += Hex("00 FF 2F 00");
    return body;
}

std::vector<std::int32_t> EveryNoteOf(int Count)
{
    std::vector<std::int32_t> starts;
    for (int i = 0; i < Count; ++i) starts.push_back(16 * i);
    return starts;
}

std::vector<std::int32_t> NoteOnStarts(const TMyMidiTrack& Track)
{
    std::vector<std::int32_t> starts;
    for (int i = 0; i < Track.TrackEventCount(); ++i)
        if (Track.GetEvent(i)->Event() == 0x90) starts.push_back(Track.GetEvent(i)->StartTime());
    return starts;
}

// The track holds one end-of-track, its last event, at the time of the event before it.
void ExpectOneEndAfterTheLastEvent(const TMyMidiTrack& Track)
{
    int ends = 0;
    for (int i = 0; i < Track.TrackEventCount(); ++i)
        if (Track.GetEvent(i)->Event() == 0xFF && Track.GetEvent(i)->Data1() == 0x2F) ++ends;
    EXPECT_EQ(ends, 1);
    const int count = Track.TrackEventCount();
    ASSERT_GE(count, 1);
    EXPECT_EQ(Track.GetLastEvent()->Data1(), 0x2F);
    if (count >= 2) {
        EXPECT_EQ(Track.GetLastEvent()->StartTime(), Track.GetEvent(count - 2)->StartTime());
    }
}

void Read(TKVMidiFile& Song, const std::string& Bytes)
{
    TMemoryStream stream;
    test::Fill(stream, Bytes);
    Song.ReadFile(stream);
}

const std::string Conductor = Chunk("MTrk", Hex("00 FF 51 03 07 A1 20  00 FF 2F 00"));

struct TMisshapenSong {
    const char* What;
    std::string Bytes;
    std::vector<TKVReadFault> Faults;
    std::vector<std::vector<std::int32_t>> NoteOns; // per track
    std::int32_t SpeedAtTheEnd;
    // A misshapen tempo is kept as read, and told again when the saved song is read.
    std::vector<TKVReadFault> FaultsOnceSaved;
};

TEST(MisshapenSongs, EachFaultIsToldAndEveryNoteIsReadPlayedAndSavedWithOneEndPerTrack)
{
    const TMisshapenSong songs[] = {
        {"format 0, an end after the 8th of 16 notes", Header(0, 1, 96) + Chunk("MTrk", NoteRun(16, {8}, true)),
         {{rfEndOfTrackInside, 0, 87}}, {EveryNoteOf(16)}, 120, {}},
        {"format 1, an end after the 10th of 24 notes of the second track",
         Header(1, 2, 96) + Conductor + Chunk("MTrk", NoteRun(24, {10}, true)),
         {{rfEndOfTrackInside, 1, 122}}, {{}, EveryNoteOf(24)}, 120, {}},
        {"two ends inside and none at the last note", Header(1, 1, 96) + Chunk("MTrk", NoteRun(6, {2, 4}, false)),
         {{rfEndOfTrackInside, 0, 39}, {rfEndOfTrackInside, 0, 59}, {rfNoEndOfTrack, 0, 78}}, {EveryNoteOf(6)}, 120, {}},
        {"a tempo of two bytes after one of 240 bpm",
         Header(0, 1, 96) + Chunk("MTrk", Hex("00 FF 51 03 03 D0 90  00 90 3C 40 0C 80 3C 00  04 90 3D 40 0C 80 3D 00"
                                              "  04 FF 51 02 07 A1  00 90 3E 40 0C 80 3E 00  04 90 3F 40 0C 80 3F 00"
                                              "  00 FF 2F 00")),
         {{rfMisshapenTempo, 0, 46}}, {EveryNoteOf(4)}, 240, {{rfMisshapenTempo, 0, 46}}},
    };
    for (const TMisshapenSong& c : songs) {
        SCOPED_TRACE(c.What);
        TKVMidiFile song(nullptr);
        Read(song, c.Bytes);
        EXPECT_EQ(song.ReadFaults(), c.Faults);
        ASSERT_EQ(song.TrackCount(), static_cast<int>(c.NoteOns.size()));
        for (int t = 0; t < song.TrackCount(); ++t) {
            SCOPED_TRACE("track " + std::to_string(t + 1));
            EXPECT_EQ(NoteOnStarts(*song.GetTrack(t)), c.NoteOns[static_cast<std::size_t>(t)]);
            ExpectOneEndAfterTheLastEvent(*song.GetTrack(t));
        }

        // Played as the main window plays it: the song stops once every track has ended.
        test::TManualMidiTimer timer;
        TKVMidiPlayer player(nullptr, timer);
        player.SetMidiFile(&song);
        std::vector<std::int32_t> played;
        player.OnMidiEvent = [&](TKVMidiEvent* e) {
            if (e->Event() == 0x90) played.push_back(e->StartTime());
        };
        player.OnReadyEvent = [&](int) {
            for (int t = 0; t < song.TrackCount(); ++t)
                if (!song.GetTrack(t)->TrackEnd()) return;
            player.Stop();
        };
        player.Play();
        for (int guard = 0; guard < 1000 && player.Status() == stPlaying; ++guard) timer.Tick(10);
        EXPECT_EQ(player.Status(), stStop);
        std::vector<std::int32_t> every;
        for (const auto& track : c.NoteOns) every.insert(every.end(), track.begin(), track.end());
        std::sort(played.begin(), played.end());
        std::sort(every.begin(), every.end());
        EXPECT_EQ(played, every);
        EXPECT_EQ(player.Speed(), c.SpeedAtTheEnd);

        // Saved, the song reads back with every note at its time and one end per track.
        TMemoryStream saved;
        song.WriteFile(saved);
        TKVMidiFile back(nullptr);
        back.ReadFile(saved);
        EXPECT_EQ(back.ReadFaults(), c.FaultsOnceSaved);
        ASSERT_EQ(back.TrackCount(), song.TrackCount());
        for (int t = 0; t < back.TrackCount(); ++t) {
            SCOPED_TRACE("saved track " + std::to_string(t + 1));
            EXPECT_EQ(NoteOnStarts(*back.GetTrack(t)), c.NoteOns[static_cast<std::size_t>(t)]);
            ExpectOneEndAfterTheLastEvent(*back.GetTrack(t));
        }
    }
}

struct TBytesAfterTheEnd {
    const char* What;
    std::string Bytes;
    std::vector<TKVReadFault> Faults;
    std::vector<std::vector<std::int32_t>> NoteOns; // per track
    int HighNote; // notes passed over do not count
    std::string Saved;
};

// Bytes after a track's end-of-track that are no whole events (a padding, an event cut off at the
// chunk's end) end the track at that end: they are told and passed over, and the song keeps every
// event before them. Bytes after an end that are whole events keep their rule (the end inside is
// passed over).
TEST(MisshapenSongs, BytesAfterAnEndThatAreNoWholeEventsAreToldAndPassedOver)
{
    const std::string sixteen = NoteRun(16, {}, true);
    const TBytesAfterTheEnd songs[] = {
        {"one zero byte", Header(0, 1, 96) + Chunk("MTrk", sixteen + Hex("00")),
         {{rfBytesAfterEndOfTrack, 0, 154}}, {EveryNoteOf(16)}, 75, Header(0, 1, 96) + Chunk("MTrk", sixteen)},
        {"two zero bytes", Header(0, 1, 96) + Chunk("MTrk", sixteen + Hex("00 00")),
         {{rfBytesAfterEndOfTrack, 0, 154}}, {EveryNoteOf(16)}, 75, Header(0, 1, 96) + Chunk("MTrk", sixteen)},
        {"four zero bytes", Header(0, 1, 96) + Chunk("MTrk", sixteen + Hex("00 00 00 00")),
         {{rfBytesAfterEndOfTrack, 0, 154}}, {EveryNoteOf(16)}, 75, Header(0, 1, 96) + Chunk("MTrk", sixteen)},
        {"a note-on cut off", Header(0, 1, 96) + Chunk("MTrk", sixteen + Hex("00 90 3C")),
         {{rfBytesAfterEndOfTrack, 0, 154}}, {EveryNoteOf(16)}, 75, Header(0, 1, 96) + Chunk("MTrk", sixteen)},
        {"format 1, the second track padded", Header(1, 2, 96) + Conductor + Chunk("MTrk", NoteRun(24, {}, true) + Hex("00 00")),
         {{rfBytesAfterEndOfTrack, 1, 237}}, {{}, EveryNoteOf(24)}, 83,
         Header(1, 2, 96) + Conductor + Chunk("MTrk", NoteRun(24, {}, true))},
        {"an end inside, the last end, then a padding", Header(1, 1, 96) + Chunk("MTrk", NoteRun(6, {2}, true) + Hex("00 00")),
         {{rfEndOfTrackInside, 0, 39}, {rfBytesAfterEndOfTrack, 0, 78}}, {EveryNoteOf(6)}, 65,
         Header(1, 1, 96) + Chunk("MTrk", NoteRun(6, {}, true))},
        {"notes after the end, then a meta event cut off",
         Header(1, 1, 96) + Chunk("MTrk", NoteRun(4, {}, true) + Hex("04 90 50 40 0C 80 50 00  00 FF")),
         {{rfBytesAfterEndOfTrack, 0, 58}}, {EveryNoteOf(4)}, 63, Header(1, 1, 96) + Chunk("MTrk", NoteRun(4, {}, true))},
    };
    for (const TBytesAfterTheEnd& c : songs) {
        SCOPED_TRACE(c.What);
        TKVMidiFile song(nullptr);
        Read(song, c.Bytes);
        EXPECT_EQ(song.ReadFaults(), c.Faults);
        EXPECT_EQ(song.GetLowNote(), 60);
        EXPECT_EQ(song.GetHighNote(), c.HighNote);
        ASSERT_EQ(song.TrackCount(), static_cast<int>(c.NoteOns.size()));
        for (int t = 0; t < song.TrackCount(); ++t) {
            SCOPED_TRACE("track " + std::to_string(t + 1));
            EXPECT_EQ(NoteOnStarts(*song.GetTrack(t)), c.NoteOns[static_cast<std::size_t>(t)]);
            ExpectOneEndAfterTheLastEvent(*song.GetTrack(t));
        }

        TMemoryStream saved;
        song.WriteFile(saved);
        EXPECT_EQ(test::Contents(saved), c.Saved);
        TKVMidiFile back(nullptr);
        back.ReadFile(saved);
        EXPECT_EQ(back.ReadFaults(), std::vector<TKVReadFault>{});
        ASSERT_EQ(back.TrackCount(), song.TrackCount());
        for (int t = 0; t < back.TrackCount(); ++t) {
            SCOPED_TRACE("saved track " + std::to_string(t + 1));
            EXPECT_EQ(NoteOnStarts(*back.GetTrack(t)), c.NoteOns[static_cast<std::size_t>(t)]);
            ExpectOneEndAfterTheLastEvent(*back.GetTrack(t));
        }
    }
}

// A track whose end-of-track an edit left before its last event is saved with that end after
// its last event, where every reader ends the track.
TEST(MisshapenSongs, AnEndBeforeTheLastEventIsSavedAfterIt)
{
    TKVMidiFile song(nullptr);
    Read(song, Header(1, 1, 96) + Chunk("MTrk", Hex("00 90 3C 40  10 80 3C 00  00 FF 2F 00")));
    TMyMidiTrack& track = *song.GetTrack(0);
    auto note = std::make_unique<TKVMidiEvent>();
    note->SetEvent(0x90);
    note->SetData1(0x3E);
    note->SetData2(0x40);
    note->SetDeltaTime(0x20);
    track.PutEvent(std::move(note));
    TMemoryStream saved;
    song.WriteFile(saved);
    EXPECT_EQ(test::Contents(saved), Header(1, 1, 96) + Chunk("MTrk", Hex("00 90 3C 40  10 80 3C 00  20 90 3E 40  00 FF 2F 00")));
}

} // namespace
} // namespace kv
