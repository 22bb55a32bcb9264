#pragma once
// The whole package checked against the installer file before anything is installed: every
// table, member, language set and packed-file record the header states must lie inside the
// area in front of the header, and the packed-file count must be the number of records there.
// A silent run, which reads neither templates nor language sets, is refused for the same damage
// as a run with pages.
#include "installer/package/PackageSource.h"
#include "installer/text/ByteString.h"

enum class PackageDamage {
    None,
    PageTemplates,
    ImageTables,
    DialogFonts,
    Slideshow,
    LanguageSets,
    PageTexts,
    Members,
    PackedFiles,
};

// The first damaged part of the package whose header is header, or PackageDamage::None.
PackageDamage findPackageDamage(const PackageSource& file, const ByteString& header);

// The damaged part in words, for the message ("its packed files").
const char* packageDamageName(PackageDamage damage);
