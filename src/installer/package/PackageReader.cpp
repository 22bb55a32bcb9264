/*
 * Reads the current member through gVolumeState, whose fields choose the volume and the member's
 * end offset in it. The current volume's distance from firstVolume indexes endOffsets.
 * readInVolume reads no further than that end or the file's end. When a read stops exactly at that
 * end and the member goes on, readPackage opens the next volume (prompting for it when missing)
 * and reads on from its start. skipMember and lastMemberEndsPackedFiles use the same state to jump
 * to, or check, the member's final end.
 */
#include "installer/package/PackageReader.h"

#include "installer/package/KeptPackageFile.h"
#include "installer/package/NextVolumePrompt.h"
#include "installer/package/PackageHeaderFields.h"
#include "installer/package/VolumeState.h"
#include "installer/state/InstallerShutdown.h"
#include "installer/state/InstallerState.h"
#include "installer/system/ErrorBox.h"
#include "installer/system/FileSystem.h"
#include "installer/system/SystemError.h"

#include <algorithm>

namespace {

const char* const kVolumeNotOpenedFormat = "File \"%s\" could not be opened. Error: %s";

// Set by readInVolume on a failed read and cleared at the start of each readPackage.
std::uint32_t lastReadError = 0;

// The member's end in the current volume; none when the state names no such volume.
bool currentEndOffset(std::uint64_t& end)
{
    const VolumeState& state = gVolumeState;
    // Example: firstVolume 2 and currentVolume 3 give index 1, so endOffsets[1].
    const std::int64_t index = static_cast<std::int64_t>(state.currentVolume) - state.firstVolume;
    if (index < 0 || index >= state.volumeCount || static_cast<std::size_t>(index) >= state.endOffsets.size())
        return false;
    end = state.endOffsets[static_cast<std::size_t>(index)];
    return true;
}

bool memberContinues()
{
    const VolumeState& state = gVolumeState;
    // Example: with firstVolume 1 and volumeCount 3, the member continues after volumes 1 and 2
    // but not after 3.
    return static_cast<std::int64_t>(state.currentVolume) - state.firstVolume < state.volumeCount - 1;
}

// Reads what lies between the position and both the member's end and the file's end.
std::uint32_t readInVolume(PackageHandle& handle, std::uint8_t* buffer, std::uint32_t n)
{
    std::uint64_t end = 0;
    if (!handle.file || !currentEndOffset(end))
        return 0;
    // Clamped to the file size, so a short file gives fewer bytes rather than a failed read.
    end = std::min(end, handle.file->size());
    if (handle.position >= end)
        return 0;
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, end - handle.position));
    // A failed read keeps the position and stores the system code for packageReadError.
    if (!handle.file->readAt(handle.position, buffer, count)) {
        lastReadError = lastSystemError();
        return 0;
    }
    handle.position += count;
    return count;
}

void reportVolumeNotOpened(const ByteString& name, std::uint32_t error)
{
    ByteString copy = name;
    ByteString message = systemErrorMessage(error);
    ByteString text;
    text.format(kVolumeNotOpenedFormat, copy.cStr(), message.cStr());
    showErrorBox(text.cStr());
}

} // namespace

bool openCurrentVolume(PackageHandle& handle, std::uint64_t position)
{
    handle.file = openVolumeFile(currentVolumeFile());
    handle.position = position;
    return handle.file != nullptr;
}

std::uint32_t packageReadError()
{
    return lastReadError;
}

int readPackage(PackageHandle& handle, std::uint8_t* buffer, std::uint32_t n, std::uint32_t& bytesRead)
{
    lastReadError = 0;
    bytesRead = readInVolume(handle, buffer, n);
    std::uint64_t end = 0;
    // Only a read that stopped at the member's end in this volume goes on in the next one: a
    // volume that is shorter than its end offset is damaged, not finished.
    if (bytesRead < n && memberContinues() && currentEndOffset(end) && handle.position == end) {
        // At most one next volume is opened per call; if the member also passes that volume's end,
        // the call returns short and a later call continues.
        handle.file.reset();
        openNextVolume(handle);
        bytesRead += readInVolume(handle, buffer + bytesRead, n - bytesRead);
    }
    gVolumeState.position = handle.position;
    // Always 1: callers go by bytesRead.
    return 1;
}

int openNextVolume(PackageHandle& handle)
{
    VolumeState& state = gVolumeState;
    handle.file.reset();
    // The volume asked for may be on another disk: the one read so far is let go.
    releaseKeptPackageFile();
    // There is no volume after kLastVolumeNumber, so the installer ends.
    if (state.currentVolume >= kLastVolumeNumber)
        endInstaller();
    state.currentVolume += 1;
    ByteString name = findVolumeFile(state.currentVolume);
    bool chosen = false;
    for (;;) {
        // A missing file asks the user; answer 1 tries name again, and chosen records that the
        // file came through a prompt.
        if (!fileExists(name.cStr())) {
            if (gFlags.silent || promptForVolume(name, state.currentVolume) != 1)
                endInstaller();
            chosen = true;
            continue;
        }
        handle.file = openVolumeFile(name.cStr());
        if (handle.file) {
            handle.position = 0;
            state.fileName = name;
            state.position = 0;
            // Later volumes are looked for where the user keeps this one.
            if (chosen)
                state.chosenFileName = name;
            return 1;
        }
        // A file that exists but won't open is reported, then asked for like a missing one.
        reportVolumeNotOpened(name, lastSystemError());
        if (gFlags.silent || promptForVolume(name, state.currentVolume) != 1)
            endInstaller();
        chosen = true;
    }
}

void skipMember()
{
    VolumeState& state = gVolumeState;
    if (state.volumeCount <= 0 || state.endOffsets.empty())
        return;
    const std::int32_t lastVolume = state.firstVolume + state.volumeCount - 1;
    // Example: firstVolume 2 and volumeCount 3 give lastVolume 4; from volume 2, currentVolume
    // becomes 3 and openNextVolume moves to 4. The local handle closes that file when it goes out
    // of scope, and only the volume state remains.
    if (lastVolume > state.currentVolume) {
        state.currentVolume = lastVolume - 1;
        PackageHandle handle;
        openNextVolume(handle);
    }
    // The next record begins at the member's last end offset.
    state.position = state.endOffsets.back();
}

bool lastMemberEndsPackedFiles()
{
    const VolumeState& state = gVolumeState;
    if (state.volumeCount <= 0 || state.endOffsets.empty())
        return true;
    const std::int32_t lastVolume = state.firstVolume + state.volumeCount - 1;
    const std::uint64_t end = state.endOffsets.back();
    // Volume 1 is the installer file, whose packed files end where the header begins.
    if (lastVolume == 1)
        return end == headerField(gPackageHeader, kHeaderFieldSelfOffset);
    ByteString name = lastVolume == state.currentVolume ? ByteString(currentVolumeFile()) : findVolumeFile(lastVolume);
    // A volume that is missing or can't be opened counts as fitting.
    if (!fileExists(name.cStr()))
        return true;
    const std::unique_ptr<PackageSource> volume = openPackageFile(name.cStr());
    return !volume || volume->size() == end;
}
