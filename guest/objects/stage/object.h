// Byte access to the current object (A6) that the stage objects' handlers share.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects_stage {

inline uint8_t Byte(uint8_t* base, const Arc& arc, uint32_t field) { return vela::Load8(base, arc.A(6) + field); }
inline void SetByte(uint8_t* base, const Arc& arc, uint32_t field, uint8_t v) {
  vela::Store8(base, arc.A(6) + field, v);
}
// A state byte moved on to the next state.
inline void Advance(uint8_t* base, const Arc& arc, uint32_t field) {
  SetByte(base, arc, field, uint8_t(Byte(base, arc, field) + 2));
}

}  // namespace guest::objects_stage
