// Once the search is restricted, a library planted beside the program under a name the system
// does not have is no longer taken from there by its bare name, while the system's own libraries
// still load.
#include "installer/system/win/LibrarySearch.h"

#include "installer/system/win/BesideTestProgram.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using SetDefaultDirectories = BOOL(WINAPI*)(DWORD flags);
// LOAD_LIBRARY_SEARCH_DEFAULT_DIRS, named here as older headers lack it.
constexpr DWORD kSearchDefaultFolders = 0x00001000;

SetDefaultDirectories setDefaultDirectories()
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<SetDefaultDirectories>(
                        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                  : nullptr;
}

// A copy of the stand-in library beside this test program, under a name that only this process
// uses; it goes, with the marker that its loading leaves, when the copy goes.
class PlantedCopy {
public:
    explicit PlantedCopy(const std::string& stem)
        : name_(stem + "_" + std::to_string(GetCurrentProcessId()) + ".dll"), path_(besideTestProgram(name_.c_str()))
    {
        fs::copy_file(besideTestProgram("planted_library.dll"), path_, fs::copy_options::overwrite_existing);
    }
    ~PlantedCopy()
    {
        std::error_code ignored;
        fs::remove(path_, ignored);
        fs::remove(marker(), ignored);
    }
    PlantedCopy(const PlantedCopy&) = delete;
    PlantedCopy& operator=(const PlantedCopy&) = delete;

    std::wstring bareName() const { return fs::path(name_).wstring(); }
    // Left beside the copy by the library once a process has loaded it.
    fs::path marker() const { return fs::path(path_ + ".loaded"); }

private:
    std::string name_;
    std::string path_;
};

// Puts the process's ordinary search back at the end of the test, so that the tests after it in
// this process load their libraries as before.
class OrdinarySearchAfterwards {
public:
    ~OrdinarySearchAfterwards()
    {
        if (const SetDefaultDirectories setDefault = setDefaultDirectories())
            setDefault(kSearchDefaultFolders);
        SetDllDirectoryW(nullptr);
    }
};

TEST(LibrarySearch, APlantedLibraryIsNoLongerTakenFromTheProgramsFolder)
{
    if (!setDefaultDirectories())
        GTEST_SKIP() << "this system cannot be told to leave the program's folder out";
    const OrdinarySearchAfterwards restore;

    // A loaded module is found again by its name: each load below plants a name of its own.
    {
        const PlantedCopy seen("kv_planted_before");
        const HMODULE module = LoadLibraryW(seen.bareName().c_str());
        ASSERT_NE(module, nullptr) << "a library planted beside the test program is not found by its bare name: "
                                      "this test cannot show that the search leaves it out";
        FreeLibrary(module);
    }

    EXPECT_TRUE(restrictLibrarySearch());

    const PlantedCopy planted("kv_planted_after");
    const HMODULE module = LoadLibraryW(planted.bareName().c_str());
    EXPECT_EQ(module, nullptr) << "the planted library was taken from the program's folder";
    if (module)
        FreeLibrary(module);
    EXPECT_FALSE(fs::exists(planted.marker())) << "the planted library ran";

    // A system library that nothing in this program loads by itself.
    const HMODULE system = LoadLibraryW(L"msimg32.dll");
    EXPECT_NE(system, nullptr) << "a system library no longer loads by its name: error " << GetLastError();
    if (system)
        FreeLibrary(system);
}

} // namespace
