/*
 * Runs dpkg -L on three packages and keeps the listed paths ending in a song extension; when the
 * packages are missing or the pipe cannot open, the list is empty.
 */
#pragma once
// The MIDI files of the Debian packages that scripts/setup installs, for the benchmarks.
#include "base/Conversions.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace kv::bench {

inline std::vector<std::string> CorpusFiles()
{
    std::string listing;
    if (FILE* pipe = popen("dpkg -L openttd-openmsx planetblupi-music-midi mma 2>/dev/null", "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) listing.append(buffer, n);
        pclose(pipe);
    }
    std::istringstream lines(listing);
    std::vector<std::string> files;
    for (std::string line; std::getline(lines, line);) {
        // The extension is lowercased first, so ".MID" or ".Kar" count as well.
        const std::string ext = LowerCase(ExtractFileExt(line));
        if (ext == ".mid" || ext == ".midi" || ext == ".kar") files.push_back(line);
    }
    return files;
}

} // namespace kv::bench
