#pragma once
// The system's movable global memory, as MovableBlock uses it. On Windows a GlobalAlloc block
// (GMEM_MOVEABLE | GMEM_ZEROINIT) kept locked between resizes; in the native build an
// equivalent heap block. Each function returns a null handle on failure and never ends the
// program.
#include <cstddef>

// A block and its address, which stays valid (the block locked) until the next resize or free.
struct GlobalBlock {
    void* handle = nullptr;
    void* address = nullptr;
};

GlobalBlock globalMemoryAllocate(std::size_t bytes);
// Resizes a block returned by globalMemoryAllocate; on failure the old block stays valid.
GlobalBlock globalMemoryResize(void* handle, std::size_t bytes);
void globalMemoryFree(void* handle);
