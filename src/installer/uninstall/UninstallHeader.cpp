#include "installer/uninstall/UninstallHeader.h"

#include "installer/package/LanguageSet.h"
#include "installer/package/PackageHeaderFields.h"
#include "installer/package/PackageSource.h"
#include "installer/package/PackageTables.h"
#include "installer/state/InstallerState.h"
#include "installer/state/PackageImages.h"
#include "installer/uninstall/UninstallServices.h"
#include "installer/variables/TextExpansion.h"
#include "installer/wizard/LanguageSetChoice.h"
#include "installer/wizard/PageSequence.h"

#include <memory>
#include <vector>

#include <cstdint>
#include <set>

namespace {

// The uninstaller's page texts (eleven from this entry on), its Next button's and its title's.
constexpr std::size_t kFirstUninstallerText = 164;
constexpr std::uint32_t kUninstallerTextCount = 11;
constexpr std::size_t kNextButtonText = 7;
constexpr std::size_t kTitleText = 5;
// The header fields that give the number of page templates and where their table lies.
constexpr std::uint32_t kHeaderFieldTemplateCount = 16;
constexpr std::uint32_t kHeaderFieldTemplateTable = 20;

void appendText(ByteString& out, std::uint32_t number, const ByteString& text)
{
    out.appendBE32(number);
    out.appendBE32(text.length());
    out.append(text);
}

using LanguageTexts = std::array<ByteString, kLanguageTextCount>;

// A silent run loads no language set: the uninstaller gets the texts of the package's set that
// fits the user's language, as the wizard would have taken it, while the run's own texts stay
// empty. False when the package has no set that can be read.
bool readFittingLanguageSet(std::uint16_t& langId, LanguageTexts& texts)
{
    const std::unique_ptr<PackageSource> file = openPackageFile(gPackagePath.cStr());
    if (!file)
        return false;
    const LanguageSetReader reader = [&](std::uint32_t index) -> std::optional<LanguageSetOffer> {
        LanguageSet set;
        if (!readLanguageSet(*file, gPackageHeader, index, set))
            return std::nullopt;
        return LanguageSetOffer{set.languageNumber, set.langId};
    };
    const std::function<std::uint16_t()>& userLanguage = uninstallServices().userLanguageId;
    const std::int32_t taken =
        pickLanguageSet(reader, headerField(gPackageHeader, kHeaderFieldLanguageSetCount),
                        headerField(gPackageHeader, kHeaderFieldDefaultLanguageSet), userLanguage ? userLanguage() : 0);
    LanguageSet set;
    if (taken < 0 || !readLanguageSet(*file, gPackageHeader, static_cast<std::uint32_t>(taken), set))
        return false;
    langId = set.langId;
    applyLanguageSet(set, [](ByteString& line) { expandVariables(line, kAllVariables); }, texts);
    return true;
}

// A silent run reads no page templates: the uninstaller's page is then taken from the package
// itself. Its images are not unpacked in a silent run, so the page comes without them.
std::vector<TemplateEntry> packagePageSequence()
{
    std::vector<TemplateEntry> pages;
    const std::unique_ptr<PackageSource> file = openPackageFile(gPackagePath.cStr());
    if (!file || !readTemplateTable(*file, headerField(gPackageHeader, kHeaderFieldTemplateCount),
                                    headerField(gPackageHeader, kHeaderFieldTemplateTable), pages))
        pages.clear();
    return pages;
}

ByteString languageBlock()
{
    std::uint16_t langId = gPackageToc.languageSetLangId;
    const LanguageTexts* texts = &gLanguageTexts;
    LanguageTexts silentTexts;
    if (gFlags.silent && readFittingLanguageSet(langId, silentTexts))
        texts = &silentTexts;
    ByteString block;
    block.appendBE32(langId);
    block.appendBE32(kUninstallerTextCount + 2);
    for (std::uint32_t k = 0; k < kUninstallerTextCount; ++k)
        appendText(block, k, (*texts)[kFirstUninstallerText + k]);
    appendText(block, kUninstallerTextCount, (*texts)[kNextButtonText]);
    appendText(block, kUninstallerTextCount + 1, (*texts)[kTitleText]);
    return block;
}

bool showsImage(const TemplateControl& control)
{
    if (control.type == kControlStatic)
        return control.subType == 3 || control.subType == 4;
    if (control.type == kControlPushButton)
        return (control.style & 0x80) != 0 || (control.style & 0x0B) == 0x0B;
    return false;
}

// The images of the template's controls, each image id once; count receives how many.
ByteString imageBlock(const PointerList& controls, std::uint32_t& count)
{
    ByteString block;
    std::set<std::uint32_t> stored;
    count = 0;
    for (std::int32_t i = 0; i < controls.count(); ++i) {
        const auto* control = static_cast<const TemplateControl*>(controls.get(i));
        if (!control || !showsImage(*control))
            continue;
        const ByteString bytes = readTemplateImage(*control);
        if (bytes.empty() || !stored.insert(control->imageId).second)
            continue;
        block.appendBE32(bytes.length());
        block.appendBE32(control->imageId);
        block.append(bytes);
        ++count;
    }
    return block;
}

} // namespace

ByteString readTemplateImage(const TemplateControl& control)
{
    const PageImage* image = findPackageImage(control.imageId);
    if (!image)
        return ByteString();
    ByteString path = image->path;
    ByteString bytes;
    if (path.empty() || bytes.loadFromFile(path.cStr()) != 1)
        return ByteString();
    return bytes;
}

void buildUninstallHeader(ByteString& out)
{
    out = ByteString();
    std::vector<TemplateEntry> packagePages;
    const std::vector<TemplateEntry>& pages = gFlags.silent && gPackageToc.pageSequence.empty()
                                                  ? (packagePages = packagePageSequence())
                                                  : gPackageToc.pageSequence;
    const std::int32_t index = findTemplateIndex(pages, kUninstallerTemplatePage);
    if (index < 0)
        return;
    const ByteString& pageTemplate = pages[static_cast<std::size_t>(index)].templateBytes;
    TemplateWindow window;
    PointerList controls;
    const int parsed = parseTemplate(pageTemplate, window, controls, false, TemplateSettings{});
    if (parsed != kTemplateOk) {
        freeTemplateControls(controls);
        return;
    }
    const ByteString language = languageBlock();
    std::uint32_t imageCount = 0;
    const ByteString images = imageBlock(controls, imageCount);
    freeTemplateControls(controls);

    out.appendCStr("\\1");
    out.appendBE32(pageTemplate.length() + language.length() + images.length() + 16);
    out.appendBE32(language.length());
    out.append(language);
    out.appendBE32(pageTemplate.length());
    out.append(pageTemplate);
    out.appendBE32(images.length() + 4);
    out.appendBE32(imageCount);
    out.append(images);
}
