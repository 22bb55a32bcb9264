#pragma once
// Whether the run may have changed the file types the shell knows, so that the shell is told
// at its end: the package writes registry data below the classes (HKEY_CLASSES_ROOT, or a
// Software\Classes key of a user or of the machine), registers libraries (which write their
// classes themselves), or carries a plug-in (which may write them). A run that does none of
// these has nothing to announce; telling the shell costs more than a small installation on some
// systems.
bool runMayChangeAssociations();
