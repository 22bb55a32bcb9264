#include "midi/kvMidiEventPool.h"

#include "midi/kvMidiEvent.h"

#include <atomic>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_EVENT_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KV_EVENT_POOL_OFF 1
#endif
#endif

namespace kv::midi_event_pool {

#ifndef KV_EVENT_POOL_OFF
namespace {

// A slab is aligned to its own size, so that the slab of a block is found by masking its address.
constexpr std::size_t SlabBytes = std::size_t{1} << 16;
constexpr std::size_t HeaderBytes = 64; // the header on a cache line of its own
constexpr std::size_t BlockBytes = (sizeof(TKVMidiEvent) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
constexpr std::size_t BlocksPerSlab = (SlabBytes - HeaderBytes) / BlockBytes;
static_assert(BlocksPerSlab >= 64);

struct SlabHeader {
    // Blocks not yet freed, counting those not yet cut: the slab goes when it reaches 0.
    std::atomic<std::size_t> Live{BlocksPerSlab};
};
static_assert(sizeof(SlabHeader) <= HeaderBytes);

// The rest of the slab this thread cuts from. Plain pointers: a thread's end runs no code.
thread_local std::byte* NextBlock = nullptr;
thread_local std::byte* SlabEnd = nullptr;

SlabHeader* SlabOf(void* Block)
{
    return reinterpret_cast<SlabHeader*>(reinterpret_cast<std::uintptr_t>(Block) & ~std::uintptr_t{SlabBytes - 1});
}

void StartSlab()
{
    void* memory = ::operator new(SlabBytes, std::align_val_t{SlabBytes});
    auto* slab = static_cast<std::byte*>(memory);
    ::new (memory) SlabHeader();
    NextBlock = slab + HeaderBytes;
    SlabEnd = NextBlock + BlocksPerSlab * BlockBytes;
}

} // namespace
#endif

void* Allocate(std::size_t Size)
{
#ifndef KV_EVENT_POOL_OFF
    if (Size == sizeof(TKVMidiEvent)) {
        if (NextBlock == SlabEnd) StartSlab();
        void* block = NextBlock;
        NextBlock += BlockBytes;
        return block;
    }
#endif
    return ::operator new(Size);
}

void Free(void* Block, [[maybe_unused]] std::size_t Size) noexcept
{
    if (Block == nullptr) return;
#ifndef KV_EVENT_POOL_OFF
    if (Size == sizeof(TKVMidiEvent)) {
        SlabHeader* slab = SlabOf(Block);
        if (slab->Live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            slab->~SlabHeader();
            ::operator delete(static_cast<void*>(slab), std::align_val_t{SlabBytes});
        }
        return;
    }
#endif
    ::operator delete(Block);
}

} // namespace kv::midi_event_pool
