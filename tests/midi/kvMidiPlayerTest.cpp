// The player on a manual clock: position, due events, chase, pause and continue, the timer's
// period and its balance, failures inside a tick.
#include "midi/kvMidiPlayer.h"

#include "base/ExceptionHandler.h"
#include "base/Exceptions.h"
#include "midi/kvManualMidiTimer.h"
#include "midi/kvMidiFileBuilder.h"
#include "midi/kvMidiPlayerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

using test::AddTrack;
using test::Describe;
using test::EndOfTrack;
using test::Meta;
using test::NoteOff;
using test::NoteOn;
using test::Tempo;
using test::TManualMidiTimer;

class MidiPlayerTest : public ::testing::Test {
protected:
    MidiPlayerTest()
    {
        test::SetPulses(song, 480);
        player.SetMidiFile(&song);
        player.OnMidiEvent = [this](TKVMidiEvent* e) { handedOut.push_back(Describe(*e)); };
        player.OnSpeedChange = [this](int bpm) { speeds.push_back(bpm); };
        player.OnStatusChange = [this](TKVStatus s) { statuses.push_back(s); };
    }

    TManualMidiTimer timer;
    TKVMidiFile song{nullptr};
    TKVMidiPlayer player{nullptr, timer};
    std::vector<std::string> handedOut;
    std::vector<int> speeds;
    std::vector<TKVStatus> statuses;
};

TEST_F(MidiPlayerTest, PositionAfterOneSecond)
{
    AddTrack(song, test::OnlyEndAt(1 << 24));
    struct Case {
        double ratio;
        double ticks;
    };
    for (const Case c : {Case{1.0, 960.0}, Case{0.5, 480.0}, Case{2.0, 1920.0}}) {
        player.SetSpeedRatio(c.ratio);
        player.Play();
        timer.Run(1000);
        EXPECT_NEAR(player.CurrentTime(), c.ticks, 1e-6) << c.ratio;
        EXPECT_EQ(player.Speed(), 120) << "no tempo event: the file format's default";
        player.Stop();
    }
}

TEST_F(MidiPlayerTest, EventIsDueOnlyOnceItsTickLiesBelowTheRoundedPosition)
{
    test::SetPulses(song, 250); // 2 ms per tick at 120 bpm
    std::vector<test::Timed> events;
    events.push_back({0, NoteOn(60, 0)});
    events.push_back({1, NoteOn(61, 0)});
    events.push_back({2, NoteOn(62, 0)});
    AddTrack(song, std::move(events));
    player.Play();
    EXPECT_TRUE(handedOut.empty()) << "Play itself hands nothing out";
    struct Step {
        std::uint32_t ms;       // clock after the tick
        std::size_t handedOut;  // position ms / 2, rounded half to even
    };
    for (const Step s : {Step{1, 0}, Step{2, 1}, Step{3, 2}, Step{5, 2}, Step{6, 3}}) {
        timer.Tick(s.ms - timer.Now());
        EXPECT_EQ(handedOut.size(), s.handedOut) << "at " << s.ms << " ms";
    }
}

TEST_F(MidiPlayerTest, DueEventsGoOutTrackByTrack)
{
    std::vector<test::Timed> first;
    first.push_back({50, NoteOn(60, 0)});
    first.push_back({90, NoteOff(60, 0)});
    AddTrack(song, std::move(first));
    std::vector<test::Timed> second;
    second.push_back({10, NoteOn(70, 0)});
    second.push_back({80, NoteOff(70, 0)});
    AddTrack(song, std::move(second));
    player.Play();
    timer.Tick(100);
    EXPECT_EQ(handedOut, (std::vector<std::string>{"50:144:60", "90:128:60", "10:144:70", "80:128:70"}));
}

TEST_F(MidiPlayerTest, InactiveTrackStillChangesTheTempo)
{
    std::vector<test::Timed> conductor;
    conductor.push_back({0, Tempo(60)});
    conductor.push_back({0, NoteOn(40, 0)});
    AddTrack(song, std::move(conductor)).SetActive(false);
    std::vector<test::Timed> melody;
    melody.push_back({0, NoteOn(60, 0)});
    AddTrack(song, std::move(melody));
    player.Play();
    timer.Tick(10);
    EXPECT_EQ(player.Speed(), 60);
    EXPECT_EQ(speeds, std::vector<int>{60});
    EXPECT_EQ(handedOut, std::vector<std::string>{"0:144:60"});
    // From now on the position moves at 60 bpm: 480 ticks a second.
    const double before = player.CurrentTime();
    timer.Run(1000);
    EXPECT_NEAR(player.CurrentTime() - before, 480.0, 1e-6);
}

// A tempo of 0 has no speed: playing it, or chasing past it, leaves the tempo before it in force
// and raises nothing.
TEST_F(MidiPlayerTest, ATempoOf0LeavesTheTempoBeforeIt)
{
    std::vector<test::Timed> conductor;
    conductor.push_back({0, Tempo(60)});
    conductor.push_back({10, Meta(0x51, std::string(3, '\0'))});
    conductor.push_back({20, NoteOn(60, 0)});
    conductor.push_back({1000, EndOfTrack()});
    AddTrack(song, std::move(conductor));
    std::vector<std::string> reported;
    SetApplicationExceptionHandler([&](std::exception_ptr) { reported.push_back("raised"); });
    player.Play();
    timer.Run(100);
    EXPECT_EQ(player.Status(), stPlaying);
    EXPECT_EQ(handedOut, (std::vector<std::string>{"meta:81", "meta:81", "20:144:60"}));
    EXPECT_EQ(player.Speed(), 60);
    EXPECT_EQ(speeds, std::vector<int>{60});
    player.SetCurrentTime(15.0);
    player.SetCurrentTime(30.0);
    EXPECT_EQ(player.Speed(), 60);
    EXPECT_EQ(player.Status(), stPlaying);
    SetApplicationExceptionHandler(nullptr);
    EXPECT_TRUE(reported.empty());
}

TEST_F(MidiPlayerTest, SeekBackChasesTheStateWithoutSounding)
{
    std::vector<test::Timed> conductor;
    conductor.push_back({0, Tempo(100)});
    conductor.push_back({0, Meta(0x58, test::Bytes({3, 2, 24, 8}))});
    conductor.push_back({1000, Tempo(200)});
    conductor.push_back({1000, Meta(0x58, test::Bytes({6, 3, 24, 8}))});
    AddTrack(song, std::move(conductor));
    std::vector<test::Timed> melody;
    melody.push_back({100, NoteOn(60, 0)});
    melody.push_back({600, NoteOn(62, 0)});
    melody.push_back({1500, NoteOn(64, 0)});
    AddTrack(song, std::move(melody));
    std::vector<std::string> meters;
    player.OnMeterChange = [&](const std::string& m) { meters.push_back(m); };

    player.Play();
    timer.Run(2000);
    ASSERT_EQ(player.Speed(), 200);
    ASSERT_EQ(player.Meter(), "6/8");
    handedOut.clear();
    speeds.clear();
    meters.clear();

    player.SetCurrentTime(500); // to the millisecond: 0.625 ms per tick at 200 bpm
    EXPECT_NEAR(player.CurrentTime(), 500.0, 1.0);
    EXPECT_TRUE(handedOut.empty()) << "chasing sounds nothing";
    EXPECT_EQ(player.Speed(), 100);
    EXPECT_EQ(player.Meter(), "3/4");
    EXPECT_EQ(speeds, (std::vector<int>{120, 100}));
    EXPECT_EQ(meters, (std::vector<std::string>{"4/4", "3/4"}));
    EXPECT_FALSE(song.GetTrack(0)->TrackEnd());

    timer.Tick(10);
    EXPECT_TRUE(handedOut.empty()) << "the note at 100 lies behind the new position";
    timer.Run(200); // 1.25 ms per tick at 100 bpm: about tick 660
    EXPECT_EQ(handedOut, std::vector<std::string>{"600:144:62"});
}

TEST_F(MidiPlayerTest, SeekBackAfterSpeedChangeNeverJumps)
{
    timer.SetNow(0xFFFFF000u); // the tick count wraps during the song
    AddTrack(song, test::OnlyEndAt(1 << 24));
    player.SetSpeedRatio(2.0);
    player.Play();
    timer.Run(10000);
    ASSERT_NEAR(player.CurrentTime(), 19200.0, 1e-6);

    player.SetSpeedRatio(0.5); // the seek's milliseconds now lie before the song's start
    player.SetCurrentTime(0);
    EXPECT_NEAR(player.CurrentTime(), 0.0, 0.5);
    timer.Tick(10);
    EXPECT_NEAR(player.CurrentTime(), 4.8, 0.5);

    player.SetSpeedRatio(1.0);
    player.SetCurrentTime(9600);
    EXPECT_NEAR(player.CurrentTime(), 9600.0, 0.5);
    timer.Tick(1000);
    EXPECT_NEAR(player.CurrentTime(), 10560.0, 0.5);
}

TEST_F(MidiPlayerTest, SeekLandingOnMillisecondZeroKeepsItsTick)
{
    AddTrack(song, test::OnlyEndAt(1 << 24));
    player.SetSpeedRatio(2.0);
    player.Play();
    timer.Run(1000); // 1920 ticks
    player.SetSpeedRatio(1.0);
    player.SetCurrentTime(960); // 1000 ms back at the new speed: exactly millisecond 0
    EXPECT_NEAR(player.CurrentTime(), 960.0, 0.5);
}

TEST_F(MidiPlayerTest, PauseAndContinueKeepThePosition)
{
    std::vector<test::Timed> melody;
    melody.push_back({240, NoteOn(60, 0)});
    melody.push_back({720, NoteOn(62, 0)});
    AddTrack(song, std::move(melody));
    for (auto pauseWith : {&TKVMidiPlayer::Pause, &TKVMidiPlayer::Stop}) {
        handedOut.clear();
        player.Play();
        timer.Run(500);
        (player.*pauseWith)();
        const double paused = player.CurrentTime();
        timer.SetNow(timer.Now() + 5000);
        timer.Tick(10); // the timer is gone: nothing moves
        EXPECT_EQ(player.CurrentTime(), paused);
        player.ContinuePlaying();
        EXPECT_EQ(player.CurrentTime(), paused);
        timer.Run(300);
        EXPECT_NEAR(player.CurrentTime(), paused + 288.0, 1e-6);
        EXPECT_EQ(handedOut, (std::vector<std::string>{"240:144:60", "720:144:62"}));
        player.Stop();
    }
    player.Play();
    EXPECT_EQ(player.CurrentTime(), 0.0) << "Play starts at the beginning";
}

// Starting, continuing and seeking take time of their own: the status handlers (the window
// shows the new state), the timer's start, the chase (which tells the speed handlers). The song's
// clock starts after that work, so that it does not make the first events late.
TEST_F(MidiPlayerTest, TheSongsClockStartsAfterTheWorkBeforeTheFirstTick)
{
    std::vector<test::Timed> melody;
    melody.push_back({0, Tempo(100)});        // 1.25 ms per tick once handed out; 120 bpm before
    melody.push_back({40, NoteOn(60, 0)});
    melody.push_back({1200, NoteOn(62, 0)});
    AddTrack(song, std::move(melody));
    bool starting = false;
    player.OnStatusChange = [&](TKVStatus) { if (starting) timer.SetNow(timer.Now() + 30); };
    player.OnSpeedChange = [&](int) { if (starting) timer.SetNow(timer.Now() + 25); };
    struct Case {
        const char* What;
        std::function<void()> Before, Start;
        std::function<double()> From;  // the song's tick where the start puts the player
        double TicksIn10Ms;          // at the speed the start leaves
        const char* NotYetHandedOut; // the next event after the start
    };
    const Case cases[] = {
        {"play", [] {}, [this] { player.Play(); }, [] { return 0.0; }, 9.6, "40:144:60"},
        {"continue after a pause",
         [this] {
             player.Play();
             timer.Run(100);
             player.Pause();
             timer.SetNow(timer.Now() + 5000);
         },
         [this] { player.ContinuePlaying(); }, [this] { return player.CurrentTime(); }, 8.0, "1200:144:62"},
        {"seek while playing",
         [this] {
             player.Play();
             timer.Run(100);
         },
         [this] { player.SetCurrentTime(1160); }, [] { return 1160.0; }, 8.0, "1200:144:62"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Before();
        handedOut.clear();
        const double from = c.From();
        timer.StartTakesMs = 40;
        starting = true;
        c.Start();
        starting = false;
        timer.StartTakesMs = 0;
        EXPECT_NEAR(player.CurrentTime(), from, 0.5);
        timer.Tick(10);
        EXPECT_NEAR(player.CurrentTime(), from + c.TicksIn10Ms, 0.5);
        EXPECT_EQ(std::count(handedOut.begin(), handedOut.end(), c.NotYetHandedOut), 0);
        player.Stop();
    }
}

TEST_F(MidiPlayerTest, NewSongDoesNotInheritTheTempo)
{
    std::vector<test::Timed> slow;
    slow.push_back({0, Tempo(60)});
    AddTrack(song, std::move(slow));
    player.Play();
    timer.Tick(10);
    ASSERT_EQ(player.Speed(), 60);
    player.Stop();

    TKVMidiFile second(nullptr);
    test::SetPulses(second, 480);
    std::vector<test::Timed> notes;
    notes.push_back({0, NoteOn(60, 0)});
    AddTrack(second, std::move(notes));
    player.SetMidiFile(&second);
    speeds.clear();
    player.Play();
    EXPECT_EQ(player.Speed(), 120);
    EXPECT_EQ(speeds, std::vector<int>{120});
    timer.Run(1000);
    EXPECT_NEAR(player.CurrentTime(), 960.0, 1e-6);
}

TEST_F(MidiPlayerTest, SongWithoutPulsesCannotStart)
{
    AddTrack(song, {});
    song.SetFileName("broken.mid");
    const std::vector<std::function<void()>> starts = {
        [&] { player.Play(); }, [&] { player.ContinuePlaying(); }, [&] { player.StartRecording(); },
        [&] { player.ContinueRecording(); }};
    // A division of SMPTE frames (-25 frames per second, 40 ticks per frame) is no tempo either.
    const std::pair<int, std::string> divisions[] = {
        {0, "its pulses per quarter note are 0."},
        {-1, "its pulses per quarter note are -1."},
        {0xE728, "its time is counted in SMPTE frames (25 frames per second, 40 ticks per frame)."}};
    for (const auto& [ppq, fault] : divisions) {
        test::SetPulses(song, ppq);
        for (const auto& start : starts) {
            try {
                start();
                ADD_FAILURE() << "started with " << ppq << " pulses per quarter note";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Cannot play the song \"broken.mid\": " + fault);
            }
            EXPECT_EQ(player.Status(), stReady);
        }
        EXPECT_THROW(player.SetCurrentTime(100), Exception);
    }
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(timer.Calls.empty());
}

// A song of no event would play for ever: no track ever reaches its end.
TEST_F(MidiPlayerTest, SongWithNothingToPlayDoesNotStart)
{
    song.SetFileName("empty.mid");
    const std::vector<std::function<void()>> starts = {[&] { player.Play(); }, [&] { player.ContinuePlaying(); }};
    for (const bool withEmptyTrack : {false, true}) {
        SCOPED_TRACE(withEmptyTrack ? "a track without events" : "no track");
        if (withEmptyTrack) AddTrack(song, {});
        for (const auto& start : starts) {
            try {
                start();
                ADD_FAILURE() << "started";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Cannot play the song \"empty.mid\": it holds nothing to play.");
            }
            EXPECT_EQ(player.Status(), stReady);
        }
    }
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(timer.Calls.empty());
}

// A key struck again while it sounds, as a plectrum part does: every note-on the file holds is
// played, and the one note-off after them.
TEST_F(MidiPlayerTest, EveryNoteOnReadIsPlayed)
{
    TMemoryStream stream;
    test::Fill(stream, test::Header(0, 1, 96) +
                           test::Chunk("MTrk", test::Hex("00 9F 3B 50  60 9F 3B 50  60 9F 3B 50  60 9F 3B 00  60 FF 2F 00")));
    song.ReadFile(stream);
    player.Play();
    timer.Run(2100);
    EXPECT_EQ(handedOut, (std::vector<std::string>{"0:159:59", "96:159:59", "192:159:59", "288:159:59", "meta:47"}));
}

TEST_F(MidiPlayerTest, TimerPeriodRule)
{
    AddTrack(song, test::OnlyEndAt(1 << 24));
    struct Case {
        std::optional<TKVTimerCaps> caps;
        std::uint32_t period;
    };
    const Case cases[] = {
        {TKVTimerCaps{1, 1000000}, 10}, {TKVTimerCaps{10, 10}, 10}, {TKVTimerCaps{16, 1000000}, 16},
        {TKVTimerCaps{1, 5}, 5},        {TKVTimerCaps{11, 5}, 11},  {std::nullopt, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimerPeriodFor(c.caps), c.period);
        timer.Caps = c.caps;
        timer.Calls.clear();
        player.Play();
        player.Stop();
        const std::string p = std::to_string(c.period);
        EXPECT_EQ(timer.Calls, (std::vector<std::string>{"BeginPeriod " + p, "SetEvent " + p,
                                                          "KillEvent " + timer.Calls[2].substr(10), "EndPeriod " + p}));
        EXPECT_EQ(player.TimerPeriod(), static_cast<std::int32_t>(c.period));
    }
}

TEST(MidiPlayerTimerTest, TimersAndPeriodsBalancedInEverySequence)
{
    using Op = void (TKVMidiPlayer::*)();
    struct Case {
        const char* name;
        std::vector<Op> ops;
    };
    const Case cases[] = {
        {"play, destroy", {&TKVMidiPlayer::Play}},
        {"play twice", {&TKVMidiPlayer::Play, &TKVMidiPlayer::Play}},
        {"play, pause, stop", {&TKVMidiPlayer::Play, &TKVMidiPlayer::Pause, &TKVMidiPlayer::Stop}},
        {"play, pause, continue, stop",
         {&TKVMidiPlayer::Play, &TKVMidiPlayer::Pause, &TKVMidiPlayer::ContinuePlaying, &TKVMidiPlayer::Stop}},
        {"play, stop, stop", {&TKVMidiPlayer::Play, &TKVMidiPlayer::Stop, &TKVMidiPlayer::Stop}},
        {"continue while playing", {&TKVMidiPlayer::Play, &TKVMidiPlayer::ContinuePlaying}},
        {"record, pause, continue, destroy",
         {&TKVMidiPlayer::StartRecording, &TKVMidiPlayer::Pause, &TKVMidiPlayer::ContinueRecording}},
        {"stop without start", {&TKVMidiPlayer::Stop}},
    };
    for (bool canStart : {true, false}) {
        for (const Case& c : cases) {
            TManualMidiTimer timer;
            timer.CanStart = canStart;
            TKVMidiFile song(nullptr);
            test::SetPulses(song, 480);
            AddTrack(song, test::OnlyEndAt(1 << 24));
            {
                TKVMidiPlayer player(nullptr, timer);
                player.SetMidiFile(&song);
                for (Op op : c.ops) {
                    (player.*op)();
                    EXPECT_LE(timer.RunningTimers(), 1) << c.name;
                    EXPECT_LE(timer.PeriodsBegun(), 1) << c.name;
                }
            }
            EXPECT_EQ(timer.RunningTimers(), 0) << c.name;
            EXPECT_EQ(timer.PeriodsBegun(), 0) << c.name;
            EXPECT_EQ(timer.Windows(), 0) << c.name;
            int sets = 0, kills = 0;
            for (const std::string& call : timer.Calls) {
                sets += call.starts_with("SetEvent");
                kills += call.starts_with("KillEvent");
            }
            EXPECT_EQ(kills, canStart ? sets : 0) << c.name;
        }
    }
}

TEST_F(MidiPlayerTest, TicksAfterStopDoNothing)
{
    AddTrack(song, test::OnlyEndAt(1 << 24));
    int updates = 0;
    player.OnUpdateEvent = [&](TObject* sender, std::uint32_t) {
        EXPECT_EQ(sender, &player);
        ++updates;
    };
    player.Play();
    timer.Tick(10);
    EXPECT_EQ(updates, 1);
    timer.SetNow(timer.Now() + 10);
    timer.Fire(); // posted before the stop, delivered after it
    player.Stop();
    const double stoppedAt = player.CurrentTime();
    timer.Deliver();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(player.CurrentTime(), stoppedAt);
}

TEST_F(MidiPlayerTest, FailureInATickStopsThePlayerAndIsReported)
{
    std::vector<test::Timed> melody;
    melody.push_back({0, NoteOn(60, 0)});
    melody.push_back({100, NoteOn(62, 0)});
    AddTrack(song, std::move(melody));
    std::vector<std::string> reported;
    SetApplicationExceptionHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            reported.push_back(e.Message());
        }
    });
    player.OnMidiEvent = [](TKVMidiEvent*) { throw Exception("output failed"); };
    player.Play();
    timer.Tick(10);
    SetApplicationExceptionHandler(nullptr);

    EXPECT_EQ(reported, std::vector<std::string>{"output failed"});
    EXPECT_EQ(player.Status(), stStop);
    EXPECT_EQ(statuses, (std::vector<TKVStatus>{stPlaying, stStop}));
    EXPECT_EQ(timer.RunningTimers(), 0);
    EXPECT_EQ(timer.PeriodsBegun(), 0);
}

TEST_F(MidiPlayerTest, EndOfTrackAndVolumeEffects)
{
    std::vector<test::Timed> melody;
    melody.push_back({0, test::MakeEvent(0xB3, 7, 90, 0)});
    melody.push_back({10, EndOfTrack()});
    TMyMidiTrack& track = AddTrack(song, std::move(melody));
    std::vector<std::string> effects;
    player.OnVolumeChange = [&](int channel, int value) {
        effects.push_back("volume " + std::to_string(channel) + " " + std::to_string(value));
    };
    player.OnReadyEvent = [&](int index) { effects.push_back("ready " + std::to_string(index)); };
    player.Play();
    timer.Tick(5);
    EXPECT_FALSE(track.TrackEnd());
    timer.Tick(10);
    EXPECT_TRUE(track.TrackEnd());
    EXPECT_EQ(effects, (std::vector<std::string>{"volume 3 90", "ready 0"}));
    EXPECT_EQ(handedOut, (std::vector<std::string>{"0:179:7", "meta:47"}));
}

// The owner silences the outputs when the song stops. Whatever stops it within a tick (a track's
// end, a handler), nothing due later in that tick goes out after the silence, where it would
// sound for ever.
TEST_F(MidiPlayerTest, NothingGoesOutAfterAStopWithinATick)
{
    struct Case {
        const char* what;
        bool stopAtTheEnd;    // the ready event stops the song
        bool stopAtTheNote62; // the event handler stops it after the note-on 62
    };
    for (const Case c : {Case{"stopped by its end", true, false}, Case{"stopped by a handler", false, true}}) {
        SCOPED_TRACE(c.what);
        TKVMidiFile tickSong(nullptr);
        test::SetPulses(tickSong, 480);
        std::vector<test::Timed> events;
        events.push_back({0, NoteOn(60, 0)});
        events.push_back({50, NoteOff(60, 0)});
        events.push_back({100, NoteOn(62, 0)});
        events.push_back({100, EndOfTrack()});
        events.push_back({100, NoteOn(64, 0)});
        events.push_back({150, NoteOff(62, 0)});
        events.push_back({150, NoteOff(64, 0)});
        AddTrack(tickSong, std::move(events));
        player.SetMidiFile(&tickSong);
        handedOut.clear();
        const auto silence = [&] {
            player.Stop();
            handedOut.push_back("all notes off");
        };
        player.OnMidiEvent = [&](TKVMidiEvent* e) {
            handedOut.push_back(Describe(*e));
            if (c.stopAtTheNote62 && e->Event() == 0x90 && e->Data1() == 62) silence();
        };
        player.OnReadyEvent = [&](int) {
            if (c.stopAtTheEnd) silence();
        };
        player.Play();
        timer.Tick(10);
        ASSERT_EQ(handedOut, std::vector<std::string>{"0:144:60"});
        timer.Tick(200); // the note-on 62, the end and the note-on 64 are due in this one tick
        EXPECT_EQ(player.Status(), stStop);
        ASSERT_FALSE(handedOut.empty());
        EXPECT_EQ(handedOut.back(), "all notes off");
        EXPECT_EQ(std::count(handedOut.begin(), handedOut.end(), "100:144:64"), 0);
        player.SetMidiFile(&song);
    }
}

TEST_F(MidiPlayerTest, VolumeAndProgramWhileNotRecording)
{
    player.SetVolume(2, 100);
    player.SetPatches(5, 300);
    EXPECT_EQ(handedOut, (std::vector<std::string>{"0:178:7", "0:197:44"}));
    EXPECT_EQ(player.Patches(), 300);
    EXPECT_EQ(song.TrackCount(), 0);
}

TEST(MidiPlayerOwnershipTest, OwnedPlayerEndsItsTimerWithTheOwner)
{
    TManualMidiTimer timer;
    TKVMidiFile song(nullptr);
    test::SetPulses(song, 480);
    AddTrack(song, test::OnlyEndAt(1 << 24));
    {
        TComponent owner(nullptr);
        auto* player = new TKVMidiPlayer(&owner, timer); // freed by its owner
        player->SetMidiFile(&song);
        player->Play();
        EXPECT_EQ(timer.RunningTimers(), 1);
    }
    EXPECT_EQ(timer.RunningTimers(), 0);
    EXPECT_EQ(timer.PeriodsBegun(), 0);
}

TEST_F(MidiPlayerTest, AnEditWhilePlayingNeitherSkipsNorRepeatsEventsNorLeavesANoteSounding)
{
    // One track of quarter notes 60, 61, ... (each note-off at the next note's start); at 1050 ms
    // the position is tick 1008: notes 60 and 61 are over, 62 sounds.
    // Each case edits the track as the roll, the list or the editor would, re-sorts it and tells
    // the song's watchers.
    struct Case {
        const char* what;
        std::function<void(TMyMidiTrack&)> edit;
        std::vector<std::string> after; // handed out after the edit, to the end
    };
    const auto noteOn = [](TMyMidiTrack& track, int pitch) {
        for (int i = 0; i < track.TrackEventCount(); ++i)
            if (track.GetEvent(i)->EventType() == etOn && track.GetEvent(i)->Data1() == pitch) return track.GetEvent(i);
        return static_cast<TKVMidiEvent*>(nullptr);
    };
    const Case cases[] = {
        {"a note played before is deleted",
         [&](TMyMidiTrack& t) { t.DelEvent(noteOn(t, 60), true); },
         {"1440:128:62", "1440:144:63", "1920:128:63", "meta:47"}},
        {"a later note is moved before the position",
         [&](TMyMidiTrack& t) {
             TKVMidiEvent* on = noteOn(t, 63);
             on->SetStartTime(100);
             on->RelatedEvent()->SetStartTime(200);
         },
         {"1440:128:62", "meta:47"}},
        {"the sounding note is deleted: it ends at once",
         [&](TMyMidiTrack& t) { t.DelEvent(noteOn(t, 62), true); },
         {"0:128:62", "1440:144:63", "1920:128:63", "meta:47"}},
        {"the sounding note's end is moved before the position: it ends at once",
         [&](TMyMidiTrack& t) { noteOn(t, 62)->RelatedEvent()->SetStartTime(500); },
         {"0:128:62", "1440:144:63", "1920:128:63", "meta:47"}},
        // A note-off of its key lies ahead all the same: that of the note struck later.
        {"the sounding note is deleted and its key struck later: it ends at once",
         [&](TMyMidiTrack& t) {
             t.DelEvent(noteOn(t, 62), true);
             t.AddEvent(NoteOn(62, 1600), NoteOff(62, 1700));
         },
         {"0:128:62", "1440:144:63", "1600:144:62", "1700:128:62", "1920:128:63", "meta:47"}},
        {"the sounding note is moved two keys up, its key struck later: it ends at once at the pitch it sounds",
         [&](TMyMidiTrack& t) {
             TKVMidiEvent* on = noteOn(t, 62);
             t.AddEvent(NoteOn(62, 1600), NoteOff(62, 1700));
             on->SetData1(64);
             on->RelatedEvent()->SetData1(64);
         },
         {"0:128:62", "1440:128:64", "1440:144:63", "1600:144:62", "1700:128:62", "1920:128:63", "meta:47"}},
        {"a played note is moved after the position: it sounds again there",
         [&](TMyMidiTrack& t) {
             TKVMidiEvent* on = noteOn(t, 60);
             on->SetStartTime(1600);
             on->RelatedEvent()->SetStartTime(1700);
         },
         {"1440:128:62", "1440:144:63", "1600:144:60", "1700:128:60", "1920:128:63", "meta:47"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        song.ResetFile();
        test::SetPulses(song, 480);
        std::vector<test::Timed> events;
        for (int n = 0; n < 4; ++n) {
            events.push_back({n * 480, NoteOn(60 + n, 0)});
            events.push_back({(n + 1) * 480, NoteOff(60 + n, 0)});
        }
        events.push_back({1920, EndOfTrack()});
        TMyMidiTrack& track = AddTrack(song, std::move(events));
        track.CalcOffEvents();
        player.Play();
        timer.Run(1050);
        ASSERT_EQ(handedOut, (std::vector<std::string>{"0:144:60", "480:128:60", "480:144:61", "960:128:61", "960:144:62"}));
        handedOut.clear();
        c.edit(track);
        track.UpdateDeltaTime();
        song.Watchers().EventsChanged(nullptr);
        timer.Run(1100);
        EXPECT_EQ(handedOut, c.after);
        player.Stop();
        handedOut.clear();
    }
}

// The song's sustain pedal where playing goes on, and the notes and pedals of tracks switched off.
class MidiPlayerPedalTest : public MidiPlayerTest {
protected:
    MidiPlayerPedalTest()
    {
        // Track 0 holds the pedal on channel 0 from tick 0 to 1000, lets it up, and presses it
        // again at 3000; track 1 plays a note on channel 1 and never uses the pedal.
        std::vector<test::Timed> pedalled;
        pedalled.push_back({0, test::MakeEvent(0xB0, 64, 127, 0)});
        pedalled.push_back({10, NoteOn(60, 0)});
        pedalled.push_back({20, NoteOff(60, 0)});
        pedalled.push_back({1000, test::MakeEvent(0xB0, 64, 0, 0)});
        pedalled.push_back({3000, test::MakeEvent(0xB0, 64, 100, 0)});
        pedalled.push_back({3010, NoteOn(62, 0)});
        pedalled.push_back({5000, NoteOff(62, 0)});
        AddTrack(song, std::move(pedalled));
        std::vector<test::Timed> other;
        other.push_back({10, test::MakeEvent(0x91, 50, 90, 0)});
        other.push_back({5000, test::MakeEvent(0x81, 50, 0, 0)});
        AddTrack(song, std::move(other));
        player.OnMidiEvent = [this](TKVMidiEvent* e) {
            sent.push_back(std::to_string(e->Track()) + ":" + std::to_string(e->Event()) + ":" +
                           std::to_string(e->Data1()) + ":" + std::to_string(e->Data2()));
        };
    }
    std::vector<std::string> sent; // "track:status:data1:data2"
};

TEST_F(MidiPlayerPedalTest, ContinuingAndSeekingPressThePedalWhereTheSongHoldsIt)
{
    struct TCase {
        const char* Name;
        std::function<void(TKVMidiPlayer&)> GoOn;
        std::vector<std::string> Expected;
    };
    const TCase cases[] = {
        // Paused at about tick 480: the pedal is down there.
        {"continue", [](TKVMidiPlayer& p) { p.ContinuePlaying(); }, {"0:176:64:127"}},
        {"seek while playing", [](TKVMidiPlayer& p) {
             p.ContinuePlaying();
             p.SetCurrentTime(3500);
         }, {"0:176:64:127", "0:176:64:100"}},
        // Between 1000 and 3000 the pedal is up: nothing to press.
        {"seek to where it is up", [](TKVMidiPlayer& p) {
             p.ContinuePlaying();
             p.SetCurrentTime(2000);
         }, {"0:176:64:127"}},
        // Paused, the seek moves the position only; continuing presses it there.
        {"seek while paused", [](TKVMidiPlayer& p) {
             p.SetCurrentTime(3500);
             p.ContinuePlaying();
         }, {"0:176:64:100"}},
        {"track switched off", [](TKVMidiPlayer& p) {
             p.MidiFile()->GetTrack(0)->SetActive(false);
             p.ContinuePlaying();
         }, {}},
    };
    for (const TCase& c : cases) {
        for (int t = 0; t < song.TrackCount(); ++t) song.GetTrack(t)->SetActive(true);
        player.Play();
        timer.Run(500);
        player.Pause();
        sent.clear();
        c.GoOn(player);
        EXPECT_EQ(sent, c.Expected) << c.Name;
        player.Stop();
    }
}

// A channel silenced in a track: its notes and pedal there end, and nothing more of it is handed
// out, while the track's other channels and the other tracks play on.
TEST_F(MidiPlayerPedalTest, AChannelSilencedInATrackEndsWhatItSoundsThereAndPlaysNoMore)
{
    player.Play();
    timer.Run(500); // tick 480: the pedal of track 0 is down on channel 0; note 50 of track 1 sounds
    player.SetChannelSilenced(0, 0, true);
    player.SetChannelSilenced(1, 0, true); // track 1 plays on channel 1: nothing of it ends
    sent.clear();
    player.EndInactiveTracks();
    EXPECT_EQ(sent, (std::vector<std::string>{"0:176:64:0"}));
    sent.clear();
    player.SetCurrentTime(2900);
    timer.Run(200); // past the pedal at 3000 and note 62 at 3010
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(player.ChannelSilenced(0, 0));
    EXPECT_FALSE(player.ChannelSilenced(0, 1));
    // Played again, the channel takes up its pedal where the song holds it.
    player.SetChannelSilenced(0, 0, false);
    player.SoundPedals();
    EXPECT_EQ(sent, (std::vector<std::string>{"0:176:64:100"}));
    // A song read anew plays on every channel.
    song.Watchers().TracksReplaced(nullptr);
    EXPECT_FALSE(player.ChannelSilenced(1, 0));
}

TEST_F(MidiPlayerPedalTest, TracksSwitchedOffEndTheirNotesAndPedalsOnly)
{
    player.Play();
    timer.Run(500); // tick 480: note 60 ended; the other track's note 50 sounds; the pedal is down
    song.GetTrack(0)->SetActive(false);
    sent.clear();
    player.EndInactiveTracks();
    EXPECT_EQ(sent, (std::vector<std::string>{"0:176:64:0"}));
    // Switched on again and off later: its note 62 sounds by then and is ended.
    song.GetTrack(0)->SetActive(true);
    player.SetCurrentTime(2900);
    ASSERT_EQ(player.Status(), stPlaying);
    timer.Run(200); // past 3010
    song.GetTrack(0)->SetActive(false);
    sent.clear();
    player.EndInactiveTracks();
    EXPECT_EQ(sent, (std::vector<std::string>{"0:128:62:0", "0:176:64:0"}));
    // Once more: no note is ended twice; the pedal goes up again, as the song still holds it.
    sent.clear();
    player.EndInactiveTracks();
    EXPECT_EQ(sent, (std::vector<std::string>{"0:176:64:0"}));
    // Nothing is handed out while the player does not play.
    player.Pause();
    sent.clear();
    song.GetTrack(1)->SetActive(false);
    player.EndInactiveTracks();
    player.SoundPedals();
    EXPECT_TRUE(sent.empty());
}

} // namespace
} // namespace kv
