#include "installer/system/LibraryFileName.h"

#include <filesystem>
#include <system_error>

// Natively names are handed on as they are.
ByteString libraryFileName(const char* path, bool)
{
    return ByteString(path ? path : "");
}

LibraryOutputFile::LibraryOutputFile(const char* path)
    : path(path ? path : ""), existedBefore(std::filesystem::exists(this->path)),
      libraryName(libraryFileName(path, true))
{
}

LibraryOutputFile::~LibraryOutputFile()
{
    std::error_code ignored;
    if (!kept && !existedBefore)
        std::filesystem::remove(path, ignored);
}
