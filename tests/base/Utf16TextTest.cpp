// UTF-16 byte pairs turned into UTF-8: both byte orders, characters beyond the first plane, and
// the damage a truncated or hand-edited file can hold.
#include "base/Utf16Text.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

TEST(Utf16Text, DecodesEitherByteOrder)
{
    struct Case {
        const char* what;
        std::string littleEndian; // the big-endian bytes are these with each pair swapped
        std::string utf8;
    };
    const Case cases[] = {
        {"nothing", "", ""},
        {"ASCII", std::string("P\0l\0a\0y\0", 8), "Play"},
        {"two bytes", std::string("\xDC\0b\0", 4), "\xC3\x9C" "b"},
        {"three bytes", std::string("\xAC\x20", 2), "\xE2\x82\xAC"},
        {"a surrogate pair", std::string("\x3C\xD8\xB9\xDF", 4), "\xF0\x9F\x8E\xB9"},
        {"a high surrogate alone", std::string("\x3C\xD8" "A\0", 4), "\xEF\xBF\xBD" "A"},
        {"a high surrogate at the end", std::string("A\0\x3C\xD8", 4), "A\xEF\xBF\xBD"},
        {"a low surrogate alone", std::string("\xB9\xDF" "A\0", 4), "\xEF\xBF\xBD" "A"},
        {"an odd last byte", std::string("A\0B", 3), "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bigEndian = c.littleEndian;
        for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2) std::swap(bigEndian[i], bigEndian[i + 1]);
        EXPECT_EQ(Utf16BytesToUtf8(c.littleEndian, false), c.utf8);
        EXPECT_EQ(Utf16BytesToUtf8(bigEndian, true), c.utf8);
    }
}

} // namespace
} // namespace kv
