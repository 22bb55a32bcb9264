/*
 * Creates a shell link file through the shell's COM link object. The target and the optional
 * fields are set on its IShellLinkW interface, and the file is written through the IPersistFile
 * interface of the same object. The COM apartment is entered before the object is made.
 */
#include "installer/system/win/Shortcut.h"

#include "installer/system/win/ComApartment.h"
#include "installer/system/win/ComRef.h"
#include "installer/system/win/CriticalErrorBoxes.h"
#include "installer/system/win/OnDemandImports.h"
#include "installer/text/CStrings.h"
#include "installer/text/win/WideName.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

bool createShortcut(const char* target, const char* linkPath, const char* description, const char* workingFolder,
                    const char* iconPath, int iconIndex, const char* arguments)
{
    if (isNullOrEmpty(linkPath))
        return false;
    enterComApartment();
    CriticalErrorBoxesSuppressed suppressed;
    ComRef<IShellLinkW> link;
    if (FAILED(onDemand::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())))
        return false;
    ComRef<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.out())))
        return false;
    // A null target is set as an empty path. The setters' results are not checked, so only the
    // save decides the result.
    link->SetPath(WideName(target ? target : ""));
    if (!isNullOrEmpty(workingFolder))
        link->SetWorkingDirectory(WideName(workingFolder));
    if (!isNullOrEmpty(iconPath))
        link->SetIconLocation(WideName(iconPath), iconIndex);
    if (!isNullOrEmpty(description))
        link->SetDescription(WideName(description));
    if (!isNullOrEmpty(arguments))
        link->SetArguments(WideName(arguments));
    return SUCCEEDED(file->Save(WideName(linkPath), TRUE));
}
