#pragma once
// Windows file times (100 ns steps since 1601) on the host's file system, whose times count from
// 1970.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <ctime>

inline constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ull;

// The times futimens and utimensat take to set the last write and leave the last access alone.
inline std::array<timespec, 2> lastWriteOnly(std::uint64_t lastWrite)
{
    const std::uint64_t since1970 = lastWrite - kUnixEpochAsFileTime;
    std::array<timespec, 2> times{};
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(since1970 / 10000000);
    times[1].tv_nsec = static_cast<long>(since1970 % 10000000) * 100;
    return times;
}

inline std::uint64_t fileTimeOf(const timespec& time)
{
    return kUnixEpochAsFileTime + static_cast<std::uint64_t>(time.tv_sec) * 10000000 +
           static_cast<std::uint64_t>(time.tv_nsec) / 100;
}
