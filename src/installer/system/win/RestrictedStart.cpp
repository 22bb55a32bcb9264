// The first function of a program that binds system libraries at their first call (the build makes
// it the program's entry point, kv_enter_through): the library search is restricted before
// anything else of the program runs. The C runtime's start and the constructors of static objects
// run after it: a failed allocation there shows its error box, which binds the window library, and
// that library and what it imports come from the system folder alone.
#include "installer/system/win/LibrarySearch.h"

// The C runtime's start for a window program (the wide one in programs linked with -municode): it
// prepares the runtime, constructs the static objects and calls WinMain or wWinMain.
extern "C" int WinMainCRTStartup();

extern "C" int startWithRestrictedLibrarySearch()
{
    restrictLibrarySearch();
    return WinMainCRTStartup();
}
