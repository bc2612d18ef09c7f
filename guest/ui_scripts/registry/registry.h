// The script registries' records and globals: the script heap holder and the tags its allocations carry.
#pragma once

#include <cstdint>

namespace guest::script_registry {

// The script heap holder: the engine heap record, then the live byte and the heap's size.
inline constexpr uint32_t kScriptHeap = 0x84817EA0u;
inline constexpr uint32_t kScriptHeapLive = 916, kScriptHeapSize = 924;
// The pointer to the holder (0 while the script system is down) and the size the heap is made with.
inline constexpr uint32_t kScriptHeapPtr = 0x84817E88u, kScriptHeapSizeWord = 0x84817E98u;

// The secondary string table, whose word at +128 is added to every code block's content hash.
inline constexpr uint32_t kSecondaryStringTable = 0x84817E68u, kStringTableHashSalt = 128;

// A code block's first word holds its total length in words from this bit on.
inline constexpr uint32_t kBlockLengthShift = 20;
// A first word below this has a length field of 0 or 1: nothing to hash.
inline constexpr uint32_t kHashableHeader = 0x00200000u;

// Allocation tags of a block copy and of a string copy.
inline constexpr uint32_t kCloneSourceTag = 0x820285E0u, kCloneTag = 0x82028608u, kCloneLine = 81;
inline constexpr uint32_t kStringTag = 0x82028618u, kStringLine = 31;

}  // namespace guest::script_registry
