// The commit into the uninstaller (program, data, old size), the merge into an installed one,
// the refusal of damaged data, and the rollback of an installation left early.
#include "UninstallTestSupport.h"

#include "Scramble.h"
#include "installer/state/UninstallLists.h"
#include "installer/uninstall/PendingRenames.h"
#include "installer/uninstall/UninstallCommit.h"
#include "installer/uninstall/UninstallMerge.h"

#include <filesystem>

namespace {

using namespace uninstall_reader;

// Fixture alias only; the shared installer globals are set up and reset by UninstallTest, which
// every case here relies on.
class UninstallCommit : public UninstallTest {};

// Appends each name to the global files log in call order; the writers emit that log newest first,
// so logFiles({"a","b","c"}) later reads back as c, b, a.
void logFiles(std::initializer_list<const char*> files)
{
    for (const char* file : files)
        addListEntry(file, gUninstallLog.files);
}

// Little-endian 32-bit encoding, low byte first; the char cast keeps only the low eight bits of
// each shift, so le32(9) gives the bytes 09 00 00 00.
std::string le32(std::uint32_t value)
{
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(value >> shift);
    return out;
}

// An installed uninstaller holding plain data (scrambled twice by the builder's own scrambling).
std::string uninstallerWith(const std::string& plain)
{
    // Two scrambling passes, each with its own parameters; the plain data that buildUninstallData
    // writes is likewise recovered by two unscrambleOnce calls.
    const Bytes stored = scramble(scramble(Bytes(plain.begin(), plain.end()), 7, 11), 23, 200);
    // The trailer records the length of the program ahead of the data: "MZprogram" is 9 bytes,
    // hence le32(9), the same kind of value a commit writes as the old size (6 for "MZstub").
    return "MZprogram" + std::string(stored.begin(), stored.end()) + le32(9);
}

std::string plainBody(const std::string& version, const std::string& settings, const std::string& registry = "")
{
    // Product, version and settings each end in a NUL, then CR LF, then the five headings in the
    // current order with stored entries under Shared, Files and Directories, and the registry
    // bytes last; product "Old" tells merged data apart from a fresh build's "Product".
    return std::string("Old\0", 4) + version + std::string(1, '\0') + settings + std::string("\0\r\n", 3) +
           "Shared:\r\nold.dll\r\nBackups:\r\nFiles:\r\nold1\r\nold2\r\nDirectories:\r\nolddir\r\nRegistry:\r\n" + registry;
}

// Big-endian counterpart of le32, high byte first: be32(1) gives 00 00 00 01.
std::string be32(std::uint32_t value)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift);
    return out;
}

// Every key of a chain nested depth deep.
std::string nestedRegistry(int depth)
{
    std::string tree;
    for (int i = 0; i < depth; ++i)
        tree += be32(0) + be32(1) + be32(3) + "k" + std::string(1, '\0');
    // The chain ends with two zero words and 24 zero bytes; the damaged-data case refuses depth
    // 600 and accepts depth 500 built this way.
    tree += be32(0) + be32(0);
    return tree + std::string(24, '\0');
}

// One key whose name is a path of depth keys.
std::string keyPathRegistry(int depth)
{
    std::string path = "k";
    // Joins k with backslashes, so depth 3 gives k\k\k: one record whose single name holds depth
    // segments, rather than depth nested records.
    for (int i = 1; i < depth; ++i)
        path += "\\k";
    return be32(0) + be32(1) + be32(3) + path + std::string(1, '\0') + be32(0) + be32(0) + std::string(24, '\0');
}

} // namespace

TEST_F(UninstallCommit, NewUninstallerIsTheProgramThenTheDataThenTheOldSize)
{
    givenTemplateProgram("MZstub");
    // Logged before the commit so they are emptied into the new data, where Files reads them back
    // reversed.
    logFiles({"a", "b", "c"});
    ASSERT_TRUE(commitUninstallData(nullptr));
    std::uint32_t oldSize = 0;
    const std::string file = readFile(uninstaller());
    const Data data = parseUninstallerFile(file, &oldSize);
    // The old size is the 6 bytes of "MZstub": the template program is copied unchanged to the
    // start of the uninstaller and its length recorded in the trailer.
    EXPECT_EQ(oldSize, 6u);
    EXPECT_EQ(file.substr(0, 6), "MZstub");
    EXPECT_EQ(data.product, "Product");
    EXPECT_EQ(data.settings, "settings");
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(gUninstallLog.committed);
    // The commit consumes the template file and cancels exactly one pending delete, the one for
    // the new uninstaller's own path.
    EXPECT_FALSE(std::filesystem::exists(gUninstallLog.templatePath.cStr())) << "the template is used up";
    EXPECT_EQ(cancelledDeletes, (std::vector<std::string>{uninstaller()}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(UninstallCommit, ReinstallingMergesThisRunsEntriesFirst)
{
    givenTemplateProgram();
    logFiles({"a", "b"});
    addListEntry("-2147483646\\Software\\First", gUninstallLog.keys);
    ASSERT_TRUE(commitUninstallData(nullptr));
    // Clearing committed lets the second call run as a reinstall would; it then finds the
    // installed uninstaller and merges into it instead of writing fresh data.
    gUninstallLog.committed = false;
    logFiles({"x", "y"});
    addListEntry("dir", gUninstallLog.directories);
    addListEntry("-2147483646\\Software\\Second", gUninstallLog.keys);
    ASSERT_TRUE(commitUninstallData(nullptr));
    std::uint32_t oldSize = 0;
    const Data data = parseUninstallerFile(readFile(uninstaller()), &oldSize);
    // Still 6: the merge keeps the program part and the size recorded by the first commit.
    EXPECT_EQ(oldSize, 6u);
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{"y", "x", "b", "a"}));
    EXPECT_EQ(data.sections.at("Directories:"), (std::vector<std::string>{"dir"}));
    // The -2147483646 prefix lands in roots[2]; both logged keys begin with Software, so the merge
    // places the stored First and the new Second under one node.
    ASSERT_EQ(data.roots[2].keys.size(), 1u);
    const Key& software = data.roots[2].keys[0];
    ASSERT_EQ(software.keys.size(), 2u);
    EXPECT_EQ(software.keys[0].name, "First");
    EXPECT_EQ(software.keys[1].name, "Second");
    EXPECT_EQ(software.keys[0].flags, 3u) << "stored flags survive the merge";
    // The merge empties the files log, so a later merge does not write these entries a second
    // time.
    EXPECT_TRUE(gUninstallLog.files.empty());
}

TEST_F(UninstallCommit, StoredVersionDecidesSettingsAndSharedSuffixes)
{
    struct Case {
        std::string version;
        bool update;
        std::string settings;
        std::string shared;
    };
    // Version 101 keeps the stored settings and strips "|ctrl" from shared entries; 102 takes this
    // run's settings but still strips; 103 takes this run's settings and keeps the suffix; 103a as
    // an update keeps the stored settings.
    const Case cases[] = {
        {"101", false, "old", "new.dll"},
        {"102", false, "settings", "new.dll"},
        {"103", false, "settings", "new.dll|ctrl"},
        {"103a", true, "old", "new.dll|ctrl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        gPackageToc.uninstallerNameTemplate = ByteString(uninstaller().c_str());
        // Reset on each pass so only the 103a case runs as an update.
        gInstallerContext.packageOptions = c.update ? std::uint32_t{kPackageUpdate} : 0u;
        // Each pass writes a fresh installed uninstaller; the merge empties the lists it reads,
        // which is why Shared holds exactly one new entry per pass.
        writeFile(uninstaller(), uninstallerWith(plainBody(c.version, "old")));
        addListEntry("new.dll|ctrl", gUninstallLog.shared);
        addBackupLine(ByteString("b1"));
        addBackupLine(ByteString("b2"));
        EXPECT_EQ(mergeUninstallData(), 1);
        const Data data = parseUninstallerFile(readFile(uninstaller()));
        // The stored version is written back as it was, not replaced by this run's version.
        EXPECT_EQ(data.version, c.version);
        EXPECT_EQ(data.settings, c.settings);
        EXPECT_EQ(data.sections.at("Shared:"), (std::vector<std::string>{c.shared, "old.dll"}));
        // Backups added b1 then b2 come out b2, b1 here, while a fresh build writes backups in the
        // order they were added.
        EXPECT_EQ(data.sections.at("Backups:"), (std::vector<std::string>{"b2", "b1"}));
        // Nothing was logged for files, so the stored entries old1, old2 stay in their stored
        // order.
        EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{"old1", "old2"}));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(UninstallCommit, DamagedDataIsRefusedLeftAsItWasAndFailsTheRun)
{
    const std::string good = uninstallerWith(plainBody("103", "s"));
    std::string badCheck = good;
    // Index 12 lies three bytes into the stored data, past the 9-byte program, so the scrambled
    // bytes change while the length and the trailer stay intact.
    badCheck[12] ^= 0x55;
    // A header block placed ahead of the body whose first length field, 1000, is more than the
    // data that follows it.
    const std::string header = "\\1" + be32(1000) + be32(0) + be32(0) + be32(4) + be32(0);
    const std::string badHeader = uninstallerWith(header + plainBody("103", "s"));
    const std::string innerLengthWrong = uninstallerWith("\\1" + be32(16) + be32(5) + be32(0) + be32(4) + be32(0) +
                                                         plainBody("103", "s"));
    std::string noHeadings = plainBody("103", "s");
    // "Directories:" is 12 characters; putting "Folders:" in its place leaves the body with one
    // expected heading missing.
    noHeadings.replace(noHeadings.find("Directories:"), 12, "Folders:");
    // "MZ\1" is shorter than the 4-byte trailer; 0x7FFFFFF0 points far past the end; good.size() -
    // 9 points into the data itself; cutting 20 bytes and adding a new le32(9) removes the old
    // trailer and the last 16 bytes of the data.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"shorter than the trailer", "MZ\1"},
        {"trailer past the end", good.substr(0, good.size() - 4) + le32(0x7FFFFFF0)},
        {"trailer inside the data", good.substr(0, good.size() - 4) + le32(static_cast<std::uint32_t>(good.size() - 9))},
        {"check bytes", badCheck},
        {"truncated data", good.substr(0, good.size() - 20) + le32(9)},
        {"header longer than the data", badHeader},
        {"header's own lengths", innerLengthWrong},
        {"heading missing", uninstallerWith(noHeadings)},
        {"body line without NULs", uninstallerWith("Old\r\nShared:\r\nBackups:\r\nFiles:\r\nDirectories:\r\nRegistry:\r\n")},
        {"registry nested too deep", uninstallerWith(plainBody("103", "s", nestedRegistry(600)))},
        {"registry key path nested too deep", uninstallerWith(plainBody("103", "s", keyPathRegistry(600)))},
        {"registry count too large", uninstallerWith(plainBody("103", "s", be32(0xFFFFFFF0)))},
        {"registry truncated", uninstallerWith(plainBody("103", "s", be32(0) + be32(1) + be32(3) + "k"))},
        {"bytes after the trees", uninstallerWith(plainBody("103", "s", std::string(32, '\0') + "x"))},
    };
    gPackageToc.uninstallerNameTemplate = ByteString(uninstaller().c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(uninstaller(), c.file);
        errors.clear();
        // Only the files log is reset on each pass; the keys pile up across failed passes, which
        // is harmless because the only check on them is that they are not empty.
        gUninstallLog.files = ByteString();
        logFiles({"new"});
        addListEntry("-2147483646\\Key", gUninstallLog.keys);
        // A return of 0 fails the run, and the installed file must still match the damaged bytes
        // exactly.
        EXPECT_EQ(mergeUninstallData(), 0) << "the run fails: its files would be in no uninstall data";
        EXPECT_EQ(readFile(uninstaller()), c.file);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(listEntries(gUninstallLog.files), (std::vector<std::string>{"new"})) << "the log is kept";
        EXPECT_FALSE(gUninstallLog.keys.empty());
        // Even the registry cases that fail part way through must leave roots[2] empty: a refused
        // merge reads none of the stored trees into the package.
        EXPECT_TRUE(gPackageToc.registryRoots[2].subkeys.empty()) << "nothing read into the trees";
    }
    // The deepest nesting the registry allows still merges.
    writeFile(uninstaller(), uninstallerWith(plainBody("103", "s", nestedRegistry(500))));
    errors.clear();
    // 500 levels stay within the allowed nesting, so this merge reports no error and the rewritten
    // file still parses.
    mergeUninstallData();
    EXPECT_TRUE(errors.empty());
    EXPECT_NO_THROW(parseUninstallerFile(readFile(uninstaller())));
}

TEST_F(UninstallCommit, OlderLayoutWithFilesBeforeBackupsIsKept)
{
    gPackageToc.uninstallerNameTemplate = ByteString(uninstaller().c_str());
    // The explicit length 39 is needed because the literal holds NULs: 12 bytes of body line, then
    // Shared, Files and Backups headings, Files ahead of Backups as in the older layout.
    const std::string old = uninstallerWith(std::string("Old\0" "100\0s\0\r\nShared:\r\nFiles:\r\nBackups:\r\n", 39));
    writeFile(uninstaller(), old);
    logFiles({"new"});
    mergeUninstallData();
    // Data of the older layout is left byte for byte as it was and, unlike damaged data, raises no
    // error.
    EXPECT_EQ(readFile(uninstaller()), old);
    EXPECT_TRUE(errors.empty());
}

// The layout is judged with this run's settings in place: stored settings that hide an older
// layout (a "Backups:" line ahead of a "Files:" line) hide it only when they are kept.
TEST_F(UninstallCommit, TheLayoutIsJudgedWithTheSettingsTheMergeWrites)
{
    // The stored settings are the text "Backups:\r\n", so a Backups line precedes the Files
    // heading; after that, the headings run Shared, Files, Backups, Files, the older order.
    const auto storedData = [](const std::string& version) {
        return uninstallerWith(std::string("Old\0", 4) + version + std::string(1, '\0') + "Backups:\r\n" +
                               std::string("\0\r\n", 3) +
                               "Shared:\r\nFiles:\r\nBackups:\r\nFiles:\r\nDirectories:\r\nRegistry:\r\n");
    };
    gPackageToc.uninstallerNameTemplate = ByteString(uninstaller().c_str());

    // Under version 103 the merge would write this run's settings and drop that Backups line,
    // exposing the older order, so the file is kept unchanged.
    const std::string replaced = storedData("103");
    writeFile(uninstaller(), replaced);
    logFiles({"new"});
    mergeUninstallData();
    EXPECT_EQ(readFile(uninstaller()), replaced) << "kept as an older layout";

    // Under version 101 the stored settings are kept, the Backups line still leads, and the data
    // is merged.
    writeFile(uninstaller(), storedData("101"));
    for (const char* file : {"first", "second"}) {
        // Resetting the files log on each pass means the second merge must read back what the
        // first one wrote.
        gUninstallLog.files = ByteString();
        logFiles({file});
        mergeUninstallData();
    }
    EXPECT_EQ(parseUninstallerFile(readFile(uninstaller())).sections.at("Files:"),
              (std::vector<std::string>{"second", "first"}))
        << "merged data merges again";
    EXPECT_TRUE(errors.empty());
}

TEST_F(UninstallCommit, PackagesWithoutUninstallerWriteNothing)
{
    givenTemplateProgram();
    // With this option the commit still reports success, but it writes no uninstaller and leaves
    // committed false.
    gInstallerContext.optionWord = kOptionNoUninstaller;
    logFiles({"a"});
    EXPECT_TRUE(commitUninstallData(nullptr));
    EXPECT_FALSE(std::filesystem::exists(uninstaller()));
    EXPECT_FALSE(gUninstallLog.committed);
}

TEST_F(UninstallCommit, UninstallerThatCannotBeWrittenFailsAndKeepsTheTemplate)
{
    // An empty template program makes the commit fail before the uninstaller exists.
    givenTemplateProgram("");
    // The error reported is the language text at index 140; it is cleared at the end because the
    // texts are global.
    gLanguageTexts[140] = ByteString("Uninstaller not written");
    logFiles({"a"});
    EXPECT_FALSE(commitUninstallData(nullptr));
    EXPECT_EQ(errors, (std::vector<std::string>{"Uninstaller not written"}));
    EXPECT_FALSE(std::filesystem::exists(uninstaller()));
    // The template survives the failure, so a later rollback can still run it.
    EXPECT_TRUE(std::filesystem::exists(gUninstallLog.templatePath.cStr()));
    EXPECT_FALSE(gUninstallLog.committed);
    gLanguageTexts[140] = ByteString();
}

TEST_F(UninstallCommit, RollbackAfterCommitRunsTheInstalledUninstallerSilently)
{
    givenTemplateProgram();
    logFiles({"a"});
    ASSERT_TRUE(commitUninstallData(nullptr));
    EXPECT_EQ(rollbackOnExit(), 1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, uninstaller());
    // The installed uninstaller is started quoted, with /SILENT /NOREMOVE, in the install folder,
    // and afterwards its file is gone.
    EXPECT_EQ(started[0].commandLine, "\"" + uninstaller() + "\" /SILENT /NOREMOVE");
    EXPECT_EQ(started[0].folder, folder.file(""));
    EXPECT_FALSE(std::filesystem::exists(uninstaller()));
}

TEST_F(UninstallCommit, RollbackBeforeCommitRunsTheTemplateWithThisRunsData)
{
    givenTemplateProgram("MZstub");
    const std::string templatePath = gUninstallLog.templatePath.cStr();
    logFiles({"a", "b"});
    EXPECT_EQ(rollbackOnExit(), 1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, templatePath);
    std::uint32_t oldSize = 0;
    // The started bytes are the template program with this run's data appended: old size 6 for
    // "MZstub", and Files reads b, a.
    const Data data = parseUninstallerFile(started[0].bytes, &oldSize);
    EXPECT_EQ(oldSize, 6u);
    EXPECT_EQ(data.settings, "") << "a rollback's data has no settings";
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(std::filesystem::exists(templatePath));
}

// The data is built only once the uninstaller's copy exists: a commit that fails before leaves
// the log whole, and the rollback after it still undoes everything the run did.
TEST_F(UninstallCommit, RollbackAfterAnUninstallerThatCannotBeWrittenStillHasTheRunsData)
{
    givenTemplateProgram("MZstub");
    const std::string templatePath = gUninstallLog.templatePath.cStr();
    // A path inside a folder that does not exist, so the copy fails; the data is built only after
    // the copy exists, so the failure leaves the log untouched.
    const std::string unwritable = (std::filesystem::path(folder.file("missing")) / "uninst.exe").string();
    gPackageToc.uninstallerNameTemplate = ByteString(unwritable.c_str());
    logFiles({"a", "b"});
    EXPECT_FALSE(commitUninstallData(nullptr));
    EXPECT_EQ(rollbackOnExit(), 1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, templatePath);
    const Data data = parseUninstallerFile(started[0].bytes);
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{"b", "a"}));
}

// A shared library is logged when its count is raised, late in the run: one the run placed
// before it was left goes with the files; one that was there before, or is counted, does not.
TEST_F(UninstallCommit, RollbackTakesSharedLibrariesTheRunPlacedButHadNotCountedYet)
{
    givenTemplateProgram("MZstub");
    // Each shared library pairs a name with a flag that only new.dll has set; createdFiles lists
    // what the run made, and counted.dll is also in the shared log.
    gInstallRun.sharedLibraries = {{"new.dll", true}, {"old.dll", false}, {"counted.dll", false}};
    gInstallRun.createdFiles = {"new.dll", "counted.dll"};
    addListEntry("counted.dll", gUninstallLog.shared);
    logFiles({"a"});
    EXPECT_EQ(rollbackOnExit(), 1);
    ASSERT_EQ(started.size(), 1u);
    const Data data = parseUninstallerFile(started[0].bytes);
    // new.dll, created by the run and not yet counted, joins the files ahead of a; old.dll appears
    // nowhere, and counted.dll stays in Shared only.
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{"new.dll", "a"}));
    EXPECT_EQ(data.sections.at("Shared:"), (std::vector<std::string>{"counted.dll"}));
}

// The plug-in's closing steps log after the commit: each merge adds what was logged since.
TEST_F(UninstallCommit, EntriesLoggedAfterTheCommitAreMergedIntoTheInstalledData)
{
    givenTemplateProgram();
    logFiles({"a"});
    ASSERT_TRUE(commitUninstallData(nullptr));
    // Each merge consumes the log, so every step adds one new entry; equal entries are not folded
    // together, giving two plugin.txt lines.
    for (int step = 0; step < 2; ++step) {
        addListEntry("plugin.txt", gUninstallLog.files);
        EXPECT_EQ(mergeUninstallData(), 1);
    }
    const Data data = parseUninstallerFile(readFile(uninstaller()));
    EXPECT_EQ(data.sections.at("Files:"), (std::vector<std::string>{"plugin.txt", "plugin.txt", "a"}));
}

TEST_F(UninstallCommit, DirectRollbackPutsBackWhatTheRunReplaced)
{
    const std::string kept = folder.file("kept.txt");
    const std::string added = folder.file("added.txt");
    const std::string backedUp = folder.file("lib.dll");
    const std::string created = folder.file("created");
    const std::string backupFolder = folder.file("Backup");
    const struct {
        const char* what;
        std::uint32_t packageOptions;
        std::uint32_t optionWord;
    } packages[] = {{"update", kPackageUpdate, 0}, {"no uninstaller", 0, kOptionNoUninstaller},
                    {"no uninstaller program carried", 0, 0}};
    // In all three kinds of package the rollback undoes the run itself and starts no program.
    for (const auto& package : packages) {
        SCOPED_TRACE(package.what);
        std::filesystem::create_directories(created);
        std::filesystem::create_directories(backupFolder);
        // kept.txt was overwritten with its old content set aside as .old0, lib.dll was replaced
        // with its old copy under Backup, and added.txt and created/inside.txt are new.
        writeFile(kept, "new content");
        writeFile(kept + ".old0", "old content");
        writeFile(backedUp, "new library");
        writeFile(backupFolder + "/lib.dll", "old library");
        writeFile(created + "/inside.txt", "x");
        writeFile(added, "added");
        gInstallRun.asideFiles.push_back(kept + ".old0");
        logFiles({kept.c_str(), added.c_str(), backedUp.c_str(), (created + "/inside.txt").c_str()});
        // Tab-separated backup line: the backup copy, then the file it replaced, then four numeric
        // fields.
        addBackupLine(ByteString((backupFolder + "/lib.dll\t" + backedUp + "\t0\t0\t0\t0").c_str()));
        addListEntry(created.c_str(), gUninstallLog.directories);
        addListEntry(backupFolder.c_str(), gUninstallLog.directories);
        // An update replaced an earlier uninstaller and set it aside.
        writeFile(uninstaller() + ".bak", "earlier uninstaller");
        gPackageToc.savedUninstaller = ByteString((uninstaller() + ".bak").c_str());
        gInstallerContext.packageOptions = package.packageOptions;
        gInstallerContext.optionWord = package.optionWord;

        EXPECT_EQ(rollbackOnExit(), 1);
        EXPECT_TRUE(started.empty());
        // Aside and backup copies go back in place, new files are deleted, and both logged folders
        // are removed.
        EXPECT_EQ(readFile(kept), "old content");
        EXPECT_EQ(readFile(backedUp), "old library");
        EXPECT_FALSE(std::filesystem::exists(kept + ".old0"));
        EXPECT_FALSE(std::filesystem::exists(added));
        EXPECT_FALSE(std::filesystem::exists(created));
        EXPECT_FALSE(std::filesystem::exists(backupFolder));
        // The uninstaller set aside as .bak is restored and the saved path is cleared.
        EXPECT_EQ(readFile(uninstaller()), "earlier uninstaller");
        EXPECT_FALSE(std::filesystem::exists(uninstaller() + ".bak"));
        EXPECT_TRUE(gPackageToc.savedUninstaller.empty());
        // Removing the restored uninstaller gives the next package kind the same starting state.
        std::filesystem::remove(uninstaller());
    }
}

TEST_F(UninstallCommit, DirectRollbackKeepsFoldersThatHoldOtherFiles)
{
    const std::string shared = folder.file("shared");
    std::filesystem::create_directories(shared);
    writeFile(shared + "/someone_elses.txt", "x");
    writeFile(shared + "/ours.txt", "y");
    // Without an uninstaller the rollback works straight from the log.
    gInstallerContext.optionWord = kOptionNoUninstaller;
    logFiles({(shared + "/ours.txt").c_str()});
    addListEntry(shared.c_str(), gUninstallLog.directories);
    rollbackOnExit();
    EXPECT_FALSE(std::filesystem::exists(shared + "/ours.txt"));
    // The logged folder survives because it still holds a file the run never logged.
    EXPECT_EQ(readFile(shared + "/someone_elses.txt"), "x");
}

TEST(PendingRenames, OnlyTheDeleteOfTheGivenFileIsForgotten)
{
    // A multi-string of pairs, source then target, where an empty target means a delete; sizeof
    // counts the literal's own terminator, so the value ends in three NULs.
    static const char raw[] = "\\??\\C:\\app\\uninst.exe\0\0C:\\a\0\\??\\C:\\b\0c:\\APP\\UNINST.EXE\0\0";
    const std::string value(raw, sizeof(raw));
    std::vector<std::string> pairs = multiStringEntries(value);
    // Six entries make three pairs, two of them deletes of the uninstaller spelled differently.
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_TRUE(removeRenamePairs(pairs, "C:\\app\\uninst.exe", nullptr));
    EXPECT_EQ(pairs, (std::vector<std::string>{"C:\\a", "\\??\\C:\\b"}));
    // 4 bytes plus NUL, 8 bytes plus NUL, and a final NUL make 15.
    EXPECT_EQ(multiStringValue(pairs), std::string("C:\\a\0\\??\\C:\\b\0\0", 15));
    const std::string target = "C:\\b";
    // Without a target only deletes are removed, and no pair deletes C:\b.
    EXPECT_FALSE(removeRenamePairs(pairs, "C:\\b", nullptr));
    // Given C:\b as the target, the rename of C:\a to it matches and is removed, emptying the
    // list.
    EXPECT_TRUE(removeRenamePairs(pairs, "C:\\a", &target));
    EXPECT_TRUE(pairs.empty());
}
