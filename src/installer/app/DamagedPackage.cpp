#include "DamagedPackage.h"

#include "installer/package/PackageCheck.h"
#include "installer/package/VolumeState.h"
#include "installer/state/InstallerState.h"
#include "installer/state/win/InstallerMessageBox.h"
#include "installer/system/FileSystem.h"
#include "installer/wizard/TemplateParser.h"

#include <memory>

namespace {

// Nothing was unpacked yet: the text names the damaged part, not a file. No language set is
// loaded at this point, and the damaged one may be the set itself.
const char* const kDamagedPackageFormat =
    "The installation package is damaged (%s). If you downloaded this file from the internet, try downloading it "
    "again.";

// Earlier builders wrote packages without language sets; they install, only without pages.
const char* const kNoLanguageSetText =
    "This installation package holds no language set, which the setup wizard needs. It can be installed "
    "without the wizard: start the setup with /SILENT.";

ByteString refusalText(PackageDamage damage)
{
    if (damage == PackageDamage::NoLanguageSetForPages)
        return ByteString(kNoLanguageSetText);
    ByteString text;
    text.format(kDamagedPackageFormat, packageDamageName(damage));
    return text;
}

// Volume files beside the installer (beside the original when it runs from a local copy).
std::unique_ptr<PackageSource> openVolumeBeside(std::int32_t number)
{
    ByteString name = volumeFileName(gFlags.localCopy && !gModulePath.empty() ? gModulePath : gPackagePath, number);
    if (!fileExists(name.cStr()))
        return nullptr;
    return openPackageFile(name.cStr());
}

} // namespace

bool packageIsWhole()
{
    const std::unique_ptr<PackageSource> file = openPackageFile(gPackagePath.cStr());
    if (!file)
        return true; // the reads that follow report a file that cannot be opened
    PackageCheckSources sources;
    sources.openVolume = openVolumeBeside;
    sources.templateReads = templateReadsWhole;
    sources.silent = gFlags.silent;
    const PackageDamage damage = findPackageDamage(*file, gPackageHeader, sources);
    if (damage == PackageDamage::None)
        return true;
    if (!gFlags.silent)
        errorBox(nullptr, refusalText(damage).cStr(), nullptr);
    return false;
}
