// The front-end's pages put their texts on the text queue with a position, the page text size, an attribute
// and the guest address of the text.
#pragma once

#include <cstdint>

#include "guest/arcade/menus/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::menus {

inline constexpr uint32_t kTextSize = 0x82005328u;

// A float of the game's data (image A address).
inline double DataFloat(const uint8_t* base, uint32_t address) {
  return double(vela::LoadFloat(base, GA(address)));
}

// The text takes r6, r7 and f1..f3; r3..r5 stay as they are.
inline void Text(vela::PPCContext& ctx, Caller& call, uint8_t* base, double x, double y, uint32_t attribute,
                 uint32_t text) {
  ctx.r6.u64 = attribute;
  ctx.r7.u64 = text;
  ctx.f1.f64 = x;
  ctx.f2.f64 = y;
  ctx.f3.f64 = DataFloat(base, kTextSize);
  call(addr::ArcadeText_Draw);
}

}  // namespace guest::arcade::menus
