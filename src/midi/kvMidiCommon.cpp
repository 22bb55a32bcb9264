/*
 * Converts between the raw bytes of MIDI meta data and the numbers and texts the program shows,
 * and formats times, ticks, hex dumps and note names. The helpers in the anonymous namespace read
 * each char of a std::string as an unsigned byte and build chars from the low byte of a number.
 * Tempo, time-signature and key-signature texts use the form "a/b", split by SplitAtSlash.
 */
#include "midi/kvMidiCommon.h"

#include "base/Conversions.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "midi/kvMidiCommonNames.h"

#include <cstdlib>
#include <string>

namespace kv {

namespace {

// A tempo counts microseconds per quarter note, so beats per minute is this constant divided by
// the tempo: 60,000,000 / 500,000 = 120.
constexpr std::int32_t MicrosecondsPerMinute = 60000000;

std::uint8_t ByteAt(std::string_view data, std::size_t index)
{
    return static_cast<std::uint8_t>(data[index]);
}

char ByteChar(std::int64_t value)
{
    // Only the low 8 bits survive: 0x1234 gives 0x34, and -1 gives 0xFF.
    return static_cast<char>(static_cast<std::uint8_t>(value & 0xFF));
}

// "a/b" read as two decimal integers, 0 for a part that is not a number;
// without a "/" the first is 0 and the whole text is the second.
struct NumberPair {
    std::int32_t first = 0;
    std::int32_t second = 0;
};

NumberPair SplitAtSlash(std::string_view text)
{
    const auto slash = text.find('/');
    // Text "abc" gives {0, 0}, because StrToIntDef falls back to 0.
    if (slash == std::string_view::npos) return {0, StrToIntDef(text, 0)};
    return {StrToIntDef(text.substr(0, slash), 0), StrToIntDef(text.substr(slash + 1), 0)};
}

// The exponent e with 2^e = denominator. A denominator that is not a power of two takes the
// exponent of the largest power of two below it; values below 2 give 0.
std::uint8_t DenominatorExponent(std::int32_t denominator)
{
    // Worked number for 6: 2 <= 6 gives 1, 4 <= 6 gives 2, and 8 > 6 stops at 2 (a denominator of
    // 4). The cap of 30 stops the loop before the shift could pass 2^30 in a 32-bit int.
    std::uint8_t exponent = 0;
    while (exponent < 30 && (std::int32_t{2} << exponent) <= denominator) ++exponent;
    return exponent;
}

} // namespace

std::uint32_t SwapLong(std::uint32_t Value)
{
    // Reverses the byte order: 0x11223344 becomes 0x44332211.
    return (Value >> 24) | ((Value >> 8) & 0x0000FF00u) | ((Value << 8) & 0x00FF0000u) | (Value << 24);
}

std::int32_t TempoToBpm(std::string_view Letter)
{
    // Without a whole tempo the file format's default of 120 beats per minute applies.
    if (Letter.size() < 3) return 120;
    // Big-endian bytes 07 A1 20 make 500,000, which gives 120. The division truncates, so 500,001
    // gives 119.
    const std::int32_t tempo = (ByteAt(Letter, 0) << 16) | (ByteAt(Letter, 1) << 8) | ByteAt(Letter, 2);
    return CheckedDiv(MicrosecondsPerMinute, tempo);
}

bool IsZeroTempo(std::string_view Letter)
{
    // Only the first three bytes count, so longer data that starts with three zero bytes is also a
    // zero tempo.
    return Letter.size() >= 3 && ByteAt(Letter, 0) == 0 && ByteAt(Letter, 1) == 0 && ByteAt(Letter, 2) == 0;
}

bool IsPlayableTempo(std::string_view Letter)
{
    // The length must be exactly three, unlike IsZeroTempo, which accepts longer data.
    return Letter.size() == 3 && !IsZeroTempo(Letter);
}

std::string BpmToTempo(std::int32_t Bpm)
{
    const std::int32_t tempo = CheckedDiv(MicrosecondsPerMinute, Bpm);
    // For 120 bpm the tempo is 500,000 = 0x07A120, so the bytes are 07 A1 20. Only the low 24 bits
    // of the tempo are kept.
    return {ByteChar(tempo >> 16), ByteChar(tempo >> 8), ByteChar(tempo)};
}

std::string TimeSignatureToText(std::string_view Letter)
{
    // Data with fewer than two bytes gives empty text.
    if (Letter.size() < 2) return {};
    // 2 shl ((e - 1) mod 32) in 32-bit arithmetic: e = 0 shifts by 31 and gives 0.
    const unsigned shift = (static_cast<unsigned>(ByteAt(Letter, 1)) - 1u) & 31u;
    const std::uint32_t denominator = std::uint32_t{2} << shift;
    // Bytes 06 03 give shift 2, so 2 << 2 = 8 and the text is "6/8".
    return Format("%d/%u", {static_cast<int>(ByteAt(Letter, 0)), static_cast<unsigned>(denominator)});
}

std::string TextToTimeSignature(std::string_view Text)
{
    const NumberPair meter = SplitAtSlash(Text);
    // "6/8" becomes 06 03 00 08: numerator, exponent, 0 clocks per click, and 8 thirty-seconds per
    // quarter.
    return {ByteChar(meter.first), static_cast<char>(DenominatorExponent(meter.second)), '\0', '\x08'};
}

std::string KeySignatureToText(std::string_view Letter)
{
    // Data with fewer than two bytes reads as no sharps in the major mode.
    if (Letter.size() < 2) return "0/0";
    // Each byte is read as signed: 0xFD 0x00 gives "-3/0", meaning three flats.
    return Format("%d/%d", {static_cast<int>(static_cast<std::int8_t>(ByteAt(Letter, 0))),
                            static_cast<int>(static_cast<std::int8_t>(ByteAt(Letter, 1)))});
}

std::string TextToKeySignature(std::string_view Text)
{
    const NumberPair key = SplitAtSlash(Text);
    // "-3/1" becomes 0xFD 0x01, because ByteChar keeps the low byte of -3.
    return {ByteChar(key.first), ByteChar(key.second)};
}

std::string MsToTimeText(std::int32_t Ms)
{
    // A negative time is shown as the time of its magnitude after a minus sign.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(Ms));
    // Widening to 64 bits before llabs keeps the magnitude of the lowest int32 representable.
    // Worked number for 3,723,004 ms: msec 4, 3723 s, seconds 3, 62 min, minutes 2, hours 1,
    // giving "1:02:03.004".
    const std::int64_t msec = magnitude % 1000;
    const std::int64_t totalSeconds = magnitude / 1000;
    const std::int64_t seconds = totalSeconds % 60;
    const std::int64_t totalMinutes = totalSeconds / 60;
    const std::int64_t minutes = totalMinutes % 60;
    const std::int64_t hours = totalMinutes / 60;
    return std::string(Ms < 0 ? "-" : "") + IntToStr(hours) + ":" + IntToZeroStr(minutes, 2) + ":" +
           IntToZeroStr(seconds, 2) + "." + IntToZeroStr(msec, 3);
}

std::string IntToZeroStr(std::int64_t Value, int Width)
{
    // The unsigned negation also gives the magnitude of the lowest int64, which has no positive
    // int64 counterpart.
    const std::uint64_t magnitude = Value < 0 ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
    std::string digits = std::to_string(magnitude);
    const int signWidth = Value < 0 ? 1 : 0;
    // Width counts the sign, so (-5, 3) gets one padding zero and becomes "-05". A value wider
    // than Width is not cut.
    const int padding = Width - signWidth - static_cast<int>(digits.size());
    if (padding > 0) digits.insert(0, static_cast<std::size_t>(padding), '0');
    return (Value < 0 ? "-" : "") + digits;
}

std::int32_t BeatsToTicks(std::int32_t PulsesPerQuarter, double Beats)
{
    // Worked number: a PPQ of 480 and 1.5 beats give 720 ticks.
    return static_cast<std::int32_t>(Round(PulsesPerQuarter * Beats));
}

double TicksToBeats(std::int32_t PulsesPerQuarter, std::int32_t Ticks)
{
    KV_ASSERT(PulsesPerQuarter > 0, "PPQ <= 0");
    // The assertion keeps a PPQ of 0 from reaching this division.
    return static_cast<double>(Ticks) / PulsesPerQuarter;
}

std::string StrToHex(std::string_view Text)
{
    std::string hex;
    // Each byte becomes exactly two zero-padded digits, so the result is twice the text's length.
    hex.reserve(Text.size() * 2);
    for (std::size_t i = 0; i < Text.size(); ++i)
        hex += Format("%2.2x", {static_cast<int>(ByteAt(Text, i))});
    return hex;
}

std::string StreamToHex(TMemoryStream& Stream)
{
    // The bytes are read straight from Memory() for Size() bytes, so the position plays no part in
    // the reading. Only the position is changed.
    Stream.SetPosition(0);
    const std::uint8_t* bytes = Stream.Memory();
    const std::int64_t size = Stream.Size();
    std::string hex;
    hex.reserve(static_cast<std::size_t>(size) * 3);
    for (std::int64_t i = 0; i < size; ++i)
        hex += Format("%.2x ", {static_cast<int>(bytes[i])});
    return hex;
}

void StrToStream(std::string_view Text, TMemoryStream& Stream)
{
    // The size is set first, so Memory() holds room for every byte written below.
    Stream.SetSize(static_cast<std::int64_t>(Text.size()));
    for (std::size_t i = 0; i < Text.size(); ++i)
        Stream.Memory()[i] = ByteAt(Text, i);
    Stream.SetPosition(0);
}

std::string NoteToName(std::uint8_t Note)
{
    // Note 60 gives NoteNames[0] and octave 5. The octave is simply Note / 12, with no offset.
    return Format("%s%d", {NoteNames[Note % 12], static_cast<int>(Note / 12)});
}

std::string NoteToNumbered(std::uint8_t Note)
{
    // Only the pitch class is used, so 60 and 72 give the same text.
    return NumberedNoteNames[Note % 12];
}

} // namespace kv
