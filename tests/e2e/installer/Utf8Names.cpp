/*
 * Converts wide strings and paths to UTF-8 in two passes: one to measure, one to convert.
 */
#include "Utf8Names.h"

#include <windows.h>

std::string utf8(const std::wstring& wide)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), bytes, nullptr, nullptr);
    // Passing -1 counts the closing null, which is dropped here; a failed count leaves a one-byte
    // buffer and so an empty string.
    out.resize(out.size() - 1);
    return out;
}

std::string utf8(const std::filesystem::path& path)
{
    return utf8(path.wstring());
}
