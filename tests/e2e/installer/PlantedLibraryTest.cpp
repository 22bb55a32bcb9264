// A setup is often started from a download folder, where anyone may have left a file named like
// a system library. The installer loads the system's own: a library planted beside it never runs.
#include "InstallerProcess.h"
#include "TestFolder.h"

#include "PackageBuilder.h"
#include "installer/system/win/BesideTestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Wine takes its own build of a library it has, wherever a file of that name lies. Told so for
// the program of that file name (no folder), it takes the library as Windows takes every one:
// the first file of that name that the search finds. Nothing is written on Windows itself.
void loadAsWindowsDoes(const std::wstring& programFileName, const wchar_t* library)
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version"))
        return;
    const std::wstring path = L"Software\\Wine\\AppDefaults\\" + programFileName + L"\\DllOverrides";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t order[] = L"native,builtin";
    RegSetValueExW(key, library, 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof(order));
    RegCloseKey(key);
}

class PlantedLibrary : public InstallerTestFolder {
protected:
    PlantedLibrary() : InstallerTestFolder("dravell_planted_") { setupName_ = L"planted_library_setup.exe"; }

    // A copy of the stand-in under name beside the setup; the marker it leaves once loaded.
    fs::path plant(const char* name) const
    {
        const fs::path planted = folder_ / name;
        fs::copy_file(besideTestProgram("planted_library.dll"), planted);
        return fs::path(planted.wstring() + L".loaded");
    }
};

} // namespace

// The user's name, which a package's entry names, is read through the security library
// (Secur32.dll) on demand: a library of that name beside the setup must not be what answers.
TEST_F(PlantedLibrary, BesideTheSetupIsNeverLoadedInPlaceOfTheSystemsOwn)
{
    const fs::path destination = folder_ / "dest";
    nlohmann::json description;
    description["toc"]["settings"]["installDir"] = destination.string();
    description["toc"]["iniEntries"] = {
        {{"file", "<InstallDir>\\owner.ini"}, {"section", "Owner"}, {"line", "Name=<UserName>"}}};
    description["files"] = nlohmann::json::array();
    const std::wstring setup = writeSetup(description);
    const fs::path marker = plant("Secur32.dll");
    loadAsWindowsDoes(setupName_, L"secur32");

    const InstallerRun result = runInstallerProcess(setup, L"/SILENT", tempFolder());

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_TRUE(result.boxTexts.empty());
    // The entry was written, so the user's name was asked for.
    EXPECT_TRUE(fs::exists(destination / "owner.ini"));
    EXPECT_FALSE(fs::exists(marker));
}
