// What the special-move files' move programs share: the animation step, the count of started attacks and
// special moves, the attack started on a new press of an attack button, and the random variant pattern
// chosen by the freeze flag and the level bytes.
#pragma once

#include <cstdint>

#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/specials/routines.h"

namespace guest::fighters::specials {

inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }

// Every attack and special move started is counted in the work RAM word.
inline void CountStart(uint8_t* base) {
  const uint32_t at = Arc(base).A(5) + ram::kStartCount;
  vela::Store16(base, at, uint16_t(vela::Load16(base, at) + 1));
}

// An attack on a new press of an attack button: the start routine's answer, or D0 = FR = 0 (FA = 0) when no
// attack button was newly pressed.
inline bool AttackButtonPressed(Caller& call, uint8_t* base) {
  Arc arc(base);
  call(addr::Player_ReadAttackButton);
  if (arc.FR() != 0) return true;
  arcade::ReturnAnswer(arc, 0, 0);
  return false;
}
inline void AttackOnNewPress(Caller& call, uint8_t* base, uint32_t start) {
  if (AttackButtonPressed(call, base)) call(start);
}
// The same with a start routine of the file's own.
inline void AttackOnNewPress(Caller& call, uint8_t* base, void (*start)(Caller&, uint8_t*)) {
  if (AttackButtonPressed(call, base)) start(call, base);
}

// The pattern a random variant bit is drawn from: `frozen` while the work RAM freeze flag is set, otherwise
// `ahead` when the player's level byte less the work RAM's, as a signed byte, is above 0, else `behind`.
inline constexpr uint32_t kLevelByte = 0x39C, kLevelRam = 0x6DB;  // player byte, work RAM byte
inline uint16_t LevelPattern(const Player& p, uint16_t frozen, uint16_t ahead, uint16_t behind) {
  if (p.Ram8(ram::kStageFlag) != 0) return frozen;
  return int8_t(uint8_t(p.U8(kLevelByte) - p.Ram8(kLevelRam))) > 0 ? ahead : behind;
}

}  // namespace guest::fighters::specials
