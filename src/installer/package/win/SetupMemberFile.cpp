/*
 * unpackSetupMember extracts one setup member into a new temporary file. It points the shared
 * volume state at the member and names it in the language set's language for any question. It
 * keeps the path recorded for exit clean-up while extractMember runs.
 */
#include "installer/package/win/SetupMemberFile.h"

#include "installer/package/MemberExtraction.h"
#include "installer/package/VolumeState.h"
#include "installer/state/InstallerState.h"
#include "installer/system/FileSystem.h"
#include "installer/system/TempFileName.h"

namespace {

// Keeps the file's path where the clean-up at exit finds it until the unpacking returns.
class UnpackingRecord {
public:
    explicit UnpackingRecord(const ByteString& path) { gTempFilePaths.memberBeingUnpacked = path; }
    ~UnpackingRecord() { gTempFilePaths.memberBeingUnpacked = ByteString(); }
    UnpackingRecord(const UnpackingRecord&) = delete;
    UnpackingRecord& operator=(const UnpackingRecord&) = delete;
};

} // namespace

ByteString unpackSetupMember(std::uint32_t offset, std::uint32_t size, const char* extension, SetupMember member,
                             std::uint32_t number)
{
    char buffer[kPathBufferSize];
    ByteString path(makeTempFileName(buffer, extension));
    // The member is taken to lie in the current volume and to end at offset + size.
    setSingleVolumeMember(offset, size);
    ByteString name = setupMemberName(member, number, gPackageToc.languageSetLangId);
    const UnpackingRecord record(path);
    if (extractMember(gPackagePath.cStr(), path.cStr(), offset, size, {}, name.cStr()) != kExtractDone) {
        // The partial file is deleted before the record's destructor clears the path on return.
        forceDelete(path.cStr());
        return ByteString();
    }
    return path;
}
