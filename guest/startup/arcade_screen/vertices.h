// The 16-byte {x, y, z, colour} and 24-byte {x, y, z, colour, u, v} vertices of the 2D draws, written into
// a block of the frame arena as the engine's vertex helpers write them.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/startup/arcade_screen/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::vertices {

inline void PutVertex16(uint8_t* base, uint32_t vertex, double x, double y, double z, uint32_t colour) {
  vela::StoreFloat(base, vertex, float(x));
  vela::StoreFloat(base, vertex + 4, float(y));
  vela::StoreFloat(base, vertex + 8, float(z));
  vela::Store32(base, vertex + 12, colour);
}

inline void PutVertex24(uint8_t* base, uint32_t vertex, double x, double y, double z, uint32_t colour, double u,
                        double v) {
  PutVertex16(base, vertex, x, y, z, colour);
  vela::StoreFloat(base, vertex + 16, float(u));
  vela::StoreFloat(base, vertex + 20, float(v));
}

inline constexpr uint32_t kTriangleStrip = 6;

// n bytes of the frame arena: the cursor after making room, then the cursor advanced past them.
inline uint32_t TakeArena(Caller& call, uint32_t bytes) {
  const uint32_t at = call(addr::FrameArena_AllocB, {bytes});
  call(addr::FrameArena_Bump, {bytes});
  return at;
}

}  // namespace guest::vertices
