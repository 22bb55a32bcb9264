#pragma once
// The system's upper-casing of the characters of a UTF-8 text, on the characters themselves
// (the wide upper-casing on Windows, so that "ü" and "日本" fare as "u" does; ASCII and the
// installer's own few letters natively). A byte that does not start a well-formed sequence is
// taken as the Latin-1 character of its value, as names are (SystemNames.h).
#include "installer/text/ByteString.h"

void systemUpperCase(ByteString& text);
