// Pairing note-ons with note-offs (CalcOffEvents): the cases worth naming, and a differential test
// against a literal transcription of the pairing (a search of the rest of the list for every
// note-on's channel and note, then for each note-on left unended a search for the next note-on or
// note-off of its channel and note).
#include "midi/kvMidiTrack.h"

#include "midi/kvMidiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace kv {
namespace {

using test::MakeEvent;
using test::NoteOff;
using test::NoteOn;

// This is the TimeLength a note-off gets once a note-on has taken it. The literal pairing below
// writes -255 in its place, and the two are compared value for value.
constexpr std::int32_t Marker = TKVMidiEvent::PairedOffMarker;

// Keeps a raw pointer before ownership moves into the track, so a test can check which event a
// link points at. The tests rely on the track keeping the event at that address.
TKVMidiEvent* Add(TMyMidiTrack& track, std::unique_ptr<TKVMidiEvent> event)
{
    TKVMidiEvent* added = event.get();
    track.AddEvent(std::move(event));
    return added;
}

// Counts the modification notices raised during one CalcOffEvents. The callback is cleared
// afterwards because it holds a reference to the local count, and later calls must not reach it.
int CountModifications(TMyMidiTrack& track)
{
    int count = 0;
    track.SetTrackModified([&count](bool) { ++count; });
    track.CalcOffEvents();
    track.SetTrackModified(nullptr);
    return count;
}

// The note-offs are taken in the order the note-ons came. on1 takes the first note-off (0 to 20)
// and on2 the second (10 to 30), so each lasts 20, and both note-offs are marked.
TEST(MidiTrackPairingTest, RepeatedNotesPairInOrder)
{
    TMyMidiTrack track;
    TKVMidiEvent* on1 = Add(track, NoteOn(60, 0));
    TKVMidiEvent* on2 = Add(track, NoteOn(60, 10));
    TKVMidiEvent* off1 = Add(track, NoteOff(60, 20));
    TKVMidiEvent* off2 = Add(track, NoteOff(60, 30));
    track.CalcOffEvents();
    EXPECT_EQ(on1->RelatedEvent(), off1);
    EXPECT_EQ(on1->TimeLength(), 20);
    EXPECT_EQ(on2->RelatedEvent(), off2);
    EXPECT_EQ(on2->TimeLength(), 20);
    EXPECT_EQ(off1->TimeLength(), Marker);
    EXPECT_EQ(off2->TimeLength(), Marker);
}

// A note-on of velocity 0 counts as a note-off, but only on its own channel. The 0x92 event is on
// another channel, so it is not taken and its length stays 0, while the 0x91 one at 48 gives 48 −
// 0.
TEST(MidiTrackPairingTest, VelocityZeroEndsANoteOfItsChannel)
{
    TMyMidiTrack track;
    TKVMidiEvent* on = Add(track, MakeEvent(0x91, 60, 90, 0));
    TKVMidiEvent* otherChannel = Add(track, MakeEvent(0x92, 60, 0, 20));
    TKVMidiEvent* off = Add(track, MakeEvent(0x91, 60, 0, 48));
    track.CalcOffEvents();
    EXPECT_EQ(on->RelatedEvent(), off);
    EXPECT_EQ(on->TimeLength(), 48);
    EXPECT_EQ(otherChannel->TimeLength(), 0) << "not taken";
}

// A format-0 track: channel 1's note at 0, channel 2's note at 16 ending at 32, channel 1's
// note-off never comes. Channel 2's note keeps its own note-off; channel 1's stays unended and
// lasts to the track's end: another channel's note-off does not end it.
TEST(MidiTrackPairingTest, NotesOfSeveralChannelsInOneTrackPairWithinTheirChannel)
{
    TMyMidiTrack track;
    TKVMidiEvent* on1 = Add(track, MakeEvent(0x90, 0x3C, 0x40, 0));
    TKVMidiEvent* on2 = Add(track, MakeEvent(0x91, 0x3C, 0x40, 16));
    TKVMidiEvent* off2 = Add(track, MakeEvent(0x81, 0x3C, 0x00, 32));
    Add(track, MakeEvent(0xFF, 0x2F, 0, 40));
    track.CalcOffEvents();
    // Pairing removes no event, not even the end-of-track event.
    ASSERT_EQ(track.TrackEventCount(), 4);
    EXPECT_EQ(track.GetEvent(0), on1);
    EXPECT_EQ(on1->RelatedEvent(), nullptr);
    // on1 is left unended, so it lasts to the time of the track's last event, 40 − 0.
    EXPECT_EQ(on1->TimeLength(), 40);
    EXPECT_EQ(on2->RelatedEvent(), off2);
    EXPECT_EQ(on2->TimeLength(), 16);
}

// A key struck again while it sounds: the note-offs end the note-ons in the order they came, and
// each note-on left over lasts until its key is next struck or released on its channel, or else
// until the track's end (the end-of-track event at 100).
TEST(MidiTrackPairingTest, ReStruckKeysKeepEveryNoteOn)
{
    struct Note {
        int status, note;
        std::int32_t start;
    };
    struct Case {
        const char* name;
        std::vector<Note> notes; // 0x90: note-on, 0x80: note-off
        std::vector<std::int32_t> lengths; // of the note-ons, in order
        std::vector<int> pairedWith; // index in notes of each note-on's note-off, -1 for none
    };
    // Tracing "another key between": 60@0 takes the note-off of 60 at 50, giving length 50, and
    // 61@5 takes the one at 15, giving 10. 60@10 finds no free note-off, so it runs to the next
    // event of its key, which is that same note-off at 50, giving 40.
    const Case cases[] = {
        {"struck three times, released once", {{0x90, 60, 0}, {0x90, 60, 10}, {0x90, 60, 20}, {0x80, 60, 40}},
         {40, 10, 20}, {3, -1, -1}},
        {"struck twice, never released", {{0x90, 60, 0}, {0x90, 60, 30}}, {30, 70}, {-1, -1}},
        {"struck twice, released twice", {{0x90, 60, 0}, {0x90, 60, 10}, {0x80, 60, 20}, {0x80, 60, 30}},
         {20, 20}, {2, 3}},
        {"another key between", {{0x90, 60, 0}, {0x90, 61, 5}, {0x90, 60, 10}, {0x80, 61, 15}, {0x80, 60, 50}},
         {50, 10, 40}, {4, 3, -1}},
        {"another channel's strike does not end it", {{0x90, 60, 0}, {0x91, 60, 10}, {0x81, 60, 20}},
         {100, 10}, {-1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMyMidiTrack track;
        std::vector<TKVMidiEvent*> events;
        for (const Note& n : c.notes)
            events.push_back(Add(track, MakeEvent(n.status, n.note, n.status >= 0x90 ? 90 : 0, n.start)));
        // The unended notes' default end. In "struck twice, never released", the second strike at
        // 30 lasts 100 − 30 = 70, and the first ends at that strike, lasting 30.
        Add(track, MakeEvent(0xFF, 0x2F, 0, 100));
        // A pairing that removes nothing raises no modification notice.
        EXPECT_EQ(CountModifications(track), 0);
        ASSERT_EQ(track.TrackEventCount(), static_cast<int>(c.notes.size()) + 1) << "every event stays";
        std::vector<std::int32_t> lengths;
        std::vector<int> pairedWith;
        for (const TKVMidiEvent* event : events) {
            // Only note-ons carry the lengths and links that are checked.
            if (event->EventType() != etOn) continue;
            lengths.push_back(event->TimeLength());
            const auto off = std::find(events.begin(), events.end(), event->RelatedEvent());
            pairedWith.push_back(off == events.end() ? -1 : static_cast<int>(off - events.begin()));
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(pairedWith, c.pairedWith);
    }
}

// Only a note-off that comes after a note-on of the same key and channel can end it. loneOff and
// offBeforeOn come too early, so they stay unmarked with length 0. With no end-of-track event, the
// unended notes last to the last event at 40: 40 − 5 = 35 and 40 − 15 = 25.
TEST(MidiTrackPairingTest, UnendedNoteOnsAndLoneNoteOffsStay)
{
    TMyMidiTrack track;
    TKVMidiEvent* loneOff = Add(track, NoteOff(62, 0));
    TKVMidiEvent* unended60 = Add(track, NoteOn(60, 5));
    TKVMidiEvent* laterOn = Add(track, NoteOn(62, 10)); // the note-off before it does not count
    TKVMidiEvent* offBeforeOn = Add(track, NoteOff(61, 12));
    TKVMidiEvent* unended61 = Add(track, NoteOn(61, 15));
    TKVMidiEvent* off = Add(track, NoteOff(62, 40));

    EXPECT_EQ(CountModifications(track), 0);

    ASSERT_EQ(track.TrackEventCount(), 6);
    const TKVMidiEvent* expected[] = {loneOff, unended60, laterOn, offBeforeOn, unended61, off};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(track.GetEvent(i), expected[i]) << i;
    EXPECT_EQ(loneOff->TimeLength(), 0);
    EXPECT_EQ(offBeforeOn->TimeLength(), 0);
    EXPECT_EQ(laterOn->RelatedEvent(), off);
    EXPECT_EQ(unended60->RelatedEvent(), nullptr);
    EXPECT_EQ(unended60->TimeLength(), 35) << "to the track's last event";
    EXPECT_EQ(unended61->RelatedEvent(), nullptr);
    EXPECT_EQ(unended61->TimeLength(), 25);
}

// PutEvent gets only deltas, so the starts are their running sums. The two unended note-ons last
// to the last event at 37. Pairing must change neither deltas nor starts.
TEST(MidiTrackPairingTest, UnendedNoteOnsKeepEveryEventsTime)
{
    struct Put {
        int status, note, velocity;
        std::int32_t delta;
    };
    const Put puts[] = {
        {0xB0, 7, 100, 5}, // 5
        {0x90, 61, 99, 10}, // 15, never ends
        {0x90, 62, 99, 3},  // 18, never ends
        {0xF0, 0, 0, 7},    // 25
        {0x90, 60, 99, 2},  // 27
        {0x80, 60, 0, 10},  // 37
    };
    TMyMidiTrack track;
    for (const Put& p : puts) track.PutEvent(MakeEvent(p.status, p.note, p.velocity, 0, p.delta));

    EXPECT_EQ(CountModifications(track), 0);

    ASSERT_EQ(track.TrackEventCount(), 6);
    const std::int32_t expectedStarts[] = {5, 15, 18, 25, 27, 37};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(track.GetEvent(i)->DeltaTime(), puts[i].delta) << i;
        EXPECT_EQ(track.GetEvent(i)->StartTime(), expectedStarts[i]) << i;
    }
    EXPECT_EQ(track.GetEvent(1)->TimeLength(), 37 - 15);
    EXPECT_EQ(track.GetEvent(2)->TimeLength(), 37 - 18);
}

// A link held by an event that is not a note-off survives the pairing. The unended note-on it
// points at is not removed either.
TEST(MidiTrackPairingTest, LinksToUnendedNoteOnsStay)
{
    TMyMidiTrack track;
    TKVMidiEvent* program = Add(track, MakeEvent(0xC0, 0, 0, 0));
    TKVMidiEvent* unended = Add(track, NoteOn(60, 0));
    program->SetRelatedEvent(unended);
    track.CalcOffEvents();
    EXPECT_EQ(track.TrackEventCount(), 2);
    EXPECT_EQ(program->RelatedEvent(), unended);
}

// On the second run the note-off is already marked, so it cannot be taken again. The note-on keeps
// its link and length, and nothing is reported as modified.
TEST(MidiTrackPairingTest, SecondRunKeepsThePairs)
{
    TMyMidiTrack track;
    TKVMidiEvent* on = Add(track, NoteOn(60, 0));
    TKVMidiEvent* off = Add(track, NoteOff(60, 10));
    track.CalcOffEvents();
    EXPECT_EQ(CountModifications(track), 0);
    EXPECT_EQ(track.TrackEventCount(), 2);
    EXPECT_EQ(on->RelatedEvent(), off);
    EXPECT_EQ(on->TimeLength(), 10);
}

// ---- Differential test -------------------------------------------------------------------------

struct PlainEvent {
    // Its position in the list. BuildTrack and the links rely on ids equalling positions.
    int id;
    std::uint8_t status, data1, data2;
    // timeLength is -255 for a note-off already taken.
    std::int32_t start, delta, timeLength;
    int related; // id of the related event, -1 for none
};

// A note-on only if its velocity is not 0.
bool IsPlainOn(const PlainEvent& e) { return (e.status & 0xF0) == 0x90 && e.data2 != 0; }
bool IsPlainOff(const PlainEvent& e)
{
    // A 0x9n event with velocity 0 ends a note just as 0x8n does, whatever the 0x8n velocity.
    return ((e.status & 0xF0) == 0x90 && e.data2 == 0) || (e.status & 0xF0) == 0x80;
}

// The pairing transcribed literally. Returns the number of note-ons left unended (that had no
// note-off before either).
int LiteralCalcOffEvents(std::vector<PlainEvent>& list)
{
    // Records which events carried a link on entry. The second pass leaves those note-ons as they
    // are.
    std::vector<bool> linkedBefore;
    for (const PlainEvent& e : list) linkedBefore.push_back(e.related != -1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!IsPlainOn(list[i])) continue;
        // The search follows list position, not start time, so in a list out of time order a
        // note-on can take a note-off that starts earlier.
        for (std::size_t j = i; j < list.size(); ++j) {
            if (IsPlainOff(list[j]) && list[j].data1 == list[i].data1 &&
                (list[j].status & 0x0F) == (list[i].status & 0x0F) && list[j].timeLength != -255) {
                // Subtracting as unsigned avoids signed overflow. Converted back, it gives the
                // plain difference, negative when the note-off starts earlier, e.g. 5 − 30 = −25.
                list[i].timeLength = static_cast<std::int32_t>(static_cast<std::uint32_t>(list[j].start) -
                                                               static_cast<std::uint32_t>(list[i].start));
                list[i].related = list[j].id;
                list[j].timeLength = -255;
                break;
            }
        }
    }
    int unended = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Second pass: gives a length to note-ons that took no note-off and had no link on entry.
        if (!IsPlainOn(list[i]) || list[i].related != -1 || linkedBefore[i]) continue;
        ++unended;
        // The default end is the start of the last event in the list, not the greatest start.
        std::int32_t end = list.back().start;
        // Any later note-on or note-off of the same key and channel ends it, even a note-off
        // already taken by another note-on.
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if ((IsPlainOn(list[j]) || IsPlainOff(list[j])) && list[j].data1 == list[i].data1 &&
                (list[j].status & 0x0F) == (list[i].status & 0x0F)) {
                end = list[j].start;
                break;
            }
        // Clamped at 0: a note-on at 30 whose next event of its key starts at 10 gets 0, not −20.
        list[i].timeLength = std::max<std::int32_t>(0, static_cast<std::int32_t>(static_cast<std::uint32_t>(end) -
                                                                                  static_cast<std::uint32_t>(list[i].start)));
    }
    return unended;
}

// The start time that reading the track back would give each event.
std::map<int, std::int64_t> ReplayedStarts(const std::vector<PlainEvent>& list)
{
    // The running sum of deltas by id. Comparing these sums before and after pairing shows that no
    // event was moved or had its delta changed.
    std::map<int, std::int64_t> starts;
    std::int64_t time = 0;
    for (const PlainEvent& e : list) {
        time += e.delta;
        starts[e.id] = time;
    }
    return starts;
}

std::vector<PlainEvent> RandomTrack(std::mt19937& rng)
{
    auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    // With 1 or 3 keys, repeated strikes and several note-ons waiting for one note-off are common.
    // With 128 keys, most notes meet no other note of their key.
    const int noteSpread = std::vector<int>{1, 3, 128}[pick(0, 2)];
    // About one round in eleven gets 100 to 400 events; the rest get 0 to 60, which includes empty
    // tracks.
    const int count = pick(0, 10) == 0 ? pick(100, 400) : pick(0, 60);
    // One track in ten has random starts from −100 to 1000, so starts can go backwards or be
    // negative.
    const bool inTimeOrder = pick(0, 9) != 0;
    // Statuses that are never paired, including 0xA0 and 0xE0, whose data bytes look like a key
    // and velocity.
    const int others[] = {0xB0, 0xC3, 0xA0, 0xE0, 0xFF, 0xF0, 0xF7, 0xF8};

    std::vector<PlainEvent> list;
    std::int32_t time = 0;
    for (int id = 0; id < count; ++id) {
        const int kind = pick(0, 99);
        int status = others[pick(0, 7)];
        int velocity = pick(0, 127);
        // About 35% note-ons, 20% 0x8n note-offs, 10% velocity-0 note-ons, and the rest other
        // events.
        if (kind < 35) { // note-on
            status = 0x90 + pick(0, 15);
            velocity = pick(1, 127);
        } else if (kind < 55) { // $8x note-off, any velocity
            status = 0x80 + pick(0, 15);
        } else if (kind < 65) { // note-on with velocity 0
            status = 0x90 + pick(0, 15);
            velocity = 0;
        }
        const int note = noteSpread == 128 ? pick(0, 127) : 60 + pick(0, noteSpread - 1);
        PlainEvent e{id, static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(note),
                     static_cast<std::uint8_t>(velocity), 0, pick(0, 50), 0, -1};
        time += pick(0, 3);
        e.start = inTimeOrder ? time : pick(-100, 1000);
        list.push_back(e);
    }
    // Leftovers of an earlier pairing: marked note-offs and note-ons already linked to a note-off.
    std::vector<int> offs;
    for (const PlainEvent& e : list)
        if (IsPlainOff(e)) offs.push_back(e.id);
    for (PlainEvent& e : list) {
        // Leftover marks: about one note-off in ten is already marked as taken.
        if (IsPlainOff(e) && pick(0, 9) == 0) e.timeLength = -255;
        // About one note-on in ten is already linked to a random note-off, of any key or channel,
        // with an arbitrary length.
        if (IsPlainOn(e) && !offs.empty() && pick(0, 9) == 0) {
            e.related = offs[pick(0, static_cast<int>(offs.size()) - 1)];
            e.timeLength = pick(0, 99);
        }
    }
    return list;
}

void BuildTrack(TMyMidiTrack& track, const std::vector<PlainEvent>& list, std::map<const TKVMidiEvent*, int>& ids)
{
    for (const PlainEvent& e : list) {
        auto event = MakeEvent(e.status, e.data1, e.data2, e.start, e.delta);
        // Carries the leftover marks and lengths into the track.
        event->SetTimeLength(e.timeLength);
        ids[event.get()] = e.id;
        track.AddEvent(std::move(event));
    }
    // Links are set once all events are in place, since a link may point at a later event. A
    // note-on's link can be used as an index because ids equal positions.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].related >= 0) track.GetEvent(static_cast<int>(i))->SetRelatedEvent(track.GetEvent(list[i].related));
}

TEST(MidiTrackPairingTest, SamePairsAsTheLiteralPairingOnRandomTracks)
{
    // A fixed seed, so a failure reproduces from its round number in the trace.
    std::mt19937 rng(20240611);
    int pairsSeen = 0;
    int unendedSeen = 0;
    for (int round = 0; round < 4000; ++round) {
        SCOPED_TRACE(round);
        std::vector<PlainEvent> expected = RandomTrack(rng);
        const std::map<int, std::int64_t> startsBefore = ReplayedStarts(expected);

        TMyMidiTrack track;
        std::map<const TKVMidiEvent*, int> ids;
        BuildTrack(track, expected, ids);

        // One round in three runs both pairings twice, checking a second run over data already
        // paired.
        const int runs = std::uniform_int_distribution<int>(1, 3)(rng) == 1 ? 2 : 1;
        int expectedUnended = 0;
        int modifications = 0;
        for (int run = 0; run < runs; ++run) {
            // The literal pairing and the track's run the same number of times, in step.
            expectedUnended += LiteralCalcOffEvents(expected);
            modifications += CountModifications(track);
        }

        EXPECT_EQ(modifications, 0) << "nothing is removed";
        ASSERT_EQ(track.TrackEventCount(), static_cast<int>(expected.size()));
        std::vector<PlainEvent> actual;
        for (int i = 0; i < track.TrackEventCount(); ++i) {
            const TKVMidiEvent* event = track.GetEvent(i);
            const PlainEvent& want = expected[i];
            // The order must be kept. Without that, comparing to expected[i] means nothing, so the
            // round stops here.
            ASSERT_EQ(ids.at(event), want.id) << "at " << i;
            EXPECT_EQ(event->TimeLength(), want.timeLength) << "id " << want.id;
            const int related = event->RelatedEvent() ? ids.at(event->RelatedEvent()) : -1;
            EXPECT_EQ(related, want.related) << "id " << want.id;
            EXPECT_EQ(event->StartTime(), want.start) << "id " << want.id;
            // Rebuilt from the track so its deltas can be replayed.
            actual.push_back({want.id, event->Event(), event->Data1(), event->Data2(), event->StartTime(),
                              event->DeltaTime(), event->TimeLength(), related});
            if (related >= 0) ++pairsSeen;
        }
        for (const auto& [id, start] : ReplayedStarts(actual))
            EXPECT_EQ(start, startsBefore.at(id)) << "id " << id << " moved in time";
        unendedSeen += expectedUnended;
    }
    // Guards the generator: with too few pairs or unended notes, the comparison would pass without
    // testing much.
    EXPECT_GT(pairsSeen, 10000);
    EXPECT_GT(unendedSeen, 1000);
}

} // namespace
} // namespace kv
