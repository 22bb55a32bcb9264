/*
 * Implements the out-of-line parts of an event: its meta letter, which is made only when first
 * needed, the moves that keep a paired note-off on its note-on's note and length, and the field
 * copy between two events.
 */
#include "midi/kvMidiEvent.h"

#include "base/Exceptions.h"
#include "midi/kvMidiTicks.h"

namespace kv {

const std::string& TKVMidiEvent::NoLetter()
{
    // A function-local static gives Letter() one empty string to return a reference to for every
    // event without a letter.
    static const std::string none;
    return none;
}

void TKVMidiEvent::SetLetter(const std::string& Value)
{
    // An existing letter is overwritten, even by an empty value; an empty value never makes a
    // letter.
    if (FLetter != nullptr)
        *FLetter = Value;
    else if (!Value.empty())
        FLetter = std::make_unique<std::string>(Value);
}

void TKVMidiEvent::SetLetter(std::string&& Value)
{
    if (FLetter != nullptr)
        *FLetter = std::move(Value);
    else if (!Value.empty())
        FLetter = std::make_unique<std::string>(std::move(Value));
}

void TKVMidiEvent::MoveOffToNote()
{
    if (IsNoteOnWithOff()) FRelatedEvent->FData1 = FData1;
}

void TKVMidiEvent::MoveWithOff(std::int32_t Value)
{
    const std::int32_t oldStart = FStartTime;
    FStartTime = Value;
    if (!IsNoteOnWithOff()) return;
    // The note-off's field is written directly, so nothing further moves.
    FTimeLength = SubTicks(FRelatedEvent->FStartTime, oldStart);
    FRelatedEvent->FStartTime = AddTicks(Value, FTimeLength);
}

void TKVMidiEvent::AssignTo(TPersistent& Dest) const
{
    auto* event = dynamic_cast<TKVMidiEvent*>(&Dest);
    if (event == nullptr) {
        TPersistent::AssignTo(Dest);
        return;
    }
    event->FTrack = FTrack;
    event->FEvent = FEvent;
    event->FData1 = FData1;
    event->FData2 = FData2;
    event->SetLetter(Letter());
    event->FDeltaTime = FDeltaTime;
    event->FStartTime = FStartTime;
    event->FTimeLength = FTimeLength;
    // The copy points at the same related event; no note-off of its own is made.
    event->FRelatedEvent = FRelatedEvent;
}

} // namespace kv
