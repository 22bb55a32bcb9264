/*
 * Builds the finish page's headline from the run's facts and the language set's texts. With
 * nothing left out it is the plain installed or updated sentence. Otherwise it is a left-out
 * sentence from the set, or, when the set's entry is empty, from built-in English or German words.
 * The left-out file named is shortened relative to the installation folder first.
 */
#include "installer/wizard/FinishHeadline.h"

#include "installer/package/OwnTextLanguage.h"

#include <algorithm>

namespace {

constexpr std::size_t kInstalledText = 146;
constexpr std::size_t kUpdatedText = 147;

// Pairs the language-text indexes of the two left-out sentences with the built-in formats used
// when those texts are empty.
struct LeftOutWords {
    std::size_t oneFileText;
    std::size_t severalFilesText;
    const char* oneFile;
    const char* severalFiles;
};

constexpr LeftOutWords kEnglishInstalled{kInstalledWithoutFileText, kInstalledWithoutFilesText,
                                         "%s was installed without the file %s.",
                                         "%s was installed without %d files, among them %s."};
constexpr LeftOutWords kGermanInstalled{kInstalledWithoutFileText, kInstalledWithoutFilesText,
                                        "%s wurde ohne die Datei %s installiert.",
                                        "%s wurde ohne %d Dateien installiert, darunter %s."};
constexpr LeftOutWords kEnglishUpdated{kUpdatedWithoutFileText, kUpdatedWithoutFilesText,
                                       "%s was updated without the file %s.",
                                       "%s was updated without %d files, among them %s."};
constexpr LeftOutWords kGermanUpdated{kUpdatedWithoutFileText, kUpdatedWithoutFilesText,
                                      "%s wurde ohne die Datei %s aktualisiert.",
                                      "%s wurde ohne %d Dateien aktualisiert, darunter %s."};

const LeftOutWords& leftOutWords(bool update, std::uint16_t langId)
{
    // Any language other than German gets the English words.
    const bool german = ownTextLanguage(langId) == OwnTextLanguage::German;
    if (update)
        return german ? kGermanUpdated : kEnglishUpdated;
    return german ? kGermanInstalled : kEnglishInstalled;
}

char lower(char c)
{
    // Only ASCII letters are folded; every other byte, those of UTF-8 characters included, must
    // match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows compares file names without regard to case; the ASCII letters are what a package's
// names differ in.
bool startsWithName(const std::string& path, const std::string& prefix)
{
    return path.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), path.begin(), [](char a, char b) { return lower(a) == lower(b); });
}

} // namespace

std::string shownFileName(const std::string& path, const std::string& installDir)
{
    std::string folder = installDir;
    // Trailing backslashes go and exactly one is put back, so "C:\App\\" and "C:\App" both compare
    // as "C:\App\".
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    // An empty installation folder, or one of backslashes only, gives no prefix to strip.
    if (folder.empty())
        return path;
    folder += '\\';
    // The path must be longer than the prefix, so the folder itself never shrinks to an empty
    // name. Example: "C:\App\bin\x.dll" under "c:\app" gives "bin\x.dll".
    if (path.size() > folder.size() && startsWithName(path, folder))
        return path.substr(folder.size());
    return path;
}

ByteString finishHeadline(const FinishHeadlineFacts& facts, const std::array<ByteString, kLanguageTextCount>& texts)
{
    ByteString headline;
    ByteString product = facts.productName;
    if (facts.leftOut.empty()) {
        ByteString format = texts[facts.update ? kUpdatedText : kInstalledText];
        headline.format(format.cStr(), product.cStr());
        return headline;
    }
    const bool one = facts.leftOut.size() == 1;
    const LeftOutWords& words = leftOutWords(facts.update, facts.langId);
    ByteString format = texts[one ? words.oneFileText : words.severalFilesText];
    // An empty language text falls back to the built-in words, which take the same arguments in
    // the same order.
    if (format.empty())
        format = ByteString(one ? words.oneFile : words.severalFiles);
    // Only the first left-out file is named; for several, the count is passed as a 32-bit int to
    // match the %d.
    const std::string first = shownFileName(facts.leftOut.front(), facts.installDir);
    if (one)
        headline.format(format.cStr(), product.cStr(), first.c_str());
    else
        headline.format(format.cStr(), product.cStr(), static_cast<std::int32_t>(facts.leftOut.size()), first.c_str());
    return headline;
}
