// The attack-program frame every fighter module shares: the player fields the modules use, the result
// protocol (D0 = FR, FA cleared), the fighters' table switch that the one-line switches run, the start,
// step and finish shapes, the throw attempt, the throw itself and its hit, the special-kind entry, the
// computer player's repeat, the per-strength tables, the animation, sound, motion and landing steps, and
// the spin and hold engines that several modules run with their own members.
#pragma once

#include <algorithm>
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/attacks/routines.h"
#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::attacks {

using fighters::Player;

// Fields of the player record the attack programs use (offsets from A6).
namespace field {
// The common states' names where both layers use the same field.
using fighters::field::kFacing;
using fighters::field::kPosture;
using fighters::field::kState;
using fighters::field::kSubState;
using fighters::field::kVelocityX;
using fighters::field::kVelocityY;
using fighters::field::kX;
inline constexpr uint32_t kStep = 0x05, kHeight = 0x0C, kFractionY = 0x0E;
inline constexpr uint32_t kFrameWord = 0x14, kCue = 0x15, kFrame = 0x1C;
inline constexpr uint32_t kDecelerationX = 0x40, kDecelerationY = 0x42;
inline constexpr uint32_t kHitFreeze = 0x47;
inline constexpr uint32_t kThrowFlag = 0x146, kFinishClearA = 0x147, kSpecialKind = 0x148, kFinishClearB = 0x14A;
inline constexpr uint32_t kAirVariant = 0x14D, kSubIndex = 0x180, kDistance = 0x182;
inline constexpr uint32_t kKind = 0x186, kStrength = 0x187;
inline constexpr uint32_t kThrowSide = 0x1AF, kSideByte = 0x1BE, kSpecialEntered = 0x255;
}  // namespace field

inline constexpr uint32_t kFrameCrouch = 0x12;  // byte of the AnimFrame on show: crouch at the finish
inline constexpr uint8_t kAttackState = 0x0A, kAirPosture = 4;
inline constexpr uint8_t kPunch = 0;
inline constexpr int32_t kStarted = 1, kStateChanged = -1;

// The routine's outcome: D0 = FR = `value`, FA = 0.
inline void Answer(Arc& arc, int32_t value) { arcade::ReturnAnswer(arc, 0, uint32_t(value)); }

// The one-line switches are the fighters' table switches (D0.w doubled in place).
using fighters::DispatchState;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;
// The dispatchers that leave the key byte in D0.b for their routine: twice D0.w (with the high byte the caller
// left) is the offset.
inline constexpr auto kKeyKept = Selector::WordKept;

// The hit-freeze gates of the entries that test the special-kind flag first: how a frozen step is marked
// in the module's byte `at`.
enum class FreezeMark { None, StepsLeft, One };
struct FreezeGate {
  FreezeMark mark;
  uint32_t at;
};
// The counter counted down once (flags as for a byte subtraction), the step marked while steps are left;
// the steps left.
inline uint8_t CountFreezeDown(uint8_t* base, const FreezeGate& gate) {
  Arc arc(base);
  const Player p(base);
  const uint8_t old_value = p.U8(field::kHitFreeze);
  const uint8_t left = uint8_t(old_value - 1);
  p.Set8(field::kHitFreeze, left);
  arcade::SetCounterFlags(arc, old_value, left, arcade::Size::Byte, false);
  if (left != 0 && gate.mark != FreezeMark::None) p.Set8(gate.at, gate.mark == FreezeMark::One ? 1 : left);
  return left;
}
// The attack-state entry: a special kind goes to `special` (the module's gate); otherwise a running freeze
// holds the attack, also on the step that counts it to 0; then the posture picks the attack.
inline void GatedAttackEntry(Caller& call, uint8_t* base, uint32_t special, const FreezeGate& gate,
                             const SwitchTable& postures) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(field::kSpecialKind) != 0) {
    call(special);
    return;
  }
  if (p.U8(field::kHitFreeze) != 0) {
    CountFreezeDown(base, gate);
    return;
  }
  DispatchState(call, base, postures);
}
// A running hit freeze counted down, the module's byte `flag` set while steps are left: whether it held
// the step (the freeze-aware entries of the modules whose routines call one another directly).
inline bool HeldByFreeze(uint8_t* base, uint32_t flag) {
  if (Player(base).U8(field::kHitFreeze) == 0) return false;
  CountFreezeDown(base, {FreezeMark::One, flag});
  return true;
}
// The attack selection of such a module: the special route through `special()`, otherwise the posture.
template <typename Special>
inline void SpecialOrPosture(Caller& call, uint8_t* base, Special special, const SwitchTable& postures) {
  if (Player(base).U8(field::kSpecialKind) != 0) {
    special();
    return;
  }
  DispatchState(call, base, postures);
}
// The special kinds' gate: the kind runs on the step the freeze counter reaches 0.
inline void SpecialKindGate(Caller& call, uint8_t* base, const FreezeGate& gate, const SwitchTable& kinds) {
  Arc(base).SetFA(0);
  if (Player(base).U8(field::kHitFreeze) != 0 && CountFreezeDown(base, gate) != 0) return;
  DispatchState(call, base, kinds);
}

// One animation step.
inline void StepAnimation(Caller& call) { call(addr::CurObj_StepAnimation); }

// The flags of a test of the player's byte `at`: FA = 0, FR = the byte sign-extended.
inline void TestByte(Arc& arc, const Player& p, uint32_t at) {
  arcade::SetResultFlags(arc, p.U8(at), arcade::Size::Byte);
}

// The attack route of the modules that test the special-kind flag after the freeze: the special kinds'
// switch routine `special` while the flag is set (the flags those of its test), otherwise the posture's.
inline void SpecialKindOrPosture(Caller& call, uint8_t* base, uint32_t special, const SwitchTable& postures) {
  Arc arc(base);
  const Player p(base);
  TestByte(arc, p, field::kSpecialKind);
  if (p.U8(field::kSpecialKind) != 0) {
    call(special);
    return;
  }
  DispatchState(call, base, postures);
}

// The common finish: the crouch byte of the frame on show chooses crouching (state 2) or standing (state 0);
// +0x147 and +0x14A are cleared first.
inline void FinishByFrameFlag(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t crouch = vela::Load8(base, vela::Load32(base, p.at() + field::kFrame) + kFrameCrouch);
  p.Set8(field::kFinishClearA, 0);
  p.Set8(field::kFinishClearB, 0);
  call(crouch != 0 ? addr::Player_EnterState2 : addr::Player_ResetMoveState);
}

// Whether the last frame of the sequence is on show (bit 15 of the frame word).
inline bool LastFrameOnShow(const Player& p) { return (p.U16(field::kFrameWord) & 0x8000u) != 0; }

inline uint8_t StrengthIndex(const Player& p) { return uint8_t(p.U8(field::kStrength) >> 1); }

// A step to the end: with the last frame on show, `finish`; otherwise one animation step.
inline void StepToEnd(Caller& call, uint8_t* base, uint32_t finish) {
  call(LastFrameOnShow(Player(base)) ? finish : addr::CurObj_StepAnimation);
}

// With the last frame on show, `at_end`; otherwise one animation step.
using Body = void (*)(Caller& call, uint8_t* base);
inline void StepOrEnd(Caller& call, uint8_t* base, Body at_end) {
  if (LastFrameOnShow(Player(base))) {
    at_end(call, base);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

// The player turns round with D1.b = the new facing, which the side byte takes too; D0 = 0.
inline void TurnRoundToSide(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(0, 0);
  arc.SetDB(1, uint8_t(p.U8(field::kFacing) ^ 1u));
  p.Set8(field::kFacing, arc.DB(1));
  p.Set8(field::kSideByte, arc.DB(1));
}

// At the last frame the player turns round to the side before `finish` stands or crouches it; otherwise
// one animation step.
inline void TurnRoundAtEnd(Caller& call, uint8_t* base, uint32_t finish) {
  if (!LastFrameOnShow(Player(base))) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  TurnRoundToSide(base);
  call(finish);
}

// The attack-state entry of a module without a special-kind gate: a running hit freeze is counted down,
// the step marked frozen in the module's byte `mark` (the flags those of a non-zero byte), and nothing else
// happens; otherwise `next` picks the attack.
inline void FrozenOrNext(Caller& call, uint8_t* base, uint32_t mark, uint32_t next) {
  Arc arc(base);
  const Player p(base);
  const uint8_t freeze = p.U8(field::kHitFreeze);
  if (freeze == 0) {
    call(next);
    return;
  }
  p.Set8(field::kHitFreeze, uint8_t(freeze - 1));
  p.Set8(mark, 1);
  arcade::SetResultFlags(arc, 1, arcade::Size::Byte);
}


// The sub-index by distance: `near` below `threshold` (unsigned), `far` at or above it.
inline void PickNearFar(const Player& p, uint8_t near, uint8_t far, uint16_t threshold) {
  p.Set8(field::kSubIndex, near);
  if (p.U16(field::kDistance) >= threshold) p.Set8(field::kSubIndex, far);
}

// How much of a data register a routine loads: its low byte, its low word or all of it (the rest kept).
enum class Width { Byte, Word, Long };
inline void SetD(Arc& arc, int n, Width width, uint32_t value) {
  switch (width) {
    case Width::Byte:
      arc.SetDB(n, uint8_t(value));
      break;
    case Width::Word:
      arc.SetDW(n, uint16_t(value));
      break;
    case Width::Long:
      arc.SetDL(n, value);
      break;
  }
}

// Player_SetAnimation with D1 = `animation` and D0 = `sub_index`, each loaded at the width the routine
// uses (D1 whole and D0's low byte for most).
inline void Animate(Caller& call, uint8_t* base, uint32_t animation, uint8_t sub_index, Width d1 = Width::Long,
                    Width d0 = Width::Byte) {
  Arc arc(base);
  SetD(arc, 1, d1, animation);
  SetD(arc, 0, d0, sub_index);
  call(addr::Player_SetAnimation);
}

// Player_SetAnimation with D1 = `animation` and D0.b = the sub-index +0x180.
inline void StartAnimation(Caller& call, uint8_t* base, uint32_t animation) {
  Animate(call, base, animation, Player(base).U8(field::kSubIndex));
}

// Player_SetAnimationFirst with D1 = `animation`.
inline void AnimateFirst(Caller& call, uint8_t* base, uint32_t animation, Width d1 = Width::Long) {
  Arc arc(base);
  SetD(arc, 1, d1, animation);
  call(addr::Player_SetAnimationFirst);
}

// The swing sound of strength index `index` (all of D0, or only its low byte).
inline void StrengthSound(Caller& call, uint8_t* base, uint32_t index, Width d0 = Width::Long) {
  Arc arc(base);
  SetD(arc, 0, d0, index);
  call(addr::SoundCmd_PlayStrengthSound);
}

// A sound pair (low word for side index 0, high word for side index 1) at the player.
inline void PlayPair(Caller& call, uint8_t* base, uint32_t pair) {
  Arc(base).SetDL(1, pair);
  call(addr::SoundCmd_PlayObjectSound);
}

// A sound pair panned fully to the side the player faces away from, with the level `level` in D3.w.
inline void PanAwayFromFacing(Caller& call, uint8_t* base, uint32_t pair, uint16_t level) {
  Arc arc(base);
  arc.SetDB(0, uint8_t(Player(base).U8(field::kFacing) ^ 1u));
  arc.SetDL(1, pair);
  arc.SetDW(3, level);
  call(addr::SoundCmd_PlaySideVariant);
}

// A sound pair panned fully to the side the player faces, with the level `level` in D3.w.
inline void PanToFacing(Caller& call, uint8_t* base, uint32_t pair, uint16_t level) {
  Arc arc(base);
  arc.SetDL(1, pair);
  arc.SetDW(3, level);
  call(addr::SoundCmd_PlayOnFacingSide);
}

// A jump attack's animation (D1 as loaded) at the sub-index +0x180, the strength's swing sound asked twice
// (D0.b alone, then all of D0); the jump goes on (1).
inline void PresentJumpAttack(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
  StrengthSound(call, base, StrengthIndex(p), Width::Byte);
  StrengthSound(call, base, StrengthIndex(p));
  Answer(arc, kStarted);
}

// A crouching punch or kick: the strength index is the sub-index and picks the swing sound.
inline constexpr uint32_t kCrouchPunchAnimation = 0x44, kCrouchKickAnimation = 0x46;
inline void CrouchAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  StrengthSound(call, base, StrengthIndex(p));
  StartAnimation(call, base, p.U8(field::kKind) == kPunch ? kCrouchPunchAnimation : kCrouchKickAnimation);
}

// A throw attempt: with the throw flag set, the reach check of `record`. The throw caught when it answers
// FR non-zero; it fails whenever the throw block is set.
enum class Throw { NotTried, Caught, Missed };
inline Throw TryThrow(Caller& call, uint8_t* base, uint32_t record) {
  Arc arc(base);
  if (Player(base).U8(field::kThrowFlag) == 0) return Throw::NotTried;
  arc.SetDL(0, record);
  call(addr::Player_GrabReachCheck);
  return arc.FR() != 0 ? Throw::Caught : Throw::Missed;
}

// Opponent_EnterState20: the opponent thrown with reaction D0 = `reaction` and damage class D2 = `damage`
// (all of D2 or its low byte), towards D1.b: away from the player's facing, the facing itself, or the
// facing with the side byte following it.
enum class ThrowSide { Away, Facing, FacingWithSide };
inline void ThrowOpponent(Caller& call, uint8_t* base, uint32_t reaction, uint32_t damage, Width damage_width,
                          ThrowSide side) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(0, reaction);
  SetD(arc, 2, damage_width, damage);
  arc.SetDB(1, side == ThrowSide::Away ? uint8_t(p.U8(field::kFacing) ^ 1u) : p.U8(field::kFacing));
  if (side == ThrowSide::FacingWithSide) p.Set8(field::kSideByte, arc.DB(1));
  call(addr::Opponent_EnterState20);
}

// A throw attempt of a standing attack with reach record `reach`: caught, the sub-state goes to 4 with the
// throw's sub-index `sub_index` and the answer is true (the caller starts the throw); otherwise false.
inline bool CatchForThrow(Caller& call, uint8_t* base, uint32_t reach, uint8_t sub_index) {
  if (TryThrow(call, base, reach) != Throw::Caught) return false;
  const Player p(base);
  p.Set8(field::kSubState, 4);
  p.Set8(field::kSubIndex, sub_index);
  return true;
}

// An attack by distance: the sub-index `near` below `threshold`, `far` at or above it, then the animation
// and the strength sound `sound` (all of D0).
inline void StartByDistance(Caller& call, uint8_t* base, uint32_t animation, uint8_t near, uint8_t far,
                            uint16_t threshold, uint32_t sound) {
  PickNearFar(Player(base), near, far, threshold);
  StartAnimation(call, base, animation);
  StrengthSound(call, base, sound);
}

// Throw hits freeze both players for 12 steps.
inline constexpr uint8_t kThrowFreeze = 0x0C;
inline void FreezeBoth(uint8_t* base, const Player& p) {
  p.Set8(field::kHitFreeze, kThrowFreeze);
  vela::Store8(base, p.Opponent() + field::kHitFreeze, kThrowFreeze);
}

// A hit's spark and sound: D2.b damage class, D3.b spark kind, D4.w / D5.w the spark's offset (x given for
// facing 0, mirrored for facing 1), D6 the sound pair.
inline constexpr uint8_t kSparkKind = 2;
inline constexpr uint32_t kHitSound = 0x01180050;
inline void SetHitSpark(uint8_t* base, uint8_t damage, uint8_t spark, int16_t x_facing0, int16_t y, uint32_t sound) {
  Arc arc(base);
  arc.SetDB(2, damage);
  arc.SetDB(3, spark);
  arc.SetDW(4, uint16_t(Player(base).U8(field::kFacing) != 0 ? -x_facing0 : x_facing0));
  arc.SetDW(5, uint16_t(y));
  arc.SetDL(6, sound);
}

// A throw hit through the hit service `entry`: D0 the opponent's reaction, D1.b its direction, then the
// spark at the player's height and the hit sound.
inline void ThrowHit(Caller& call, uint8_t* base, uint32_t entry, uint32_t reaction, uint8_t direction,
                     uint8_t damage, uint8_t spark, int16_t x_facing0) {
  Arc arc(base);
  arc.SetDL(0, reaction);
  arc.SetDB(1, direction);
  SetHitSpark(base, damage, spark, x_facing0, 0, kHitSound);
  call(entry);
}

// The air grab of a medium or heavy jumping punch: with the throw flag set, near enough to the ground and
// the opponent within the reach record of the strength, the player goes into the attack state (-1);
// otherwise 0.
inline constexpr uint8_t kMediumStrength = 2;
inline void AirGrabTest(Caller& call, uint8_t* base, uint32_t medium_reach, uint32_t heavy_reach) {
  Arc arc(base);
  const Player p(base);
  const uint8_t strength = p.U8(field::kStrength);
  const bool tried = p.U8(field::kKind) == kPunch && p.U8(field::kThrowFlag) != 0 && strength != 0;
  if (!tried || (call(addr::CurObj_NearGroundTest), arc.FR() == 0)) {
    Answer(arc, 0);
    return;
  }
  arc.SetDL(0, strength == kMediumStrength ? medium_reach : heavy_reach);
  call(addr::Player_ReachCheckMode1);
  if (arc.FR() == 0) {
    Answer(arc, 0);
    return;
  }
  p.Set8(field::kState, kAttackState);
  Answer(arc, kStateChanged);
}

// An attack in the air: the module's grab or throw test `test` first, whose answer below 0 says the state
// has changed; otherwise the jump attack of the kind. Whether the jump attack ran.
inline bool GrabOrJumpAttack(Caller& call, uint8_t* base, uint32_t test, const SwitchTable& kinds) {
  Arc arc(base);
  call(test);
  if (arc.FR() < 0) return false;
  arc.SetDL(0, 0);
  DispatchState(call, base, kinds);
  return true;
}
// The same, with the jump going on (0) after the jump attack.
inline void AirAttack(Caller& call, uint8_t* base, uint32_t test, const SwitchTable& kinds) {
  if (!GrabOrJumpAttack(call, base, test, kinds)) return;
  Arc arc(base);
  Answer(arc, 0);
}

// The attack turns into special kind `kind`: the attack-state entry runs the special-kind switch from the
// next logic step; the answer is -1 (the state has changed).
inline void EnterSpecialKind(uint8_t* base, uint8_t kind) {
  const Player p(base);
  p.Set8(field::kSpecialEntered, 1);
  p.Set8(field::kState, kAttackState);
  p.Set8(field::kSpecialKind, 1);
  p.Set8(field::kKind, kind);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kStep, 0);
  Arc arc(base);
  Answer(arc, kStateChanged);
}

// The step of an attack the computer player may repeat on a cue frame: the finish at the last frame, an
// animation step on frames without a cue or when the repeat draw says no; otherwise the attack restarts
// from sub-state 0 through `redispatch` at once, or the guard state the guard update chose runs. Most
// modules clear the sub-state before the guard update; some clear it only when the attack restarts.
enum class RepeatClear { BeforeGuard, OnRestart };
// The same with the restart made by `redispatch()` (a routine the module calls directly).
template <typename Redispatch>
inline void RepeatStepWith(Caller& call, uint8_t* base, uint32_t finish, Redispatch redispatch,
                           RepeatClear clear = RepeatClear::BeforeGuard) {
  Arc arc(base);
  const Player p(base);
  if (LastFrameOnShow(p)) {
    call(finish);
    return;
  }
  if (p.U8(field::kCue) == 0 || (call(addr::Player_RandomChoice), arc.FR() == 0)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (clear == RepeatClear::BeforeGuard) p.Set8(field::kSubState, 0);
  call(addr::Player_UpdateGuardState);
  if (arc.FR() != 0) {
    call(addr::CurObj_DispatchByte127B);
    return;
  }
  if (clear == RepeatClear::OnRestart) p.Set8(field::kSubState, 0);
  redispatch();
}
inline void RepeatStep(Caller& call, uint8_t* base, uint32_t finish, uint32_t redispatch,
                       RepeatClear clear = RepeatClear::BeforeGuard) {
  RepeatStepWith(call, base, finish, [&call, redispatch] { call(redispatch); }, clear);
}

// A step that counts the marked frames the animation passes in the byte `count`: a marked frame uses up
// its mark and counts once; the move ends (`finish`) on the one that empties the count (an empty count
// wraps and the move goes on). Other frames step.
inline void MarkedFrameCountStep(Caller& call, uint8_t* base, uint32_t count, uint32_t finish) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(field::kCue, 0);
  const uint8_t left = uint8_t(p.U8(count) - 1);
  p.Set8(count, left);
  call(left != 0 ? addr::CurObj_StepAnimation : finish);
}

// The x velocity and x deceleration turned the other way.
inline void FlipX(const Player& p) {
  p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
  p.Set16(field::kDecelerationX, uint16_t(-p.S16(field::kDecelerationX)));
}

// Velocities and decelerations given for facing 1: negated (x velocity and x deceleration together) for
// facing 0.
inline void FaceX(const Player& p) {
  if (p.U8(field::kFacing) == 0) FlipX(p);
}

// Values given as backward: negated (x velocity and x deceleration together) for facing 1.
inline void FaceXBackward(const Player& p) {
  if (p.U8(field::kFacing) != 0) FlipX(p);
}

// Velocities and decelerations stored as given (the caller turns them by the facing).
inline void SetMotion(const Player& p, uint16_t vx, uint16_t dx, uint16_t vy, uint16_t gy) {
  p.Set16(field::kVelocityX, vx);
  p.Set16(field::kDecelerationX, dx);
  p.Set16(field::kVelocityY, vy);
  p.Set16(field::kDecelerationY, gy);
}

// All four velocities and decelerations stopped.
inline void Stop(const Player& p) { SetMotion(p, 0, 0, 0, 0); }

inline void TurnRound(const Player& p) { p.Set8(field::kFacing, uint8_t(p.U8(field::kFacing) ^ 1u)); }

// A motion record of the game image: x velocity, x deceleration, y velocity, y deceleration.
inline void LoadMotion(uint8_t* base, const Player& p, uint32_t record) {
  p.Set16(field::kVelocityX, vela::Load16(base, record));
  p.Set16(field::kDecelerationX, vela::Load16(base, record + 2));
  p.Set16(field::kVelocityY, vela::Load16(base, record + 4));
  p.Set16(field::kDecelerationY, vela::Load16(base, record + 6));
}


// A per-strength table holds one record for each of the strengths 0, 2 and 4. The address of byte
// `offset` of such a table: an offset outside it (a strength past heavy) reads the data around the table, as
// the arcade program does.
inline constexpr uint32_t kStrengthRows = 3;
inline uint32_t StrengthRecord(uint32_t table, int32_t offset) { return GA(table) + uint32_t(offset); }

// The word of a table of words indexed by the strength byte itself.
inline uint16_t StrengthWord(uint8_t* base, const Player& p, uint32_t table) {
  return vela::Load16(base, StrengthRecord(table, p.U8(field::kStrength)));
}

// The byte of a table of bytes indexed by the strength index.
inline uint8_t StrengthByte(uint8_t* base, const Player& p, uint32_t table) {
  return vela::Load8(base, StrengthRecord(table, StrengthIndex(p)));
}

// The motion record (8 bytes) of the player's strength, stored as read.
inline void LoadStrengthMotion(uint8_t* base, const Player& p, uint32_t table) {
  LoadMotion(base, p, StrengthRecord(table, 4 * int32_t(p.U8(field::kStrength))));
}

// Adds `amount` to the super meter (capped, and nothing for the other version, by the meter routine).
inline void AddSuperMeter(Caller& call, uint8_t* base, uint32_t amount) {
  Arc(base).SetDL(0, amount);
  call(addr::Player_AddSuperMeter);
}

// A voice at the player's side of the screen: id `voice` (0xD6 further for side index 1), the pan by the
// facing, the voice's parameter long; the registers the request uses come back as they were. Some
// routines load only the id's word into D1.
inline constexpr uint32_t kVoiceSide1 = 0xD6, kVoicePanFacing0 = 0x62010, kVoicePanFacing1 = 0x50010;
using fighters::field::kSideIndex;
inline void RequestVoice(Caller& call, uint8_t* base, uint32_t voice, uint32_t parameter, bool id_word = false) {
  Arc arc(base);
  const Player p(base);
  call(addr::SaveArcadeRegisters);
  const uint32_t id = p.U8(kSideIndex) != 0 ? voice + kVoiceSide1 : voice;
  if (id_word) {
    arc.SetDW(1, uint16_t(id));
  } else {
    arc.SetDL(1, id);
  }
  arc.SetDL(2, p.U8(field::kFacing) == 0 ? kVoicePanFacing0 : kVoicePanFacing1);
  arc.SetDL(3, parameter);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

// A pool object released by the player: active, at the player's place and facing, of type `type`, owned
// by the player, which keeps the low word of its address. With no free object (FR = 0) nothing is
// written; the answer says whether one was taken (it is then in A4).
namespace object {
inline constexpr uint32_t kActive = 0x00, kX = 0x08, kHeight = 0x0C, kFacing = 0x12, kType = 0x20, kOwner = 0x28;
inline constexpr uint32_t kStrength = 0x21;  // the strength of the move that released it
}  // namespace object
inline constexpr uint32_t kLastSpawned = 0x1D4;
inline bool ReleaseObject(Caller& call, uint8_t* base, uint8_t type) {
  Arc arc(base);
  const Player p(base);
  call(addr::Obj_AllocFromList5C3);
  if (arc.FR() == 0) return false;
  const uint32_t obj = arc.A(4);
  vela::Store8(base, obj + object::kActive, 1);
  vela::Store16(base, obj + object::kX, p.U16(field::kX));
  vela::Store16(base, obj + object::kHeight, p.U16(field::kHeight));
  vela::Store8(base, obj + object::kFacing, p.U8(field::kFacing));
  vela::Store8(base, obj + object::kType, type);
  vela::Store16(base, obj + object::kOwner, uint16_t(p.at()));
  p.Set16(kLastSpawned, uint16_t(obj));
  return true;
}

// Player bytes several modules' moves share.
using fighters::field::kAirborne;
inline constexpr uint32_t kHitFreezeAttacker = 0x62, kHitFreezeDefender = 0x70;
inline constexpr uint32_t kSuperFlash = 0x2AD, kSuperWait = 0x1FA, kMoveFlag213 = 0x213;

// The first phases of a super move's start on its phase byte: phase 0 starts the flash (phase 2, the wait
// byte set); phase 2 waits for the flash's end, then the phase is over (0xFF), the wait byte is cleared and,
// where `marks_both`, the end is marked on both players. True while one of them ran this frame; false once
// the phase is over. Given `regs`, what the tests leave is set there too (FA 0 and FR the phase, FR the
// flash byte, A0 the opponent).
inline constexpr uint32_t kSuperEndMark = 0x2B5;
inline constexpr uint8_t kSuperPhaseFlash = 2, kSuperPhaseOver = 0xFF;
inline bool SuperStartPhases(Caller& call, uint8_t* base, uint32_t phase_byte, bool marks_both,
                             Arc* regs = nullptr) {
  const Player p(base);
  const int8_t phase = int8_t(p.U8(phase_byte));
  if (regs != nullptr) {
    regs->SetFA(0);
    regs->SetFR(phase);
  }
  if (phase == 0) {
    p.Set8(phase_byte, kSuperPhaseFlash);
    p.Set8(kSuperWait, 1);
    call(addr::Player_StartSuperMove);
    return true;
  }
  if (phase < 0) return false;
  if (regs != nullptr) regs->SetFR(int8_t(p.U8(kSuperFlash)));
  if (p.U8(kSuperFlash) != 0) return true;
  p.Set8(phase_byte, kSuperPhaseOver);
  p.Set8(kSuperWait, 0);
  if (marks_both) {
    const uint32_t opponent = p.Opponent();
    if (regs != nullptr) regs->SetA(0, opponent);
    vela::Store8(base, opponent + kSuperEndMark, 1);
    p.Set8(kSuperEndMark, 1);
  }
  return true;
}

// One dust object of a drawn kind (a word of `kinds` at the random byte's even index below 16, into D2.w),
// then the frames to the next one drawn into the player byte `timer` (a byte of `intervals`, 8 of them).
inline void SpawnDrawnDust(Caller& call, uint8_t* base, uint32_t kinds, uint32_t intervals, uint32_t timer) {
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  arc.SetDW(2, vela::Load16(base, GA(kinds) + (arc.DB(0) & 0x0Eu)));
  call(addr::SpawnObjectType4D);
  call(addr::Arcade_RandomByte);
  Player(base).Set8(timer, vela::Load8(base, GA(intervals) + (arc.DB(0) & 7u)));
}

using fighters::Falling;
using fighters::FallingAndLanded;
using fighters::Landed;
using fighters::LevelOrFallingAndLanded;

// A step in the air: the move (`mover`), then the landing test (only while falling, or on every step); on
// landing the phase byte `phase` advances and the airborne flag drops. Whether the player landed.
enum class LandingTest { EveryStep, WhileFalling };
inline bool MoveAndLand(Caller& call, uint8_t* base, LandingTest test, uint32_t phase,
                        uint32_t mover = addr::CurObj_AccelerateAndMove) {
  const Player p(base);
  call(mover);
  if (!(test == LandingTest::WhileFalling ? FallingAndLanded(call, base) : Landed(call, base))) return false;
  fighters::Advance(p, phase);
  p.Set8(kAirborne, 0);
  return true;
}

// One animation step unless the frame on show carries a cue (a cued frame is held).
inline void StepUnlessCue(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kCue) == 0) call(addr::CurObj_StepAnimation);
}

// A flight to the landing: on landing the sub-state advances with the landing sound and an animation
// step; in the air a cued frame is held.
inline void FlyToLanding(Caller& call, uint8_t* base, LandingTest test, uint32_t mover) {
  if (MoveAndLand(call, base, test, field::kSubState, mover)) {
    call(addr::SoundCmd_PlayCommonSound);
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepUnlessCue(call, base);
}

// The frame advances at once: the timer set to 1, then one animation step.
using fighters::field::kFrameTimer;
inline void AdvanceFrameNow(Caller& call, uint8_t* base) {
  Player(base).Set16(kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}

// A slide pushed forward: while it still moves, an animation step unless the frame carries a cue; stopped,
// the step advances and the frame advances at once.
inline void PushedSlide(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_PushForward);
  if (p.U16(field::kVelocityX) != 0) {
    StepUnlessCue(call, base);
    return;
  }
  fighters::Advance(p, field::kStep);
  AdvanceFrameNow(call, base);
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

// The spinning attacks that modules 1 and 5 share: from the ground, a hop that runs one more pass per
// strength; from the air, the present motion with a speed boost while rising; at the landing a random reach
// lock-out; at the end a short air phase cuts the held voice.
namespace spin {
inline constexpr uint32_t kPasses = 0x1A, kDescent = 0xD9, kAirSteps = 0xDE;
inline constexpr uint32_t kLockOutTablePointer = 0x83B3D2F4u, kReachLockOut = 0x191;
inline constexpr uint16_t kRise = 0x400, kGravity = 0x60, kHighInRise = 0x50;
inline constexpr uint8_t kAirSubIndex = 5, kVoiceCutSteps = 26;
}  // namespace spin
struct SpinMove {
  uint32_t voice;                                 // the routine that requests the spin's held voice
  uint32_t animation;
  uint32_t ground_speeds, ground_speeds_rule_set;  // words by strength, the second under the rule set
  uint32_t ground_passes;                         // bytes by strength index; 0: the strength index itself
  uint32_t air_boosts;                            // words by strength
  uint16_t high_gravity;                          // the fall-off of an air spin started high in a rise
  uint8_t air_extra_passes;
};

inline void SpinGroundStart(Caller& call, uint8_t* base, const SpinMove& move) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 6);
  p.Set8(field::kStep, 0);
  call(move.voice);
  p.Set8(spin::kPasses, move.ground_passes != 0 ? StrengthByte(base, p, move.ground_passes) : StrengthIndex(p));
  p.Set16(field::kVelocityX, StrengthWord(base, p, RuleSet(base) ? move.ground_speeds_rule_set : move.ground_speeds));
  p.Set16(field::kDecelerationX, 0);
  FaceX(p);
  p.Set16(field::kVelocityY, spin::kRise);
  p.Set16(field::kDecelerationY, spin::kGravity);
  p.Set16(field::kFractionY, 0);
  p.Set8(kAirborne, 1);
  Animate(call, base, move.animation, 0);
}

// While rising the boost goes in the direction of travel (by the facing when standing still).
inline void SpinAirStart(Caller& call, uint8_t* base, const SpinMove& move) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 6);
  p.Set8(spin::kAirSteps, 0);
  p.Set8(spin::kDescent, 0);
  const bool rising = p.S16(field::kVelocityY) >= 0;
  if (rising && p.U16(field::kHeight) >= spin::kHighInRise) p.Set16(field::kDecelerationY, move.high_gravity);
  if (rising) {
    const int16_t velocity = p.S16(field::kVelocityX);
    int16_t boost = int16_t(StrengthWord(base, p, move.air_boosts));
    const bool negative = velocity != 0 ? velocity < 0 : p.U8(field::kFacing) == 0;
    if (negative) boost = int16_t(-boost);
    p.Set16(field::kVelocityX, uint16_t(velocity + boost));
  }
  p.Set8(spin::kPasses, uint8_t(StrengthIndex(p) + move.air_extra_passes));
  call(addr::CurObj_AccelerateAndMove);
  call(move.voice);
  Animate(call, base, move.animation, uint8_t(StrengthIndex(p) + spin::kAirSubIndex));
  call(addr::Player_SideMatchesRam3F0);
}

// The reach lock-out after a landing: one of the sixteen values of the game's table, at random.
inline void DrawReachLockOut(Caller& call, uint8_t* base) {
  call(addr::Arcade_RandomByte);
  const uint32_t table = vela::Load32(base, GA(spin::kLockOutTablePointer));
  Player(base).Set8(spin::kReachLockOut, vela::Load8(base, table + (Arc(base).DB(0) & 0x0Fu)));
}

// The special move's flags cleared at its end.
inline void ClearMoveFlags(const Player& p) {
  p.Set8(kMoveFlag213, 0);
  p.Set8(field::kSpecialEntered, 0);
}

// The landing pose to its end, then `finish` with the move flags cleared; a short air phase cuts the held
// voice on every step.
inline void SpinEnd(Caller& call, uint8_t* base, uint32_t finish) {
  const Player p(base);
  if (int8_t(uint8_t(p.U8(spin::kAirSteps) - spin::kVoiceCutSteps)) < 0) call(addr::SoundCmd_StopHeldVoice);
  if (!LastFrameOnShow(p)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  ClearMoveFlags(p);
  call(finish);
}

// The holds of modules 2 and 5: the player holds the opponent for a number of steps, hitting it on each
// cue frame, until the hold time runs out, the opponent breaks free or a hit knocks it out.
struct HeldHit {
  uint32_t damage_class, spark_kind;
  int16_t spark_x, spark_y;  // spark x given for facing 0
  uint32_t sound;
};
struct Hold {
  uint32_t phase;                            // the byte the start advances
  uint32_t punch_animation, kick_animation;  // by the attack's kind
  uint8_t steps;
  uint16_t escape_base, pacing_base, hit_count, hit_count_rule_set;
  uint32_t step, finish;                     // the hold's step routine; the finish when it ends
  bool hurry_on_one;                         // the pacing counter hurries the frame only when it answers 1
  bool clears_cue;                           // a hit uses up the frame's cue
  Width hit_width;                           // how much of D2 and D3 the hit loads
  HeldHit hit;
  uint8_t close_cue;                         // 0: none; the close hit plays its own sound first
  HeldHit close_hit;
  uint32_t close_sound;
};
inline constexpr uint32_t kHoldTime = 0x1A;

// The hold's first frame: its animation, the hold time, the opponent's escape counter and the player's
// pacing counter; the first hold step runs at once.
inline void HoldStart(Caller& call, uint8_t* base, const Hold& hold) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, hold.phase);
  StartAnimation(call, base, p.U8(field::kKind) == kPunch ? hold.punch_animation : hold.kick_animation);
  p.Set8(kHoldTime, hold.steps);
  arc.SetDW(0, hold.escape_base);
  call(addr::Opponent_SetRandomTimer);
  arc.SetDW(1, RuleSet(base) ? hold.hit_count_rule_set : hold.hit_count);
  arc.SetDW(0, hold.pacing_base);
  call(addr::CurObj_SetRandomTimer);
  call(hold.step);
}

// A frame of a hold opens: the hold time `counter` counted down; when it runs out or the opponent breaks
// free, the opponent is let go to its held state towards D1.b = the facing (true). Otherwise the player's
// pacing counter runs and hurries the frame when it answers 1, or any non-zero answer (false).
inline bool HoldLetsGo(Caller& call, uint8_t* base, uint32_t counter, bool hurry_on_one) {
  Arc arc(base);
  const Player p(base);
  bool release = CountDown(p, counter) == 0;
  if (!release) {
    call(addr::Opponent_CountDownWord7C);
    release = arc.FR() != 0;
  }
  if (release) {
    arc.SetDB(1, p.U8(field::kFacing));
    call(addr::Opponent_EnterHeldState);
    return true;
  }
  call(addr::CurObj_CountDownWord7C);
  if (hurry_on_one ? arc.FR() == 1 : arc.FR() != 0) p.Set16(kFrameTimer, 1);
  return false;
}

inline void HoldStep(Caller& call, uint8_t* base, const Hold& hold) {
  Arc arc(base);
  const Player p(base);
  if (HoldLetsGo(call, base, kHoldTime, hold.hurry_on_one)) {
    call(hold.finish);
    return;
  }
  const uint8_t cue = p.U8(field::kCue);
  if (cue != 0) {
    if (hold.clears_cue) p.Set8(field::kCue, 0);
    const bool close = hold.close_cue != 0 && cue == hold.close_cue;
    const HeldHit& hit = close ? hold.close_hit : hold.hit;
    SetD(arc, 2, hold.hit_width, hit.damage_class);
    SetD(arc, 3, hold.hit_width, hit.spark_kind);
    arc.SetDW(4, uint16_t(hit.spark_x));
    arc.SetDW(5, uint16_t(hit.spark_y));
    arc.SetDL(6, hit.sound);
    if (close) {
      call(addr::SaveArcadeRegisters);
      arc.SetDL(1, hold.close_sound);
      call(addr::SoundCmd_PlayAtObjectVariant);
    }
    if (p.U8(field::kFacing) != 0) arc.SetDW(4, uint16_t(-arc.DWs(4)));
    call(addr::Player_ApplyHeldHit);
    if (arc.FR() != 0) {
      call(hold.finish);
      return;
    }
  }
  call(addr::CurObj_StepAnimation);
}

// Whether an x velocity started for the facing and decelerated has passed through 0: 0 or above for
// facing 0, below 0 for facing 1.
inline bool MotionRunOut(const Player& p) {
  const int16_t vx = p.S16(field::kVelocityX);
  return p.U8(field::kFacing) == 0 ? vx >= 0 : vx < 0;
}

}  // namespace guest::attacks
