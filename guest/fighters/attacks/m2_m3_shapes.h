// What the handlers of ranges M2 (module 3) and M3 (module 4) share beyond the attack-program frame: the
// animation starts with a fixed animation word, motion set from constants, the landing test of a falling
// player, the sound pairs and the rule-set byte.
#pragma once

#include <cstdint>

#include "guest/fighters/attacks/frame.h"

namespace guest::attacks::m23 {

inline constexpr uint32_t kAirborne = 0x181, kHitFreezeAttacker = 0x62, kHitFreezeDefender = 0x70;
inline constexpr uint32_t kSuperFlash = 0x2AD, kSuperWait = 0x1FA, kMoveFlag213 = 0x213;

// Player_SetAnimation with D1.w = `animation` and D0.b = `sub_index`.
inline void Animate(Caller& call, uint8_t* base, uint16_t animation, uint8_t sub_index) {
  Arc arc(base);
  arc.SetDW(1, animation);
  arc.SetDB(0, sub_index);
  call(addr::Player_SetAnimation);
}

// Player_SetAnimationFirst with D1.w = `animation`.
inline void AnimateFirst(Caller& call, uint8_t* base, uint16_t animation) {
  Arc(base).SetDW(1, animation);
  call(addr::Player_SetAnimationFirst);
}

// The landing test; whether the player has landed.
inline bool Landed(Caller& call, uint8_t* base) {
  call(addr::CurObj_CheckLanding);
  return Arc(base).FR() != 0;
}

inline bool Falling(const Player& p) { return p.S16(field::kVelocityY) < 0; }

// The landing test, made only while the player falls.
inline bool FallingAndLanded(Caller& call, uint8_t* base) { return Falling(Player(base)) && Landed(call, base); }

// A step in the air: the move, then the landing test (only while falling, or on every step); on landing the
// phase byte `phase` advances and the airborne flag drops. Whether the player landed.
enum class LandingTest { EveryStep, WhileFalling };
inline bool MoveAndLand(Caller& call, uint8_t* base, LandingTest test, uint32_t phase) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!(test == LandingTest::WhileFalling ? FallingAndLanded(call, base) : Landed(call, base))) return false;
  fighters::Advance(p, phase);
  p.Set8(kAirborne, 0);
  return true;
}

// One animation step unless the frame on show carries a cue (a cued frame is held).
inline void StepUnlessCue(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kCue) == 0) call(addr::CurObj_StepAnimation);
}

// The frame advances at once: the timer set to 1, then one animation step.
inline void AdvanceFrameNow(Caller& call, uint8_t* base) {
  Player(base).Set16(0x18, 1);
  call(addr::CurObj_StepAnimation);
}

// Velocities and decelerations stored as given (the caller turns them by the facing).
inline void SetMotion(const Player& p, uint16_t vx, uint16_t dx, uint16_t vy, uint16_t gy) {
  p.Set16(field::kVelocityX, vx);
  p.Set16(field::kDecelerationX, dx);
  p.Set16(field::kVelocityY, vy);
  p.Set16(field::kDecelerationY, gy);
}

// Values given as backward: negated (x velocity and x deceleration together) for facing 1.
inline void FaceXBackward(const Player& p) {
  if (p.U8(field::kFacing) == 0) return;
  p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
  p.Set16(field::kDecelerationX, uint16_t(-p.S16(field::kDecelerationX)));
}

// A sound pair (low word for side index 0, high word for side index 1) at the player.
inline void PlayPair(Caller& call, uint8_t* base, uint32_t pair) {
  Arc(base).SetDL(1, pair);
  call(addr::SoundCmd_PlayObjectSound);
}

// The strength sound with D0.b = `index` (the rest of D0 kept).
inline void StrengthSoundByte(Caller& call, uint8_t* base, uint8_t index) {
  Arc(base).SetDB(0, index);
  call(addr::SoundCmd_PlayStrengthSound);
}

inline bool RuleSet(const uint8_t* base) { return vela::Load8(base, GA(fighters::kRuleSetByte)) != 0; }

// A word of the work RAM that A5 addresses.
inline uint16_t RamWord(uint8_t* base, uint32_t offset) { return vela::Load16(base, Arc(base).A(5) + offset); }

// A byte counted down by one; the value left.
inline uint8_t CountDown(const Player& p, uint32_t at) {
  const uint8_t left = uint8_t(p.U8(at) - 1);
  p.Set8(at, left);
  return left;
}

}  // namespace guest::attacks::m23
