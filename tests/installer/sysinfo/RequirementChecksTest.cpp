/*
 * Table-driven tests of the requirement helpers: each case pairs inputs with the exact text and
 * verdict expected from the OS, processor, DirectX, version-text and .NET functions. The local
 * os() and str() helpers build an OsVersion from four numbers and turn a ByteString into a
 * std::string, so EXPECT_EQ compares content with a literal. Every case starts from a default
 * SystemRequirements and sets only the fields under test, so no state passes between cases or
 * tests.
 */
#include "installer/sysinfo/RequirementChecks.h"

#include <gtest/gtest.h>

namespace {

// The platform argument is one of the kPlatform constants and decides which naming branch
// osFoundText takes.
OsVersion os(std::uint32_t platform, std::uint32_t major, std::uint32_t minor, std::uint32_t build)
{
    OsVersion v;
    v.platformId = platform;
    v.major = major;
    v.minor = minor;
    v.build = build;
    return v;
}

// Copies through cStr() so the comparison is by characters, and the failure output is readable.
std::string str(ByteString text)
{
    return text.cStr();
}

TEST(RequirementChecks, OsNames)
{
    struct Case {
        OsVersion os;
        std::uint32_t servicePack;
        const char* text;
    };
    // The 9x builds carry extra high bits ((4u << 24) | 950), yet the expected text shows only
    // 950, so those bits must be dropped. The texts are pinned exactly, including the double space
    // after 95 and 98 and the trailing space of the Win32s name. An NT version with no name of its
    // own, 10.0, falls back to "Windows NT major.minor".
    const Case cases[] = {
        {os(kPlatform9x, 4, 0, (4u << 24) | 950), 0, "Windows 95  (4.0.950)"},
        {os(kPlatform9x, 4, 10, (4u << 24) | (10u << 16) | 2222), 0, "Windows 98  (4.10.2222)"},
        {os(kPlatform9x, 4, 90, 3000), 0, "Windows ME (4.90.3000)"},
        {os(kPlatformNt, 5, 0, 2195), 4, "Windows 2000 SP4"},
        {os(kPlatformNt, 5, 1, 2600), 2, "Windows XP SP2"},
        {os(kPlatformNt, 5, 2, 3790), 0, "Windows 2003"},
        {os(kPlatformNt, 6, 1, 7601), 1, "Windows Vista SP1"},
        {os(kPlatformNt, 10, 0, 19045), 0, "Windows NT 10.0"},
        {os(kPlatformNt, 4, 0, 1381), 6, "Windows NT 4.0 SP6"},
        {os(kPlatformWin32s, 3, 10, 0), 0, "Windows 32s "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(osFoundText(c.os, c.servicePack)), c.text);
    // 3 comes back as 3, while 0x0200 and 0x30100 both give their bits 8 to 15 (2 and 1), so
    // anything above bit 15 is ignored.
    EXPECT_EQ(servicePackFromCsd(3), 3u);
    EXPECT_EQ(servicePackFromCsd(0x0200), 2u);
    EXPECT_EQ(servicePackFromCsd(0x30100), 1u);
}

TEST(RequirementChecks, OsRequirementTextAndVerdict)
{
    struct Case {
        // In osFlags, bit 1 asks for 95, 2 for 98, 8 for ME and 4 for the NT family; the text
        // lists them in that order, not in bit order.
        std::uint32_t flags, minBuild, ntMajor, ntMinor, ntSp;
        const char* text;
        OsVersion system;
        std::uint32_t servicePack;
        bool met;
    };
    const OsVersion xpSp2 = os(kPlatformNt, 5, 1, 2600);
    const OsVersion win98 = os(kPlatform9x, 4, 10, 1998);
    const OsVersion win95 = os(kPlatform9x, 4, 0, 950);
    // Flags 0 give "-" and are met even on Win32s. For NT, a higher major.minor passes whatever
    // the service pack (5.0 SP4 against XP with SP0), and the pack is compared only on an equal
    // major.minor (5.1 SP3 fails against SP2). ntMajor 0 reads "Win NT" and accepts any NT. A
    // minimum 9x build above the system's build fails, and a 9x flag never matches an NT system.
    const Case cases[] = {
        {0, 0, 0, 0, 0, "-", xpSp2, 2, true},
        {0, 0, 0, 0, 0, "-", os(kPlatformWin32s, 3, 1, 0), 0, true},
        {4, 0, 5, 1, 2, "Win XP SP2", xpSp2, 2, true},
        {4, 0, 5, 1, 3, "Win XP SP3", xpSp2, 2, false},
        {4, 0, 5, 0, 4, "Win 2000 SP4", xpSp2, 0, true},
        {4, 0, 6, 0, 0, "Win Vista", xpSp2, 2, false},
        {4, 0, 5, 2, 0, "Win 2003", xpSp2, 2, false},
        {4, 0, 0, 0, 0, "Win NT", xpSp2, 0, true},
        {4, 0, 4, 0, 6, "Win NT 4.0 SP6", xpSp2, 0, true},
        {1 | 2 | 8 | 4, 0, 5, 0, 0, "Win 95/98/ME/2000", win98, 0, true},
        {1, 1001, 0, 0, 0, "Win 95 (OSR2)", win95, 0, false},
        {1, 950, 0, 0, 0, "Win 95", win95, 0, true},
        {2, 2222, 0, 0, 0, "Win 98 SE", win98, 0, false},
        {2, 0, 0, 0, 0, "Win 98", win95, 0, false},
        {2, 0, 0, 0, 0, "Win 98", win98, 0, true},
        {8, 0, 0, 0, 0, "Win ME", win98, 0, false},
        {3, 0, 0, 0, 0, "Win 95/98", xpSp2, 2, false},
        {4, 0, 5, 0, 0, "Win 2000", os(kPlatformWin32s, 3, 1, 0), 0, false},
    };
    for (const Case& c : cases) {
        SystemRequirements r;
        r.osFlags = c.flags;
        r.minBuild9x = c.minBuild;
        r.ntMajor = c.ntMajor;
        r.ntMinor = c.ntMinor;
        r.ntServicePack = c.ntSp;
        EXPECT_EQ(str(osRequiredText(r)), c.text);
        EXPECT_EQ(osRequirementMet(r, c.system, c.servicePack), c.met) << c.text;
    }
}

TEST(RequirementChecks, ProcessorRequirement)
{
    // The four fields are vendor, model, standard feature bits and extended feature bits, which is
    // where 3DNow sits.
    const ProcessorIdentity pentium4{kCpuVendorIntel, kCpuIntelPentium4, kCpuFeatureMmx, 0};
    const ProcessorIdentity k62{kCpuVendorAmd, kCpuAmdK6_2, kCpuFeatureMmx, kCpuExtendedFeature3DNow};
    const ProcessorIdentity pentium{kCpuVendorIntel, kCpuIntelPentium, 0, 0};
    const ProcessorIdentity unknown{kCpuVendorUnknown, 0, kCpuFeatureMmx, 0};
    struct Case {
        std::uint32_t vendor, type, features;
        const char* text;
        ProcessorIdentity cpu;
        CheckStatus status;
    };
    // Model values 2, 4, 6 and 7 name Intel models, and 0x200 and 0x400 name AMD ones; combined
    // models are joined with a slash. A newer Intel model meets an older one, but a Pentium meets
    // neither half of "Pentium II/Athlon". The text runs model, vendor, then features in
    // parentheses. An unknown vendor is met only when nothing is asked for; any model or feature
    // requirement then gives unknown, even one the features would satisfy.
    const Case cases[] = {
        {0, 0, 0, "-", unknown, CheckStatus::met},
        {0, 4, 0, "Pentium II", pentium4, CheckStatus::met},
        {0, 4, 0, "Pentium II", pentium, CheckStatus::notMet},
        {0, 4 | 0x400, 0, "Pentium II/Athlon", pentium, CheckStatus::notMet},
        {0, 0x400, 0, "Athlon", k62, CheckStatus::notMet},
        {0, 0x200, 0, "K6-2", k62, CheckStatus::met},
        {1, 0, 0, "Intel CPU", k62, CheckStatus::notMet},
        {2, 0, 0, "AMD CPU", k62, CheckStatus::met},
        {1, 7, kCpuFeatureMmx, "Pentium 4 Intel CPU (MMX)", pentium4, CheckStatus::met},
        {0, 2, kCpuFeatureMmx, "Pentium (MMX)", pentium, CheckStatus::notMet},
        // Features alone are met by a processor that has them.
        {0, 0, kCpuFeatureMmx, "(MMX)", pentium4, CheckStatus::met},
        {0, 0, kCpuExtendedFeature3DNow, "(3DNow!)", k62, CheckStatus::met},
        {0, 0, kCpuExtendedFeature3DNow, "(3DNow!)", pentium4, CheckStatus::notMet},
        {0, 6, 0, "Pentium III", unknown, CheckStatus::unknown},
        {0, 0, kCpuFeatureMmx, "(MMX)", unknown, CheckStatus::unknown},
    };
    for (const Case& c : cases) {
        SystemRequirements r;
        r.cpuVendor = c.vendor;
        r.cpuType = c.type;
        r.cpuFeatures = c.features;
        EXPECT_EQ(str(cpuRequiredText(r)), c.text);
        EXPECT_EQ(cpuStatus(r, c.cpu), c.status) << c.text;
    }
}

TEST(RequirementChecks, DirectXComparesMajorThenMinor)
{
    struct Case {
        std::uint32_t foundMajor, foundMinor, requiredMajor, requiredMinor;
        bool met;
    };
    // The probed value keeps the major in the low 16 bits and the minor in the high ones, while
    // the required value is packed the other way round. The comparison is major first, so 10.0
    // meets 9.3 and 9.0 fails 9.1.
    const Case cases[] = {{9, 0, 9, 1, false}, {8, 1, 8, 0, true}, {9, 0, 8, 2, true},
                          {7, 0, 7, 0, true},  {6, 1, 7, 0, false}, {10, 0, 9, 3, true}};
    for (const Case& c : cases) {
        const std::uint32_t probed = (c.foundMinor << 16) | c.foundMajor;
        EXPECT_EQ(directXMajor(probed), c.foundMajor);
        EXPECT_EQ(directXMinor(probed), c.foundMinor);
        EXPECT_EQ(directXMet(probed, (c.requiredMajor << 16) | c.requiredMinor), c.met) << c.foundMajor << "." << c.foundMinor;
    }
}

TEST(RequirementChecks, VersionTextsCompareNumbersByValue)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Digit runs compare by numeric value, so "1.05" equals "1.5" and "1.10" beats "1.9". A
    // 26-digit run of leading zeros must not overflow: it still reads as 1, below 2. An extra
    // component wins ("1.5.0" > "1.5"), an empty text is lowest, and other characters compare one
    // by one.
    const Case cases[] = {
        {"1.4.2_05", "1.5", -1}, {"10.0", "9.0", 1}, {"1.5.0", "1.5", 1}, {"1.5", "1.5", 0},
        {"1.05", "1.5", 0},      {"1.6.0_10", "1.6.0_9", 1}, {"", "1.5", -1}, {"abc", "abd", -1},
        {"1.10", "1.9", 1},      {"00000000000000000000000001", "2", -1},
    };
    for (const Case& c : cases) {
        const int result = compareVersionTexts(ByteString(c.a), ByteString(c.b));
        // Only the sign is checked. Each pair is also run reversed, to prove the ordering is
        // antisymmetric.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
        const int back = compareVersionTexts(ByteString(c.b), ByteString(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(RequirementChecks, DotNetCodes)
{
    struct Case {
        std::int32_t found;
        std::uint32_t required;
        bool met;
    };
    // -1 means nothing was found and 0 means nothing is required; -1 meets only that empty
    // requirement.
    const Case cases[] = {{-1, 0, true}, {-1, 1, false}, {0, 1, true},  {0, 2, false}, {1, 2, true},
                          {1, 3, false}, {2, 3, true},   {2, 9, true},  {-1, 9, false}};
    for (const Case& c : cases)
        EXPECT_EQ(dotNetMet(c.found, c.required), c.met) << c.found << " " << c.required;
    EXPECT_STREQ(dotNetFoundText(1), "1.1");
    // Both texts come back as nullptr for "none", so callers must check for it before printing.
    EXPECT_EQ(dotNetFoundText(-1), nullptr);
    EXPECT_STREQ(dotNetRequiredText(7), "2.0");
    EXPECT_EQ(dotNetRequiredText(0), nullptr);
}

} // namespace
