#pragma once
// Text stored as UTF-16, as Windows editors save "Unicode" text files, turned into the program's
// UTF-8.
#include <string>
#include <string_view>

namespace kv {

// The UTF-8 of UTF-16 code units stored as byte pairs, least significant byte first unless
// BigEndian. A surrogate without its partner becomes U+FFFD; an odd last byte is dropped.
std::string Utf16BytesToUtf8(std::string_view Bytes, bool BigEndian);

} // namespace kv
