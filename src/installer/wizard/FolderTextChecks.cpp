/*
 * Checks a typed destination and program group, returning the language-text index of the first
 * problem found, and trims both into the forms the installer keeps. The destination is checked in
 * a fixed order: empty, too long, malformed, drive kind, characters, then free space. Drive facts
 * come from the caller's DriveQueries, so no system query is made here.
 */
#include "installer/wizard/FolderTextChecks.h"

#include <cstring>

namespace {

// Indexes into the language set's texts, one per refusal; 0 means accepted.
enum FolderTextEntry : std::size_t {
    kEmptyDestination = 76,
    kBadDestination = 77,
    kNoSuchDrive = 78,
    kUnsuitableDrive = 79,
    kDoubledBackslash = 80,
    kBadCharacter = 81,
    kTooLittleSpace = 82,
    kGroupDoubledBackslash = 86,
    kGroupBadCharacter = 87,
};

bool isOneOf(std::uint8_t c, const char* set)
{
    // strchr would match the set's own terminating NUL, so a zero byte is ruled out first.
    return c != 0 && std::strchr(set, c) != nullptr;
}

} // namespace

DestinationCheck checkDestination(const ByteString& path, std::uint64_t bytesRequired, const DriveQueries& drives)
{
    DestinationCheck check;
    if (path.empty()) {
        check.problem = kEmptyDestination;
        return check;
    }
    // The length is taken without trailing blanks, backslashes and NULs, since the kept form ends
    // in one backslash anyway.
    if (utf16Length(withoutTrailingSeparators(path)) > kDestinationEditLimit) {
        check.problem = kDestinationTooLong;
        return check;
    }
    if (path.length() < 2) {
        check.problem = kBadDestination;
        return check;
    }
    const bool network = path.at(0) == '\\' && path.at(1) == '\\';
    std::uint32_t first = 0;
    if (network) {
        first = 2;
    } else {
        // A local path is a drive letter and colon, then a backslash if anything follows; "C:"
        // alone passes, "C:x" does not.
        if (path.at(1) != ':' || (path.length() > 2 && path.at(2) != '\\')) {
            check.problem = kBadDestination;
            return check;
        }
        check.root = ByteString::initChar(path.at(0));
        check.root.appendCStr(":\\");
        // With no kind query the drive counts as fixed; Unknown, Removable and Remote drives pass
        // as well.
        const DriveKind kind = drives.kind ? drives.kind(check.root) : DriveKind::Fixed;
        if (kind == DriveKind::NoRoot) {
            check.problem = kNoSuchDrive;
            return check;
        }
        if (kind == DriveKind::Other) {
            check.problem = kUnsuitableDrive;
            return check;
        }
    }
    // For a network path the scan starts after the leading pair, so those two backslashes are not
    // taken as doubled, and any colon in it is refused.
    for (std::uint32_t i = first; i < path.length(); ++i) {
        const std::uint8_t c = path.at(i);
        if ((c == ':' && i != 1) || isOneOf(c, "|*/><?\"")) {
            check.problem = kBadCharacter;
            return check;
        }
        if (c == '\\' && i > first && path.at(i - 1) == '\\') {
            check.problem = kDoubledBackslash;
            return check;
        }
    }
    if (!network) {
        // Without a free-space query the drive reports 0 free bytes, so any requirement above 0 is
        // refused.
        check.freeBytes = drives.freeBytes ? drives.freeBytes(check.root) : 0;
        if (*check.freeBytes < bytesRequired)
            check.problem = kTooLittleSpace;
    }
    return check;
}

std::size_t utf16Length(const ByteString& text)
{
    std::size_t units = 0;
    for (std::uint32_t i = 0; i < text.length(); ++i) {
        const std::uint8_t c = text.at(i);
        // Continuation bytes belong to the character before; a four-byte character is a pair.
        if ((c & 0xC0) != 0x80)
            ++units;
        if (c >= 0xF0)
            ++units;
    }
    return units;
}

std::size_t groupProblem(const ByteString& group)
{
    for (std::uint32_t i = 0; i < group.length(); ++i) {
        const std::uint8_t c = group.at(i);
        if (isOneOf(c, "\"*/:<>?|"))
            return kGroupBadCharacter;
        // Unlike the destination, a group may start with a backslash; only two in a row are
        // refused.
        if (c == '\\' && i > 0 && group.at(i - 1) == '\\')
            return kGroupDoubledBackslash;
    }
    return 0;
}

ByteString withoutTrailingSeparators(const ByteString& text)
{
    std::uint32_t end = text.length();
    // Trailing NULs are trimmed along with blanks and backslashes.
    while (end > 0 && (text.at(end - 1) == 0 || text.at(end - 1) == ' ' || text.at(end - 1) == '\\'))
        --end;
    return text.substr(0, end);
}

ByteString keptDestination(const ByteString& path)
{
    ByteString kept = withoutTrailingSeparators(path);
    kept.appendChar('\\');
    return kept;
}

ByteString keptGroup(const ByteString& group)
{
    // Only one leading backslash goes, so "\\Group" keeps one of them.
    const bool leading = !group.empty() && group.at(0) == '\\';
    return withoutTrailingSeparators(leading ? group.substr(1, group.length() - 1) : group);
}
