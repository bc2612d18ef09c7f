#pragma once

// A word that one thread posts for another to poll (a completion's result word): the store publishes every write
// made before it, and a load that reads the posted value sees them. The console polls such words with plain loads;
// an aligned word is one access on both machines.

#include <atomic>
#include <cstdint>

#include "runtime/vela/ppc/memory.h"

namespace vela {

namespace posted_word_detail {
// The thread sanitizer does not model fences; its builds leave them out.
inline void Fence([[maybe_unused]] std::memory_order order) {
#if !defined(__SANITIZE_THREAD__)
  std::atomic_thread_fence(order);
#endif
}
}  // namespace posted_word_detail

inline void StoreRelease32(uint8_t* base, uint32_t address, uint32_t value) {
  if (address % 4 != 0) {  // not one access on the console either: ordered, not atomic
    posted_word_detail::Fence(std::memory_order_release);
    Store32(base, address, value);
    return;
  }
  std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(GuestPtr(base, address)))
      .store(__builtin_bswap32(value), std::memory_order_release);
}

inline uint32_t LoadAcquire32(const uint8_t* base, uint32_t address) {
  if (address % 4 != 0) {
    const uint32_t value = Load32(base, address);
    posted_word_detail::Fence(std::memory_order_acquire);
    return value;
  }
  auto* word = const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(GuestPtr(base, address)));
  return __builtin_bswap32(std::atomic_ref<uint32_t>(*word).load(std::memory_order_acquire));
}

}  // namespace vela
