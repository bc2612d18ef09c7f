// Reads and writes of the game's own data by image address (bytes, words and the floats the floating-point
// unit loads, widened to double as its registers hold them), and the float fields of guest records.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::guest_values {

inline uint8_t Byte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
inline uint32_t Word(const uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)); }
inline int32_t SignedWord(const uint8_t* base, uint32_t address) { return int32_t(Word(base, address)); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) { vela::Store32(base, GA(address), value); }
inline double Constant(const uint8_t* base, uint32_t address) {
  return double(vela::LoadFloat(base, GA(address)));
}

// A float field at a guest address, widened as a floating-point register holds it, and stored back rounded
// to single precision.
inline double FloatAt(const uint8_t* base, uint32_t address) { return double(vela::LoadFloat(base, address)); }
inline void PutFloat(uint8_t* base, uint32_t address, double v) { vela::StoreFloat(base, address, float(v)); }

}  // namespace guest::guest_values
