// One MIDI event: its derived type, the setters that move a note's off along, and AssignTo.
#include "midi/kvMidiEvent.h"

#include "base/Exceptions.h"
#include "base/TComponent.h"
#include "midi/kvMidiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

using test::MakeEvent;

// Each row gives a status byte, the second data byte and the type expected, with the first data
// byte fixed at 60. A 0x90 whose second byte is 0 counts as an off. The 0xA0, 0xD0 and 0xE0
// groups, 0xF0, 0xFE and the non-status bytes 0x7F and 0x00 all fall into etOther.
TEST(MidiEventTest, EventType)
{
    struct Case {
        int status;
        int data2;
        TKVEventType type;
    };
    const Case cases[] = {
        {0x90, 100, etOn}, {0x9F, 1, etOn},     {0x90, 0, etOff},     {0x80, 0, etOff},
        {0x8A, 64, etOff}, {0xB0, 7, etControl}, {0xC5, 0, etProgram}, {0xFF, 0, etSystem},
        {0xF0, 0, etOther}, {0xFE, 0, etOther},  {0xA0, 5, etOther},   {0xD0, 5, etOther},
        {0xE0, 5, etOther}, {0x7F, 5, etOther},  {0x00, 0, etOther},
    };
    for (const Case& c : cases) {
        // The trace prints status and second byte in hex, so a failing row names its own bytes.
        SCOPED_TRACE(testing::Message() << std::hex << c.status << " " << c.data2);
        EXPECT_EQ(MakeEvent(c.status, 60, c.data2, 0)->EventType(), c.type);
    }
}

// A default-built event is on track 1, not 0, and has no status, text, start or partner.
TEST(MidiEventTest, CreatedEmpty)
{
    TKVMidiEvent event;
    EXPECT_EQ(event.Track(), 1);
    EXPECT_EQ(event.Event(), 0);
    EXPECT_EQ(event.Letter(), "");
    EXPECT_EQ(event.StartTime(), 0);
    EXPECT_EQ(event.RelatedEvent(), nullptr);
    EXPECT_EQ(event.ClassName(), "TKVMidiEvent");
}

// A note-on at 100 paired with its note-off at 160.
struct PairedNote : testing::Test {
    // The on's length of 60 is the distance 160 - 100 to its off. The off gets PairedOffMarker
    // instead of a span, marking it as the partner of a note-on.
    void SetUp() override
    {
        on = MakeEvent(0x90, 60, 100, 100);
        off = MakeEvent(0x80, 60, 0, 160);
        on->SetRelatedEvent(off.get());
        on->SetTimeLength(60);
        off->SetTimeLength(TKVMidiEvent::PairedOffMarker);
    }
    std::unique_ptr<TKVMidiEvent> on;
    std::unique_ptr<TKVMidiEvent> off;
};

// Changing the key of the note-on carries over to its off, so the pair stays on one key. The link
// works one way only.
TEST_F(PairedNote, Data1OfTheNoteOnMovesItsOff)
{
    on->SetData1(64);
    EXPECT_EQ(off->Data1(), 64);
    off->SetData1(65);
    EXPECT_EQ(on->Data1(), 64) << "a note-off's note is its own";
}

// Moving the on from 100 to 40 keeps its length of 60 and places the off at 40 + 60 = 100. The
// second half shortens the length to 5 without touching the off, then sets the same start again.
// An unchanged start moves nothing, so the off stays at 100 and the length stays at 5.
TEST_F(PairedNote, StartTimeMovesTheOffAndKeepsTheLength)
{
    on->SetStartTime(40);
    EXPECT_EQ(on->StartTime(), 40);
    EXPECT_EQ(on->TimeLength(), 60);
    EXPECT_EQ(off->StartTime(), 100);
    EXPECT_EQ(off->TimeLength(), TKVMidiEvent::PairedOffMarker);

    on->SetTimeLength(5);
    on->SetStartTime(40);
    EXPECT_EQ(on->TimeLength(), 5) << "the current start time changes nothing";
    EXPECT_EQ(off->StartTime(), 100);
}

// An off moved to 500 leaves its on and the on's length of 60 alone. Once the on's velocity is 0
// it is an off by EventType, and its start time no longer drags its related event along.
TEST_F(PairedNote, NoteOffAndUnpairedEventsMoveAlone)
{
    off->SetStartTime(500);
    EXPECT_EQ(on->StartTime(), 100);
    EXPECT_EQ(on->TimeLength(), 60);

    on->SetData2(0); // now a note-off itself
    on->SetStartTime(0);
    EXPECT_EQ(off->StartTime(), 500);
}

// Linking an event to itself throws EAssertionFailed with that message, and the old link to the
// off survives the throw. nullptr is accepted and clears the link.
TEST_F(PairedNote, RelatedEventSelfIsRefused)
{
    try {
        on->SetRelatedEvent(on.get());
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_NE(e.Message().find("Related event is self."), std::string::npos) << e.Message();
    }
    EXPECT_EQ(on->RelatedEvent(), off.get());
    on->SetRelatedEvent(nullptr);
    EXPECT_EQ(on->RelatedEvent(), nullptr);
}

// The destination starts as a note-on tied to otherOff, so any pairing setter run during Assign
// would move otherOff's key or start. Every field must arrive as it is, including the related
// pointer and a text holding a 0xFF byte. Meanwhile otherOff keeps 10 and 999, and the source's
// off stays at 160.
TEST_F(PairedNote, AssignCopiesEveryFieldWithoutSideEffects)
{
    on->SetTrack(3);
    on->SetLetter("x\xFFy");
    on->SetDeltaTime(7);
    TKVMidiEvent copy;
    auto otherOff = MakeEvent(0x80, 10, 0, 999);
    copy.SetRelatedEvent(otherOff.get());
    copy.SetEvent(0x90);
    copy.SetData2(1);

    copy.Assign(*on);

    EXPECT_EQ(copy.Track(), 3);
    EXPECT_EQ(copy.Event(), 0x90);
    EXPECT_EQ(copy.Data1(), 60);
    EXPECT_EQ(copy.Data2(), 100);
    EXPECT_EQ(copy.Letter(), "x\xFFy");
    EXPECT_EQ(copy.DeltaTime(), 7);
    EXPECT_EQ(copy.StartTime(), 100);
    EXPECT_EQ(copy.TimeLength(), 60);
    EXPECT_EQ(copy.RelatedEvent(), off.get());
    EXPECT_EQ(otherOff->Data1(), 10) << "no setter ran on the destination";
    EXPECT_EQ(otherOff->StartTime(), 999);
    EXPECT_EQ(off->StartTime(), 160);
}

// An event keeps its data apart from itself once it has any; replacing, emptying and copying
// them over must still give exactly the bytes set last.
TEST(MidiEventTest, LetterTakesEachValueSetAndAssigned)
{
    // Embedded zero bytes must survive, which a C string would cut at the first zero. Assign is
    // tried from an event with text and from one without, onto events in either state.
    TKVMidiEvent event;
    const std::string zeroes("\0\x01\0", 3);
    const std::string longText(100, 'q');
    event.SetLetter("");
    EXPECT_EQ(event.Letter(), "");
    event.SetLetter(zeroes);
    EXPECT_EQ(event.Letter(), zeroes);
    event.SetLetter(std::string(longText));
    EXPECT_EQ(event.Letter(), longText);
    event.SetLetter("");
    EXPECT_EQ(event.Letter(), "");

    TKVMidiEvent withData;
    withData.SetLetter(longText);
    TKVMidiEvent withoutData;
    event.Assign(withData);
    EXPECT_EQ(event.Letter(), longText);
    event.Assign(withoutData);
    EXPECT_EQ(event.Letter(), "");
    withoutData.Assign(withData);
    EXPECT_EQ(withoutData.Letter(), longText);
    EXPECT_EQ(withData.Letter(), longText) << "the source keeps its data";
}

// Assigning an event into a TComponent, a class it is not, throws EConvertError.
TEST(MidiEventTest, AssignToAnotherClassRaisesTheConversionError)
{
    TKVMidiEvent event;
    TComponent component(nullptr);
    EXPECT_THROW(component.Assign(event), EConvertError);
}

// Events come from slabs shared by every thread: ones made on one thread and freed on another, in
// any order, and made again, each keep their own fields; a slab whose events are all freed goes.
TEST(MidiEventTest, EventsMadeAndFreedOnDifferentThreadsKeepTheirFields)
{
    // The maker thread sets each event's delta to its index and gives it a text of i % 40 bytes.
    // This lets each slot be checked after its neighbours have been freed and reused.
    constexpr int Count = 20000;
    std::vector<std::unique_ptr<TKVMidiEvent>> made(Count);
    std::thread maker([&made] {
        for (int i = 0; i < Count; ++i) {
            made[static_cast<std::size_t>(i)] = std::make_unique<TKVMidiEvent>();
            made[static_cast<std::size_t>(i)]->SetDeltaTime(i);
            made[static_cast<std::size_t>(i)]->SetLetter(std::string(static_cast<std::size_t>(i % 40), 'x'));
        }
    });
    maker.join();
    // Every other event freed here, the rest later on another thread; new ones take the room.
    for (int i = 0; i < Count; i += 2) made[static_cast<std::size_t>(i)].reset();
    // New even events carry -i and no text, so a slot that showed fields of an old event would
    // fail the checks below. For example, slot 4 must read -4 with an empty text.
    for (int i = 0; i < Count; i += 2) {
        made[static_cast<std::size_t>(i)] = std::make_unique<TKVMidiEvent>();
        made[static_cast<std::size_t>(i)]->SetDeltaTime(-i);
    }
    for (int i = 0; i < Count; ++i) {
        const TKVMidiEvent& event = *made[static_cast<std::size_t>(i)];
        ASSERT_EQ(event.DeltaTime(), i % 2 == 0 ? -i : i) << i;
        ASSERT_EQ(event.Letter().size(), i % 2 == 0 ? 0u : static_cast<std::size_t>(i % 40)) << i;
    }
    // The odd events, made on the maker thread, are freed from the last down on yet another
    // thread. The even ones must still read -i afterwards.
    std::thread freer([&made] {
        for (int i = Count - 1; i >= 0; i -= 2) made[static_cast<std::size_t>(i)].reset();
    });
    freer.join();
    for (int i = 0; i < Count; i += 2) EXPECT_EQ(made[static_cast<std::size_t>(i)]->DeltaTime(), -i);
}

} // namespace
} // namespace kv
