#include "DamagedPackage.h"

#include "installer/package/LanguageSet.h"
#include "installer/package/PackageCheck.h"
#include "installer/package/PackageHeaderFields.h"
#include "installer/state/InstallerState.h"
#include "installer/state/win/InstallerMessageBox.h"

#include <memory>

namespace {

const char* const kDamagedPackageFormat =
    "The installation package is damaged (%s). If you downloaded this file from the internet, try downloading it "
    "again.";
// "A file could not be unpacked: %s" and "the package data is damaged" in a package's own words.
constexpr std::size_t kDecodingErrorFormatText = 154;
constexpr std::size_t kDamagedDataText = 155;

ByteString damagedPackageText(PackageDamage damage)
{
    ByteString text;
    const bool ownTexts = damage != PackageDamage::LanguageSets &&
                          loadLanguageSet(static_cast<std::int32_t>(
                              headerField(gPackageHeader, kHeaderFieldDefaultLanguageSet))) &&
                          !gLanguageTexts[kDecodingErrorFormatText].empty() && !gLanguageTexts[kDamagedDataText].empty();
    if (ownTexts)
        text.format(gLanguageTexts[kDecodingErrorFormatText].cStr(), gLanguageTexts[kDamagedDataText].cStr());
    else
        text.format(kDamagedPackageFormat, packageDamageName(damage));
    return text;
}

} // namespace

bool packageIsWhole()
{
    const std::unique_ptr<PackageSource> file = openPackageFile(gPackagePath.cStr());
    if (!file)
        return true; // the reads that follow report a file that cannot be opened
    const PackageDamage damage = findPackageDamage(*file, gPackageHeader);
    if (damage == PackageDamage::None)
        return true;
    if (!gFlags.silent)
        errorBox(nullptr, damagedPackageText(damage).cStr(), nullptr);
    return false;
}
