// The landing test of the current object (A6), on every step, only while it falls or unless it rises:
// `CurObj_CheckLanding` answers D0 = FR = 1 when the object has landed (and holds it at the ground), else 0.
// The players and the computer player read the answer in FR, the stage and fight objects in D0.
#pragma once

#include <cstdint>

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade {

// The register a caller reads the landing test's answer from.
enum class LandingAnswer : uint8_t { FR, D0 };

// The landing test; whether the current object has landed.
inline bool Landed(Caller& call, uint8_t* base, LandingAnswer answer = LandingAnswer::FR) {
  call(addr::CurObj_CheckLanding);
  const Arc arc(base);
  return answer == LandingAnswer::FR ? arc.FR() != 0 : arc.DL(0) != 0;
}

// The current object's vertical velocity (8.8, up positive).
inline int16_t VerticalVelocity(uint8_t* base) {
  return int16_t(vela::Load16(base, Arc(base).A(6) + work_ram::object::kVelocityY));
}

// The current object falls while its vertical velocity is negative.
inline bool Falling(uint8_t* base) { return VerticalVelocity(base) < 0; }

// The landing test, made only while the current object falls.
inline bool FallingAndLanded(Caller& call, uint8_t* base, LandingAnswer answer = LandingAnswer::FR) {
  return Falling(base) && Landed(call, base, answer);
}

// The landing test, made unless the current object rises: a level one is tested as well.
inline bool LevelOrFallingAndLanded(Caller& call, uint8_t* base) {
  return VerticalVelocity(base) <= 0 && Landed(call, base);
}

}  // namespace guest::arcade
