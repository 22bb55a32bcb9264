#pragma once
// The whole package checked against the installer file before anything is installed: every
// table, member, language set and packed-file record the header states must lie inside the
// area in front of the header, every member that start-up unpacks (page images, dialog fonts,
// libraries, page image, uninstaller) must decode, every page template must read whole, the
// default language set must be one of the sets (a package without any runs only without pages),
// and the packed-file count must be the number of records, each record's stored size the bytes
// its end offsets enclose, followed through the volume files that are at hand. A silent run,
// which reads neither templates nor language sets, is refused for the same damage as a run with
// pages.
#include "installer/package/PackageSource.h"
#include "installer/text/ByteString.h"

#include <cstdint>
#include <functional>
#include <memory>

enum class PackageDamage {
    None,
    PageTemplates,
    ImageTables,
    DialogFonts,
    Slideshow,
    LanguageSets,
    // Not damage: the package holds no language set, which a run with pages needs (it installs
    // without pages).
    NoLanguageSetForPages,
    PageTexts,
    Members,
    PackedFiles,
};

// What the check reads besides the installer file, and what it asks the wizard.
struct PackageCheckSources {
    // Volume file number (2, 3, ...) of the packed files; null when it is not at hand (it may be
    // on another disc, asked for when the installation reaches it): the records from there on
    // are checked as they are read.
    std::function<std::unique_ptr<PackageSource>(std::int32_t number)> openVolume;
    // Whether a page template reads whole; without it templates are only checked to lie in the
    // package.
    std::function<bool(const ByteString& pageTemplate)> templateReads;
    // The run shows no page (silent by its command line or by the package's own table of
    // contents): it loads no language set, so a package without any may run.
    bool silent = false;
};

// The first damaged part of the package whose header is header; when nothing is damaged,
// PackageDamage::NoLanguageSetForPages for a run with pages of a package without language sets,
// else PackageDamage::None.
PackageDamage findPackageDamage(const PackageSource& file, const ByteString& header,
                                const PackageCheckSources& sources = {});

// The damaged part in words, for the message ("its packed files").
const char* packageDamageName(PackageDamage damage);
