// A damaged package is refused, silently and through the wizard alike, whether its packed files
// lie in the installer alone or go on in volume files: the run ends "not installed", says why
// where it may show a box, and leaves the files and registry as they were. Damage the whole-package
// check sees (counts, offsets, sizes, templates, language sets, volume lengths) is refused before
// anything is installed; damage met while unpacking (a member that fails its check, a volume that
// is not there) is rolled back.
#include "InstallerProcess.h"
#include "MachineState.h"
#include "TestFolder.h"
#include "ThreePageWizard.h"
#include "WizardDriver.h"

#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kTocOffsetField = 0;
constexpr std::uint32_t kTemplateCountField = 16;
constexpr std::uint32_t kTemplateTableField = 20;
constexpr std::uint32_t kSlideshowCountField = 144;
constexpr std::uint32_t kLanguageSetCountField = 156;
constexpr std::uint32_t kDefaultLanguageSetField = 160;
constexpr std::uint32_t kFirstLanguageSetField = 164;
constexpr std::uint32_t kUninstallerSizeField = 168;
constexpr std::uint32_t kPackedFileCountField = 188;
constexpr std::uint32_t kFirstFileRecordField = 192;

const std::wstring kTocNotRead = L"Couldn't read TOC. Aborting.";
const std::wstring kChecksumMismatch = L"Checksum mismatch. The installation is corrupt or has been tampered with. If "
                                       L"you downloaded this file from the internet, try downloading it again.";
const std::wstring kNextVolumeText = L"Setup needs the next part of the package";
const std::wstring kNoLanguageSet = L"This installation package holds no language set, which the setup wizard needs. It "
                                    L"can be installed without the wizard: start the setup with /SILENT.";

std::wstring damaged(const std::wstring& part)
{
    return L"The installation package is damaged (" + part +
           L"). If you downloaded this file from the internet, try downloading it again.";
}

std::uint32_t readBE32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

void writeBE32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The header field at offset of the installer, changed after the package was built.
std::function<void(BuiltPackage&)> setField(std::uint32_t field, std::uint32_t value)
{
    return [field, value](BuiltPackage& built) {
        writeBE32(built.installer, packageHeaderOffset(built.installer) + field, value);
    };
}

std::function<void(BuiltPackage&)> addToField(std::uint32_t field, std::uint32_t amount)
{
    return [field, amount](BuiltPackage& built) {
        const std::size_t at = packageHeaderOffset(built.installer) + field;
        writeBE32(built.installer, at, readBE32(built.installer, at) + amount);
    };
}

// Byte at of the first page template (its signature "RTT" is at 0; a version-5 template's font
// face length begins at 51) with the bits of flip changed.
std::function<void(BuiltPackage&)> flipTemplateByte(std::size_t at, std::uint8_t flip)
{
    return [at, flip](BuiltPackage& built) {
        const std::uint32_t header = packageHeaderOffset(built.installer);
        const std::uint32_t table = readBE32(built.installer, header + kTemplateTableField);
        built.installer[table + 4 + at] ^= flip;
    };
}

// The last byte of the first language set's table, which the set ends with.
void flipLanguageTableByte(BuiltPackage& built)
{
    const std::uint32_t header = packageHeaderOffset(built.installer);
    const std::uint32_t set = readBE32(built.installer, header + kFirstLanguageSetField);
    built.installer[set + 4 + readBE32(built.installer, set) - 1] ^= 0x01;
}

// The installer file's last three bytes go: its trailer no longer ends it.
void cutTrailer(BuiltPackage& built)
{
    built.installer.resize(built.installer.size() - 3);
}

enum class Layout { OneFile, Volumes };

// What a run through the wizard does on each page and box: Next until the installation page,
// which goes on by itself; a question whether to go on is answered No, the request for a volume
// is cancelled, every other box is acknowledged.
int nextPage(const PageSeen& page, std::size_t)
{
    return page.caption == L"Installing" ? 0 : three_page_wizard::kNext;
}

int refuse(const BoxSeen& box)
{
    if (box.text.find(kNextVolumeText) != std::wstring::npos)
        return IDCANCEL;
    return !box.text.empty() && box.text.back() == L'?' ? IDNO : IDOK;
}

struct DamageCase {
    const char* name;
    // A change of the package's description, then of the bytes built from it.
    std::function<void(nlohmann::json&)> describe;
    std::function<void(BuiltPackage&)> change;
    // The boxes of a run through the wizard ("<volume 3>" stands for that volume file's path,
    // "<dest>" for the destination folder); a silent run shows none.
    std::vector<std::wstring> boxes;
    // Only a package whose packed files go on in volume files has this damage.
    bool volumesOnly = false;
    // Damage only for the wizard: a silent run never reads what is damaged, and installs.
    bool wizardOnly = false;
};

const DamageCase kDamageCases[] = {
    {"FileCountAllOnes", {}, setField(kPackedFileCountField, 0xFFFFFFFFu), {damaged(L"its packed files")}},
    {"FileCountZero", {}, setField(kPackedFileCountField, 0), {damaged(L"its packed files")}},
    {"FileCountOneShort", {}, setField(kPackedFileCountField, 2), {damaged(L"its packed files")}},
    {"FileCountOneMore", {}, setField(kPackedFileCountField, 4), {damaged(L"its packed files")}},
    {"FileCountOfTheFirstFileAlone", {}, setField(kPackedFileCountField, 1), {damaged(L"its packed files")}},
    {"FirstRecordOneByteLater", {}, addToField(kFirstFileRecordField, 1), {damaged(L"its packed files")}},
    {"TemplateCountHuge", {}, setField(kTemplateCountField, 0x40000000u), {damaged(L"its page templates")}},
    {"TemplateSignatureFlipped", {}, flipTemplateByte(1, 0x01), {damaged(L"its page templates")}},
    {"TemplateFontFaceLengthFlipped", {}, flipTemplateByte(51, 0x40), {damaged(L"its page templates")}},
    // A count of 0 is a package without language sets, which is not damaged: the wizard cannot
    // start without one, a silent run loads none (and installs).
    {"LanguageSetCountZero", {}, setField(kLanguageSetCountField, 0), {kNoLanguageSet}, false, true},
    {"LanguageSetCount1000", {}, setField(kLanguageSetCountField, 1000), {damaged(L"its language sets")}},
    {"DefaultLanguageSetNotASet", {}, setField(kDefaultLanguageSetField, 1), {damaged(L"its language sets")}},
    {"LanguageTableByteFlipped", {}, flipLanguageTableByte, {damaged(L"its language sets")}},
    {"SlideshowCount", {}, setField(kSlideshowCountField, 3), {damaged(L"its slideshow")}},
    {"UninstallerLargerThanThePackage", {}, setField(kUninstallerSizeField, 0x7FFFFFFFu),
     {damaged(L"its libraries, images or uninstaller")}},
    // A record's stored size disagrees with the bytes its end offsets enclose: the last file's
    // record says 0 (its file would be installed empty), the split file's one byte short.
    {"StoredSizeZero", [](nlohmann::json& d) { d["files"][2]["storedSize"] = 0u; }, {}, {damaged(L"its packed files")}},
    {"StoredSizeOneShort", [](nlohmann::json& d) { d["files"][1]["storedSize"] = 2999u; }, {},
     {damaged(L"its packed files")}},
    {"TocPastTheEnd", {}, setField(kTocOffsetField, 0x7FFFFFF0u), {kTocNotRead}},
    {"TrailerCut", {}, cutTrailer, {kChecksumMismatch, kTocNotRead}},
    // The last file's member holds data the decoder cannot read: the question whether to skip it
    // is answered No (a silent run takes it as failed), and the run is rolled back.
    {"LastMemberUndecodable", [](nlohmann::json& d) { d["files"][2]["rawBytes"] = "1f8b0800000000000000ff"; }, {},
     {L"<dest>\\three.txt\r\nA file could not be unpacked: the package data is damaged. Skip it and go on?"}},
    // What start-up unpacks does not decode: the uninstaller (which every run unpacks) and the
    // page image (which only a run with pages shows).
    {"UninstallerFailsItsCheck", [](nlohmann::json& d) { d["uninstaller"]["corrupt"] = "crc"; }, {},
     {damaged(L"its libraries, images or uninstaller")}},
    {"PageImageFailsItsCheck", [](nlohmann::json& d) { d["pageImage"] = {{"text", "BM page"}, {"corrupt", "crc"}}; },
     {}, {damaged(L"its libraries, images or uninstaller")}},
    {"MiddleVolumeLonger", {}, [](BuiltPackage& built) { built.volumes[0].push_back(0); },
     {damaged(L"its packed files")}, true},
    {"LastVolumeLonger", {}, [](BuiltPackage& built) { built.volumes[1].push_back(0); }, {damaged(L"its packed files")},
     true},
    {"LastVolumeCut", {}, [](BuiltPackage& built) { built.volumes[1].pop_back(); }, {damaged(L"its packed files")}, true},
    // The volume is asked for, and the request cancelled.
    {"VolumeMissing", {}, [](BuiltPackage& built) { built.volumes.pop_back(); },
     {L"Setup needs the next part of the package, <volume 3>. Please make sure that it lies beside the setup "
      L"program. Click OK to go on, or Browse to look for it."},
     true},
};

struct DamagedRun {
    const DamageCase* damage;
    Layout layout;
};

std::vector<DamagedRun> damagedRuns()
{
    std::vector<DamagedRun> runs;
    for (const Layout layout : {Layout::OneFile, Layout::Volumes})
        for (const DamageCase& c : kDamageCases)
            if (layout == Layout::Volumes || !c.volumesOnly)
                runs.push_back({&c, layout});
    return runs;
}

class DamagedPackage : public InstallerTestFolder {
protected:
    DamagedPackage() : InstallerTestFolder("dravell_damaged_", SetupWindows::Unmanaged) {}
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, productKey().c_str());
        InstallerTestFolder::TearDown();
    }

    std::string productKey() const { return "Software\\KvDamaged_" + testName(); }
    fs::path destination() const { return folder_ / "dest"; }

    // Three files, a registry value, an uninstaller, the three-page wizard and its language set;
    // with volumes the second file runs from the installer through volume 2 into volume 3.
    nlohmann::json description(Layout layout) const
    {
        nlohmann::json d;
        auto& settings = d["toc"]["settings"];
        settings["productName"] = "Damaged";
        settings["installDir"] = destination().string();
        settings["uninstallerName"] = "<InstallDir>\\uninst.exe";
        d["toc"]["registry"]["HKEY_CURRENT_USER"]["subkeys"] = {
            {{"name", productKey()}, {"values", {{{"name", "Folder"}, {"data", "<InstallDir>"}, {"type", 2u}}}}}};
        // A failed run is undone by the package's uninstaller, which leaves nothing behind.
        d["uninstaller"] = {{"file", std::string("Z:") + KORVANEL_UNINSTALL_EXE}};
        three_page_wizard::addTo(d);
        nlohmann::json& lines = d["languageSets"]["sets"][0]["lines"];
        lines[121] = "Setup needs the next part of the package, %s.";
        lines[123] = "Please make sure that it lies beside the setup program.";
        lines[124] = "Click OK to go on, or Browse to look for it.";
        lines[154] = "A file could not be unpacked: %s. Skip it and go on?";
        lines[155] = "the package data is damaged";
        d["files"] = {{{"name", "<InstallDir>\\one.txt"}, {"text", "one"}},
                      {{"name", "<InstallDir>\\sub\\two.txt"}, {"text", std::string(3000, '2')}, {"storage", "raw"}},
                      {{"name", "<InstallDir>\\three.txt"}, {"text", std::string(2000, '3')}}};
        if (layout == Layout::Volumes)
            d["files"][1]["split"] = {1000, 1000};
        giveOwnProduct(d);
        return d;
    }

    std::wstring writeDamagedSetup(const DamageCase& c, Layout layout) const
    {
        nlohmann::json d = description(layout);
        if (c.describe)
            c.describe(d);
        BuiltPackage built = buildPackage(readWholeFile(fs::path(installerProgramPath()).string()), d);
        if (layout == Layout::Volumes && built.volumes.size() != 2)
            ADD_FAILURE() << "the second file should go on in two volume files";
        if (c.change)
            c.change(built);
        const fs::path setup = folder_ / setupName_;
        writePackageFiles(setup.string(), built);
        return setup.wstring();
    }

    // Everything the package may change: the test's folder (the destination, the setup with its
    // volumes and the installer's temporary folder) and the product's key.
    std::string machineState() const
    {
        std::string state;
        for (const auto& [path, what] : fileTree(folder_))
            state += path + " " + what + "\n";
        return state + "key: " + registryKey(HKEY_CURRENT_USER, productKey().c_str()) + "\n";
    }

    WizardWalk walk(const std::wstring& setup) const { return walkWizard(setup, L"", tempFolder(), nextPage, refuse); }
};

class DamagedPackages : public DamagedPackage, public ::testing::WithParamInterface<DamagedRun> {};
class WholePackage : public DamagedPackage, public ::testing::WithParamInterface<Layout> {};

} // namespace

// The undamaged package installs silently and through the wizard: the damage of each row is all
// that stops it.
TEST_P(WholePackage, InstallsSilentlyAndThroughTheWizard)
{
    const std::wstring setup = writeDamagedSetup({"Whole", {}, {}, {}}, GetParam());
    const std::string before = machineState();
    const InstallerRun silent = runInstallerProcess(setup, L"/SILENT", tempFolder());
    ASSERT_TRUE(silent.finished);
    EXPECT_EQ(silent.exitCode, 1u);
    EXPECT_TRUE(silent.boxTexts.empty());
    EXPECT_EQ(readWholeFile((destination() / "sub" / "two.txt").string()), bytesOf(std::string(3000, '2')));
    EXPECT_TRUE(fs::exists(destination() / "three.txt"));
    EXPECT_NE(registryValue(HKEY_CURRENT_USER, productKey().c_str(), "Folder"), "<missing>");

    fs::remove_all(destination());
    RegDeleteTreeA(HKEY_CURRENT_USER, productKey().c_str());
    ASSERT_EQ(machineState(), before);
    const WizardWalk wizard = walk(setup);
    ASSERT_TRUE(wizard.finished) << describeWalk(wizard);
    EXPECT_EQ(wizard.exitCode, 1u) << describeWalk(wizard);
    EXPECT_TRUE(wizard.boxes.empty()) << describeWalk(wizard);
    EXPECT_EQ(readWholeFile((destination() / "sub" / "two.txt").string()), bytesOf(std::string(3000, '2')));
    EXPECT_TRUE(fs::exists(destination() / "three.txt"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, WholePackage, ::testing::Values(Layout::OneFile, Layout::Volumes),
                         [](const auto& info) { return info.param == Layout::OneFile ? "OneFile" : "Volumes"; });

TEST_P(DamagedPackages, AreRefusedAndLeaveEverythingAsItWas)
{
    const DamagedRun& run = GetParam();
    const std::wstring setup = writeDamagedSetup(*run.damage, run.layout);
    const std::string before = machineState();

    if (!run.damage->wizardOnly) {
        const InstallerRun silent = runInstallerProcess(setup, L"/SILENT", tempFolder());
        ASSERT_TRUE(silent.finished);
        EXPECT_EQ(silent.exitCode, 0u);
        EXPECT_TRUE(silent.boxTexts.empty());
        EXPECT_EQ(machineState(), before);
    }

    const WizardWalk wizard = walk(setup);
    ASSERT_TRUE(wizard.finished) << describeWalk(wizard);
    EXPECT_EQ(wizard.exitCode, 0u) << describeWalk(wizard);
    std::vector<std::wstring> boxes;
    for (const BoxSeen& box : wizard.boxes)
        boxes.push_back(unwrapped(box.text));
    std::vector<std::wstring> expected = run.damage->boxes;
    const std::wstring volume3 = fs::path(volumePath(fs::path(setup).string(), 3)).wstring();
    for (std::wstring& text : expected) {
        if (const std::size_t at = text.find(L"<volume 3>"); at != std::wstring::npos)
            text.replace(at, 10, volume3);
        if (const std::size_t at = text.find(L"<dest>"); at != std::wstring::npos)
            text.replace(at, 6, destination().wstring());
    }
    EXPECT_EQ(boxes, expected) << describeWalk(wizard);
    EXPECT_EQ(machineState(), before);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedPackages, ::testing::ValuesIn(damagedRuns()), [](const auto& info) {
    return std::string(info.param.layout == Layout::OneFile ? "OneFile_" : "Volumes_") + info.param.damage->name;
});

namespace {

// The setup's dialog image is shown only when it decodes, so the whole-package check lets one
// that does not through: the question whether to go on without it names it as the package does
// (not by the temporary file it was going to), in the wizard's language, and so is the reason
// when the language set has no line of its own for it.
struct SetupMemberCase {
    const char* name;
    unsigned langId;
    const char* question;
    const wchar_t* asked;
};

const SetupMemberCase kEnglishSetupMember{
    "English", 0x409, "A file could not be unpacked: %s. Skip it and go on?",
    L"The setup's dialog image\r\nA file could not be unpacked: Invalid input. Skip it and go on?"};
const SetupMemberCase kGermanSetupMember{
    "German", 0x407, "Eine Datei konnte nicht entpackt werden: %s. Überspringen und fortfahren?",
    L"Das Dialogbild des Setups\r\nEine Datei konnte nicht entpackt werden: die Paketdaten sind beschädigt. "
    L"Überspringen und fortfahren?"};

class DamagedSetupMember : public DamagedPackage, public ::testing::WithParamInterface<SetupMemberCase> {};

} // namespace

TEST_P(DamagedSetupMember, IsNamedInTheQuestionAsThePackageCallsIt)
{
    const SetupMemberCase& c = GetParam();
    const auto describe = [&c](nlohmann::json& d) {
        d["dialogImage"] = {{"rawBytes", "1f8b0800000000000000ff"}};
        d["languageSets"]["sets"][0]["langId"] = c.langId;
        d["languageSets"]["sets"][0]["lines"][154] = c.question;
        d["languageSets"]["sets"][0]["lines"][155] = "";
    };
    const std::wstring setup = writeDamagedSetup({c.name, describe, {}, {}}, Layout::OneFile);
    const WizardWalk wizard = walk(setup);
    ASSERT_TRUE(wizard.finished) << describeWalk(wizard);
    EXPECT_EQ(wizard.exitCode, 0u) << describeWalk(wizard);
    ASSERT_FALSE(wizard.boxes.empty()) << describeWalk(wizard);
    EXPECT_EQ(unwrapped(wizard.boxes[0].text), c.asked);
    EXPECT_FALSE(fs::exists(destination()));
}

// A suite (and a process) for each language.
INSTANTIATE_TEST_SUITE_P(English, DamagedSetupMember, ::testing::Values(kEnglishSetupMember),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(German, DamagedSetupMember, ::testing::Values(kGermanSetupMember),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A dialog image whose data does not decode, met through the wizard with the question
// whether to go on without it answered No (the installer ends) or Yes (it installs without the
// image), or in a silent run (which shows no image).
enum class DialogImageRun { AnsweredNo, AnsweredYes, Silent };

class DamagedDialogImage : public DamagedPackage, public ::testing::WithParamInterface<DialogImageRun> {};

} // namespace

TEST_P(DamagedDialogImage, LeavesNothingOfTheSetupInTheTemporaryFolder)
{
    const auto describe = [](nlohmann::json& d) {
        d["dialogImage"] = {{"rawBytes", "1f8b0800000000000000ff"}};
    };
    const std::wstring setup = writeDamagedSetup({"DialogImage", describe, {}, {}}, Layout::OneFile);
    const DialogImageRun run = GetParam();
    if (run == DialogImageRun::Silent) {
        const InstallerRun silent = runInstallerProcess(setup, L"/SILENT", tempFolder());
        ASSERT_TRUE(silent.finished);
        EXPECT_EQ(silent.exitCode, 1u);
    } else {
        const int answer = run == DialogImageRun::AnsweredYes ? IDYES : IDNO;
        const WizardWalk wizard = walkWizard(setup, L"", tempFolder(), nextPage, [answer](const BoxSeen& box) {
            return !box.text.empty() && box.text.back() == L'?' ? answer : IDOK;
        });
        ASSERT_TRUE(wizard.finished) << describeWalk(wizard);
        ASSERT_FALSE(wizard.boxes.empty()) << describeWalk(wizard);
        EXPECT_NE(wizard.boxes[0].text.find(L"The setup's dialog image"), std::wstring::npos) << describeWalk(wizard);
        EXPECT_EQ(wizard.exitCode, run == DialogImageRun::AnsweredYes ? 1u : 0u) << describeWalk(wizard);
    }
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(folder_ / "temp"))
        left.push_back(item.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Runs, DamagedDialogImage,
                         ::testing::Values(DialogImageRun::AnsweredNo, DialogImageRun::AnsweredYes,
                                           DialogImageRun::Silent),
                         [](const auto& info) {
                             switch (info.param) {
                             case DialogImageRun::AnsweredNo: return "AnsweredNo";
                             case DialogImageRun::AnsweredYes: return "AnsweredYes";
                             case DialogImageRun::Silent: break;
                             }
                             return "Silent";
                         });
