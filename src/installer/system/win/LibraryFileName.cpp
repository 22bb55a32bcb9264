#include "installer/system/LibraryFileName.h"

#include "installer/text/win/WideName.h"

#include <windows.h>

#include <string>

namespace {

// The text in the ANSI code page; false when a character has no place in it.
bool ansiExactly(const wchar_t* wide, ByteString& out)
{
    BOOL lost = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &lost);
    if (bytes <= 0)
        return false;
    std::string text(static_cast<std::size_t>(bytes), '\0');
    lost = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, text.data(), bytes, nullptr, &lost);
    out.assignCStr(text.c_str());
    return !lost;
}

} // namespace

ByteString libraryFileName(const char* path, bool libraryWrites)
{
    const WideName wide(path ? path : "");
    ByteString ansi;
    if (ansiExactly(wide, ansi))
        return ansi;
    if (libraryWrites) {
        const HANDLE file = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    wchar_t shortName[MAX_PATH + 1] = {};
    const DWORD length = GetShortPathNameW(wide, shortName, MAX_PATH);
    ByteString shortAnsi;
    if (length > 0 && length < MAX_PATH && ansiExactly(shortName, shortAnsi))
        return shortAnsi;
    return ansi;
}

LibraryOutputFile::LibraryOutputFile(const char* path)
    : path(path ? path : ""), existedBefore(GetFileAttributesW(WideName(this->path.c_str())) != INVALID_FILE_ATTRIBUTES),
      libraryName(libraryFileName(path, true))
{
}

LibraryOutputFile::~LibraryOutputFile()
{
    if (!kept && !existedBefore)
        DeleteFileW(WideName(path.c_str()));
}
