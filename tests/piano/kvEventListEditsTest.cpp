/*
 * Checks DeleteListedEvents, which removes the events selected in the event list from a song and
 * returns each event it took out, so that the list can drop those rows. The tests compare the rows
 * before and after, using Rows, which walks the song track by track. Selecting either half of a
 * note takes the whole note. Deleting an end of track leaves the track ending at its last
 * remaining event. Events the song does not hold are skipped.
 */
#include "piano/kvEventListEdits.h"

#include "piano/kvPianoRollTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::FindNote;

// Every event of the song, as the list's rows hold them.
std::vector<TKVMidiEvent*> Rows(const TKVMidiFile& song)
{
    std::vector<TKVMidiEvent*> rows;
    for (int t = 0; t < song.TrackCount(); ++t)
        for (int i = 0; i < song.GetTrack(t)->TrackEventCount(); ++i) rows.push_back(song.GetTrack(t)->GetEvent(i));
    return rows;
}

TEST(EventListEdits, DeleteTakesEachNoteWholeAndNamesEveryRowToDrop)
{
    struct Case {
        const char* what;
        std::vector<int> pitches; // notes selected by their note-on (+) or note-off (-)
        std::vector<int> left;    // pitches still in the song
    };
    const Case cases[] = {
        {"a note-on", {60}, {62, 64}},
        {"a note-off alone takes its note-on", {-62}, {60, 64}},
        {"a note-on and its own note-off", {64, -64}, {60, 62}},
        {"the note-off first", {-60, 60, 62}, {64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The notes start at (pitch - 60) * 240, which is how FindNote finds them below: pitch 60
        // at 0, 62 at 480 and 64 at 960.
        auto song = test::MakeRollSong(480, {{0, 60, 0, 480}, {1, 62, 480, 960}, {1, 64, 960, 1440}}, 2);
        const std::vector<TKVMidiEvent*> before = Rows(*song);
        std::vector<TKVMidiEvent*> selected;
        for (int p : c.pitches) {
            TKVMidiEvent* on = FindNote(*song, std::abs(p), (std::abs(p) - 60) * 240);
            ASSERT_NE(on, nullptr);
            // A negative pitch selects the note's note-off, reached through its related event.
            selected.push_back(p > 0 ? on : on->RelatedEvent());
        }
        const std::vector<const TKVMidiEvent*> removed = DeleteListedEvents(*song, selected);
        // Every row whose event is gone is named, and no other.
        const std::vector<TKVMidiEvent*> after = Rows(*song);
        for (TKVMidiEvent* row : before) {
            const bool named = std::find(removed.begin(), removed.end(), row) != removed.end();
            const bool kept = std::find(after.begin(), after.end(), row) != after.end();
            // Each old row must be either named as removed or still in the song, never both and
            // never neither.
            EXPECT_NE(named, kept);
        }
        // With the check above, equal sizes mean no row is named twice, even when both halves of a
        // note were selected.
        EXPECT_EQ(removed.size(), before.size() - after.size());
        std::vector<int> left;
        for (const TKVMidiEvent* e : after)
            if (e->EventType() == etOn) {
                left.push_back(e->Data1());
                EXPECT_NE(e->RelatedEvent(), nullptr) << "a note without its end";
            }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
    }
}

// The end of track of the track, or nullptr; fails the test when there are several.
TKVMidiEvent* EndOf(const TMyMidiTrack& track)
{
    TKVMidiEvent* end = nullptr;
    for (int i = 0; i < track.TrackEventCount(); ++i) {
        TKVMidiEvent* e = track.GetEvent(i);
        if (e->Event() != 0xFF || e->Data1() != 0x2F) continue;
        EXPECT_EQ(end, nullptr) << "a second end of track";
        end = e;
    }
    return end;
}

TEST(EventListEdits, ATrackWhoseEndIsDeletedEndsAtItsLastEvent)
{
    struct Case {
        const char* what;
        std::vector<int> pitches; // notes deleted besides the end of the third track
        std::int32_t end;         // where the third track then ends
    };
    const Case cases[] = {
        {"the end alone", {}, 1440},
        {"the end and the last note", {64}, 960},
        {"the end and every note", {62, 64}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Track index 2 holds pitch 62 from 480 to 960 and pitch 64 from 960 to 1440, so its end
        // falls back to 1440, 960 or 0 as notes are deleted with it.
        auto song = test::MakeRollSong(480, {{0, 60, 0, 480}, {2, 62, 480, 960}, {2, 64, 960, 1440}}, 3);
        TMyMidiTrack& track = *song->GetTrack(2);
        TKVMidiEvent* oldEnd = EndOf(track);
        ASSERT_NE(oldEnd, nullptr);
        std::vector<TKVMidiEvent*> selected{oldEnd};
        for (int p : c.pitches) selected.push_back(FindNote(*song, p, (p - 60) * 240));
        const std::vector<const TKVMidiEvent*> removed = DeleteListedEvents(*song, selected);
        EXPECT_NE(std::find(removed.begin(), removed.end(), oldEnd), removed.end()) << "the deleted end's row stays";
        const TKVMidiEvent* end = EndOf(track);
        if (end == nullptr) {
            ADD_FAILURE() << "the track no longer ends";
            continue;
        }
        // The new end must be the track's last event, and EndOf has already failed the test if a
        // second end was left.
        EXPECT_EQ(end, track.GetEvent(track.TrackEventCount() - 1));
        EXPECT_EQ(end->StartTime(), c.end);
        EXPECT_EQ(end->Track(), 2) << "the end names another track than the one holding it";
    }
}

TEST(EventListEdits, EventsTheSongDoesNotHoldAreSkipped)
{
    auto song = test::MakeRollSong(480, {{0, 60, 0, 480}}, 1);
    TKVMidiEvent stray;
    // A null pointer in the selection is skipped as well, and nothing is named.
    EXPECT_TRUE(DeleteListedEvents(*song, {&stray, nullptr}).empty());
    // Three rows remain: the note-on, its note-off and the end of the track.
    EXPECT_EQ(Rows(*song).size(), 3u);
}

} // namespace
} // namespace kv
