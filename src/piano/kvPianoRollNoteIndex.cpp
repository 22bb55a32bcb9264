/*
 * Indexes the note-ons of the roll's list by time so that range queries skip most notes. Rebuild
 * copies each note's start, end and list position, sorts them by start, and records the running
 * latest end over every prefix and over every block of 64 items. Meeting relies on both tables:
 * the prefix ends bound where candidates begin, and the block ends let it skip blocks whose notes
 * all end too early.
 */
#include "piano/kvPianoRollNoteIndex.h"

#include <algorithm>
#include <limits>

namespace kv {

namespace {

// Small enough that a block of long-gone notes costs little, large enough that skipping them is.
constexpr std::size_t BlockSize = 64;

} // namespace

void TKVRollNoteIndex::Clear()
{
    FItems.clear();
    FPrefixEnd.clear();
    FBlockEnd.clear();
}

// Entries without an end (other events, or note-ons with neither a note-off nor a measured end)
// are left out. Equal starts keep list order.
void TKVRollNoteIndex::Rebuild(const std::vector<TKVRollEntry>& List)
{
    Clear();
    for (std::size_t i = 0; i < List.size(); ++i) {
        const std::optional<std::int32_t> end = RollNoteEnd(List[i]);
        if (end) FItems.push_back({List[i].Event->StartTime(), *end, i});
    }
    std::sort(FItems.begin(), FItems.end(), [](const TItem& a, const TItem& b) {
        return a.Start != b.Start ? a.Start < b.Start : a.Position < b.Position;
    });
    std::int32_t latest = std::numeric_limits<std::int32_t>::min();
    FPrefixEnd.reserve(FItems.size());
    FBlockEnd.reserve(FItems.size() / BlockSize + 1);
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        latest = std::max(latest, FItems[i].End);
        FPrefixEnd.push_back(latest);
        // Items 0, 64, 128 and so on open a new block, seeded with that item's own end. The next
        // line then raises it to the block's latest end.
        if (i % BlockSize == 0) FBlockEnd.push_back(FItems[i].End);
        FBlockEnd.back() = std::max(FBlockEnd.back(), FItems[i].End);
    }
}

std::vector<std::size_t> TKVRollNoteIndex::Meeting(std::int64_t First, std::int64_t Last) const
{
    std::vector<std::size_t> found;
    // Items from 'end' on start after the range; items before 'begin' all end before it.
    const auto end = static_cast<std::size_t>(
        std::upper_bound(FItems.begin(), FItems.end(), Last, [](std::int64_t t, const TItem& item) { return t < item.Start; }) -
        FItems.begin());
    // FPrefixEnd never decreases, so a binary search finds the first item whose prefix reaches
    // First; every item before it ends earlier.
    const auto begin = static_cast<std::size_t>(
        std::lower_bound(FPrefixEnd.begin(), FPrefixEnd.end(), First, [](std::int32_t e, std::int64_t t) { return e < t; }) -
        FPrefixEnd.begin());
    // With begin 70 and end 200, the loop visits items 70..127, 128..191 and 192..199. Each part
    // is skipped whole if its block's latest end is below First.
    for (std::size_t i = begin; i < end;) {
        const std::size_t block = i / BlockSize;
        const std::size_t blockEnd = std::min(end, (block + 1) * BlockSize);
        if (FBlockEnd[block] < First) {
            i = blockEnd;
            continue;
        }
        for (; i < blockEnd; ++i)
            if (FItems[i].End >= First) found.push_back(FItems[i].Position);
    }
    // Blocks are visited in start order, so positions arrive unordered and are sorted here.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace kv
