// The uninstaller's last box: the counts it is given, every folder that stays with the reason it
// has, in the setup's language.
#include "uninstaller/RemovalReport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Language identifiers handed to uninstallerTexts to choose the English or German texts.
constexpr std::uint32_t kEnglish = 0x0409;
constexpr std::uint32_t kGerman = 0x0407;
const std::wstring kFolder = L"C:\\Program Files\\Korvanel";

// Makes report text printable in gtest failure messages: ASCII characters are kept and every other
// character becomes '?', so "Einträge" shows as "Eintr?ge".
std::string narrow(const std::wstring& text)
{
    std::string bytes;
    for (const wchar_t c : text)
        bytes += c < 0x80 ? static_cast<char>(c) : '?';
    return bytes;
}

// Builds the whole report text for the program name Korvanel in the given language, passing an
// empty third text.
std::wstring reportText(std::uint32_t language, const RemovalReport& report)
{
    return removalReportText(uninstallerTexts(language), L"Korvanel", std::wstring(), report);
}

// One FolderLeftBehind parameter: the language, the single entry left behind, and a piece of text
// the report must contain.
struct LeftBehindCase {
    std::uint32_t language;
    LeftBehind left;
    const wchar_t* said;
};

class FolderLeftBehind : public ::testing::TestWithParam<LeftBehindCase> {};

} // namespace

// A folder that another program holds, or that the system refuses to remove for a reason of its
// own, is named with that reason: never as a folder kept for files that were not installed.
TEST_P(FolderLeftBehind, IsNamedWithItsReason)
{
    RemovalReport report;
    report.filesRemoved = 3;
    report.leftBehind.push_back(GetParam().left);
    const std::wstring text = reportText(GetParam().language, report);
    EXPECT_NE(text.find(GetParam().said), std::wstring::npos) << narrow(text);
    // These fragments belong to the sentence about folders kept for files that were not installed.
    // That sentence must not appear when the only folder left is one that could not be removed.
    EXPECT_EQ(text.find(L"stay"), std::wstring::npos) << narrow(text);
    EXPECT_EQ(text.find(L"bleib"), std::wstring::npos) << narrow(text);
}

// The system's reason is shown in parentheses, without its trailing period or line break: "Access
// denied." followed by CR LF becomes "(Access denied)". With one entry, the header is in the
// singular.
INSTANTIATE_TEST_SUITE_P(
    Reasons, FolderLeftBehind,
    ::testing::Values(
        LeftBehindCase{kEnglish, {kFolder, LeftBehind::Why::inUse, {}},
                       L"\n\nThis could not be removed:\nC:\\Program Files\\Korvanel (in use by another program)"},
        LeftBehindCase{kGerman, {kFolder, LeftBehind::Why::inUse, {}},
                       L"\n\nDies konnte nicht entfernt werden:\nC:\\Program Files\\Korvanel (wird von einem anderen "
                       L"Programm verwendet)"},
        LeftBehindCase{kEnglish, {kFolder, LeftBehind::Why::systemReason, L"Access denied.\r\n"},
                       L"\nC:\\Program Files\\Korvanel (Access denied)"},
        LeftBehindCase{kGerman, {kFolder, LeftBehind::Why::systemReason, L"Zugriff verweigert."},
                       L"\nC:\\Program Files\\Korvanel (Zugriff verweigert)"}));

TEST(RemovalReport, NamesWhatCouldNotBeRemovedApartFromTheFoldersKeptForTheUsersFiles)
{
    RemovalReport report;
    report.filesRemoved = 4;
    report.foldersRemoved = 1;
    // Both reasons share one plural header and are listed in the order pushed. The kept folder
    // follows in its own paragraph, and a registry count of 0 is still printed in the plural.
    report.leftBehind.push_back({kFolder + L"\\Docs", LeftBehind::Why::inUse, {}});
    report.leftBehind.push_back({kFolder + L"\\Uninstall.exe", LeftBehind::Why::systemReason, L"Access denied."});
    report.foldersKept.push_back(kFolder + L"\\Recordings");
    EXPECT_EQ(reportText(kEnglish, report),
              L"Korvanel was removed from your computer.\n\n"
              L"Removed: 4 files, 1 folder, 0 registry entries.\n\n"
              L"These could not be removed:\n"
              L"C:\\Program Files\\Korvanel\\Docs (in use by another program)\n"
              L"C:\\Program Files\\Korvanel\\Uninstall.exe (Access denied)\n\n"
              L"This folder stays, with the files in it that were not installed:\n"
              L"C:\\Program Files\\Korvanel\\Recordings");
}

TEST(RemovalReport, CountsInTheSetupsLanguageInTheSingularWhereTheyAreOne)
{
    struct Case {
        std::uint32_t language;
        int files, folders, entries, restored;
        const wchar_t* said;
    };
    // Singular forms appear only for a count of 1, and German "Ordner" is the same in both. A
    // nonzero restored count is appended after a semicolon; at 0 it is left out, as the second and
    // fourth cases show.
    const Case cases[] = {
        {kEnglish, 1, 1, 1, 1, L"\n\nRemoved: 1 file, 1 folder, 1 registry entry; 1 replaced file restored."},
        {kEnglish, 0, 2, 3, 0, L"\n\nRemoved: 0 files, 2 folders, 3 registry entries."},
        {kGerman, 1, 1, 1, 2,
         L"\n\nEntfernt: 1 Datei, 1 Ordner, 1 Registrierungseintrag; 2 ersetzte Dateien wiederhergestellt."},
        {kGerman, 2, 0, 5, 0, L"\n\nEntfernt: 2 Dateien, 0 Ordner, 5 Registrierungseintr\u00E4ge."},
    };
    for (const Case& c : cases) {
        RemovalReport report;
        report.filesRemoved = c.files;
        report.foldersRemoved = c.folders;
        report.registryEntriesRemoved = c.entries;
        report.backupsRestored = c.restored;
        const std::wstring text = reportText(c.language, report);
        EXPECT_NE(text.find(c.said), std::wstring::npos) << narrow(text);
    }
}

TEST(RemovalReport, AnIncompleteUndoingNamesWhatItLeftAndHowToGoOn)
{
    RemovalReport report;
    // With complete false, the text opens with the not-fully-removed heading. The notUndone paths
    // are listed under the could-not-be-removed header, followed by the German instruction
    // beginning "Schließen Sie".
    report.complete = false;
    report.filesRemoved = 2;
    report.notUndone = {kFolder + L"\\Korvanel.exe"};
    report.registryKept = true;
    const std::wstring text = removalReportText(uninstallerTexts(kGerman), L"Korvanel", L"Korvanel ist weg.", report);
    // rfind from position 0 can only match at the start, so this checks that the text begins with
    // the heading.
    EXPECT_EQ(text.rfind(L"Korvanel wurde nicht vollst\u00E4ndig entfernt.\n\n", 0), 0u) << narrow(text);
    EXPECT_NE(text.find(L"\n\nDies konnte nicht entfernt werden:\nC:\\Program Files\\Korvanel\\Korvanel.exe\n\n"
                        L"Schlie\u00DFen Sie"),
              std::wstring::npos)
        << narrow(text);
}
