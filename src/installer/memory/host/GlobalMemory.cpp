#include "installer/memory/GlobalMemory.h"

#include <cstdlib>

// The native stand-in: the handle is the address of a heap block.

GlobalBlock globalMemoryAllocate(std::size_t bytes)
{
    void* block = std::calloc(bytes ? bytes : 1, 1);
    return {block, block};
}

GlobalBlock globalMemoryResize(void* handle, std::size_t bytes)
{
    void* block = std::realloc(handle, bytes ? bytes : 1);
    return {block, block};
}

void globalMemoryFree(void* handle)
{
    std::free(handle);
}
