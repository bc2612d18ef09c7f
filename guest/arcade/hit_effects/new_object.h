// A pool object that a hit spawns: taken from the free list, marked active and given its type.
#pragma once

#include <cstdint>

#include "guest/arcade/hit_effects/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::hit_effects {

// A4 = the new object; 0 when no object is free.
inline uint32_t TakeObject(Caller& call, uint8_t* base, Arc& arc, uint8_t type) {
  call(addr::Obj_Alloc);
  if (arc.FR() == 0) return 0;
  const uint32_t object = arc.A(4);
  vela::Store8(base, object + 0x00, 1);
  vela::Store8(base, object + 0x20, type);
  return object;
}

}  // namespace guest::arcade::hit_effects
