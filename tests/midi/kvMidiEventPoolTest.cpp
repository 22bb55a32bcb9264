// The event pool frees the events of a whole track together: a slab goes back to the heap when
// none of its events is left, and only then, also when the events of several tracks share it.
#include "midi/kvMidiTrack.h"

#include "midi/kvMidiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace kv {
namespace {

constexpr int EventsPerTrack = 5000; // events from several slabs

// Every third event carries a text too long to stay inside the string, so that freeing it
// frees memory of its own.
std::unique_ptr<TKVMidiEvent> Numbered(int number)
{
    auto event = test::MakeEvent(0x90, number % 128, 1 + number % 127, number);
    if (number % 3 == 0) event->SetLetter(std::string(40, static_cast<char>('a' + number % 26)) + std::to_string(number));
    return event;
}

void ExpectNumbered(const TMyMidiTrack& track, int first, int step)
{
    ASSERT_EQ(track.TrackEventCount(), EventsPerTrack);
    for (int i = 0; i < EventsPerTrack; ++i) {
        const int number = first + i * step;
        const TKVMidiEvent& event = *track.GetEvent(i);
        ASSERT_EQ(event.StartTime(), number) << i;
        ASSERT_EQ(event.Data1(), number % 128) << i;
        ASSERT_EQ(event.Data2(), 1 + number % 127) << i;
        if (number % 3 == 0) {
            ASSERT_EQ(event.Letter(), std::string(40, static_cast<char>('a' + number % 26)) + std::to_string(number)) << i;
        }
    }
}

// On a thread of its own, so that the slabs counted are those of this test alone: the thread's
// end leaves only the slab it was cutting from.
TEST(MidiEventPoolTest, AFreedTrackLeavesTheEventsOfOthersAndEverySlabGoesBack)
{
    const std::size_t slabsBefore = midi_event_pool::SlabsInUse();
    std::size_t slabsWhileHeld = 0;
    std::thread maker([&slabsWhileHeld] {
        auto first = std::make_unique<TMyMidiTrack>();
        auto second = std::make_unique<TMyMidiTrack>();
        for (int i = 0; i < 2 * EventsPerTrack; ++i) (i % 2 == 0 ? *first : *second).AddEvent(Numbered(i));
        first.reset();
        // New events may take the memory of freed ones, never that of the second track's.
        auto third = std::make_unique<TMyMidiTrack>();
        for (int i = 0; i < EventsPerTrack; ++i) third->AddEvent(Numbered(100000 + i));
        ExpectNumbered(*second, 1, 2);
        ExpectNumbered(*third, 100000, 1);
        slabsWhileHeld = midi_event_pool::SlabsInUse();
    });
    maker.join();
    if (slabsWhileHeld == slabsBefore) GTEST_SKIP() << "events come from the general heap in this build";
    EXPECT_LE(midi_event_pool::SlabsInUse(), slabsBefore + 1);
}

} // namespace
} // namespace kv
