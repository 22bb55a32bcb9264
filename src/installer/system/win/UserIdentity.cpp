/*
 * Collects the current user's name and the machine's registered organisation as UTF-8. The logon
 * name from GetUserNameW is kept unless, on an NT-platform system, GetUserNameExW from Secur32
 * gives a non-empty name, which then replaces it. The organisation is read from the version key of
 * the platform found, and stays default-constructed unless the read returns 1.
 */
#include "installer/system/UserIdentity.h"

#include "installer/system/win/Registry.h"
#include "installer/system/win/SystemLibrary.h"
#include "installer/text/win/WideName.h"

#include <windows.h>

#include <vector>

namespace {

constexpr int kDisplayNameFormat = 3;

bool windowsNt()
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&version);
#pragma GCC diagnostic pop
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

} // namespace

UserIdentity readUserIdentity()
{
    UserIdentity identity;
    wchar_t name[257] = {};
    DWORD size = 257;
    if (GetUserNameW(name, &size))
        identity.name = utf8FromWide(name);
    const bool nt = windowsNt();
    if (nt) {
        using GetUserNameExFunction = BOOLEAN(WINAPI*)(int, LPWSTR, PULONG);
        // Secur32 is loaded by its system path and freed once the name is converted, since nothing
        // from it is kept.
        if (const HMODULE secur32 = loadSystemLibrary(L"Secur32.dll")) {
            const auto getUserNameEx = reinterpret_cast<GetUserNameExFunction>(
                reinterpret_cast<void*>(GetProcAddress(secur32, "GetUserNameExW")));
            wchar_t displayName[257] = {};
            ULONG length = 257;
            if (getUserNameEx && getUserNameEx(kDisplayNameFormat, displayName, &length) && displayName[0])
                identity.name = utf8FromWide(displayName);
            FreeLibrary(secur32);
        }
    }
    // The key path follows the platform test above, so the organisation is looked up under the NT
    // key only on an NT-platform system.
    const char* const versionKey =
        nt ? "Software\\Microsoft\\Windows NT\\CurrentVersion" : "Software\\Microsoft\\Windows\\CurrentVersion";
    std::vector<std::uint8_t> organisation;
    if (readRegistryBytes(HKEY_LOCAL_MACHINE, versionKey, "RegisteredOrganization", &organisation) == 1)
        identity.organisation = registryBytesText(organisation);
    return identity;
}
