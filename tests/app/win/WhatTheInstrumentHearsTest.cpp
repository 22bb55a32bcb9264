// What an instrument on the fake output hears from the real windows: the sustain pedal never
// keeps a silenced note ringing and is pressed again where the song holds it, tracks and channels
// switched off leave nothing sounding, a long system-exclusive message neither holds the player
// up nor lets later messages overtake it, a press in the roll sounds only while it is held, and
// the last file is kept by its full name.
#include "app/win/DeviceLogSound.h"
#include "app/win/SongWindowsFixture.h"
#include "base/TIniFile.h"
#include "midi/kvMidiFileBuilder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace kv {
namespace {

using test::PackedShort;
using test::SoundAfter;

// A song on channel 1 at 480 pulses per quarter note and 120 beats per minute: the sustain pedal
// down from the start, and two notes from the second beat held for 100 seconds.
const std::string PedalledNotes = "00 B1 40 7F 83 60 91 4C 5E 00 91 4F 51 85 EE 00 81 4C 40 00 81 4F 40 ";
const std::string EndOfTrack = "01 FF 2F 00";

class Heard : public test::SongWindows {
public:
    Heard() : SongWindows("kv_heard_", false) {}
    // Plays from the start until the song's two notes sound.
    void PlayUntilSounding()
    {
        main->actPlay->Execute();
        ASSERT_TRUE(PumpUntil([this] { return CountSent(PackedShort(0x91, 0x4F, 0x51)) > 0; }, 30000));
    }
    std::vector<std::uint32_t> SentSince(std::size_t Mark) const
    {
        const auto sent = fake->ShortsSent(0);
        return {sent.begin() + static_cast<std::ptrdiff_t>(std::min(Mark, sent.size())), sent.end()};
    }
    // Toggles the song's track Index in the hands panel, under whichever hand it is listed.
    void ToggleTrack(int Index)
    {
        TMyMidiTrack* track = main->MidiFile1->GetTrack(Index);
        for (TKVTrackHand hand : {thLeft, thRight}) {
            const auto& items = options->PianoTracks1->Items(hand);
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i].Track == track) options->PianoTracks1->ToggleItem(hand, static_cast<int>(i));
        }
    }
    // The position of the first log line that starts with Prefix, the log's size when none does.
    std::size_t LogIndex(const std::string& Prefix) const
    {
        const auto log = fake->Log();
        return static_cast<std::size_t>(std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(Prefix, 0) == 0; }) - log.begin());
    }
};

// A way through the windows that silences the song while its pedal is down.
struct TSilencing {
    const char* Name;
    std::function<void(Heard&)> Walk;
    std::vector<std::string> StillSounding; // notes of tracks still playing
    std::vector<int> PedalsDown;            // where the song still holds the pedal
};

class Silencing : public Heard, public ::testing::WithParamInterface<TSilencing> {};

TEST_P(Silencing, LeavesNoNoteRingingNorThePedalDownAnywhereItIsNotPlayed)
{
    GetParam().Walk(*this);
    if (HasFatalFailure()) return;
    Pump();
    const test::TDeviceSound sound = SoundAfter(fake->Log());
    EXPECT_EQ(sound.Notes, GetParam().StillSounding);
    EXPECT_EQ(sound.PedalsDown, GetParam().PedalsDown);
    EXPECT_TRUE(errors.empty());
}

const TSilencing Silencings[] = {
    {"Pause", [](Heard& T) {
         T.OpenSong({PedalledNotes + EndOfTrack});
         T.PlayUntilSounding();
         T.main->actPlay->Execute();
         ASSERT_EQ(T.main->MidiPlayer1->Status(), stPaused);
     }, {}, {}},
    {"Stop", [](Heard& T) {
         T.OpenSong({PedalledNotes + EndOfTrack});
         T.PlayUntilSounding();
         T.main->actStop->Execute();
     }, {}, {}},
    {"TrackSwitchedOffInTheHandsPanel", [](Heard& T) {
         T.OpenSong({PedalledNotes + EndOfTrack});
         T.PlayUntilSounding();
         T.options->PianoTracks1->ToggleItem(thLeft, 0);
         ASSERT_FALSE(T.main->MidiFile1->GetTrack(0)->Active());
         ASSERT_EQ(T.main->MidiPlayer1->Status(), stPlaying);
     }, {}, {}},
    // The track on channel 3 plays on: its note sounds still.
    {"TrackSwitchedOffInTheHandsPanelBesideAnother", [](Heard& T) {
         T.OpenSong({PedalledNotes + EndOfTrack, "83 60 93 30 50 85 EE 00 83 30 40 " + EndOfTrack});
         T.PlayUntilSounding();
         ASSERT_TRUE(T.PumpUntil([&T] { return T.CountSent(PackedShort(0x93, 0x30, 0x50)) > 0; }, 30000));
         T.ToggleTrack(0);
         ASSERT_FALSE(T.main->MidiFile1->GetTrack(0)->Active());
     }, {"93 30"}, {}},
    // The seek lands where the song still holds the pedal but strikes no key: the notes held
    // before it end, and the pedal is down again for what follows.
    {"SeekWhilePlaying", [](Heard& T) {
         T.OpenSong({PedalledNotes + EndOfTrack});
         T.PlayUntilSounding();
         T.main->pbLengthMouseDown(T.main->pbLength->Width() / 2);
         ASSERT_GT(T.main->MidiPlayer1->CurrentTime(), 40000);
         ASSERT_EQ(T.main->MidiPlayer1->Status(), stPlaying);
     }, {}, {1}},
    // One track holds every channel: clearing the box of channel 1 ends its notes and pedal
    // there; the track stays on, and its note on channel 3 plays on.
    {"ChannelBoxClearedInASongOfOneTrack", [](Heard& T) {
         T.OpenSong({"00 C2 00 00 B1 40 7F 83 60 91 4C 5E 00 91 4F 51 00 93 30 50 85 EE 00 81 4C 40 00 81 4F 40 00 83 30 40 " + EndOfTrack}, 0);
         T.PlayUntilSounding();
         ASSERT_TRUE(T.PumpUntil([&T] { return T.CountSent(PackedShort(0x93, 0x30, 0x50)) > 0; }, 30000));
         T.options->PianoChannels1->BoxClicked(1);
         ASSERT_FALSE(T.options->PianoChannels1->GetChannelActive(1));
         ASSERT_TRUE(T.main->MidiFile1->GetTrack(0)->Active());
     }, {"93 30"}, {}},
    // A drum track holds notes alone: its channel's box is checked, and clearing it silences them.
    {"ChannelBoxClearedForADrumTrackOfNotesAlone", [](Heard& T) {
         T.OpenSong({PedalledNotes + EndOfTrack, "83 60 99 24 64 85 EE 00 89 24 40 " + EndOfTrack});
         ASSERT_TRUE(T.options->PianoChannels1->GetChannelActive(9));
         T.PlayUntilSounding();
         ASSERT_TRUE(T.PumpUntil([&T] { return T.CountSent(PackedShort(0x99, 0x24, 0x64)) > 0; }, 30000));
         T.options->PianoChannels1->BoxClicked(9);
         ASSERT_FALSE(T.main->MidiFile1->GetTrack(1)->Active());
     }, {"91 4C", "91 4F"}, {1}},
    // The other track, on channel 3, plays on.
    {"ChannelBoxClearedInASongOfTwoTracks", [](Heard& T) {
         T.OpenSong({"00 C2 00 " + PedalledNotes + EndOfTrack, "83 60 93 30 50 85 EE 00 83 30 40 " + EndOfTrack});
         T.PlayUntilSounding();
         ASSERT_TRUE(T.PumpUntil([&T] { return T.CountSent(PackedShort(0x93, 0x30, 0x50)) > 0; }, 30000));
         T.options->PianoChannels1->BoxClicked(1);
         ASSERT_TRUE(T.main->MidiFile1->GetTrack(1)->Active());
     }, {"93 30"}, {}},
    // A channel a track only sets a program on goes quiet alone: the track's notes on channel 1
    // sound on, with their pedal.
    {"ProgramChannelBoxCleared", [](Heard& T) {
         T.OpenSong({"00 C2 00 " + PedalledNotes + EndOfTrack, "83 60 93 30 50 85 EE 00 83 30 40 " + EndOfTrack});
         T.PlayUntilSounding();
         ASSERT_TRUE(T.PumpUntil([&T] { return T.CountSent(PackedShort(0x93, 0x30, 0x50)) > 0; }, 30000));
         T.options->PianoChannels1->BoxClicked(2);
         ASSERT_TRUE(T.main->MidiFile1->GetTrack(0)->Active());
     }, {"91 4C", "91 4F", "93 30"}, {1}},
    // A track whose channel's box was cleared is switched on again in the hands panel: it plays,
    // and takes up its pedal, on a channel that is not checked. Stop ends it there too.
    {"StopAfterATrackOfAnUncheckedChannelIsSwitchedOnAgain", [](Heard& T) {
         T.OpenSong({PedalledNotes + EndOfTrack, "83 60 93 30 50 85 EE 00 83 30 40 " + EndOfTrack});
         T.PlayUntilSounding();
         T.options->PianoChannels1->BoxClicked(1);
         ASSERT_FALSE(T.main->MidiFile1->GetTrack(0)->Active());
         TMyMidiTrack* first = T.main->MidiFile1->GetTrack(0);
         T.ToggleTrack(0);
         ASSERT_TRUE(first->Active());
         ASSERT_FALSE(T.options->PianoChannels1->GetChannelActive(1));
         ASSERT_EQ(SoundAfter(T.fake->Log()).PedalsDown, (std::vector<int>{1}));
         T.main->actStop->Execute();
     }, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Paths, Silencing, ::testing::ValuesIn(Silencings),
                         [](const ::testing::TestParamInfo<TSilencing>& info) { return std::string(info.param.Name); });

TEST_F(Heard, AChannelClearedInASongOfOneTrackStaysQuietWhileItsOtherChannelsPlayOn)
{
    // Channels 1 and 3 strike a note each on the second beat and again on the third.
    OpenSong({"83 60 91 4C 5E 00 93 30 50 83 60 91 4F 51 00 93 32 52 83 60 81 4C 40 00 81 4F 40 00 83 30 40 00 83 32 40 " + EndOfTrack}, 0);
    clock.Hold();
    main->actPlay->Execute();
    ASSERT_TRUE(PlayOn(600, 576));
    ASSERT_EQ(SoundAfter(fake->Log()).Notes, (std::vector<std::string>{"91 4C", "93 30"}));
    options->PianoChannels1->BoxClicked(1);
    EXPECT_EQ(SoundAfter(fake->Log()).Notes, (std::vector<std::string>{"93 30"}));
    clock.Release();
    ASSERT_TRUE(PumpUntil([this] { return main->MidiPlayer1->Status() == stStop; }));
    EXPECT_EQ(CountSent(PackedShort(0x93, 0x32, 0x52)), 1);
    EXPECT_EQ(CountSent(PackedShort(0x91, 0x4F, 0x51)), 0);
    // Checked again, the channel plays with the others.
    options->PianoChannels1->BoxClicked(1);
    ASSERT_TRUE(main->MidiFile1->GetTrack(0)->Active());
    main->actPlay->Execute();
    ASSERT_TRUE(PumpUntil([this] { return main->MidiPlayer1->Status() == stStop; }));
    EXPECT_EQ(CountSent(PackedShort(0x91, 0x4F, 0x51)), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Heard, ResumingPressesThePedalAgainWhereTheSongHoldsIt)
{
    OpenSong({PedalledNotes + EndOfTrack});
    PlayUntilSounding();
    main->actPlay->Execute(); // Pause
    ASSERT_TRUE(SoundAfter(fake->Log()).PedalsDown.empty());
    const std::size_t mark = fake->ShortsSent(0).size();
    main->actPlay->Execute(); // Resume: every channel silenced, then the song's pedal down again
    ASSERT_EQ(main->MidiPlayer1->Status(), stPlaying);
    const std::vector<std::uint32_t> resumed = SentSince(mark);
    EXPECT_EQ(std::count(resumed.begin(), resumed.end(), PackedShort(0xB1, 64, 127)), 1);
    EXPECT_EQ(SoundAfter(fake->Log()).PedalsDown, (std::vector<int>{1}));
    // Stopped, it stays up.
    main->actStop->Execute();
    EXPECT_TRUE(SoundAfter(fake->Log()).PedalsDown.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(Heard, ALongSystemExclusiveMessageHoldsNoTickUpAndNothingOvertakesIt)
{
    // 3000 bytes, as a driver sends them in about a second, then a note at the same tick.
    std::string dump = "43 10 00";
    for (int i = 0; i < 2996; ++i) dump += " 11";
    dump += " F7";
    OpenSong({"00 F0 97 38 " + dump + " 00 90 3C 64 83 60 80 3C 40 " + EndOfTrack});
    fake->SetLongDelay(std::chrono::milliseconds(1500));
    bool checked = false;
    std::size_t completedAtTheTick = 0;
    int resetsAtTheTick = 0;
    const auto shown = main->MidiPlayer1->OnUpdateEvent;
    main->MidiPlayer1->OnUpdateEvent = [&](TObject* Sender, std::uint32_t Ms) {
        // The tick that handed the message to the driver has returned.
        if (!checked && fake->CountCalls("midiOutLongMsg") > 0) {
            checked = true;
            completedAtTheTick = fake->LongsSent(0).size();
            resetsAtTheTick = fake->CountCalls("midiOutReset");
        }
        shown(Sender, Ms);
    };
    main->actPlay->Execute();
    ASSERT_TRUE(PumpUntil([this] { return main->MidiPlayer1->Status() == stStop; }, 60000));
    ASSERT_TRUE(checked);
    EXPECT_EQ(completedAtTheTick, 0u) << "the tick waited for the driver";
    EXPECT_EQ(resetsAtTheTick, 0);
    std::vector<std::uint8_t> expected = {0xF0};
    const std::string bytes = test::Hex(dump);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(fake->LongsSent(0), (std::vector<std::vector<std::uint8_t>>{expected}));
    // The note played after it reached the instrument after it.
    const std::size_t sent = LogIndex("midiOutLongMsg(0, 3001) = 0");
    const std::size_t released = LogIndex("midiOutUnprepareHeader(0, 3001) = 0");
    const std::size_t note = LogIndex("midiOutShortMsg(0, $00643C90) = 0");
    EXPECT_LT(sent, released);
    EXPECT_LT(released, note);
    EXPECT_LT(note, fake->Log().size());
    EXPECT_TRUE(errors.empty());
}

// A press on the roll's notes while the player does not play: they sound while it is held.
class RollPress : public Heard, public ::testing::WithParamInterface<bool> {
public:
    // Sends a left-button message to the roll at Tick, in the middle of the notes area, and paints.
    void MouseAt(UINT Message, int Tick)
    {
        const TKVPianoRollGeometry g = roll->PianoRoll1->Geometry();
        int x = g.NotesRect().Left;
        while (x < g.NotesRect().Right && g.TimeOfX(x) < Tick) ++x;
        const TRect area = g.NotesRect();
        SendMessageW(roll->PianoRoll1->PaintBox()->Handle(), Message, Message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                     MAKELPARAM(x, (area.Top + area.Bottom) / 2));
        roll->PianoRoll1->PaintBox()->Repaint();
        Pump();
    }
};

TEST_P(RollPress, EndsWhatItSoundedWhenTheButtonIsReleased)
{
    const bool paused = GetParam();
    OpenSong({PedalledNotes + EndOfTrack});
    if (paused) {
        PlayUntilSounding();
        main->actPlay->Execute();
        ASSERT_EQ(main->MidiPlayer1->Status(), stPaused);
    }
    ShowRoll();
    const std::size_t mark = fake->ShortsSent(0).size();
    MouseAt(WM_LBUTTONDOWN, 1440);
    const std::vector<std::uint32_t> pressed = SentSince(mark);
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), PackedShort(0x91, 0x4C, 0x5E)), 1);
    EXPECT_EQ(SoundAfter(fake->Log()).Notes.size(), 2u);
    MouseAt(WM_LBUTTONUP, 1440);
    EXPECT_EQ(SoundAfter(fake->Log()).Notes, (std::vector<std::string>{}));
    EXPECT_TRUE(main->PianoKeyboard1->PressedKeys().empty());
    // Painted again under the cursor, the notes stay silent.
    roll->PianoRoll1->PaintBox()->Repaint();
    Pump();
    EXPECT_EQ(SoundAfter(fake->Log()).Notes, (std::vector<std::string>{}));
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(PlayerAt, RollPress, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Paused" : "Idle"; });

TEST_F(Heard, ASongOpenedByARelativeNameIsRememberedByItsFullName)
{
    const std::filesystem::path song = folder / "relative.mid";
    std::ofstream(song, std::ios::binary) << test::Header(1, 1, 480) + test::Chunk("MTrk", test::Hex(EndOfTrack));
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    SetCurrentDirectoryW(folder.wstring().c_str());
    main->OpenMidiFile("relative.mid");
    SetCurrentDirectoryW(before);
    EXPECT_EQ(main->MidiFile1->FileName(), song.string());
    // Written at the end, it opens from any folder at the next start.
    options.reset();
    EXPECT_EQ(TIniFile(settings).ReadString("Common", "LastFile", ""), song.string());
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace kv
