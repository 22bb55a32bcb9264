/*
 * Writes the package's registry trees under the four predefined roots. writeRegistryTrees hands
 * each root and its tree to writeRegistry. That function writes the node's values, then creates
 * and descends into its subkeys. It skips entries whose condition fails and expands variables in
 * names and data first. Each entry records whether it was processed and whether it was written or
 * newly created. The error and done counts run through the whole walk and drive the progress and
 * the final result.
 */
#include "installer/install/win/RegistryWriter.h"

#include "installer/install/InstallEngine.h"
#include "installer/install/RegistryData.h"
#include "installer/install/SystemChanges.h"
#include "installer/system/RegistryView.h"
#include "installer/system/win/Registry.h"
#include "installer/text/win/WideName.h"
#include "installer/variables/ConditionEvaluation.h"
#include "installer/variables/TextExpansion.h"

#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWritten = 1;
constexpr std::uint32_t kProcessed = 2;

void expandAll(ByteString& text)
{
    expandFolderVariables(text);
    expandBuiltinVariables(text);
    expandVariables(text, kAllVariables);
}

void reportProgress(std::int32_t done)
{
    // Done is scaled over the package's entry count in 64 bits, so 37 of 148 gives 25 percent; a
    // zero count reports nothing.
    const std::int32_t total = gPackageToc.registryEntryCount;
    if (total != 0)
        setProgress(static_cast<std::int32_t>(static_cast<std::int64_t>(done) * 100 / total), 0);
}

bool setValue(HKEY key, RegistryValue& value)
{
    const auto data = registryValueData(value.type, value.data);
    if (!data)
        return false;
    // Empty data is passed as a null pointer with size 0.
    const BYTE* bytes = data->empty() ? nullptr : data->data();
    return setRegistryValue(key, value.name.cStr(), static_cast<DWORD>(value.type), bytes,
                            static_cast<DWORD>(data->size())) == ERROR_SUCCESS;
}

// Read and write access, else write only, else read only.
bool createKey(HKEY parent, const char* name, HKEY& key, DWORD& disposition)
{
    for (const REGSAM access : {KEY_READ | KEY_WRITE, KEY_WRITE, KEY_READ}) {
        if (RegCreateKeyExW(parent, WideName(name), 0, nullptr, REG_OPTION_NON_VOLATILE, access | registryViewBits(), nullptr,
                            &key, &disposition) == ERROR_SUCCESS)
            return true;
    }
    return false;
}

// The keys of a name of several ("A\B\C"), each as a path from the parent: "A", "A\B",
// "A\B\C". None for a name with an empty key in it.
std::vector<std::string> keyPaths(const std::string& name)
{
    std::vector<std::string> paths;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = name.find('\\', from);
        // An empty key between slashes, a leading slash, a trailing slash and an empty name all
        // end here with no paths; "A\\B" fails at the second slash.
        if (slash == from || from == name.size())
            return {};
        paths.push_back(name.substr(0, slash));
        if (slash == std::string::npos)
            return paths;
        from = slash + 1;
    }
}

// The index of the first key of the name that does not exist yet below parent; -1 when all do.
std::int32_t firstMissingKey(HKEY parent, const std::vector<std::string>& paths)
{
    for (std::size_t i = 0; i < paths.size(); ++i) {
        HKEY probe = nullptr;
        const LONG opened =
            RegOpenKeyExW(parent, WideName(paths[i].c_str()), 0, KEY_QUERY_VALUE | registryViewBits(), &probe);
        // Errors other than not-found, such as denied access, are passed over as if the key
        // existed.
        if (opened == ERROR_SUCCESS)
            RegCloseKey(probe);
        else if (opened == ERROR_FILE_NOT_FOUND)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

} // namespace

void writeRegistry(HKEY key, RegistryNode& node, std::int32_t& errors, std::int32_t& done)
{
    for (RegistryValue& value : node.values) {
        // Values come before subkeys, so a node's own data is written before its children are
        // created.
        if (!conditionHolds(value.condition.get()))
            continue;
        expandAll(value.name);
        expandAll(value.data);
        if (setValue(key, value)) {
            // On failure the flags are reset to 0, so only the processed bit is set below.
            value.resultFlags = kWritten;
        } else {
            ++errors;
            value.resultFlags = 0;
        }
        value.resultFlags |= kProcessed;
        ++done;
        reportProgress(done);
    }
    for (RegistryNode& subkey : node.subkeys) {
        if (!conditionHolds(subkey.condition.get()))
            continue;
        expandAll(subkey.name);
        HKEY child = nullptr;
        DWORD disposition = 0;
        const std::vector<std::string> paths = keyPaths(subkey.name.cStr());
        // Missing keys are searched for before creation makes them exist, and only in names with
        // several keys; a single-key name keeps -1.
        const std::int32_t firstMissing = paths.size() > 1 ? firstMissingKey(key, paths) : -1;
        const bool opened = createKey(key, subkey.name.cStr(), child, disposition);
        // A key counts toward progress whether or not it opened. A failed one is skipped with its
        // whole subtree, whose entries are then never counted.
        ++done;
        reportProgress(done);
        if (!opened) {
            ++errors;
            continue;
        }
        // Bit 1 marks a key this run created. firstCreatedKey is the index in paths of the first
        // key created, for example 1 for "A\B\C" when only A existed.
        subkey.state = (disposition == REG_CREATED_NEW_KEY ? 1 : 0) | static_cast<std::int32_t>(kProcessed);
        subkey.firstCreatedKey = disposition == REG_CREATED_NEW_KEY ? firstMissing : -1;
        writeRegistry(child, subkey, errors, done);
        RegCloseKey(child);
    }
}

bool writeRegistryTrees()
{
    // This order must match the indexes 0 to 3 of registryRoots.
    const std::array<HKEY, 4> roots{HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
    std::int32_t errors = 0;
    std::int32_t done = 0;
    for (std::size_t i = 0; i < roots.size(); ++i)
        writeRegistry(roots[i], gPackageToc.registryRoots[i], errors, done);
    return errors == 0;
}
