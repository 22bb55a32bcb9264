#pragma once
// The program thread's COM apartment, entered before the first thing that may use COM (the
// wizard, a shortcut, a shell call, a library the package carries) rather than at the start: a
// silent run that needs none of them never enters it, and entering it connects the process to
// the display. Called on the program's thread only.

// Enters the apartment once; later calls do nothing.
void enterComApartment();
// Leaves the apartment when it was entered.
void leaveComApartment();
