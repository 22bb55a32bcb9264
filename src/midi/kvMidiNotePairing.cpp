#include "midi/kvMidiNotePairing.h"

#include <bit>
#include <cstdint>

namespace kv {

TKVNotePairing::TKVNotePairing() : FQueues(16 * 256) {}

// The waiting note-ons are marked in a bit set of the indices met, read back in order: a sort
// of the indices cost more where a track leaves many notes unended.
std::vector<int> TKVNotePairing::UnpairedNoteOns() const
{
    std::vector<int> indices;
    if (FWaitingCount == 0) return indices;
    constexpr int WordBits = 64;
    std::vector<std::uint64_t> marks((static_cast<std::size_t>(FEventsMet) + WordBits - 1) / WordBits);
    for (const TQueue& queue : FQueues)
        for (std::int32_t place = queue.First; place != None; place = FPlaces[static_cast<std::size_t>(place)].Next) {
            const TWaiting& waiting = FPlaces[static_cast<std::size_t>(place)];
            if (waiting.Linked) continue;
            const auto index = static_cast<std::size_t>(waiting.Index);
            marks[index / WordBits] |= std::uint64_t{1} << (index % WordBits);
        }
    for (std::size_t word = 0; word < marks.size(); ++word)
        for (std::uint64_t bits = marks[word]; bits != 0; bits &= bits - 1)
            indices.push_back(static_cast<int>(word * WordBits + static_cast<std::size_t>(std::countr_zero(bits))));
    return indices;
}

} // namespace kv
