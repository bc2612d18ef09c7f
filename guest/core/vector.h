// Four floats as a vector register holds them, with the vector unit's loads and stores: they ignore the low
// four bits of the address.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/memory.h"

namespace guest {

struct Vec4 {
  float e[4];
};

// The 16-byte block a vector load or store at `address` reaches.
inline uint32_t VectorAddress(uint32_t address) { return address & ~15u; }

inline Vec4 LoadVec(const uint8_t* base, uint32_t address) {
  Vec4 v;
  const uint32_t a = VectorAddress(address);
  for (uint32_t i = 0; i < 4; ++i) v.e[i] = vela::LoadFloat(base, a + 4 * i);
  return v;
}

inline void StoreVec(uint8_t* base, uint32_t address, const Vec4& v) {
  const uint32_t a = VectorAddress(address);
  for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, a + 4 * i, v.e[i]);
}

}  // namespace guest
