/*
 * Turns the requirement settings and the probed system facts into report texts and pass or fail
 * answers for the operating system, processor, DirectX, version texts and .NET. Each requirement
 * has a text for the required column and a predicate or status function; the OS and .NET also name
 * what was found. The functions keep no state, so they can be called in any order.
 */
#include "installer/sysinfo/RequirementChecks.h"

namespace {

// Bits of SystemRequirements::osFlags, one for each Windows family that is accepted.
constexpr std::uint32_t kOs95 = 1u << 0;
constexpr std::uint32_t kOs98 = 1u << 1;
constexpr std::uint32_t kOsNt = 1u << 2;
constexpr std::uint32_t kOsMe = 1u << 3;
// On 9x, builds from 1998 on count as 98, and the required text names 98 SE from a minimum of 2222
// on.
constexpr std::uint32_t kFirst98Build = 1998;
constexpr std::uint32_t kSecondEdition98Build = 2222;

// Only the low 16 bits of a 9x build are compared or shown.
std::uint32_t build16(const OsVersion& os)
{
    return os.build & 0xFFFF;
}

// Pieces are joined with one blank, and the first piece gets none.
void appendPiece(ByteString& text, const char* piece)
{
    if (!text.empty())
        text.appendChar(' ');
    text.appendCStr(piece);
}

bool isDigit(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// A value below 256 is the service pack itself; otherwise the pack is the second byte, e.g. 0x0200
// gives 2.
std::uint32_t servicePackFromCsd(std::uint32_t csdVersion)
{
    return csdVersion < 256 ? csdVersion : (csdVersion >> 8) & 0xFF;
}

ByteString osFoundText(const OsVersion& os, std::uint32_t servicePack)
{
    ByteString text;
    // On 9x, minor 90 or any major but 4 reads as ME, minor 0 as 95 and any other minor as 98. On
    // NT, 5.0, 5.1 and other 5.x versions read as 2000, XP and 2003, 6.x as Vista, and the rest as
    // NT major.minor. Any other platform reads as 32s.
    if (os.platformId == kPlatform9x) {
        if (os.minor == 90 || os.major != 4)
            text.appendCStr("Windows ME");
        else if (os.minor != 0)
            text.appendCStr("Windows 98 ");
        else
            text.appendCStr("Windows 95 ");
        text.format(" (%d.%d.%d)", os.major, os.minor, build16(os));
    } else if (os.platformId == kPlatformNt) {
        if (os.major == 5)
            text.appendCStr(os.minor == 0 ? "Windows 2000" : os.minor == 1 ? "Windows XP" : "Windows 2003");
        else if (os.major == 6)
            text.appendCStr("Windows Vista");
        else
            text.format("Windows NT %d.%d", os.major, os.minor);
        if (servicePack != 0)
            text.format(" SP%d", servicePack);
    } else {
        text.appendCStr("Windows 32s ");
    }
    return text;
}

ByteString osRequiredText(const SystemRequirements& r)
{
    // With no OS flag set there is no requirement, and the column shows "-".
    if (r.osFlags == 0)
        return ByteString("-");
    // Each accepted family adds its name and a slash, e.g. 98 plus NT 5.1 SP2 gives "Win 98/XP
    // SP2/" before the last character is cut.
    ByteString text("Win ");
    // A 9x minimum build above 1000 is shown as 95 OSR2.
    if (r.osFlags & kOs95)
        text.appendCStr(r.minBuild9x <= 1000 ? "95/" : "95 (OSR2)/");
    if (r.osFlags & kOs98)
        text.appendCStr(r.minBuild9x < kSecondEdition98Build ? "98/" : "98 SE/");
    if (r.osFlags & kOsMe)
        text.appendCStr("ME/");
    if (r.osFlags & kOsNt) {
        if (r.ntMajor == 5 && r.ntMinor == 0)
            text.appendCStr("2000");
        else if (r.ntMajor == 5 && r.ntMinor == 1)
            text.appendCStr("XP");
        else if (r.ntMajor == 5)
            text.appendCStr("2003");
        else if (r.ntMajor == 6)
            text.appendCStr("Vista");
        else {
            text.appendCStr("NT");
            if (r.ntMajor != 0)
                text.format(" %d.%d", r.ntMajor, r.ntMinor);
        }
        if (r.ntServicePack != 0)
            text.format(" SP%d", r.ntServicePack);
        text.appendChar('/');
    }
    // Removes the last character: the slash after the last family, or the blank after "Win" when
    // no known family bit is set.
    text.erase(text.length() - 1, 1);
    return text;
}

// No flags means no requirement. On 9x, a build at or above minBuild9x passes when 95 is accepted.
bool osRequirementMet(const SystemRequirements& r, const OsVersion& os, std::uint32_t servicePack)
{
    if (r.osFlags == 0)
        return true;
    if (os.platformId == kPlatform9x) {
        const std::uint32_t build = build16(os);
        if ((r.osFlags & kOs95) && build >= r.minBuild9x)
            return true;
        // When 95 is not accepted or its build is too low, 98 needs a build of at least 1998, at
        // least minBuild9x, and a nonzero minor, so a 95 system (minor 0) fails.
        return (r.osFlags & kOs98) && build >= kFirst98Build && build >= r.minBuild9x && os.minor != 0;
    }
    if (os.platformId == kPlatformNt && (r.osFlags & kOsNt)) {
        // NT compares major, then minor, then service pack, e.g. 5.1 SP0 meets a 5.0 SP4
        // requirement because minor 1 > 0. Any other platform fails, and so does NT when the NT
        // flag is clear.
        if (os.major != r.ntMajor)
            return os.major > r.ntMajor;
        if (os.minor != r.ntMinor)
            return os.minor > r.ntMinor;
        return servicePack >= r.ntServicePack;
    }
    return false;
}

// cpuType holds an Intel type in its low byte and an AMD type in the next byte, each a 1-based
// index into the name tables; values out of range name nothing. E.g. 0x0304 gives "Pentium
// II/K6-3".
ByteString cpuRequiredText(const SystemRequirements& r)
{
    static const char* const kIntel[] = {"486/", "Pentium/", "Pentium Pro/", "Pentium II/", "Celeron/", "Pentium III/", "Pentium 4/"};
    static const char* const kAmd[] = {"K5", "K6-2", "K6-3", "Athlon"};
    const std::uint32_t intel = r.cpuType & 0xFF;
    const std::uint32_t amd = (r.cpuType >> 8) & 0xFF;
    ByteString types;
    if (intel >= 1 && intel <= 7)
        types.appendCStr(kIntel[intel - 1]);
    if (amd >= 1 && amd <= 4)
        types.appendCStr(kAmd[amd - 1]);
    // Intel names end in a slash so that an AMD name can follow; when none does, the slash is
    // dropped.
    if (!types.empty() && types.at(types.length() - 1) == '/')
        types.erase(types.length() - 1, 1);
    // Vendor and feature notes follow, separated by blanks, e.g. "Pentium III Intel CPU (MMX)".
    // With nothing at all the column shows "-".
    ByteString text(types);
    if (r.cpuVendor == kCpuVendorIntel)
        appendPiece(text, "Intel CPU");
    else if (r.cpuVendor == kCpuVendorAmd)
        appendPiece(text, "AMD CPU");
    if (r.cpuFeatures & kCpuFeatureMmx)
        appendPiece(text, "(MMX)");
    if (r.cpuFeatures & kCpuExtendedFeature3DNow)
        appendPiece(text, "(3DNow!)");
    return text.empty() ? ByteString("-") : text;
}

// Checks in order: no requirement is met; missing MMX fails; a 3DNow requirement is met only by an
// AMD processor that reports 3DNow; an unknown vendor is unknown; a different vendor fails; then
// the type decides.
CheckStatus cpuStatus(const SystemRequirements& r, const ProcessorIdentity& cpu)
{
    const std::uint32_t intel = r.cpuType & 0xFF;
    // The AMD type stays in bits 8-15 without a shift, so the type comparison below uses it as
    // stored, e.g. 0x0200.
    const std::uint32_t amd = r.cpuType & 0xFF00;
    const bool mmx = r.cpuFeatures & kCpuFeatureMmx;
    const bool threeDNow = r.cpuFeatures & kCpuExtendedFeature3DNow;
    if (intel == 0 && amd == 0 && r.cpuVendor == 0 && !mmx && !threeDNow)
        return CheckStatus::met;
    if (mmx && !(cpu.features & kCpuFeatureMmx))
        return CheckStatus::notMet;
    if (threeDNow)
        return (cpu.extendedFeatures & kCpuExtendedFeature3DNow) && cpu.vendor == kCpuVendorAmd ? CheckStatus::met
                                                                                                : CheckStatus::notMet;
    if (cpu.vendor == kCpuVendorUnknown)
        return CheckStatus::unknown;
    if (r.cpuVendor != 0 && static_cast<std::int32_t>(r.cpuVendor) != cpu.vendor)
        return CheckStatus::notMet;
    const auto type = static_cast<std::uint32_t>(cpu.type);
    // A type at or above the required one is met, and so is any type once a required vendor has
    // matched above.
    if ((intel != 0 && type >= intel) || (amd != 0 && type >= amd) || r.cpuVendor != 0)
        return CheckStatus::met;
    // Features alone were asked for, and the processor has them.
    return intel == 0 && amd == 0 ? CheckStatus::met : CheckStatus::notMet;
}

// Probed values hold the major in the low 16 bits and the minor in the high 16; the requirement is
// packed the other way round.
std::uint32_t directXMajor(std::uint32_t probed)
{
    return probed & 0xFFFF;
}

std::uint32_t directXMinor(std::uint32_t probed)
{
    return probed >> 16;
}

// E.g. a requirement of 0x00080001 (8.1) is met by a probed 0x00000009 (9.0), because major 9 > 8
// settles it before the minors are compared.
bool directXMet(std::uint32_t probed, std::uint32_t required)
{
    const std::uint32_t requiredMajor = required >> 16;
    const std::uint32_t requiredMinor = required & 0xFFFF;
    if (directXMajor(probed) != requiredMajor)
        return directXMajor(probed) > requiredMajor;
    return directXMinor(probed) >= requiredMinor;
}

// Runs of digits compare as numbers, with leading zeros skipped, a longer run larger, and runs of
// equal length compared digit by digit. Other characters compare by byte, and a text that is a
// prefix of the other is the smaller. E.g. "1.10" > "1.9", and "1.07" equals "1.7".
int compareVersionTexts(const ByteString& a, const ByteString& b)
{
    std::uint32_t i = 0, j = 0;
    while (i < a.length() && j < b.length()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            while (i < a.length() && a.at(i) == '0')
                ++i;
            while (j < b.length() && b.at(j) == '0')
                ++j;
            std::uint32_t endA = i, endB = j;
            while (endA < a.length() && isDigit(a.at(endA)))
                ++endA;
            while (endB < b.length() && isDigit(b.at(endB)))
                ++endB;
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            for (; i < endA; ++i, ++j)
                if (a.at(i) != b.at(j))
                    return a.at(i) < b.at(j) ? -1 : 1;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.length())
        return 1;
    return j < b.length() ? -1 : 0;
}

// Probe codes 0, 1 and 2 name 1.0, 1.1 and 2.0; any other code, such as a negative one, names
// nothing.
const char* dotNetFoundText(std::int32_t found)
{
    switch (found) {
    case 0:
        return "1.0";
    case 1:
        return "1.1";
    case 2:
        return "2.0";
    default:
        return nullptr;
    }
}

// Requirement codes are one higher than probe codes: 1 is 1.0, 2 is 1.1, and 3 or more is 2.0. 0
// means nothing is required.
const char* dotNetRequiredText(std::uint32_t required)
{
    if (required == 0)
        return nullptr;
    return required == 1 ? "1.0" : required == 2 ? "1.1" : "2.0";
}

// Maps the requirement onto the probe's scale, capped at 2.0: required 2 (1.1) needs a found code
// of at least 1, so 1.1 and 2.0 pass and 1.0 fails.
bool dotNetMet(std::int32_t found, std::uint32_t required)
{
    if (required == 0)
        return true;
    const std::int64_t needed = std::int64_t{required > 3 ? 3u : required} - 1;
    return found >= needed;
}
