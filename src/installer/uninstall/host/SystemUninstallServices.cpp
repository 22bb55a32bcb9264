/*
 * Builds the uninstall services used outside Windows: starting a program always gives -1,
 * cancelling restart deletes and leaving folders do nothing, empty folders are removed with rmdir,
 * the uninstaller is looked for only at the uninstaller path, and errors go to showErrorBox.
 */
#include "installer/uninstall/UninstallServices.h"

#include "installer/system/ErrorBox.h"
#include "installer/variables/UninstallerPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Native stand-ins: no program is started and no restart is pending.
UninstallServices systemUninstallServices()
{
    UninstallServices services;
    services.runAndWait = [](const std::string&, const std::string&, const std::string&) -> std::int64_t { return -1; };
    services.cancelDeleteOnReboot = [](const std::string&) {};
    services.removeEmptyFolder = [](const std::string& folder) { return ::rmdir(folder.c_str()) == 0; };
    services.leaveInstalledFolders = [] {};
    services.findUninstaller = [] { return std::string(uninstallerPath().cStr()); };
    services.showError = [](OpaqueHandle, const char* text) { showErrorBox(text); };
    services.whyNotWritable = [](const std::string& path) -> std::string {
        // "r+b" opens an existing file for reading and writing without truncating it, so a missing
        // or unwritable file yields errno's reason.
        std::FILE* file = std::fopen(path.c_str(), "r+b");
        if (!file)
            return std::strerror(errno);
        std::fclose(file);
        return std::string();
    };
    // A fixed id, not taken from the user's settings.
    services.userLanguageId = [] { return std::uint16_t{0x0409}; };
    return services;
}
