/*
 * Builds the destination from a browsed folder and the program group from a listed line, appending
 * the product's id on request. Only the group is cut to the folder buffer.
 */
#include "installer/wizard/FolderChoice.h"

namespace {

ByteString cutToBuffer(const ByteString& text)
{
    // Up to 259 bytes fit with their NUL and are returned unchanged.
    if (text.length() <= kFolderBufferSize - 1)
        return text;
    // Never inside a UTF-8 character: half a character would make the whole text unshowable.
    std::uint32_t end = kFolderBufferSize - 1;
    // Example: a three-byte character at bytes 258 to 260 moves end back to its lead byte at 258,
    // so 258 bytes are kept.
    while (end > 0 && (text.at(end) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

ByteString browsedDestination(const ByteString& folder, const ByteString& safeProductId, bool appendProductId)
{
    ByteString path = folder;
    // An empty folder becomes a lone backslash before the id.
    if (path.empty() || path.at(path.length() - 1) != '\\')
        path.appendChar('\\');
    if (appendProductId)
        path.append(safeProductId);
    return path;
}

ByteString groupFromListLine(const ByteString& line, const ByteString& safeProductId, bool appendProductId)
{
    ByteString group = line;
    if (appendProductId) {
        if (!group.empty())
            group.appendChar('\\');
        group.append(safeProductId);
    }
    return cutToBuffer(group);
}
