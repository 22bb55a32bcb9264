// The check of a whole package before anything is installed: each count, offset and size the
// header states against the bytes in front of the header.
#include "MemoryPackageSource.h"

#include "PackageBuilder.h"
#include "installer/package/PackageCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 512 filler bytes as the program in front of the package, so every offset in the header lies past
// them.
const Bytes kProgram(512, 0x90);

struct CheckCase {
    const char* name;
    const char* description;
    PackageDamage damage;
};

// Three packed files, a language set, a page template, license texts and an uninstaller.
const char* const kWhole = R"({
    "toc": {},
    "files": [{"name": "a.txt", "text": "a"}, {"name": "b.txt", "text": "bb", "storage": "raw"},
              {"name": "c.txt", "text": "ccc"}],
    "languageSets": {"sets": [{"lines": ["Back"]}, {"lines": ["Zurück"]}], "default": 1},
    "templates": [{"page": {"title": "T", "width": 10, "height": 10, "controls": []}, "pageType": 2}],
    "licenseTexts": [{"language": 0, "text": "license"}],
    "uninstaller": {"text": "MZ"}})";

// kWhole ends with its closing brace, so inserting at size() - 1 adds one more top-level key.
// with("x") gives "...{"text": "MZ"}, x}".
std::string with(const char* extra)
{
    std::string d = kWhole;
    d.insert(d.size() - 1, std::string(", ") + extra);
    return d;
}

// The header's offset sits little-endian in the first four bytes of the installer's last 16. The
// header runs from there to where those 16 bytes start.
ByteString headerOf(const Bytes& installer)
{
    const std::size_t at = installer.size() - 16;
    const std::uint32_t offset = std::uint32_t(installer[at]) | std::uint32_t(installer[at + 1]) << 8 |
                                 std::uint32_t(installer[at + 2]) << 16 | std::uint32_t(installer[at + 3]) << 24;
    // For example, a 1000-byte installer with offset 900 gives at = 984 and an 84-byte header.
    return ByteString(installer.data() + offset, static_cast<std::uint32_t>(at - offset));
}

class PackageCheck : public ::testing::TestWithParam<CheckCase> {};

} // namespace

// Each case is built and checked in memory through MemoryPackageSource, so no files are written.
TEST_P(PackageCheck, FindsTheDamagedPart)
{
    const CheckCase& c = GetParam();
    // The "fields" entries overwrite single header fields after the builder wrote the package,
    // which damages exactly one part while the rest stays consistent.
    const Bytes installer = buildPackage(kProgram, nlohmann::json::parse(c.description)).installer;
    const MemoryPackageSource file(installer);
    EXPECT_EQ(findPackageDamage(file, headerOf(installer)), c.damage);
}

// All ones at field 188 is the largest 32-bit count, far more records than the bytes could hold.
const std::string kFileCountAllOnes = with(R"("header": {"fields": {"188": 4294967295}})");
const std::string kFileCountZero = with(R"("header": {"fields": {"188": 0}})");
const std::string kFileCountShort = with(R"("header": {"fields": {"188": 2}})");
const std::string kFileCountMore = with(R"("header": {"fields": {"188": 4}})");
const std::string kFirstRecordMoved = with(R"("header": {"fields": {"192": 600}})");
// 1073741824 is 2^30.
const std::string kTemplateCount = with(R"("header": {"fields": {"16": 1073741824}})");
const std::string kLanguageCount = with(R"("header": {"fields": {"156": 1000}})");
const std::string kDefaultLanguage = with(R"("header": {"fields": {"160": 2}})");
const std::string kSlideshowCount = with(R"("header": {"fields": {"144": 3}})");
const std::string kLicenseCount = with(R"("header": {"fields": {"56": 2}})");
const std::string kUninstallerSize = with(R"("header": {"fields": {"168": 100000}})");
// Fields 104, 108 and 112 are changed together, so only the offset lying past the header can be
// the reason for the result.
const std::string kPluginPastTheHeader = with(R"("header": {"fields": {"104": 1, "108": 4000000000, "112": 4}})");

// The first three cases must find no damage. Among them, a member split into volume 2 shows that
// records after it are read from that volume.
const CheckCase kCases[] = {
    {"Whole", kWhole, PackageDamage::None},
    {"NoFilesAtAll", R"({"toc": {}})", PackageDamage::None},
    // The records after a member that goes on in volume 2 are read from that volume.
    {"MemberGoingOnInVolume2",
     R"({"toc": {}, "files": [{"name": "a", "text": "aaaaaaaaaa", "storage": "raw", "split": [4]},
         {"name": "b", "text": "b"}]})",
     PackageDamage::None},
    {"FileCountAllOnes", kFileCountAllOnes.c_str(), PackageDamage::PackedFiles},
    {"FileCountZero", kFileCountZero.c_str(), PackageDamage::PackedFiles},
    {"FileCountShort", kFileCountShort.c_str(), PackageDamage::PackedFiles},
    {"FileCountMore", kFileCountMore.c_str(), PackageDamage::PackedFiles},
    {"FirstRecordMoved", kFirstRecordMoved.c_str(), PackageDamage::PackedFiles},
    {"TemplateCount", kTemplateCount.c_str(), PackageDamage::PageTemplates},
    {"LanguageCount", kLanguageCount.c_str(), PackageDamage::LanguageSets},
    {"DefaultLanguageNotASet", kDefaultLanguage.c_str(), PackageDamage::LanguageSets},
    {"SlideshowCount", kSlideshowCount.c_str(), PackageDamage::Slideshow},
    {"LicenseCount", kLicenseCount.c_str(), PackageDamage::PageTexts},
    {"UninstallerSize", kUninstallerSize.c_str(), PackageDamage::Members},
    {"PluginPastTheHeader", kPluginPastTheHeader.c_str(), PackageDamage::Members},
};

INSTANTIATE_TEST_SUITE_P(Packages, PackageCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A flipped byte in a language table fails its scramble check.
TEST(PackageCheckLanguage, AFlippedTableByteIsDamage)
{
    Bytes installer = buildPackage(kProgram, nlohmann::json::parse(kWhole)).installer;
    const ByteString header = headerOf(installer);
    // Header field 164 gives the first language table's offset. The table starts with its length
    // as four big-endian bytes, unlike the little-endian trailer that headerOf reads.
    const std::uint32_t set = header.readBE32(164);
    const std::uint32_t size = std::uint32_t(installer[set]) << 24 | std::uint32_t(installer[set + 1]) << 16 |
                               std::uint32_t(installer[set + 2]) << 8 | installer[set + 3];
    // set + 4 + size - 1 is the table's last byte, so the length stays valid and only the table
    // check can notice the change.
    installer[set + 4 + size - 1] ^= 0x01;
    const MemoryPackageSource file(installer);
    EXPECT_EQ(findPackageDamage(file, header), PackageDamage::LanguageSets);
}
