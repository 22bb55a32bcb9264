// The destination and group texts: refusals in their order, network paths, free space, the
// kept forms, and the kilobyte figures of the components page.
#include "installer/wizard/FolderTextChecks.h"
#include "installer/wizard/KilobyteText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies by length rather than up to a terminator, so the comparison sees exactly the bytes the
// ByteString holds.
std::string str(const ByteString& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.length());
}

// C: fixed with 1000 free bytes, D: a CD-ROM, E: removable, Q: missing.
DriveQueries drives(std::vector<std::string>* asked = nullptr)
{
    DriveQueries queries;
    // The kind is chosen by the root's first character only, so any other letter, a digit
    // included, counts as a missing drive.
    queries.kind = [](const ByteString& root) {
        switch (root.at(0)) {
        case 'C': return DriveKind::Fixed;
        case 'D': return DriveKind::Other;
        case 'E': return DriveKind::Removable;
        default: return DriveKind::NoRoot;
        }
    };
    // Records each root whose free space is asked for, so a test can see which drive, if any, was
    // measured. Every drive reports 1000 bytes.
    queries.freeBytes = [asked](const ByteString& root) -> std::uint64_t {
        if (asked)
            asked->push_back(str(root));
        return 1000;
    };
    return queries;
}

} // namespace

// A problem of 0 means the path is accepted; any other number is the refusal the check returns.
// The rows map an empty path, a missing or malformed drive part, a drive with no root, a drive of
// another kind (removable drives pass), forbidden characters and doubled backslashes each to their
// own number. Free space is also checked: 1000 required fits the 1000 free bytes, and 1001 does
// not. Network paths skip the drive and space checks but not the character ones.
TEST(FolderTextChecks, DestinationRefusals)
{
    struct Case {
        const char* path;
        std::uint64_t required;
        std::size_t problem;
    };
    const Case cases[] = {
        {"", 0, 76},
        {"C", 0, 77},
        {"C:", 0, 0},
        {"C:\\", 0, 0},
        {"C:App", 0, 77},
        {"1:\\x", 0, 78},
        {"Q:\\x", 0, 78},
        {"D:\\x", 0, 79},
        {"E:\\x", 0, 0},
        {"C:\\a|b", 0, 81},
        {"C:\\a:b", 0, 81},
        {"C:\\a\"b", 0, 81},
        {"C:\\a?b", 0, 81},
        {"C:\\a/b", 0, 81},
        {"C:\\a\\\\b", 0, 80},
        {"C:\\App", 1000, 0},
        {"C:\\App", 1001, 82},
        {"\\\\server\\share", 1u << 30, 0},
        {"\\\\server\\a|b", 0, 81},
        {"\\\\server\\\\share", 0, 80},
        {"\\\\srv:x", 0, 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each row gets a fresh set of drive queries, and SCOPED_TRACE attaches the path to any
        // failure.
        EXPECT_EQ(checkDestination(ByteString(c.path), c.required, drives()).problem, c.problem);
    }
}

// A folder that does not fit the buffer with its final backslash is refused, not cut; a trailing
// backslash does not count.
TEST(FolderTextChecks, DestinationsLongerThanTheBufferAreRefused)
{
    // "C:\" is three characters, so longest is exactly kDestinationEditLimit characters. One more
    // character is refused, while a trailing backslash on top is not counted.
    const std::string longest = "C:\\" + std::string(kDestinationEditLimit - 3, 'f');
    const std::string network = "\\\\server\\" + std::string(kDestinationEditLimit, 's');
    // Characters count, not bytes: Cyrillic letters are two bytes each in UTF-8, han ones three; a
    // character outside the basic plane (four bytes) is two, as the system counts it.
    const auto repeated = [](const char* character, std::size_t count) {
        std::string text = "C:\\";
        for (std::size_t i = 0; i < count; ++i)
            text += character;
        return text;
    };
    // Each of these holds kDestinationEditLimit characters but two or three times as many bytes,
    // and is still accepted.
    const std::string cyrillic = repeated("\xD0\x96", kDestinationEditLimit - 3);
    const std::string han = repeated("\xE9\x9F\xB3", kDestinationEditLimit - 3);
    // Each of these characters counts as two, so half the room is filled. One more "a" still fits,
    // but another such character goes past the limit.
    const std::string keys = repeated("\xF0\x9F\x8E\xB9", (kDestinationEditLimit - 3) / 2);
    const struct {
        std::string path;
        std::size_t problem;
    } cases[] = {
        {longest, 0},
        {longest + "\\", 0},
        {longest + "g", kDestinationTooLong},
        {longest + "\\g", kDestinationTooLong},
        {network, kDestinationTooLong},
        {"C:\\" + std::string(5000, 'x'), kDestinationTooLong},
        {cyrillic, 0},
        {cyrillic + "\\", 0},
        {cyrillic + "\xD0\x96", kDestinationTooLong},
        {han, 0},
        {han + "a", kDestinationTooLong},
        {keys + "a", 0},
        {keys + "\xF0\x9F\x8E\xB9", kDestinationTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size());
        EXPECT_EQ(checkDestination(ByteString(c.path.c_str()), 0, drives()).problem, c.problem);
    }
}

TEST(FolderTextChecks, NetworkPathsMeasureNoDriveAndLocalOnesKeepTheirRoot)
{
    std::vector<std::string> asked;
    // Even 5000 required bytes are accepted for a network path: freeBytes stays empty and the
    // query is never called.
    const DestinationCheck network = checkDestination(ByteString("\\\\server\\share"), 5000, drives(&asked));
    EXPECT_EQ(network.problem, 0u);
    EXPECT_FALSE(network.freeBytes);
    EXPECT_TRUE(asked.empty());

    // The same holder appends to asked, so only C:\, the root cut from the path, appears. 1000
    // free bytes against 5000 required give the space refusal.
    const DestinationCheck local = checkDestination(ByteString("C:\\Program Files\\App"), 5000, drives(&asked));
    EXPECT_EQ(local.problem, 82u);
    EXPECT_EQ(str(local.root), "C:\\");
    ASSERT_TRUE(local.freeBytes);
    EXPECT_EQ(*local.freeBytes, 1000u);
    EXPECT_EQ(asked, std::vector<std::string>{"C:\\"});
}

// Groups may be empty or start with a backslash. Each of these forbidden characters, * < >
// included, gives one refusal, and a doubled backslash gives another.
TEST(FolderTextChecks, GroupRefusals)
{
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 0},          {"Maker\\App", 0}, {"\\Maker", 0}, {"A*B", 87}, {"A:B", 87}, {"A<B", 87},
        {"A>B", 87},      {"A?B", 87},       {"A|B", 87},    {"A\"B", 87}, {"A/B", 87}, {"A\\\\B", 86},
    };
    for (const auto& [group, problem] : cases) {
        SCOPED_TRACE(group);
        EXPECT_EQ(groupProblem(ByteString(group)), problem);
    }
}

TEST(FolderTextChecks, KeptForms)
{
    const std::pair<const char*, const char*> destinations[] = {
        {"C:\\App", "C:\\App\\"}, {"C:\\App\\\\ \\", "C:\\App\\"}, {"C:", "C:\\"}, {"C:\\", "C:\\"}, {"", "\\"}};
    for (const auto& [typed, kept] : destinations)
        EXPECT_EQ(str(keptDestination(ByteString(typed))), kept) << typed;
    const std::pair<const char*, const char*> groups[] = {
        {"\\Maker\\App\\ ", "Maker\\App"}, {"\\\\Maker", "\\Maker"}, {"Maker", "Maker"}, {"\\", ""}, {"", ""}};
    for (const auto& [typed, kept] : groups)
        EXPECT_EQ(str(keptGroup(ByteString(typed))), kept) << typed;
}

TEST(KilobyteText, SeparatorEveryThreeDigits)
{
    // The figure is the byte count divided by 1024, rounded down and grouped in threes. 12345678 /
    // 1024 is 12056.3, shown as 12.056; 2^64 - 1 gives 2^54 - 1, 18014398509481983, so the largest
    // count still fits.
    const std::tuple<std::uint64_t, char, const char*> cases[] = {
        {0, '.', "0 K"},
        {1023, '.', "0 K"},
        {12345678, '.', "12.056 K"},
        {1024ull * 999, ',', "999 K"},
        {1024ull * 1000, ',', "1,000 K"},
        {1024ull * 1234567, ' ', "1 234 567 K"},
        {~0ull, '.', "18.014.398.509.481.983 K"},
    };
    for (const auto& [bytes, separator, text] : cases)
        EXPECT_EQ(str(kilobyteText(bytes, separator)), text) << bytes;
    // With no separator given, or with the two-byte one here, a space is used; a one-byte
    // separator is taken as it is.
    EXPECT_EQ(thousandsSeparator(std::nullopt), ' ');
    EXPECT_EQ(thousandsSeparator(ByteString(".")), '.');
    EXPECT_EQ(thousandsSeparator(ByteString("\xC2\xA0")), ' ');
}
