#include "installer/system/win/ComApartment.h"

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
    entered = SUCCEEDED(CoInitialize(nullptr));
}

void leaveComApartment()
{
    if (!entered)
        return;
    entered = false;
    CoUninitialize();
}
