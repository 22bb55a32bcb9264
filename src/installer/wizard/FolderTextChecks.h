#pragma once
// The checks of what the user typed as the destination folder and as the program group, and
// the forms in which the two are kept.
#include "installer/text/ByteString.h"
#include "installer/wizard/FolderChoice.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

enum class DriveKind { NoRoot, Unknown, Removable, Fixed, Remote, Other };

struct DriveQueries {
    std::function<DriveKind(const ByteString& root)> kind;
    std::function<std::uint64_t(const ByteString& root)> freeBytes;
};

// The refusal of a destination longer than kDestinationEditLimit characters without its final
// backslashes, typed or browsed: a path of the system holds no more with its backslash. Characters
// are counted as the system counts a path's length, in UTF-16 units (one outside the basic plane
// counts twice), whatever their bytes in UTF-8.
constexpr std::size_t kDestinationTooLong = static_cast<std::size_t>(-1);
// The refusal's language text; a package whose language sets leave it empty gets the English one.
constexpr std::size_t kDestinationTooLongTextIndex = 181;
constexpr const char* kDestinationTooLongText =
    "The destination folder is too long: a folder of at most 258 characters can be used. Please choose a shorter one.";

// The length of a UTF-8 text in UTF-16 units.
std::size_t utf16Length(const ByteString& text);

struct DestinationCheck {
    // The language text of the refusal; 0 when the destination may be used.
    std::size_t problem = 0;
    // The drive's root ("C:\"); the refusal for too little space is formatted with it.
    ByteString root;
    // Measured for local paths that got as far as the space check.
    std::optional<std::uint64_t> freeBytes;
};

// A path starting with two backslashes is a network path: no drive and space checks, the
// characters after the first two still are.
DestinationCheck checkDestination(const ByteString& path, std::uint64_t bytesRequired, const DriveQueries& drives);

// The language text refusing a program group (0 when it may be used): 87 for a character a
// folder name cannot hold, 86 for a doubled backslash. An empty group is accepted.
std::size_t groupProblem(const ByteString& group);

// The text without trailing NULs, blanks and backslashes.
ByteString withoutTrailingSeparators(const ByteString& text);
// The destination as it is kept: trimmed, with one backslash at the end.
ByteString keptDestination(const ByteString& path);
// The program group as it is kept: one leading backslash removed, then trimmed.
ByteString keptGroup(const ByteString& group);
