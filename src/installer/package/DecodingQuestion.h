#pragma once
// The words of the question after a member cannot be decoded: the language set's own texts where
// it has them, otherwise the installer's own in the set's language.
#include "installer/package/MemberDecoder.h"
#include "installer/text/ByteString.h"

// The reason, to fill the question's placeholder.
ByteString decodingFaultReason(MemberDecodeFault fault);

// The question with one %s for the reason; Yes leaves the file out and goes on, No ends the
// installer.
ByteString decodingQuestionFormat();
