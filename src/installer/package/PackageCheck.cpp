#include "installer/package/PackageCheck.h"

#include "installer/package/FileRecord.h"
#include "installer/package/LanguageSet.h"
#include "installer/package/MemberDecoder.h"
#include "installer/package/PackageHeaderFields.h"
#include "installer/package/PackageTableReader.h"
#include "installer/package/PackageTables.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kDialogImageOffset = 8, kDialogImageSize = 12;
constexpr std::uint32_t kTemplateCount = 16, kTemplateTable = 20;
constexpr std::uint32_t kIdentifierCount = 24, kIdentifierTable = 28;
constexpr std::uint32_t kImageCount = 32, kImageTable = 36;
constexpr std::uint32_t kFontCount = 40, kFontTable = 44;
constexpr std::uint32_t kLicenseTexts = 48, kReadmeTexts = 60;
constexpr std::uint32_t kImageLibrary = 80, kMusicLibrary = 92, kPluginLibrary = 104, kMusic = 116;
constexpr std::uint32_t kPageImage = 128, kPageImageKind = 132, kPageImageOffset = 136, kPageImageSize = 140;
constexpr std::uint32_t kSlideshowCount = 144, kSlideshowTable = 148;
constexpr std::uint32_t kUninstallerSize = 168, kUninstallerOffset = 172;
constexpr std::uint32_t kComponentCount = 176, kComponentOffset = 180, kComponentSize = 184;
constexpr std::uint32_t kPackedFileCount = 188, kFirstFileRecord = 192;
constexpr std::int32_t kFirstVolume = 1;

// The installer file up to the header: everything the header points to lies in front of it.
class AreaBeforeHeader : public PackageSource {
public:
    AreaBeforeHeader(const PackageSource& file, std::uint64_t end) : file_(file), end_(std::min(end, file.size())) {}
    std::uint64_t size() const override { return end_; }

protected:
    bool readInside(std::uint64_t offset, void* buffer, std::uint32_t count) const override
    {
        return file_.readAt(offset, buffer, count);
    }

private:
    const PackageSource& file_;
    std::uint64_t end_;
};

struct Check {
    const PackageSource& area;
    const ByteString& header;
    const PackageCheckSources& sources;
    std::uint32_t field(std::uint32_t offset) const { return headerField(header, offset); }
};

// A member of size bytes at offset; size 0 reads up to the member's own end.
bool memberInside(const PackageSource& area, std::uint32_t offset, std::uint32_t size)
{
    return offset < area.size() && size <= area.size() - offset;
}

// A gzip member decoded with nothing written: its data, CRC-32 and length must check.
class DecodeCheckIo final : public MemberDecodeIo {
public:
    DecodeCheckIo(const PackageSource& area, std::uint64_t offset, std::uint64_t end)
        : area_(area), position_(offset), end_(std::min(end, area.size()))
    {
    }
    std::uint32_t read(std::uint8_t* buffer, std::uint32_t n) override
    {
        const std::uint64_t left = position_ < end_ ? end_ - position_ : 0;
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, left));
        if (count == 0 || !area_.readAt(position_, buffer, count))
            return 0;
        position_ += count;
        return count;
    }
    void inputMissing() override {}
    bool write(const std::uint8_t*, std::uint32_t) override { return true; }
    void decoderError(MemberDecodeFault) override {}

private:
    const PackageSource& area_;
    std::uint64_t position_;
    std::uint64_t end_;
};

// A gzip member of size bytes at offset (size 0: up to its own end) that decodes whole.
bool memberDecodes(const PackageSource& area, std::uint32_t offset, std::uint32_t size)
{
    if (!memberInside(area, offset, size))
        return false;
    DecodeCheckIo io(area, offset, size == 0 ? area.size() : std::uint64_t{offset} + size);
    return decodeMember(io) == kMemberDecoded;
}

bool membersDecode(const PackageSource& area, const std::vector<TableMember>& members)
{
    return std::all_of(members.begin(), members.end(),
                       [&area](const TableMember& m) { return memberDecodes(area, m.offset, m.size); });
}

bool tablesFit(const Check& c)
{
    std::vector<std::uint32_t> identifiers;
    std::vector<TableMember> images;
    return readIdentifierTable(c.area, c.field(kIdentifierCount), c.field(kIdentifierTable), identifiers) &&
           readMemberTable(c.area, c.field(kImageCount), c.field(kImageTable), true, images) &&
           membersDecode(c.area, images);
}

// Per entry: [language number][length][text].
bool pageTextsFit(const Check& c, std::uint32_t presentField)
{
    if (c.field(presentField) == 0)
        return true;
    PackageTableReader reader(c.area, c.field(presentField + 4));
    const std::uint32_t count = c.field(presentField + 8);
    if (!reader.canHold(count, 8))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t language = 0, length = 0;
        if (!reader.readBE32(language) || !reader.readBE32(length) || !reader.skip(length))
            return false;
    }
    return true;
}

// A package has no language sets, or sets that read whole with the default among them. Without
// sets only a run that shows no page goes on: the wizard cannot start without its default set.
// Such a run loads no set, so what the default and offset fields hold beside a count of 0 is
// never used: earlier builders wrote a default and the offset where sets would lie.
PackageDamage languageSetDamage(const Check& c)
{
    const std::uint32_t count = c.field(kHeaderFieldLanguageSetCount);
    if (count == 0)
        return c.sources.silent ? PackageDamage::None : PackageDamage::NoLanguageSetForPages;
    if (c.field(kHeaderFieldDefaultLanguageSet) >= count)
        return PackageDamage::LanguageSets;
    // A set has at least its size, name length, two numbers and table length.
    PackageTableReader sizes(c.area, c.field(kHeaderFieldFirstLanguageSet));
    if (!sizes.canHold(count, 20))
        return PackageDamage::LanguageSets;
    std::uint64_t at = c.field(kHeaderFieldFirstLanguageSet);
    for (std::uint32_t i = 0; i < count; ++i) {
        LanguageSet set;
        if (!readLanguageSetAt(c.area, at, set, at))
            return PackageDamage::LanguageSets;
    }
    return PackageDamage::None;
}

bool presentMemberFits(const Check& c, std::uint32_t presentField)
{
    return c.field(presentField) == 0 || memberInside(c.area, c.field(presentField + 4), c.field(presentField + 8));
}

// The page image: a gzip member of a BMP (kind 1), unless it is a JPEG's raw bytes.
bool pageImageFits(const Check& c)
{
    const std::uint32_t offset = c.field(kPageImageOffset), size = c.field(kPageImageSize);
    if (!memberInside(c.area, offset, size))
        return false;
    std::uint8_t start[2] = {};
    const bool jpeg = c.area.readAt(offset, start, 2) && start[0] == 0xFF && start[1] == 0xD8;
    return jpeg || c.field(kPageImageKind) != 1 || memberDecodes(c.area, offset, size);
}

// What start-up unpacks, silently or not, decodes before anything runs: the libraries, the page
// image and the uninstaller. The dialog image is only shown when it decodes.
bool membersFit(const Check& c)
{
    if (c.field(kDialogImageSize) != 0 && !memberInside(c.area, c.field(kDialogImageOffset), c.field(kDialogImageSize)))
        return false;
    for (std::uint32_t present : {kImageLibrary, kMusicLibrary, kPluginLibrary})
        if (c.field(present) != 0 && !memberDecodes(c.area, c.field(present + 4), c.field(present + 8)))
            return false;
    if (!presentMemberFits(c, kMusic))
        return false;
    if (c.field(kPageImage) != 0 && !pageImageFits(c))
        return false;
    if (c.field(kUninstallerSize) != 0 && !memberDecodes(c.area, c.field(kUninstallerOffset), c.field(kUninstallerSize)))
        return false;
    if (c.field(kComponentCount) != 0 && !memberInside(c.area, c.field(kComponentOffset), c.field(kComponentSize)))
        return false;
    return true;
}

// The records follow one another from the first, each beginning where the member before it
// ends. A member that goes on in later volumes fills the rest of each volume it leaves, and the
// records after it follow it in its last volume. The last member ends the packed files: the
// header in the installer file, the file's end in a volume file. Where a volume file is not at
// hand the walk ends without finding damage: the records there are checked as they are read.
bool packedFilesFit(const Check& c)
{
    const std::uint32_t count = c.field(kPackedFileCount);
    std::uint64_t position = c.field(kFirstFileRecord);
    if (count == 0)
        return position == 0 || position >= c.area.size();
    std::unique_ptr<PackageSource> laterVolume;
    const PackageSource* volume = &c.area;
    std::int32_t volumeNumber = kFirstVolume;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (position >= volume->size())
            return false;
        FileRecord record;
        std::uint32_t conditionLength = 0;
        std::uint64_t dataOffset = 0;
        if (parseFileRecord(*volume, position, volumeNumber, record, conditionLength, dataOffset) != kFileRecordRead)
            return false;
        const std::vector<std::uint32_t>& ends = record.endOffsets;
        if (ends.size() > 1 && ends.front() != volume->size())
            return false;
        for (std::size_t k = 1; k < ends.size(); ++k) {
            std::unique_ptr<PackageSource> next =
                c.sources.openVolume ? c.sources.openVolume(volumeNumber + 1) : nullptr;
            if (!next)
                return true;
            const bool leavesIt = k + 1 < ends.size();
            if (ends[k] > next->size() || (leavesIt && ends[k] != next->size()))
                return false;
            laterVolume = std::move(next);
            volume = laterVolume.get();
            ++volumeNumber;
        }
        position = ends.back();
    }
    return position == volume->size();
}

bool templatesRead(const Check& c, const std::vector<TemplateEntry>& templates)
{
    if (!c.sources.templateReads)
        return true;
    return std::all_of(templates.begin(), templates.end(),
                       [&c](const TemplateEntry& entry) { return c.sources.templateReads(entry.templateBytes); });
}

} // namespace

PackageDamage findPackageDamage(const PackageSource& file, const ByteString& header,
                                const PackageCheckSources& sources)
{
    const AreaBeforeHeader area(file, headerField(header, kHeaderFieldSelfOffset));
    const Check c{area, header, sources};
    std::vector<TemplateEntry> templates;
    if (!readTemplateTable(area, c.field(kTemplateCount), c.field(kTemplateTable), templates) ||
        !templatesRead(c, templates))
        return PackageDamage::PageTemplates;
    if (!tablesFit(c))
        return PackageDamage::ImageTables;
    std::vector<TableMember> fonts;
    if (!readMemberTable(area, c.field(kFontCount), c.field(kFontTable), false, fonts) || !membersDecode(area, fonts))
        return PackageDamage::DialogFonts;
    std::vector<ByteString> slides;
    if (!readSlideshowTable(area, c.field(kSlideshowCount), c.field(kSlideshowTable), slides))
        return PackageDamage::Slideshow;
    // A package without sets that is whole otherwise is refused for that alone: the wizard says
    // so rather than that a part is damaged.
    const PackageDamage sets = languageSetDamage(c);
    if (sets == PackageDamage::LanguageSets)
        return sets;
    if (!pageTextsFit(c, kLicenseTexts) || !pageTextsFit(c, kReadmeTexts))
        return PackageDamage::PageTexts;
    if (!membersFit(c))
        return PackageDamage::Members;
    if (!packedFilesFit(c))
        return PackageDamage::PackedFiles;
    return sets;
}

const char* packageDamageName(PackageDamage damage)
{
    switch (damage) {
    case PackageDamage::PageTemplates: return "its page templates";
    case PackageDamage::ImageTables: return "its page images";
    case PackageDamage::DialogFonts: return "its dialog fonts";
    case PackageDamage::Slideshow: return "its slideshow";
    case PackageDamage::LanguageSets: return "its language sets";
    case PackageDamage::NoLanguageSetForPages: return "no language set";
    case PackageDamage::PageTexts: return "its license or readme texts";
    case PackageDamage::Members: return "its libraries, images or uninstaller";
    case PackageDamage::PackedFiles: return "its packed files";
    case PackageDamage::None: break;
    }
    return "";
}
