// The layered shader's record as its creation and stream loading see it, and the rule that limits the
// stream's record counts to the record's capacities.
#pragma once

#include <cstdint>

namespace guest::shaders::layered {

inline constexpr uint32_t kSize = 3328;
inline constexpr uint32_t kOwner = 0, kCounts = 4;  // four counts: R1, R3, R7 (and R9), R8
inline constexpr uint32_t kR1First = 20, kR3First = 420, kR7First = 1040, kR8First = 2704, kR9First = 2768;
inline constexpr uint32_t kR1Capacity = 2, kR3Capacity = 8, kR7Capacity = 16, kR8Capacity = 4;

// The counts as stored in the record, and how many records of each kind are read: R7, R8 and R9 records
// are read in pairs (an odd count reads one more).
struct StreamCounts {
  int32_t stored[4];
  uint32_t r1, r3, r7, r8;
};
StreamCounts LimitCounts(int32_t r1, int32_t r3, int32_t r7, int32_t r8);

}  // namespace guest::shaders::layered
