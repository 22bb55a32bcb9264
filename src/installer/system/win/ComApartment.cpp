#include "installer/system/win/ComApartment.h"
#include "installer/system/win/OnDemandImports.h"

#include <windows.h>
#include <objbase.h>

namespace {
bool entered = false;
}

void enterComApartment()
{
    if (entered)
        return;
    // S_FALSE (already entered on this thread) is left again as well.
    entered = SUCCEEDED(onDemand::CoInitialize(nullptr));
}

void leaveComApartment()
{
    if (!entered)
        return;
    entered = false;
    onDemand::CoUninitialize();
}
