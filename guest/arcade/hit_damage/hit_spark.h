// The hit spark that the hit routines build themselves (as the type-0x20 spawn does): a pool object at the
// attacker's position plus D4.w, D5.w, with the spark kind D3.b, the attacker's work-RAM address and the
// opponent's facing. Nothing when no object is free.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade_hits {

inline constexpr uint8_t kSparkType = 0x20;

// `alloc` is the pool allocation routine; A6 is the attacker.
inline void BuildHitSpark(Caller& call, uint8_t* base, uint32_t alloc, uint32_t opponent) {
  Arc arc(base);
  call(alloc);
  if (arc.FR() == 0) return;
  const uint32_t spark = arc.A(4), attacker = arc.A(6);
  vela::Store8(base, spark + 0x00, 1);
  vela::Store8(base, spark + 0x20, kSparkType);
  vela::Store8(base, spark + 0x21, arc.DB(3));
  vela::Store16(base, spark + 0x08, uint16_t(vela::Load16(base, attacker + 0x08) + arc.DW(4)));
  vela::Store16(base, spark + 0x0C, uint16_t(vela::Load16(base, attacker + 0x0C) + arc.DW(5)));
  vela::Store16(base, spark + 0x28, uint16_t(attacker));
  vela::Store8(base, spark + 0x12, vela::Load8(base, opponent + 0x12));
}

}  // namespace guest::arcade_hits
