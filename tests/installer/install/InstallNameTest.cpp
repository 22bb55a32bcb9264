// Install paths from record names: variables replaced in full passes, doubled backslashes,
// components that could leave the folder.
#include "installer/install/InstallName.h"

#include "installer/variables/VariableApi.h"
#include "installer/variables/VariableTestSupport.h"

#include <gtest/gtest.h>

TEST(InstallName, DoubledBackslashesCollapseAfterTheNetworkPrefix)
{
    // Pairs of backslashes fold to one each, except the two that open a network path: the third
    // case's run of four becomes two, not one, and a lone backslash or empty text comes back
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\\\Program Files\\\\App\\a.dll", "C:\\Program Files\\App\\a.dll"},
        {"\\\\server\\share\\\\dir\\x", "\\\\server\\share\\dir\\x"},
        {"C:\\a\\\\\\\\b", "C:\\a\\\\b"},
        {"", ""},
        {"\\", "\\"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(collapseDoubleBackslashes(in), out) << in;
}

TEST(InstallName, DotComponentsAreFound)
{
    EXPECT_TRUE(hasRelativeComponent("C:\\App\\..\\Windows\\x.dll"));
    EXPECT_TRUE(hasRelativeComponent("C:\\App\\.\\x.dll"));
    EXPECT_TRUE(hasRelativeComponent("C:/App/../x"));
    EXPECT_TRUE(hasRelativeComponent(".."));
    // Dots count only as a whole component: "..x", "x..dll" and "..." are ordinary names, and a
    // network prefix's doubled backslashes are not an empty component.
    EXPECT_FALSE(hasRelativeComponent("C:\\App\\..x\\x..dll"));
    EXPECT_FALSE(hasRelativeComponent("C:\\App\\...\\x"));
    EXPECT_FALSE(hasRelativeComponent("\\\\server\\share\\x"));
}

TEST(InstallName, FolderIsEverythingBeforeTheLastSeparator)
{
    EXPECT_EQ(folderOf("C:\\App\\sub\\a.txt"), "C:\\App\\sub");
    EXPECT_EQ(folderOf("/tmp/a/b"), "/tmp/a");
    // A name without any separator has an empty folder.
    EXPECT_EQ(folderOf("a.txt"), "");
}

TEST(InstallName, PackedFileNamesTakeTwoFullPassesBesideFilesOne)
{
    const CleanVariableState clean;
    gInstallerContext.userName = ByteString("Ana");
    gPackageToc.installDir = ByteString("X:\\App");
    setVariableText("<DataDir>", "<InstallDir>\\data");
    setVariableText("<Edition>", "Home");
    setVariableText("<Nested>", "<Deeper>");
    setVariableText("<Deeper>", "<Deepest>");
    struct Case {
        const char* text;
        int passes;
        const char* expanded;
    };
    // Traced: <DataDir> becomes <InstallDir>\data in the first pass and X:\App\data in the second,
    // so the one-pass beside-file case keeps <InstallDir>; <Nested> goes to <Deeper> then
    // <Deepest> and stops there; in a<b<Edition>> only the innermost complete name is replaced.
    const Case cases[] = {
        // A user variable whose value names a built-in name: the second pass replaces it.
        {"<DataDir>\\f.txt", kPackedFileNamePasses, "X:\\App\\data\\f.txt"},
        {"<DataDir>\\f.txt", kBesideFileNamePasses, "<InstallDir>\\data\\f.txt"},
        {"<InstallDir>\\<UserName>\\<Edition>.txt", kPackedFileNamePasses, "X:\\App\\Ana\\Home.txt"},
        // Names nobody defines stay; a value still naming a variable after two passes stays too.
        {"X:\\<Unknown>\\a<b<Edition>>", kPackedFileNamePasses, "X:\\<Unknown>\\a<bHome>"},
        {"<Nested>", kPackedFileNamePasses, "<Deepest>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandName(c.text, c.passes), c.expanded) << c.text << ", " << c.passes << " passes";
}
