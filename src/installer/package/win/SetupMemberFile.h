#pragma once
// A member the setup unpacks for itself (SetupMemberNames.h) into a new temporary file. While it
// is being unpacked the file is recorded among the temporary files: an installer that ends from
// the question after a damaged member (answered No) deletes it at exit with the others.
#include "installer/package/SetupMemberNames.h"
#include "installer/text/ByteString.h"

#include <cstdint>

// The temporary file's path (a name with extension in the temporary folder), or an empty text
// when the member did not decode (the partial file is deleted). A question about the member
// names it as the package does.
ByteString unpackSetupMember(std::uint32_t offset, std::uint32_t size, const char* extension, SetupMember member,
                             std::uint32_t number = 0);
