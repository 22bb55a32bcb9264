/*
 * Walks the UTF-8 text byte by byte and holds the current blank-free run aside. The run is flushed
 * to the output at each blank, at each forced break and at the end.
 */
#include "installer/text/BreakableRuns.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool startsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

} // namespace

std::string withBreakableRuns(const std::string& utf8, std::size_t longest)
{
    std::string out;
    std::string run;
    std::size_t runCharacters = 0;
    // Where the run may break: after its last separator, with the characters up to there.
    std::size_t breakAt = 0;
    std::size_t charactersAtBreak = 0;
    for (const char c : utf8) {
        if (isBlank(c)) {
            out += run;
            out += c;
            run.clear();
            runCharacters = breakAt = charactersAtBreak = 0;
            continue;
        }
        // Breaks are tested only at the first byte of a character, so a multi-byte character never
        // splits, and a longest of 0 turns breaking off. With longest 4, "ab/cdef" becomes "ab/",
        // a line feed, then "cdef"; "abcdef" becomes "abcd", a line feed, then "ef".
        if (startsCharacter(c) && longest > 0 && runCharacters == longest) {
            const std::size_t at = breakAt > 0 ? breakAt : run.size();
            out.append(run, 0, at);
            out += '\n';
            run.erase(0, at);
            // After a break at a separator, the characters that follow it stay in the run; after a
            // cut at the limit, the run starts empty.
            runCharacters -= breakAt > 0 ? charactersAtBreak : runCharacters;
            breakAt = charactersAtBreak = 0;
        }
        run += c;
        if (startsCharacter(c))
            ++runCharacters;
        if (c == '\\' || c == '/') {
            breakAt = run.size();
            charactersAtBreak = runCharacters;
        }
    }
    return out + run;
}
