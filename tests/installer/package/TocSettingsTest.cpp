// The settings at the end of the table of contents: every named setting lands in its field, and
// the switches map onto the option word, the background flags and the required devices in the
// order they are stored.
#include "installer/package/TocTestSupport.h"
#include "installer/text/ByteStringTestSupport.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Checks how readPackageToc spreads the settings object of a table of contents over the toc, the
// installer context, the background style, the system requirements, the slideshow and the flags of
// a TocState. readSettings wraps each settings object as {"toc":{"settings":...}}, so a test
// supplies only the settings it is about, and each case starts from a fresh TocState. One test
// gives every named setting a distinct value and reads each field back. The other tests set one
// switch at a time and expect exactly one bit in the option word, the background flags or the
// devices, with the other words left at zero. The last test checks that the stored silent switch
// can only raise a flag that was already set, never clear it.
int readSettings(const json& settings, TocState& state)
{
    return readPackageToc(json{{"toc", {{"settings", settings}}}}, state);
}

// Every setting a distinct value, so that a field read from its neighbour's place shows.
json distinctSettings()
{
    // Some values sit above the signed 32-bit range (unused 4294967295, destinationRegistryRoot
    // 2147483650, imageX 2147483658). The expectations below check that they arrive unchanged in
    // unsigned fields: for example, 2147483650 comes back as 0x80000002. Negative values such as
    // defaultOverwriteMode -1 and slideshowOffsetX -5 check the signed fields.
    return json::parse(R"({
      "unused": 4294967295, "productId": "kv-piano", "productName": "Korvanel Piano",
      "reportedProductKey": "Maker\\Other", "reportedProductName": "Other Product",
      "installDir": "<ProgramFiles>\\Korvanel", "destinationRegistryRoot": 2147483650,
      "destinationKey": "Software\\Maker\\Korvanel", "destinationValueName": "Path",
      "shortcutDir": "Korvanel", "windowTitle": "Korvanel Setup", "title": "Korvanel",
      "subtitle": "Piano", "footer": "(c) Maker", "programToStart": "<InstallDir>\\Korvanel.exe",
      "readmeToOpen": "<InstallDir>\\readme.txt", "productRegistryRoot": 2147483649,
      "productKey": "Software\\Maker\\Product", "versionValueName": "Version",
      "updatableVersions": "1.0|1.1", "versionToInstall": "1.2", "versionShown": "1.2 beta",
      "pluginSettings": "plugin=1", "languagePageCaption": "Language", "languagePagePrompt": "Choose",
      "languagePageAutoLoad": 1, "uninstallerName": "<InstallDir>\\uninst.exe",
      "uninstallDataSettings": "settings", "topColour": 16711680, "splitColour": 65280,
      "bottomColour": 255, "splitPercent": 40, "imageX": 2147483658, "imageY": 20,
      "titleColour": 1, "titleShadowColour": 16777215, "subtitleColour": 3,
      "subtitleShadowColour": 4, "footerColour": 5,
      "probes": 16383, "cpuMHz": 300, "cpuVendor": 2, "cpuType": 512, "cpuFeatures": 8388608,
      "ramMB": 64, "osFlags": 4, "minBuild9x": 1998, "ntMajor": 5, "ntMinor": 1, "ntServicePack": 2,
      "directX": 524288, "displayWidth": 800, "displayHeight": 600, "displayBits": 16, "dotNet": 2,
      "javaVersion": "1.4", "unusedRequirement1": 91, "unusedRequirement2": 92, "unusedRequirement3": 93,
      "userInfoOptions": 7, "defaultOverwriteMode": -1, "packageOptions": 70,
      "extractorMode": 1, "innerInstallerPath": "<ResourceDir>\\installer\\setup.exe",
      "runFromFolderMode": 2, "systemPageOnlyOnProblems": 3, "autorun": 4, "registryView64": 5,
      "adminRequired": 6, "privilegesQuiet": 7, "thirdFinishItem": "<InstallDir>\\extra.exe",
      "normalInstallFallback": 8, "licenseNextButtonText": 9, "silentRunNeedsLicense": 10,
      "slideshowArea": 2, "slideshowAlignment": 3, "slideshowOffsetX": -5, "slideshowOffsetY": 6,
      "slideshowDuration": 30, "pageAlignment": 4
    })");
}

} // namespace

TEST(TocSettings, EveryNamedSettingLandsInItsField)
{
    TocState s;
    // No setting in distinctSettings names these three fields. The expectations further down show
    // that the read overwrites them anyway: systemProbesState goes from 9 to 0,
    // languagePreselection from 3 to -1, and installationType from 4 to 2.
    s.context.systemProbesState = 9;
    s.toc.languagePreselection = 3;
    s.toc.installationType = 4;
    // ASSERT rather than EXPECT, so that none of the field checks run on a table that failed to
    // read.
    ASSERT_EQ(readSettings(distinctSettings(), s), kTocRead);

    const PackageToc& t = s.toc;
    EXPECT_EQ(str(t.productId), "kv-piano");
    EXPECT_EQ(str(t.productName), "Korvanel Piano");
    EXPECT_EQ(str(t.reportedProductKey), "Maker\\Other");
    EXPECT_EQ(str(t.reportedProductName), "Other Product");
    EXPECT_EQ(str(t.installDir), "<ProgramFiles>\\Korvanel");
    // 2147483650 in the settings is 0x80000002 here, so the full unsigned value is kept.
    EXPECT_EQ(t.destinationRegistryRoot, 0x80000002u);
    EXPECT_EQ(str(t.destinationKey), "Software\\Maker\\Korvanel");
    EXPECT_EQ(str(t.destinationValueName), "Path");
    EXPECT_EQ(str(t.shortcutDir), "Korvanel");
    EXPECT_EQ(t.productRegistryRoot, 0x80000001u);
    EXPECT_EQ(str(t.productKey), "Software\\Maker\\Product");
    EXPECT_EQ(str(t.versionValueName), "Version");
    EXPECT_EQ(str(t.updatableVersions), "1.0|1.1");
    EXPECT_EQ(str(t.versionToInstall), "1.2");
    EXPECT_EQ(str(t.versionShown), "1.2 beta");
    EXPECT_EQ(str(t.pluginSettings), "plugin=1");
    EXPECT_EQ(str(t.languagePageCaption), "Language");
    EXPECT_EQ(str(t.languagePagePrompt), "Choose");
    EXPECT_EQ(t.languagePageAutoLoad, 1);
    // The setting is named uninstallerName but lands in uninstallerNameTemplate. The setting key
    // and the field name differ here.
    EXPECT_EQ(str(t.uninstallerNameTemplate), "<InstallDir>\\uninst.exe");
    EXPECT_EQ(str(t.uninstallDataSettings), "settings");
    EXPECT_EQ(t.extractorMode, 1);
    EXPECT_EQ(str(t.innerInstallerPath), "<ResourceDir>\\installer\\setup.exe");
    EXPECT_EQ(t.runFromFolderMode, 2);
    EXPECT_EQ(t.autorun, 4);
    EXPECT_EQ(t.registryView64, 5);
    EXPECT_EQ(t.privilegesQuiet, 7);
    EXPECT_EQ(t.normalInstallFallback, 8);
    EXPECT_EQ(t.licenseNextButtonText, 9);
    EXPECT_EQ(t.silentRunNeedsLicense, 10);
    // These are the values the read leaves in place of the 3 and 4 set before it.
    EXPECT_EQ(t.languagePreselection, -1);
    EXPECT_EQ(t.installationType, 2);

    const InstallerContext& c = s.context;
    EXPECT_EQ(str(c.programToStart), "<InstallDir>\\Korvanel.exe");
    EXPECT_EQ(str(c.readmeToOpen), "<InstallDir>\\readme.txt");
    // The context also takes several settings that are not in the toc, such as userInfoOptions,
    // the overwrite mode and packageOptions 70. packageOptions is a field separate from the option
    // word.
    EXPECT_EQ(c.userInfoOptions, 7u);
    EXPECT_EQ(c.defaultOverwriteMode, -1);
    EXPECT_EQ(c.packageOptions, 70u);
    EXPECT_EQ(c.systemPageOnlyOnProblems, 3);
    // The 9 set before the read is back to 0, although no setting by this name was given.
    EXPECT_EQ(c.systemProbesState, 0);
    // The setting javaVersion is stored as minimumJavaVersion.
    EXPECT_EQ(str(c.minimumJavaVersion), "1.4");
    EXPECT_EQ(str(c.thirdFinishItem), "<InstallDir>\\extra.exe");
    // distinctSettings has no optionSwitches, destinationFromRegistry or thirdFinishItemSwitch, so
    // the option word stays 0. For the same reason the background flags and the devices below also
    // stay 0, since no switch setting is given for them.
    EXPECT_EQ(c.optionWord, 0u);

    const BackgroundStyle& b = s.background;
    EXPECT_EQ(str(b.windowTitle), "Korvanel Setup");
    EXPECT_EQ(str(b.title), "Korvanel");
    EXPECT_EQ(str(b.subtitle), "Piano");
    EXPECT_EQ(str(b.footer), "(c) Maker");
    EXPECT_EQ(b.topColour, 0xFF0000u);
    EXPECT_EQ(b.splitColour, 0x00FF00u);
    EXPECT_EQ(b.bottomColour, 0x0000FFu);
    EXPECT_EQ(b.splitPercent, 40u);
    // 2147483658 arrives as 0x8000000A, with its top bit intact.
    EXPECT_EQ(b.imageX, 0x8000000Au);
    EXPECT_EQ(b.imageY, 20u);
    EXPECT_EQ(b.titleColour, 1u);
    EXPECT_EQ(b.titleShadowColour, 0xFFFFFFu);
    EXPECT_EQ(b.subtitleColour, 3u);
    EXPECT_EQ(b.subtitleShadowColour, 4u);
    EXPECT_EQ(b.footerColour, 5u);
    EXPECT_EQ(b.flags, 0u);

    const SystemRequirements& r = s.requirements;
    EXPECT_EQ(r.probes, 0x3FFFu);
    EXPECT_EQ(r.cpuMHz, 300u);
    EXPECT_EQ(r.cpuVendor, 2u);
    EXPECT_EQ(r.cpuType, 512u);
    EXPECT_EQ(r.cpuFeatures, 0x800000u);
    EXPECT_EQ(r.ramMB, 64u);
    EXPECT_EQ(r.osFlags, 4u);
    EXPECT_EQ(r.minBuild9x, 1998u);
    EXPECT_EQ(r.ntMajor, 5u);
    EXPECT_EQ(r.ntMinor, 1u);
    EXPECT_EQ(r.ntServicePack, 2u);
    EXPECT_EQ(r.directX, 0x80000u);
    EXPECT_EQ(r.displayWidth, 800u);
    EXPECT_EQ(r.displayHeight, 600u);
    EXPECT_EQ(r.displayBits, 16u);
    EXPECT_EQ(r.dotNet, 2u);
    EXPECT_EQ(r.devices, 0u);
    // adminRequired is kept among the requirements, while systemPageOnlyOnProblems goes to the
    // context.
    EXPECT_EQ(r.adminRequired, 6u);

    EXPECT_EQ(s.slideshow.area, 2);
    EXPECT_EQ(s.slideshow.alignment, 3);
    EXPECT_EQ(s.slideshow.offsetX, -5);
    EXPECT_EQ(s.slideshow.offsetY, 6);
    EXPECT_EQ(s.slideshow.durationSeconds, 30);
    EXPECT_EQ(s.slideshow.pageAlignment, 4);
    // There is no "silent" key in the settings, so the flag keeps its default of false.
    EXPECT_FALSE(s.flags.silent);
}

TEST(TocSettings, EachStoredSwitchSetsItsOwnOptionBit)
{
    // The stored switch positions: 17 switches for bits 0-16, the silent switch (not an option
    // bit), then ten switches for bits 17, 18, 19, 20, 22, 23, 24, 25, 26, 28. Bits 21 and 27
    // come from settings of their own.
    const std::uint32_t laterBits[] = {17, 18, 19, 20, 22, 23, 24, 25, 26, 28};
    // Each pass switches on a single position of the 27-entry optionSwitches array. The silent
    // switch is not one of these entries; it has its own setting. Worked examples: position 5
    // gives bit 5, position 21 gives laterBits[4] = 22, and position 26 gives laterBits[9] = 28.
    for (int position = 0; position < 27; ++position) {
        const std::uint32_t expectedBit = position < 17 ? position : laterBits[position - 17];
        // The array holds a one-hot list of booleans, so any stray bit in the result belongs to
        // the wrong position.
        json switches = json::array();
        for (int i = 0; i < 27; ++i)
            switches.push_back(i == position);
        TocState s;
        ASSERT_EQ(readSettings(json{{"optionSwitches", switches}}, s), kTocRead);
        // The comparison is exact, so a switch that also set a neighbouring bit would fail here.
        EXPECT_EQ(s.context.optionWord, 1u << expectedBit) << "stored switch " << position;
        // Turning an option switch on must never make the run silent.
        EXPECT_FALSE(s.flags.silent) << "stored switch " << position;
    }
    const struct {
        const char* setting;
        std::uint32_t bit;
    } named[] = {{"destinationFromRegistry", 21}, {"thirdFinishItemSwitch", 27}};
    // These two settings are given as plain numbers rather than as array entries, and each must
    // set only its own bit.
    for (const auto& n : named) {
        TocState s;
        ASSERT_EQ(readSettings(json{{n.setting, 1}}, s), kTocRead);
        EXPECT_EQ(s.context.optionWord, 1u << n.bit) << n.setting;
    }
    TocState all;
    json allSwitches = json::array();
    for (int i = 0; i < 27; ++i)
        allSwitches.push_back(true);
    // The named settings are given as 7 and true, so any non-zero number or a boolean counts as
    // on.
    ASSERT_EQ(readSettings(json{{"optionSwitches", allSwitches}, {"destinationFromRegistry", 7},
                                {"thirdFinishItemSwitch", true}},
                           all),
              kTocRead);
    // The 27 stored switches plus bits 21 and 27 give 29 distinct bits, 0 to 28, which is
    // 0x1FFFFFFF. This shows that no two settings share a bit.
    EXPECT_EQ(all.context.optionWord, 0x1FFFFFFFu);
}

TEST(TocSettings, BackgroundAndDeviceSwitchesSetTheirBits)
{
    // Each row names the word its setting should reach and the single bit it should set there. The
    // background rows use 0x1 to 0x10 and 0x40; no row here sets 0x20.
    const struct {
        const char* setting;
        bool isBackgroundFlag;
        std::uint32_t expected;
    } cases[] = {
        {"backgroundFullScreen", true, 0x1},
        {"backgroundDrawn", true, 0x2},
        {"backgroundStretchImage", true, 0x4},
        {"backgroundTileImage", true, 0x8},
        {"backgroundCaption", true, 0x10},
        {"backgroundTransparentImage", true, 0x40},
        {"needsJoystick", false, 0x1},
        {"needsSoundOutput", false, 0x2},
        {"needsMidiOutput", false, 0x4},
    };
    for (const auto& c : cases) {
        TocState s;
        ASSERT_EQ(readSettings(json{{c.setting, 1}}, s), kTocRead) << c.setting;
        const std::uint32_t background = s.background.flags;
        const std::uint32_t devices = s.requirements.devices;
        // The word chosen by the row must equal the expected bit, and the other word must stay 0.
        // This catches a switch that is written into the wrong word.
        EXPECT_EQ(c.isBackgroundFlag ? background : devices, c.expected) << c.setting;
        EXPECT_EQ(c.isBackgroundFlag ? devices : background, 0u) << c.setting;
        // Neither background nor device switches may touch the option word.
        EXPECT_EQ(s.context.optionWord, 0u) << c.setting;
    }
}

// Only the stored switch makes the package silent by itself: it then never shows a page.
TEST(TocSettings, TheSilentSwitchTurnsSilentModeOnButNeverOff)
{
    // The rows list all four combinations: the flag before the read and the stored switch. The
    // expected result is their OR.
    const struct {
        bool fromCommandLine;
        bool stored;
        bool expected;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const auto& c : cases) {
        TocState s;
        // The value set before the read plays the part of a silent flag already given on the
        // command line.
        s.flags.silent = c.fromCommandLine;
        ASSERT_EQ(readSettings(json{{"silent", c.stored}}, s), kTocRead);
        EXPECT_EQ(s.flags.silent, c.expected) << c.fromCommandLine << c.stored;
        // Silent is kept apart from the option word, so setting it leaves the word at 0.
        EXPECT_EQ(s.context.optionWord, 0u);
    }
}
