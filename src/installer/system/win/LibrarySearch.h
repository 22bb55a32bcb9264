#pragma once
// Where the process takes the libraries it loads by name, its own and those the system's libraries
// pull in. A setup is often started from a download folder, where anyone may have left a file named
// like a system library: the setup's folder and the current folder are no place to take one from.

// Called first in the program's entry point (RestrictedStart.cpp), before any library is loaded by
// name and before the C runtime starts: where the system can be told so, libraries come from the
// system folder alone (full paths still load as given); where it cannot, at least the current
// folder is left out. True when only the system folder is searched.
bool restrictLibrarySearch();
