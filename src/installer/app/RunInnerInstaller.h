#pragma once
// Extractor mode: after the run unpacked the package, the inner installer it carries is run and
// what was unpacked is removed again.
//
// The inner installer's process is made (held before its first instruction) as soon as the run
// has unpacked it, so that an inner installer that cannot start fails the installation, which is
// then rolled back, before anything says it is installed; it runs once the wizard has ended.

// Makes the inner installer's process, held; false (with the error box unless silent, and the
// unpacked files removed) when it cannot be started. Once made, a later call does nothing.
bool startInnerInstaller();

// Runs the inner installer (made first when it is not yet) and waits for it; true when it
// succeeded (exit code not 0, or 0 when "/REVERT" is passed on).
bool runInnerInstaller();

// Ends a held inner installer that is not to run (the installer is left without the
// installation).
void abandonInnerInstaller();

extern const char* const kInnerInstallerNotStarted;
