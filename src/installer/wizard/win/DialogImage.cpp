/*
 * Extracts the package's dialog bitmap to a file, reads it, deletes the file and turns the image
 * into a device-dependent bitmap stored in the installer context. Returns 1 on success and also
 * when the package has no image. Otherwise it returns a code for failed extraction, a file that
 * cannot be opened or a bitmap that cannot be made, or passes on the reader's own code.
 */
#include "installer/wizard/win/DialogImage.h"

#include "installer/package/PackageHeaderFields.h"
#include "installer/package/win/SetupMemberFile.h"
#include "installer/state/InstallerState.h"
#include "installer/system/FileSystem.h"
#include "installer/wizard/win/BackgroundPicture.h"

#include <windows.h>

namespace {

constexpr std::uint32_t kDialogImageOffset = 8;
constexpr std::uint32_t kDialogImageSize = 12;

} // namespace

std::int32_t loadDialogImage()
{
    const std::uint32_t offset = headerField(gPackageHeader, kDialogImageOffset);
    const std::uint32_t size = headerField(gPackageHeader, kDialogImageSize);
    if (size == 0)
        return 1;
    ByteString path = unpackSetupMember(offset, size, ".bmp", SetupMember::DialogImage);
    if (path.empty())
        return kDialogImageNotExtracted;
    BmpImage image;
    const std::int32_t read = readBmpFile(path.cStr(), image);
    // The extracted file is deleted right after reading, whatever the read returned.
    forceDelete(path.cStr());
    if (read == -1)
        return kDialogImageNotOpened;
    if (read != kBmpRead)
        return read;
    HDC screen = GetDC(nullptr);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(image.block.data());
    // The header starts the block and the pixels begin bitsOffset bytes into it; with no screen DC
    // no bitmap is attempted.
    HBITMAP bitmap = screen ? CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, image.block.data() + image.bitsOffset,
                                             info, DIB_RGB_COLORS)
                            : nullptr;
    if (screen)
        ReleaseDC(nullptr, screen);
    if (!bitmap)
        return kDialogImageNotMade;
    gInstallerContext.dialogImage = bitmap;
    return 1;
}
