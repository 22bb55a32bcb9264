/*
 * Merges this installation's uninstall log into the uninstaller file that is already installed.
 * mergeUninstallData checks that the file can be written and read. mergeIntoUninstallerBytes finds
 * the scrambled data block through the offset in the file's last four bytes. mergeIntoPlainData
 * splits the stored text at its first line and five headings, places this run's logged entries
 * after each heading, and rewrites the registry trees from the stored ones plus this run's. The
 * log lists in gUninstallLog are emptied only when a merge goes through; every other outcome
 * leaves them whole, and data in the older layout is left as it was.
 */
#include "installer/uninstall/UninstallMerge.h"

#include "installer/install/InstallFileSystem.h"
#include "installer/install/InstallRun.h"
#include "installer/state/InstallerState.h"
#include "installer/state/UninstallLists.h"
#include "installer/uninstall/RegistryTrees.h"
#include "installer/uninstall/UninstallData.h"
#include "installer/uninstall/UninstallServices.h"
#include "installer/variables/UninstallerPath.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The sections of a body, as positions just past each heading.
struct BodySections {
    std::uint32_t versionStart = 0;
    std::uint32_t settingsStart = 0;
    // Unlike the fields around it, settingsEnd is the position of the NUL that ends the settings,
    // not the position after it.
    std::uint32_t settingsEnd = 0;
    // Each End field is the position just past its heading's "\r\n", which is where that section's
    // entries begin.
    std::uint32_t sharedEnd = 0;
    std::uint32_t backupsEnd = 0;
    std::uint32_t filesEnd = 0;
    std::uint32_t directoriesEnd = 0;
    std::uint32_t registryEnd = 0;
};

// Reads the header's big-endian lengths; the position is narrowed to 32 bits for readBE32.
std::uint64_t be32At(const ByteString& data, std::uint64_t pos)
{
    return data.readBE32(static_cast<std::uint32_t>(pos));
}

// The header's length (0 without one), or -1 when its lengths do not add up.
std::int64_t headerLength(const ByteString& plain)
{
    // A body with no header starts straight with its first line, so any first byte other than a
    // backslash gives a header length of 0.
    if (plain.at(0) != '\\')
        return 0;
    const std::uint64_t size = plain.length();
    // 22 is the smallest header that can pass the checks below: with a length field of 16 the
    // total is 22, the empty language block and template move pos from 6 to 10 to 14, and a
    // four-byte image part ends at 14 + 4 + 4 = 22.
    if (size < 22)
        return -1;
    // The length field at offset 2 counts the bytes after the first six, so the header ends at
    // that field plus 6.
    const std::uint64_t total = be32At(plain, 2) + 6;
    if (total > size)
        return -1;
    std::uint64_t pos = 6;
    pos += 4 + be32At(plain, pos); // language block
    if (pos + 4 > total)
        return -1;
    pos += 4 + be32At(plain, pos); // template
    // Eight bytes must remain here: the image part's length field and at least the four bytes that
    // the image part must hold.
    if (pos + 8 > total)
        return -1;
    const std::uint64_t imagePart = be32At(plain, pos);
    // The image part must end exactly at the header's end; any gap or overlap means the lengths do
    // not add up.
    if (imagePart < 4 || pos + 4 + imagePart != total)
        return -1;
    return static_cast<std::int64_t>(total);
}

std::int32_t findHeading(const ByteString& body, const char* heading, std::uint32_t from)
{
    // Headings are matched as whole lines, with the newline before and "\r\n" after, so a heading
    // word inside an entry is not taken for the heading.
    const std::string pattern = std::string("\n") + heading + "\r\n";
    const std::int32_t at = body.find(pattern.c_str(), from);
    // Returns the position after the pattern: a "\nFiles:\r\n" found at 100 gives 109.
    return at < 0 ? -1 : at + static_cast<std::int32_t>(pattern.size());
}

// The first line's product, version and settings, each ended by a NUL.
bool findFirstLine(const ByteString& body, BodySections& sections)
{
    // The first '\r' ends the first line, and the product and the version, with their NULs, must
    // lie before it.
    const std::int32_t lineEnd = body.findChar('\r');
    const std::int32_t firstNul = body.findChar(0);
    if (firstNul < 0 || lineEnd < 0 || firstNul > lineEnd)
        return false;
    const std::int32_t secondNul = body.findChar(0, static_cast<std::uint32_t>(firstNul) + 1);
    if (secondNul < 0 || secondNul > lineEnd)
        return false;
    const std::int32_t thirdNul = body.findChar(0, static_cast<std::uint32_t>(secondNul) + 1);
    // The settings may run over several lines: only the third NUL has to be followed directly by
    // '\r'.
    if (thirdNul < 0 || body.at(static_cast<std::uint32_t>(thirdNul) + 1) != '\r')
        return false;
    sections.versionStart = static_cast<std::uint32_t>(firstNul) + 1;
    sections.settingsStart = static_cast<std::uint32_t>(secondNul) + 1;
    sections.settingsEnd = static_cast<std::uint32_t>(thirdNul);
    return true;
}

bool findHeadings(const ByteString& body, BodySections& sections)
{
    std::int32_t at = static_cast<std::int32_t>(sections.settingsEnd) + 1;
    std::uint32_t* ends[] = {&sections.sharedEnd, &sections.backupsEnd, &sections.filesEnd,
                             &sections.directoriesEnd, &sections.registryEnd};
    const char* headings[] = {"Shared:", "Backups:", "Files:", "Directories:", "Registry:"};
    // The five headings must be found in this order, each after the one before it; one that is not
    // found fails the whole body.
    for (std::size_t i = 0; i < 5; ++i) {
        // Each search starts one byte before the previous heading's end, at its final '\n', so
        // that a section with no entries still finds the next heading: that '\n' doubles as the
        // newline before it. For the first heading the search starts at settingsEnd, the NUL
        // before "\r\n".
        at = findHeading(body, headings[i], static_cast<std::uint32_t>(at) - 1);
        if (at < 0)
            return false;
        *ends[i] = static_cast<std::uint32_t>(at);
    }
    return true;
}

bool olderLayout(const ByteString& body)
{
    // The older layout has "Files:" but no "Backups:", or has "Files:" ahead of "Backups:"; data
    // in that layout is kept unmerged.
    const std::int32_t files = body.find("Files:\r\n");
    const std::int32_t backups = body.find("Backups:\r\n");
    return files >= 0 && (backups < 0 || files < backups);
}

void appendRange(ByteString& out, const ByteString& from, std::uint32_t start, std::uint32_t end)
{
    // An empty or reversed range appends nothing.
    if (end > start)
        out.appendCStr(reinterpret_cast<const char*>(from.data() + start), end - start);
}

void appendNewestFirst(ByteString& out, const std::vector<std::string>& entries, bool cutSuffix)
{
    // Entries are written in reverse order of the list, so the last one logged comes first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::string line = *entry;
        if (cutSuffix)
            line = line.substr(0, line.find('|'));
        out.appendCStr(line.c_str(), static_cast<std::uint32_t>(line.size()));
        out.appendCStr("\r\n");
    }
}

std::vector<std::string> backupLines()
{
    std::vector<std::string> lines;
    // Splits the logged backup text at each "\r\n": "a\r\nb" gives "a" and "b", and an empty text
    // gives no lines.
    const ByteString& text = gUninstallLog.backupText;
    if (text.empty())
        return lines;
    const std::string all(reinterpret_cast<const char*>(text.data()), text.length());
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = all.find("\r\n", start);
        lines.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

// Whether the stored trees read back whole, with nothing after them (tried on scratch trees).
bool storedTreesReadable(const ByteString& stored)
{
    // Scratch trees leave the package's own registry roots untouched when the stored data turns
    // out to be damaged.
    std::array<RegistryNode, 4> scratch;
    std::uint32_t position = 0;
    for (RegistryNode& root : scratch)
        if (!readRegistryTree(root, stored, &position))
            return false;
    // Four trees must use up every stored byte; any bytes left over count as damage.
    return position == stored.length();
}

std::uint32_t le32At(const ByteString& data, std::uint32_t pos)
{
    // The uninstaller's trailer is little-endian, unlike the big-endian lengths in the header.
    return static_cast<std::uint32_t>(data.at(pos)) | static_cast<std::uint32_t>(data.at(pos + 1)) << 8 |
           static_cast<std::uint32_t>(data.at(pos + 2)) << 16 | static_cast<std::uint32_t>(data.at(pos + 3)) << 24;
}

void appendLE32(ByteString& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.appendChar(static_cast<std::uint8_t>(value >> shift));
}

// The body with this run's settings in place of the stored ones; at follows the change.
ByteString withThisRunsSettings(const ByteString& stored, BodySections& at)
{
    // Keeps everything up to and including the NUL after the version. Then come this run's
    // expanded settings, and then the stored settings' closing NUL and everything after it.
    ByteString body(stored.data(), at.settingsStart);
    body.append(expandedUninstallSettings());
    const std::uint32_t storedSettingsEnd = at.settingsEnd;
    // settingsEnd now points at that NUL in the new body, so findHeadings starts its search after
    // this run's settings.
    at.settingsEnd = body.length();
    appendRange(body, stored, storedSettingsEnd, stored.length());
    return body;
}

} // namespace

MergeOutcome mergeIntoPlainData(ByteString& plain)
{
    if (plain.length() < 2)
        return MergeOutcome::Damaged;
    const std::int64_t header = headerLength(plain);
    if (header < 0)
        return MergeOutcome::Damaged;
    const std::uint32_t headerSize = static_cast<std::uint32_t>(header);
    // stored is the body after the header; the header itself is copied unchanged into the merged
    // data.
    const ByteString stored(plain.data() + headerSize, plain.length() - headerSize);
    BodySections at;
    if (!findFirstLine(stored, at))
        return olderLayout(stored) ? MergeOutcome::KeptAsItWas : MergeOutcome::Damaged;

    // The version runs from versionStart up to the NUL at settingsStart - 1.
    const std::string version(reinterpret_cast<const char*>(stored.data() + at.versionStart),
                              at.settingsStart - 1 - at.versionStart);
    // Versions compare as text, character by character: "103" is above "102", while "102" and
    // "101" are not. For data of version "102" or below, shared entries lose everything from their
    // first '|'.
    const bool keepSuffixes = version > "102";
    const bool update = (gInstallerContext.packageOptions & kPackageUpdate) != 0;
    // This run's settings replace the stored ones only outside an update, only when the log does
    // not omit them, and only for data above version "101".
    const bool newSettings = !update && !gUninstallLog.omitSettings && version > "101";
    // The layout is judged with this run's settings in place, as the merged data holds them:
    // judged before, a stored settings text could pass data that a second merge keeps unmerged.
    const ByteString body = newSettings ? withThisRunsSettings(stored, at) : stored;
    if (olderLayout(body))
        return MergeOutcome::KeptAsItWas;
    if (!findHeadings(body, at))
        return MergeOutcome::Damaged;
    // Everything after "Registry:\r\n" is the stored registry trees; an empty remainder means none
    // are stored.
    const ByteString storedTrees(body.data() + at.registryEnd, body.length() - at.registryEnd);
    if (!storedTrees.empty() && !storedTreesReadable(storedTrees))
        return MergeOutcome::Damaged;

    // The header is copied unchanged: its lengths describe only the header itself, so the new body
    // does not affect them.
    ByteString merged(plain.data(), headerSize);
    // Each section is rebuilt as its stored text up to and including its heading, then this run's
    // entries newest first, so they come ahead of that section's stored entries.
    appendRange(merged, body, 0, at.sharedEnd);
    appendNewestFirst(merged, listEntries(gUninstallLog.shared), !keepSuffixes);
    appendRange(merged, body, at.sharedEnd, at.backupsEnd);
    appendNewestFirst(merged, backupLines(), false);
    appendRange(merged, body, at.backupsEnd, at.filesEnd);
    appendNewestFirst(merged, listEntries(gUninstallLog.files), false);
    appendRange(merged, body, at.filesEnd, at.directoriesEnd);
    const std::vector<std::string> folders = listEntries(gUninstallLog.directories);
    appendNewestFirst(merged, folders, false);
    // This run's folders are also recorded in gInstallRun.committedFolders.
    gInstallRun.committedFolders.insert(gInstallRun.committedFolders.end(), folders.begin(), folders.end());
    // The range ends just past "Registry:\r\n"; the stored trees after it are written back below
    // in merged form.
    appendRange(merged, body, at.directoriesEnd, at.registryEnd);
    // Emptied only here, after every check has passed: each earlier return leaves the log whole
    // for the rollback.
    for (ByteString* list : {&gUninstallLog.shared, &gUninstallLog.backupText, &gUninstallLog.files,
                             &gUninstallLog.directories})
        *list = ByteString();

    std::uint32_t position = 0;
    // The same bytes were already read in full on scratch trees above, so the result is not
    // checked again.
    if (!storedTrees.empty())
        for (RegistryNode& root : gPackageToc.registryRoots)
            readRegistryTree(root, storedTrees, &position);
    // This run's logged registry entries are added to the trees read back, and all roots are then
    // written after the Registry heading.
    addLoggedRegistry();
    for (RegistryNode& root : gPackageToc.registryRoots)
        writeRegistryTree(merged, root);
    // plain is replaced only on success; on every other outcome it is left as passed in.
    plain = std::move(merged);
    return MergeOutcome::Merged;
}

MergeOutcome mergeIntoUninstallerBytes(ByteString& fileData)
{
    const std::uint32_t size = fileData.length();
    if (size < 4)
        return MergeOutcome::Damaged;
    // The last four bytes give, little-endian, the offset where the scrambled data starts; that
    // data runs up to the trailer. With 1000 bytes and an offset of 600, bytes 600 to 995 are
    // taken.
    const std::uint32_t offset = le32At(fileData, size - 4);
    if (offset > size - 4)
        return MergeOutcome::Damaged;
    ByteString plain(fileData.data() + offset, size - 4 - offset);
    // The data is unscrambled twice before the merge and scrambled twice after it, in matching
    // steps.
    if (!plain.unscramble() || !plain.unscramble())
        return MergeOutcome::Damaged;
    const MergeOutcome outcome = mergeIntoPlainData(plain);
    // A kept or damaged outcome returns before anything is changed, so fileData stays as it was.
    if (outcome != MergeOutcome::Merged)
        return outcome;
    plain.scramble();
    plain.scramble();
    // The part before the offset is copied unchanged, so the same offset goes back into the
    // trailer.
    ByteString result(fileData.data(), offset);
    result.append(plain);
    appendLE32(result, offset);
    fileData = std::move(result);
    return MergeOutcome::Merged;
}

ByteString damagedUninstallDataText(const char* path)
{
    ByteString text;
    text.format("The uninstall data in \"%s\" is damaged; this installation could not be added to it and is undone.",
                path);
    return text;
}

ByteString unwritableUninstallerText(const char* path, const std::string& reason)
{
    ByteString text;
    text.format("The uninstall data of this installation could not be added to \"%s\": %s", path, reason.c_str());
    return text;
}

int mergeUninstallData()
{
    // Returns 1 when there is no uninstaller to merge into, when its data is kept as it was, or
    // when the merged data is saved. Returns 0 after an error, which is shown when showError is
    // set.
    ByteString path = uninstallerPath();
    if (path.empty() || !installFileSystem().exists(path.cStr()))
        return 1;
    const UninstallServices& services = uninstallServices();
    // Checked before the merge takes the entries out of the log: when the file cannot be
    // written, the log keeps them for the rollback.
    std::string reason = services.whyNotWritable ? services.whyNotWritable(path.cStr()) : std::string();
    ByteString fileData;
    // Reading is tried only once the file is known to be writable; a failure to read becomes the
    // reason shown.
    if (reason.empty() && fileData.loadFromFile(path.cStr()) < 0)
        reason = "it could not be read";
    if (!reason.empty()) {
        if (services.showError)
            services.showError(nullptr, unwritableUninstallerText(path.cStr(), reason).cStr());
        return 0;
    }
    const MergeOutcome outcome = mergeIntoUninstallerBytes(fileData);
    if (outcome == MergeOutcome::KeptAsItWas)
        return 1;
    if (outcome == MergeOutcome::Damaged) {
        // The installation would be in no uninstall data: the run fails, and its rollback (the
        // log still holds everything) undoes it. The damaged data stays as it is.
        if (services.showError)
            services.showError(nullptr, damagedUninstallDataText(path.cStr()).cStr());
        return 0;
    }
    if (fileData.saveToFile(path.cStr()) != 1) {
        // The file is checked again after a failed save, so the message gives the system's reason
        // when there is one and a general one otherwise.
        const std::string late = services.whyNotWritable ? services.whyNotWritable(path.cStr()) : std::string();
        if (services.showError)
            services.showError(nullptr,
                               unwritableUninstallerText(path.cStr(), late.empty() ? "it could not be saved" : late).cStr());
        return 0;
    }
    return 1;
}
