#include "installer/wizard/FinishHeadline.h"

#include "installer/package/OwnTextLanguage.h"

#include <algorithm>

namespace {

constexpr std::size_t kInstalledText = 146;
constexpr std::size_t kUpdatedText = 147;

struct LeftOutWords {
    const char* oneFile;
    const char* severalFiles;
};

constexpr LeftOutWords kEnglish{"%s was installed without the file %s.", "%s was installed without %d files, among them %s."};
constexpr LeftOutWords kGerman{"%s wurde ohne die Datei %s installiert.",
                               "%s wurde ohne %d Dateien installiert, darunter %s."};

char lower(char c)
{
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
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    if (folder.empty())
        return path;
    folder += '\\';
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
    const LeftOutWords& own = ownTextLanguage(facts.langId) == OwnTextLanguage::German ? kGerman : kEnglish;
    ByteString format = texts[one ? kInstalledWithoutFileText : kInstalledWithoutFilesText];
    if (format.empty())
        format = ByteString(one ? own.oneFile : own.severalFiles);
    const std::string first = shownFileName(facts.leftOut.front(), facts.installDir);
    if (one)
        headline.format(format.cStr(), product.cStr(), first.c_str());
    else
        headline.format(format.cStr(), product.cStr(), static_cast<std::int32_t>(facts.leftOut.size()), first.c_str());
    return headline;
}
