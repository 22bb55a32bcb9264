// The finish page's headline: installed, updated, or installed without the files the run left
// out, in the package's words or, where its language set has none, the installer's own in the
// set's language.
#include "installer/wizard/FinishHeadline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::array<ByteString, kLanguageTextCount>;

constexpr std::uint16_t kEnglishUs = 0x409, kGermanGermany = 0x407, kGermanAustria = 0xC07, kFrench = 0x40C;

Texts packageTexts(bool withLeftOutTexts)
{
    Texts texts;
    texts[146] = ByteString("%s is now installed.");
    texts[147] = ByteString("%s is now updated.");
    if (withLeftOutTexts) {
        texts[kInstalledWithoutFileText] = ByteString("%s lacks %s.");
        texts[kInstalledWithoutFilesText] = ByteString("%s lacks %d files, the first %s.");
    }
    return texts;
}

std::string headline(const Texts& texts, std::vector<std::string> leftOut, std::uint16_t langId, bool update = false,
                     const std::string& installDir = "C:\\Program Files\\Korvanel")
{
    FinishHeadlineFacts facts;
    facts.productName = ByteString("Korvanel");
    facts.update = update;
    facts.leftOut = std::move(leftOut);
    facts.installDir = installDir;
    facts.langId = langId;
    ByteString text = finishHeadline(facts, texts);
    return text.cStr();
}

const std::string kProgram = "C:\\Program Files\\Korvanel\\Korvanel.exe";
const std::string kReadme = "C:\\Program Files\\Korvanel\\Docs\\readme.txt";

} // namespace

TEST(FinishHeadline, SaysWhatWasInstalledAndWithoutWhichFiles)
{
    struct Case {
        const char* what;
        bool packageHasLeftOutTexts;
        std::vector<std::string> leftOut;
        std::uint16_t langId;
        bool update;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing left out", true, {}, kEnglishUs, false, "Korvanel is now installed."},
        {"an update, nothing left out", true, {}, kGermanGermany, true, "Korvanel is now updated."},
        {"one file, the package's words", true, {kProgram}, kGermanGermany, false, "Korvanel lacks Korvanel.exe."},
        {"several files, the package's words", true, {kReadme, kProgram}, kEnglishUs, false,
         "Korvanel lacks 2 files, the first Docs\\readme.txt."},
        {"an update without a file", true, {kProgram}, kEnglishUs, true, "Korvanel lacks Korvanel.exe."},
        {"one file, own English words", false, {kProgram}, kEnglishUs, false,
         "Korvanel was installed without the file Korvanel.exe."},
        {"several files, own English words", false, {kProgram, kReadme, "D:\\x"}, kEnglishUs, false,
         "Korvanel was installed without 3 files, among them Korvanel.exe."},
        {"one file, own German words", false, {kProgram}, kGermanGermany, false,
         "Korvanel wurde ohne die Datei Korvanel.exe installiert."},
        {"several files, own German words (Austria)", false, {kReadme, kProgram}, kGermanAustria, false,
         "Korvanel wurde ohne 2 Dateien installiert, darunter Docs\\readme.txt."},
        {"a language the installer has no words in", false, {kProgram}, kFrench, false,
         "Korvanel was installed without the file Korvanel.exe."},
        {"no language set loaded", false, {kProgram}, 0, false, "Korvanel was installed without the file Korvanel.exe."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headline(packageTexts(c.packageHasLeftOutTexts), c.leftOut, c.langId, c.update), c.expected) << c.what;
}

TEST(FinishHeadline, NamesAFileBelowTheInstallationFolderAsPlacedThereAndAnyOtherWhole)
{
    struct Case {
        const char* path;
        const char* installDir;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Korvanel\\Korvanel.exe", "C:\\Program Files\\Korvanel", "Korvanel.exe"},
        {"C:\\Program Files\\Korvanel\\Korvanel.exe", "C:\\Program Files\\Korvanel\\", "Korvanel.exe"},
        {"c:\\program files\\KORVANEL\\sub\\a.txt", "C:\\Program Files\\Korvanel", "sub\\a.txt"},
        // A folder whose name begins like the installation folder's is another folder.
        {"C:\\Program Files\\Korvanel2\\a.txt", "C:\\Program Files\\Korvanel", "C:\\Program Files\\Korvanel2\\a.txt"},
        {"C:\\Windows\\Fonts\\k.ttf", "C:\\Program Files\\Korvanel", "C:\\Windows\\Fonts\\k.ttf"},
        {"C:\\Program Files\\Korvanel", "C:\\Program Files\\Korvanel", "C:\\Program Files\\Korvanel"},
        {"C:\\a.txt", "", "C:\\a.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownFileName(c.path, c.installDir), c.expected) << c.path << " in " << c.installDir;
}

// The package's words are a format from outside: one with other placeholders than it should have
// still gives a text, without reading arguments that are not there.
TEST(FinishHeadline, APackageTextWithOtherPlaceholdersStaysBounded)
{
    Texts texts = packageTexts(false);
    texts[kInstalledWithoutFileText] = ByteString("%d %s %s %s %s");
    EXPECT_EQ(headline(texts, {kProgram}, kEnglishUs), "0 Korvanel.exe %s %s %s");
}
