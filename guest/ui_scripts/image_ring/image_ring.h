// The image ring's records: the asynchronous file load, the ring with its texture slots and preload order,
// the entries of its image list; and the entry id lookup (the routine ScriptValue_CheckIndex).
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/memory.h"

namespace guest::image_ring {

// AsyncFileLoad, 284 bytes.
namespace load {
inline constexpr uint32_t kDestination = 4, kSlot = 8, kCloseId = 12, kName = 16, kCount = 276, kState = 280;
inline constexpr uint32_t kNameSize = 260;
inline constexpr uint32_t kIdle = 0, kQueued = 1, kLoaded = 2, kCancelled = 3, kDeferred = 4;
}  // namespace load

// ImageRing.
namespace ring {
inline constexpr uint32_t kEntries = 0, kCount = 4, kCurrent = 8, kSlots = 12, kSlotCount = 156, kLoad = 160;
inline constexpr uint32_t kLoadBuffer = kLoad + load::kDestination;
inline constexpr uint32_t kLoadState = 444, kOrder = 448, kCursor = 592, kAhead = 596;
inline constexpr uint32_t kCallback = 608, kCallbackWord = 612;
inline constexpr uint32_t kNotLoading = 0, kLoading = 1, kComplete = 2, kStopped = 3;
}  // namespace ring

// ImageRingEntry, 276 bytes.
namespace entry {
inline constexpr uint32_t kName = 0, kCount = 260, kPosition = 264, kId = 268, kSlot = 272, kSize = 276;
}  // namespace entry

// A texture slot record.
namespace slot {
inline constexpr uint32_t kTexture = 0, kMemory = 4, kCreation = 8, kId = 12;
}  // namespace slot

// The file request queue of the script support, and the mode text of every open request.
inline constexpr uint32_t kRequestQueue = 0x84817D4Cu, kOpenMode = 0x8200E004u;
// The engine allocator: the guest word holding the address of its table {allocate, free}.
inline constexpr uint32_t kEngineAllocator = 0x83E5F3F8u, kAllocatorFree = 4;
// The loaded file: a 16-byte header, then one texture chunk {u32 length, name, four attribute bytes, ...}.
inline constexpr uint32_t kFileHeader = 16, kChunkName = 4, kAttributeBytes = 4, kMarkedAttribute = 3;
// The texture chunk reader has no known guest address yet: the install calls it by the unplaced address, so
// a file installed before it is placed reaches the unresolved-call path and the slot keeps no texture.
inline constexpr uint32_t kTextureChunkReadRoutine = 0;

// ImageRing_ItemId(ring, index): the id of the entry at the index, 0 for an index outside the list.
inline int32_t ImageRing_ItemId(const uint8_t* base, uint32_t ring_address, int32_t index) {
  if (index < 0 || index >= vela::LoadS32(base, ring_address + ring::kCount)) return 0;
  const uint32_t item = vela::Load32(base, ring_address + ring::kEntries) + entry::kSize * uint32_t(index);
  return vela::LoadS32(base, item + entry::kId);
}

}  // namespace guest::image_ring
