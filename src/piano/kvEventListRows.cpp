/*
 * Turns one MIDI event into a row of the event list: nine column texts, a description and a
 * colour. The description is chosen by status and, for meta events, by meta type. The colour is
 * chosen by event type. EventRowTexts fills the columns in the order beats, start, delta, track,
 * channel, status, data 1, data 2, description.
 */
#include "piano/kvEventListRows.h"

#include "base/AnsiText.h"
#include "base/Format.h"
#include "base/ResStr.h"
#include "midi/kvMidiCommon.h"

namespace kv {

namespace {

constexpr std::uint8_t MetaStatus = 0xFF;

std::string Hex(std::uint8_t Value)
{
    return Format("0x%2.x", {static_cast<int>(Value)});
}

std::string MetaDescription(const TKVMidiEvent& Event)
{
    // For a meta event Data1 holds the meta type, and the value itself is the event's Letter.
    switch (Event.Data1()) {
    case 0x51: {
        // A tempo of 0, or one that is not three bytes, has no beats per minute.
        const std::string& letter = Event.Letter();
        return IsPlayableTempo(letter) ? Format(ResStr("Speed: %d"), {TempoToBpm(letter)}) : ResStr("Speed: -");
    }
    case 0x58: return Format(ResStr("Meter: %s"), {TimeSignatureToText(Event.Letter())});
    case 0x59: return Format(ResStr("Key: %s"), {KeySignatureToText(Event.Letter())});
    case 1: case 2: case 3: case 4: case 5: return AnsiToUtf8(Event.Letter()); // texts in the code page
    case 0x2F: return ResStr("Track End");
    default: return Format(ResStr("Unkown Data1: %d"), {static_cast<int>(Event.Data1())});
    }
}

} // namespace

std::string EventDescription(const TKVMidiEvent& Event)
{
    const std::uint8_t status = Event.Event();
    if (status == MetaStatus) return MetaDescription(Event);
    // The high nibble picks the channel message. Controller 7 is shown with its value from Data2,
    // so $B0 7 100 gives the volume text with 100.
    switch (status >> 4) {
    case 0x8: return Format(ResStr("Note Off: %s"), {NoteToName(Event.Data1())});
    case 0x9: return Format(ResStr("Note On: %s"), {NoteToName(Event.Data1())});
    case 0xA: return ResStr("Key After Touch");
    case 0xB: return Event.Data1() == 7 ? Format(ResStr("Volume: %d"), {static_cast<int>(Event.Data2())}) : ResStr("Control Change");
    case 0xC: return ResStr("Program Change");
    case 0xD: return ResStr("Chan After Touch");
    case 0xE: return ResStr("Pitch Bend");
    default: return Format(ResStr("Unkown Event: %d"), {static_cast<int>(status)});
    }
}

std::array<std::string, 9> EventRowTexts(const TKVMidiEvent& Event, std::int32_t PulsesPerQuarter)
{
    const std::uint8_t status = Event.Event();
    // With fewer than 1 pulse per quarter the beats column is "-", so no conversion runs with zero
    // pulses. Track and channel are shown counted from 1, so status $93 gives channel 4. Meta
    // events ($FF) show "-" for the channel.
    return {PulsesPerQuarter >= 1 ? Format("%f", {TicksToBeats(PulsesPerQuarter, Event.StartTime())}) : "-",
            Format("%d", {Event.StartTime()}),
            Format("%d", {Event.DeltaTime()}),
            Format("%d", {Event.Track() + 1}),
            status < MetaStatus ? Format("%d", {(status & 15) + 1}) : "-",
            Hex(status),
            Hex(Event.Data1()),
            Hex(Event.Data2()),
            EventDescription(Event)};
}

TColor EventRowColor(const TKVMidiEvent& Event)
{
    switch (Event.EventType()) {
    case etOn: return 0x000000;
    case etOff: return 0x808080;
    case etSystem: return 0x008000;
    case etControl: return 0x0000FF;
    case etProgram: return 0xFF0000;
    case etOther: return 0x000080;
    }
    // Reached only for a value outside the listed types, which gets the etOther colour.
    return 0x000080;
}

} // namespace kv
