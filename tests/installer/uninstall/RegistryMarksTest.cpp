// The registry part of the uninstall data read back (as every merge reads it): each key and value
// keeps the mark it was written with, so that an uninstaller after a merge removes what the
// installation made and nothing that was there before.
#include "UninstallTestSupport.h"

#include "installer/state/UninstallLists.h"
#include "installer/uninstall/RegistryTrees.h"
#include "installer/uninstall/UninstallCommit.h"
#include "installer/uninstall/UninstallMerge.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace uninstall_reader;

struct ValueEntry {
    const char* name;
    std::uint32_t resultFlags;
    std::uint32_t action;
};

// A key entry as the registry phase leaves it: state 3 made, 2 there before; firstCreated as the
// registry writer records it for a name of several keys.
struct KeyEntry {
    const char* name;
    std::int32_t state;
    std::uint32_t action;
    std::int32_t firstCreated;
    std::vector<ValueEntry> values;
    std::vector<KeyEntry> subkeys;
};

// What the uninstaller does with each key ("HKCU\Software\Odd") and value ("...|Level"): its
// flags, bit 0 meaning made (or to go). The keys above the last of a stored name of several are
// kept: the uninstaller removes only a name's last key.
using Marks = std::map<std::string, std::uint32_t>;

struct Case {
    const char* what;
    // Below HKEY_CURRENT_USER.
    std::vector<KeyEntry> keys;
    std::vector<ValueEntry> rootValues;
    // Keys the plug-in logged, "root\path".
    std::vector<const char*> loggedKeys;
    Marks marks;
};

const Case kCases[] = {
    {"one path, only its last key made",
     {{"Software\\Odd\\Deeper", 3, 0, 2, {{"Level", 3, 0}}, {}}},
     {},
     {},
     {{"HKCU\\Software", 0}, {"HKCU\\Software\\Odd", 0}, {"HKCU\\Software\\Odd\\Deeper", 1},
      {"HKCU\\Software\\Odd\\Deeper|Level", 1}}},
    {"one path, all of it there",
     {{"Software\\Odd\\Deeper", 2, 0, -1, {{"Level", 3, 0}}, {}}},
     {},
     {},
     {{"HKCU\\Software", 0}, {"HKCU\\Software\\Odd", 0}, {"HKCU\\Software\\Odd\\Deeper", 0},
      {"HKCU\\Software\\Odd\\Deeper|Level", 1}}},
    {"one path, made from its middle on",
     {{"Software\\Odd\\Deeper", 3, 0, 1, {}, {}}},
     {},
     {},
     {{"HKCU\\Software", 0}, {"HKCU\\Software\\Odd", 1}, {"HKCU\\Software\\Odd\\Deeper", 1}}},
    {"one path, every key made",
     {{"Software\\Odd\\Deeper", 3, 0, 0, {}, {}}},
     {},
     {},
     {{"HKCU\\Software", 1}, {"HKCU\\Software\\Odd", 1}, {"HKCU\\Software\\Odd\\Deeper", 1}}},
    {"paths whose last key goes with all it holds, is emptied, or goes though it was there",
     {{"Odd1\\Tree", 3, 3, 1, {}, {}}, {"Odd2\\Emptied", 3, 4, 1, {}, {}}, {"Odd3\\Removed", 2, 2, -1, {}, {}}},
     {},
     {},
     {{"HKCU\\Odd1", 0}, {"HKCU\\Odd1\\Tree", 9}, {"HKCU\\Odd2", 0}, {"HKCU\\Odd2\\Emptied", 5}, {"HKCU\\Odd3", 0},
      {"HKCU\\Odd3\\Removed", 3}}},
    {"nested entries, one of them a path",
     {{"Software",
       2,
       0,
       -1,
       {},
       {{"Vendor",
         3,
         0,
         -1,
         {{"Path", 3, 0}},
         {{"Product", 3, 3, -1, {{"Version", 3, 2}}, {}}, {"Common\\Data", 3, 0, 1, {}, {}}}}}}},
     {},
     {},
     {{"HKCU\\Software", 0}, {"HKCU\\Software\\Vendor", 1}, {"HKCU\\Software\\Vendor|Path", 1},
      {"HKCU\\Software\\Vendor\\Product", 9}, {"HKCU\\Software\\Vendor\\Product|Version", 1},
      {"HKCU\\Software\\Vendor\\Common", 0}, {"HKCU\\Software\\Vendor\\Common\\Data", 1}}},
    {"shared parents",
     {{"Software\\Odd\\Deeper", 3, 0, 2, {}, {}},
      {"Software\\Vendor\\A", 3, 0, 2, {}, {}},
      {"Software\\Vendor\\B", 2, 0, -1, {}, {}},
      {"Software\\Made\\C", 3, 0, 1, {}, {}},
      {"software\\made\\D", 3, 0, 2, {}, {}}},
     {},
     {},
     {{"HKCU\\Software", 0}, {"HKCU\\Software\\Odd", 0}, {"HKCU\\Software\\Odd\\Deeper", 1},
      {"HKCU\\Software\\Vendor", 0}, {"HKCU\\Software\\Vendor\\A", 1}, {"HKCU\\Software\\Vendor\\B", 0},
      {"HKCU\\Software\\Made", 1}, {"HKCU\\Software\\Made\\C", 1}, {"HKCU\\Software\\Made\\D", 1}}},
    {"values at several depths",
     {{"Software\\Odd",
       2,
       0,
       -1,
       {{"Mine", 3, 0}, {"NotForTheData", 3, 1}},
       {{"Deeper\\Deepest", 3, 0, 1, {{"Level", 3, 2}, {"Failed", 2, 0}}, {}}}}},
     {{"AtTheRoot", 3, 0}},
     {},
     {{"HKCU|AtTheRoot", 1}, {"HKCU\\Software", 0}, {"HKCU\\Software\\Odd", 0}, {"HKCU\\Software\\Odd|Mine", 1},
      {"HKCU\\Software\\Odd\\Deeper", 0}, {"HKCU\\Software\\Odd\\Deeper\\Deepest", 1},
      {"HKCU\\Software\\Odd\\Deeper\\Deepest|Level", 1}, {"HKCU\\Software\\Odd\\Deeper\\Deepest|Failed", 0}}},
    {"keys the plug-in logged",
     {},
     {},
     {"-2147483646\\Software\\Plug\\Sub"},
     {{"HKLM\\Software", 3}, {"HKLM\\Software\\Plug", 3}, {"HKLM\\Software\\Plug\\Sub", 3}}},
};

const char* const kRootNames[] = {"HKCR", "HKCU", "HKLM", "HKU"};

RegistryValue valueOf(const ValueEntry& entry)
{
    RegistryValue value;
    value.name = ByteString(entry.name);
    value.resultFlags = entry.resultFlags;
    value.flags = entry.action;
    return value;
}

// allThere: as a second run over the same machine finds the keys.
RegistryNode keyOf(const KeyEntry& entry, bool allThere)
{
    RegistryNode key;
    key.name = ByteString(entry.name);
    key.state = allThere ? 2 : entry.state;
    key.flags = entry.action;
    key.firstCreatedKey = allThere ? -1 : entry.firstCreated;
    for (const ValueEntry& value : entry.values)
        key.values.push_back(valueOf(value));
    for (const KeyEntry& subkey : entry.subkeys)
        key.subkeys.push_back(keyOf(subkey, allThere));
    return key;
}

// The run's registry trees and the plug-in's log, as the case describes them.
void givenRun(const Case& c, bool allThere = false)
{
    gUninstallLog.treeBuilt = true;
    RegistryNode& user = gPackageToc.registryRoots[1];
    for (const ValueEntry& value : c.rootValues)
        user.values.push_back(valueOf(value));
    for (const KeyEntry& key : c.keys)
        user.subkeys.push_back(keyOf(key, allThere));
    for (const char* logged : c.loggedKeys)
        addListEntry(logged, gUninstallLog.keys);
}

void collectMarks(const Key& node, const std::string& path, Marks& marks)
{
    for (const Value& value : node.values)
        marks[path + "|" + value.name] |= value.flags;
    for (const Key& key : node.keys) {
        std::string keyPath = path;
        std::size_t from = 0;
        for (std::size_t slash; (slash = key.name.find('\\', from)) != std::string::npos; from = slash + 1) {
            keyPath += "\\" + key.name.substr(from, slash - from);
            marks[keyPath] |= 0;
        }
        keyPath += "\\" + key.name.substr(from);
        marks[keyPath] |= key.flags;
        collectMarks(key, keyPath, marks);
    }
}

// The marks of the four root trees in bytes written by writeRegistryTree.
Marks marksOf(const std::string& trees)
{
    Cursor in(trees);
    Marks marks;
    for (const char* name : kRootNames) {
        Key root;
        readNode(in, root);
        collectMarks(root, name, marks);
    }
    EXPECT_TRUE(in.atEnd());
    return marks;
}

std::string writeTrees()
{
    addLoggedRegistry();
    ByteString out;
    for (RegistryNode& root : gPackageToc.registryRoots)
        writeRegistryTree(out, root);
    return bytesOf(out);
}

void readTrees(const std::string& trees)
{
    const ByteString data(reinterpret_cast<const std::uint8_t*>(trees.data()), static_cast<std::uint32_t>(trees.size()));
    std::uint32_t position = 0;
    for (RegistryNode& root : gPackageToc.registryRoots)
        ASSERT_TRUE(readRegistryTree(root, data, &position));
    EXPECT_EQ(position, data.length());
}

class RegistryMarks : public UninstallTest {
protected:
    std::string storedTrees() const { return parseUninstallerFile(readFile(uninstaller())).registryBytes; }
};

} // namespace

TEST_F(RegistryMarks, WrittenReadBackAndWrittenAgainEveryKeyAndValueKeepsItsMarkAndItsForm)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        resetState();
        givenRun(c);
        const std::string written = writeTrees();
        EXPECT_EQ(marksOf(written), c.marks) << "as written";
        readTrees(written);
        const std::string again = writeTrees();
        EXPECT_EQ(marksOf(again), c.marks) << "written again";
        EXPECT_EQ(again, written);
    }
}

TEST_F(RegistryMarks, TheMergesAfterACommitKeepTheMarksOfWhatTheInstallationMadeAndFound)
{
    // The plug-in's closing steps merge right after the commit with nothing new; a second run
    // over the installation finds every key there and merges its own trees.
    for (const bool secondRun : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + (secondRun ? ", second run" : ", closing steps"));
            resetState();
            std::filesystem::remove(uninstaller());
            givenTemplateProgram();
            givenRun(c);
            ASSERT_TRUE(commitUninstallData(nullptr));
            ASSERT_EQ(marksOf(storedTrees()), c.marks) << "as committed";
            if (secondRun) {
                gUninstallLog.committed = false;
                givenRun(c, true);
                ASSERT_TRUE(commitUninstallData(nullptr));
            } else {
                ASSERT_EQ(mergeUninstallData(), 1);
            }
            EXPECT_EQ(marksOf(storedTrees()), c.marks);
            EXPECT_TRUE(errors.empty());
        }
    }
}
