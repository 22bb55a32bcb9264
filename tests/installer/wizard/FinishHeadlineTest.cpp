// The finish page's headline: installed, updated, or installed without the files the run left
// out, in the package's words or, where its language set has none, the installer's own in the
// set's language.
#include "installer/wizard/FinishHeadline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::array<ByteString, kLanguageTextCount>;

// Windows language identifiers. 0x407 and 0xC07 share the primary language in their low ten bits,
// and the cases expect both to get the installer's German words, while 0x40C gets its English
// ones.
constexpr std::uint16_t kEnglishUs = 0x409, kGermanGermany = 0x407, kGermanAustria = 0xC07, kFrench = 0x40C;

// Which of the headline's texts for left-out files the package's set has: none, those of an
// installation only (as sets made before the update's texts), or all.
enum class LeftOutTexts { None, InstalledOnly, All };

// Builds a package language set with the installed and updated headlines at indices 146 and 147,
// and with only as many left-out texts as which asks for. Every other entry stays a default
// ByteString, which the None and InstalledOnly cases rely on to count as missing.
Texts packageTexts(LeftOutTexts which)
{
    Texts texts;
    texts[146] = ByteString("%s is now installed.");
    texts[147] = ByteString("%s is now updated.");
    if (which != LeftOutTexts::None) {
        // The placeholders take the product name, then the shown file name. For several files they
        // take the product name, the count, then the first file.
        texts[kInstalledWithoutFileText] = ByteString("%s lacks %s.");
        texts[kInstalledWithoutFilesText] = ByteString("%s lacks %d files, the first %s.");
    }
    if (which == LeftOutTexts::All) {
        texts[kUpdatedWithoutFileText] = ByteString("%s is updated but lacks %s.");
        texts[kUpdatedWithoutFilesText] = ByteString("%s is updated but lacks %d files, the first %s.");
    }
    return texts;
}

// Runs finishHeadline with the product name fixed to Korvanel and, unless one is given, an
// installation folder that holds kProgram and kReadme, so those two show relative to it. leftOut
// is moved into the facts, and the result is copied out through cStr.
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

// Each case sets which left-out texts the package has, the left-out paths, the language and
// whether the run is an update. The several-files texts name leftOut's first entry, whichever it
// is: {kReadme, kProgram} shows Docs\readme.txt, and {kProgram, kReadme, D:\x} counts 3 and shows
// Korvanel.exe. An update whose set has only the installation's left-out texts uses the
// installer's own update words, while an installation with the same set uses the package's.
TEST(FinishHeadline, SaysWhatWasInstalledAndWithoutWhichFiles)
{
    struct Case {
        const char* what;
        LeftOutTexts packageHas;
        std::vector<std::string> leftOut;
        std::uint16_t langId;
        bool update;
        const char* expected;
    };
    using enum LeftOutTexts;
    // The language matters only when the package lacks the needed text. Language 0 and French both
    // fall back to the English words.
    const Case cases[] = {
        {"nothing left out", All, {}, kEnglishUs, false, "Korvanel is now installed."},
        {"an update, nothing left out", All, {}, kGermanGermany, true, "Korvanel is now updated."},
        {"one file, the package's words", All, {kProgram}, kGermanGermany, false, "Korvanel lacks Korvanel.exe."},
        {"several files, the package's words", All, {kReadme, kProgram}, kEnglishUs, false,
         "Korvanel lacks 2 files, the first Docs\\readme.txt."},
        {"one file, own English words", None, {kProgram}, kEnglishUs, false,
         "Korvanel was installed without the file Korvanel.exe."},
        {"several files, own English words", None, {kProgram, kReadme, "D:\\x"}, kEnglishUs, false,
         "Korvanel was installed without 3 files, among them Korvanel.exe."},
        {"one file, own German words", None, {kProgram}, kGermanGermany, false,
         "Korvanel wurde ohne die Datei Korvanel.exe installiert."},
        {"several files, own German words (Austria)", None, {kReadme, kProgram}, kGermanAustria, false,
         "Korvanel wurde ohne 2 Dateien installiert, darunter Docs\\readme.txt."},
        {"a language the installer has no words in", None, {kProgram}, kFrench, false,
         "Korvanel was installed without the file Korvanel.exe."},
        {"no language set loaded", None, {kProgram}, 0, false, "Korvanel was installed without the file Korvanel.exe."},
        // An update says so also when it left files out.
        {"an update without a file, the package's words", All, {kProgram}, kEnglishUs, true,
         "Korvanel is updated but lacks Korvanel.exe."},
        {"an update without several files, the package's words", All, {kReadme, kProgram}, kGermanGermany, true,
         "Korvanel is updated but lacks 2 files, the first Docs\\readme.txt."},
        {"an update without a file, a set with the installation's words only", InstalledOnly, {kProgram}, kEnglishUs,
         true, "Korvanel was updated without the file Korvanel.exe."},
        {"an update without a file, own English words", None, {kProgram}, kEnglishUs, true,
         "Korvanel was updated without the file Korvanel.exe."},
        {"an update without several files, own English words", None, {kProgram, kReadme}, kFrench, true,
         "Korvanel was updated without 2 files, among them Korvanel.exe."},
        {"an update without a file, own German words", InstalledOnly, {kProgram}, kGermanGermany, true,
         "Korvanel wurde ohne die Datei Korvanel.exe aktualisiert."},
        {"an update without several files, own German words", None, {kReadme, kProgram}, kGermanAustria, true,
         "Korvanel wurde ohne 2 Dateien aktualisiert, darunter Docs\\readme.txt."},
        {"an installation, a set with the installation's words only", InstalledOnly, {kProgram}, kEnglishUs, false,
         "Korvanel lacks Korvanel.exe."},
    };
    // The case's description is streamed into any failure, naming the row that broke.
    for (const Case& c : cases)
        EXPECT_EQ(headline(packageTexts(c.packageHas), c.leftOut, c.langId, c.update), c.expected) << c.what;
}

// shownFileName strips the installation folder only when a backslash follows it in the path, and
// it compares without regard to case and with or without the folder's final backslash. A path
// equal to the folder, outside it, or under an empty folder is shown as given; for example
// c:\program files\KORVANEL\sub\a.txt in C:\Program Files\Korvanel shows sub\a.txt.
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
    // Starts from a set with no left-out texts, so the one-file text below is the only one
    // present.
    Texts texts = packageTexts(LeftOutTexts::None);
    texts[kInstalledWithoutFileText] = ByteString("%d %s %s %s %s");
    // The expected text shows the %d printed as 0 and a single %s filled with the file name, with
    // the remaining placeholders left as written.
    EXPECT_EQ(headline(texts, {kProgram}, kEnglishUs), "0 Korvanel.exe %s %s %s");
}
