// The real installer program installing a builder package silently: every file in place with
// its content (SHA-256), attributes and times, and the success code ("/REVERT" inverted); a
// corrupt member, one cut short, one in a missing volume, or a missing file beside the package
// fails the run with the old file untouched and nothing partial left.
#include "InstallerProcess.h"
#include "TestFolder.h"
#include "MachineState.h"

#include "PackageBuilder.h"
#include "installer/system/win/BesideTestProgram.h"
#include "installer/uninstall/UninstallDataReader.h"
#include "support/SharedStateLock.h"

#include <gtest/gtest.h>

#include <wincrypt.h>
#include <objidl.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Makes deterministic test content from a seed using the linear congruential step state *
// 1103515245 + 12345, which wraps modulo 2^32. Compressible output picks each byte from a
// ten-character alphabet of letters, space and newline, using (state >> 16) % 10. Other output
// takes the top byte of the state. For seed 1 the first state is 1103527590: 1103527590 >> 16 =
// 16838, and 16838 % 10 = 8 gives a space, while 1103527590 >> 24 = 65 gives byte 65.
Bytes sample(std::size_t size, std::uint32_t seed, bool compressible)
{
    Bytes bytes(size);
    std::uint32_t state = seed;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = compressible ? static_cast<std::uint8_t>("abcdefgh \n"[(state >> 16) % 10]) : static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// 64-bit FILETIME values (100-nanosecond ticks) written into the package. The first test reads the
// write time back from the installed file as one 64-bit number and compares it with kWriteTime.
constexpr std::uint64_t kWriteTime = 0x01D5A1B2C3D4E5F0ull;
constexpr std::uint64_t kCreationTime = 0x01D0112233445560ull;

// Fixture for runs against a fresh test folder. Every run rebuilds setup.exe in that folder and
// gives the installer folder_/temp as its temporary folder; destination_ is where the package is
// told to install.
class SilentInstall : public InstallerTestFolder {
protected:
    SilentInstall() : InstallerTestFolder("dravell_silent_") {}
    void SetUp() override
    {
        InstallerTestFolder::SetUp();
        destination_ = folder_ / "dest";
    }
    // Runs before the base teardown so the base class can delete the folder after attributes are
    // cleared. The error_code overload keeps a missing or unreadable folder from throwing here.
    void TearDown() override
    {
        // Read-only files the tests installed would stop the folder from going.
        std::error_code ignored;
        for (const auto& item : fs::recursive_directory_iterator(folder_, ignored))
            SetFileAttributesW(item.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        InstallerTestFolder::TearDown();
    }

    // Wraps a file list into a package description whose install folder is destination_. Callers
    // add further "toc" keys to the returned object.
    nlohmann::json package(const nlohmann::json& files) const
    {
        nlohmann::json description;
        description["toc"]["settings"]["installDir"] = destination_.string();
        description["files"] = files;
        return description;
    }
    // One packed member with its contents as hex, placed below the install folder. A name such as
    // "bin\\tool.dat" becomes "<InstallDir>\\bin\\tool.dat".
    static nlohmann::json entry(const std::string& name, const Bytes& content)
    {
        return {{"name", "<InstallDir>\\" + name}, {"hex", hexOf(content)}};
    }
    // Builds a package from a copy of the real installer program and runs it to completion.
    // giveOwnProduct changes a copy, so the caller's description can be reused across loop
    // iterations. Each call rewrites setup.exe and its volumes. With dropVolume2 set, the second
    // volume is deleted before the run, so any member stored there is missing.
    InstallerRun run(const nlohmann::json& description, const std::wstring& arguments, bool dropVolume2 = false)
    {
        const fs::path setup = folder_ / "setup.exe";
        const Bytes program = readWholeFile(fs::path(installerProgramPath()).string());
        nlohmann::json own = description;
        giveOwnProduct(own);
        writePackageFiles(setup.string(), buildPackage(program, own));
        if (dropVolume2)
            fs::remove(volumePath(setup.string(), 2));
        return runInstallerProcess(setup.wstring(), arguments, (folder_ / "temp").wstring());
    }
    // Lists the regular files below a folder as sorted, forward-slash relative paths, so
    // comparisons do not depend on iteration order or on the path separator. The throwing iterator
    // makes a missing folder fail the test rather than give an empty list.
    std::vector<std::string> filesBelow(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(folder))
            if (item.is_regular_file())
                names.push_back(fs::relative(item.path(), folder).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path destination_;
};

} // namespace

TEST_F(SilentInstall, EveryFileIsPlacedWithItsContentAttributesAndTimes)
{
    // Three sizes and seeds give text, incompressible and small compressible content. split.bin
    // reuses binary, so its hash must match the source even after its pieces have to be joined.
    const Bytes text = sample(300000, 1, true), binary = sample(200000, 2, false), zipped = sample(50000, 3, true);
    nlohmann::json files = nlohmann::json::array();
    files.push_back(entry("docs\\guide\\deep\\readme.txt", text));
    // Only readme.txt gets flags and both times; its write time is checked below, and its creation
    // time is not checked.
    files.back()["flags"] = 0x18u;
    files.back()["lastWriteTime"] = kWriteTime;
    files.back()["creationTime"] = kCreationTime;
    files.push_back(entry("bin\\tool.dat", binary));
    files.back()["storage"] = "raw";
    // The checks below expect only tool.dat, of the files whose attributes are read, to come out
    // read-only and hidden; zipped.bin and empty.txt must have neither.
    files.back()["fileFlags"] = 0x10u | 0x4u;
    files.push_back(entry("bin\\zipped.bin", zipped));
    files.back()["storage"] = "zip";
    files.back()["fileFlags"] = 0x8u;
    // An empty member checks that a zero-byte file is still created, with size 0.
    files.push_back(entry("empty.txt", {}));
    files.back()["storage"] = "raw";
    files.push_back(entry("split.bin", binary));
    // Splits the member at the given sizes, so its 200000 bytes are spread over more than one
    // piece and must be joined back in order.
    files.back()["split"] = {70000u, 70000u};
    const nlohmann::json description = package(files);

    // The same package runs twice: plain "/SILENT" must exit with 1, and "/REVERT" inverts the
    // success code to 0. Both runs must install the same files.
    for (const auto& [arguments, code] : {std::pair{L"/SILENT", 1u}, std::pair{L"/SILENT /REVERT", 0u}}) {
        // Each pass starts with no destination folder, so the second pass cannot pass on files
        // left by the first.
        fs::remove_all(destination_);
        const InstallerRun result = run(description, arguments);
        ASSERT_TRUE(result.finished);
        // The wide argument text is turned into a narrow string through fs::path so a failure
        // shows which pass failed.
        EXPECT_EQ(result.exitCode, code) << fs::path(arguments).string();
        // A silent run must show no message boxes and no window.
        EXPECT_TRUE(result.boxTexts.empty());
        EXPECT_FALSE(result.windowShown);
        EXPECT_EQ(filesBelow(destination_), (std::vector<std::string>{"bin/tool.dat", "bin/zipped.bin",
                                                                      "docs/guide/deep/readme.txt", "empty.txt",
                                                                      "split.bin"}));
        EXPECT_EQ(sha256(readWholeFile((destination_ / "docs/guide/deep/readme.txt").string())), sha256(text));
        EXPECT_EQ(sha256(readWholeFile((destination_ / "bin/tool.dat").string())), sha256(binary));
        EXPECT_EQ(sha256(readWholeFile((destination_ / "bin/zipped.bin").string())), sha256(zipped));
        EXPECT_EQ(sha256(readWholeFile((destination_ / "split.bin").string())), sha256(binary));
        EXPECT_EQ(fs::file_size(destination_ / "empty.txt"), 0u);

        WIN32_FILE_ATTRIBUTE_DATA data{};
        ASSERT_TRUE(GetFileAttributesExW((destination_ / "docs/guide/deep/readme.txt").c_str(), GetFileExInfoStandard, &data));
        // Joins the high and low halves of the FILETIME into one 64-bit number so it can be
        // compared with the constant.
        EXPECT_EQ((std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime, kWriteTime);
        // Wine keeps no creation time on a Unix file system, and reports every file as archived:
        // those two are not checked here.
        const DWORD mask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
        EXPECT_EQ(GetFileAttributesW((destination_ / "bin/tool.dat").c_str()) & mask, mask);
        EXPECT_EQ(GetFileAttributesW((destination_ / "bin/zipped.bin").c_str()) & mask, 0u);
        EXPECT_EQ(GetFileAttributesW((destination_ / "empty.txt").c_str()) & mask, 0u);
        // Clears read-only on tool.dat so remove_all at the start of the next pass can delete it.
        SetFileAttributesW((destination_ / "bin/tool.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(SilentInstall, AnInstallFolderWrittenWithForwardSlashesIsCreated)
{
    const Bytes text = sample(1000, 6, true);
    nlohmann::json description = package(nlohmann::json::array({entry("docs\\readme.txt", text)}));
    // The same folder written with '/' separators must still be created and used as the install
    // folder.
    description["toc"]["settings"]["installDir"] = destination_.generic_string();

    const InstallerRun result = run(description, L"/SILENT");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_TRUE(result.boxTexts.empty());
    EXPECT_EQ(filesBelow(destination_), (std::vector<std::string>{"docs/readme.txt"}));
    EXPECT_EQ(sha256(readWholeFile((destination_ / "docs/readme.txt").string())), sha256(text));
}

// One damaged-member case: damage is merged over the member's entry, and dropVolume2 deletes the
// second volume before the run.
struct BrokenCase {
    const char* name;
    nlohmann::json damage;
    bool dropVolume2;
};

class SilentInstallBroken : public SilentInstall, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(SilentInstallBroken, FailsWithTheOldFileUntouchedAndNothingPartial)
{
    const BrokenCase& c = GetParam();
    // The damaged member follows lib\first.txt, so the run has already placed one file when it
    // fails. That is what makes the rollback check meaningful.
    nlohmann::json broken = entry("lib\\core.dll", sample(150000, 4, false));
    // json update overwrites or adds the case's keys, so the damage can change storage, size,
    // text, flags or split of this member only.
    broken.update(c.damage);
    nlohmann::json description = package({entry("lib\\first.txt", sample(1000, 5, true)), broken});
    // Written after the files: a run that went on past the broken file would leave it.
    const std::string productKey = "Software\\KvSilentBroken_" + testName();
    constexpr int kStoredString = 2; // the package's number for a text value
    description["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
        {{"name", productKey}, {"values", {{{"name", "Folder"}, {"data", "<InstallDir>"}, {"type", kStoredString}}}}}};

    // A failing run exits with 0; "/REVERT" inverts that to 1.
    for (const auto& [arguments, code] : {std::pair{L"/SILENT", 0u}, std::pair{L"/SILENT /REVERT", 1u}}) {
        // Resets the registry key, rebuilds the folder and writes a three-byte "old" lib\core.dll
        // before each pass. The run must then leave exactly that file in place, byte for byte.
        RegDeleteTreeA(HKEY_CURRENT_USER, productKey.c_str());
        fs::remove_all(destination_);
        fs::create_directories(destination_ / "lib");
        writeWholeFile((destination_ / "lib/core.dll").string(), Bytes{'o', 'l', 'd'});
        const InstallerRun result = run(description, arguments, c.dropVolume2);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, code);
        EXPECT_TRUE(result.boxTexts.empty());
        EXPECT_EQ(readWholeFile((destination_ / "lib/core.dll").string()), (Bytes{'o', 'l', 'd'}));
        // The failed run is rolled back: the file it had already placed goes too.
        EXPECT_EQ(filesBelow(destination_), (std::vector<std::string>{"lib/core.dll"}));
        EXPECT_FALSE(userKeyExists(productKey));
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, productKey.c_str());
}

// Each case damages lib\core.dll in one way. CutShort keeps only 5000 of its 150000 bytes, and
// InAMissingVolume puts 20000 bytes of it in the volume that run() deletes.
const BrokenCase kBrokenCases[] = {
    {"BadCrc", {{"corrupt", "crc"}}, false},
    {"CutShort", {{"corrupt", "truncate"}, {"keep", 5000u}}, false},
    {"InAMissingVolume", {{"split", {20000u}}}, true},
    // A file beside the package whose stored size claims almost 4 GB.
    {"BesideWithACraftedSize", {{"storage", "beside"}, {"storedSize", 0xFFFFFFF0u}, {"extraEndOffsets", {0xFFFFFFF0u}}}, false},
    // Nobody answers in a silent run whether to go on without a file beside the package that is
    // missing; a packed member whose flags call it such a file names a file that is not there.
    {"BesideMissing", {{"storage", "beside"}, {"text", "<SetupDir>\\core-missing.dll"}}, false},
    {"FlagsDamagedIntoBeside", {{"flags", 0x2u}}, false},
};

// Test names come from the case names, so each name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Members, SilentInstallBroken, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// One extractor case: whether the inner installer exists, the arguments, and the exit code the
// outer run must return.
struct InnerCase {
    const char* name;
    bool innerExists;
    const wchar_t* arguments;
    DWORD exitCode;
};

class ExtractorMode : public SilentInstall, public ::testing::WithParamInterface<InnerCase> {};

} // namespace

// An extractor package unpacks its files into the resource folder, runs the inner installer (its
// code decides, "/REVERT" passed on and inverted again) and removes what it unpacked.
TEST_P(ExtractorMode, TheInnerInstallerDecidesAndTheUnpackedFilesGo)
{
    const InnerCase& c = GetParam();
    const fs::path inner = folder_ / "inner.exe";
    // The inner installer is a real package built from the same program, marked silent and
    // carrying no files. When innerExists is false, inner.exe is never written, so the outer run
    // points at a missing program.
    if (c.innerExists) {
        const Bytes program = readWholeFile(fs::path(installerProgramPath()).string());
        nlohmann::json innerPackage = nlohmann::json::parse(R"({"toc": {"settings": {"silent": true}}})");
        giveOwnProduct(innerPackage);
        writePackageFiles(inner.string(), buildPackage(program, innerPackage));
    }
    nlohmann::json description;
    description["toc"]["settings"]["extractorMode"] = 1u;
    description["toc"]["settings"]["innerInstallerPath"] = inner.string();
    // The entry's name and contents are then replaced, so the single member unpacks below the
    // resource folder rather than the install folder.
    description["files"] = {entry("unused", {})};
    description["files"][0]["name"] = "<ResourceDir>\\installer\\data.txt";
    description["files"][0]["hex"] = hexOf(sample(5000, 6, true));

    const InstallerRun result = run(description, c.arguments);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_TRUE(result.boxTexts.empty());
    // The resource folder lives under the run's temp folder, so an empty temp folder shows that
    // the unpacked files were removed.
    EXPECT_TRUE(fs::is_empty(folder_ / "temp"));
}

// With the inner installer present, the outer code follows the inner code: 1, or 0 with "/REVERT".
// A missing inner installer gives the failure code 0, and "/REVERT" inverts that to 1.
const InnerCase kInnerCases[] = {
    {"InnerInstalls", true, L"/SILENT", 1},
    {"InnerInstallsRevert", true, L"/SILENT /REVERT", 0},
    {"InnerMissing", false, L"/SILENT", 0},
    {"InnerMissingRevert", false, L"/SILENT /REVERT", 1},
};

INSTANTIATE_TEST_SUITE_P(Inner, ExtractorMode, ::testing::ValuesIn(kInnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Path of a file in the same folder as the running test program; the null module handle names the
// process's own executable.
std::string besideThisProgram(const char* name)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return (fs::path(path).parent_path() / name).string();
}

// Reads a string value; "<missing>" is returned on any failure, including a value of another type.
// A check that expects a path therefore fails on it.
std::string registryText(HKEY root, const char* key, const char* name)
{
    char buffer[MAX_PATH] = {};
    DWORD size = sizeof(buffer);
    if (RegGetValueA(root, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

// Reads a DWORD value; 0xFFFFFFFF stands for a missing value or one of another type, and differs
// from the values checked here.
DWORD registryNumber(HKEY root, const char* key, const char* name)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueA(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    return value;
}

} // namespace

TEST_F(SilentInstall, RegistryIniTextEntriesShortcutsAndARegisteredLibraryAreInPlace)
{
    const char* const productKey = "Software\\KvSilentSystemChanges";
    // Lives until the end of the test, so whatever it guards stays held through the run, the
    // checks and the key cleanup.
    const SharedStateLock machine;
    const char* const standinKey = "Software\\KvRegistrationStandin";
    // Removes both keys first, so values left by an earlier run cannot satisfy the checks.
    RegDeleteTreeA(HKEY_CURRENT_USER, productKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, standinKey);
    // The package's own numbers for the value types.
    constexpr int kStoredDword = 1;
    constexpr int kStoredString = 2;
    const std::string dest = destination_.string();
    // The library comes from a real DLL built beside the test program. The checks below expect it
    // to record, under standinKey, one call made while the current folder was the library's
    // folder.
    nlohmann::json library = entry("lib\\registration_standin.dll", readWholeFile(besideThisProgram("registration_standin.dll")));
    library["flags"] = 0x20u;
    library["fileFlags"] = 0x2u;
    nlohmann::json description = package({entry("app.exe", sample(100, 6, true)), library});
    description["toc"]["settings"]["uninstallerName"] = "<InstallDir>\\uninst.exe";
    description["uninstaller"] = {{"file", besideTestProgram("uninstaller_standin.exe")}};
    nlohmann::json& toc = description["toc"];
    toc["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
        {{"name", productKey},
         {"values",
          {{{"name", "Folder"}, {"data", "<InstallDir>"}, {"type", kStoredString}},
           {{"name", "Count"}, {"data", "7"}, {"type", kStoredDword}}}}}};
    toc["iniEntries"] = {{{"file", dest + "\\settings.ini"}, {"section", "Paths"}, {"line", "data=" + dest + "\\data"}}};
    // Text entry mode 1 on a new file must yield exactly the line followed by CRLF.
    toc["textFileEntries"] = {{{"mode", 1}, {"file", dest + "\\notes.txt"}, {"lineText", "installed"}}};
    // The icon is given as a path followed by a comma and an index.
    toc["shortcuts"] = {{{"target", dest + "\\app.exe"}, {"shortcutFile", dest + "\\menu\\App.lnk"}, {"icon", dest + "\\app.exe,11"}}};

    const InstallerRun result = run(description, L"/SILENT");

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_TRUE(result.boxTexts.empty());
    EXPECT_STRCASEEQ(registryText(HKEY_CURRENT_USER, productKey, "Folder").c_str(), dest.c_str());
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, productKey, "Count"), 7u);
    char value[MAX_PATH] = {};
    GetPrivateProfileStringA("Paths", "data", "", value, sizeof(value), (dest + "\\settings.ini").c_str());
    EXPECT_EQ(std::string(value), dest + "\\data");
    const Bytes notes = readWholeFile((destination_ / "notes.txt").string());
    EXPECT_EQ(std::string(notes.begin(), notes.end()), "installed\r\n");
    EXPECT_TRUE(fs::exists(destination_ / "menu" / "App.lnk"));
    EXPECT_EQ(registryNumber(HKEY_CURRENT_USER, standinKey, "Calls"), 1u);
    EXPECT_STRCASEEQ(registryText(HKEY_CURRENT_USER, standinKey, "CurrentFolder").c_str(), (dest + "\\lib").c_str());

    // The committed uninstall data lists each change, newest first.
    const Bytes installed = readWholeFile((destination_ / "uninst.exe").string());
    const uninstall_reader::Data data = uninstall_reader::parseUninstallerFile(std::string(installed.begin(), installed.end()));
    // The registered library sits in its own "Shared:" section, marked "|ctrl", and is not listed
    // again in "Files:".
    EXPECT_EQ(data.sections.at("Shared:"), (std::vector<std::string>{dest + "\\lib\\registration_standin.dll|ctrl"}));
    // Newest first: the shortcut, text file and ini file written after the packed files come
    // before app.exe.
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{dest + "\\menu\\App.lnk", dest + "\\notes.txt",
                                                                    dest + "\\settings.ini", dest + "\\app.exe"}));
    // Directories are searched for rather than compared as a whole list, so other entries and
    // their order do not matter.
    const std::vector<std::string>& folders = data.sections.at("Directories:");
    EXPECT_NE(std::find(folders.begin(), folders.end(), dest), folders.end());
    EXPECT_NE(std::find(folders.begin(), folders.end(), dest + "\\lib"), folders.end());
    EXPECT_NE(std::find(folders.begin(), folders.end(), dest + "\\menu"), folders.end());
    // The product's key, created by this run (flag bit 0), with its two values written (bit 0).
    const uninstall_reader::Key& user = data.roots.at(1);
    // The single key is the product key; the two value names come back in the order the package
    // lists them.
    ASSERT_EQ(user.keys.size(), 1u);
    const uninstall_reader::Key& product = user.keys[0];
    EXPECT_EQ(product.name, productKey);
    EXPECT_EQ(product.flags, 1u);
    ASSERT_EQ(product.values.size(), 2u);
    EXPECT_EQ(product.values[0].name, "Folder");
    EXPECT_EQ(product.values[0].flags, 1u);
    EXPECT_EQ(product.values[1].name, "Count");
    EXPECT_EQ(product.values[1].flags, 1u);
    RegDeleteTreeA(HKEY_CURRENT_USER, productKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, standinKey);
}

TEST_F(SilentInstall, CommittedUninstallerHoldsTheRunsData)
{
    const Bytes standin = readWholeFile(besideTestProgram("uninstaller_standin.exe"));
    nlohmann::json description = package(nlohmann::json::array({entry("app.txt", sample(1000, 6, true))}));
    description["toc"]["settings"]["productName"] = "E2E Product";
    description["toc"]["settings"]["uninstallerName"] = "<InstallDir>\\uninst.exe";
    description["toc"]["settings"]["uninstallDataSettings"] = "settings of <InstallDir>";
    description["uninstaller"] = {{"file", besideTestProgram("uninstaller_standin.exe")}};
    const InstallerRun result = run(description, L"/SILENT");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    const Bytes installed = readWholeFile((destination_ / "uninst.exe").string());
    ASSERT_GT(installed.size(), standin.size());
    EXPECT_TRUE(std::equal(standin.begin(), standin.end(), installed.begin())) << "the program comes first";
    std::uint32_t oldSize = 0;
    const uninstall_reader::Data data =
        uninstall_reader::parseUninstallerFile(std::string(installed.begin(), installed.end()), &oldSize);
    EXPECT_EQ(oldSize, standin.size());
    EXPECT_EQ(data.product, "E2E Product");
    EXPECT_EQ(data.version, "103");
    // <InstallDir> in the settings text is replaced by the real folder before the data is written.
    EXPECT_EQ(data.settings, "settings of " + destination_.string());
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{(destination_ / "app.txt").string()}));
    EXPECT_EQ(data.sections.at("Directories:"), (std::vector<std::string>{destination_.string()}));
}

TEST_F(SilentInstall, FailedRunStartsTheUninstallerProgramSilentlyWithItsData)
{
    // The CRC-damaged member fails the run after lib\first.txt is placed, so there is one change
    // to roll back.
    nlohmann::json broken = entry("lib\\core.dll", sample(150000, 4, false));
    broken["corrupt"] = "crc";
    nlohmann::json description = package({entry("lib\\first.txt", sample(1000, 5, true)), broken});
    description["toc"]["settings"]["uninstallerName"] = "<InstallDir>\\uninst.exe";
    description["uninstaller"] = {{"file", besideTestProgram("uninstaller_standin.exe")}};
    const InstallerRun result = run(description, L"/SILENT");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    // The uninstaller is not committed on failure; instead a copy is started from the temp folder
    // to undo the run.
    EXPECT_FALSE(fs::exists(destination_ / "uninst.exe"));
    std::vector<fs::path> logs;
    for (const auto& item : fs::recursive_directory_iterator(folder_ / "temp"))
        if (item.path().extension() == ".log")
            logs.push_back(item.path());
    ASSERT_EQ(logs.size(), 1u) << "the uninstaller program ran once";
    std::ifstream log(logs[0]);
    std::string commandLine;
    std::getline(log, commandLine);
    // The copy's path is the log path without its extension; its first log line is the command
    // line it was started with.
    const fs::path program = fs::path(logs[0]).replace_extension();
    EXPECT_EQ(commandLine, "\"" + program.string() + "\" /SILENT /NOREMOVE");
    EXPECT_FALSE(fs::exists(program)) << "deleted after its run";
    // The rollback data sits beside the copy, in a file named after the copy with ".data" added,
    // and is read with parseScrambled rather than as appended uninstaller data.
    const Bytes stored = readWholeFile(program.string() + ".data");
    const uninstall_reader::Data data = uninstall_reader::parseScrambled(std::string(stored.begin(), stored.end()));
    EXPECT_EQ(data.settings, "") << "a rollback's data has no settings";
    // Only lib\first.txt is listed, because the damaged member was never placed.
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{(destination_ / "lib\\first.txt").string()}));
}

namespace {

struct LinkFields {
    std::string path, arguments, folder, icon;
    // -1 stays when the link cannot be loaded, so a failed read never matches an expected index.
    int iconIndex = -1;
};

// Loads a shortcut file through the shell link COM object and reads back its target, arguments,
// working folder and icon. COM is started and stopped within each call. When creating the object,
// getting IPersistFile or loading fails, the fields stay empty.
LinkFields readLink(const fs::path& link)
{
    LinkFields fields;
    CoInitialize(nullptr);
    IShellLinkA* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (SUCCEEDED(file->Load(link.wstring().c_str(), STGM_READ))) {
                // One buffer serves all four getters; each field is copied out before the next
                // getter writes to it.
                char text[MAX_PATH] = {};
                shellLink->GetPath(text, MAX_PATH, nullptr, 0);
                fields.path = text;
                shellLink->GetArguments(text, MAX_PATH);
                fields.arguments = text;
                shellLink->GetWorkingDirectory(text, MAX_PATH);
                fields.folder = text;
                shellLink->GetIconLocation(text, MAX_PATH, &fields.iconIndex);
                fields.icon = text;
            }
            file->Release();
        }
        shellLink->Release();
    }
    CoUninitialize();
    return fields;
}

std::string textOfFile(const fs::path& path)
{
    const Bytes bytes = readWholeFile(path.string());
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// Entries written as a package writer writes them: paths below "<InstallDir>", a built-in name
// ("<UninstallerName>") and a user variable in every text, each replaced before the entry is
// written.
TEST_F(SilentInstall, EntriesNamingTheInstallFolderABuiltinNameAndAUserVariableAreWritten)
{
    const std::string dest = destination_.string();
    nlohmann::json description = package(nlohmann::json::array({entry("app.exe", sample(100, 6, true))}));
    description["toc"]["settings"]["uninstallerName"] = "<InstallDir>\\uninst.exe";
    description["uninstaller"] = {{"file", besideTestProgram("uninstaller_standin.exe")}};
    nlohmann::json& toc = description["toc"];
    // A user variable named "<Data>" whose default "records" replaces every "<Data>" below, as in
    // file names, sections, lines and shortcut fields.
    toc["variables"] = {{{"name", "<Data>"}, {"kind", 0}, {"source", -1}, {"default", "records"}}};
    // Two lines go into the same file and section. The expected file holds one section header
    // followed by both lines.
    toc["iniEntries"] = {
        {{"file", "<InstallDir>\\<Data>.ini"}, {"section", "<Data> paths"}, {"line", "<Data>Dir=<InstallDir>\\<Data>"}},
        {{"file", "<InstallDir>\\<Data>.ini"}, {"section", "<Data> paths"}, {"line", "Remover=<UninstallerName>"}}};
    // The expected file holds the mode-4 line after the line that its searchText matches, once
    // that search text has been expanded too.
    toc["textFileEntries"] = {
        {{"mode", 1}, {"file", "<InstallDir>\\notes\\<Data>.txt"}, {"lineText", "<Data> in <InstallDir>"}},
        {{"mode", 4},
         {"file", "<InstallDir>\\notes\\<Data>.txt"},
         {"searchText", "<Data> in <InstallDir>"},
         {"lineText", "<Data> go with <UninstallerName>"}}};
    toc["shortcuts"] = {{{"target", "<InstallDir>\\app.exe"},
                         {"shortcutFile", "<InstallDir>\\menu\\<Data>.lnk"},
                         {"arguments", "/open <Data>"},
                         {"workingFolder", "<InstallDir>\\<Data>"},
                         {"icon", "<UninstallerName>,3"}}};

    const InstallerRun result = run(description, L"/SILENT");

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_TRUE(result.boxTexts.empty());
    const std::string uninstaller = dest + "\\uninst.exe";
    EXPECT_EQ(textOfFile(destination_ / "records.ini"),
              "[records paths]\r\nrecordsDir=" + dest + "\\records\r\nRemover=" + uninstaller + "\r\n");
    EXPECT_EQ(textOfFile(destination_ / "notes" / "records.txt"),
              "records in " + dest + "\r\nrecords go with " + uninstaller + "\r\n");
    const LinkFields link = readLink(destination_ / "menu" / "records.lnk");
    EXPECT_STRCASEEQ(link.path.c_str(), (dest + "\\app.exe").c_str());
    EXPECT_EQ(link.arguments, "/open records");
    EXPECT_STRCASEEQ(link.folder.c_str(), (dest + "\\records").c_str());
    EXPECT_STRCASEEQ(link.icon.c_str(), uninstaller.c_str());
    EXPECT_EQ(link.iconIndex, 3);

    // The uninstall data names the files as they were written.
    const Bytes installed = readWholeFile(uninstaller);
    const uninstall_reader::Data data = uninstall_reader::parseUninstallerFile(std::string(installed.begin(), installed.end()));
    // Each file appears once, newest first, with every name expanded, even though two entries
    // write the ini file and two write the text file.
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{dest + "\\menu\\records.lnk", dest + "\\notes\\records.txt",
                                                                    dest + "\\records.ini", dest + "\\app.exe"}));
}

namespace {

// The lines the stand-in programs wrote to their start log: waits until count lines are there
// (the installer does not wait for what it starts), or gives up after a long while.
std::vector<std::string> startLogLines(const fs::path& log, std::size_t count)
{
    // Polls up to 600 times, 50 ms apart, about 30 seconds in all. The whole log is reread on each
    // pass, so lines written between attempts are counted. Fewer lines than asked for can be
    // returned; the caller's checks then fail.
    std::vector<std::string> lines;
    for (int attempt = 0; attempt < 600; ++attempt) {
        lines.clear();
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (lines.size() >= count)
            break;
        Sleep(50);
    }
    return lines;
}

} // namespace

// A silent run that installed launches what the package preselected on its finish page: the
// readme, the program and the third item, each installed by the run itself.
TEST_F(SilentInstall, FinishLaunchesThePreselectedItems)
{
    const Bytes standin = readWholeFile(besideTestProgram("program_standin.exe"));
    nlohmann::json description = package({entry("readme.exe", standin), entry("app.exe", standin),
                                           entry("extra.exe", standin)});
    nlohmann::json& settings = description["toc"]["settings"];
    settings["readmeToOpen"] = "<InstallDir>\\readme.exe";
    settings["programToStart"] = "<InstallDir>\\app.exe";
    settings["thirdFinishItem"] = "<InstallDir>\\extra.exe";
    // The third item is switched on by its own setting, apart from optionSwitches.
    settings["thirdFinishItemSwitch"] = 1;
    // Bits 2 and 3 offer the readme and the program, 14 and 15 preselect them.
    nlohmann::json switches = nlohmann::json::array();
    for (int bit = 0; bit < 17; ++bit)
        switches.push_back(bit == 2 || bit == 3 || bit == 14 || bit == 15 ? 1 : 0);
    settings["optionSwitches"] = switches;
    const fs::path log = folder_ / "starts.log";
    // Set before the run and cleared only after the log has been read, so it is in place for the
    // whole run and the wait that follows.
    SetEnvironmentVariableW(L"KV_STANDIN_LOG", log.wstring().c_str());

    const InstallerRun result = run(description, L"/SILENT");
    // The installer does not wait for what it launches, so the test waits for three start lines
    // before checking.
    const std::vector<std::string> lines = startLogLines(log, 3);
    SetEnvironmentVariableW(L"KV_STANDIN_LOG", nullptr);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_TRUE(result.boxTexts.empty());
    std::vector<std::string> started;
    for (const std::string& line : lines)
        started.push_back(fs::path(line.substr(0, line.find('|'))).filename().string());
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::string>{"app.exe", "extra.exe", "readme.exe"}));
}

// A user variable whose default names the install folder, used in a file's name: the file lands
// in the folder the variable names, not in a folder called "<InstallDir>".
TEST_F(SilentInstall, AFileNamedThroughAVariableThatNamesTheInstallFolderLandsThere)
{
    // The member's name starts with a variable rather than "<InstallDir>". It can land in the
    // install folder only if the variable's default is expanded in turn.
    nlohmann::json description = package(nlohmann::json::array(
        {{{"name", "<DataDir>\\records.txt"}, {"hex", hexOf(bytesOf("records"))}}}));
    description["toc"]["variables"] = {
        {{"name", "<DataDir>"}, {"kind", 0}, {"source", -1}, {"default", "<InstallDir>\\data"}}};

    const InstallerRun result = run(description, L"/SILENT");

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    // "<DataDir>" expands to "<InstallDir>\\data", which then becomes destination_/data.
    EXPECT_EQ(readWholeFile((destination_ / "data" / "records.txt").string()), bytesOf("records"));
}

// A package that asks silent runs to accept its license ends a silent run at once, as not
// installed, unless "/ACCEPTLICENSE" is given; a license page in its wizard changes nothing.
TEST_F(SilentInstall, ALicenseTheSilentRunMustAcceptNeedsTheSwitch)
{
    constexpr unsigned kLicensePage = 3;
    nlohmann::json description = package(nlohmann::json::array({entry("app.dat", bytesOf("app"))}));
    description["toc"]["settings"]["silentRunNeedsLicense"] = 1u;
    // A license page in the wizard's templates; the cases below expect the same results as the
    // silent-run setting alone would give.
    description["templates"] = {
        {{"pageType", kLicensePage},
         {"page", {{"title", "License"}, {"width", 300}, {"height", 200}, {"controls", nlohmann::json::array()}}}}};
    // Without "/ACCEPTLICENSE" the run ends at once, not installed, with code 0. Lower-case
    // switches are accepted too. With "/REVERT" the install succeeds and the code is inverted to
    // 0, so "installed" is checked separately from the code.
    const struct {
        const wchar_t* arguments;
        DWORD exitCode;
        bool installed;
    } cases[] = {
        {L"/SILENT", 0, false},
        {L"/silent /acceptlicense", 1, true},
        {L"/SILENT /ACCEPTLICENSE /REVERT", 0, true},
    };
    for (const auto& c : cases) {
        std::error_code ignored;
        // The non-throwing overload is used when clearing the folder.
        fs::remove_all(destination_, ignored);
        const InstallerRun result = run(description, c.arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.exitCode) << fs::path(c.arguments).string();
        EXPECT_EQ(fs::exists(destination_ / "app.dat"), c.installed) << fs::path(c.arguments).string();
        EXPECT_TRUE(result.boxTexts.empty());
        EXPECT_FALSE(result.windowShown);
    }
}
