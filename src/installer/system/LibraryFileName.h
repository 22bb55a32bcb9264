#pragma once
// The name under which an outside library (the image and music libraries a package carries) can
// open a file: those libraries take names in the ANSI code page, the installer keeps UTF-8.
#include "installer/text/ByteString.h"

#include <string>

// The name in the ANSI code page when the code page holds each of its characters; otherwise the
// system's short (8.3) name, which is plain ASCII. A file the library is to write is made empty
// first when it does not exist, so that it has a short name. When neither form fits (short names
// switched off on the volume), the code page's nearest form, which the library then fails to
// open, and the caller reports.
ByteString libraryFileName(const char* path, bool libraryWrites);

// A file a library is to write, named as it can open it. Unless the library's work is kept, a file
// that was not there before (the empty one made for a short name, or what a failed conversion
// left) is removed again, so a failed conversion leaves nothing behind.
class LibraryOutputFile {
public:
    explicit LibraryOutputFile(const char* path);
    ~LibraryOutputFile();
    LibraryOutputFile(const LibraryOutputFile&) = delete;
    LibraryOutputFile& operator=(const LibraryOutputFile&) = delete;

    const char* name() { return libraryName.cStr(); }
    void keep() { kept = true; }

private:
    std::string path;
    bool existedBefore = false;
    bool kept = false;
    ByteString libraryName;
};
