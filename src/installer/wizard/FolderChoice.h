#pragma once
// The destination folder and the program group as the pages make them of a browsed folder or a
// listed group. A listed group is kept in a buffer of 260 bytes with its terminating NUL and cut
// at that boundary; a browsed destination is kept whole, and refused when too long as a typed one
// is (FolderTextChecks.h).
#include "installer/text/ByteString.h"

#include <cstdint>

constexpr std::uint32_t kFolderBufferSize = 260;
// A folder the browser returns: a path of the system, at most 260 UTF-16 units with its NUL, in
// UTF-8 (at most three bytes for each unit).
constexpr std::uint32_t kBrowsedFolderBufferSize = 3 * kFolderBufferSize;
// What the user may type into the destination and group edits; both fit the buffer, the
// destination with the backslash it gets when it is kept.
constexpr std::uint32_t kDestinationEditLimit = kFolderBufferSize - 2;
// The destination edit takes more than fits, so that a longer folder pasted into it is refused
// in words rather than cut without a word.
constexpr std::uint32_t kDestinationEditRoom = 4 * kFolderBufferSize;
constexpr std::uint32_t kGroupEditLimit = 210;

// A folder chosen by browsing: a trailing backslash and, unless the package says otherwise, the
// product's file-name-safe id after it. Never cut: a cut could drop the product folder.
ByteString browsedDestination(const ByteString& folder, const ByteString& safeProductId, bool appendProductId);
// A program group picked from the list: the line, then unless the package says otherwise a
// backslash (after a non-empty line) and the product's file-name-safe id.
ByteString groupFromListLine(const ByteString& line, const ByteString& safeProductId, bool appendProductId);
