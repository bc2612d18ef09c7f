// The landing test of a player in the air, on every step or only while it falls.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routines.h"

namespace guest::fighters {

// The landing test; whether the player has landed.
inline bool Landed(Caller& call, uint8_t* base) {
  call(addr::CurObj_CheckLanding);
  return Arc(base).FR() != 0;
}

inline bool Falling(const Player& p) { return p.S16(field::kVelocityY) < 0; }

// The landing test, made only while the player falls.
inline bool FallingAndLanded(Caller& call, uint8_t* base) { return Falling(Player(base)) && Landed(call, base); }

}  // namespace guest::fighters
