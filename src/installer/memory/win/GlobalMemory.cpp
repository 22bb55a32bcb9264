#include "installer/memory/GlobalMemory.h"

#include <windows.h>

// A movable block is locked once after every allocation or resize and stays locked until the
// next resize or free, so the address that lock returns stays valid in between.

GlobalBlock globalMemoryAllocate(std::size_t bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes ? bytes : 1);
    if (!block)
        return {};
    void* address = GlobalLock(block);
    if (!address) {
        GlobalFree(block);
        return {};
    }
    return {block, address};
}

GlobalBlock globalMemoryResize(void* handle, std::size_t bytes)
{
    HGLOBAL block = static_cast<HGLOBAL>(handle);
    GlobalUnlock(block);
    HGLOBAL resized = GlobalReAlloc(block, bytes ? bytes : 1, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!resized) {
        GlobalLock(block);
        return {};
    }
    // A block that cannot be locked again is still the caller's to free.
    return {resized, GlobalLock(resized)};
}

void globalMemoryFree(void* handle)
{
    HGLOBAL block = static_cast<HGLOBAL>(handle);
    GlobalUnlock(block);
    GlobalFree(block);
}
