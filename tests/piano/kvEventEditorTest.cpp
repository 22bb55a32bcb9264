/*
 * Checks how the event editor turns an event into text fields and typed fields back into an event.
 * ReadEventFields parses the typed fields against the event into TKVEventValues, or throws
 * EConvertError with a message. WriteEventValues then puts those values into the event alone, and
 * ApplyEventValues puts them into a song, which can move the event and its note-off to another
 * track. Each test builds events by hand or through the roll test support, feeds typed text, and
 * checks the values read and the event or song afterwards. Refusals are checked to come from
 * reading, before any event is touched.
 */
#include "piano/kvEventEditor.h"

#include "base/Exceptions.h"
#include "piano/kvPianoRollTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace kv {
namespace {

// Builds a string byte by byte, so that data holding zero or high bytes can be written as numbers.
// Each value is cast to char, which keeps its low eight bits.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST(EventEditor, NumberFieldsReadDecimalOrDollarHexAndKeepTheCurrentValueOtherwise)
{
    struct Case {
        const char* text;
        std::int32_t number; // current value 77
        std::uint8_t byte;   // current byte 77
    };
    // Both parsers take decimal or $-prefixed hex, with a leading space allowed. A text that is
    // empty, partly numeric, a lone $ or beyond the 32-bit range keeps the current 77. EditorByte
    // keeps the number's low byte: 300 gives 44 and -1 gives 255.
    const Case cases[] = {
        {"144", 144, 144}, {"$90", 144, 144}, {"$ff", 255, 255}, {" 60", 60, 60}, {"300", 300, 44},
        {"-1", -1, 255},   {"abc", 77, 77},   {"", 77, 77},      {"12x", 77, 77}, {"$", 77, 77},
        {"99999999999", 77, 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorNumber(c.text, 77), c.number) << c.text;
        EXPECT_EQ(EditorByte(c.text, 77), c.byte) << c.text;
    }
}

TEST(EventEditor, MetaFieldByTypeShownAndWrittenBack)
{
    struct Case {
        int status, type;
        std::string letter;
        bool shown;
        std::string label, text;
        std::string typed;
        std::optional<std::string> written;
    };
    // Each row gives the event, then the label and text the field shows, the text typed, and the
    // letter data written back. nullopt means ReadEventFields left the letter alone. A speed is
    // typed in beats per minute and compared with what BpmToTempo gives.
    const Case cases[] = {
        {0xFF, 0x51, Bytes({0x07, 0xA1, 0x20}), true, "Speed:", "120", "90", BpmToTempo(90)},
        {0xFF, 0x51, Bytes({0x07, 0xA1, 0x20}), true, "Speed:", "120", "$3C", BpmToTempo(60)},
        // The slowest and the fastest speed whose tempo three bytes hold.
        {0xFF, 0x51, Bytes({0x07, 0xA1, 0x20}), true, "Speed:", "120", "4", Bytes({0xE4, 0xE1, 0xC0})},
        {0xFF, 0x51, Bytes({0x07, 0xA1, 0x20}), true, "Speed:", "120", "60000000", Bytes({0, 0, 1})},
        {0xFF, 0x58, Bytes({4, 2, 24, 8}), true, "Time Signature:", "4/4", "6/8", Bytes({6, 3, 0, 8})},
        {0xFF, 0x59, Bytes({0xFE, 0}), true, "Key Signature:", "-2/0", "4/0", Bytes({4, 0})},
        {0xFF, 0x03, "Piano", true, "Letter:", "Piano", "Organ", std::string("Organ")},
        // A file keeps its texts in the code page (Windows-1252 here); the field shows and takes UTF-8.
        {0xFF, 0x03, "\xDC" "bung", true, "Letter:", "\xC3\x9C" "bung", "\xC3\x9C" "bung 2", std::string("\xDC" "bung 2")},
        // A field left as it was shown leaves the data as they are, also those it cannot show.
        {0xFF, 0x51, Bytes({0, 0, 0}), true, "Speed:", "", "", std::nullopt},
        {0xFF, 0x51, Bytes({0x07, 0xA1}), true, "Speed:", "", "", std::nullopt},
        {0xFF, 0x51, Bytes({0x07, 0xA1, 0x21}), true, "Speed:", "119", "119", std::nullopt},
        {0xFF, 0x58, Bytes({4, 2, 24, 8}), true, "Time Signature:", "4/4", "4/4", std::nullopt},
        {0xFF, 0x2F, "", false, "", "", "x", std::nullopt},
        {0x90, 0x51, "", false, "", "", "120", std::nullopt}, // pitch 81, not a tempo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + " " + c.typed);
        TKVMidiEvent e;
        e.SetEvent(static_cast<std::uint8_t>(c.status));
        e.SetData1(static_cast<std::uint8_t>(c.type));
        e.SetData2(100);
        e.SetLetter(c.letter);
        const TKVMetaField field = MetaFieldOf(e);
        EXPECT_EQ(field.Shown, c.shown);
        EXPECT_EQ(field.Label, c.label);
        EXPECT_EQ(field.Text, c.text);
        TKVEventFields fields;
        fields.MetaValue = c.typed;
        // Only MetaValue is filled in. The other fields stay empty, and an empty number field
        // keeps the event's current value.
        const TKVEventValues values = ReadEventFields(e, fields);
        EXPECT_EQ(values.Letter, c.written);
        WriteEventValues(e, values);
        // When nothing was written, the letter must still be the data the event was built with,
        // even data the field could not show, such as a two-byte tempo.
        EXPECT_EQ(e.Letter(), c.written.value_or(c.letter));
    }
}

TEST(EventEditor, BadSpeedIsRefusedWithAMessageBeforeAnythingChanges)
{
    // The first four refusals quote the typed text. The others state the accepted range, so 1 to 3
    // and anything above 60000000 are refused even though they parse as numbers.
    const std::pair<const char*, std::string> cases[] = {
        {"abc", "'abc'"},
        {"", "''"},
        {"0", "'0'"},
        {"-5", "'-5'"},
        // A tempo above three bytes, or one of 0 microseconds.
        {"1", "Speed must lie within 4..60000000, not 1."},
        {"3", "Speed must lie within 4..60000000, not 3."},
        {"60000001", "Speed must lie within 4..60000000, not 60000001."},
        {"70000000", "Speed must lie within 4..60000000, not 70000000."},
    };
    for (const auto& [typed, message] : cases) {
        TKVMidiEvent tempo;
        tempo.SetEvent(0xFF);
        tempo.SetData1(0x51);
        tempo.SetLetter(Bytes({0x07, 0xA1, 0x20}));
        TKVEventFields fields;
        fields.MetaValue = typed;
        // A valid start time is typed as well, so the checks after the catch show that a refused
        // read changes nothing, not even a field that was acceptable.
        fields.StartTime = "480";
        try {
            ReadEventFields(tempo, fields);
            ADD_FAILURE() << "accepted " << typed;
        } catch (const EConvertError& e) {
            // The message is matched as a substring of what(), so it may carry more text around
            // it.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        EXPECT_EQ(tempo.StartTime(), 0);
        EXPECT_EQ(tempo.Letter(), Bytes({0x07, 0xA1, 0x20}));
    }
}

// A file holds no event without a status and keeps 7 bits of a channel message's data bytes; a
// meta event's type is a whole byte in the file.
TEST(EventEditor, BytesTheFileCannotHoldAreRefusedAndTheOthersTaken)
{
    struct Case {
        int status, data1;
        const char *event, *typedData1, *typedData2;
        const char* refusal; // empty: taken as typed
        int wantEvent, wantData1, wantData2;
    };
    // A channel message's data bytes must lie within 0..127 and a status byte within 128..255. A
    // meta event (status 0xFF) takes 200 as its type byte. An empty field keeps the event's
    // current byte, so data2 stays 100 in every accepted case.
    const Case cases[] = {
        {0x90, 60, "", "127", "", "", 0x90, 127, 100},
        {0x90, 60, "", "128", "", "A data byte must lie within 0..127, not 128.", 0, 0, 0},
        {0x90, 60, "", "200", "", "A data byte must lie within 0..127, not 200.", 0, 0, 0},
        {0x90, 60, "", "", "200", "A data byte must lie within 0..127, not 200.", 0, 0, 0},
        {0xC0, 5, "", "", "128", "A data byte must lie within 0..127, not 128.", 0, 0, 0},
        {0x90, 60, "$40", "", "", "The status byte must lie within 128..255, not 64.", 0, 0, 0},
        {0x90, 60, "0", "", "", "The status byte must lie within 128..255, not 0.", 0, 0, 0},
        {0x90, 60, "$80", "", "", "", 0x80, 60, 100},
        {0xFF, 0x01, "", "200", "", "", 0xFF, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + "/" + c.typedData1 + "/" + c.typedData2);
        TKVMidiEvent e;
        e.SetEvent(static_cast<std::uint8_t>(c.status));
        e.SetData1(static_cast<std::uint8_t>(c.data1));
        e.SetData2(100);
        // The fields in order are the track spin value, status, data1, data2, start time and meta
        // value.
        TKVEventFields fields{1, c.event, c.typedData1, c.typedData2, "", ""};
        // An empty refusal marks a case whose fields must be taken and written.
        if (*c.refusal == '\0') {
            WriteEventValues(e, ReadEventFields(e, fields));
            EXPECT_EQ(e.Event(), c.wantEvent);
            EXPECT_EQ(e.Data1(), c.wantData1);
            EXPECT_EQ(e.Data2(), c.wantData2);
            continue;
        }
        try {
            ReadEventFields(e, fields);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), c.refusal);
        }
    }
}

TEST(EventEditor, ANoteOnsFieldsMoveItsNoteOffAlong)
{
    TKVMidiEvent on, off;
    on.SetEvent(0x90);
    on.SetData1(60);
    on.SetData2(100);
    off.SetEvent(0x80);
    off.SetData1(60);
    off.SetStartTime(1440);
    on.SetStartTime(960);
    // The pair is linked both ways, as a note's on and off are in a song, so an edit of the
    // note-on can reach its note-off.
    on.SetRelatedEvent(&off);
    off.SetRelatedEvent(&on);

    // 144 is status 0x90 and $3E is pitch 62. Data2 300 keeps its low byte 44, which lies within
    // 0..127 and so is taken. Spin value 2 reads as track index 1.
    TKVEventFields fields{2, "144", "$3E", "300", "1200", ""};
    const TKVEventValues values = ReadEventFields(on, fields);
    EXPECT_EQ(values.Track, 1);
    WriteEventValues(on, values);
    EXPECT_EQ(on.Event(), 0x90);
    EXPECT_EQ(on.Data1(), 62);
    EXPECT_EQ(on.Data2(), 44);
    EXPECT_EQ(on.StartTime(), 1200);
    EXPECT_EQ(off.Data1(), 62);
    EXPECT_EQ(off.StartTime(), 1680); // the note keeps its length

    // Unreadable texts and an empty pitch leave every value from the first edit in place.
    fields = {2, "x", "", "y", "abc", ""};
    WriteEventValues(on, ReadEventFields(on, fields));
    EXPECT_EQ(on.Data1(), 62);
    EXPECT_EQ(on.Data2(), 44);
    EXPECT_EQ(on.StartTime(), 1200);
}

TEST(EventEditor, HeaderFieldsAndAResolutionOutOfRangeRefused)
{
    // The current header has format ftMultiSynch, 3 tracks and 480 pulses per quarter.
    const TKVMidiHeader current{ftMultiSynch, 3, 480};
    struct Case {
        TKVHeaderFields fields;
        std::int32_t tracksHeld;
        TKVMidiHeader expected;
    };
    // The first field is the format's index: 0, 1 and 2 give ftSingle, ftMultiSynch and
    // ftMultiAsynch, and -1 leaves ftMultiSynch. A track count or resolution that does not parse
    // keeps the current one, and $1E0 reads as 480.
    const Case accepted[] = {
        {{0, "1", "96"}, 1, {ftSingle, 1, 96}},
        {{2, "x", "$1E0"}, 3, {ftMultiAsynch, 3, 480}},
        {{1, "5", "abc"}, 3, {ftMultiSynch, 5, 480}},
        {{-1, "3", "32767"}, 3, {ftMultiSynch, 3, 32767}},
    };
    for (const Case& c : accepted)
        EXPECT_EQ(ReadHeaderFields(current, c.fields, c.tracksHeld), c.expected) << c.fields.PulsesPerQuarter;
    // Resolutions from 1 to 32767 are taken. Zero, a negative value and 32768, in decimal or in
    // hex, are refused.
    for (const char* ppq : {"0", "-480", "32768", "$8000"}) {
        try {
            ReadHeaderFields(current, {0, "3", ppq}, 1);
            ADD_FAILURE() << "accepted " << ppq;
        } catch (const EConvertError& e) {
            EXPECT_NE(std::string(e.what()).find("Pulses per quarter"), std::string::npos) << e.what();
        }
    }
    // A single-track song holds one track; a song read as one with more keeps its header.
    try {
        ReadHeaderFields(current, {0, "3", "480"}, 3);
        ADD_FAILURE() << "made a song of 3 tracks single-track";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "A single-track song (format 0) cannot hold 3 tracks.");
    }
    // A header that is already format 0 with 3 tracks held is read back unchanged, so only a
    // switch to format 0 is refused.
    const TKVMidiHeader single{ftSingle, 3, 480};
    EXPECT_EQ(ReadHeaderFields(single, {0, "3", "480"}, 3), single);
}

TEST(EventEditor, ApplyMovesANoteWithItsNoteOffToAnotherTrackAndResortsBoth)
{
    // Notes are given as (track, pitch, start, end) in a song of three tracks; the note of pitch
    // 64 lies in track index 1.
    auto song = test::MakeRollSong(480, {{0, 60, 0, 480}, {1, 62, 960, 1440}, {1, 64, 1920, 2400}}, 3);
    TKVMidiEvent* note = test::FindNote(*song, 64, 1920);
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(TrackHoldingEvent(*song, note), 1);
    TKVMidiEvent* off = note->RelatedEvent();
    ASSERT_NE(off, nullptr);

    // To the third track (spin value 3), starting at 100 with pitch 65.
    TKVEventFields fields{3, "", "65", "", "100", ""};
    ApplyEventValues(*song, *note, ReadEventFields(*note, fields));
    EXPECT_EQ(TrackHoldingEvent(*song, note), 2);
    EXPECT_EQ(TrackHoldingEvent(*song, off), 2);
    EXPECT_EQ(note->Track(), 2);
    EXPECT_EQ(off->Track(), 2);
    EXPECT_EQ(note->RelatedEvent(), off);
    // 580 is the new start 100 plus the note's old length, 2400 - 1920 = 480.
    EXPECT_EQ(off->StartTime(), 580);
    EXPECT_EQ(off->Data1(), 65);
    EXPECT_EQ(song->GetTrack(1)->TrackEventCount(), 3); // the other note and the end of the track
    // Sorted: the moved note comes first in its new track, with delta times following.
    EXPECT_EQ(song->GetTrack(2)->GetEvent(0), note);
    EXPECT_EQ(note->DeltaTime(), 100);

    // An event the song does not hold is left alone.
    TKVMidiEvent stray;
    stray.SetEvent(0x90);
    ApplyEventValues(*song, stray, ReadEventFields(stray, {1, "", "70", "", "5", ""}));
    // Data1 keeps its default 0, since the song holds no such event to apply the values to.
    EXPECT_EQ(stray.Data1(), 0);
}

TEST(EventEditor, AnEndOfTrackEditedIntoAnotherEventOrMovedLeavesAnEndOnTheTracksLastEvent)
{
    struct Case {
        const char* what;
        TKVEventFields fields; // applied to the end of track 3
    };
    const Case cases[] = {
        {"made a text event", {3, "", "$01", "", "", "words"}},
        {"moved to track 1", {1, "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh song is built for each case, because each case edits it.
        auto song = test::MakeRollSong(480, {{0, 60, 0, 480}, {2, 62, 960, 1440}}, 3);
        const TMyMidiTrack& track = *song->GetTrack(2);
        // The last event of track index 2 is its end of track, at 1440, the tick of the note-off
        // of pitch 62.
        TKVMidiEvent* end = track.GetEvent(track.TrackEventCount() - 1);
        ASSERT_EQ(end->Data1(), 0x2F);
        ApplyEventValues(*song, *end, ReadEventFields(*end, c.fields));
        if (!track.HasEndEvent()) {
            ADD_FAILURE() << "the track no longer ends";
            continue;
        }
        const TKVMidiEvent& last = *track.GetEvent(track.TrackEventCount() - 1);
        EXPECT_EQ(last.Event(), 0xFF);
        EXPECT_EQ(last.Data1(), 0x2F);
        // Whether the old end was turned into a text event or moved away, the track must still end
        // at 1440, the time of its last remaining event.
        EXPECT_EQ(last.StartTime(), 1440);
        EXPECT_EQ(last.Track(), 2) << "the end names another track than the one holding it";
    }
}

} // namespace
} // namespace kv
