#pragma once
// The user's name and organisation (gInstallerContext.userName, .organisation) are read from the
// system when something first uses them, not at the start: on some systems that read loads the
// security packages, which a silent run that names neither never needs.

// The start of the installer: the two are read from the system when first used.
void readUserInformationWhenUsed();

// Reads the two from the system if they are still to be read; call it before using or changing
// either. Nothing when they were read or set already.
void useUserInformation();
