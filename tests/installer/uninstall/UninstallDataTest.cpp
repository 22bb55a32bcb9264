// The uninstall data as its own reader sees it: body line, sections newest first, the registry
// trees with their flags, and the header with the uninstaller's page and images.
#include "UninstallTestSupport.h"

#include "PackageBuilder.h"
#include "TemplateWriter.h"
#include "installer/package/MemoryPackageSource.h"
#include "installer/package/PackageLocate.h"
#include "installer/state/UninstallLists.h"
#include "installer/uninstall/UninstallData.h"
#include "installer/variables/VariableTestSupport.h"
#include "installer/wizard/PageSequence.h"

namespace {

using namespace uninstall_reader;

// Builds the data from the current globals, expecting 1, and undoes both scrambling passes to give
// the plain text that parsePlain reads.
std::string builtPlain()
{
    ByteString out;
    EXPECT_EQ(buildUninstallData(out), 1);
    return unscrambleOnce(unscrambleOnce(bytesOf(out)));
}

// Returns the first direct subkey whose name matches exactly, or null when none does.
const Key* child(const Key& node, const std::string& name)
{
    for (const Key& key : node.keys)
        if (key.name == name)
            return &key;
    return nullptr;
}

class UninstallData : public UninstallTest {};

} // namespace

TEST_F(UninstallData, NothingLoggedEndsRightAfterTheRegistryHeading)
{
    // 75 bytes: product, version 103 and settings each ended by a NUL, CR LF, then the five
    // headings with nothing under them.
    EXPECT_EQ(builtPlain(), std::string("Product\0" "103\0" "settings\0\r\n"
                                        "Shared:\r\nBackups:\r\nFiles:\r\nDirectories:\r\nRegistry:\r\n", 75));
    // Setting the 64-bit view writes the version as 103a, and omitSettings writes an empty
    // settings field.
    gPackageToc.registryView64 = 1;
    gUninstallLog.omitSettings = true;
    const Data data = parsePlain(builtPlain());
    EXPECT_EQ(data.version, "103a");
    EXPECT_EQ(data.settings, "");
}

TEST_F(UninstallData, ListsAreWrittenNewestFirstBackupsInOrderAndEmptied)
{
    // Logged in the order a, b, c; the data must reverse the order.
    for (const char* file : {"a", "b", "c"})
        addListEntry(file, gUninstallLog.files);
    for (const char* dir : {"d1", "d2"})
        addListEntry(dir, gUninstallLog.directories);
    addListEntry("s1", gUninstallLog.shared);
    addListEntry("s2|ctrl", gUninstallLog.shared);
    addBackupLine(ByteString("bak1\tf1\t1\t2\t3\t4"));
    addBackupLine(ByteString("bak2\tf2\t1\t2\t3\t4"));
    const Data data = parsePlain(builtPlain());
    EXPECT_FALSE(data.hasHeader);
    EXPECT_EQ(data.product, "Product");
    EXPECT_EQ(data.headings, (std::vector<std::string>{"Shared:", "Backups:", "Files:", "Directories:", "Registry:"}));
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(data.sections.at("Directories:"), (std::vector<std::string>{"d2", "d1"}));
    EXPECT_EQ(data.sections.at("Shared:"), (std::vector<std::string>{"s2|ctrl", "s1"}));
    // Backups alone keep the order they were added in; files, directories and shared entries come
    // out newest first.
    EXPECT_EQ(data.sections.at("Backups:"), (std::vector<std::string>{"bak1\tf1\t1\t2\t3\t4", "bak2\tf2\t1\t2\t3\t4"}));
    // Building the data consumes all four lists.
    for (const ByteString* list : {&gUninstallLog.files, &gUninstallLog.directories, &gUninstallLog.shared,
                                   &gUninstallLog.backupText})
        EXPECT_TRUE(list->empty());
}

TEST_F(UninstallData, PluginLoggedKeysMissingFromTheTreeAreWrittenWithFlags3)
{
    // Each entry begins with a root number: -2147483646 lands in roots[2], -2147483647 in roots[1]
    // and -2147483648 in roots[0]; roots[3] gets nothing.
    addListEntry("-2147483646\\Software\\Acme", gUninstallLog.keys);
    addListEntry("-2147483647\\Environment\\\\Path", gUninstallLog.values);
    addListEntry("-2147483648\\.acme", gUninstallLog.keys);
    const Data data = parsePlain(builtPlain());
    ASSERT_EQ(data.roots.size(), 4u);
    const Key* software = child(data.roots[2], "Software");
    ASSERT_NE(software, nullptr);
    // Keys made from the log carry flags 3, and so does Software, the key on the way to Acme.
    EXPECT_EQ(software->flags, 3u);
    ASSERT_NE(child(*software, "Acme"), nullptr);
    EXPECT_EQ(child(*software, "Acme")->flags, 3u);
    const Key* environment = child(data.roots[1], "Environment");
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->flags, 3u);
    // A value the plug-in logged is not processed: only its key is written.
    EXPECT_TRUE(environment->values.empty());
    ASSERT_NE(child(data.roots[0], ".acme"), nullptr);
    EXPECT_TRUE(data.roots[3].keys.empty());
    EXPECT_TRUE(gUninstallLog.keys.empty());
    EXPECT_TRUE(gUninstallLog.values.empty());
}

TEST_F(UninstallData, ProcessedKeysAndValuesCarryTheirActionInTheFlags)
{
    struct Case {
        std::int32_t state;
        std::uint32_t action;
        std::uint32_t written;
    };
    // Each case is state, action and the flags expected in the data: state 2 with action 3 gives
    // 9, state 6 with action 2 gives 7, while actions 0 and 1 under states 2 and 3 give 0.
    const Case cases[] = {{2, 0, 0}, {3, 1, 0}, {2, 2, 3}, {2, 3, 9}, {2, 4, 5}, {3, 7, 1}, {6, 2, 7}};
    // With treeBuilt set the build writes the package trees, not only the logged keys.
    gUninstallLog.treeBuilt = true;
    RegistryNode& machine = gPackageToc.registryRoots[2];
    int n = 0;
    for (const Case& c : cases) {
        RegistryNode key;
        key.name = ByteString(("K" + std::to_string(n++)).c_str());
        key.state = c.state;
        key.flags = c.action;
        machine.subkeys.push_back(std::move(key));
    }
    // A key of state 1 is not written, so the root ends with exactly as many keys as there are
    // cases.
    RegistryNode skipped;
    skipped.name = ByteString("NotProcessed");
    skipped.state = 1;
    skipped.flags = 2;
    machine.subkeys.push_back(std::move(skipped));
    RegistryNode& first = machine.subkeys.front();
    // Each value has a result and an action: result 0 (untouched) and result 2 with action 1
    // (kept) are dropped, written is stored with 0 and deleted with 1.
    for (auto [name, result, action] : {std::tuple{"written", 2u, 0u}, std::tuple{"deleted", 2u, 2u},
                                        std::tuple{"untouched", 0u, 0u}, std::tuple{"kept", 2u, 1u}}) {
        RegistryValue value;
        value.name = ByteString(name);
        value.resultFlags = result;
        value.flags = action;
        first.values.push_back(std::move(value));
    }
    const Data data = parsePlain(builtPlain());
    const Key& root = data.roots[2];
    ASSERT_EQ(root.keys.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(root.keys[i].flags, cases[i].written) << "key " << i;
    ASSERT_EQ(root.keys[0].values.size(), 2u);
    EXPECT_EQ(root.keys[0].values[0].name, "written");
    EXPECT_EQ(root.keys[0].values[0].flags, 0u);
    EXPECT_EQ(root.keys[0].values[1].name, "deleted");
    EXPECT_EQ(root.keys[0].values[1].flags, 1u);
    EXPECT_TRUE(gPackageToc.registryRoots[2].subkeys.empty()) << "the trees are consumed";
}

TEST_F(UninstallData, KeysCreatedAboveTheLastKeyOfANameStandAsCreatedKeysOfTheirOwn)
{
    // A key named "Software\\Odd\\Nested\\Deeper" of which the installation created the keys from
    // firstCreated on: the data holds the keys that were there as one kept key, each key it made
    // above the last as a created key (flags 1), and the last key as before with its values.
    struct Case {
        // Index, counted from 0, of the first name segment the run created; -1 means it created
        // none.
        std::int32_t firstCreated;
        // Name and flags of each key down to the one holding the value.
        std::vector<std::pair<std::string, std::uint32_t>> chain;
    };
    // With 3, the last of four segments, the name stays one key; with 2, Software\Odd existed and
    // stays one key with flags 0, Nested is created with 1, and Deeper keeps 3 and the value.
    const Case cases[] = {
        {-1, {{"Software\\Odd\\Nested\\Deeper", 3}}},
        {3, {{"Software\\Odd\\Nested\\Deeper", 3}}},
        {2, {{"Software\\Odd", 0}, {"Nested", 1}, {"Deeper", 3}}},
        {1, {{"Software", 0}, {"Odd", 1}, {"Nested", 1}, {"Deeper", 3}}},
        {0, {{"Software", 1}, {"Odd", 1}, {"Nested", 1}, {"Deeper", 3}}},
    };
    for (const Case& c : cases) {
        gUninstallLog.treeBuilt = true;
        RegistryNode key;
        key.name = ByteString("Software\\Odd\\Nested\\Deeper");
        key.state = 3;
        key.flags = 2;
        key.firstCreatedKey = c.firstCreated;
        RegistryValue value;
        value.name = ByteString("Level");
        value.resultFlags = 3;
        value.flags = 2;
        key.values.push_back(std::move(value));
        gPackageToc.registryRoots[1].subkeys.push_back(std::move(key));

        const Data data = parsePlain(builtPlain());
        const Key* node = &data.roots[1];
        for (const auto& [name, flags] : c.chain) {
            ASSERT_EQ(node->keys.size(), 1u) << "first created " << c.firstCreated << ", at " << name;
            node = &node->keys[0];
            EXPECT_EQ(node->name, name) << "first created " << c.firstCreated;
            EXPECT_EQ(node->flags, flags) << "first created " << c.firstCreated << ", " << name;
            // Keys above the last one carry no value of their own.
            if (name != "Deeper" && node->keys.size() == 1) {
                EXPECT_TRUE(node->values.empty());
            }
        }
        ASSERT_EQ(node->values.size(), 1u) << "first created " << c.firstCreated;
        EXPECT_EQ(node->values[0].name, "Level");
        EXPECT_TRUE(node->keys.empty());
    }
}

TEST_F(UninstallData, KeysThatSeveralEntriesShareAreOneKeyCreatedWhenAnyEntryCreatedIt)
{
    // Entries in package order: name, first created key, created itself. Each entry holds one
    // value named after it. The entry made first creates "X" and "Vendor" on its way; the later
    // ones find them there.
    struct Entry {
        const char* name;
        std::int32_t firstCreated;
        bool created;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
    };
    // In both cases ProductA creates X, Vendor and ProductA on its way (index 1) and ProductB
    // creates only itself (index 3); the second case adds an uncreated entry naming Vendor and
    // spells ProductB's path in lower case.
    const Case cases[] = {
        {"siblings", {{"Software\\X\\Vendor\\ProductA", 1, true}, {"Software\\X\\Vendor\\ProductB", 3, true}}},
        {"a later entry names a key made on the way",
         {{"Software\\X\\Vendor\\ProductA", 1, true}, {"Software\\X\\Vendor", -1, false},
          {"software\\x\\vendor\\ProductB", 3, true}}},
    };
    for (const Case& c : cases) {
        gUninstallLog.treeBuilt = true;
        for (const Entry& e : c.entries) {
            RegistryNode key;
            key.name = ByteString(e.name);
            key.state = e.created ? 3 : 2;
            key.firstCreatedKey = e.firstCreated;
            RegistryValue value;
            value.name = ByteString(e.name);
            value.resultFlags = 3;
            key.values.push_back(std::move(value));
            gPackageToc.registryRoots[1].subkeys.push_back(std::move(key));
        }
        const Data data = parsePlain(builtPlain());
        // All entries fold into one Software chain: names compare regardless of case, and the
        // first spelling is the one kept.
        ASSERT_EQ(data.roots[1].keys.size(), 1u) << c.what;
        const Key& software = data.roots[1].keys[0];
        EXPECT_EQ(software.name, "Software") << c.what;
        EXPECT_EQ(software.flags, 0u) << c.what << ": Software was there";
        ASSERT_EQ(software.keys.size(), 1u) << c.what;
        const Key& x = software.keys[0];
        EXPECT_EQ(x.name, "X") << c.what;
        EXPECT_EQ(x.flags, 1u) << c.what;
        ASSERT_EQ(x.keys.size(), 1u) << c.what;
        const Key& vendor = x.keys[0];
        EXPECT_EQ(vendor.name, "Vendor") << c.what;
        // Vendor stays a created key even where a later entry found it existing and put its value
        // there.
        EXPECT_EQ(vendor.flags, 1u) << c.what << ": made by the installation";
        ASSERT_EQ(vendor.keys.size(), 2u) << c.what;
        EXPECT_EQ(vendor.keys[0].name, "ProductA") << c.what;
        EXPECT_EQ(vendor.keys[1].name, "ProductB") << c.what;
        for (const Key& product : vendor.keys) {
            EXPECT_EQ(product.flags, 1u) << c.what << ", " << product.name;
            EXPECT_EQ(product.values.size(), 1u) << c.what << ", " << product.name;
        }
        // Only the entry naming Vendor itself adds a value to it: none for siblings, one in the
        // second case.
        EXPECT_EQ(vendor.values.size(), c.entries.size() - 2) << c.what;
    }
}

TEST_F(UninstallData, TreesNotBuiltYetGiveOnlyTheLoggedKeys)
{
    // Without treeBuilt this package node is ignored; only the logged key reaches the data.
    RegistryNode stale;
    stale.name = ByteString("FromThePackage");
    stale.state = 2;
    gPackageToc.registryRoots[2].subkeys.push_back(std::move(stale));
    addListEntry("-2147483646\\Logged", gUninstallLog.keys);
    const Data data = parsePlain(builtPlain());
    ASSERT_EQ(data.roots[2].keys.size(), 1u);
    EXPECT_EQ(data.roots[2].keys[0].name, "Logged");
}

TEST_F(UninstallData, HeaderCarriesTextsTemplateAndEachImageOnce)
{
    const std::string image5 = folder.file("five.bmp");
    const std::string image7 = folder.file("seven.bmp");
    writeFile(image5, "BM five");
    writeFile(image7, "BM seven");
    gPackageToc.imageList.push_back({5, ByteString(image5.c_str())});
    gPackageToc.imageList.push_back({7, ByteString(image7.c_str())});
    // Image 6 stands for image 7.
    gPackageToc.identifierList = {6, 7};
    // The controls name image 5 twice, then 6, 7 and 9; imageList has no file for 9.
    const nlohmann::json page = {{"controls",
                                  {{{"type", "static"}, {"subType", 3}, {"id", 1}, {"image", 5}},
                                   {{"type", "static"}, {"subType", 4}, {"id", 2}, {"image", 5}},
                                   {{"type", "button"}, {"style", 0x50000080}, {"id", 3}, {"image", 6}},
                                   {{"type", "static"}, {"subType", 0}, {"id", 4}, {"image", 7}},
                                   {{"type", "static"}, {"subType", 3}, {"id", 5}, {"image", 9}}}}};
    const Bytes pageBytes = templateFromDescription(page);
    TemplateEntry entry;
    entry.templateBytes = ByteString(pageBytes.data(), static_cast<std::uint32_t>(pageBytes.size()));
    entry.pageType = kUninstallerTemplatePage;
    gPackageToc.pageSequence.push_back(std::move(entry));
    gPackageToc.languageSetLangId = 0x0407;
    for (std::size_t k = 0; k < 11; ++k)
        gLanguageTexts[164 + k] = ByteString(("text" + std::to_string(k)).c_str());
    gLanguageTexts[7] = ByteString("Next");
    gLanguageTexts[5] = ByteString("Title");

    const Data data = parsePlain(builtPlain());
    ASSERT_TRUE(data.hasHeader);
    EXPECT_EQ(data.pageTemplate, std::string(pageBytes.begin(), pageBytes.end()));
    // Each image is written once: 5 once despite two controls, 7 only under identifier 6, and
    // nothing for 9.
    ASSERT_EQ(data.images.size(), 2u);
    EXPECT_EQ(data.images[0], (std::pair<std::uint32_t, std::string>{5, "BM five"}));
    EXPECT_EQ(data.images[1], (std::pair<std::uint32_t, std::string>{6, "BM seven"}));
    // The language block is the language id, a count, then per text its index, its length and its
    // bytes: indices 0 to 10 hold texts 164 to 174, 11 holds text 7 and 12 text 5.
    Cursor language(data.languageBlock);
    EXPECT_EQ(language.be32(), 0x0407u);
    EXPECT_EQ(language.be32(), 13u);
    for (std::uint32_t k = 0; k < 13; ++k) {
        EXPECT_EQ(language.be32(), k);
        const std::string expected = k < 11 ? "text" + std::to_string(k) : k == 11 ? "Next" : "Title";
        EXPECT_EQ(language.take(language.be32()), expected);
    }
    EXPECT_TRUE(language.atEnd());
    EXPECT_EQ(data.product, "Product");
    // Clears the global texts so later cases start empty.
    for (std::size_t k = 0; k < 11; ++k)
        gLanguageTexts[164 + k] = ByteString();
    gLanguageTexts[7] = ByteString();
    gLanguageTexts[5] = ByteString();
}

TEST_F(UninstallData, ASilentRunGivesTheUninstallerTheTextsOfTheSetThatFitsTheUsersLanguage)
{
    // A silent run loads no language set and reads no page templates; the package has an English
    // and a German set and the uninstaller's page.
    CleanVariableState clean;
    const std::string setup = folder.file("setup.exe");
    const auto table = [](const std::string& question) {
        nlohmann::json lines = nlohmann::json::array();
        for (int i = 0; i < 175; ++i)
            lines.push_back(i == 165 ? question : "");
        return lines;
    };
    nlohmann::json description;
    description["languageSets"] = {{"default", 0u},
                                   {"sets",
                                    {{{"name", "English"}, {"number", 1u}, {"langId", 1033u}, {"lines", table("Remove it?")}},
                                     {{"name", "Deutsch"}, {"number", 7u}, {"langId", 1031u}, {"lines", table("Entfernen?")}}}}};
    const nlohmann::json page = {{"controls", {{{"type", "static"}, {"subType", 0}, {"id", 1}}}}};
    const Bytes pageBytes = templateFromDescription(page);
    description["templates"] = {{{"pageType", static_cast<unsigned>(kUninstallerTemplatePage)}, {"page", page}}};
    // Writes an installer carrying the package and locates it, so the build can read the sets and
    // the template from the package file.
    writeWholeFile(setup, buildInstallerWithPackage(Bytes(32, 0x90), description));
    gPackagePath.assignCStr(setup.c_str());
    MemoryPackageSource file(readWholeFile(setup));
    ASSERT_EQ(locatePackageIn(file, gPackageHeader).code, kLocateOk);

    struct Case {
        std::uint16_t user;
        std::uint32_t langId;
        const char* question;
    };
    // 0x0407 is 1031 and picks the Deutsch set, 0x0409 is 1033 and picks English, and 0x0411
    // matches neither set and also gets 1033.
    for (const Case& c : {Case{0x0407, 1031, "Entfernen?"}, Case{0x0409, 1033, "Remove it?"}, Case{0x0411, 1033, "Remove it?"}}) {
        gFlags.silent = true;
        uninstallServices().userLanguageId = [&c] { return c.user; };
        const Data data = parsePlain(builtPlain());
        // Cleared before the assertions so that a failing ASSERT does not leave the global silent
        // flag set.
        gFlags.silent = false;
        ASSERT_TRUE(data.hasHeader);
        EXPECT_EQ(data.pageTemplate, std::string(pageBytes.begin(), pageBytes.end()));
        EXPECT_EQ(languageId(data), c.langId) << c.user;
        EXPECT_EQ(languageText(data, 1), c.question) << c.user;
        // The set is loaded only into the data; the run's own texts stay empty.
        EXPECT_TRUE(gLanguageTexts[165].empty()) << "the run's own texts stay empty";
    }
    // Clears the package globals so later cases find no package.
    gPackagePath = ByteString();
    gPackageHeader = ByteString();
}
