#include "piano/kvEventEditor.h"

#include "base/AnsiText.h"
#include "base/Conversions.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/ResStr.h"

#include <memory>
#include <vector>

namespace kv {

namespace {

constexpr std::uint8_t MetaStatus = 0xFF;
constexpr std::int32_t MaxPulsesPerQuarter = 0x7FFF;
// A file holds a channel message's data bytes in 7 bits; below $80 a status is none at all.
constexpr std::int32_t HighestDataByte = 0x7F;
constexpr std::int32_t LowestStatus = 0x80;
constexpr std::int32_t HighestStatus = 0xFF;
constexpr std::uint8_t FirstSystemStatus = 0xF0;

bool IsTextMeta(std::uint8_t Type)
{
    return Type >= 1 && Type <= 5;
}

std::string SpeedAsTempo(std::int32_t Bpm)
{
    if (Bpm < LowestFileSpeed || Bpm > HighestFileSpeed)
        throw EConvertError(Format(ResStr("Speed must lie within %d..%d, not %d."), {LowestFileSpeed, HighestFileSpeed, Bpm}));
    return BpmToTempo(Bpm);
}

// Refuses the bytes a file would not keep as they are: the writer drops an event without a status
// and keeps 7 bits of a channel message's data bytes.
void CheckBytesFitTheFile(const TKVEventValues& Values)
{
    if (Values.Event < LowestStatus)
        throw EConvertError(Format(ResStr("The status byte must lie within %d..%d, not %d."),
                                   {LowestStatus, HighestStatus, static_cast<int>(Values.Event)}));
    if (Values.Event >= FirstSystemStatus) return;
    for (const std::uint8_t data : {Values.Data1, Values.Data2})
        if (data > HighestDataByte)
            throw EConvertError(Format(ResStr("A data byte must lie within %d..%d, not %d."),
                                       {0, HighestDataByte, static_cast<int>(data)}));
}

} // namespace

std::int32_t EditorNumber(const std::string& Text, std::int32_t Current)
{
    return StrToIntDef(Text, Current);
}

std::uint8_t EditorByte(const std::string& Text, std::uint8_t Current)
{
    return static_cast<std::uint8_t>(EditorNumber(Text, Current) & 0xFF);
}

TKVMetaField MetaFieldOf(const TKVMidiEvent& Event)
{
    if (Event.Event() != MetaStatus) return {};
    const std::string& letter = Event.Letter();
    switch (Event.Data1()) {
    case 0x51:
        // A tempo of 0, or one that is not three bytes, has no beats per minute to show.
        return {true, "Speed:", IsPlayableTempo(letter) ? IntToStr(TempoToBpm(letter)) : std::string()};
    case 0x58: return {true, "Time Signature:", TimeSignatureToText(letter)};
    case 0x59: return {true, "Key Signature:", KeySignatureToText(letter)};
    default: break;
    }
    if (IsTextMeta(Event.Data1())) return {true, "Letter:", AnsiToUtf8(letter)}; // texts in the code page
    return {};
}

TKVEventValues ReadEventFields(const TKVMidiEvent& Event, const TKVEventFields& Fields)
{
    TKVEventValues values;
    values.Track = static_cast<std::uint8_t>(Fields.Track - 1);
    // A value field left as it was shown leaves the data as they are: the text shows them only in
    // part (a tempo that has no speed, the clocks of a time signature), and would not give them back.
    if (Event.Event() == MetaStatus && Fields.MetaValue != MetaFieldOf(Event).Text) {
        const std::uint8_t type = Event.Data1();
        if (type == 0x51) {
            const std::int32_t bpm = StrToInt(Fields.MetaValue);
            if (bpm < 1) throw EConvertError(Format(ResStr("'%s' is not a valid speed"), {Fields.MetaValue}));
            values.Letter = SpeedAsTempo(bpm);
        } else if (type == 0x58) {
            values.Letter = TextToTimeSignature(Fields.MetaValue);
        } else if (type == 0x59) {
            values.Letter = TextToKeySignature(Fields.MetaValue);
        } else if (IsTextMeta(type)) {
            values.Letter = Utf8ToAnsi(Fields.MetaValue);
        }
    }
    values.Event = EditorByte(Fields.Event, Event.Event());
    values.Data1 = EditorByte(Fields.Data1, Event.Data1());
    values.Data2 = EditorByte(Fields.Data2, Event.Data2());
    values.StartTime = EditorNumber(Fields.StartTime, Event.StartTime());
    CheckBytesFitTheFile(values);
    return values;
}

void WriteEventValues(TKVMidiEvent& Event, const TKVEventValues& Values)
{
    if (Values.Letter) Event.SetLetter(*Values.Letter);
    Event.SetEvent(Values.Event);
    Event.SetData1(Values.Data1);
    Event.SetData2(Values.Data2);
    Event.SetStartTime(Values.StartTime);
}

int TrackHoldingEvent(const TKVMidiFile& Song, const TKVMidiEvent* Event)
{
    const auto holds = [&](int Index) {
        const TMyMidiTrack* track = Song.GetTrack(Index);
        if (track == nullptr) return false;
        for (int i = 0; i < track->TrackEventCount(); ++i)
            if (track->GetEvent(i) == Event) return true;
        return false;
    };
    if (Event == nullptr) return -1;
    if (holds(Event->Track())) return Event->Track();
    for (int t = 0; t < Song.TrackCount(); ++t)
        if (holds(t)) return t;
    return -1;
}

void ApplyEventValues(TKVMidiFile& Song, TKVMidiEvent& Event, const TKVEventValues& Values, const void* Source)
{
    const int from = TrackHoldingEvent(Song, &Event);
    if (from < 0) return;
    TMyMidiTrack* const source = Song.GetTrack(from);
    const bool sourceEnded = source->HasEndEvent();
    TMyMidiTrack* track = source;
    TMyMidiTrack* target = Song.GetTrack(Values.Track);
    if (target != nullptr && target != track) {
        std::vector<std::unique_ptr<TKVMidiEvent>> moved = track->DelEvent(&Event, false);
        std::unique_ptr<TKVMidiEvent> self, partner;
        for (auto& e : moved) {
            e->SetTrack(Values.Track);
            (e.get() == &Event ? self : partner) = std::move(e);
        }
        // A note-on and its note-off go together, whichever of the two was edited.
        if (partner != nullptr && self->RelatedEvent() == partner.get())
            target->AddEvent(std::move(self), std::move(partner));
        else if (partner != nullptr && partner->RelatedEvent() == self.get())
            target->AddEvent(std::move(partner), std::move(self));
        else {
            target->AddEvent(std::move(self));
            if (partner != nullptr) target->AddEvent(std::move(partner));
        }
        track = target;
    }
    WriteEventValues(Event, Values);
    // An end-of-track made into another event, or moved to another track, leaves an end behind:
    // a track without one would play until Stop and be saved unended.
    if (sourceEnded && !source->HasEndEvent()) source->PutEndEvent()->SetTrack(static_cast<std::uint8_t>(from));
    source->UpdateDeltaTime();
    if (track != source) track->UpdateDeltaTime();
    Song.Watchers().EventsChanged(Source);
}

TKVMidiHeader ReadHeaderFields(const TKVMidiHeader& Current, const TKVHeaderFields& Fields, std::int32_t TracksHeld)
{
    TKVMidiHeader header = Current;
    if (Fields.HeaderType >= ftSingle && Fields.HeaderType <= ftMultiAsynch)
        header.HeaderType = static_cast<TKVHeaderType>(Fields.HeaderType);
    header.NumberTracks = EditorNumber(Fields.NumberTracks, Current.NumberTracks);
    header.PulsesPerQuarter = EditorNumber(Fields.PulsesPerQuarter, Current.PulsesPerQuarter);
    if (header.PulsesPerQuarter < 1 || header.PulsesPerQuarter > MaxPulsesPerQuarter)
        throw EConvertError(Format(ResStr("Pulses per quarter must lie within %d..%d, not %d"),
                                   {1, MaxPulsesPerQuarter, header.PulsesPerQuarter}));
    // A song read as single-track with more tracks keeps its header: every Apply rewrites it.
    if (header.HeaderType == ftSingle && Current.HeaderType != ftSingle && TracksHeld > 1)
        throw EConvertError(Format(ResStr("A single-track song (format 0) cannot hold %d tracks."), {TracksHeld}));
    return header;
}

} // namespace kv
