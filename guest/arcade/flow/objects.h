// Pool objects the flow's state routines make (one taken from the free list and given its type), and the
// sound requests they share.
#pragma once

#include <cstdint>

#include "guest/arcade/flow/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::flow {

inline constexpr int kNoSubByte = -1;

// `Obj_Alloc`; when it gives an object (A4): active, type +0x20 and, unless kNoSubByte, sub-byte +0x21.
// Returns the object, or 0 when none was free.
inline uint32_t SpawnObject(Caller& call, uint8_t* base, uint8_t type, int sub) {
  call(addr::Obj_Alloc);
  Arc arc(base);
  if (arc.FR() == 0) return 0;
  const uint32_t object = arc.A(4);
  vela::Store8(base, object + 0x00, 1);
  vela::Store8(base, object + 0x20, type);
  if (sub != kNoSubByte) vela::Store8(base, object + 0x21, uint8_t(sub));
  return object;
}

// The end-of-round sound: D1 = 0xB1, D2 = 0x00071020, D3.w = 0x0C10, the arcade registers kept around it.
inline void RoundEndSound(Caller& call, uint8_t* base) {
  call(addr::SaveArcadeRegisters);
  Arc arc(base);
  arc.SetDL(1, 0xB1);
  arc.SetDL(2, 0x00071020);
  arc.SetDW(3, 0x0C10);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

}  // namespace guest::arcade::flow
