// Packed files: records read in order with their conditions, names and end offsets, members
// decoded or copied across volume files, members skipped, missing volumes, and records whose
// counts and lengths do not fit the file.
#include "installer/package/FileRecord.h"
#include "installer/package/MemberExtraction.h"
#include "installer/package/PackageReader.h"

#include "installer/package/ExtractionTestSupport.h"
#include "installer/package/MemoryPackageSource.h"

#include <filesystem>

namespace {

// These tests drive the global reader: startPackedFiles, then readFileRecord per record and
// skipMember between records, all sharing gVolumeState.
class PackedFiles : public ExtractionTest {
protected:
    // Reads the next record and checks it was read.
    FileRecord nextRecord()
    {
        FileRecord record;
        std::uint32_t conditionLength = 0;
        // EXPECT instead of ASSERT, so a failed read still returns a record and the test goes on.
        // The condition length is dropped.
        EXPECT_EQ(readFileRecord(record, conditionLength), kFileRecordRead);
        return record;
    }
    // Decodes the current record's member from where the reader stands.
    int extractCurrent(const FileRecord& record)
    {
        // The member is read from the reader's current volume file at its current position, so
        // after a volume change it comes from that volume. The position is cut to 32 bits for
        // extractMember.
        return extractMember(currentVolumeFile(), file("out.bin").c_str(), static_cast<std::uint32_t>(gVolumeState.position),
                             record.storedSize);
    }
    Bytes output() const { return fileBytes(file("out.bin")); }
};

TEST_F(PackedFiles, RecordsWithAndWithoutConditionReadInOrder)
{
    const Bytes first = sampleContent(3000, 1), second = sampleContent(4000, 2);
    auto description = nlohmann::json::parse(R"({"files": [
        {"name": "<InstallDir>\\readme.txt", "componentIndex": 2, "installTypeMask": 1, "flags": 4128,
         "fileFlags": 18, "lastWriteTime": 1311768467463790320, "creationTime": 81985529216486895,
         "versionMost": 65537, "versionLeast": 131075, "versionLanguage": 1033, "priority": 7,
         "condition": {"osFlags": 536870912, "comparisons": [
             {"left": "<IT_Type>", "op": 4, "right": "2"}, {"left": "", "op": 6, "right": "\"x\""}]}},
        {"name": "<InstallDir>\\b\u00e9.dat", "storage": "zip"}]})");
    description["files"][0]["hex"] = hex(first);
    description["files"][1]["hex"] = hex(second);
    writePackage(description);
    // startPackedFiles returns the number of records, 2 here. Field 192 is where the first record
    // starts.
    ASSERT_EQ(startPackedFiles(), 2u);
    const std::uint32_t firstRecord = field(192);

    FileRecord record;
    std::uint32_t conditionLength = 0;
    ASSERT_EQ(readFileRecord(record, conditionLength), kFileRecordRead);
    // Each field has a distinct value, so two fields read in swapped order would show.
    EXPECT_EQ(record.componentIndex, 2u);
    EXPECT_EQ(record.installTypeMask, 1u);
    EXPECT_EQ(record.flags, 4128u);
    EXPECT_EQ(record.overwriteMode(), 1u);
    EXPECT_EQ(record.fileFlags, 18u);
    EXPECT_EQ(record.lastWriteTime, 1311768467463790320u);
    EXPECT_EQ(record.creationTime, 81985529216486895u);
    EXPECT_EQ(record.versionMost, 65537u);
    EXPECT_EQ(record.versionLeast, 131075u);
    EXPECT_EQ(record.versionLanguage, 1033u);
    EXPECT_EQ(record.registrationPriority, 7);
    EXPECT_EQ(std::string(record.name.cStr()), "<InstallDir>\\readme.txt");
    ASSERT_TRUE(record.condition);
    EXPECT_EQ(record.condition->osFlags, 536870912u);
    ASSERT_EQ(record.condition->comparisons.size(), 2u);
    EXPECT_EQ(std::string(record.condition->comparisons[0].left.cStr()), "<IT_Type>");
    EXPECT_EQ(record.condition->comparisons[0].op, 4);
    EXPECT_EQ(std::string(record.condition->comparisons[0].right.cStr()), "2");
    EXPECT_TRUE(record.condition->comparisons[1].left.empty());
    EXPECT_EQ(std::string(record.condition->comparisons[1].right.cStr()), "\"x\"");
    // [count] + two comparisons of 12 bytes and their texts.
    EXPECT_EQ(conditionLength, 4u + 12 + 9 + 1 + 12 + 0 + 3);
    // The record's data starts after 64 fixed bytes, the condition, the name and one 4-byte end
    // offset. The condition is 4 + 12 + 9 + 1 + 12 + 0 + 3 = 41 bytes, counting the texts
    // "<IT_Type>" (9), "2" (1), "" (0) and "\"x\"" (3).
    const std::uint64_t dataOffset = firstRecord + 64 + conditionLength + record.nameLength + 4;
    EXPECT_EQ(gVolumeState.position, dataOffset);
    // One volume means one end offset: the data offset plus the stored size.
    EXPECT_EQ(record.endOffsets, std::vector<std::uint32_t>{static_cast<std::uint32_t>(dataOffset + record.storedSize)});
    ASSERT_EQ(extractCurrent(record), kExtractDone);
    EXPECT_EQ(output(), first);
    // The member was read through a separate file, so the reader's position has not moved.
    // skipMember moves it to the next record.
    skipMember();

    // Field 60 = 0: the name follows the 64 bytes directly.
    const std::uint64_t secondRecord = gVolumeState.position;
    ASSERT_EQ(readFileRecord(record, conditionLength), kFileRecordRead);
    EXPECT_FALSE(record.condition);
    EXPECT_EQ(conditionLength, 0u);
    // The length is in UTF-8 bytes: é takes two, so the name is 20 bytes, not 19.
    EXPECT_EQ(record.name.length(), std::string("<InstallDir>\\b\u00e9.dat").size());
    EXPECT_EQ(std::string(record.name.cStr()), "<InstallDir>\\b\u00e9.dat");
    EXPECT_EQ(gVolumeState.position, secondRecord + 64 + record.nameLength + 4);
    ASSERT_EQ(extractCurrent(record), kExtractDone);
    EXPECT_EQ(output(), second);
    EXPECT_EQ(record.installTypeMask, 3u);
}

TEST_F(PackedFiles, AMemberSpanningTwoVolumesIsDecodedWithoutAPrompt)
{
    const Bytes spanning = sampleContent(90000, 3), after = sampleContent(2000, 4);
    nlohmann::json description;
    // Splitting after 1000 bytes puts the member's rest into setup.002.
    description["files"] = {{{"name", "a"}, {"hex", hex(spanning)}, {"split", {1000}}},
                            {{"name", "b"}, {"hex", hex(after)}}};
    writePackage(description);
    ASSERT_TRUE(std::filesystem::exists(file("setup.002")));
    ASSERT_EQ(startPackedFiles(), 2u);

    FileRecord record = nextRecord();
    ASSERT_EQ(record.endOffsets.size(), 2u);
    // setup.002 lies beside setup.exe, so the switch to volume 2 happens without the prompt.
    ASSERT_EQ(extractCurrent(record), kExtractDone);
    EXPECT_EQ(output(), spanning);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(gVolumeState.currentVolume, 2);
    EXPECT_EQ(std::string(currentVolumeFile()), file("setup.002"));

    // The next record lies in the second volume, after the member's end there.
    skipMember();
    // Skipping a spanning member lands on its end offset in the last volume, where the next record
    // starts.
    EXPECT_EQ(gVolumeState.position, record.endOffsets[1]);
    record = nextRecord();
    EXPECT_EQ(std::string(record.name.cStr()), "b");
    // Once a record has been read in volume 2, that volume is where the next record's member
    // begins.
    EXPECT_EQ(gVolumeState.firstVolume, 2);
    ASSERT_EQ(extractCurrent(record), kExtractDone);
    EXPECT_EQ(output(), after);
}

TEST_F(PackedFiles, SkippingASpanningMemberLandsOnTheNextRecord)
{
    nlohmann::json description;
    // Two split points give three volume files and three end offsets.
    description["files"] = {{{"name", "first"}, {"hex", hex(sampleContent(80000, 5))}, {"split", {500, 600}}},
                            {{"name", "second"}, {"text", "after the volumes"}, {"storage", "raw"}}};
    writePackage(description);
    ASSERT_TRUE(std::filesystem::exists(file("setup.003")));
    ASSERT_EQ(startPackedFiles(), 2u);
    FileRecord record = nextRecord();
    ASSERT_EQ(record.endOffsets.size(), 3u);
    // The skip crosses both volume changes without decoding and leaves the reader in volume 3.
    skipMember();
    EXPECT_EQ(gVolumeState.currentVolume, 3);
    record = nextRecord();
    EXPECT_EQ(std::string(record.name.cStr()), "second");
    EXPECT_EQ(record.flags & kFileRawMember, kFileRawMember);
    // The raw member is copied byte for byte, with the last argument true as for packed files read
    // through the volume state.
    EXPECT_TRUE(copyRawMember(currentVolumeFile(), file("out.bin").c_str(), static_cast<std::uint32_t>(gVolumeState.position),
                              record.storedSize, true));
    EXPECT_EQ(output(), Bytes({'a', 'f', 't', 'e', 'r', ' ', 't', 'h', 'e', ' ', 'v', 'o', 'l', 'u', 'm', 'e', 's'}));
    EXPECT_TRUE(prompts.empty());
}

TEST_F(PackedFiles, RawMembersAreCopiedAcrossVolumesWithProgress)
{
    const Bytes raw = sampleContent(100000, 6);
    nlohmann::json description;
    // The raw member is split after 40000 bytes, so the copy has to go on in setup.002.
    description["files"] = {{{"name", "raw"}, {"hex", hex(raw)}, {"storage", "raw"}, {"split", {40000}}}};
    writePackage(description);
    startPackedFiles();
    const FileRecord record = nextRecord();
    gExtractionCounters.reporting = true;
    EXPECT_TRUE(copyRawMember(currentVolumeFile(), file("out.bin").c_str(), static_cast<std::uint32_t>(gVolumeState.position),
                              record.storedSize, true));
    EXPECT_EQ(output(), raw);
    std::uint64_t reported = 0;
    for (auto bytes : progressReports)
        reported += bytes;
    // The reports together cover every copied byte across both volumes.
    EXPECT_EQ(reported, raw.size());
}

TEST_F(PackedFiles, AMissingVolumeEndsASilentInstallerWithoutAsking)
{
    nlohmann::json description;
    description["files"] = {{{"name", "a"}, {"hex", hex(sampleContent(50000, 7))}, {"split", {100}}}};
    writePackage(description);
    // setup.002 is removed and the installer is silent, so there is no one to ask for the volume.
    std::filesystem::remove(file("setup.002"));
    gFlags.silent = true;
    startPackedFiles();
    const FileRecord record = nextRecord();
    deleteWhenEnded = file("out.bin");
    // The end-installer hook closes and deletes the partly written out.bin. No prompt may come
    // before it.
    EXPECT_THROW(extractCurrent(record), InstallerEnded);
    EXPECT_EQ(endCalls, 1);
    EXPECT_TRUE(deletedWhenEnded);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(PackedFiles, AMissingVolumeIsAskedForAndCancelEndsTheInstaller)
{
    nlohmann::json description;
    description["files"] = {{{"name", "a"}, {"hex", hex(sampleContent(50000, 7))}, {"split", {100}}}};
    writePackage(description);
    // The volume is renamed instead of deleted so the second half of the test can point the reader
    // at it.
    std::filesystem::rename(file("setup.002"), file("moved.002"));
    startPackedFiles();
    const FileRecord record = nextRecord();
    // promptResult is still 0, so the prompt answers Cancel and the installer ends.
    EXPECT_THROW(extractCurrent(record), InstallerEnded);
    ASSERT_EQ(prompts.size(), 1u);
    // The prompt offers the name the volume should have beside setup.exe, with volume number 2.
    EXPECT_EQ(prompts[0].first, file("setup.002"));
    EXPECT_EQ(prompts[0].second, 2);

    // The user browses to where the volume lies: reading goes on from there.
    prompts.clear();
    // Now the prompt answers OK with the moved file. The run starts again from the first record,
    // and the member decodes in full after one prompt.
    promptResult = 1;
    promptAnswer = file("moved.002");
    startPackedFiles();
    const FileRecord again = nextRecord();
    EXPECT_EQ(extractCurrent(again), kExtractDone);
    EXPECT_EQ(output(), sampleContent(50000, 7));
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(std::string(currentVolumeFile()), file("moved.002"));
}

// The second volume was moved into a folder whose name is outside every code page, and the user
// pointed the reader at it. Each later volume is looked for there first, then beside the setup;
// only when neither holds it is the user asked, for the one in the folder chosen.
TEST_F(PackedFiles, AfterAChosenVolumeTheNextAreLookedForThereThenBesideTheSetup)
{
    const Bytes content = sampleContent(60000, 9);
    // Names in UTF-8, as the installer keeps them.
    const auto utf8Path = [](const std::string& name) { return std::filesystem::path(std::u8string(name.begin(), name.end())); };
    // The folder name is non-ASCII UTF-8 under the temp folder.
    const std::string chosenFolder = file("") + "\xd0\x94\xd0\xb8\xd1\x81\xd0\xba \xe9\x9f\xb3";
    const auto chosen = [&](int volume) { return chosenFolder + "/setup.00" + std::to_string(volume); };
    const auto besideSetup = [&](int volume) { return file("setup.00" + std::to_string(volume)); };
    enum Place { BesideSetup, InChosenFolder, InBoth, Nowhere };
    const struct {
        const char* name;
        Place third, fourth;
        std::vector<std::string> expectedFiles; // the third and the fourth volume's files as read
    } cases[] = {
        {"both in the chosen folder", InChosenFolder, InChosenFolder, {chosen(3), chosen(4)}},
        {"the third beside the setup, the fourth in the chosen folder", BesideSetup, InChosenFolder,
         {besideSetup(3), chosen(4)}},
        {"the third in both places, the fourth beside the setup", InBoth, BesideSetup, {chosen(3), besideSetup(4)}},
        {"the third nowhere", Nowhere, BesideSetup, {}},
    };
    for (const auto& c : cases) {
        nlohmann::json description;
        description["files"] = {{{"name", "a"}, {"hex", hex(content)}, {"split", {100, 100, 100}}}};
        writePackage(description);
        // The folder is rebuilt per case, while writePackage writes all volumes beside the setup
        // again.
        std::filesystem::remove_all(utf8Path(chosenFolder));
        std::filesystem::create_directories(utf8Path(chosenFolder));
        std::filesystem::rename(besideSetup(2), utf8Path(chosen(2)));
        // InBoth copies and keeps the original, InChosenFolder copies and removes it, and Nowhere
        // only removes it.
        for (const auto& [volume, place] : {std::pair{3, c.third}, std::pair{4, c.fourth}}) {
            if (place == InChosenFolder || place == InBoth)
                std::filesystem::copy_file(besideSetup(volume), utf8Path(chosen(volume)));
            if (place == InChosenFolder || place == Nowhere)
                std::filesystem::remove(besideSetup(volume));
        }
        prompts.clear();
        // The single answer covers the prompt for volume 2. Any later prompt finds the list used
        // up and answers Cancel.
        promptAnswers = {chosen(2)};
        startPackedFiles();
        const FileRecord record = nextRecord();
        if (c.third == Nowhere) {
            EXPECT_THROW(extractCurrent(record), InstallerEnded) << c.name;
            ASSERT_EQ(prompts.size(), 2u) << c.name;
            // When volume 3 is missing everywhere, the second prompt names it inside the chosen
            // folder, not beside the setup.
            EXPECT_EQ(prompts[1].first, chosen(3)) << c.name;
            EXPECT_EQ(prompts[1].second, 3) << c.name;
            continue;
        }
        EXPECT_EQ(extractCurrent(record), kExtractDone) << c.name;
        EXPECT_EQ(output(), content) << c.name;
        ASSERT_EQ(prompts.size(), 1u) << c.name;
        EXPECT_EQ(prompts[0].first, besideSetup(2)) << c.name;
        // The reader ends in the fourth volume, wherever it was found.
        EXPECT_EQ(std::string(currentVolumeFile()), c.expectedFiles[1]) << c.name;
        // The third volume as the reader finds it again.
        EXPECT_EQ(std::string(findVolumeFile(3).cStr()), c.expectedFiles[0]) << c.name;
    }
}

TEST_F(PackedFiles, AVolumeShorterThanItsEndOffsetIsAnInputError)
{
    nlohmann::json description;
    description["files"] = {{{"name", "a"}, {"hex", hex(sampleContent(50000, 8))}, {"split", {100}}}};
    writePackage(description);
    const Bytes volume = fileBytes(file("setup.002"));
    // setup.002 keeps only its first 50 bytes, short of the member's end offset there.
    writeWholeFile(file("setup.002"), Bytes(volume.begin(), volume.begin() + 50));
    startPackedFiles();
    const FileRecord record = nextRecord();
    EXPECT_EQ(extractCurrent(record), kMemberInputMissing);
    // answerYes is true, so the Read error question is answered by skipping and the call returns
    // kMemberInputMissing.
    EXPECT_EQ(questions, std::vector<std::string>{file("out.bin") + "\r\nDecoding error: Read error"});
}

TEST_F(PackedFiles, RecordsThatDoNotFitTheFileAreRefused)
{
    struct Case {
        const char* name;
        const char* overrides;
    } cases[] = {
        {"name longer than the file", R"({"nameLength": 4294967295})"},
        {"more end offsets than the file holds", R"({"volumeCount": 1073741823})"},
        {"no end offset", R"({"volumeCount": 0, "endOffsets": []})"},
        {"end offset beyond the file", R"({"endOffsets": [4294967295]})"},
        {"end offset before the member", R"({"endOffsets": [10]})"},
        {"stored size larger than its volumes", R"({"storedSize": 4294967295})"},
        {"stored size 0 where the end offset encloses the member", R"({"storedSize": 0})"},
        {"stored size one short of the end offset", R"({"storage": "raw", "storedSize": 3})"},
    };
    for (const auto& c : cases) {
        // This local named file hides the fixture's file() for the rest of the loop body.
        auto file = nlohmann::json::parse(c.overrides);
        // Name and content are fixed so that each case's override is the only fault.
        file["name"] = "n";
        file["text"] = "data";
        nlohmann::json description;
        description["files"] = {file};
        writePackage(description);
        startPackedFiles();
        FileRecord record;
        std::uint32_t conditionLength = 0;
        EXPECT_EQ(readFileRecord(record, conditionLength), kFileRecordDamaged) << c.name;
        // A refused record leaves no name behind.
        EXPECT_TRUE(record.name.empty()) << c.name;
        // A skip after a refused record stays where it is.
        const std::uint64_t position = gVolumeState.position;
        // After a refused record the position is not trusted, so skipMember must leave it as it
        // is.
        skipMember();
        EXPECT_EQ(gVolumeState.position, position) << c.name;
    }
}

TEST_F(PackedFiles, AtMost999VolumesCanBeNamed)
{
    // An empty raw member at 128 + 64 + 1 (name) + 4 x count, ending where it starts.
    for (const std::uint32_t count : {999u, 1000u}) {
        nlohmann::json file = {{"name", "n"}, {"text", ""}, {"storage", "raw"}};
        std::vector<std::uint32_t> ends(count, 0);
        // The program is 128 bytes, so with one-byte name "n" the data starts at 128 + 64 + 1 + 4
        // × count. For 999 that is 4189. The first end offset equals the start, and the rest are
        // 0.
        ends[0] = 128 + 64 + 1 + 4 * count;
        file["endOffsets"] = ends;
        nlohmann::json description;
        description["files"] = {file};
        writePackage(description);
        startPackedFiles();
        FileRecord record;
        std::uint32_t conditionLength = 0;
        // 999 end offsets still read; 1000 is refused even though the bytes for it are there.
        EXPECT_EQ(readFileRecord(record, conditionLength), count == 999 ? kFileRecordRead : kFileRecordDamaged) << count;
    }
}

TEST_F(PackedFiles, ConditionCountsAndLengthsBeyondTheFileAreRefused)
{
    // A whole record: condition [count 1][0][op 0][0], no name, one end offset, empty member.
    Bytes bytes(64, 0);
    bytes[48] = 1; // one end offset
    bytes[60] = 1; // condition present
    // Appends a value as four little-endian bytes.
    auto append = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // Condition count 1, left length 0, op 0, right length 0, then the end offset 84. The record
    // is 64 + 16 + 0 + 4 = 84 bytes, so the member is empty.
    for (std::uint32_t value : {1u, 0u, 0u, 0u, 84u})
        append(value);
    FileRecord record;
    std::uint32_t conditionLength = 0;
    std::uint64_t dataOffset = 0;
    ASSERT_EQ(parseFileRecord(MemoryPackageSource(bytes), 0, 1, record, conditionLength, dataOffset), kFileRecordRead);
    EXPECT_EQ(conditionLength, 16u);
    EXPECT_EQ(dataOffset, 84u);

    // The count, the left length, the right length made huge in turn.
    for (const std::size_t at : {64u, 68u, 76u}) {
        Bytes damaged = bytes;
        damaged[at + 3] = 0x7F;
        EXPECT_EQ(parseFileRecord(MemoryPackageSource(damaged), 0, 1, record, conditionLength, dataOffset), kFileRecordDamaged)
            << at;
        // A refused condition leaves no partial condition in the record.
        EXPECT_FALSE(record.condition) << at;
    }
}

TEST_F(PackedFiles, ARecordWhosePackageCannotBeOpened)
{
    gPackagePath = ByteString(file("absent.exe").c_str());
    // With the volume state reset, the reader has to open the package from gPackagePath, which
    // does not exist.
    gVolumeState = VolumeState();
    FileRecord record;
    std::uint32_t conditionLength = 0;
    EXPECT_EQ(readFileRecord(record, conditionLength), kFileRecordNotOpened);
}

TEST_F(PackedFiles, VolumeNamesReplaceTheLastThreeCharacters)
{
    // The number is written with three digits: 2 gives "002" and 13 gives "013", replacing "exe"
    // or an earlier number.
    EXPECT_STREQ(volumeFileName(ByteString("C:\\dist\\setup.exe"), 2).cStr(), "C:\\dist\\setup.002");
    EXPECT_STREQ(volumeFileName(ByteString("D:\\setup.002"), 13).cStr(), "D:\\setup.013");
    EXPECT_STREQ(volumeFileName(ByteString("x.exe"), 999).cStr(), "x.999");
}

} // namespace
