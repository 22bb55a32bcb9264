/*
 * Unpacks and loads what the installer itself needs from the package before the wizard runs, in
 * the order set by loadPackageResources. Header fields are read through field and headerMember.
 * Decoded members go through unpackSetupMember and stored ones through copyToTempFile. Each path
 * is recorded in gTempFilePaths, gPackageToc or a helper so the clean-up at exit finds it. Each
 * step returns kResourcesLoaded or a failure code, and the first result below zero ends the
 * sequence. A silent run skips the parts only the wizard shows.
 */
#include "installer/package/PackageResources.h"

#include "installer/package/LanguageSet.h"
#include "installer/package/MemberExtraction.h"
#include "installer/package/PackageHeaderFields.h"
#include "installer/package/PackageTables.h"
#include "installer/package/SetupMemberNames.h"
#include "installer/package/win/SetupMemberFile.h"
#include "installer/state/InstallerState.h"
#include "installer/system/FileSystem.h"
#include "installer/system/TempFileName.h"
#include "installer/system/win/ComApartment.h"
#include "installer/system/win/WindowLibraries.h"
#include "installer/text/win/WideName.h"

#include <windows.h>

#include <memory>

namespace {

// Header fields of the members and tables read here.
constexpr std::uint32_t kTemplateCount = 16, kTemplateTable = 20;
constexpr std::uint32_t kIdentifierCount = 24, kIdentifierTable = 28;
constexpr std::uint32_t kImageCount = 32, kImageTable = 36;
constexpr std::uint32_t kFontCount = 40, kFontTable = 44;
constexpr std::uint32_t kImageLibrary = 80;
constexpr std::uint32_t kMusicLibrary = 92;
constexpr std::uint32_t kPluginLibrary = 104;
constexpr std::uint32_t kMusic = 116;
// Unlike the present, offset, size triples read by headerMember, the page image has a presence
// flag, then kind, offset and size.
constexpr std::uint32_t kPageImage = 128, kPageImageKind = 132, kPageImageOffset = 136, kPageImageSize = 140;
constexpr std::uint32_t kSlideshowCount = 144, kSlideshowTable = 148;
// The uninstaller has no presence flag: a non-zero size stands for it, and size comes before
// offset.
constexpr std::uint32_t kUninstallerSize = 168, kUninstallerOffset = 172;

// Kind 1 sends a page image that is not JPEG through unpackSetupMember, not a plain copy.
constexpr std::uint32_t kPageImageKindBitmap = 1;
// Indices into gLanguageTexts of the title format for a normal setup and for an update.
constexpr std::size_t kSetupTitleText = 8;
constexpr std::size_t kUpdateSetupTitleText = 9;

// Stands for an installer file that can no longer be opened: every read from it fails.
class NoPackageFile : public PackageSource {
public:
    std::uint64_t size() const override { return 0; }

protected:
    bool readInside(std::uint64_t, void*, std::uint32_t) const override { return false; }
};

std::uint32_t field(std::uint32_t offset)
{
    return headerField(gPackageHeader, offset);
}

// A present member: [present][offset][size] at the field.
struct HeaderMember {
    bool present;
    std::uint32_t offset;
    std::uint32_t size;
};

HeaderMember headerMember(std::uint32_t presentField)
{
    // For kMusicLibrary 92, presence is read at 92, offset at 96 and size at 100; any non-zero
    // presence value counts.
    return {field(presentField) != 0, field(presentField + 4), field(presentField + 8)};
}

ByteString newTempFile(const char* extension)
{
    char buffer[kPathBufferSize];
    return ByteString(makeTempFileName(buffer, extension));
}

ByteString copyToTempFile(std::uint32_t offset, std::uint32_t size, const char* extension)
{
    ByteString path = newTempFile(extension);
    // A failed copy deletes the partial file and returns an empty path, which every caller here
    // takes as failure.
    if (!copyRawMember(gPackagePath.cStr(), path.cStr(), offset, size, false)) {
        forceDelete(path.cStr());
        return ByteString();
    }
    return path;
}

bool readPageTables(const PackageSource& file, int& code)
{
    // Page templates, then image identifiers, then the images; the first failure fills code and
    // stops the rest.
    if (!readTemplateTable(file, field(kTemplateCount), field(kTemplateTable), gPackageToc.pageSequence)) {
        code = kPageTemplatesNotRead;
        return false;
    }
    if (!readIdentifierTable(file, field(kIdentifierCount), field(kIdentifierTable), gPackageToc.identifierList)) {
        code = kImageIdentifiersNotRead;
        return false;
    }
    std::vector<TableMember> images;
    if (!readMemberTable(file, field(kImageCount), field(kImageTable), true, images)) {
        // An unreadable image table reports the same code as an image that does not decode.
        code = kPageImageNotDecoded;
        return false;
    }
    // Each image is decoded to its own .bmp and named by its identifier in questions. One failure
    // stops the read, and images already unpacked stay in imageList.
    for (const TableMember& image : images) {
        ByteString path = unpackSetupMember(image.offset, image.size, ".bmp", SetupMember::Picture, image.id);
        if (path.empty()) {
            code = kPageImageNotDecoded;
            return false;
        }
        gPackageToc.imageList.push_back({image.id, std::move(path)});
    }
    return true;
}

template <typename Library>
int loadLibraryMember(Library& library, const HeaderMember& member, SetupMember which, ByteString& recordedPath,
                      int notDecoded, int notLoaded)
{
    ByteString path = unpackSetupMember(member.offset, member.size, ".DLL", which);
    if (path.empty())
        return notDecoded;
    // The path is recorded before loading, so a library that then fails to load is still among the
    // temporary files deleted at exit.
    recordedPath = path;
    // The library may use COM from the moment it is loaded.
    enterComApartment();
    return library.load(path.cStr()) ? kResourcesLoaded : notLoaded;
}

bool startsWithJpegMarker(const PackageSource& file, std::uint32_t offset)
{
    std::uint8_t marker[2] = {};
    // JPEG data starts with FF D8; a failed read counts as no marker.
    return file.readAt(offset, marker, 2) && marker[0] == 0xFF && marker[1] == 0xD8;
}

bool startsWithBitmapMarker(const PackageSource& file, std::uint32_t offset)
{
    std::uint8_t marker[2] = {};
    // Bitmap files start with "BM"; a failed read counts as no marker.
    return file.readAt(offset, marker, 2) && marker[0] == 'B' && marker[1] == 'M';
}

int loadPageImage(const PackageSource& file)
{
    const std::uint32_t offset = field(kPageImageOffset);
    const std::uint32_t size = field(kPageImageSize);
    // The JPEG test comes first, so JPEG data is converted whatever kind the header gives. The
    // JPEG copy is deleted afterwards, and only the bitmap is recorded.
    if (startsWithJpegMarker(file, offset)) {
        ByteString jpeg = copyToTempFile(offset, size, ".jpg");
        if (jpeg.empty())
            return kJpegPageImageNotCopied;
        ByteString bitmap = newTempFile(".bmp");
        // gJpegHelper was loaded earlier in loadPackageResources when the package holds an image
        // library.
        gJpegHelper.convertJpegToBmp(jpeg.cStr(), bitmap.cStr());
        forceDelete(jpeg.cStr());
        gTempFilePaths.pageImageBitmap = std::move(bitmap);
    } else if (field(kPageImageKind) == kPageImageKindBitmap) {
        ByteString bitmap = unpackSetupMember(offset, size, ".bmp", SetupMember::PageImage);
        if (bitmap.empty())
            return kBitmapPageImageNotDecoded;
        gTempFilePaths.pageImageBitmap = std::move(bitmap);
    } else if (startsWithBitmapMarker(file, offset)) {
        // A bitmap stored as it is: copied, not decoded.
        ByteString bitmap = copyToTempFile(offset, size, ".bmp");
        if (bitmap.empty())
            return kBitmapPageImageNotDecoded;
        gTempFilePaths.pageImageBitmap = std::move(bitmap);
    }
    // Data that is neither JPEG, kind 1 nor a plain bitmap leaves no page image and still counts
    // as success.
    return kResourcesLoaded;
}

int copyMusic()
{
    const HeaderMember music = headerMember(kMusic);
    ByteString path = copyToTempFile(music.offset, music.size, ".mp3");
    if (path.empty())
        return kMusicNotCopied;
    // The helper gets the path, and the clean-up list keeps its own entry for deletion at exit.
    gMp3Helper.musicPath = path;
    gTempFilePaths.musicFile = std::move(path);
    return kResourcesLoaded;
}

int loadPlugin()
{
    // A plug-in's windows may hold common controls, as they could when the library came with
    // the program.
    loadCommonControls();
    const int loaded = loadLibraryMember(gPluginLibrary, headerMember(kPluginLibrary), SetupMember::Plugin,
                                         gTempFilePaths.pluginLibrary,
                                         kPluginNotDecoded, kPluginNotLoaded);
    if (loaded == kResourcesLoaded) {
        // Only a plug-in that loaded is noted in gPluginCopyPath, and in the package options when
        // hasOnMessage reports true.
        gPluginCopyPath = gTempFilePaths.pluginLibrary;
        if (gPluginLibrary.hasOnMessage())
            gInstallerContext.packageOptions |= kPackagePluginHasOnMessage;
    }
    return loaded;
}

int loadInterfaceTexts()
{
    // The default language set must load before gLanguageTexts is read for the title format.
    if (!loadLanguageSet(static_cast<std::int32_t>(field(kHeaderFieldDefaultLanguageSet))))
        return kDefaultLanguageSetNotLoaded;
    const bool update = (gInstallerContext.packageOptions & kPackageUpdate) != 0;
    ByteString titleFormat = gLanguageTexts[update ? kUpdateSetupTitleText : kSetupTitleText];
    gSetupTitle = ByteString();
    // The chosen text is used as a printf format whose one argument is the product name.
    gSetupTitle.format(titleFormat.cStr(), gPackageToc.productName.cStr());
    return kResourcesLoaded;
}

int unpackUninstaller()
{
    // A package without an uninstaller, or an option word that turns it off, counts as success
    // with nothing unpacked.
    if (field(kUninstallerSize) == 0 || (gInstallerContext.optionWord & kOptionNoUninstaller) != 0)
        return kResourcesLoaded;
    ByteString path =
        unpackSetupMember(field(kUninstallerOffset), field(kUninstallerSize), ".EXE", SetupMember::Uninstaller);
    if (path.empty())
        return kUninstallerNotDecoded;
    // The unpacked program is the base to which the uninstall data is later appended.
    gUninstallLog.templatePath = std::move(path);
    return kResourcesLoaded;
}

} // namespace

void removeUiFonts()
{
    std::int32_t position = 0;
    // fontsAdded alternates lines: even lines are the .FOT resources added to the system, odd
    // lines the .TTF files they came from. Both are deleted, but only the resource is removed from
    // the system. line also counts skipped empty lines, so the pairing holds.
    for (int line = 0; gPackageToc.fontsAdded.hasMore(position); ++line) {
        ByteString path;
        gPackageToc.fontsAdded.nextLine(&position, path);
        if (path.empty())
            continue;
        if (line % 2 == 0)
            RemoveFontResourceW(WideName(path.cStr()));
        forceDelete(path.cStr());
    }
    // Cleared, so a second call finds nothing to remove.
    gPackageToc.fontsAdded = ByteString();
}

bool installUiFonts()
{
    // Opens its own reader, apart from loadPackageResources's, and closes it on return.
    const std::unique_ptr<PackageSource> file = openPackageFile(gPackagePath.cStr());
    std::vector<TableMember> fonts;
    if (!file || !readMemberTable(*file, field(kFontCount), field(kFontTable), false, fonts))
        return false;
    std::uint32_t place = 0;
    for (const TableMember& font : fonts) {
        // Fonts are numbered by place from 1, so the first unpacks as "Font 1 of the setup".
        ByteString fontFile = unpackSetupMember(font.offset, font.size, ".TTF", SetupMember::Font, ++place);
        if (fontFile.empty())
            return false;
        ByteString resourceFile = newTempFile(".FOT");
        CreateScalableFontResourceW(0, WideName(resourceFile.cStr()), WideName(fontFile.cStr()), nullptr);
        const bool added = AddFontResourceW(WideName(resourceFile.cStr())) != 0;
        // The pair is recorded before the add's result is checked, so removeUiFonts still deletes
        // the files of a font that failed to add.
        gPackageToc.fontsAdded.append(resourceFile);
        gPackageToc.fontsAdded.appendCStr("\r\n");
        gPackageToc.fontsAdded.append(fontFile);
        gPackageToc.fontsAdded.appendCStr("\r\n");
        if (!added)
            return false;
    }
    return true;
}

int loadPackageResources()
{
    std::unique_ptr<PackageSource> file = openPackageFile(gPackagePath.cStr());
    if (!file)
        file = std::make_unique<NoPackageFile>();
    int code = kResourcesLoaded;
    // Silent runs skip the page tables and fonts; the libraries below load in every run.
    if (!gFlags.silent) {
        if (!readPageTables(*file, code))
            return code;
        // Any font failure, including an unreadable font table, reports kDialogFontNotDecoded.
        if (field(kFontCount) != 0 && !installUiFonts())
            return kDialogFontNotDecoded;
    }
    const HeaderMember musicLibrary = headerMember(kMusicLibrary);
    if (musicLibrary.present &&
        (code = loadLibraryMember(gMp3Helper, musicLibrary, SetupMember::MusicLibrary, gTempFilePaths.musicLibrary,
                                  kMusicLibraryNotDecoded, kMusicLibraryNotLoaded)) < 0)
        return code;
    // The image library is loaded before the page image, whose JPEG form it converts.
    const HeaderMember imageLibrary = headerMember(kImageLibrary);
    if (imageLibrary.present &&
        (code = loadLibraryMember(gJpegHelper, imageLibrary, SetupMember::ImageLibrary, gTempFilePaths.imageLibrary,
                                  kImageLibraryNotDecoded, kImageLibraryNotLoaded)) < 0)
        return code;
    if (!gFlags.silent) {
        if (field(kPageImage) != 0 && (code = loadPageImage(*file)) < 0)
            return code;
        if (field(kMusic) != 0 && (code = copyMusic()) < 0)
            return code;
    }
    // The plug-in is loaded in silent runs too.
    if (headerMember(kPluginLibrary).present && (code = loadPlugin()) < 0)
        return code;
    // A silent run shows no slide, but the slides it unpacks are its own to remove at its end.
    if (!readSlideshowTable(*file, field(kSlideshowCount), field(kSlideshowTable), gPackageToc.slideshowPaths))
        return kSlideshowNotRead;
    if (!gFlags.silent && (code = loadInterfaceTexts()) < 0)
        return code;
    // The uninstaller comes last, and its result is the function's result.
    return unpackUninstaller();
}
