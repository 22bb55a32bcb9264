#pragma once
// What the timing programs share: when a song's tick is due, and percentiles of their figures.
#include "midi/kvMidiTempoMap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::timing {

// The first millisecond at which the song reaches Tick.
inline std::int64_t DueMs(const TKVTempoMap& Map, std::int32_t Tick)
{
    std::int64_t low = 0, high = 1;
    while (Map.TickAtMs(high) < Tick && high < (1LL << 40)) high *= 2;
    while (low < high) {
        const std::int64_t mid = (low + high) / 2;
        if (Map.TickAtMs(mid) >= Tick) high = mid;
        else low = mid + 1;
    }
    return low;
}

inline double Percentile(std::vector<double> Values, double P)
{
    if (Values.empty()) return 0;
    std::sort(Values.begin(), Values.end());
    return Values[static_cast<std::size_t>(P * static_cast<double>(Values.size() - 1))];
}

} // namespace kv::timing
