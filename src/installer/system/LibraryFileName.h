#pragma once
// The name under which an outside library (the image and music libraries a package carries) can
// open a file: those libraries take names in the ANSI code page, the installer keeps UTF-8.
#include "installer/text/ByteString.h"

// The name in the ANSI code page when the code page holds each of its characters; otherwise the
// system's short (8.3) name, which is plain ASCII. A file the library is to write is made empty
// first when it does not exist, so that it has a short name. When neither form fits (short names
// switched off on the volume), the code page's nearest form, which the library then fails to
// open, and the caller reports.
ByteString libraryFileName(const char* path, bool libraryWrites);
