/*
 * Upper-cases a ByteString in place by widening it to UTF-16, letting CharUpperBuffW change that
 * buffer, then narrowing it back.
 */
#include "installer/text/SystemUpperCase.h"

#include "installer/text/SystemNames.h"

#include <windows.h>

void systemUpperCase(ByteString& text)
{
    if (text.empty())
        return;
    std::u16string wide = nameToUtf16(reinterpret_cast<const char*>(text.data()), text.length());
    // The cast to WCHAR* below relies on both types having the same size.
    static_assert(sizeof(char16_t) == sizeof(WCHAR));
    CharUpperBuffW(reinterpret_cast<WCHAR*>(wide.data()), static_cast<DWORD>(wide.size()));
    text = nameFromUtf16(wide.data(), wide.size());
}
