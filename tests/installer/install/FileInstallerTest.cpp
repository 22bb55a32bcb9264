// The file walk on real files: folders made, empty, raw, deflated and zipped members placed,
// the uninstall log listing exactly what was placed; members that fail to decode leave the old
// file as it was and nothing partial; a failing member across volumes, a missing volume, a
// damaged record, a path leaving its folder; the selection by installation type and components.
#include "installer/install/FileInstallTestSupport.h"
#include "installer/install/InstallFileSystem.h"
#include "installer/install/RegistrationQueue.h"
#include "installer/state/UninstallLists.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Adds nothing to FileInstallTest; it only groups the walk tests under one name.
class FileWalk : public FileInstallTest {};

} // namespace

TEST_F(FileWalk, NestedFoldersEmptyFilesAndEveryStorageArePlacedAndLogged)
{
    // Three contents of 100000, 5000 and 70000 bytes, for the default, raw and zip storages.
    const Bytes deep = sampleContent(100000, 3), raw = sampleContent(5000, 4), zipped = sampleContent(70000, 5);
    nlohmann::json files = nlohmann::json::array();
    files.push_back(entry("a/b/c/deep.txt", deep));
    // A zero-length member, stored raw below, must still produce a file of size 0.
    files.push_back(entry("empty.txt", {}));
    files.back()["storage"] = "raw";
    files.push_back(entry("raw.bin", raw));
    files.back()["storage"] = "raw";
    files.push_back(entry("z/zip.dat", zipped));
    files.back()["storage"] = "zip";
    writePackage({{"files", files}});
    // The non-empty contents add up to 100000 + 5000 + 70000 = 175000. The empty member adds 0, so
    // bytesCopied must end at exactly this.
    gPackageToc.otherBytes = deep.size() + raw.size() + zipped.size();

    ASSERT_TRUE(installFiles());
    EXPECT_EQ(fileBytes(installed("a/b/c/deep.txt")), deep);
    EXPECT_TRUE(fs::exists(installed("empty.txt")));
    EXPECT_EQ(fs::file_size(installed("empty.txt")), 0u);
    EXPECT_EQ(fileBytes(installed("raw.bin")), raw);
    EXPECT_EQ(fileBytes(installed("z/zip.dat")), zipped);
    // Exactly these four files: no temporary or partial file may remain beside them.
    EXPECT_EQ(filesBelow(destination),
              (std::vector<std::string>{"a/b/c/deep.txt", "empty.txt", "raw.bin", "z/zip.dat"}));
    // One log entry for each placed file, in the order of the package.
    EXPECT_EQ(loggedFiles(), (std::vector<std::string>{installed("a/b/c/deep.txt"), installed("empty.txt"),
                                                       installed("raw.bin"), installed("z/zip.dat")}));
    // Both the deepest created folder and the one-level folder must be in the uninstall log's
    // directory list.
    const std::vector<std::string> folders = listEntries(gUninstallLog.directories);
    EXPECT_NE(std::find(folders.begin(), folders.end(), installed("a/b/c")), folders.end());
    EXPECT_NE(std::find(folders.begin(), folders.end(), installed("z")), folders.end());
    EXPECT_TRUE(gInstallRun.failedFiles.empty());
    EXPECT_TRUE(errorBoxes.empty());
    EXPECT_EQ(gInstallRun.bytesCopied, gPackageToc.otherBytes);
}

// name becomes the test's suffix; damage is JSON merged into both broken members' entries.
struct CorruptCase {
    const char* name;
    nlohmann::json damage;
};

class CorruptMembers : public FileInstallTest, public ::testing::WithParamInterface<CorruptCase> {};

// The same damage is given to a member that replaces an existing file and to one that would create
// a new file.
TEST_P(CorruptMembers, OldFileStaysNothingPartialIsLeftAndTheWalkGoesOn)
{
    const Bytes content = sampleContent(90000, 6), after = sampleContent(3000, 7);
    nlohmann::json replacing = entry("keep.txt", content), fresh = entry("new.txt", content);
    // update overwrites or adds the damage keys on top of the plain entry.
    replacing.update(GetParam().damage);
    fresh.update(GetParam().damage);
    // after.txt lies between the two broken members, so installing it shows the walk went on past
    // the first failure.
    writePackage({{"files", {replacing, entry("after.txt", after), fresh}}});
    // Any question of the decoder is answered Yes, as in a silent run.
    answerYes = true;
    gFlags.silent = true;
    // keep.txt exists before the run; it must come out with this text unchanged.
    writeText(installed("keep.txt"), "old content");

    ASSERT_TRUE(installFiles());
    EXPECT_EQ(textOf(installed("keep.txt")), "old content");
    EXPECT_EQ(fileBytes(installed("after.txt")), after);
    EXPECT_EQ(filesBelow(destination), (std::vector<std::string>{"after.txt", "keep.txt"}));
    EXPECT_EQ(loggedFiles(), std::vector<std::string>{installed("after.txt")});
    // Both broken members count as failures, in package order; in a silent run nobody chose to
    // skip them.
    EXPECT_EQ(gInstallRun.failedFiles, (std::vector<std::string>{installed("keep.txt"), installed("new.txt")}));
}

// Each case damages the members in one way: CRC, length, header, cutting the data to its first
// 2000 bytes, or a bad CRC in zip storage.
const CorruptCase kCorruptCases[] = {
    {"BadCrc", {{"corrupt", "crc"}}},
    {"BadLength", {{"corrupt", "length"}}},
    {"BadHeader", {{"corrupt", "header"}}},
    {"CutShort", {{"corrupt", "truncate"}, {"keep", 2000}}},
    {"ZipBadCrc", {{"corrupt", "crc"}, {"storage", "zip"}}},
};

// Uses the case names as test names, for example
// Damage/CorruptMembers.OldFileStaysNothingPartialIsLeftAndTheWalkGoesOn/BadCrc.
INSTANTIATE_TEST_SUITE_P(Damage, CorruptMembers, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A person who answers the question after a failed extraction with "go on" leaves the file out:
// it is neither installed nor logged, the old file is back, and it is not a failure of the run.
TEST_F(FileWalk, AFileThePersonLetsGoIsLeftOutAndIsNoFailure)
{
    const Bytes content = sampleContent(90000, 6), after = sampleContent(3000, 7);
    nlohmann::json replacing = entry("keep.txt", content), fresh = entry("new.txt", content);
    // Cut short: the decoder runs out of input and asks.
    for (nlohmann::json* member : {&replacing, &fresh})
        member->update({{"corrupt", "truncate"}, {"keep", 2000}});
    writePackage({{"files", {replacing, entry("after.txt", after), fresh}}});
    answerYes = true;
    // Unlike the silent corrupt cases, the answer here is the person's. The same damage then ends
    // in skippedFiles, not failedFiles.
    gFlags.silent = false;
    writeText(installed("keep.txt"), "old content");

    ASSERT_TRUE(installFiles());
    EXPECT_EQ(textOf(installed("keep.txt")), "old content");
    EXPECT_EQ(filesBelow(destination), (std::vector<std::string>{"after.txt", "keep.txt"}));
    EXPECT_EQ(loggedFiles(), std::vector<std::string>{installed("after.txt")});
    EXPECT_TRUE(gInstallRun.failedFiles.empty());
    EXPECT_EQ(gInstallRun.skippedFiles, (std::vector<std::string>{installed("keep.txt"), installed("new.txt")}));
    // One question for each cut-short member, two in all.
    EXPECT_EQ(questions.size(), 2u);
}

// The split list spreads the member over volumes, and its CRC fails only after all of it was read.
// No part of it may be left, and next.txt, read after it, must still install.
TEST_F(FileWalk, AMemberAcrossVolumesThatFailsIsSkippedFromItsFirstVolume)
{
    const Bytes spanning = sampleContent(200000, 8), next = sampleContent(4000, 9);
    nlohmann::json broken = entry("spanning.bin", spanning);
    broken["corrupt"] = "crc";
    broken["split"] = {1000, 1000};
    writePackage({{"files", {broken, entry("next.txt", next)}}});
    gFlags.silent = true;

    ASSERT_TRUE(installFiles());
    EXPECT_FALSE(fs::exists(installed("spanning.bin")));
    EXPECT_EQ(fileBytes(installed("next.txt")), next);
    EXPECT_EQ(gInstallRun.failedFiles, std::vector<std::string>{installed("spanning.bin")});
}

// The walk keeps the volume it reads open between members; none stays open once it ends, so
// the volumes can be removed (an open file cannot be on Windows).
TEST_F(FileWalk, NoVolumeStaysOpenAfterTheWalk)
{
    const Bytes spanning = sampleContent(150000, 18), after = sampleContent(3000, 19);
    nlohmann::json member = entry("spanning.bin", spanning);
    // One split point: the member starts in the setup file and goes on in volume 2.
    member["split"] = {700};
    const std::string setup = writePackage({{"files", {entry("first.txt", after), member, entry("after.txt", after)}}});

    ASSERT_TRUE(installFiles());
    EXPECT_EQ(fileBytes(installed("spanning.bin")), spanning);
    EXPECT_EQ(fileBytes(installed("after.txt")), after);
    // Removal fails while a handle is still open, so each volume the walk read must be removable;
    // the error message tells why one was not.
    for (const std::string& volume : {setup, volumePath(setup, 2)}) {
        std::error_code error;
        EXPECT_TRUE(fs::remove(volume, error)) << volume << ": " << error.message();
    }
}

// Volume 2 is deleted before the run, so the member cannot be completed.
TEST_F(FileWalk, AMissingVolumeEndsTheInstallerWithTheOldFileBack)
{
    const Bytes content = sampleContent(60000, 10);
    nlohmann::json member = entry("lib.dll", content);
    member["split"] = {500};
    const std::string setup = writePackage({{"files", {member}}});
    fs::remove(volumePath(setup, 2));
    writeText(installed("lib.dll"), "old library");
    gFlags.silent = true;

    // A missing volume ends the installer, thrown as InstallerEnded, and the end handler is called
    // exactly once.
    EXPECT_THROW(installFiles(), InstallerEnded);
    EXPECT_EQ(endCalls, 1);
    EXPECT_EQ(textOf(installed("lib.dll")), "old library");
    // Only the restored old file remains: no partial or aside copy.
    EXPECT_EQ(filesBelow(destination), std::vector<std::string>{"lib.dll"});
    EXPECT_TRUE(loggedFiles().empty());
    std::error_code error;
    // The setup file must not be held open after the throw.
    EXPECT_TRUE(fs::remove(setup, error)) << error.message();
}

// The run reads a copy while its volume 2 exists only beside the original. Finding it through
// gModulePath must need no prompt.
TEST_F(FileWalk, APackageRunFromALocalCopyFindsItsVolumesBesideTheOriginal)
{
    const Bytes content = sampleContent(60000, 17);
    nlohmann::json member = entry("lib.dll", content);
    member["split"] = {500};
    const std::string original = writePackage({{"files", {member}}});
    const std::string copy = file("copy.exe");
    fs::copy_file(original, copy);
    gPackagePath = ByteString(copy.c_str());
    gModulePath = ByteString(original.c_str());
    gFlags.localCopy = true;

    EXPECT_TRUE(installFiles());
    // Cleared right after the run, so later tests start without the original's path.
    gModulePath = ByteString();
    EXPECT_EQ(fileBytes(installed("lib.dll")), content);
    EXPECT_TRUE(prompts.empty());
}

// Record 2 claims 0x7FFFFFF0 stored bytes, far more than the package holds.
TEST_F(FileWalk, ADamagedRecordFailsOnceAndTheWalkStops)
{
    const Bytes first = sampleContent(2000, 11);
    nlohmann::json damaged = entry("second.txt", sampleContent(2000, 12));
    damaged["storedSize"] = 0x7FFFFFF0u;
    writePackage({{"files", {entry("first.txt", first), damaged, entry("third.txt", first)}}});

    // The walk returns false and never reaches third.txt; first.txt, placed before the damage,
    // stays.
    EXPECT_FALSE(installFiles());
    EXPECT_EQ(fileBytes(installed("first.txt")), first);
    EXPECT_EQ(filesBelow(destination), std::vector<std::string>{"first.txt"});
    ASSERT_EQ(errorBoxes.size(), 1u);
    // The box names the damaged record by its 1-based position in the package.
    EXPECT_NE(errorBoxes[0].find("packed file 2"), std::string::npos);
    EXPECT_EQ(gInstallRun.failedFiles.size(), 1u);
}

namespace {

// count goes into the header; installs is the expected result of installFiles.
struct CountCase {
    const char* name;
    std::uint32_t count;
    bool installs;
    // What the one error box names.
    const char* box;
};

class CountedRecords : public FileInstallTest, public ::testing::WithParamInterface<CountCase> {};

} // namespace

// A volume that was not at hand when the package was checked is checked as it is read: a count
// larger than the records fails at the record that is not there, a smaller one where records
// go on after the last one counted; neither is a finished installation.
TEST_P(CountedRecords, TheWalkHoldsTheCountToTheRecordsThroughTheVolumes)
{
    // Three records, the middle one spanning two volumes; the header's field "188" takes the
    // case's count.
    const CountCase& c = GetParam();
    const Bytes first = sampleContent(3000, 21), spanning = sampleContent(90000, 22), last = sampleContent(2000, 23);
    nlohmann::json member = entry("spanning.bin", spanning);
    member["split"] = {600};
    writePackage({{"files", {entry("first.txt", first), member, entry("last.txt", last)}},
                  {"header", {{"fields", {{"188", c.count}}}}}});

    EXPECT_EQ(installFiles(), c.installs);
    // Every case places the first two files, because the count is checked only at record 3 or
    // after it.
    EXPECT_EQ(fileBytes(installed("first.txt")), first);
    EXPECT_EQ(fileBytes(installed("spanning.bin")), spanning);
    if (c.installs) {
        EXPECT_TRUE(errorBoxes.empty());
        return;
    }
    // Each failing case shows one box and counts one failure.
    ASSERT_EQ(errorBoxes.size(), 1u);
    EXPECT_NE(errorBoxes[0].find(c.box), std::string::npos) << errorBoxes[0];
    EXPECT_EQ(gInstallRun.failedFiles.size(), 1u);
}

// Three records: 3 matches. 4 and 0xFFFFFFFF both fail at the absent record 4. 2 fails because
// last.txt follows the second record.
const CountCase kCountCases[] = {
    {"AsManyAsTheRecords", 3, true, ""},
    {"AllOnes", 0xFFFFFFFFu, false, "packed file 4"},
    {"OneMore", 4, false, "packed file 4"},
    {"OneShort", 2, false, "go on after the last one the package counts"},
};

INSTANTIATE_TEST_SUITE_P(Counts, CountedRecords, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileWalk, APathThatLeavesItsFolderIsRefused)
{
    const Bytes content = sampleContent(1000, 13);
    // sub/../../escaped.txt climbs one level above the destination; inside.txt follows it.
    writePackage({{"files", {entry("sub/../../escaped.txt", content), entry("inside.txt", content)}}});

    ASSERT_TRUE(installFiles());
    // The file must appear neither above the destination nor inside it.
    EXPECT_FALSE(fs::exists(file("escaped.txt")));
    EXPECT_FALSE(fs::exists(installed("escaped.txt")));
    EXPECT_EQ(filesBelow(destination), std::vector<std::string>{"inside.txt"});
    ASSERT_EQ(errorBoxes.size(), 1u);
    // rfind at position 0 tests that the box starts with this text.
    EXPECT_EQ(errorBoxes[0].rfind("Failure while trying to install file ", 0), 0u);
    EXPECT_EQ(gInstallRun.failedFiles.size(), 1u);
}

TEST_F(FileWalk, AKeptFileIsNeitherTouchedNorLoggedButCountsAsProgress)
{
    const Bytes content = sampleContent(3000, 14);
    nlohmann::json asked = entry("config.ini", content);
    // With these flags and the file already present, the silent run leaves the user's file, logs
    // nothing, yet counts its bytes as progress.
    asked["flags"] = 4096u;
    writePackage({{"files", {asked}}});
    writeText(installed("config.ini"), "user settings");
    gFlags.silent = true;

    ASSERT_TRUE(installFiles());
    EXPECT_EQ(textOf(installed("config.ini")), "user settings");
    EXPECT_TRUE(loggedFiles().empty());
    EXPECT_GT(gInstallRun.bytesCopied, 0u);
}

TEST_F(FileWalk, AReplacedFileKeepsItsOldContentAsideUntilTheRunCommits)
{
    const Bytes content = sampleContent(3000, 15);
    writePackage({{"files", {entry("app.exe", content)}}});
    writeText(installed("app.exe"), "version 1");

    ASSERT_TRUE(installFiles());
    EXPECT_EQ(fileBytes(installed("app.exe")), content);
    // The old content is kept under the installed name plus ".old0".
    ASSERT_EQ(gInstallRun.asideFiles, std::vector<std::string>{installed("app.exe") + ".old0"});
    EXPECT_EQ(textOf(gInstallRun.asideFiles[0]), "version 1");
    // It existed before: the uninstaller must not remove it.
    EXPECT_TRUE(loggedFiles().empty());
}

TEST_F(FileWalk, OnlyFilesThatWereNotThereBeforeCountAsCreatedByTheRun)
{
    // The run may delete what it created (a slideshow image once shown), never what it replaced.
    writePackage({{"files", {entry("new.bmp", sampleContent(100, 1)), entry("old.bmp", sampleContent(100, 2))}}});
    writeText(installed("old.bmp"), "the user's picture");
    // Two members of 100 bytes each.
    gPackageToc.otherBytes = 200;

    ASSERT_TRUE(installFiles());
    // old.bmp existed before the run, so only new.bmp is recorded as created.
    EXPECT_EQ(gInstallRun.createdFiles, std::set<std::string>{installed("new.bmp")});
}

// However a file's data is stored, it gets the record's last-write time and its read-only
// attribute when the record asks for them, and keeps what it has when it does not.
struct StampCase {
    // storage selects the record's storage kind and size its content length. flags and fileFlags
    // go into the record; readOnly and recordTime are the expected outcomes.
    const char* name;
    const char* storage;
    std::size_t size;
    std::uint32_t flags;
    std::uint32_t fileFlags;
    bool readOnly;
    bool recordTime;
};

class Stamps : public FileInstallTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(Stamps, TheRecordsTimeAndReadOnlyAttributeAreSet)
{
    const StampCase& c = GetParam();
    // 2001-01-01, as a FILETIME.
    constexpr std::uint64_t kRecordTime = 126227808000000000ull;
    const Bytes content = sampleContent(c.size, 20);
    nlohmann::json member = entry("stamped.bin", content);
    member["storage"] = c.storage;
    member["flags"] = c.flags;
    member["fileFlags"] = c.fileFlags;
    member["lastWriteTime"] = kRecordTime;
    writePackage({{"files", {member}}});

    ASSERT_TRUE(installFiles());
    const std::string path = installed("stamped.bin");
    EXPECT_EQ(fileBytes(path), content);
    InstallFileSystem& files = installFileSystem();
    const std::optional<std::uint32_t> attributes = files.attributes(path);
    ASSERT_TRUE(attributes.has_value());
    EXPECT_EQ((*attributes & kAttributeReadOnly) != 0, c.readOnly);
    // FILETIME counts 100 ns units, 10000000 per second. Dividing by it compares whole seconds,
    // which drops any sub-second rounding by the file system.
    EXPECT_EQ(files.lastWriteTime(path).value() / 10000000 == kRecordTime / 10000000, c.recordTime);
    // Clears the read-only attribute so the file can be removed after the test.
    files.setAttributes(path, kAttributeNormal);
}

// Both are 0x10 but go into different fields: the first into the record's flags, the second into
// its fileFlags.
constexpr std::uint32_t kSetLastWriteTime = 0x10, kReadOnly = 0x10;

// DeflatedAsItComes sets neither bit, so neither outcome is expected. RawTimeOnly sets only the
// time. Empty shows a zero-byte file is stamped too.
const StampCase kStampCases[] = {
    {"Deflated", "gzip", 50000, kSetLastWriteTime, kReadOnly, true, true},
    {"DeflatedAsItComes", "gzip", 50000, 0, 0, false, false},
    {"Zipped", "zip", 50000, kSetLastWriteTime, kReadOnly, true, true},
    {"Raw", "raw", 5000, kSetLastWriteTime, kReadOnly, true, true},
    {"RawTimeOnly", "raw", 5000, kSetLastWriteTime, 0, false, true},
    {"Empty", "raw", 0, kSetLastWriteTime, kReadOnly, true, true},
};

INSTANTIATE_TEST_SUITE_P(Storage, Stamps, ::testing::ValuesIn(kStampCases),
                         [](const auto& info) { return std::string(info.param.name); });

// pageTypes are appended to the page sequence, and choices are the saved component checks.
// installed lists the expected files.
struct SelectionCase {
    const char* name;
    std::vector<std::int32_t> pageTypes;
    std::int32_t installationType;
    std::vector<bool> choices;
    std::vector<std::string> installed;
    bool silent = false;
};

class Selection : public FileInstallTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selection, RecordsFollowTheInstallationTypeAndComponents)
{
    const SelectionCase& c = GetParam();
    const Bytes content = sampleContent(500, 16);
    nlohmann::json minimal = entry("minimal.txt", content), typical = entry("typical.txt", content),
                   custom = entry("custom.txt", content);
    // minimal has type mask 1 and no component. typical has mask 2 and component 1. custom has
    // mask 0 and component 2.
    minimal["installTypeMask"] = 1u;
    typical["installTypeMask"] = 2u;
    typical["componentIndex"] = 1u;
    custom["installTypeMask"] = 0u;
    custom["componentIndex"] = 2u;
    writePackage({{"files", {minimal, typical, custom}}});
    for (std::int32_t type : c.pageTypes) {
        TemplateEntry page;
        page.pageType = type;
        gPackageToc.pageSequence.push_back(page);
    }
    gPackageToc.installationType = c.installationType;
    for (bool checked : c.choices)
        gPackageToc.componentChoices.push_back({checked, ByteString()});
    gFlags.silent = c.silent;

    const bool walked = installFiles();
    // Reset before the assertion, so a failed ASSERT cannot leave silent set for later tests.
    gFlags.silent = false;
    ASSERT_TRUE(walked);
    EXPECT_EQ(filesBelow(destination), c.installed);
}

// Traced: Minimal keeps only mask 1, and Typical adds mask 2. Custom with checks {false, true,
// true} takes components 1 and 2. With {true}, component 1 lies beyond the choices, so only
// minimal installs. Page types 1 and 13 alone, or any silent run, install all three.
const SelectionCase kSelectionCases[] = {
    {"NoChoicePagesInstallsAll", {1, 13}, kMinimalInstallation, {}, {"custom.txt", "minimal.txt", "typical.txt"}},
    {"Minimal", {9, 13}, kMinimalInstallation, {}, {"minimal.txt"}},
    {"Typical", {9}, kTypicalInstallation, {}, {"minimal.txt", "typical.txt"}},
    {"CustomByComponents", {10}, kCustomInstallation, {false, true, true}, {"custom.txt", "typical.txt"}},
    {"CustomComponentBeyondTheChoices", {10}, kCustomInstallation, {true}, {"minimal.txt"}},
    {"CustomWithoutSavedChoicesTakesTypical", {10}, kCustomInstallation, {}, {"minimal.txt", "typical.txt"}},
    {"SilentRunIgnoresTypeAndComponents", {9, 10}, kCustomInstallation, {false, false, false},
     {"custom.txt", "minimal.txt", "typical.txt"}, true},
    {"SilentRunIgnoresAMinimalType", {9}, kMinimalInstallation, {}, {"custom.txt", "minimal.txt", "typical.txt"}, true},
};

INSTANTIATE_TEST_SUITE_P(Types, Selection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Priorities 1, 5, 5, -2, 3, 5. Falling priority with arrival order kept among the 5s gives b, c,
// f, then e, a, d.
TEST(RegistrationQueue, FallingPriorityAndArrivalOrderWithinOne)
{
    std::vector<QueuedRegistration> queue;
    const std::pair<const char*, std::int32_t> arrivals[] = {{"a", 1}, {"b", 5}, {"c", 5}, {"d", -2}, {"e", 3}, {"f", 5}};
    for (const auto& [path, priority] : arrivals)
        queueRegistration(queue, path, priority);
    std::string order;
    for (QueuedRegistration& entry : queue)
        order += entry.path.cStr();
    EXPECT_EQ(order, "bcfead");
}

namespace {

int answerNo(const char*, std::uint32_t)
{
    return kAnswerNo;
}

// Always answers Yes, which for the missing-file question means skip it.
int answerSkip(const char*, std::uint32_t)
{
    return kAnswerYes;
}

} // namespace

TEST_F(FileWalk, AFileBesideThePackageIsCopiedWithItsOwnTimes)
{
    const Bytes content = sampleContent(70000, 18);
    const std::string source = file("beside.dat");
    writeWholeFile(source, content);
    const std::uint64_t sourceTime = installFileSystem().lastWriteTime(source).value();
    // The beside record names a source path; its flags and lastWriteTime 5 are given, yet the copy
    // must take the source's own time.
    nlohmann::json beside = {{"name", "<InstallDir>" + std::string(kSeparator) + "copied.dat"}, {"text", source},
                             {"storage", "beside"}, {"flags", 0x10u}, {"lastWriteTime", 5u}};
    writePackage({{"files", {beside, entry("after.txt", content)}}});

    ASSERT_TRUE(installFiles());
    EXPECT_EQ(fileBytes(installed("copied.dat")), content);
    // Compared in whole seconds against the source's time, not the record's 5.
    EXPECT_EQ(installFileSystem().lastWriteTime(installed("copied.dat")).value() / 10000000, sourceTime / 10000000);
    EXPECT_EQ(fileBytes(installed("after.txt")), content);
}

TEST_F(FileWalk, ABesideRecordWhoseSizeOutrunsItsVolumeIsADamagedPackage)
{
    // The size claims almost 4 GB, which end offsets in later volumes seem to allow; the name it
    // measures lies in this volume.
    const std::string source = file("beside.dat");
    writeWholeFile(source, sampleContent(100));
    // A stored size of 0xFFFFFFF0 with a matching extra end offset. The walk must stop before
    // writing either file.
    nlohmann::json beside = {{"name", "<InstallDir>" + std::string(kSeparator) + "copied.dat"}, {"text", source},
                             {"storage", "beside"}, {"storedSize", 0xFFFFFFF0u}, {"extraEndOffsets", {0xFFFFFFF0u}}};
    writePackage({{"files", {beside, entry("after.txt", sampleContent(100))}}});

    EXPECT_FALSE(installFiles());
    ASSERT_EQ(errorBoxes.size(), 1u);
    EXPECT_NE(errorBoxes[0].find("is damaged"), std::string::npos) << errorBoxes[0];
    EXPECT_FALSE(fs::exists(installed("copied.dat")));
    EXPECT_FALSE(fs::exists(installed("after.txt")));
}

TEST_F(FileWalk, AMissingFileBesideThePackageFailsASilentRunAndIsPutToThePersonOtherwise)
{
    nlohmann::json beside = {{"name", "<InstallDir>" + std::string(kSeparator) + "copied.dat"},
                             {"text", file("missing.dat")}, {"storage", "beside"}};
    writePackage({{"files", {beside, entry("after.txt", sampleContent(100))}}});
    // The question's text gets a %s for the file name; it is cleared again at the end.
    gLanguageTexts[127] = ByteString("Missing %s. Skip it?");

    // Nobody chose to go on without it: the file fails the run, as one that cannot be unpacked.
    gFlags.silent = true;
    // The run still returns true, and the missing file is recorded as failed, not skipped.
    EXPECT_TRUE(installFiles());
    EXPECT_EQ(filesBelow(destination), std::vector<std::string>{"after.txt"});
    EXPECT_EQ(gInstallRun.failedFiles, std::vector<std::string>{installed("copied.dat")});
    EXPECT_TRUE(gInstallRun.skippedFiles.empty());

    // Skipped by the person: left out, as a file that could not be unpacked is.
    fs::remove_all(destination);
    gFlags.silent = false;
    resetInstallRun();
    // Answers Skip for this run only; the previous handler is put back after it.
    InstallMessageBox previous = setInstallMessageBox(answerSkip);
    EXPECT_TRUE(installFiles());
    setInstallMessageBox(previous);
    EXPECT_EQ(filesBelow(destination), std::vector<std::string>{"after.txt"});
    EXPECT_EQ(gInstallRun.skippedFiles, std::vector<std::string>{installed("copied.dat")});
    EXPECT_TRUE(gInstallRun.failedFiles.empty());

    fs::remove_all(destination);
    // Answering No stops the walk: installFiles returns false before after.txt is placed.
    previous = setInstallMessageBox(answerNo);
    EXPECT_FALSE(installFiles());
    setInstallMessageBox(previous);
    gLanguageTexts[127] = ByteString();
    EXPECT_FALSE(fs::exists(installed("after.txt")));
}
