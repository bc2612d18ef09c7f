// IntMap: the unbalanced ordered tree from unsigned 32-bit keys to 32-bit values.
#pragma once

#include <cstdint>

namespace guest::int_map {

// The header (12 bytes).
inline constexpr uint32_t kRoot = 0x0, kLeftmost = 0x4, kRightmost = 0x8;
// A node (20 bytes).
inline constexpr uint32_t kKey = 0x0, kValue = 0x4, kParent = 0x8, kLeft = 0xC, kRight = 0x10;
inline constexpr uint32_t kNodeSize = 20;

// The answers of the tree operations.
inline constexpr int32_t kLinked = 0, kDuplicateKey = -1, kNullObject = -2;

}  // namespace guest::int_map
