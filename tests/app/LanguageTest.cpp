/*
 * Tests the program's language files through TKVLanguage against a file written to a fresh
 * temporary folder for each test. It covers which lines translate, how nested hooks switch
 * translation of run-time texts on and off, which encodings of a file load, the shared Language()
 * that ResStr uses, and how the file name is chosen. The fixture writes the file in SetUp and
 * removes the folder in TearDown.
 */
#include "app/uLanguage.h"
#include "support/Utf16File.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

namespace kv {
namespace {

namespace fs = std::filesystem;

class LanguageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        // A random number and the clock make the folder's name unique, so parallel runs do not
        // share a file.
        folder_ = fs::temp_directory_path() / ("kv_language_" + std::to_string(random()) + "_" + std::to_string(static_cast<long long>(now)));
        ASSERT_TRUE(fs::create_directories(folder_));
        name_ = (folder_ / "fr_FR.lng").string();
        // The [Other] section holds Open so that it can show that only [Translator] counts. The
        // spaced key shows that keys and values are trimmed, and the second Play shows which of
        // two duplicates is kept.
        std::ofstream(name_, std::ios::binary) << "[Other]\r\nOpen=Wrong\r\n"
                                                   "[Translator]\r\n"
                                                   "Play=Lecture\r\n"
                                                   "  pause  =  Pause FR  \r\n"
                                                   "File not found!=Fichier introuvable !\r\n"
                                                   "Play=Second\r\n"
                                                   "Empty=\r\n";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path folder_;
    std::string name_;
};

TEST_F(LanguageFile, TranslatesByTheTranslatorSectionOnly)
{
    TKVLanguage language;
    ASSERT_TRUE(language.Load(name_));
    struct Case {
        const char* text;
        const char* translated;
    };
    // The expected results say that lookup ignores case and the first Play wins. A text with no
    // entry comes back unchanged, and an empty value translates to an empty text.
    const std::vector<Case> cases = {
        {"Play", "Lecture"}, {"PLAY", "Lecture"}, {"Pause", "Pause FR"}, {"File not found!", "Fichier introuvable !"},
        {"Open", "Open"},    {"Stop", "Stop"},    {"", ""},              {"Empty", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(language.TranslateString(c.text), c.translated) << c.text;
}

TEST_F(LanguageFile, RunTimeTextsFollowTheWindowsThatSwitchedTranslationOn)
{
    TKVLanguage language;
    ASSERT_TRUE(language.Load(name_));
    EXPECT_EQ(language.LoadResString("Pause"), "Pause");
    // Hooks nest as a count: translation stays on until every hook has been undone, and an unhook
    // at zero leaves the count at zero.
    language.HookLoadResString(); // main window
    language.HookLoadResString(); // About box
    EXPECT_EQ(language.LoadResString("Pause"), "Pause FR");
    language.UnhookLoadResString(); // the About box closes: the main window still translates
    EXPECT_EQ(language.LoadResString("File not found!"), "Fichier introuvable !");
    language.UnhookLoadResString();
    EXPECT_EQ(language.LoadResString("Pause"), "Pause");
    language.UnhookLoadResString(); // one too many does no harm
    language.HookLoadResString();
    EXPECT_EQ(language.LoadResString("Play"), "Lecture");
}

// The forms an editor saves a language file in: UTF-8 with a byte-order mark, UTF-16 of either
// byte order ("Unicode"), or the system's code page (Windows-1252 here); each translates as the
// plain UTF-8 file does.
TEST_F(LanguageFile, AFileWithAByteOrderMarkOrInTheCodePageTranslates)
{
    const std::u16string utf16 = u"[Translator]\r\nPlay=Abspielen\r\nOpen=\u00D6ffnen\r\n";
    const std::pair<std::string, std::string> files[] = {
        {"\xEF\xBB\xBF[Translator]\r\nPlay=Abspielen\r\nOpen=\xC3\x96" "ffnen\r\n", "byte-order mark"},
        {Utf16File(utf16, false), "UTF-16 little-endian"},
        {Utf16File(utf16, true), "UTF-16 big-endian"},
        {"[Translator]\r\nPlay=Abspielen\r\nOpen=\xD6" "ffnen\r\n", "code page"},
    };
    for (const auto& [bytes, form] : files) {
        SCOPED_TRACE(form);
        std::ofstream(name_, std::ios::binary | std::ios::trunc) << bytes;
        TKVLanguage language;
        ASSERT_TRUE(language.Load(name_));
        EXPECT_EQ(language.TranslateString("Play"), "Abspielen");
        // Every form, including UTF-16 and the code page, is expected back as UTF-8.
        EXPECT_EQ(language.TranslateString("Open"), "\xC3\x96" "ffnen");
    }
}

// The one language is also the run time's translator: its own messages are translated too.
TEST_F(LanguageFile, TheRunTimesTextsGoThroughTheProgramsLanguage)
{
    std::ofstream(name_, std::ios::binary | std::ios::trunc) << "[Translator]\r\nStream read error=Erreur de lecture\r\n";
    // Language() is shared by the whole program, so the test unhooks it and calls Clear at the end
    // to leave it as it was for later tests.
    ASSERT_TRUE(Language().Load(name_));
    Language().HookLoadResString();
    EXPECT_EQ(ResStr("Stream read error"), "Erreur de lecture");
    Language().UnhookLoadResString();
    EXPECT_EQ(ResStr("Stream read error"), "Stream read error");
    Language().Clear();
}

TEST_F(LanguageFile, NoFileTranslatesNothing)
{
    TKVLanguage language;
    EXPECT_FALSE(language.Load((folder_ / "de_DE.lng").string()));
    EXPECT_FALSE(language.Loaded());
    language.HookLoadResString();
    EXPECT_EQ(language.LoadResString("Play"), "Play");
    EXPECT_EQ(language.TranslateString("Play"), "Play");
}

// The override is used when the check says it exists; otherwise the name is the locale plus
// ".lng", and an empty override goes straight to the locale.
TEST(LanguageFileName, OverrideWhenItExistsElseTheLocale)
{
    const auto exists = [](const std::string& name) { return name == "fr_FR.lng"; };
    EXPECT_EQ(LanguageFileName("fr_FR.lng", "en_US", exists), "fr_FR.lng");
    EXPECT_EQ(LanguageFileName("de_DE.lng", "en_US", exists), "en_US.lng");
    EXPECT_EQ(LanguageFileName("", "zh_CN", exists), "zh_CN.lng");
}

} // namespace
} // namespace kv
