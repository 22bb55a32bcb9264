/*
 * Holds the counted reads and error reports of `TMidiChunkReader`. `ReadBigEndian`, `ReadBytes`
 * and `Skip` call `Require` before touching data, and `Require` throws a message chosen by the
 * part (whole file or track) and the kind of item. Each `Fail` function throws `EMidiFileError`
 * with the track and `FileOffset()`. `ReadChunk` and `CutAt` make readers that point into the same
 * buffer, so that buffer must outlive them.
 */
#include "midi/kvMidiChunkReader.h"

#include "base/Format.h"
#include "base/ResStr.h"
#include "midi/kvMidiFileError.h"

#include <algorithm>

namespace kv {

// Each message is one sentence of the program's language, with the track and the offset in its
// own words: a translation may put them where its grammar wants them.

TMidiChunkReader::TMidiChunkReader(const std::uint8_t* Data, std::size_t Size, int Track, std::size_t FileOffset)
    : FData(Data), FSize(Data != nullptr ? Size : 0), FTrack(Track), FFileOffset(FileOffset)
{
}

// Passes when `Count` is at most `Remaining()`, so a read ending exactly at the part's end is
// allowed. For example, `Count` 4 with 3 left in track 2 for `riMetaData` gives "track 2: a meta
// event of 4 bytes … (3 bytes left)".
void TMidiChunkReader::Require(std::uint32_t Count, TMidiReadItem Item) const
{
    if (Count <= Remaining()) return;
    const auto left = Remaining();
    const auto at = FileOffset();
    // For the whole file only `riNumber` has its own wording; every other item uses the general
    // sentence.
    if (FTrack == 0) {
        if (Item == riNumber)
            throw EMidiFileError(Format(ResStr("the file: a number of %u bytes runs past the end (%u bytes left) (at byte %u of the file)."),
                                        {Count, left, at}));
        throw EMidiFileError(Format(ResStr("the file: %u bytes run past the end (%u bytes left) (at byte %u of the file)."),
                                    {Count, left, at}));
    }
    switch (Item) {
    case riMetaData:
        throw EMidiFileError(Format(ResStr("track %d: a meta event of %u bytes runs past the end (%u bytes left) (at byte %u of the file)."),
                                    {FTrack, Count, left, at}));
    case riSysExData:
        throw EMidiFileError(Format(ResStr("track %d: a system-exclusive event of %u bytes runs past the end (%u bytes left) (at byte %u of the file)."),
                                    {FTrack, Count, left, at}));
    // These fall through to the general track message below the switch.
    case riBytes:
    case riNumber:
        break;
    }
    throw EMidiFileError(Format(ResStr("track %d: %u bytes run past the end (%u bytes left) (at byte %u of the file)."),
                                {FTrack, Count, left, at}));
}

void TMidiChunkReader::FailCutOff() const
{
    throw EMidiFileError(Format(ResStr("track %d: an event is cut off at the end (at byte %u of the file)."), {FTrack, FileOffset()}));
}

void TMidiChunkReader::FailNoDataByte(std::uint8_t Value) const
{
    throw EMidiFileError(Format(ResStr("track %d: byte $%.2x stands where a data byte belongs (at byte %u of the file)."),
                                {FTrack, Value, FileOffset()}));
}

void TMidiChunkReader::FailNoStatus(std::uint8_t Value) const
{
    throw EMidiFileError(Format(ResStr("track %d: data byte $%.2x comes before any status byte (at byte %u of the file)."),
                                {FTrack, Value, FileOffset()}));
}

void TMidiChunkReader::FailVarLen() const
{
    throw EMidiFileError(Format(ResStr("track %d: a variable-length number does not end (at byte %u of the file)."), {FTrack, FileOffset()}));
}

// Moves the position back, so `FileOffset()` in the message points at the number's first byte
// rather than where reading stopped.
void TMidiChunkReader::FailVarLenTooLarge(std::size_t Start)
{
    // Told at the number's first byte.
    FPosition = Start;
    throw EMidiFileError(Format(ResStr("track %d: a variable-length number is larger than 32 bits (at byte %u of the file)."),
                                {FTrack, FileOffset()}));
}

std::uint32_t TMidiChunkReader::ReadBigEndian(int Bytes)
{
    Require(static_cast<std::uint32_t>(Bytes), riNumber);
    std::uint32_t value = 0;
    // For example, `Bytes` 2 over bytes 0x01 0xE0 gives 0x01E0, which is 480.
    for (int i = 0; i < Bytes; ++i) value = (value << 8) | FData[FPosition++];
    return value;
}

std::string TMidiChunkReader::ReadBytes(std::uint32_t Count, TMidiReadItem Item)
{
    Require(Count, Item);
    // `Require` has already run, so a false `Count` never allocates more than the bytes actually
    // left.
    std::string bytes(reinterpret_cast<const char*>(FData + FPosition), Count);
    FPosition += Count;
    return bytes;
}

TMidiChunkReader TMidiChunkReader::ReadChunk(std::uint32_t Count, int Track)
{
    // Checked here rather than through `Require`, because the message names the chunk being read,
    // `Track`, while this reader's own `FTrack` is 0 for the whole file.
    if (Count > Remaining())
        throw EMidiFileError(Format(ResStr("the file: track chunk %d of %u bytes runs past the end (%u bytes left) (at byte %u of the file)."),
                                    {Track, Count, Remaining(), FileOffset()}));
    // The new reader starts at this reader's `FileOffset()`, so offsets inside the chunk still
    // count from the start of the file.
    TMidiChunkReader chunk(FData + FPosition, Count, Track, FileOffset());
    FPosition += Count;
    return chunk;
}

TMidiChunkReader TMidiChunkReader::CutAt(std::size_t FileOffset) const
{
    // The size is measured from this part's start. For example, a part at file offset 22 with 100
    // bytes cut at 50 keeps 28 bytes; `std::min` keeps it from growing past `FSize`.
    return TMidiChunkReader(FData, std::min(FileOffset - FFileOffset, FSize), FTrack, FFileOffset);
}

// Same check as `ReadBytes`, but moves past the bytes without copying them.
void TMidiChunkReader::Skip(std::uint32_t Count, TMidiReadItem Item)
{
    Require(Count, Item);
    FPosition += Count;
}

} // namespace kv
