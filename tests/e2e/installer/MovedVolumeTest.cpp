// A setup in a folder named outside every code page whose package goes on in three volume files.
// The second was moved into another folder and the user points the next-volume dialog at it
// there; the third lies beside the setup and the fourth beside the moved second: both are found
// without another question, and the file is installed whole.
#include "InstallerProcess.h"
#include "MachineState.h"
#include "TestFolder.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kNextVolumeBrowse = 4;
constexpr int kNextVolumePrompt = 1066;
// The file name box of the open-file dialog: the combo box of the newer one, the edit of the older.
constexpr int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;

Bytes content()
{
    Bytes bytes(30000);
    std::uint32_t state = 77;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

std::wstring windowText(HWND window)
{
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return text;
}

class MovedVolume : public InstallerTestFolder {
protected:
    MovedVolume() : InstallerTestFolder("dravell_volume_") { leaveWindowsUnmanaged(L"MovedSetup.exe"); }

    fs::path setupFolder() const { return folder_ / L"\u0423\u0441\u0442\u0430\u043D\u043E\u0432\u043A\u0430 \u5B89\u88C5"; }
    fs::path movedFolder() const { return folder_ / L"\u0414\u0438\u0441\u043A \u76D8"; }
    fs::path destination() const { return folder_ / "dest"; }

    // The package with its one file in four volumes, written beside the setup; returns the setup.
    fs::path writeVolumes() const
    {
        nlohmann::json d;
        d["toc"]["settings"]["productName"] = "Volumes";
        d["toc"]["settings"]["installDir"] = destination().string();
        three_page_wizard::addTo(d);
        nlohmann::json& lines = d["languageSets"]["sets"][0]["lines"];
        lines[121] = "Please insert %s.";
        lines[122] = "Insert the disc.";
        lines[123] = "Put it beside the setup.";
        lines[124] = "Then press OK.";
        lines[125] = "The file is not there.";
        lines[126] = "Find the next volume";
        d["files"] = {{{"name", "<InstallDir>\\app.dat"}, {"hex", hexOf(content())}, {"split", {6000, 6000, 6000}}}};
        giveOwnProduct(d);
        // The builder writes ASCII names; the files then move into the folders named outside the code page.
        const fs::path built = folder_ / "built" / "MovedSetup.exe";
        fs::create_directories(built.parent_path());
        writePackageFiles(built.string(), buildPackage(readWholeFile(fs::path(installerProgramPath()).string()), d));
        fs::create_directories(setupFolder());
        fs::create_directories(movedFolder());
        fs::rename(built, setupFolder() / "MovedSetup.exe");
        fs::rename(volumePath(built.string(), 2), movedFolder() / "MovedSetup.002");
        fs::rename(volumePath(built.string(), 3), setupFolder() / "MovedSetup.003");
        fs::rename(volumePath(built.string(), 4), movedFolder() / "MovedSetup.004");
        return setupFolder() / "MovedSetup.exe";
    }
};

} // namespace

TEST_F(MovedVolume, TheLaterVolumesAreFoundBesideTheChosenOneAndBesideTheSetup)
{
    const fs::path setup = writeVolumes();
    std::vector<std::wstring> prompts;
    int fileDialogs = 0;
    const WizardWalk walk = walkWizard(setup.wstring(), L"", tempFolder(), [](const PageSeen& page, std::size_t) {
        return page.caption == L"Installing" ? 0 : three_page_wizard::kNext;
    }, [&](const BoxSeen& box) {
        if (const HWND prompt = GetDlgItem(box.window, kNextVolumePrompt); prompt && GetDlgItem(box.window, kNextVolumeBrowse)) {
            prompts.push_back(windowText(prompt));
            // The first is answered by browsing to the moved volume; another one is not expected.
            return prompts.size() == 1 ? kNextVolumeBrowse : IDCANCEL;
        }
        if (GetDlgItem(box.window, kFileNameCombo) || GetDlgItem(box.window, kFileNameEdit)) {
            ++fileDialogs;
            const std::wstring moved = (movedFolder() / "MovedSetup.002").wstring();
            for (const int id : {kFileNameCombo, kFileNameEdit})
                if (const HWND name = GetDlgItem(box.window, id))
                    SetWindowTextW(name, moved.c_str());
            return IDOK;
        }
        return IDOK;
    });

    ASSERT_TRUE(walk.finished) << describeWalk(walk);
    EXPECT_EQ(walk.exitCode, 1u) << describeWalk(walk);
    ASSERT_EQ(prompts.size(), 1u) << describeWalk(walk);
    const std::wstring asked = (setupFolder() / "MovedSetup.002").wstring();
    EXPECT_EQ(prompts[0].substr(0, asked.size() + 16), L"Please insert " + asked + L". ") << describeWalk(walk);
    EXPECT_EQ(fileDialogs, 1) << describeWalk(walk);
    EXPECT_EQ(readWholeFile((destination() / "app.dat").string()), content());
}
