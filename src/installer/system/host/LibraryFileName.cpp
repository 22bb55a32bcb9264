#include "installer/system/LibraryFileName.h"

// Natively names are handed on as they are.
ByteString libraryFileName(const char* path, bool)
{
    return ByteString(path ? path : "");
}
