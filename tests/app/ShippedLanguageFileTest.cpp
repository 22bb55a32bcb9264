// The German language file the package ships, read by the program's own language code: its
// texts translate, every key is a text the program's code really gives (a misspelt key would
// translate nothing), every text the code loads has a German line that takes the same arguments,
// and the file is UTF-8, as the windows show the texts.
#include "app/ProgramSourceTexts.h"
#include "app/uLanguage.h"
#include "app/uRecordSettings.h"
#include "base/Exceptions.h"
#include "base/TIniFile.h"
#include "midi/kvMidiFile.h"
#include "midi/kvMidiFileBuilder.h"
#include "piano/kvEventEditor.h"
#include "piano/kvPianoKeyLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace kv {
namespace {

namespace fs = std::filesystem;

// A build path of this machine, also as Wine shows it.
std::string HostPath(const std::string& Path)
{
#ifdef _WIN32
    return "Z:" + Path;
#else
    return Path;
#endif
}

const std::string ShippedFile = HostPath(KV_PACKAGE_SOURCE_DIR "/de_DE.lng");

std::string ReadAll(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Lower(std::string Text)
{
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Text;
}

bool IsUtf8(const std::string& Text)
{
    for (std::size_t i = 0; i < Text.size();) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > Text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(Text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// A text written as string literals on several lines ("... and "
// "division") as the compiler joins it.
std::string LiteralsJoined(const std::string& Source)
{
    std::string joined;
    for (std::size_t i = 0; i < Source.size(); ++i) {
        if (Source[i] == '"') {
            std::size_t k = i + 1;
            while (k < Source.size() && (Source[k] == ' ' || Source[k] == '\t' || Source[k] == '\r')) ++k;
            if (k < Source.size() && Source[k] == '\n') {
                while (k < Source.size() && std::isspace(static_cast<unsigned char>(Source[k]))) ++k;
                if (k < Source.size() && Source[k] == '"') {
                    i = k;
                    continue;
                }
            }
        }
        joined += Source[i];
    }
    return joined;
}

// The program's sources, where its texts are written: its own and its run time's.
std::string ProgramSources()
{
    std::string all;
    for (const char* folder : {"/src/app", "/src/piano", "/src/midi", "/src/gui", "/src/base"})
        for (const auto& item : fs::recursive_directory_iterator(HostPath(std::string(KV_PROJECT_SOURCE_DIR) + folder)))
            if (item.path().extension() == ".cpp" || item.path().extension() == ".h") all += ReadAll(item.path());
    return LiteralsJoined(all);
}

// The arguments a format text takes: argument index -> conversion letter ("%s", "%1:d", "%.2x").
// A text without "%" takes none.
std::map<int, char> FormatArguments(const std::string& Text)
{
    std::map<int, char> arguments;
    int next = 0;
    for (std::size_t i = Text.find('%'); i != std::string::npos && i + 1 < Text.size(); i = Text.find('%', i + 1)) {
        std::size_t k = i + 1;
        if (Text[k] == '%') {
            i = k;
            continue;
        }
        std::size_t digits = k;
        while (digits < Text.size() && std::isdigit(static_cast<unsigned char>(Text[digits]))) ++digits;
        if (digits < Text.size() && Text[digits] == ':' && digits > k) {
            next = std::stoi(Text.substr(k, digits - k));
            k = digits + 1;
        }
        while (k < Text.size() && (Text[k] == '-' || Text[k] == '.' || std::isdigit(static_cast<unsigned char>(Text[k])))) ++k;
        if (k < Text.size()) arguments[next++] = static_cast<char>(std::tolower(static_cast<unsigned char>(Text[k])));
        i = k;
    }
    return arguments;
}

// The language file loaded and run-time texts translated, as while a window of the program is open.
class ShippedLanguageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Language().Load(ShippedFile)) << ShippedFile;
        Language().HookLoadResString();
    }
    void TearDown() override
    {
        Language().UnhookLoadResString();
        Language().Clear();
    }
};

TEST_F(ShippedLanguageFile, TranslatesTheProgramsTextsIntoGerman)
{
    const std::pair<const char*, const char*> texts[] = {
        {"Play", "Abspielen"},         {"Keyboard", "Tastatur"},      {"Options", "Optionen"},
        {"Stay On Top", "Immer im Vordergrund"}, {"File not found!", "Datei nicht gefunden!"},
        {"Volume:", "Lautst.:"}, {"Close", "Schlie\xC3\x9F" "en"}, {"Midi Event", "MIDI-Ereignisse"},
        // The main window's "Key:" is the transposition, not a key signature.
        {"Key:", "Transp.:"}, {"Key: %s", "Tonart: %s"}, {"Letter:", "Text:"}, {"Description", "Beschreibung"},
        {"Unable to write to %s", "Kann nicht in %s schreiben"},
    };
    for (const auto& [text, german] : texts) EXPECT_EQ(Language().TranslateString(text), german) << text;
    // The main window's title is the program's name; it stays.
    EXPECT_EQ(Language().TranslateString("VELDRANE"), "VELDRANE");
}

TEST_F(ShippedLanguageFile, IsUtf8AndEveryKeyIsATextOfTheProgram)
{
    EXPECT_TRUE(IsUtf8(ReadAll(ShippedFile)));
    const std::string sources = Lower(ProgramSources());
    const auto entries = TIniFile(ShippedFile).ReadSectionValues("Translator");
    ASSERT_FALSE(entries.empty());
    for (const auto& [key, value] : entries) {
        // In the sources a quotation mark within a text is written \".
        std::string written;
        for (char c : Lower(key)) written += c == '"' ? std::string("\\\"") : std::string(1, c);
        EXPECT_NE(sources.find('"' + written + '"'), std::string::npos) << "no text \"" << key << "\" in the program";
        EXPECT_FALSE(value.empty()) << key;
    }
}

// Texts the program raises or shows from a literal without the language unit, which no user
// reads: each stays English.
const std::pair<const char*, const char*> NotForTheUser[] = {
    {"key button row ", "a row the code computes lies outside the layout: a fault of the program"},
    {"Channel boundary out of the range!", "the channels asked for come from a status byte's low four bits"},
    {", line ", "a broken assertion names the source file and line, for the program's developer"},
    {"Format '", "a format text that does not fit its arguments is a fault of the program; the text "
                 "cannot be a format itself, as formatting it could fail again"},
    {"' invalid or incompatible with argument", "the same"},
    {"Cannot assign a ", "assigning unlike objects is a fault of the program"},
    {" to a ", "the same"},
};

// A text the program gives without a German line stays English in the German interface: a text
// it loads through the language unit, a caption a window translates, and a text raised or shown
// without the language unit, which nothing translates.
TEST_F(ShippedLanguageFile, EveryTextTheProgramLoadsHasAGermanLine)
{
    std::set<std::string> keys;
    for (const auto& entry : TIniFile(ShippedFile).ReadSectionValues("Translator")) keys.insert(Lower(entry.first));
    const test::TProgramTexts texts = test::FindProgramTexts(ProgramSources());
    EXPECT_GE(texts.Loaded.size(), 50u); // the scan finds the program's texts
    for (const std::string& text : texts.Loaded) EXPECT_TRUE(keys.count(Lower(text))) << "no German for \"" << text << "\"";
    for (const std::string& text : texts.Captions) EXPECT_TRUE(keys.count(Lower(text))) << "no German for the caption \"" << text << "\"";

    std::set<std::string> allowed;
    for (const auto& [text, why] : NotForTheUser) allowed.insert(text);
    for (const std::string& text : texts.Untranslated)
        EXPECT_TRUE(allowed.count(text)) << "raised or shown without the language unit: \"" << text << "\"";
    // An entry whose text is gone would let the next one with its words pass unseen.
    for (const std::string& text : allowed) EXPECT_TRUE(texts.Untranslated.count(text)) << "no longer in the program: \"" << text << "\"";
}

// The scan sees a text as the compiler does, wherever the code raises or shows it.
TEST(ProgramSourceTexts, FindsTextsRaisedOrShownWithoutTheLanguageUnit)
{
    const std::string code = R"(
        class EOwnError : public Exception { using Exception::Exception; };
        class ENarrowError : public EOwnError { using EOwnError::EOwnError; };
        // throw Exception("a comment");
        /* ShowException("a block comment"); */
        void f() {
            throw Exception("Raised");
            throw ENarrowError(Format("Derived %d", {n}));
            throw std::out_of_range("row " + std::to_string(r));
            throw EOwnError("'" + value + "' is " "joined");
            throw EOwnError(Format(ResStr("Loaded %s"), {Name("inner")}));
            Application()->ShowException("Shown");
            StatusBar1->SetPanelText(1, x ? "Status" : ResStr("Loaded too"));
            Label->SetCaption("Caption");
            Label->SetCaption(ResStr(x ? "Either" : "Or"));
            Log("not shown");
            throw Exception(ResStr("%d")); throw Exception("%d: %s");
            const char c = '"'; throw Exception("after a quote \" sign");
        }
    )";
    const test::TProgramTexts texts = test::FindProgramTexts(code);
    EXPECT_EQ(texts.Untranslated, (std::set<std::string>{"Raised", "Derived %d", "row ", "' is joined", "inner", "Shown", "Status",
                                                         "after a quote \" sign"}));
    EXPECT_EQ(texts.Loaded, (std::set<std::string>{"Loaded %s", "Loaded too", "Either", "Or"}));
    EXPECT_EQ(texts.Captions, (std::set<std::string>{"Caption"}));
}

// A translation is a format text in its own right: another conversion, or one more or fewer,
// would make the message fail as it is built, and the user would read nothing of it.
TEST_F(ShippedLanguageFile, EveryTranslationTakesTheArgumentsOfItsText)
{
    for (const auto& [key, value] : TIniFile(ShippedFile).ReadSectionValues("Translator"))
        EXPECT_EQ(FormatArguments(value), FormatArguments(key)) << key << "=" << value;
}

// A file that is no song is refused with a message wholly in German: which file, what is wrong
// and where, each sentence in German word order.
TEST_F(ShippedLanguageFile, TellsInGermanWhyASongCannotBeRead)
{
    using test::Chunk;
    using test::Header;
    using test::Hex;
    using test::OneTrackFile;
    const std::string header = Header(1, 1, 96);
    const std::pair<std::string, const char*> files[] = {
        {"", "Ung\xC3\xBCltiger MIDI-Kopf! (bei Byte 0 der Datei)."},
        {Chunk("MThd", Hex("00 01 00 01")) + Chunk("MTrk", Hex("00 FF 2F 00")),
         "Ung\xC3\xBCltiger MIDI-Kopf! Seine L\xC3\xA4nge betr\xC3\xA4gt 4 Bytes, weniger als die 6 f\xC3\xBCr Format, Spurenzahl und "
         "Zeitteilung (bei Byte 4 der Datei)."},
        {header, "Sie enth\xC3\xA4lt keine Spur (bei Byte 14 der Datei)."},
        {header + "MTrk" + Hex("00 00"), "Eine Zahl von 4 Bytes reicht \xC3\xBC" "ber das Dateiende hinaus (2 Bytes \xC3\xBC" "brig) (bei Byte 18 der Datei)."},
        {header + "MTrk" + test::BigEndian32(100) + Hex("00 FF 2F 00"),
         "Der Block von Spur 1 mit 100 Bytes reicht \xC3\xBC" "ber das Dateiende hinaus (4 Bytes \xC3\xBC" "brig) (bei Byte 22 der Datei)."},
        {OneTrackFile(Hex("00 90 3C")), "In Spur 1 ist ein Ereignis am Ende abgeschnitten (bei Byte 25 der Datei)."},
        {OneTrackFile(Hex("00 90 3C 90")), "In Spur 1 steht Byte $90, wo ein Datenbyte hingeh\xC3\xB6rt (bei Byte 25 der Datei)."},
        {header + Chunk("MTrk", "") + Chunk("MTrk", Hex("00 3C 40")),
         "In Spur 2 steht Datenbyte $3C vor jedem Statusbyte (bei Byte 31 der Datei)."},
        {OneTrackFile(Hex("00 FF 06 00 80 80")), "In Spur 1 endet eine Zahl variabler L\xC3\xA4nge nicht (bei Byte 28 der Datei)."},
        {OneTrackFile(Hex("FF FF FF FF FF 7F 90 3C 40")),
         "In Spur 1 ist eine Zahl variabler L\xC3\xA4nge gr\xC3\xB6\xC3\x9F" "er als 32 Bit (bei Byte 22 der Datei)."},
        {OneTrackFile(Hex("00 FF 01 05 41")),
         "In Spur 1 reicht ein Meta-Ereignis von 5 Bytes \xC3\xBC" "ber ihr Ende hinaus (1 Bytes \xC3\xBC" "brig) (bei Byte 26 der Datei)."},
        {OneTrackFile(Hex("00 F0 05 7E 7F")),
         "In Spur 1 reicht ein SysEx-Ereignis von 5 Bytes \xC3\xBC" "ber ihr Ende hinaus (2 Bytes \xC3\xBC" "brig) (bei Byte 25 der Datei)."},
    };
    const fs::path folder = fs::path(testing::TempDir()) / "kvShippedLanguageFile";
    fs::create_directories(folder);
    const std::string path = (folder / "broken.mid").string();
    for (const auto& [bytes, german] : files) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        TKVMidiFile song(nullptr);
        song.SetFileName(path);
        try {
            song.ReadFile();
            ADD_FAILURE() << "read: " << german;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Die Datei \"" + path + "\" kann nicht gelesen werden: " + german);
        }
    }
    // A song that is not there: the system's reason is German too.
    fs::remove(path);
    TKVMidiFile song(nullptr);
    song.SetFileName(path);
    try {
        song.ReadFile();
        ADD_FAILURE() << "read a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Die Datei \"" + path + "\" kann nicht ge\xC3\xB6" "ffnet werden. Datei oder Ordner nicht gefunden");
    }
    fs::remove_all(folder);
}

// A value the program refuses is refused in German: in the record dialog, the event and header
// editor and the layout editor.
TEST_F(ShippedLanguageFile, TellsInGermanWhyAValueIsRefused)
{
    const std::pair<std::function<void()>, const char*> refusals[] = {
        {[] {
             TKVMidiFile song(nullptr); // no pulses per quarter note yet
             TRecordSettings settings;
             settings.NewFile = false;
             CheckRecordSettings(settings, song);
         },
         "Das Lied hat keine Impulse pro Viertel; in dieses Lied kann keine Spur aufgenommen werden."},
        {[] {
             TKVMidiEvent tempo;
             tempo.SetEvent(0xFF);
             tempo.SetData1(0x51);
             tempo.SetLetter(std::string("\x07\xA1\x20", 3));
             TKVEventFields fields;
             fields.MetaValue = "0";
             ReadEventFields(tempo, fields);
         },
         "'0' ist kein g\xC3\xBCltiges Tempo"},
        {[] {
             TKVHeaderFields fields;
             fields.PulsesPerQuarter = "0";
             ReadHeaderFields(TKVMidiHeader{}, fields, 1);
         },
         "Impulse pro Viertel m\xC3\xBCssen zwischen 1 und 32767 liegen, nicht 0"},
        {[] { KeyLayoutFromBytes(nullptr, 0, "short.kbl"); },
         "Ung\xC3\xBCltige Tastaturbelegungsdatei \"short.kbl\": Sie enth\xC3\xA4lt 0 Bytes, eine Belegung braucht 1792"},
    };
    for (const auto& [refuse, german] : refusals) {
        try {
            refuse();
            ADD_FAILURE() << "accepted: " << german;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), german);
        }
    }
}

// The keyboard picture names the keys as German keyboards do; letters, digits and signs stay.
// "Left" and "Right" are the hands panel's texts too, and suit the arrow keys as well.
TEST_F(ShippedLanguageFile, NamesTheKeysAsGermanKeyboardsDo)
{
    const std::pair<const char*, const char*> german[] = {
        {"Ins", "Einfg"}, {"Home", "Pos1"}, {"Del", "Entf"},     {"End", "Ende"},   {"Up", "Auf"},
        {"Down", "Ab"},   {"Left", "Links"}, {"Right", "Rechts"}, {"Num Lock", "Num"},
    };
    for (const TKeyLayoutRec& row : BuiltInKeyLayout()) {
        const std::string name = KeyNameOf(row);
        const auto found = std::find_if(std::begin(german), std::end(german), [&](const auto& g) { return name == g.first; });
        EXPECT_EQ(Language().TranslateString(name), found == std::end(german) ? name : std::string(found->second)) << name;
    }
}

} // namespace
} // namespace kv
