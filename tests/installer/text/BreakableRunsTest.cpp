/*
 * Checks withBreakableRuns(text, limit): it adds line breaks so that no run of characters between
 * blanks or line breaks is longer than limit. Each break goes after the run's last backslash or
 * slash within reach, otherwise at the limit, and the limit counts UTF-8 characters rather than
 * bytes.
 */
#include "installer/text/BreakableRuns.h"

#include <gtest/gtest.h>

// With limit 10, "C:\\folder\\file.txt" breaks after its second backslash, because "C:\\folder\\"
// is exactly ten characters.
TEST(BreakableRuns, LongRunsBreakAfterASeparatorOrAtTheLimit)
{
    const struct {
        const char* what;
        std::string text;
        std::string broken;
    } cases[] = {
        {"short words stay", "The file C:\\a\\b is missing.", "The file C:\\a\\b is missing."},
        {"a run of exactly the limit stays", "abcdefghij", "abcdefghij"},
        {"after the last separator", "C:\\folder\\file.txt", "C:\\folder\\\nfile.txt"},
        {"at the limit without a separator", "abcdefghijklmnopqrstuvwxyz", "abcdefghij\nklmnopqrst\nuvwxyz"},
        {"blanks and line breaks end a run", "abcdefghij abcdefghij\nabcdefghij", "abcdefghij abcdefghij\nabcdefghij"},
        {"slashes count too", "http://x/y/zzzzzz", "http://x/\ny/zzzzzz"},
        // Each euro sign is three bytes and one character.
        {"never inside a character", std::string(12, 'e') + "\xE2\x82\xAC",
         std::string(10, 'e') + "\n" + std::string(2, 'e') + "\xE2\x82\xAC"},
        {"ten euro signs are ten characters", [] { std::string s; for (int i = 0; i < 11; ++i) s += "\xE2\x82\xAC"; return s; }(),
         [] { std::string s; for (int i = 0; i < 10; ++i) s += "\xE2\x82\xAC"; return s + "\n\xE2\x82\xAC"; }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withBreakableRuns(c.text, 10), c.broken) << c.what;
}

TEST(BreakableRuns, EveryLineOfALongPathFitsTheLimit)
{
    std::string path = "C:";
    for (int i = 0; i < 40; ++i)
        path += "\\folder" + std::to_string(i);
    const std::string broken = withBreakableRuns("Could not write " + path + ".", 60);
    // The run starts again at each blank or line break; removing the line breaks afterwards must
    // give the text back, so nothing else was added.
    std::size_t run = 0;
    for (const char c : broken) {
        run = c == ' ' || c == '\n' ? 0 : run + 1;
        EXPECT_LE(run, 60u);
    }
    std::string joined;
    for (const char c : broken)
        if (c != '\n')
            joined += c;
    EXPECT_EQ(joined, "Could not write " + path + ".");
}
