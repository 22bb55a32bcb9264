#include "installer/install/AssociationChanges.h"

#include "installer/state/InstallerState.h"

#include <string>

namespace {

std::string lowerCase(ByteString text)
{
    std::string lower = text.cStr();
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Software\Classes below a user or the machine (or its 32-bit view), or a user's own
// "<sid>_Classes" key; a key named Classes elsewhere counts too, which at worst tells the shell
// once too often.
bool namesClasses(const std::string& path)
{
    return path.find("\\classes") != std::string::npos || path.find("_classes") != std::string::npos;
}

bool writesClasses(const RegistryNode& node, const std::string& parentPath)
{
    const std::string path = parentPath + "\\" + lowerCase(node.name);
    if (namesClasses(path))
        return true;
    for (const RegistryNode& subkey : node.subkeys)
        if (writesClasses(subkey, path))
            return true;
    return false;
}

bool hasContent(const RegistryNode& node)
{
    return !node.values.empty() || !node.subkeys.empty();
}

} // namespace

bool runMayChangeAssociations()
{
    const auto& roots = gPackageToc.registryRoots;
    if (hasContent(roots[0]))
        return true;
    for (std::size_t i = 1; i < roots.size(); ++i)
        for (const RegistryNode& key : roots[i].subkeys)
            if (writesClasses(key, ""))
                return true;
    return !gPackageToc.registrationQueue.empty() || gPluginLibrary.loaded();
}
