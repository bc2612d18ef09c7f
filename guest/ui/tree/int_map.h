// IntMap: the unbalanced ordered tree from unsigned 32-bit keys to 32-bit values.
#pragma once

#include <cstdint>

#include "guest/core/image.h"

namespace guest::int_map {

// The header (12 bytes).
inline constexpr uint32_t kRoot = 0x0, kLeftmost = 0x4, kRightmost = 0x8;
// A node (20 bytes).
inline constexpr uint32_t kKey = 0x0, kValue = 0x4, kParent = 0x8, kLeft = 0xC, kRight = 0x10;
inline constexpr uint32_t kNodeSize = 20;

// The answers of the tree operations.
inline constexpr int32_t kLinked = 0, kDuplicateKey = -1, kNullObject = -2, kOutOfMemory = -3;
inline constexpr int32_t kBadParentLink = -1;

inline constexpr uint32_t kHeadSize = 12;
// The key a node holds until it is filled in.
inline constexpr uint32_t kUnfilledKey = 0xDEADBEEFu;
// The allocation lines of a head and of a node.
inline constexpr uint32_t kHeadLine = 46, kNodeLine = 138;

// A message or allocation text of the game whose address is not known: the routines pass 0 in its place (the
// debug sink discards the message, the allocator only records the text).
inline constexpr uint32_t kTextNotGiven = 0;
inline uint32_t Text(uint32_t address) { return address != kTextNotGiven ? GA(address) : 0; }

}  // namespace guest::int_map
