#include "midi/kvMidiEventPool.h"

#include "midi/kvMidiEvent.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace kv::midi_event_pool {

#ifndef KV_EVENT_POOL_OFF
constinit thread_local std::byte* detail::NextBlock = nullptr;
constinit thread_local std::byte* detail::SlabEnd = nullptr;

namespace {

// A slab is aligned to its own size, so that the slab of a block is found by masking its address.
constexpr std::size_t SlabBytes = std::size_t{1} << 16;
constexpr std::size_t HeaderBytes = 64; // the header on a cache line of its own
// AllocateEvent cuts blocks of the size of an event, which is a multiple of its alignment.
constexpr std::size_t BlockBytes = sizeof(TKVMidiEvent);
constexpr std::size_t BlocksPerSlab = (SlabBytes - HeaderBytes) / BlockBytes;
static_assert(BlocksPerSlab >= 64);

struct SlabHeader {
    // Blocks not yet freed, counting those not yet cut: the slab goes when it reaches 0.
    std::atomic<std::size_t> Live{BlocksPerSlab};
};
static_assert(sizeof(SlabHeader) <= HeaderBytes);

std::atomic<std::size_t> SlabCount{0};

using detail::NextBlock;
using detail::SlabEnd;

SlabHeader* SlabOf(void* Block)
{
    return reinterpret_cast<SlabHeader*>(reinterpret_cast<std::uintptr_t>(Block) & ~std::uintptr_t{SlabBytes - 1});
}

// Counts Blocks freed blocks off the slab, and frees the slab when none of its blocks is left.
void Release(SlabHeader* Slab, std::size_t Blocks) noexcept
{
    if (Slab->Live.fetch_sub(Blocks, std::memory_order_acq_rel) == Blocks) {
        Slab->~SlabHeader();
        ::operator delete(static_cast<void*>(Slab), std::align_val_t{SlabBytes});
        SlabCount.fetch_sub(1, std::memory_order_relaxed);
    }
}

void StartSlab()
{
    void* memory = ::operator new(SlabBytes, std::align_val_t{SlabBytes});
    auto* slab = static_cast<std::byte*>(memory);
    ::new (memory) SlabHeader();
    SlabCount.fetch_add(1, std::memory_order_relaxed);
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
        Release(SlabOf(Block), 1);
        return;
    }
#endif
    ::operator delete(Block);
}

void DeleteEvents(std::vector<std::unique_ptr<TKVMidiEvent>>& Events) noexcept
{
#ifndef KV_EVENT_POOL_OFF
    SlabHeader* slab = nullptr;
    std::size_t freed = 0;
    // From the back, so that each place is emptied and gone in one step: the list is walked once.
    while (!Events.empty()) {
        TKVMidiEvent* event = Events.back().release();
        Events.pop_back();
        if (event == nullptr) continue;
        // An event without a text holds no memory of its own: its destructor would only write
        // into a block that is about to be given up, and fetch it into the cache for that.
        if (event->FLetter != nullptr) event->~TKVMidiEvent();
        SlabHeader* eventSlab = SlabOf(event);
        if (eventSlab != slab) {
            if (slab != nullptr) Release(slab, freed);
            slab = eventSlab;
            freed = 0;
        }
        ++freed;
    }
    if (slab != nullptr) Release(slab, freed);
#endif
    Events.clear();
}

std::size_t SlabsInUse() noexcept
{
#ifndef KV_EVENT_POOL_OFF
    return SlabCount.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

} // namespace kv::midi_event_pool
