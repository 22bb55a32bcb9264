/*
 * Holds the single global position of the packed-file reader and the naming of continuation
 * volumes. startPackedFiles resets it to volume 1 at the first record, and setSingleVolumeMember
 * narrows it to one member of the package header. The name helpers map a volume number to a file,
 * preferring the folder the user chose over the one beside the setup.
 */
#include "installer/package/VolumeState.h"

#include "installer/state/InstallerState.h"
#include "installer/system/FileSystem.h"

VolumeState gVolumeState;

namespace {
constexpr std::uint32_t kHeaderFieldPackedFileCount = 188;
constexpr std::uint32_t kHeaderFieldFirstFileRecord = 192;
constexpr std::uint32_t kNoEnd = 0xFFFFFFFF;
} // namespace

std::uint32_t startPackedFiles()
{
    VolumeState& state = gVolumeState;
    // Resetting the whole struct drops any chosen file, volume and end offsets left by an earlier
    // walk.
    state = VolumeState();
    state.fileName = gPackagePath;
    // Every count is taken as it stands: records that are not there are damage when the walk
    // reaches them.
    state.position = gPackageHeader.readBE32(kHeaderFieldFirstFileRecord);
    return gPackageHeader.readBE32(kHeaderFieldPackedFileCount);
}

void setSingleVolumeMember(std::uint32_t offset, std::uint32_t size)
{
    VolumeState& state = gVolumeState;
    state.firstVolume = state.currentVolume;
    state.volumeCount = 1;
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + size;
    // The end is summed in 64 bits. Offset 0xFFFFFF00 with size 0x200 ends at 0x100000100, past 32
    // bits, so it becomes kNoEnd, the same as size 0.
    state.endOffsets.assign(1, size == 0 || end > kNoEnd ? kNoEnd : static_cast<std::uint32_t>(end));
    state.position = offset;
}

ByteString volumeFileName(const ByteString& fileName, std::int32_t number)
{
    ByteString name = fileName;
    if (name.length() >= 3)
        name.erase(name.length() - 3, 3);
    else
        name = ByteString();
    ByteString digits;
    // Only the last three digits are kept, zero-padded: 2 gives "002", so "setup.exe" becomes
    // "setup.002", and 1000 gives "000". A name under three characters becomes the digits alone.
    digits.format("%d", number % 1000);
    while (digits.length() < 3)
        digits.insertChar('0', 0);
    name.append(digits);
    return name;
}

const char* currentVolumeFile()
{
    return gVolumeState.fileName.empty() ? gPackagePath.cStr() : gVolumeState.fileName.cStr();
}

namespace {

// The installer file the user started: the original when the package is read from a local copy.
ByteString setupFileName()
{
    return gFlags.localCopy && !gModulePath.empty() ? gModulePath : gPackagePath;
}

} // namespace

ByteString findVolumeFile(std::int32_t number)
{
    ByteString besideSetup = volumeFileName(setupFileName(), number);
    if (gVolumeState.chosenFileName.empty())
        return besideSetup;
    ByteString besideChosen = volumeFileName(gVolumeState.chosenFileName, number);
    // The chosen folder wins unless its file is missing and the one beside the setup exists.
    if (!fileExists(besideChosen.cStr()) && fileExists(besideSetup.cStr()))
        return besideSetup;
    return besideChosen;
}
