/*
 * Puts UTF-8 text on the clipboard as Unicode text. The text is converted to UTF-16 and copied
 * into movable global memory, then handed over while a scoped guard holds the clipboard open and
 * closes it on every path.
 */
#include "gui/win/TClipboard.h"

#include "base/Exceptions.h"
#include "base/ResStr.h"
#include "gui/win/TApplication.h"

#include <cstring>

namespace kv {

namespace {

// Open for the lifetime of the object.
class TOpenClipboard {
public:
    explicit TOpenClipboard(HWND Owner)
    {
        if (!OpenClipboard(Owner)) throw Exception(ResStr("Unable to open the clipboard"));
    }
    ~TOpenClipboard() { CloseClipboard(); }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
};

} // namespace

void SetClipboardText(HWND Owner, const std::string& Text)
{
    const std::wstring wide = Utf8ToWide(Text);
    // The one extra character copies the terminating null as well.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) throw Exception(ResStr("Not enough memory to copy to the clipboard"));
    if (void* target = GlobalLock(memory)) {
        std::memcpy(target, wide.c_str(), bytes);
        GlobalUnlock(memory);
    }
    try {
        const TOpenClipboard open(Owner);
        // Emptying also makes Owner the clipboard's owner.
        EmptyClipboard();
        if (!SetClipboardData(CF_UNICODETEXT, memory)) throw Exception(ResStr("Unable to write to the clipboard"));
    } catch (...) {
        // Until SetClipboardData succeeds the memory is still ours, so each failure frees it
        // before rethrowing.
        GlobalFree(memory);
        throw;
    }
    // The clipboard owns the memory now.
}

} // namespace kv
