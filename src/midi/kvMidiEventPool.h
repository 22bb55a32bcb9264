#pragma once
// Memory for the events of songs. A song holds hundreds of thousands of events, each an object of
// its own that editors, lists and the player point at; taking each from the general heap cost
// half the time of reading a file. Events are cut one after the other from slabs instead, so
// that a track read from a file lies in one stretch of memory; a slab goes back to the heap when
// its last event is freed, on whatever thread that happens.
//
// A thread cuts from its own slab without any lock; at its end the part of that slab it had not
// cut stays unused until the program ends (less than one slab per thread that ever made events).
// Under AddressSanitizer and ThreadSanitizer every event comes from the general heap, so that
// the sanitizers still see each event's life.
#include <cstddef>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_EVENT_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KV_EVENT_POOL_OFF 1
#endif
#endif

namespace kv {
class TKVMidiEvent;
}

namespace kv::midi_event_pool {

// A block of Size bytes; blocks of the size of an event come from the slabs.
void* Allocate(std::size_t Size);

#ifndef KV_EVENT_POOL_OFF
namespace detail {
// The rest of the slab this thread cuts from. Plain pointers: a thread's end runs no code.
extern constinit thread_local std::byte* NextBlock;
extern constinit thread_local std::byte* SlabEnd;
} // namespace detail
#endif

// Allocate for an event, with the common case inline (a block cut from this thread's slab):
// reading a file makes every event through it.
template <typename Event>
void* AllocateEvent(std::size_t Size)
{
#ifndef KV_EVENT_POOL_OFF
    std::byte* const block = detail::NextBlock;
    if (Size == sizeof(Event) && block != detail::SlabEnd) {
        detail::NextBlock = block + sizeof(Event);
        return block;
    }
#endif
    return Allocate(Size);
}

// Returns a block that Allocate gave for the same Size.
void Free(void* Block, std::size_t Size) noexcept;
// Frees every event of the list and empties it, as one delete after the other would. A track
// frees its events together: the blocks that lie one after the other in a slab are counted off
// that slab at once, where Free counts each block with an atomic operation of its own.
void DeleteEvents(std::vector<std::unique_ptr<TKVMidiEvent>>& Events) noexcept;
// The slabs taken from the heap and not yet given back, for tests; 0 where the pool is off.
std::size_t SlabsInUse() noexcept;

} // namespace kv::midi_event_pool
