#pragma once
// Test-side files: the bytes of a UTF-16 text after its byte-order mark, as an editor saves
// "Unicode" text.
#include <string>

inline std::string Utf16File(const std::u16string& Text, bool BigEndian)
{
    std::string bytes = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : Text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += BigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}
