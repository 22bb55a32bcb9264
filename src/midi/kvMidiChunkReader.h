#pragma once
// Reads the bytes of one part of a MIDI file (the whole file, or one track chunk of it) without
// ever stepping past its end: every read that would raises EMidiFileError naming the part and the
// offset in the file, in one sentence of the program's language. Lengths taken from the file are
// checked against the bytes left before anything is copied, so a false length never costs more
// memory than the file itself.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

// What a count of bytes read from a part holds: the message names it when the count runs past
// the part's end.
enum TMidiReadItem : std::uint8_t {
    riBytes,     // bytes of the file's structure: ids, passed-over chunks
    riNumber,    // a big-endian number: a field of the header, a chunk's length
    riMetaData,  // the data of a meta event
    riSysExData, // the data of a system-exclusive event
};

class TMidiChunkReader {
public:
    // Track is the number of the track chunk read (1 for the first), 0 for the whole file;
    // FileOffset is the offset of Data in the file. Events are read from track chunks only: the
    // whole file is read by counts of bytes.
    TMidiChunkReader(const std::uint8_t* Data, std::size_t Size, int Track, std::size_t FileOffset = 0);

    bool AtEnd() const { return FPosition == FSize; }
    std::size_t Remaining() const { return FSize - FPosition; }
    // Offset of the next byte in the file.
    std::size_t FileOffset() const { return FFileOffset + FPosition; }

    std::uint8_t PeekByte() const
    {
        if (AtEnd()) FailCutOff();
        return FData[FPosition];
    }
    std::uint8_t ReadByte()
    {
        const std::uint8_t value = PeekByte();
        ++FPosition;
        return value;
    }
    // A byte below $80: the data of a channel message.
    std::uint8_t ReadDataByte()
    {
        const std::uint8_t value = PeekByte();
        if (value >= 0x80) FailNoDataByte(value);
        ++FPosition;
        return value;
    }
    // Big-endian unsigned integer of 1 to 4 bytes.
    std::uint32_t ReadBigEndian(int Bytes);
    // 7-bit groups until a byte below $80; it must end in the part, and its value must fit in 32
    // bits: high bits shifted out would silently give another time or length. (The standard's
    // numbers have at most four bytes; the writer writes five for values of 2^28 and more, and
    // those are read back.)
    std::uint32_t ReadVarLen()
    {
        const std::size_t start = FPosition;
        std::uint32_t value = 0;
        for (;;) {
            if (AtEnd()) FailVarLen();
            const std::uint8_t byte = FData[FPosition++];
            if ((value >> 25) != 0) FailVarLenTooLarge(start);
            value = (value << 7) + (byte & 0x7Fu);
            if (byte < 0x80) return value;
        }
    }
    // Count bytes, checked against the bytes left; Item names them in the message.
    std::string ReadBytes(std::uint32_t Count, TMidiReadItem Item);
    // A reader over this part from its start up to FileOffset, which lies within it.
    TMidiChunkReader CutAt(std::size_t FileOffset) const;
    // A reader over the next Count bytes, the body of track chunk Track, which this one skips.
    TMidiChunkReader ReadChunk(std::uint32_t Count, int Track);
    void Skip(std::uint32_t Count, TMidiReadItem Item);
    // A data byte where a status byte belongs, before any status byte that it could repeat.
    [[noreturn]] void FailNoStatus(std::uint8_t Value) const;

private:
    [[noreturn]] void FailCutOff() const;
    [[noreturn]] void FailNoDataByte(std::uint8_t Value) const;
    [[noreturn]] void FailVarLen() const;
    [[noreturn]] void FailVarLenTooLarge(std::size_t Start);
    void Require(std::uint32_t Count, TMidiReadItem Item) const;

    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPosition = 0;
    int FTrack;
    std::size_t FFileOffset;
};

} // namespace kv
