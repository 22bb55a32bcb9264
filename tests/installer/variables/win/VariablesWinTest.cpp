/*
 * Checks, on a live Windows machine, how installer variables take their values from the registry,
 * INI files, a file search, the folders found at start-up and system figures, and how Contains
 * conditions compare texts. Each test first builds a CleanVariableState and then declares
 * variables with declareVariable. The two evaluation helpers always evaluate the last entry of
 * gPackageToc.variables, so each helper call must directly follow the declaration whose value it
 * reads. The two helper classes change the registry for a single test and undo the change in their
 * destructors.
 */
#include "installer/system/YearMinutes.h"
#include "installer/system/win/SpecialFolders.h"
#include "installer/variables/ConditionEvaluation.h"
#include "installer/variables/FolderVariables.h"
#include "installer/variables/ProgramGroupFolder.h"
#include "installer/variables/SystemNumbers.h"
#include "installer/variables/TextExpansion.h"
#include "installer/variables/VariableApi.h"
#include "installer/variables/VariableEvaluation.h"
#include "installer/variables/win/FolderVariablesInit.h"

#include "installer/text/TempFolder.h"
#include "installer/variables/VariableTestSupport.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The root key is passed as text, as a signed 32-bit number; HKEY_CURRENT_USER's handle value
// 0x80000001 read that way is -2147483647, and the tests below work under that root.
const char* const kHkcu = "-2147483647";

// A registry key of the current user for one test, deleted with everything in it at the end.
class TestKey {
public:
    // Any tree left over from an earlier run is deleted before the key is created, so a test never
    // sees values it did not set itself.
    explicit TestKey(const std::string& name) : path_("Software\\KorvanelTests\\Variables\\" + name)
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
        RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    }
    // The handle is closed before the tree is deleted, and the whole subtree goes, including the
    // values the test set.
    ~TestKey()
    {
        RegCloseKey(key_);
        RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    }
    // Copying is refused because two copies would close the same handle twice and delete the tree
    // while the other copy still uses it.
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    // The byte count includes the terminating NUL, as REG_SZ data is stored with it.
    void setText(const char* name, const char* text)
    {
        RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
    }
    void setNumber(const char* name, DWORD value)
    {
        RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
    HKEY key_ = nullptr;
};

// The variable is found by its index, not through the reference passed in. The index is the last
// entry of the table, so this only reads the right variable when it is called straight on the
// result of declareVariable.
std::int32_t evaluatedInt(InstallerVariable& variable)
{
    evaluateVariable(static_cast<std::int32_t>(gPackageToc.variables.size() - 1));
    return variable.valueInt;
}

// Same last-entry rule as evaluatedInt. The text is copied out of valueText at once.
std::string evaluatedText(InstallerVariable& variable)
{
    evaluateVariable(static_cast<std::int32_t>(gPackageToc.variables.size() - 1));
    return variable.valueText.cStr();
}

TEST(VariablesWinTest, RegistrySources)
{
    CleanVariableState state;
    TestKey key("RegistrySources");
    key.setText("Folder", "C:\\Tools");
    key.setNumber("Count", 1234567);
    // This subkey is never created, so it stands for a key that does not exist.
    const std::string missing = std::string(key.path()) + "\\Missing";

    EXPECT_EQ(evaluatedText(declareVariable("<T>", kVariableText, kVariableFromRegistry, "d", kHkcu, key.path(), "Folder")), "C:\\Tools");
    EXPECT_EQ(evaluatedInt(declareVariable("<N>", kVariableInteger, kVariableFromRegistry, "", kHkcu, key.path(), "Count")), 1234567);
    // The value "None" was never written, so the default text "dflt" is used.
    EXPECT_EQ(evaluatedText(declareVariable("<D>", kVariableText, kVariableFromRegistry, "dflt", kHkcu, key.path(), "None")), "dflt");
    // With a last argument of 1 and no value name, the existing key gives 1, whatever its values
    // hold.
    EXPECT_EQ(evaluatedInt(declareVariable("<K>", kVariableInteger, kVariableFromRegistry, "", kHkcu, key.path(), "", 1)), 1);
    // When the key is missing in that mode the default text is parsed, so "7" gives 7.
    EXPECT_EQ(evaluatedInt(declareVariable("<K7>", kVariableInteger, kVariableFromRegistry, "7", kHkcu, missing.c_str(), "", 1)), 7);
    // A default that is not wholly a number, such as "7a", gives 0 rather than its leading 7.
    EXPECT_EQ(evaluatedInt(declareVariable("<K7a>", kVariableInteger, kVariableFromRegistry, "7a", kHkcu, missing.c_str(), "", 1)), 0);
    // With a last argument of 2 the result is 1 when the named value exists, not the value itself,
    // which is 1234567.
    EXPECT_EQ(evaluatedInt(declareVariable("<V>", kVariableInteger, kVariableFromRegistry, "", kHkcu, key.path(), "Count", 2)), 1);
    EXPECT_EQ(evaluatedInt(declareVariable("<V0>", kVariableInteger, kVariableFromRegistry, "", kHkcu, key.path(), "None", 2)), 0);
}

TEST(VariablesWinTest, IniSources)
{
    CleanVariableState state;
    TempFolder folder;
    const std::string ini = folder.file("app.ini");
    WritePrivateProfileStringA("Main", "Zero", "0", ini.c_str());
    WritePrivateProfileStringA("Main", "Size", "300", ini.c_str());
    WritePrivateProfileStringA("Main", "Name", "Product", ini.c_str());
    // Passing null section, key and value flushes Windows' cached profile writes to the file
    // before it is read.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());

    // With a last argument of 1 an existing key gives 1 even though its text is "0": presence is
    // tested, not the number.
    EXPECT_EQ(evaluatedInt(declareVariable("<Z>", kVariableInteger, kVariableFromIni, "", ini.c_str(), "Main", "Zero", 1)), 1);
    // A missing key in presence mode gives 0, since the default is empty.
    EXPECT_EQ(evaluatedInt(declareVariable("<M>", kVariableInteger, kVariableFromIni, "", ini.c_str(), "Main", "Missing", 1)), 0);
    // A value that is present overrides the default "5".
    EXPECT_EQ(evaluatedInt(declareVariable("<S>", kVariableInteger, kVariableFromIni, "5", ini.c_str(), "Main", "Size")), 300);
    EXPECT_EQ(evaluatedInt(declareVariable("<S5>", kVariableInteger, kVariableFromIni, "5", ini.c_str(), "Main", "Missing")), 5);
    EXPECT_EQ(evaluatedText(declareVariable("<N>", kVariableText, kVariableFromIni, "d", ini.c_str(), "Main", "Name")), "Product");
    EXPECT_EQ(evaluatedText(declareVariable("<D>", kVariableText, kVariableFromIni, "d", ini.c_str(), "Main", "None")), "d");
}

TEST(VariablesWinTest, FileSearchInListedFolders)
{
    CleanVariableState state;
    TempFolder folder;
    // The target lies two levels below the listed folder, so the search has to go down into
    // subfolders to find it.
    const std::filesystem::path deeper = folder.path() / "Games" / "Bin";
    std::filesystem::create_directories(deeper);
    std::ofstream(deeper / "Target.exe") << "x";
    // The folder list is joined by the "<\0>" separator. The first entry names a path that was
    // never created, so a missing folder in the list must be passed over.
    const std::string list = folder.file("Nowhere") + "<\\0>" + folder.path().string();

    // Bit 2: the fixed drives are not searched.
    EXPECT_EQ(evaluatedText(declareVariable("<F>", kVariableText, kVariableFromFileSearch, "none", "target.exe", list.c_str(), "", 4)),
              deeper.string());
    // The expected drive is the first character of the temporary folder's path followed by a
    // colon, for example "C:".
    const std::string drive = folder.path().string().substr(0, 1) + ":";
    // Flags 6 add bit 1 to bit 2, and the result becomes only the drive of the folder where the
    // file was found.
    EXPECT_EQ(evaluatedText(declareVariable("<D>", kVariableText, kVariableFromFileSearch, "none", "target.exe", list.c_str(), "", 6)), drive);
    // The file name "target.exe" differs in case from the created "Target.exe", and the other
    // lookups still find it. This one names a file that is nowhere, and the integer variable falls
    // to 0 with its empty default.
    InstallerVariable& missing = declareVariable("<M>", kVariableInteger, kVariableFromFileSearch, "", "absent.exe", list.c_str(), "", 4);
    EXPECT_EQ(evaluatedInt(missing), 0);
}

TEST(VariablesWinTest, FolderValuesAtStartUp)
{
    CleanVariableState state;
    // The default refers to <WindowsDir> before the folders are known. Only after
    // initFolderVariables fills them can presetVariableValues expand that default, so the order of
    // the next two calls matters.
    declareVariable("<Declared>", kVariableText, kVariableKnown, "<WindowsDir>\\x");
    initFolderVariables();
    presetVariableValues();

    const auto& folders = gMainInstaller.folders;
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    EXPECT_STREQ(ByteString(folders[kWindowsDir]).cStr(), windows);
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    EXPECT_STREQ(ByteString(folders[kSystemDir]).cStr(), system);
    // The system drive is the first letter of the system folder plus a colon.
    EXPECT_EQ(std::string(ByteString(folders[kSystemDrive]).cStr()), std::string(1, system[0]) + ":");
    // Every listed folder value, and the date text too, must be filled in and must not end in a
    // backslash.
    for (FolderValue value : {kWindowsDir, kWindowsDirShort, kProgramFiles, kProgramFilesShort, kTempDir, kTempDirShort,
                              kProgramsDir, kDesktop, kStartMenu, kDate}) {
        const ByteString& text = folders[value];
        EXPECT_FALSE(text.empty()) << value;
        EXPECT_NE(text.at(text.length() - 1), '\\') << value;
    }
    char programs[MAX_PATH] = {};
    // ASSERT stops the test here if the shell cannot give the per-user programs folder, as there
    // is then nothing to compare with.
    ASSERT_TRUE(getSpecialFolder(CSIDL_PROGRAMS, programs));
    EXPECT_STREQ(ByteString(folders[kProgramsDir]).cStr(), programs);

    // The declared variable's default now names the folder, and is its value.
    EXPECT_EQ(std::string(getVariableText("<Declared>")), std::string(windows) + "\\x");
    // <DS2000> counts days since the start of 2000. The minute count divided by 1440, the minutes
    // in a day, should agree within one day, which allows for midnight passing between the two
    // readings.
    const std::int32_t days = getVariableInt("<DS2000>");
    EXPECT_NEAR(days, static_cast<double>(minutesSinceYearStart(2000) / 1440), 1.0);
    EXPECT_GT(days, 9000);
    // The administrator flag is a boolean carried as 0 or 1.
    const std::int32_t admin = getVariableInt("<IsAdmin>");
    EXPECT_TRUE(admin == 0 || admin == 1);
    // After presetting, the last entry of the variable table is expected to be of integer kind,
    // not the text variable declared at the start.
    EXPECT_EQ(gPackageToc.variables.back()->kind, kVariableInteger);
}

// Takes a value of the machine's current-version key away for one test and puts it back.
class MissingCurrentVersionValue {
public:
    // Opening the machine key for writing fails without administrator rights. key_ then stays
    // null, removed() returns false and the test is skipped.
    explicit MissingCurrentVersionValue(const char* name) : name_(name)
    {
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_ALL_ACCESS, &key_) != ERROR_SUCCESS)
            return;
        // size goes in as the buffer's capacity and comes back as the number of bytes read, which
        // is kept for the restore.
        DWORD size = sizeof(saved_);
        hadValue_ = RegQueryValueExA(key_, name, nullptr, &type_, reinterpret_cast<BYTE*>(saved_), &size) == ERROR_SUCCESS;
        savedSize_ = size;
        // A value that was not there counts as removed, since nothing needs deleting.
        removed_ = !hadValue_ || RegDeleteValueA(key_, name) == ERROR_SUCCESS;
    }
    // The value is written back with its saved type and length only when one was read. The key is
    // closed only when it was opened.
    ~MissingCurrentVersionValue()
    {
        if (hadValue_)
            RegSetValueExA(key_, name_, 0, type_, reinterpret_cast<const BYTE*>(saved_), savedSize_);
        if (key_)
            RegCloseKey(key_);
    }
    // Copying is refused because a copy would restore the value and close the handle a second
    // time.
    MissingCurrentVersionValue(const MissingCurrentVersionValue&) = delete;
    MissingCurrentVersionValue& operator=(const MissingCurrentVersionValue&) = delete;
    bool removed() const { return key_ && removed_; }

private:
    // Only the pointer is kept, so the name passed in must outlive the object; the tests pass a
    // string literal.
    const char* name_;
    HKEY key_ = nullptr;
    bool hadValue_ = false;
    bool removed_ = false;
    DWORD type_ = REG_SZ;
    // Room for the saved data, MAX_PATH * 2 bytes.
    char saved_[MAX_PATH * 2] = {};
    DWORD savedSize_ = 0;
};

TEST(VariablesWinTest, CommonFilesFallBackWhenTheRegistryLacksThem)
{
    CleanVariableState state;
    MissingCurrentVersionValue missing("CommonFilesDir");
    if (!missing.removed())
        GTEST_SKIP() << "the machine key cannot be changed here";
    // The folders are initialised only after the value is gone, so the fallback path is the one
    // taken.
    initFolderVariables();
    // With no registry value, the common files folder and its short form fall back to these fixed
    // texts.
    EXPECT_EQ(expanded(&expandFolderVariables, "<CommonFiles>|<ShortCommonFiles>"),
              "C:\\Program Files\\Common Files|C:\\Progra~1\\Common~1");
    // The short program files folder must match what Windows itself gives as the short form of the
    // long folder.
    const std::string programFiles = ByteString(gMainInstaller.folders[kProgramFiles]).cStr();
    char shortForm[MAX_PATH] = {};
    GetShortPathNameA(programFiles.c_str(), shortForm, MAX_PATH);
    EXPECT_EQ(expanded(&expandFolderVariables, "<ShortProgramFiles>"), shortForm);
}

TEST(VariablesWinTest, ProgramGroupFolderAndItsExpansion)
{
    CleanVariableState state;
    // This name is the group that programGroupFolder appends to the start menu's programs folder.
    gPackageToc.shortcutDir.assignCStr("Korvanel Group");
    char programs[MAX_PATH] = {};
    char common[MAX_PATH] = {};
    ASSERT_TRUE(getSpecialFolder(CSIDL_PROGRAMS, programs));
    ASSERT_TRUE(getSpecialFolder(CSIDL_COMMON_PROGRAMS, common));
    // The first pass takes the per-user programs folder and the second the all-users one. The
    // context is set again on each pass so the second does not depend on the first.
    for (const bool allUsers : {false, true}) {
        gInstallerContext.unicode = 1;
        gInstallerContext.optionWord = allUsers ? kOptionAllUsersStartMenu : 0;
        const std::string folder = ByteString(programGroupFolder()).cStr();
        char longForm[MAX_PATH] = {};
        // The 16-character tail "\Korvanel Group\" is cut off, and the rest is turned into its
        // long form, because the group folder may come back in short form. The comparison ignores
        // case.
        GetLongPathNameA(folder.substr(0, folder.size() - std::string("\\Korvanel Group\\").size()).c_str(), longForm, MAX_PATH);
        EXPECT_STRCASEEQ(longForm, allUsers ? common : programs);
        EXPECT_EQ(folder.substr(folder.size() - 16), "\\Korvanel Group\\");
        // The program group does not exist: its own short form.
        EXPECT_EQ(expanded(&expandBuiltinVariables, "<ShortcutDir>|<ShortShortcutDir>"),
                  folder.substr(0, folder.size() - 1) + "|" + folder.substr(0, folder.size() - 1));
    }
}

TEST(VariablesWinTest, SystemFiguresAndUpperCasing)
{
    CleanVariableState state;
    // Screen width and colour depth come from the running system and only have to be positive.
    EXPECT_GT(evaluateNumber(ByteString("<CurXRes>")), 0);
    EXPECT_GT(evaluateNumber(ByteString("<CurBPP>")), 0);
    const std::int32_t ram = evaluateNumber(ByteString("<RAM>"));
    EXPECT_GT(ram, 0);
    // The memory figure must be positive and even.
    EXPECT_EQ(ram % 2, 0);
    ConditionRecord record;
    // Any operating system is allowed, so only the comparison decides the result.
    record.osFlags = kConditionAnyOs;
    // The quotes mark both sides as literal texts. "program" is found in "Program Files" only
    // because the comparison ignores case.
    record.comparisons.push_back({ByteString("\"C:\\Program Files\""), kCompareContains, ByteString("\"program\"")});
    EXPECT_TRUE(conditionHolds(&record));
}

// "Contains" upper-cases characters, not the bytes of their UTF-8 form: names of any script
// match a component or language condition written in another case.
TEST(VariablesWinTest, ContainsMatchesNonAsciiTextsInAnyCase)
{
    CleanVariableState state;
    // Each case is one pair of quoted texts and whether the left is expected to contain the right.
    struct Case {
        const char* left;
        const char* right;
        bool holds;
    };
    const Case cases[] = {
        {"\"Pr\xC3\xBC" "fung-\xE6\x97\xA5\xE6\x9C\xAC\"", "\"PR\xC3\x9C" "F\"", true},
        {"\"\xC3\x84rger \xC5\x93uvre\"", "\"\xC3\xA4RGER \xC5\x92UVRE\"", true},
        {"\"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\"", "\"\xD0\xBC\xD0\x9E\xD0\xA1\"", true},
        {"\"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\"", "\"\xE6\x9C\xAC\"", true},
        {"\"Pr\xC3\xBC" "fung\"", "\"PRUF\"", false},
        {"\"abc\"", "\"\xC3\xBC\"", false},
    };
    // Each case is checked through a condition record of its own with a single Contains
    // comparison. The first four cases must hold and the last two must not.
    for (const Case& c : cases) {
        ConditionRecord record;
        record.osFlags = kConditionAnyOs;
        record.comparisons.push_back({ByteString(c.left), kCompareContains, ByteString(c.right)});
        EXPECT_EQ(conditionHolds(&record), c.holds) << c.left << " contains " << c.right;
    }
}

} // namespace
