/*
 * Converts UTF-16 byte pairs into UTF-8 for the settings reader. Each byte pair becomes a code
 * unit in the chosen byte order, a high surrogate followed by a low one is joined into one code
 * point, and AppendUtf8 encodes every code point.
 */
#include "base/Utf16Text.h"

#include <cstdint>

namespace kv {

namespace {

void AppendUtf8(std::string& Out, std::uint32_t CodePoint)
{
    // The code point's range picks the encoded length: U+00E9 gives C3 A9, U+20AC gives E2 82 AC.
    if (CodePoint < 0x80) {
        Out += static_cast<char>(CodePoint);
    } else if (CodePoint < 0x800) {
        Out += static_cast<char>(0xC0 | (CodePoint >> 6));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Out += static_cast<char>(0xE0 | (CodePoint >> 12));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (CodePoint >> 18));
        Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

constexpr std::uint32_t ReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(std::uint32_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

} // namespace

std::string Utf16BytesToUtf8(std::string_view Bytes, bool BigEndian)
{
    const std::size_t units = Bytes.size() / 2;
    const auto unitAt = [&](std::size_t i) -> std::uint32_t {
        const auto first = static_cast<unsigned char>(Bytes[2 * i]), second = static_cast<unsigned char>(Bytes[2 * i + 1]);
        return BigEndian ? (first << 8) | second : (second << 8) | first;
    };
    std::string text;
    // One byte per unit is only a starting size; longer encodings grow the string.
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written in
            // four bytes; the low unit is consumed by skipping i past it.
            AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(text, ReplacementCharacter);
        } else {
            AppendUtf8(text, unit);
        }
    }
    return text;
}

} // namespace kv
