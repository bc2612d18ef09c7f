// The lobby players the game's lobby and match targets stand in: up to four records of 256 bytes from
// 0x40000000 (the slot byte at +0), of which the input makes the first `count` listed, and the lobby's
// player queries over them.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::fuzz::lobby_players {

inline constexpr uint32_t kPlayers = 0x40000000u, kPlayerSize = 0x100u, kMaxPlayers = 4;

// How many players the current input lists.
inline uint32_t g_count = 0;

inline uint32_t Player(uint32_t i) { return kPlayers + kPlayerSize * i; }
inline bool IsPlayer(uint32_t p) {
  for (uint32_t i = 0; i < g_count; ++i) {
    if (p == Player(i)) return true;
  }
  return false;
}

inline PPC_FUNC(Valid) { ctx.r3.u64 = IsPlayer(ctx.r3.u32) && vela::Load8(base, ctx.r3.u32) < 8 ? 1 : 0; }
inline PPC_FUNC(Slot) { ctx.r3.s64 = IsPlayer(ctx.r3.u32) ? int8_t(vela::Load8(base, ctx.r3.u32)) : -1; }
// The lobby's player of a slot: any listed player whose slot byte matches, whatever the slot.
inline PPC_FUNC(BySlot) {
  uint32_t found = 0;
  for (uint32_t i = 0; i < g_count; ++i) {
    if (vela::Load8(base, Player(i)) == ctx.r3.u32) found = Player(i);
  }
  ctx.r3.u64 = found;
}

}  // namespace pugil::fuzz::lobby_players
