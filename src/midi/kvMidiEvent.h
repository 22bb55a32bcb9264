#pragma once
// One MIDI event of a song: status, data bytes, meta data, times in ticks and, for a note-on,
// its paired note-off. The track that holds an event owns it; RelatedEvent does not own.
#include "base/Exceptions.h"
#include "base/TPersistent.h"
#include "midi/kvMidiCommon.h"
#include "midi/kvMidiEventPool.h"

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class TKVMidiEvent final : public TPersistent {
public:
    // A paired note-off carries this TimeLength.
    static constexpr std::int32_t PairedOffMarker = -255;

    std::string ClassName() const override { return "TKVMidiEvent"; }

    // Events live in the blocks of the event pool (kvMidiEventPool.h).
    static void* operator new(std::size_t Size) { return midi_event_pool::AllocateEvent<TKVMidiEvent>(Size); }
    static void operator delete(void* Block, std::size_t Size) noexcept { midi_event_pool::Free(Block, Size); }

    // Derived from the status and the velocity: $9x with velocity 0 is a note-off.
    TKVEventType EventType() const
    {
        if (FEvent == 0xFF) return etSystem;
        switch (FEvent & 0xF0) {
        case 0xB0: return etControl;
        case 0xC0: return etProgram;
        case 0x90: return FData2 != 0 ? etOn : etOff;
        case 0x80: return etOff;
        default: return etOther;
        }
    }

    std::uint8_t Track() const { return FTrack; }
    void SetTrack(std::uint8_t Value) { FTrack = Value; }
    std::uint8_t Event() const { return FEvent; }
    void SetEvent(std::uint8_t Value) { FEvent = Value; }
    // Setting the note of a note-on moves its note-off to the same note.
    std::uint8_t Data1() const { return FData1; }
    void SetData1(std::uint8_t Value)
    {
        if (FData1 == Value) return;
        FData1 = Value;
        if (FRelatedEvent != nullptr) MoveOffToNote();
    }
    std::uint8_t Data2() const { return FData2; }
    void SetData2(std::uint8_t Value) { FData2 = Value; }
    // Raw meta data bytes, one char per byte.
    const std::string& Letter() const { return FLetter != nullptr ? *FLetter : NoLetter(); }
    void SetLetter(const std::string& Value);
    void SetLetter(std::string&& Value);
    std::int32_t DeltaTime() const { return FDeltaTime; }
    void SetDeltaTime(std::int32_t Value) { FDeltaTime = Value; }
    // Moving a note-on moves its note-off along, so that the note keeps its length.
    std::int32_t StartTime() const { return FStartTime; }
    void SetStartTime(std::int32_t Value)
    {
        if (FStartTime == Value) return;
        if (FRelatedEvent != nullptr)
            MoveWithOff(Value);
        else
            FStartTime = Value;
    }
    std::int32_t TimeLength() const { return FTimeLength; }
    void SetTimeLength(std::int32_t Value) { FTimeLength = Value; }
    // Raises EAssertionFailed "Related event is self." for the event itself.
    TKVMidiEvent* RelatedEvent() const { return FRelatedEvent; }
    void SetRelatedEvent(TKVMidiEvent* Value)
    {
        KV_ASSERT(Value != this, "Related event is self.");
        FRelatedEvent = Value;
    }

protected:
    // Copies every field into another TKVMidiEvent, bypassing the setters.
    void AssignTo(TPersistent& Dest) const override;

private:
    // Frees an event without a text without running its destructor.
    friend void midi_event_pool::DeleteEvents(std::vector<std::unique_ptr<TKVMidiEvent>>& Events) noexcept;

    bool IsNoteOnWithOff() const { return EventType() == etOn && FRelatedEvent != nullptr; }
    // The rest of SetData1 and SetStartTime for an event that has a related event; most events
    // have none.
    void MoveOffToNote();
    void MoveWithOff(std::int32_t Value);
    static const std::string& NoLetter();

    std::uint8_t FTrack = 1;
    std::uint8_t FEvent = 0;
    std::uint8_t FData1 = 0;
    std::uint8_t FData2 = 0;
    std::int32_t FDeltaTime = 0;
    std::int32_t FStartTime = 0;
    std::int32_t FTimeLength = 0;
    TKVMidiEvent* FRelatedEvent = nullptr;
    // Most events of a song are notes, which carry no data: the letter is made with the first
    // data the event takes, so that an event takes 40 bytes on a 64-bit system, not 72. Once
    // made, it stays until the event goes.
    std::unique_ptr<std::string> FLetter;
};

} // namespace kv
