// Members of the package header decoded and copied into files: the storage forms the builder
// writes, the checks on CRC-32 and length, and members that are broken or claim more than the
// file holds.
#include "installer/package/MemberExtraction.h"
#include "installer/package/PackageTables.h"

#include "installer/package/ExtractionTestSupport.h"

namespace {

// Every test builds "setup.exe" in the fixture's temp folder and extracts into out.bin beside it,
// so each extraction overwrites the file left by the one before.
class MemberExtraction : public ExtractionTest {
protected:
    // Builds a package whose uninstaller is the member and extracts it.
    int extractUninstaller(const nlohmann::json& member, std::uint32_t size)
    {
        // The header field at 172 is the member's offset. setSingleVolumeMember gets the same
        // offset and size as extractMember, so the volume state and the call agree on where the
        // member ends.
        const std::string package = writePackage(nlohmann::json{{"uninstaller", member}});
        setSingleVolumeMember(field(172), size);
        return extractMember(package.c_str(), output().c_str(), field(172), size);
    }
    std::string output() const { return file("out.bin"); }
    // The question asked about the output file: its path on a line before the package's text.
    std::string askedAbout(const std::string& text) const { return output() + "\r\n" + text; }
};

// 100000 bytes is 3 × 32768 + 1696, so the content fills four 0x8000-byte blocks and the decoder
// has to cross block boundaries.
TEST_F(MemberExtraction, EveryStorageFormDecodesToTheContent)
{
    const Bytes content = sampleContent(100000);
    struct Case {
        const char* name;
        nlohmann::json member;
    } cases[] = {
        {"gzip", {{"storage", "gzip"}}},
        {"gzip with name, comment, extra field and header CRC",
         {{"storage", "gzip"}, {"gzipHeader", {{"name", "file.txt"}, {"comment", "c"}, {"extra", "0102"}, {"headerCrc", true}}}}},
        {"zip, deflated", {{"storage", "zip"}}},
        {"zip, stored", {{"storage", "zipStored"}}},
    };
    for (auto& c : cases) {
        // Each case gets its content here, which keeps the case table short. The fields at 172 and
        // 168 then give the offset and size the builder wrote for that form.
        c.member["hex"] = hex(content);
        const std::string package = writePackage(nlohmann::json{{"uninstaller", c.member}});
        setSingleVolumeMember(field(172), field(168));
        EXPECT_EQ(extractMember(package.c_str(), output().c_str(), field(172), field(168)), kExtractDone) << c.name;
        EXPECT_EQ(fileBytes(output()), content) << c.name;
    }
    // The question hook is only called on a problem, so decoding every form must leave the
    // recorder empty.
    EXPECT_TRUE(questions.empty());
}

TEST_F(MemberExtraction, EmptyContentGivesAnEmptyFile)
{
    // Empty text still has to produce an existing file of zero bytes, not a missing one.
    const std::string package = writePackage(nlohmann::json{{"uninstaller", {{"text", ""}}}});
    setSingleVolumeMember(field(172), field(168));
    EXPECT_EQ(extractMember(package.c_str(), output().c_str(), field(172), field(168)), kExtractDone);
    EXPECT_TRUE(fileBytes(output()).empty());
}

TEST_F(MemberExtraction, SizeZeroDecodesUpToTheEndOfTheGzipMember)
{
    // The member is followed by the header and the trailer, which must not be taken as data.
    const Bytes content = sampleContent(70000);
    // Size 0 is passed both to the volume state and to extractMember, so only the gzip member's
    // own end can stop the decoder before the bytes that follow it.
    EXPECT_EQ(extractUninstaller({{"hex", hex(content)}}, 0), kExtractDone);
    EXPECT_EQ(fileBytes(output()), content);
}

TEST_F(MemberExtraction, DamagedMembersGiveTheDecodersResult)
{
    const Bytes content = sampleContent(50000);
    struct Case {
        const char* name;
        nlohmann::json member;
        int result;
        std::vector<std::string> questions;
    } cases[] = {
        {"gzip CRC-32 wrong", {{"corrupt", "crc"}}, kMemberInvalid, {}},
        {"gzip length wrong", {{"corrupt", "length"}}, kMemberInvalid, {}},
        {"zip CRC-32 wrong", {{"storage", "zip"}, {"corrupt", "crc"}}, kMemberInvalid, {}},
        {"zip length wrong", {{"storage", "zipStored"}, {"corrupt", "length"}}, kMemberInvalid, {}},
        {"neither gzip nor zip", {{"corrupt", "header"}}, kMemberInvalid, {}},
        {"gzip of another method", {{"rawBytes", "1f8b0700000000000000"}}, kMemberInvalid,
         {"Decoding error: Invalid compression level"}},
        {"deflate data with an invalid block type", {{"rawBytes", "1f8b0800000000000000ff"}}, kMemberInvalid,
         {"Decoding error: Invalid input"}},
        {"truncated in the data", {{"corrupt", "truncate"}, {"keep", 200}}, kMemberInputMissing,
         {"Decoding error: Read error"}},
        {"truncated in the header", {{"corrupt", "truncate"}, {"keep", 5}}, kMemberInputMissing,
         {"Decoding error: Read error"}},
    };
    // The recorded questions are cleared per case because the fixture keeps them across the loop.
    for (auto& c : cases) {
        questions.clear();
        c.member["hex"] = hex(content);
        const std::string package = writePackage(nlohmann::json{{"uninstaller", c.member}});
        setSingleVolumeMember(field(172), field(168));
        EXPECT_EQ(extractMember(package.c_str(), output().c_str(), field(172), field(168)), c.result) << c.name;
        std::vector<std::string> expected;
        for (const std::string& question : c.questions)
            expected.push_back(askedAbout(question));
        EXPECT_EQ(questions, expected) << c.name;
    }
    // answerYes stays true, so each question is answered Yes, skipping the member. The
    // end-installer hook must never run.
    EXPECT_EQ(endCalls, 0);
}

TEST_F(MemberExtraction, TheDecoderStopsAtTheMembersEnd)
{
    // The size given cuts the member short although the file goes on: the reader must not take
    // the bytes after it.
    const std::string package = writePackage(nlohmann::json{{"uninstaller", {{"hex", hex(sampleContent(50000))}}}});
    // First the volume end is one byte short while the call passes the full size; then the
    // reverse. Either bound alone must stop reading and give input missing.
    setSingleVolumeMember(field(172), field(168) - 1);
    EXPECT_EQ(extractMember(package.c_str(), output().c_str(), field(172), field(168)), kMemberInputMissing);
    setSingleVolumeMember(field(172), field(168));
    EXPECT_EQ(extractMember(package.c_str(), output().c_str(), field(172), field(168) - 1), kMemberInputMissing);
}

TEST_F(MemberExtraction, AMemberClaimingMoreThanTheFileHoldsEndsWithAnError)
{
    const std::string package = writePackage(nlohmann::json{{"uninstaller", {{"hex", hex(sampleContent(5000))}, {"corrupt", "truncate"}, {"keep", 100}}}});
    // The header's size field and the volume end reach far beyond the file.
    setSingleVolumeMember(field(172), 0x7FFFFFF0);
    // The member is cut to 100 bytes but claims 0x7FFFFFF0 bytes, far past the end of the file.
    EXPECT_EQ(extractMember(package.c_str(), output().c_str(), field(172), 0x7FFFFFF0), kMemberInvalid);
    // An offset of 0xFFFFFF00 plus 0x1000 bytes is past 2^32, so in 32 bits the end would wrap to
    // 0xF00. The expected result is input missing, not a read of the file's start.
    setSingleVolumeMember(0xFFFFFF00, 0x1000);
    EXPECT_EQ(extractMember(package.c_str(), output().c_str(), 0xFFFFFF00, 0x1000), kMemberInputMissing);
}

TEST_F(MemberExtraction, NoEndsTheInstaller)
{
    // No to the question means the hook ends the installer. That hook closes the output, deletes
    // out.bin and throws, so extractMember never returns.
    answerYes = false;
    const std::string package = writePackage(nlohmann::json{{"uninstaller", {{"rawBytes", "1f8b0800000000000000ff"}}}});
    setSingleVolumeMember(field(172), field(168));
    deleteWhenEnded = output();
    EXPECT_THROW(extractMember(package.c_str(), output().c_str(), field(172), field(168)), InstallerEnded);
    EXPECT_EQ(endCalls, 1);
    // The removal only succeeds if nothing holds out.bin open when the hook runs.
    EXPECT_TRUE(deletedWhenEnded);
    EXPECT_EQ(questions, std::vector<std::string>{askedAbout("Decoding error: Invalid input")});
}

// The box offers Yes and No: a package without its own text for it still gets the question.
TEST_F(MemberExtraction, WithoutThePackagesTextTheBoxStillAsksWhetherToGoOn)
{
    gLanguageTexts[154] = ByteString();
    const std::string package = writePackage(nlohmann::json{{"uninstaller", {{"rawBytes", "1f8b0800000000000000ff"}}}});
    setSingleVolumeMember(field(172), field(168));
    EXPECT_EQ(extractMember(package.c_str(), output().c_str(), field(172), field(168)), kMemberInvalid);
    EXPECT_EQ(questions,
              std::vector<std::string>{askedAbout("A file could not be unpacked: Invalid input. Skip it and go on?")});
}

// The question gives the reason in the language of the set in use: the set's own line for it,
// otherwise the installer's own words (the decoder's in English).
TEST_F(MemberExtraction, TheReasonIsSaidInTheLanguageOfTheSet)
{
    const char* const invalidBlock = "1f8b0800000000000000ff";
    const char* const otherMethod = "1f8b0700000000000000";
    const char* const packageQuestion = "Decoding error: %s";
    struct Case {
        const char* name;
        std::uint16_t langId;
        const char* questionLine;  // 154
        const char* damagedLine;   // 155
        const char* foreignLine;   // 160
        const char* member;
        const char* asked;
    } cases[] = {
        {"German, the set's line", 0x407, packageQuestion, "die Daten sind defekt", "", invalidBlock,
         "Decoding error: die Daten sind defekt"},
        {"German, the set's line for another method", 0x407, packageQuestion, "", "fremdes Format", otherMethod,
         "Decoding error: fremdes Format"},
        {"German without the set's lines", 0x407, packageQuestion, "", "", invalidBlock,
         "Decoding error: die Paketdaten sind beschädigt"},
        {"Austrian German without the set's lines, another method", 0xC07, packageQuestion, "", "", otherMethod,
         "Decoding error: die Paketdaten haben kein bekanntes Format"},
        {"German without any line", 0x407, "", "", "", invalidBlock,
         "Eine Datei konnte nicht entpackt werden: die Paketdaten sind beschädigt. Überspringen und fortfahren?"},
        {"English, the set's line", 0x409, packageQuestion, "the data is damaged", "", invalidBlock,
         "Decoding error: the data is damaged"},
        {"English without the set's lines", 0x409, packageQuestion, "", "", otherMethod,
         "Decoding error: Invalid compression level"},
    };
    for (const Case& c : cases) {
        questions.clear();
        gPackageToc.languageSetLangId = c.langId;
        gLanguageTexts[154] = ByteString(c.questionLine);
        gLanguageTexts[155] = ByteString(c.damagedLine);
        gLanguageTexts[160] = ByteString(c.foreignLine);
        const std::string package = writePackage(nlohmann::json{{"uninstaller", {{"rawBytes", c.member}}}});
        setSingleVolumeMember(field(172), field(168));
        // Every member here is rejected, so the result is always kMemberInvalid. Only the
        // question's wording differs between cases.
        EXPECT_EQ(extractMember(package.c_str(), output().c_str(), field(172), field(168)), kMemberInvalid) << c.name;
        EXPECT_EQ(questions, std::vector<std::string>{askedAbout(c.asked)}) << c.name;
    }
}

TEST_F(MemberExtraction, FilesThatCannotBeOpenedOrCreated)
{
    const std::string package = writePackage(nlohmann::json{{"uninstaller", {{"text", "x"}}}});
    // A missing package gives not-opened even with offset and size 0, before any member is looked
    // at.
    EXPECT_EQ(extractMember(file("absent.exe").c_str(), output().c_str(), 0, 0), kExtractPackageNotOpened);
    // The output's folder does not exist, so creating the file fails after the package was opened.
    EXPECT_EQ(extractMember(package.c_str(), file("no/such/folder/out.bin").c_str(), field(172), field(168)),
              kExtractOutputNotCreated);
}

TEST_F(MemberExtraction, ProgressIsReportedInStepsWhileTheSwitchIsOn)
{
    const Bytes content = sampleContent(300000);
    // Reports only go out while this switch is on. It is switched off again below to prove that no
    // reports come without it.
    gExtractionCounters.reporting = true;
    ASSERT_EQ(extractUninstaller({{"hex", hex(content)}}, 0), kExtractDone);
    ASSERT_FALSE(progressReports.empty());
    std::uint64_t reported = 0;
    for (std::uint32_t bytes : progressReports) {
        // Each report covers more than one step's worth of bytes. That shows processed bytes are
        // gathered until they pass kProgressReportStep, not sent per block.
        EXPECT_GT(bytes, kProgressReportStep);
        reported += bytes;
    }
    EXPECT_EQ(reported, gExtractionCounters.reported);
    EXPECT_EQ(gExtractionCounters.processed, content.size());
    // At the end at most one step of processed bytes may remain unreported.
    EXPECT_LE(gExtractionCounters.processed - gExtractionCounters.reported, kProgressReportStep);

    progressReports.clear();
    gExtractionCounters.reporting = false;
    ASSERT_EQ(extractUninstaller({{"hex", hex(content)}}, 0), kExtractDone);
    EXPECT_TRUE(progressReports.empty());
}

#ifndef _WIN32
TEST_F(MemberExtraction, AFailedWriteIsAskedOnceAndFailsTheMember)
{
    // Writing to /dev/full fails with "no space left".
    const std::string package = writePackage(nlohmann::json{{"uninstaller", {{"hex", hex(sampleContent(200000))}}}});
    setSingleVolumeMember(field(172), field(168));
    // 200000 bytes need several writes to /dev/full, yet the question must come only once and the
    // member fail with kMemberWriteFailed.
    EXPECT_EQ(extractMember(package.c_str(), "/dev/full", field(172), field(168)), kMemberWriteFailed);
    ASSERT_EQ(questions.size(), 1u);
    // rfind with position 0 is a prefix test. The text inside the parentheses varies with the
    // system, so it is not compared.
    EXPECT_EQ(questions[0].rfind("/dev/full\r\nDecoding error: Write error (", 0), 0u) << questions[0];
}
#endif

TEST_F(MemberExtraction, MembersOfTheImageAndFontTablesDecode)
{
    const Bytes bitmap = sampleContent(40000, 11), font = sampleContent(20000, 12);
    const std::string package = writePackage(nlohmann::json{
        {"images", {{{"id", 7}, {"text", "first"}}, {{"id", 9}, {"hex", hex(bitmap)}}}},
        {"fonts", {{{"hex", hex(font)}}}}});
    const auto source = openPackageFile(package.c_str());
    ASSERT_TRUE(source);
    std::vector<TableMember> images, fonts;
    // Images are read with the flag set and fonts without it. The offset and count come from
    // header fields 32/36 and 40/44.
    ASSERT_TRUE(readMemberTable(*source, field(32), field(36), true, images));
    ASSERT_TRUE(readMemberTable(*source, field(40), field(44), false, fonts));
    ASSERT_EQ(images.size(), 2u);
    ASSERT_EQ(fonts.size(), 1u);
    // The second image keeps id 9, so the table is read in the order the description gives.
    EXPECT_EQ(images[1].id, 9u);

    // Table members go through the same extraction as header members, using the offset and size
    // from their table entry.
    setSingleVolumeMember(images[1].offset, images[1].size);
    EXPECT_EQ(extractMember(package.c_str(), output().c_str(), images[1].offset, images[1].size), kExtractDone);
    EXPECT_EQ(fileBytes(output()), bitmap);
    setSingleVolumeMember(fonts[0].offset, fonts[0].size);
    EXPECT_EQ(extractMember(package.c_str(), output().c_str(), fonts[0].offset, fonts[0].size), kExtractDone);
    EXPECT_EQ(fileBytes(output()), font);
}

TEST_F(MemberExtraction, RawCopiesOfHeaderMembers)
{
    const Bytes music = sampleContent(70000, 7);
    const std::string package = writePackage(nlohmann::json{{"backgroundMusic", {{"hex", hex(music)}}}});
    // Field 116 is 1 once background music is present. Fields 120 and 124 give the music's offset
    // and size for the raw copy.
    EXPECT_EQ(field(116), 1u);
    EXPECT_TRUE(copyRawMember(package.c_str(), output().c_str(), field(120), field(124), false));
    EXPECT_EQ(fileBytes(output()), music);
    // A size that runs past the end of the file copies what is there and fails.
    EXPECT_FALSE(copyRawMember(package.c_str(), output().c_str(), field(120), 0x7FFFFFFF, false));
    // An absent package fails the copy outright.
    EXPECT_FALSE(copyRawMember(file("absent.exe").c_str(), output().c_str(), 0, 10, false));
}

} // namespace
