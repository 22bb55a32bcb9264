/*
 * Reads a file's version resource through the on-demand version functions. It gives the fixed file
 * version as two 32-bit halves, and the file description in the resource's first listed
 * translation. Both load the whole block with readVersionInfo first and share its result codes: -1
 * no block size, -3 block not read, -4 the wanted part missing, 1 success.
 */
#include "installer/system/win/VersionResource.h"

#include "installer/system/win/OnDemandImports.h"
#include "installer/text/win/WideName.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

// 1 with the block read into data, or the negative result code.
int readVersionInfo(const char* path, std::vector<std::uint8_t>& data)
{
    DWORD ignored = 0;
    const DWORD size = onDemand::GetFileVersionInfoSizeW(WideName(path), &ignored);
    if (size == 0)
        return -1;
    data.assign(size, 0);
    if (!onDemand::GetFileVersionInfoW(WideName(path), 0, size, data.data()))
        return -3;
    return 1;
}

} // namespace

int getFileVersion(const char* path, std::uint32_t* high, std::uint32_t* low)
{
    std::vector<std::uint8_t> data;
    const int read = readVersionInfo(path, data);
    if (read < 0)
        return read;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query gives the fixed-info structure; a length shorter than the structure is
    // refused so that its fields can be read.
    if (!onDemand::VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed || length < sizeof(VS_FIXEDFILEINFO))
        return -4;
    // Either out pointer may be null, which skips that half.
    if (high)
        *high = fixed->dwFileVersionMS;
    if (low)
        *low = fixed->dwFileVersionLS;
    return 1;
}

ByteString fileDescriptionQuery(std::uint32_t translation)
{
    char query[64];
    // The low half is printed first and the high half second, each as four upper-case hex digits:
    // translation 0x04B00409 gives the key "040904B0".
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04X%04X\\FileDescription",
                  static_cast<unsigned>(translation & 0xFFFF), static_cast<unsigned>(translation >> 16));
    return ByteString(query);
}

int getFileDescription(const char* path, std::uint32_t* translation, ByteString* description)
{
    std::vector<std::uint8_t> data;
    const int read = readVersionInfo(path, data);
    if (read < 0)
        return read;
    const std::uint16_t* translations = nullptr;
    UINT length = 0;
    // The translation table holds pairs of 16-bit words, so its byte length must be a non-zero
    // multiple of 4; only the first pair is used.
    if (!onDemand::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(const_cast<std::uint16_t**>(&translations)), &length) ||
        !translations || length == 0 || length % 4 != 0)
        return -4;
    // Words 0x0409 then 0x04B0 combine to 0x04B00409, which fileDescriptionQuery takes apart again
    // in the same order.
    const std::uint32_t first = translations[0] | (static_cast<std::uint32_t>(translations[1]) << 16);
    if (translation)
        *translation = first;
    if (description) {
        // The resource holds the text in UTF-16: read as such, it reaches UTF-8 whole, where the
        // ANSI reading would lose every character outside the code page.
        ByteString query = fileDescriptionQuery(first);
        wchar_t* text = nullptr;
        UINT textLength = 0;
        if (onDemand::VerQueryValueW(data.data(), WideName(query), reinterpret_cast<void**>(&text), &textLength) && text)
            *description = utf8FromWide(text);
        else
            description->assignCStr("");
    }
    return 1;
}
