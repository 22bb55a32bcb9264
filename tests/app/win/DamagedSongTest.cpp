// Songs whose header promises more than the file holds, or whose time cannot be played, opened
// in the main window: what can be read is opened, and the user is told once, with the file's
// name, what was wrong; Play then says again that the song cannot be played. Files that are no
// song are refused, naming the file and the byte.
#include "app/uLanguage.h"
#include "app/win/KorvanelWindowsFixture.h"
#include "app/win/fMain.h"
#include "base/Exceptions.h"
#include "midi/kvMidiFileBuilder.h"
#include "midi/kvMidiSongFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace kv {
namespace {

const std::string NoteTrack = test::Chunk("MTrk", test::Hex("00 90 3C 40  60 80 3C 00  00 FF 2F 00"));
// Two notes with an end-of-track between them.
const std::string EndBetweenNotes =
    test::Chunk("MTrk", test::Hex("00 90 3C 40  60 80 3C 00  00 FF 2F 00  00 90 3E 40  60 80 3E 00  00 FF 2F 00"));

// A track body of Count notes of 12 ticks, one every 16 ticks, pitches from 48 up, with an
// end-of-track after the note EndAfter at the time of the next note-on, and one after the last.
std::string NotesWithAnEndInside(int Count, int EndAfter)
{
    std::string body;
    for (int i = 0; i < Count; ++i) {
        body += test::Hex(i == EndAfter ? "10 FF 2F 00 00" : i == 0 ? "00" : "10");
        const char pitch = static_cast<char>(48 + i);
        body += test::Hex("90") + pitch + test::Hex("40 0C 80") + pitch + test::Hex("00");
    }
    return body + test::Hex("00 FF 2F 00");
}

class DamagedSongs : public test::KorvanelWindows {
protected:
    DamagedSongs() : KorvanelWindows({.FolderPrefix = "kv_damaged_", .Midi = test::TFakeMidi::Synth}) {}
    void SetUp() override
    {
        KorvanelWindows::SetUp();
        main->Show();
        main->FormShow();
        Pump();
    }
    std::string Write(const std::string& Name, const std::string& Bytes)
    {
        const std::string path = (folder / Name).string();
        std::ofstream(path, std::ios::binary) << Bytes;
        return path;
    }
};

struct TDamage {
    const char* Name;
    std::string Bytes;
    int Tracks;
    std::vector<const char*> Said; // parts of the one message; none for a sound song
    bool Playable;
};

TEST_F(DamagedSongs, OpenWhatCanBeReadAndSayOnceWhatWasWrong)
{
    const TDamage songs[] = {
        {"five.mid", test::Header(1, 5, 96) + NoteTrack, 1, {"declares 5 tracks, the file holds 1"}, true},
        {"many.mid", test::Header(1, 65535, 96) + NoteTrack, 1, {"declares 65535 tracks, the file holds 1"}, true},
        {"smpte.mid", test::Header(0, 1, 0xE728) + NoteTrack, 1,
         {"cannot be played", "SMPTE frames (25 frames per second, 40 ticks per frame)"}, false},
        {"zero.mid", test::Header(0, 1, 0) + NoteTrack, 1, {"cannot be played", "pulses per quarter note are 0"}, false},
        {"single.mid", test::Header(0, 2, 96) + NoteTrack + NoteTrack, 2,
         {"single-track song (format 0), the file holds 2 tracks"}, true},
        {"noend.mid", test::Header(1, 1, 96) + test::Chunk("MTrk", test::Hex("00 90 3C 40  60 80 3C 00")), 1,
         {"Track 1 does not end with an end-of-track event (at byte 30 of the file): it ends at its last event."}, true},
        {"tempo0.mid", test::Header(1, 1, 96) + test::Chunk("MTrk", test::Hex("00 FF 51 03 00 00 00  00 90 3C 40  60 80 3C 00  00 FF 2F 00")), 1,
         {"Track 1 sets a tempo of 0 (at byte 23 of the file): it is passed over, the tempo before it holds."}, true},
        {"tempo2.mid", test::Header(1, 1, 96) + test::Chunk("MTrk", test::Hex("00 FF 51 03 03 D0 90  00 FF 51 02 07 A1  00 90 3C 40  60 80 3C 00  00 FF 2F 00")), 1,
         {"Track 1 sets a tempo whose data are not 3 bytes (at byte 30 of the file): it is passed over, the tempo before it holds."}, true},
        {"innerend0.mid", test::Header(0, 1, 96) + EndBetweenNotes, 1,
         {"Track 1 has an end-of-track event before its last event (at byte 31 of the file): it is passed over, the track ends after its last event."}, true},
        {"innerend1.mid", test::Header(1, 2, 96) + NoteTrack + EndBetweenNotes, 2,
         {"Track 2 has an end-of-track event before its last event (at byte 51 of the file): it is passed over, the track ends after its last event."}, true},
        {"padded.mid", test::Header(1, 2, 96) + NoteTrack + test::Chunk("MTrk", test::Hex("00 90 3C 40  60 80 3C 00  00 FF 2F 00  00 00 00 00")), 2,
         {"Track 2 holds bytes after its end-of-track event that are not whole events (at byte 54 of the file): they are passed over, the track ends at that end-of-track event."}, true},
        // Sound, but with nothing to play: Play says so and does not start.
        {"silent.mid", test::Header(1, 1, 96) + test::Chunk("MTrk", ""), 1, {}, false},
        {"sound.mid", test::Header(1, 2, 96) + NoteTrack + NoteTrack, 2, {}, true},
    };
    for (const TDamage& song : songs) {
        SCOPED_TRACE(song.Name);
        errors.clear();
        const std::string path = Write(song.Name, song.Bytes);
        main->OpenMidiFile(path);
        Pump();
        EXPECT_EQ(main->MidiFile1->FileName(), path);
        EXPECT_EQ(main->MidiFile1->TrackCount(), song.Tracks);
        if (song.Said.empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("\"" + path + "\""), std::string::npos) << errors[0];
            for (const char* part : song.Said) EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
        }
        // Play either plays, or says why it cannot, once more. The status is read before the
        // player's first tick can run: a short song played on a slow machine would be over.
        errors.clear();
        GuardedCall([this] { main->actPlay->Execute(); });
        EXPECT_EQ(errors.size(), song.Playable ? 0u : 1u);
        EXPECT_EQ(main->MidiPlayer1->Status() == stPlaying, song.Playable);
        main->actStop->Execute();
        Pump();
    }
}

// Files that cannot be read as songs are refused with a message naming the file and the byte
// where it goes wrong; the song open stays as it was.
TEST_F(DamagedSongs, SongsThatCannotBeReadAreRefusedNamingTheFileAndTheByte)
{
    const std::string good = Write("good.mid", test::Header(1, 1, 96) + NoteTrack);
    main->OpenMidiFile(good);
    Pump();
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Said;
    } songs[] = {
        {"notrack.mid", test::Header(1, 0, 96), "the file holds no track (at byte 14 of the file)."},
        {"shortheader.mid", test::Chunk("MThd", test::Hex("00 01 00 01")) + NoteTrack,
         "Invalid midi header! Its length is 4 bytes, less than the 6 of format, number of tracks and division (at byte 4 of the file)."},
        {"longtime.mid", test::Header(1, 1, 96) + test::Chunk("MTrk", test::Hex("FF FF FF FF FF 7F 90 3C 40  60 80 3C 00  00 FF 2F 00")),
         "track 1: a variable-length number is larger than 32 bits (at byte 22 of the file)."},
    };
    for (const auto& song : songs) {
        SCOPED_TRACE(song.Name);
        const std::string path = Write(song.Name, song.Bytes);
        try {
            main->OpenMidiFile(path);
            ADD_FAILURE() << "opened";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find("Cannot read \"" + path + "\": "), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(song.Said), std::string::npos) << e.Message();
        }
        Pump();
        EXPECT_EQ(main->MidiFile1->FileName(), good);
        EXPECT_EQ(main->MidiFile1->TrackCount(), 1);
    }
}

// The windows of a German user: the shipped language file loaded before they are made.
class GermanDamagedSongs : public DamagedSongs {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Language().Load(std::string("Z:") + KV_PACKAGE_SOURCE_DIR + "/de_DE.lng"));
        DamagedSongs::SetUp();
    }
    void TearDown() override
    {
        DamagedSongs::TearDown();
        Language().Clear();
    }
};

// What the user reads when a song cannot be opened, or opens damaged, is German from the first
// word to the last.
TEST_F(GermanDamagedSongs, WhatIsWrongWithASongIsToldInGerman)
{
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Before; // the message, before and after the file's name
        std::string After;
    } songs[] = {
        {"shortheader.mid", test::Chunk("MThd", test::Hex("00 01 00 01")) + NoteTrack, "Die Datei \"",
         "\" kann nicht gelesen werden: Ung\xC3\xBCltiger MIDI-Kopf! Seine L\xC3\xA4nge betr\xC3\xA4gt 4 Bytes, weniger als die 6 "
         "f\xC3\xBCr Format, Spurenzahl und Zeitteilung (bei Byte 4 der Datei)."},
        {"cut.mid", test::Header(1, 1, 96) + test::Chunk("MTrk", test::Hex("00 90 3C 40  60 80 3C 00  00 90")), "Die Datei \"",
         "\" kann nicht gelesen werden: In Spur 1 ist ein Ereignis am Ende abgeschnitten (bei Byte 32 der Datei)."},
        {"five.mid", test::Header(1, 5, 96) + NoteTrack, "Das Lied \"",
         "\" wurde ge\xC3\xB6" "ffnet, ist aber besch\xC3\xA4" "digt.\nSein Kopf nennt 5 Spuren, die Datei enth\xC3\xA4lt 1: Die "
         "gefundenen Spuren wurden ge\xC3\xB6" "ffnet."},
    };
    for (const auto& song : songs) {
        SCOPED_TRACE(song.Name);
        const std::string path = Write(song.Name, song.Bytes);
        errors.clear();
        try {
            main->OpenMidiFile(path);
        } catch (const Exception& e) {
            errors.push_back(e.Message());
        }
        Pump();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], song.Before + path + song.After);
    }
}

// A tempo of 0, or one that is not three bytes, has no speed: the song plays at the tempo before it
// (the default, or the 240 set before it) to its end, and an empty track beside it does not keep
// it from ending.
TEST_F(DamagedSongs, ASongWithATempoOf0OrOfTwoBytesPlaysToItsEnd)
{
    const struct {
        const char* Name;
        const char* Tempos;
        const char* Speed;
    } songs[] = {
        {"tempo0.mid", "00 FF 51 03 00 00 00", "120"},
        {"tempo2.mid", "00 FF 51 03 03 D0 90  00 FF 51 02 07 A1", "240"},
    };
    for (const auto& song : songs) {
        SCOPED_TRACE(song.Name);
        const std::string path =
            Write(song.Name, test::Header(1, 2, 96) + test::Chunk("MTrk", "") +
                                 test::Chunk("MTrk", test::Hex(song.Tempos) + test::Hex("00 90 3C 40  60 80 3C 00  00 FF 2F 00")));
        main->OpenMidiFile(path);
        Pump();
        errors.clear();
        const std::size_t before = fake->ShortsSent(0).size();
        main->actPlay->Execute();
        ASSERT_TRUE(PumpUntil([this] { return main->MidiPlayer1->Status() == stStop; }));
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(main->lbSpeed->Caption(), song.Speed);
        const std::vector<std::uint32_t> all = fake->ShortsSent(0);
        const std::vector<std::uint32_t> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_NE(std::find(sent.begin(), sent.end(), 0x00403C90u), sent.end());
        EXPECT_NE(std::find(sent.begin(), sent.end(), 0x00003C80u), sent.end());
        EXPECT_EQ(main->actPlay->Caption(), "Play");
    }
}

// A song whose track has an end-of-track before its last event, in format 0 and in format 1: every
// note sounds and ends, the song stops after its last note, and Save writes each track with one
// end, after its last event, so that the song reads back sound.
TEST_F(DamagedSongs, ASongWithAnEndInsideATrackPlaysEveryNoteAndIsSavedWithOneEndPerTrack)
{
    const struct {
        const char* Name;
        std::string Bytes;
        int Notes;
    } songs[] = {
        {"inside0.mid", test::Header(0, 1, 96) + test::Chunk("MTrk", NotesWithAnEndInside(16, 8)), 16},
        {"inside1.mid", test::Header(1, 2, 96) + NoteTrack + test::Chunk("MTrk", NotesWithAnEndInside(12, 5)), 13},
    };
    for (const auto& song : songs) {
        SCOPED_TRACE(song.Name);
        const std::string path = Write(song.Name, song.Bytes);
        main->OpenMidiFile(path);
        Pump();
        errors.clear();
        const std::size_t before = fake->ShortsSent(0).size();
        main->actPlay->Execute();
        ASSERT_TRUE(PumpUntil([this] { return main->MidiPlayer1->Status() == stStop; }));
        EXPECT_TRUE(errors.empty()) << errors.front();
        const std::vector<std::uint32_t> all = fake->ShortsSent(0);
        const std::vector<std::uint32_t> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        const auto notesOn = std::count_if(sent.begin(), sent.end(), [](std::uint32_t m) { return (m & 0xF0) == 0x90; });
        const auto notesOff = std::count_if(sent.begin(), sent.end(), [](std::uint32_t m) { return (m & 0xF0) == 0x80; });
        EXPECT_EQ(notesOn, song.Notes);
        EXPECT_EQ(notesOff, song.Notes) << "every note ends";
        // Nothing sounds after the stop silenced the outputs.
        const auto silence = std::find(sent.rbegin(), sent.rend(), 0x00007BB0u);
        ASSERT_NE(silence, sent.rend());
        EXPECT_EQ(std::count_if(sent.rbegin(), silence, [](std::uint32_t m) { return (m & 0xF0) == 0x90; }), 0);

        main->actSave->Execute();
        TKVMidiFile back(nullptr);
        back.SetFileName(path);
        back.ReadFile();
        EXPECT_TRUE(back.ReadFaults().empty()) << SongReadFaultsMessage(back);
        for (int t = 0; t < back.TrackCount(); ++t) {
            const TMyMidiTrack& track = *back.GetTrack(t);
            const TKVMidiEvent& last = *track.GetLastEvent();
            EXPECT_EQ(last.Data1(), 0x2F) << "track " << t;
            EXPECT_EQ(last.StartTime(), track.GetEvent(track.TrackEventCount() - 2)->StartTime()) << "track " << t;
        }
    }
}

// Saved again, a song opened from a header that declared more tracks than its file held is a sound
// file of the tracks it holds: read back, it opens without a word and plays the same notes.
TEST_F(DamagedSongs, SavingASongOpenedFromADamagedHeaderWritesTheTracksItHolds)
{
    const struct {
        const char* Name;
        std::string Bytes;
        int Tracks;
    } songs[] = {
        {"five.mid", test::Header(1, 5, 96) + NoteTrack, 1},
        {"many.mid", test::Header(1, 65535, 96) + NoteTrack + NoteTrack, 2},
    };
    for (const auto& song : songs) {
        SCOPED_TRACE(song.Name);
        const std::string path = Write(song.Name, song.Bytes);
        main->OpenMidiFile(path);
        Pump();
        main->actSave->Execute();
        TKVMidiFile back(nullptr);
        back.SetFileName(path);
        back.ReadFile();
        EXPECT_EQ(back.MidiHeader().NumberTracks, song.Tracks);
        EXPECT_EQ(back.TrackCount(), song.Tracks);
        EXPECT_TRUE(SongReadFaults(back).empty()) << SongReadFaultsMessage(back);
        for (int t = 0; t < song.Tracks; ++t) EXPECT_EQ(back.GetTrack(t)->TrackEventCount(), 3) << "track " << t;
    }
}

} // namespace
} // namespace kv
