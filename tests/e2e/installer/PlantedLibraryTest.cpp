// A setup is often started from a download folder, where anyone may have left a file named like
// a system library. The installer loads the system's own: a library planted beside it never runs.
#include "InstallerProcess.h"
#include "TestFolder.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include "PackageBuilder.h"
#include "installer/system/win/BesideTestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
    fs::path plant(const std::wstring& name) const
    {
        const fs::path planted = folder_ / name;
        fs::copy_file(besideTestProgram("planted_library.dll"), planted);
        return fs::path(planted.wstring() + L".loaded");
    }

    // Plants every library of kPlanted, each taken as Windows takes it; their markers.
    std::vector<fs::path> plantAll()
    {
        std::vector<fs::path> markers;
        for (const wchar_t* name : kPlanted) {
            markers.push_back(plant(std::wstring(name) + L".dll"));
            loadAsWindowsDoes(setupName_, name);
        }
        return markers;
    }

    // The planted libraries that were loaded, by file name.
    static std::string loaded(const std::vector<fs::path>& markers)
    {
        std::string names;
        for (const fs::path& marker : markers)
            if (fs::exists(marker))
                names += marker.stem().string() + " ";
        return names;
    }

    // A package whose entry names the user: the user's name is asked for.
    nlohmann::json description() const
    {
        nlohmann::json d;
        d["toc"]["settings"]["installDir"] = (folder_ / "dest").string();
        d["toc"]["iniEntries"] = {{{"file", "<InstallDir>\\owner.ini"}, {"section", "Owner"}, {"line", "Name=<UserName>"}}};
        d["files"] = nlohmann::json::array();
        return d;
    }

    // Libraries of the system that the installer, or a library of the system it uses, loads by
    // name: the user's name (security), the wizard's windows and controls (themes, desktop
    // composition, pictures, rich text), sound (multimedia), signatures. Then what the system's
    // window, drawing, shell and registry libraries import: Windows takes the imports of its known
    // libraries from its own folder, Wine looks for them beside the program first when they load
    // with the program (its user32 imports the version library, Debian's build the compression
    // library too). Last the input-method library, which Wine's user32 loads when it starts.
    static constexpr const wchar_t* kPlanted[] = {L"winmm",  L"secur32", L"uxtheme",  L"msimg32", L"dwmapi",
                                                 L"riched20", L"wintrust", L"msacm32", L"version", L"win32u",
                                                 L"ucrtbase", L"zlib1",    L"sechost", L"imm32"};
};

} // namespace

TEST_F(PlantedLibrary, BesideTheSetupIsNeverLoadedInPlaceOfTheSystemsOwn)
{
    const std::wstring setup = writeSetup(description());
    const std::vector<fs::path> markers = plantAll();

    const InstallerRun result = runInstallerProcess(setup, L"/SILENT", tempFolder());

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_TRUE(result.boxTexts.empty());
    // The entry was written, so the user's name was asked for.
    EXPECT_TRUE(fs::exists(folder_ / "dest" / "owner.ini"));
    EXPECT_EQ(loaded(markers), "");
}

// The wizard shows windows, controls and a license text: more of the system's libraries come in,
// and with them the libraries they load.
TEST_F(PlantedLibrary, BesideTheSetupIsNeverLoadedInPlaceOfTheSystemsOwnThroughTheWizard)
{
    nlohmann::json d = description();
    three_page_wizard::addTo(d);
    const std::wstring setup = writeSetup(d);
    const std::vector<fs::path> markers = plantAll();

    const WizardWalk walk = walkWizard(setup, L"", tempFolder(), [](const PageSeen&, std::size_t) {
        return three_page_wizard::kNext;
    }, [](const BoxSeen&) { return IDOK; });

    ASSERT_TRUE(walk.finished);
    EXPECT_EQ(walk.exitCode, 1u) << describeWalk(walk);
    EXPECT_TRUE(fs::exists(folder_ / "dest" / "owner.ini"));
    EXPECT_EQ(loaded(markers), "");
}

// The uninstaller runs from the installation's folder, where files may be added later, and from
// the temporary folder: the same libraries planted beside it never run either. Without uninstall
// data it ends at once, having loaded what it loads before its first instruction.
TEST_F(PlantedLibrary, BesideTheUninstallerIsNeverLoadedInPlaceOfTheSystemsOwn)
{
    setupName_ = L"planted_library_uninstall.exe";
    const fs::path uninstaller = folder_ / setupName_;
    fs::copy_file(fs::path(std::string("Z:") + KORVANEL_UNINSTALL_EXE), uninstaller);
    const std::vector<fs::path> markers = plantAll();

    const InstallerRun result = runInstallerProcess(uninstaller.wstring(), L"/SILENT /NOREMOVE", tempFolder());

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(loaded(markers), "");
}

// A program whose start fails before its WinMain (the allocation of a static object): the fatal
// error's box binds the window library, and with it what that library imports, before the
// installer's own code runs. The program is built as the installer is and starts as it does: the
// library search is already restricted then, and none of the planted libraries runs.
TEST_F(PlantedLibrary, BesideAProgramWhoseStartFailsBeforeWinMainIsNeverLoaded)
{
    setupName_ = L"planted_library_early_failure.exe";
    const fs::path program = folder_ / setupName_;
    fs::copy_file(besideTestProgram("fails_before_winmain.exe"), program);
    const std::vector<fs::path> markers = plantAll();

    const InstallerRun result = runInstallerProcess(program.wstring(), L"", tempFolder());

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.boxTexts, std::vector<std::wstring>{L"Out of memory"});
    EXPECT_EQ(loaded(markers), "");
}
