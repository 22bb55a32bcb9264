/*
 * Walks the package's packed-file records and installs each one that is selected and whose
 * condition holds: it expands the target name, prepares its folder once, decides whether to
 * replace an existing file, handles a file in use, writes the data, and then records the file for
 * uninstalling, registration, conversion and renames at restart. FileInProgress and its guard hold
 * the written file and whatever was moved out of its way, so that undoFile can restore the target
 * when the write fails, or when abandonFileInProgress is called while a record is being written;
 * commit keeps them. advanceFileProgress turns the copied bytes into a percentage of
 * gPackageToc.otherBytes. installFiles reads the records between startPackedFiles and
 * lastMemberEndsPackedFiles, skipping the previous member before it reads each record after the
 * first.
 */
#include "installer/install/FileInstaller.h"
#include "installer/state/UninstallLists.h"

#include "installer/install/InstallEngine.h"
#include "installer/install/InstallFileSystem.h"
#include "installer/install/InstallName.h"
#include "installer/install/InstallRun.h"
#include "installer/install/OverwriteQuestions.h"
#include "installer/install/OverwriteRules.h"
#include "installer/install/RegistrationQueue.h"
#include "installer/package/ExtractionHooks.h"
#include "installer/package/KeptPackageFile.h"
#include "installer/package/MemberExtraction.h"
#include "installer/package/PackageReader.h"
#include "installer/package/VolumeState.h"
#include "installer/state/InstallerState.h"
#include "installer/system/OutputFile.h"
#include "installer/system/TempFileName.h"
#include "installer/system/VersionNumbers.h"
#include "installer/variables/ConditionEvaluation.h"

#include <algorithm>
#include <vector>

namespace {

// Indices into gLanguageTexts: the status line, the file-in-use question and the missing
// beside-file question.
constexpr std::size_t kInstallingStatus = 112;
constexpr std::size_t kFileInUseFormat = 120;
constexpr std::size_t kBesideFileMissingFormat = 127;
// Compared with osVersion.platformId; it is the value of VER_PLATFORM_WIN32_WINDOWS.
constexpr std::uint32_t kPlatformWindows9x = 1;
// Block size in bytes for copying a file that lies beside the package.
constexpr std::uint32_t kBesideCopyBlock = 32000;
// Bits of FileRecord::fileFlags.
constexpr std::uint32_t kVersionCheck = 0x1;
constexpr std::uint32_t kSharedLibrary = 0x2;
constexpr std::uint32_t kHiddenFile = 0x4;
constexpr std::uint32_t kArchiveFile = 0x8;
constexpr std::uint32_t kReadOnlyFile = 0x10;
// Page types that let the person choose an installation type or components; recordSelected looks
// for them.
constexpr std::int32_t kInstallationTypePage = 9;
constexpr std::int32_t kComponentsPage = 10;

const char* const kFailureInstallingFile = "Failure while trying to install file ";
const char* const kNoWritePrivilegeFormat =
    "You don't have write privilege to directory '%s'. Please have your system administrator (or other user with "
    "higher privileges) install this software.";
const char* const kBesideNameNotRead = "Couldn't read filename - skipping file";

// Next goes on to the following record; Stop ends the walk, and installFiles then returns false.
enum class RecordOutcome { Next, Stop };

std::string languageText(std::size_t index)
{
    ByteString copy = gLanguageTexts[index];
    return copy.cStr();
}

// Uses the language text as a format, with value as its argument.
std::string formattedLanguageText(std::size_t index, const std::string& value)
{
    ByteString format = gLanguageTexts[index];
    ByteString result;
    result.format(format.cStr(), value.c_str());
    return result.cStr();
}

// The file being written and what was moved out of its way: undone unless committed.
struct FileInProgress {
    // The final name of the file.
    std::string target;
    // The path the data went to: the target itself, or a .tmp name beside it when the target is
    // locked.
    std::string written;
    // The .old<n> name the previous file was renamed to.
    std::string aside;
    // The .delete_on_reboot<n> name that a previous file in use was moved to.
    std::string movedForRestart;
};

// Set only while a guard lives, so that abandonFileInProgress can undo the current file from
// outside the walk.
FileInProgress* fileInProgress = nullptr;

// Removing the written file first frees the target name, so the old file can move back to it;
// installRecord sets at most one of aside and movedForRestart. Resetting the struct afterwards
// makes a second undo do nothing.
void undoFile(FileInProgress& file)
{
    InstallFileSystem& fs = installFileSystem();
    if (!file.written.empty())
        fs.remove(file.written);
    if (!file.aside.empty())
        fs.move(file.aside, file.target);
    if (!file.movedForRestart.empty())
        fs.move(file.movedForRestart, file.target);
    file = FileInProgress();
}

class FileInProgressGuard {
public:
    explicit FileInProgressGuard(FileInProgress& file) : file_(file) { fileInProgress = &file_; }
    ~FileInProgressGuard()
    {
        // Cleared before the undo, so abandonFileInProgress can no longer reach this file.
        fileInProgress = nullptr;
        if (!committed_)
            undoFile(file_);
    }
    FileInProgressGuard(const FileInProgressGuard&) = delete;
    FileInProgressGuard& operator=(const FileInProgressGuard&) = delete;
    void commit() { committed_ = true; }

private:
    FileInProgress& file_;
    bool committed_ = false;
};

// Puts reporting and the progress hook back however the walk ends.
class ProgressReporting {
public:
    // Turns reporting on and sends extraction progress to advanceFileProgress; the hook that was
    // set before is kept and put back by the destructor.
    ProgressReporting()
    {
        gExtractionCounters.reporting = true;
        previous_ = setExtractionProgress([](std::uint32_t bytes) { advanceFileProgress(bytes); });
    }
    ~ProgressReporting()
    {
        gExtractionCounters.reporting = false;
        setExtractionProgress(previous_);
    }
    ProgressReporting(const ProgressReporting&) = delete;
    ProgressReporting& operator=(const ProgressReporting&) = delete;

private:
    ExtractionProgress previous_ = nullptr;
};

bool isWindows9x()
{
    return gInstallerContext.osVersion.platformId == kPlatformWindows9x;
}

std::string numbered(const std::string& base, int n)
{
    return base + std::to_string(n);
}

// Takes the first free "<path>.old<n>" from n = 0; if a.dll.old0 exists, a.dll goes to a.dll.old1.
// When the move fails, aside is left unchanged and false is returned.
bool renameAside(const std::string& path, std::string& aside)
{
    InstallFileSystem& fs = installFileSystem();
    int n = 0;
    while (fs.exists(numbered(path + ".old", n)))
        ++n;
    if (!fs.move(path, numbered(path + ".old", n)))
        return false;
    aside = numbered(path + ".old", n);
    return true;
}

void makeBackup(const std::string& path, const FileRecord& record)
{
    backUpFile(path, record.versionMost, record.versionLeast, record.lastWriteTime);
}

// True to install over the existing file.
bool decideOverwrite(const FileRecord& record, const std::string& path)
{
    InstallFileSystem& fs = installFileSystem();
    OverwriteFacts facts;
    facts.recordMode = record.overwriteMode();
    facts.defaultMode = gInstallerContext.defaultOverwriteMode;
    facts.versionCheck = (record.fileFlags & kVersionCheck) != 0;
    // An existing file whose time cannot be read counts as neither older nor newer.
    const auto existingTime = fs.lastWriteTime(path);
    facts.existingOlder = existingTime && *existingTime < record.lastWriteTime;
    facts.existingNewer = existingTime && *existingTime > record.lastWriteTime;
    FileVersionFacts existing;
    // Version facts are read only when the record asks for the version check; otherwise
    // versionOrder and otherLanguage keep their defaults.
    if (facts.versionCheck) {
        existing = fs.version(path);
        facts.versionOrder = compareVersion(record.versionMost, record.versionLeast, existing.high, existing.low);
        facts.otherLanguage = existing.language != 0 && existing.language != record.versionLanguage;
    }
    // Replace and Keep settle the question without asking; every other action asks the person,
    // with a question chosen by the action.
    const OverwriteAction action = overwriteAction(facts);
    if (action == OverwriteAction::Replace || action == OverwriteAction::Keep)
        return action == OverwriteAction::Replace;

    QuestionFacts question;
    question.path = path;
    question.versionOrder = facts.versionOrder;
    question.description = existing.description;
    question.recordVersionHigh = record.versionMost;
    question.recordVersionLow = record.versionLeast;
    std::string text;
    switch (action) {
    case OverwriteAction::AskPlain:
        text = plainQuestion(question);
        break;
    case OverwriteAction::AskExistingNewer:
        text = existingNewerQuestion(question);
        break;
    case OverwriteAction::AskLanguage:
        question.existingLanguageName = fs.languageName(existing.language);
        question.packagedLanguageName = fs.languageName(record.versionLanguage);
        text = languageQuestion(question);
        break;
    default:
        text = versionQuestion(question);
        break;
    }
    // Any answer other than Yes installs over the file.
    return askUser(text.c_str(), kBoxYesNo | kBoxExclamation) != kAnswerYes;
}

// 1 go on (result and names tell how), 0 leave the file out.
bool handleFileInUse(const std::string& path, int& result, std::string& movedName, std::string& writePath)
{
    InstallFileSystem& fs = installFileSystem();
    // Checked again after each Retry; a file that has gone in the meantime returns true with
    // result 0.
    while (fs.exists(path)) {
        if (!fs.inUse(path))
            return true;
        // Except on Windows 9x, moving the locked file away is tried first; when the move fails,
        // the next options are tried.
        if (!isWindows9x()) {
            int n = 0;
            while (fs.exists(numbered(path + ".delete_on_reboot", n)))
                ++n;
            if (fs.move(path, numbered(path + ".delete_on_reboot", n))) {
                movedName = numbered(path + ".delete_on_reboot", n);
                result = 2;
                return true;
            }
        }
        // writePath then points to a free .tmp name in the target's folder, and the target is
        // replaced under its own name at restart.
        if (gInstallerContext.optionWord & kOptionReplaceLockedThroughTmp) {
            // Beside the target, so that the rename at restart stays on one volume.
            writePath = firstFreeTempFileName(folderOf(path), fs.tickCount(), ".tmp",
                                              [&fs](const std::string& name) { return fs.exists(name); });
            result = 1;
            return true;
        }
        const std::string text = formattedLanguageText(kFileInUseFormat, path);
        // Any answer but Retry leaves the file out.
        if (askUser(text.c_str(), kBoxRetryCancel | kBoxExclamation) != kAnswerRetry)
            return false;
    }
    return true;
}

// The probe name comes from the tick count, read as a signed number: a tick of 4000000000 gives
// "-294967296.tmp". The count goes up until the name is unused. Only AccessDenied counts as no
// write access; any other probe result passes.
bool probeWriteAccess(const std::string& folder)
{
    InstallFileSystem& fs = installFileSystem();
    std::string base = folder;
    if (base.empty() || base.back() != '\\')
        base += '\\';
    std::uint32_t tick = fs.tickCount();
    std::string name = base + std::to_string(static_cast<std::int32_t>(tick)) + ".tmp";
    while (fs.exists(name))
        name = base + std::to_string(static_cast<std::int32_t>(++tick)) + ".tmp";
    if (fs.probeCreate(name) != ProbeResult::AccessDenied)
        return true;
    showInstallError(noWritePrivilegeText(folder).c_str());
    return false;
}

// A file installed without an open file at hand (an empty one, a copy of a file beside the
// package), reached by its name for the attribute step.
class NamedFile {
public:
    explicit NamedFile(const std::string& path) : path_(path) {}
    bool setTimes(const std::uint64_t* creation, const std::uint64_t* lastWrite)
    {
        return installFileSystem().setTimes(path_, creation, lastWrite);
    }
    std::optional<std::uint32_t> attributes() { return installFileSystem().attributes(path_); }
    bool setAttributes(std::uint32_t attributes) { return installFileSystem().setAttributes(path_, attributes); }

private:
    // A reference: the string passed in must outlive the object.
    const std::string& path_;
};

// File is an OutputFile still open from writing it, or a NamedFile.
template <class File>
void applyFileAttributes(File& file, const FileRecord& record, std::uint32_t flags, std::uint32_t fileFlags)
{
    // Times are set only where the flags ask for them, and are taken from the record.
    const std::uint64_t* creation = (flags & kFileSetCreationTime) ? &record.creationTime : nullptr;
    const std::uint64_t* lastWrite = (flags & kFileSetLastWriteTime) ? &record.lastWriteTime : nullptr;
    if (creation || lastWrite)
        file.setTimes(creation, lastWrite);
    // A beside-package file that keeps its attributes keeps those it was copied with; its times
    // are still set.
    if ((flags & kFileBesidePackage) && (flags & kFileKeepAttributes))
        return;
    const auto current = file.attributes();
    if (!current)
        return;
    // Clears the four attribute bits and sets them again from fileFlags; if none is left, the
    // result is Normal. For example, ReadOnly|Archive with only the archive flag becomes Archive.
    // The file is changed only when this differs from what it has.
    std::uint32_t attributes = *current & ~(kAttributeReadOnly | kAttributeHidden | kAttributeArchive | kAttributeNormal);
    if (fileFlags & kReadOnlyFile)
        attributes |= kAttributeReadOnly;
    if (fileFlags & kHiddenFile)
        attributes |= kAttributeHidden;
    if (fileFlags & kArchiveFile)
        attributes |= kAttributeArchive;
    const std::uint32_t wanted = attributes == 0 ? kAttributeNormal : attributes;
    if (wanted != *current)
        file.setAttributes(wanted);
}

std::string damagedBesideRecordText()
{
    return std::string("The record of a file beside the package in \"") + currentVolumeFile() +
           "\" is damaged; the files after it cannot be installed.";
}

// 1 install from source, 0 leave the record out, -1 stop the installation.
int readBesideFile(FileRecord& record, std::uint64_t dataOffset, std::string& source)
{
    // With no package open, the bounds check is skipped and the read below fails, which skips the
    // record.
    const auto package = openVolumeFile(currentVolumeFile());
    // The stored size is the length of the name that follows in this volume: a size beyond the
    // volume's end is a damaged package, never an allocation of that size.
    if (package && (dataOffset > package->size() || record.storedSize > package->size() - dataOffset)) {
        const std::string text = damagedBesideRecordText();
        showInstallError(text.c_str());
        gInstallRun.failedFiles.push_back(text);
        return -1;
    }
    // The extra zero byte ends the name.
    std::vector<char> bytes(static_cast<std::size_t>(record.storedSize) + 1, 0);
    if (!package || !package->readAt(dataOffset, bytes.data(), record.storedSize)) {
        showInstallError(kBesideNameNotRead);
        return 0;
    }
    source = expandName(std::string(bytes.data()), kBesideFileNamePasses);
    InstallFileSystem& fs = installFileSystem();
    if (fs.exists(source)) {
        // If the source cannot be opened, the record keeps its packaged size, times and version.
        const auto file = openPackageFile(source.c_str());
        if (!file)
            return 1;
        // The size is capped at 0xFFFFFFFF; a time that cannot be read keeps the packaged value.
        record.storedSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(file->size(), 0xFFFFFFFFu));
        record.creationTime = fs.creationTime(source).value_or(record.creationTime);
        record.lastWriteTime = fs.lastWriteTime(source).value_or(record.lastWriteTime);
        const FileVersionFacts version = fs.version(source);
        record.versionMost = version.high;
        record.versionLeast = version.low;
        record.versionLanguage = version.language;
        return 1;
    }
    const std::string text = formattedLanguageText(kBesideFileMissingFormat, source);
    // With no question text, the record is skipped without asking.
    if (text.empty())
        return 0;
    // No stops the installation; any other answer skips the file.
    return askUser(text.c_str(), kBoxYesNo) == kAnswerNo ? -1 : 0;
}

// Removes the target first, then copies in blocks of 32000 bytes and reports each block: 70000
// bytes go as 32000, 32000 and 6000.
bool copyBesideFile(const std::string& source, const std::string& target)
{
    const auto input = openPackageFile(source.c_str());
    if (!input)
        return false;
    installFileSystem().remove(target);
    const auto output = createOutputFile(target.c_str());
    if (!output)
        return false;
    std::vector<std::uint8_t> block(kBesideCopyBlock);
    std::uint64_t at = 0;
    while (at < input->size()) {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(kBesideCopyBlock, input->size() - at));
        if (!input->readAt(at, block.data(), n) || !output->write(block.data(), n))
            return false;
        at += n;
        advanceFileProgress(n);
    }
    return true;
}

// Writes the record's data to path and gives the file its times and attributes; a member of
// the package gets them through the file still open from writing it.
bool writeMember(const FileRecord& record, std::uint32_t flags, std::uint32_t fileFlags, std::uint64_t dataOffset,
                 const std::string& source, const std::string& path)
{
    const auto stamp = [&](auto& file) { applyFileAttributes(file, record, flags, fileFlags); };
    const auto stampByName = [&] {
        NamedFile file(path);
        stamp(file);
        return true;
    };
    // For a beside-package file whose source could be opened, storedSize is the source's size, so
    // an empty source also ends up here.
    if (record.storedSize == 0)
        return installFileSystem().createEmpty(path) && stampByName();
    if (flags & kFileRawMember)
        return copyRawMember(currentVolumeFile(), path.c_str(), static_cast<std::uint32_t>(dataOffset),
                             record.storedSize, true, stamp);
    if (flags & kFileBesidePackage)
        return copyBesideFile(source, path) && stampByName();
    if (extractMember(currentVolumeFile(), path.c_str(), static_cast<std::uint32_t>(dataOffset), 0, stamp) !=
        kExtractDone)
        return false;
    // Reports the bytes the extraction processed but the hook has not yet reported.
    advanceFileProgress(gExtractionCounters.processed - gExtractionCounters.reported);
    return true;
}

// Compares the last three characters, upper-cased, so "photo.jpg" gives "JPG"; paths shorter than
// three characters are ignored. Each list takes one path per CRLF-ended line.
void addToConversionList(const std::string& path, std::uint32_t flags)
{
    if (path.size() < 3)
        return;
    std::string extension = path.substr(path.size() - 3);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const std::uint32_t options = gInstallerContext.packageOptions;
    if ((options & kPackageJpegToBmp) && extension == "JPG" && !(flags & kFileJpegNotConverted)) {
        gPackageToc.jpegFiles.appendCStr(path.c_str());
        gPackageToc.jpegFiles.appendCStr("\r\n");
    } else if ((options & kPackageMp3ToWav) && extension == "MP3") {
        gPackageToc.mp3Files.appendCStr(path.c_str());
        gPackageToc.mp3Files.appendCStr("\r\n");
    }
}

void leaveOut(const std::string& path)
{
    gInstallRun.failedFiles.push_back(path);
}

RecordOutcome installRecord(FileRecord& record, std::uint64_t dataOffset)
{
    InstallFileSystem& fs = installFileSystem();
    // An unselected record returns without adding to the progress; a record whose condition fails
    // adds its size to the progress.
    if (!recordSelected(record))
        return RecordOutcome::Next;
    if (!conditionHolds(record.condition.get())) {
        advanceFileProgress(record.storedSize);
        return RecordOutcome::Next;
    }
    const auto installName = [&] {
        return collapseDoubleBackslashes(expandName(ByteString(record.name).cStr(), kPackedFileNamePasses));
    };
    std::string source;
    if (record.flags & kFileBesidePackage) {
        const int found = readBesideFile(record, dataOffset, source);
        if (found < 0)
            return RecordOutcome::Stop;
        if (found == 0) {
            // Skipped as the person chose: the run names it at its end, as it does a file that
            // could not be unpacked. In a silent run nobody chose: the file fails the run.
            if (gFlags.silent)
                leaveOut(installName());
            else
                gInstallRun.skippedFiles.push_back(installName());
            return RecordOutcome::Next;
        }
    }

    const std::string name = installName();
    // A name with a relative component is left out and counted as failed, but the walk goes on.
    if (hasRelativeComponent(name)) {
        showInstallError((kFailureInstallingFile + name + " (its path leaves its folder)").c_str());
        leaveOut(name);
        advanceFileProgress(record.storedSize);
        return RecordOutcome::Next;
    }
    const std::string folder = folderOf(name);
    // Each folder is created and probed only once per run. A folder of three characters or fewer,
    // such as "C:\", is not created, only checked to exist.
    if (gInstallRun.readyFolders.count(folder) == 0) {
        if ((folder.size() > 3 && !fs.createFolders(folder, false)) || !fs.exists(folder)) {
            showInstallError((kFailureInstallingFile + name).c_str());
            return RecordOutcome::Stop;
        }
        if (!probeWriteAccess(folder))
            return RecordOutcome::Stop;
        gInstallRun.readyFolders.insert(folder);
    }
    // Every name is recorded so that removeUnpackedFiles can delete it after the inner installer
    // has run.
    if (gPackageToc.extractorMode)
        gPackageToc.unpackedFiles.emplace_back(name.c_str());
    if (!gFlags.silent && gInstallView.statusLine)
        gInstallView.statusLine((languageText(kInstallingStatus) + " " + name).c_str());

    std::uint32_t flags = record.flags;
    std::uint32_t fileFlags = record.fileFlags;
    FileInProgress file;
    file.target = name;
    std::string writePath = name;
    bool existed = false;
    if (fs.exists(name)) {
        const auto attributes = fs.attributes(name);
        // The read-only bit is cleared so the file can be replaced; restoreAttributes puts the old
        // attributes back on each path that keeps the file.
        if (attributes && (*attributes & kAttributeReadOnly))
            fs.setAttributes(name, *attributes & ~kAttributeReadOnly);
        const auto restoreAttributes = [&] {
            if (attributes)
                fs.setAttributes(name, *attributes);
        };
        if (!decideOverwrite(record, name)) {
            restoreAttributes();
            advanceFileProgress(record.storedSize);
            return RecordOutcome::Next;
        }
        // Backed up while it is still in place: a file in use is moved away for the restart or
        // replaced at it, and its old content is lost as well.
        if ((fileFlags & kVersionCheck) && (gInstallerContext.optionWord & kOptionBackUpReplacedFiles))
            makeBackup(name, record);
        int inUse = 0;
        if (!handleFileInUse(name, inUse, file.movedForRestart, writePath)) {
            restoreAttributes();
            advanceFileProgress(record.storedSize);
            return RecordOutcome::Next;
        }
        // Only a file that is not in use is renamed aside; one moved for the restart or written
        // beside it under a temporary name needs no rename.
        if (inUse == 0) {
            // The old content stays recoverable until the installation commits.
            if (!renameAside(name, file.aside)) {
                restoreAttributes();
                showInstallError((kFailureInstallingFile + name).c_str());
                leaveOut(name);
                advanceFileProgress(record.storedSize);
                return RecordOutcome::Next;
            }
        }
        existed = true;
        // A file written under a temporary name is not registered, not handled as a shared
        // library, and not excluded from the uninstall log; because existed is false, it is
        // logged. createdFiles still leaves it out, as its writePath differs from its name.
        if (inUse == 1) {
            fileFlags &= ~kSharedLibrary;
            flags &= ~(kFileRegister | kFileNeverLogged);
            existed = false;
        }
    }

    file.written = writePath;
    FileInProgressGuard guard(file);
    // Reset before each write, and read after a failed write to tell a file the person chose to
    // skip from a failure.
    gExtractionCounters.continuedAfterError = false;
    if (!writeMember(record, flags, fileFlags, dataOffset, source, writePath)) {
        // In a silent run nobody answered the question: the file fails the run.
        if (gExtractionCounters.continuedAfterError && !gFlags.silent)
            gInstallRun.skippedFiles.push_back(name);
        else
            leaveOut(name);
        return RecordOutcome::Next;
    }
    const std::string aside = file.aside;
    const std::string moved = file.movedForRestart;
    guard.commit();

    if (!aside.empty())
        gInstallRun.asideFiles.push_back(aside);
    // The old file moved out of the way is deleted at restart.
    if (!moved.empty())
        fs.deleteAtRestart(moved);
    // Each pair is the target and then the temporary name, each ending with a zero byte, for the
    // rename at restart.
    if (writePath != name) {
        gPackageToc.renamePairs.appendCStr(name.c_str());
        gPackageToc.renamePairs.appendChar(0);
        gPackageToc.renamePairs.appendCStr(writePath.c_str());
        gPackageToc.renamePairs.appendChar(0);
    }
    const bool shared = (fileFlags & kSharedLibrary) != 0;
    if (shared)
        gInstallRun.sharedLibraries.emplace_back(name, (flags & kFileRegister) != 0);
    // Logged under its real target, also when it waits under a temporary name.
    if (((flags & kFileAlwaysLogged) || !existed) && !shared && !(flags & kFileNeverLogged)) {
        addListEntry(name.c_str(), gUninstallLog.files);
    }
    // Only files that did not exist and were written under their own name count as created.
    if (!existed && writePath == name)
        gInstallRun.createdFiles.insert(name);
    addToConversionList(name, flags);
    if (flags & kFileRegister)
        queueRegistration(gPackageToc.registrationQueue, name.c_str(), record.registrationPriority);
    return RecordOutcome::Next;
}

std::string damagedRecordText(std::uint32_t index)
{
    // Records are counted from 1 in the message.
    return "The record of packed file " + std::to_string(index + 1) + " in \"" + currentVolumeFile() +
           "\" is damaged; the files after it cannot be installed.";
}

std::string uncountedRecordsText()
{
    return std::string("The packed files in \"") + currentVolumeFile() +
           "\" go on after the last one the package counts: the package is damaged.";
}

} // namespace

std::string noWritePrivilegeText(const std::string& folder)
{
    ByteString text;
    text.format(kNoWritePrivilegeFormat, folder.c_str());
    return text.cStr();
}

// Choices apply only when the page sequence has a type page or a components page. Typical accepts
// mask bit 0 or bit 1, and any other type accepts only bit 0: mask 2 is installed in a typical
// installation but not in the other kind. In a custom installation, a componentIndex beyond the
// saved choices is not selected.
bool recordSelected(const FileRecord& record)
{
    // Nobody chose a type or components in a silent run: every record belongs to it.
    if (gFlags.silent)
        return true;
    const auto& pages = gPackageToc.pageSequence;
    const bool choicePages = std::any_of(pages.begin(), pages.end(), [](const TemplateEntry& entry) {
        return entry.pageType == kInstallationTypePage || entry.pageType == kComponentsPage;
    });
    if (!choicePages)
        return true;
    const auto& choices = gPackageToc.componentChoices;
    switch (gPackageToc.installationType) {
    case kCustomInstallation:
        // Without saved choices (the components were never put to the user) the typical set.
        if (choices.empty())
            return (record.installTypeMask & 3) != 0;
        return record.componentIndex < choices.size() && choices[record.componentIndex].checked;
    case kTypicalInstallation:
        return (record.installTypeMask & 3) != 0;
    default:
        return (record.installTypeMask & 1) != 0;
    }
}

// The percentage is capped at 100; for example, 150 of 600 bytes gives 25. With a total of zero,
// the bytes are only counted.
void advanceFileProgress(std::uint64_t bytes)
{
    gInstallRun.bytesCopied += bytes;
    const std::uint64_t total = gPackageToc.otherBytes;
    if (total == 0)
        return;
    const std::uint64_t percent = std::min<std::uint64_t>(gInstallRun.bytesCopied * 100 / total, 100);
    setProgress(static_cast<std::int32_t>(percent), gInstallRun.bytesCopied);
}

// The extraction output is closed before undoFile removes the file being written.
void abandonFileInProgress()
{
    if (!fileInProgress)
        return;
    closeExtractionOutput();
    undoFile(*fileInProgress);
}

bool installFiles()
{
    const ProgressReporting reporting;
    // The guards put back the progress hook and release the kept volumes however the walk ends.
    const KeptPackageFiles keptVolumes;
    const std::uint32_t count = startPackedFiles();
    for (std::uint32_t i = 0; i < count; ++i) {
        // The next record begins where the previous member ends, however much of it was read.
        if (i > 0)
            skipMember();
        // The counters are reset for each record, so writeMember reports only this member's bytes.
        gExtractionCounters.processed = 0;
        gExtractionCounters.reported = 0;
        FileRecord record;
        std::uint32_t conditionLength = 0;
        if (readFileRecord(record, conditionLength) != kFileRecordRead) {
            // Where the next record lies is unknown: the walk ends here, once.
            const std::string text = damagedRecordText(i);
            showInstallError(text.c_str());
            gInstallRun.failedFiles.push_back(text);
            return false;
        }
        // The position after the record and its condition is where the member's data starts.
        if (installRecord(record, gVolumeState.position) == RecordOutcome::Stop)
            return false;
    }
    // A package with more members than its count ends with a failure, even when every counted file
    // was installed.
    if (!lastMemberEndsPackedFiles()) {
        const std::string text = uncountedRecordsText();
        showInstallError(text.c_str());
        gInstallRun.failedFiles.push_back(text);
        return false;
    }
    return true;
}

void backUpFile(const std::string& path, std::uint32_t versionHigh, std::uint32_t versionLow, std::uint64_t lastWriteTime)
{
    InstallFileSystem& fs = installFileSystem();
    // Backups go to "<installDir>\Backup", which is created when needed.
    std::string folder = ByteString(gPackageToc.installDir).cStr();
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    folder += "Backup";
    fs.createFolders(folder, true);
    const std::size_t slash = path.rfind('\\');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Two replaced files of the same name from different folders keep a backup each.
    std::string name = base;
    // Names are made unique for the run: a.dll, then a.dll.1, then a.dll.2. A name stays taken
    // even when its copy fails.
    for (int n = 1; gInstallRun.backupNames.count(name) != 0; ++n)
        name = base + "." + std::to_string(n);
    gInstallRun.backupNames.insert(name);
    const std::string backup = folder + "\\" + name;
    if (!fs.copy(path, backup))
        return;
    ByteString line;
    // One line per backup, separated by tabs: backup path, original path, version high and low,
    // and the write time's high and low 32 bits, all as signed numbers.
    line.format("%s\t%s\t%d\t%d\t%d\t%d", backup.c_str(), path.c_str(), static_cast<std::int32_t>(versionHigh),
                static_cast<std::int32_t>(versionLow), static_cast<std::int32_t>(lastWriteTime >> 32),
                static_cast<std::int32_t>(lastWriteTime & 0xFFFFFFFF));
    addBackupLine(line);
}
