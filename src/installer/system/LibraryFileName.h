#pragma once
// The names under which an outside library (the image and music libraries a package carries) can
// open files: those libraries take names in the ANSI code page, the installer keeps UTF-8.
#include "installer/text/ByteString.h"

#include <deque>
#include <string>
#include <vector>

// The name in the ANSI code page when the code page holds each of its characters; otherwise the
// system's short (8.3) name, which is plain ASCII. A file the library is to write is made empty
// first when it does not exist, so that it has a short name. When neither form fits (short names
// switched off on the volume), the code page's nearest form, which the library cannot open:
// LibraryFiles reaches such files too.
ByteString libraryFileName(const char* path, bool libraryWrites);

// The system's short form of a path (empty when it has none). Tests put a volume whose short
// names are switched off in its place; null puts the system's back.
using ShortNameQuery = std::wstring (*)(const std::wstring& path);
void setShortNameQuery(ShortNameQuery query);

// The files one library call (or one conversion, for as long as it runs) reads and writes, named
// so that the library opens them. Each gets its libraryFileName when that reaches it. Where none
// does (a folder the code page cannot spell, on a volume without short names), the file's folder
// becomes the process's current folder while the object lives and the library gets the name
// within it; a file name the code page cannot spell either is reached through a temporary ASCII
// name in that folder (a link to, or a copy of, what is read; what is written is moved to its own
// name at the end). Only one such folder per object.
class LibraryFiles {
public:
    LibraryFiles() = default;
    // Puts the current folder back; outputs not kept that were not there before are removed (what
    // a failed call left); kept ones written under a temporary name are moved to their own.
    ~LibraryFiles();
    LibraryFiles(const LibraryFiles&) = delete;
    LibraryFiles& operator=(const LibraryFiles&) = delete;

    // The names to hand the library; valid while the object lives.
    const char* input(const char* path);
    const char* output(const char* path);
    // What the library writes is its work: it stays.
    void keep() { kept_ = true; }

private:
    struct Output {
        std::string path;
        std::string temporary;
        bool existedBefore = false;
    };
    // The file's name within its folder, that folder made current; empty when it cannot be.
    std::string nameInFolder(const std::string& path, bool libraryWrites, std::string& temporary);

    std::deque<std::string> names_;
    std::vector<Output> outputs_;
    std::vector<std::string> inputLinks_;
    std::string folder_;
    std::wstring previousFolder_;
    bool kept_ = false;
};
