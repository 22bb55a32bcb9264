// The smallest packages a user builds with the package tool: one file, no language set, no page
// template, run silently. The tool makes each without a word, and each installs whole (code 1,
// no box, the file's every byte), whether it runs a program at start-up, writes an entry naming
// the install folder, names its file outside every code page, or is installed a second time.
#include "InstallerProcess.h"
#include "Utf8Names.h"
#include "MachineState.h"
#include "TestFolder.h"

#include "LanguageSetCheck.h"
#include "PackageBuilder.h"
#include "installer/install/win/StandinLog.h"
#include "installer/system/win/BesideTestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kRunProgramAction = 6;
constexpr int kStartUpStep = 0;
constexpr int kStoredString = 2;

std::wstring registryText(const std::string& key, const wchar_t* name)
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD size = sizeof(buffer);
    const std::wstring wideKey(key.begin(), key.end());
    if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

Bytes bytesIn(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes content()
{
    Bytes bytes(20000);
    std::uint32_t state = 56;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>("abcdefgh \n"[(state >> 16) % 10]);
    }
    return bytes;
}

// Where a package's parts land: its install folder, the key its entry is written to, the log of
// the program its start-up runs.
struct Places {
    fs::path destination;
    std::string key;
    std::string log;
};

struct SmallPackage {
    const char* name;
    // The file's name below the install folder.
    const wchar_t* file;
    // What the package holds besides its file, and what that leaves after every run.
    std::function<void(nlohmann::json&, const Places&)> add;
    std::function<void(const Places&, int run)> check;
    int runs = 1;
};

const SmallPackage kSmallPackages[] = {
    {"OneFile", L"app.dat", {}, {}},
    {"AProgramRunAtStartUp", L"app.dat",
     [](nlohmann::json& d, const Places&) {
         d["toc"]["stageActions"] = {{{"type", kRunProgramAction},
                                      {"text1", besideTestProgram("program_standin.exe")},
                                      {"text2", "step0"},
                                      {"step", kStartUpStep}}};
     },
     [](const Places& at, int run) {
         const auto starts = StandinLog::startsIn(at.log);
         ASSERT_EQ(starts.size(), static_cast<std::size_t>(run));
         EXPECT_NE(starts.back().commandLine.find("step0"), std::string::npos) << starts.back().commandLine;
     }},
    {"AnEntryNamingTheInstallFolder", L"app.dat",
     [](nlohmann::json& d, const Places& at) {
         d["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
             {{"name", at.key},
              {"values", {{{"name", "Folder"}, {"data", "<InstallDir>\\data"}, {"type", kStoredString}}}}}};
     },
     [](const Places& at, int) { EXPECT_EQ(registryText(at.key, L"Folder"), (at.destination / "data").wstring()); }},
    // What earlier builders wrote for no sets: a count of 0 beside a default and an offset.
    {"NoSetsAsEarlierBuildersWroteThem", L"app.dat",
     [](nlohmann::json& d, const Places&) {
         d["languageSets"] = {{"sets", nlohmann::json::array()}, {"default", 1u}, {"fieldsWithoutSets", true}};
     },
     {}},
    {"NamesOutsideEveryCodePage", L"Ordner \u00DC \u266A\\caf\u00E9 \u97F3 \U0001F3B9.txt", {}, {}},
    {"InstalledTwice", L"app.dat",
     [](nlohmann::json& d, const Places&) {
         d["toc"]["settings"]["uninstallerName"] = "<InstallDir>\\uninst.exe";
         d["uninstaller"] = {{"file", besideTestProgram("uninstaller_standin.exe")}};
     },
     [](const Places& at, int) { EXPECT_TRUE(fs::is_regular_file(at.destination / "uninst.exe")); }, 2},
};

class SmallPackages : public InstallerTestFolder, public ::testing::WithParamInterface<SmallPackage> {
protected:
    SmallPackages() : InstallerTestFolder("dravell_small_") {}
    void SetUp() override
    {
        InstallerTestFolder::SetUp();
        places_ = {folder_ / "dest", "Software\\KvSmall_" + testName(), (folder_ / "starts.log").string()};
        RegDeleteTreeA(HKEY_CURRENT_USER, places_.key.c_str());
    }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, places_.key.c_str());
        InstallerTestFolder::TearDown();
    }

    // A product of its own, with nothing added that the user did not write.
    nlohmann::json description(const SmallPackage& p) const
    {
        nlohmann::json d;
        d["toc"]["settings"]["installDir"] = utf8(places_.destination.wstring());
        d["toc"]["settings"]["productName"] = "Small";
        d["toc"]["settings"]["productId"] = "Small " + std::to_string(GetCurrentProcessId()) + " " + testName();
        d["files"] = {{{"name", "<InstallDir>\\" + utf8(std::wstring(p.file))}, {"hex", hexOf(content())}}};
        if (p.add)
            p.add(d, places_);
        return d;
    }

    Places places_;
};

} // namespace

TEST_P(SmallPackages, InstallSilentlyAndWhole)
{
    const SmallPackage& p = GetParam();
    const nlohmann::json d = description(p);
    ASSERT_TRUE(d.value("languageSets", nlohmann::json::object()).value("sets", nlohmann::json::array()).empty());
    ASSERT_TRUE(emptyLanguageTexts(d).empty()) << "the package tool refuses it";
    const fs::path setup = folder_ / setupName_;
    writePackageFiles(setup.string(), buildPackage(readWholeFile(fs::path(installerProgramPath()).string()), d));

    const StandinLog log(places_.log);
    for (int run = 1; run <= p.runs; ++run) {
        const InstallerRun result = runInstallerProcess(setup.wstring(), L"/SILENT", tempFolder());
        ASSERT_TRUE(result.finished) << "run " << run;
        EXPECT_EQ(result.exitCode, 1u) << "run " << run;
        EXPECT_TRUE(result.boxTexts.empty()) << "run " << run;
        const fs::path file = places_.destination / p.file;
        ASSERT_TRUE(fs::is_regular_file(file)) << "run " << run;
        EXPECT_EQ(bytesIn(file), content()) << "run " << run;
        if (p.check)
            p.check(places_, run);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, SmallPackages, ::testing::ValuesIn(kSmallPackages),
                         [](const auto& info) { return std::string(info.param.name); });
