// The check of a whole package before anything is installed: each count, offset and size the
// header states against the bytes in front of the header, the page templates through the
// wizard's parser, and the packed files through the volume files at hand.
#include "installer/package/MemoryPackageSource.h"

#include "PackageBuilder.h"
#include "installer/package/PackageCheck.h"
#include "installer/wizard/TemplateParser.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <string>

namespace {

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

std::string with(const char* extra)
{
    std::string d = kWhole;
    d.insert(d.size() - 1, std::string(", ") + extra);
    return d;
}

ByteString headerOf(const Bytes& installer)
{
    const std::size_t at = installer.size() - 16;
    const std::uint32_t offset = std::uint32_t(installer[at]) | std::uint32_t(installer[at + 1]) << 8 |
                                 std::uint32_t(installer[at + 2]) << 16 | std::uint32_t(installer[at + 3]) << 24;
    return ByteString(installer.data() + offset, static_cast<std::uint32_t>(at - offset));
}

// The check as the installer runs it: the volume files (the first volumesAtHand of them) beside
// the installer, the templates through the wizard's parser; silent for a run without pages.
PackageDamage checkAsTheInstaller(const BuiltPackage& built, bool silent = false,
                                  std::size_t volumesAtHand = std::numeric_limits<std::size_t>::max())
{
    PackageCheckSources sources;
    sources.openVolume = [&built, volumesAtHand](std::int32_t number) -> std::unique_ptr<PackageSource> {
        const auto index = static_cast<std::size_t>(number - 2);
        if (number < 2 || index >= built.volumes.size() || index >= volumesAtHand)
            return nullptr;
        return std::make_unique<MemoryPackageSource>(built.volumes[index]);
    };
    sources.templateReads = templateReadsWhole;
    sources.silent = silent;
    const MemoryPackageSource file(built.installer);
    return findPackageDamage(file, headerOf(built.installer), sources);
}

class PackageCheck : public ::testing::TestWithParam<CheckCase> {};

} // namespace

TEST_P(PackageCheck, FindsTheDamagedPart)
{
    const CheckCase& c = GetParam();
    EXPECT_EQ(checkAsTheInstaller(buildPackage(kProgram, nlohmann::json::parse(c.description))), c.damage);
}

const std::string kFileCountAllOnes = with(R"("header": {"fields": {"188": 4294967295}})");
const std::string kFileCountZero = with(R"("header": {"fields": {"188": 0}})");
const std::string kFileCountShort = with(R"("header": {"fields": {"188": 2}})");
const std::string kFileCountMore = with(R"("header": {"fields": {"188": 4}})");
const std::string kFirstRecordMoved = with(R"("header": {"fields": {"192": 600}})");
const std::string kTemplateCount = with(R"("header": {"fields": {"16": 1073741824}})");
const std::string kLanguageCountZero = with(R"("header": {"fields": {"156": 0}})");
const std::string kLanguageCount = with(R"("header": {"fields": {"156": 1000}})");
const std::string kDefaultLanguage = with(R"("header": {"fields": {"160": 2}})");
const std::string kSlideshowCount = with(R"("header": {"fields": {"144": 3}})");
const std::string kLicenseCount = with(R"("header": {"fields": {"56": 2}})");
const std::string kUninstallerSize = with(R"("header": {"fields": {"168": 100000}})");
const std::string kPluginPastTheHeader = with(R"("header": {"fields": {"104": 1, "108": 4000000000, "112": 4}})");
// A record's stored size against the bytes its end offsets enclose ("c.txt" is a gzip member of
// some 20 bytes, "b.txt" two raw bytes).
const std::string kStoredSizeZero = R"({"toc": {}, "languageSets": {"sets": [{"lines": ["Back"]}]},
    "files": [{"name": "a.txt", "text": "a"}, {"name": "c.txt", "text": "ccc", "storedSize": 0}]})";
const std::string kStoredSizeOneShort = R"({"toc": {}, "languageSets": {"sets": [{"lines": ["Back"]}]},
    "files": [{"name": "b.txt", "text": "bb", "storage": "raw", "storedSize": 1}, {"name": "a.txt", "text": "a"}]})";
const std::string kStoredSizeOneMore = R"({"toc": {}, "languageSets": {"sets": [{"lines": ["Back"]}]},
    "files": [{"name": "a.txt", "text": "a"}, {"name": "b.txt", "text": "bb", "storage": "raw", "storedSize": 3}]})";
const std::string kEmptyMember = R"({"toc": {}, "languageSets": {"sets": [{"lines": ["Back"]}]},
    "files": [{"name": "empty.txt", "text": "", "storage": "raw"}, {"name": "a.txt", "text": "a"}]})";

// Members whose bytes lie where the header says but do not decode: what start-up would unpack
// only with pages (images, fonts) is damage for a silent run too, and what it unpacks in every
// run (the uninstaller) is damage before anything else runs.
const std::string kImageCrc = with(R"("images": [{"id": 5, "text": "BM picture", "corrupt": "crc"}])");
const std::string kFontCut = with(R"("fonts": [{"text": "a font's bytes", "corrupt": "truncate", "keep": 12}])");
const std::string kPluginHeader = with(R"("pluginLibrary": {"text": "MZ plug-in", "corrupt": "header"})");
const std::string kPageImageCrc = with(R"("pageImage": {"text": "BM page", "corrupt": "crc"})");
const std::string kPageImageJpeg = with(R"("pageImage": {"hex": "ffd8ffe0", "storage": "raw"})");

const CheckCase kCases[] = {
    {"Whole", kWhole, PackageDamage::None},
    {"NoFilesAtAll", R"({"toc": {}, "languageSets": {"sets": [{"lines": ["Back"]}]}})", PackageDamage::None},
    // The wizard cannot start without its default set; such a package is not damaged.
    {"NoLanguageSet", R"({"toc": {}})", PackageDamage::NoLanguageSetForPages},
    {"LanguageCountZero", kLanguageCountZero.c_str(), PackageDamage::NoLanguageSetForPages},
    // Damage found elsewhere in such a package is named first.
    {"NoLanguageSetAndFileCountShort", R"({"toc": {}, "header": {"fields": {"156": 0, "188": 2}},
        "files": [{"name": "a.txt", "text": "a"}, {"name": "b.txt", "text": "bb"}, {"name": "c.txt", "text": "c"}]})",
     PackageDamage::PackedFiles},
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
    {"ImageFailsItsCheck", kImageCrc.c_str(), PackageDamage::ImageTables},
    {"FontCutShort", kFontCut.c_str(), PackageDamage::DialogFonts},
    {"PluginWithADamagedHeader", kPluginHeader.c_str(), PackageDamage::Members},
    {"PageImageFailsItsCheck", kPageImageCrc.c_str(), PackageDamage::Members},
    {"PageImageOfRawJpegBytes", kPageImageJpeg.c_str(), PackageDamage::None},
    {"StoredSizeZero", kStoredSizeZero.c_str(), PackageDamage::PackedFiles},
    {"StoredSizeOneShort", kStoredSizeOneShort.c_str(), PackageDamage::PackedFiles},
    {"StoredSizeOneMore", kStoredSizeOneMore.c_str(), PackageDamage::PackedFiles},
    // A member of no bytes whose record says 0 is an empty file.
    {"EmptyMember", kEmptyMember.c_str(), PackageDamage::None},
};

INSTANTIATE_TEST_SUITE_P(Packages, PackageCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A flipped byte in a language table fails its scramble check.
TEST(PackageCheckLanguage, AFlippedTableByteIsDamage)
{
    Bytes installer = buildPackage(kProgram, nlohmann::json::parse(kWhole)).installer;
    const ByteString header = headerOf(installer);
    const std::uint32_t set = header.readBE32(164);
    const std::uint32_t size = std::uint32_t(installer[set]) << 24 | std::uint32_t(installer[set + 1]) << 16 |
                               std::uint32_t(installer[set + 2]) << 8 | installer[set + 3];
    installer[set + 4 + size - 1] ^= 0x01;
    const MemoryPackageSource file(installer);
    EXPECT_EQ(findPackageDamage(file, header), PackageDamage::LanguageSets);
}

// A run without pages loads no language set: a package with a count of 0 runs so, whatever the
// default and offset fields beside it hold (earlier builders wrote both for no sets). The wizard
// cannot start without its default set, which is no damage. A damaged set is damage for every run.
TEST(PackageCheckLanguage, ASilentRunNeedsNoSetWhateverLiesBesideACountOfZero)
{
    const struct {
        const char* name;
        std::string description;
        PackageDamage silent;
        PackageDamage wizard;
    } cases[] = {
        {"no sets at all", R"({"toc": {}})", PackageDamage::None, PackageDamage::NoLanguageSetForPages},
        {"an empty list of sets", R"({"toc": {}, "languageSets": {"sets": []}})", PackageDamage::None,
         PackageDamage::NoLanguageSetForPages},
        {"no sets, with files", with(R"("header": {"fields": {"156": 0, "160": 0, "164": 0}})"), PackageDamage::None,
         PackageDamage::NoLanguageSetForPages},
        {"no sets, as earlier builders wrote them",
         R"({"toc": {}, "files": [{"name": "a.txt", "text": "a"}],
             "languageSets": {"sets": [], "default": 1, "fieldsWithoutSets": true}})",
         PackageDamage::None,
         PackageDamage::NoLanguageSetForPages},
        {"a count of 0 beside the sets", kLanguageCountZero, PackageDamage::None, PackageDamage::NoLanguageSetForPages},
        {"a count of 0 beside a default", R"({"toc": {}, "header": {"fields": {"160": 1}}})", PackageDamage::None,
         PackageDamage::NoLanguageSetForPages},
        {"a default that is not a set", kDefaultLanguage, PackageDamage::LanguageSets, PackageDamage::LanguageSets},
    };
    for (const auto& c : cases) {
        const BuiltPackage built = buildPackage(kProgram, nlohmann::json::parse(c.description));
        EXPECT_EQ(checkAsTheInstaller(built, true), c.silent) << c.name;
        EXPECT_EQ(checkAsTheInstaller(built, false), c.wizard) << c.name;
    }
}

namespace {

// Where the first template's bytes begin: after its length in the template table.
std::size_t firstTemplateAt(const Bytes& installer)
{
    return headerOf(installer).readBE32(20) + 4u;
}

struct TemplateDamage {
    const char* name;
    // Byte of the first template changed; its signature is "RTT" at 0, a version-5 template's
    // font face length begins at 51.
    std::size_t at;
    std::uint8_t flip;
    PackageDamage damage;
};

class PackageCheckTemplates : public ::testing::TestWithParam<TemplateDamage> {};

} // namespace

// A template that the wizard could not load makes the package damaged, also for a silent run,
// which shows none: the same bytes are refused whatever the run.
TEST_P(PackageCheckTemplates, ATemplateTheWizardCannotLoadIsDamage)
{
    const TemplateDamage& c = GetParam();
    BuiltPackage built = buildPackage(kProgram, nlohmann::json::parse(kWhole));
    const std::size_t at = firstTemplateAt(built.installer);
    ASSERT_EQ(std::string(built.installer.begin() + static_cast<std::ptrdiff_t>(at),
                          built.installer.begin() + static_cast<std::ptrdiff_t>(at + 3)),
              "RTT");
    built.installer[at + c.at] ^= c.flip;
    EXPECT_EQ(checkAsTheInstaller(built), c.damage);
    EXPECT_EQ(checkAsTheInstaller(built, true), c.damage);
}

const TemplateDamage kTemplateDamages[] = {
    {"Whole", 0, 0x00, PackageDamage::None},
    {"SignatureFlipped", 1, 0x01, PackageDamage::PageTemplates},
    {"FontFaceLengthFlipped", 51, 0x40, PackageDamage::PageTemplates},
    // A byte inside the window's fields changes what the page looks like, not where it ends.
    {"HeightFlipped", 45, 0x01, PackageDamage::None},
};

INSTANTIATE_TEST_SUITE_P(Templates, PackageCheckTemplates, ::testing::ValuesIn(kTemplateDamages),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Three packed files over four files: the first member runs from the installer through volume 2
// into volume 3, the second lies whole in volume 3, the third runs from volume 3 into volume 4.
const char* const kSpread = R"({
    "toc": {}, "languageSets": {"sets": [{"lines": ["Back"]}]},
    "files": [{"name": "a", "text": "aaaaaaaaaaaaaaaa", "storage": "raw", "split": [4, 6]},
              {"name": "b", "text": "b"},
              {"name": "c", "text": "ccc", "storage": "raw", "split": [1]}]})";

struct VolumeCase {
    const char* name;
    std::map<std::string, std::uint32_t> fields;
    std::function<void(std::vector<Bytes>&)> change;
    std::size_t volumesAtHand;
    PackageDamage damage;
};

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

class PackageCheckVolumes : public ::testing::TestWithParam<VolumeCase> {};

} // namespace

// The packed files are followed through every volume file at hand: a count the records do not
// bear out, or a volume whose length does not fit its members, is damage before anything is
// installed. From a volume that is not at hand on, the records are checked as they are read.
TEST_P(PackageCheckVolumes, FollowsTheRecordsThroughTheVolumes)
{
    const VolumeCase& c = GetParam();
    nlohmann::json description = nlohmann::json::parse(kSpread);
    for (const auto& [field, value] : c.fields)
        description["header"]["fields"][field] = value;
    BuiltPackage built = buildPackage(kProgram, description);
    ASSERT_EQ(built.volumes.size(), 3u);
    if (c.change)
        c.change(built.volumes);
    EXPECT_EQ(checkAsTheInstaller(built, false, c.volumesAtHand), c.damage);
}

const VolumeCase kVolumeCases[] = {
    {"Whole", {}, {}, kAll, PackageDamage::None},
    {"CountAllOnes", {{"188", 0xFFFFFFFFu}}, {}, kAll, PackageDamage::PackedFiles},
    {"CountOneShort", {{"188", 2}}, {}, kAll, PackageDamage::PackedFiles},
    {"CountOfTheFirstVolumeAlone", {{"188", 1}}, {}, kAll, PackageDamage::PackedFiles},
    {"CountOneMore", {{"188", 4}}, {}, kAll, PackageDamage::PackedFiles},
    {"LastVolumeLonger", {}, [](std::vector<Bytes>& v) { v[2].push_back(0); }, kAll, PackageDamage::PackedFiles},
    {"MiddleVolumeLonger", {}, [](std::vector<Bytes>& v) { v[0].push_back(0); }, kAll, PackageDamage::PackedFiles},
    {"LastVolumeCut", {}, [](std::vector<Bytes>& v) { v[2].pop_back(); }, kAll, PackageDamage::PackedFiles},
    {"VolumeWithTheRecordsCut", {}, [](std::vector<Bytes>& v) { v[1].resize(v[1].size() - 5); }, kAll,
     PackageDamage::PackedFiles},
    // Volume 2 is on a disc that is not in the drive: nothing after it can be known now.
    {"CountAllOnesBehindAVolumeNotAtHand", {{"188", 0xFFFFFFFFu}}, {}, 0, PackageDamage::None},
    {"CountOneMoreBehindTheLastVolumeNotAtHand", {{"188", 4}}, {}, 2, PackageDamage::None},
    {"CountOneShortBeforeTheLastVolumeNotAtHand", {{"188", 2}}, {}, 2, PackageDamage::PackedFiles},
};

INSTANTIATE_TEST_SUITE_P(Volumes, PackageCheckVolumes, ::testing::ValuesIn(kVolumeCases),
                         [](const auto& info) { return std::string(info.param.name); });
