// A package whose header states a count, offset or size that does not fit what it holds is
// refused before anything is installed, with boxes and silently alike: the run ends "not
// installed", says so where it may show a box, and leaves no file, folder or registry value.
#include "InstallerProcess.h"
#include "TestFolder.h"

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kTemplateCountField = 16;
constexpr std::uint32_t kLanguageSetCountField = 156;
constexpr std::uint32_t kFirstLanguageSetField = 164;
constexpr std::uint32_t kUninstallerSizeField = 168;
constexpr std::uint32_t kPackedFileCountField = 188;

const std::wstring kPackageDamageText = L"A file could not be unpacked: the package data is damaged";
const std::wstring kDamagedLanguageSetsText =
    L"The installation package is damaged (its language sets). If you downloaded this file from the internet, try "
    L"downloading it again.";

std::uint32_t readBE32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

// The last byte of the first language set's table, which the set ends with.
void flipLanguageTableByte(Bytes& installer)
{
    const std::uint32_t header = packageHeaderOffset(installer);
    const std::uint32_t set = readBE32(installer, header + kFirstLanguageSetField);
    installer[set + 4 + readBE32(installer, set) - 1] ^= 0x01;
}

struct DamageCase {
    const char* name;
    // Header fields set after the package was built, then a change of its bytes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> fields;
    std::function<void(Bytes&)> change;
    std::wstring box;
};

const DamageCase kDamageCases[] = {
    {"FileCountAllOnes", {{kPackedFileCountField, 0xFFFFFFFFu}}, {}, kPackageDamageText},
    {"FileCountZero", {{kPackedFileCountField, 0}}, {}, kPackageDamageText},
    {"FileCountOneShort", {{kPackedFileCountField, 2}}, {}, kPackageDamageText},
    {"FileCountOneMore", {{kPackedFileCountField, 4}}, {}, kPackageDamageText},
    {"TemplateCountHuge", {{kTemplateCountField, 0x40000000u}}, {}, kPackageDamageText},
    {"UninstallerLargerThanThePackage", {{kUninstallerSizeField, 0x7FFFFFFFu}}, {}, kPackageDamageText},
    {"LanguageSetCount1000", {{kLanguageSetCountField, 1000}}, {}, kDamagedLanguageSetsText},
    {"LanguageTableByteFlipped", {}, flipLanguageTableByte, kDamagedLanguageSetsText},
};

class DamagedPackage : public InstallerTestFolder, public ::testing::WithParamInterface<DamageCase> {
protected:
    DamagedPackage() : InstallerTestFolder("dravell_damaged_") {}
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, productKey().c_str());
        InstallerTestFolder::TearDown();
    }

    std::string productKey() const { return "Software\\KvDamaged_" + testName(); }
    fs::path destination() const { return folder_ / "dest"; }

    // Three files, a registry value, an uninstaller and a language set with the package's text
    // for damaged data.
    nlohmann::json description() const
    {
        nlohmann::json d;
        auto& settings = d["toc"]["settings"];
        settings["productName"] = "Damaged";
        settings["installDir"] = destination().string();
        settings["uninstallerName"] = "<InstallDir>\\uninst.exe";
        d["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
            {{"name", productKey()}, {"values", {{{"name", "Folder"}, {"data", "<InstallDir>"}, {"type", 2u}}}}}};
        d["uninstaller"] = {{"text", "MZ uninstaller"}};
        std::vector<std::string> lines(156);
        lines[154] = "A file could not be unpacked: %s";
        lines[155] = "the package data is damaged";
        d["languageSets"]["sets"] = {{{"name", "English"}, {"number", 1}, {"langId", 0x409}, {"lines", lines}}};
        d["files"] = {{{"name", "<InstallDir>\\one.txt"}, {"text", "one"}},
                      {{"name", "<InstallDir>\\sub\\two.txt"}, {"text", std::string(3000, '2')}},
                      {{"name", "<InstallDir>\\three.txt"}, {"text", "three"}, {"storage", "raw"}}};
        giveOwnProduct(d);
        return d;
    }

    std::wstring writeDamagedSetup(const DamageCase& c) const
    {
        nlohmann::json d = description();
        for (const auto& [field, value] : c.fields)
            d["header"]["fields"][std::to_string(field)] = value;
        const Bytes program = readWholeFile(fs::path(installerProgramPath()).string());
        Bytes installer = buildPackage(program, d).installer;
        if (c.change)
            c.change(installer);
        const fs::path setup = folder_ / "setup.exe";
        writeWholeFile(setup.string(), installer);
        return setup.wstring();
    }

    bool registryValueExists() const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, productKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        const bool found = RegQueryValueExA(key, "Folder", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    }
};

} // namespace

// The undamaged package installs silently: the damage of each row is all that stops it.
TEST_F(DamagedPackage, TheWholePackageInstallsSilently)
{
    const std::wstring setup = writeDamagedSetup({"Whole", {}, {}, L""});
    const InstallerRun run = runInstallerProcess(setup, L"/SILENT", tempFolder());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(fs::exists(destination() / "one.txt"));
    EXPECT_TRUE(fs::exists(destination() / "sub" / "two.txt"));
    EXPECT_TRUE(fs::exists(destination() / "three.txt"));
    EXPECT_TRUE(registryValueExists());
}

TEST_P(DamagedPackage, IsRefusedBeforeAnythingIsInstalled)
{
    const DamageCase& c = GetParam();
    const std::wstring setup = writeDamagedSetup(c);
    for (const wchar_t* arguments : {L"", L"/SILENT"}) {
        SCOPED_TRACE(arguments);
        const InstallerRun run = runInstallerProcess(setup, arguments, tempFolder());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(run.boxTexts, *arguments ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.box});
        EXPECT_FALSE(fs::exists(destination()));
        EXPECT_FALSE(registryValueExists());
        EXPECT_TRUE(fs::is_empty(folder_ / "temp"));
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, DamagedPackage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });
