// Fighter file F6: the attack set-ups at the head of the file, its throw, hop and attack states, its five
// commands (a spin move, a mash move, a projectile move, a flying move and a super move) with their
// completions, move entries and deferred starts, the moves' state routines and the attack starts.
#include "guest/fighters/specials/f6.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/specials/moves.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f6 {

namespace {

using attacks::Width;
using fighters::field::kAccelerationX;
using fighters::field::kAccelerationY;
using fighters::field::kAirborne;
using fighters::field::kFacing;
using fighters::field::kFrameCountdown;
using fighters::field::kFrameTimer;
using fighters::field::kFreeze;
using fighters::field::kOpponentSide;
using fighters::field::kSettled;
using fighters::field::kStickInputPrevious;
using fighters::field::kVelocityX;
using fighters::field::kVelocityY;
using fighters::field::kX;
using fighters::ram::kRoundResult;
using fighters::ram::kStageFlag;
using fighters::ram::kTimeOver;
using fighters::field::kY;
using specials::field::kButtons;
using specials::field::kCue;
using specials::field::kFrameFlag169;
using specials::field::kFrameWord;
using specials::field::kKind;
using specials::field::kOwnedObjectA;
using specials::field::kPendingLatch;
using specials::field::kPendingMove;
using specials::field::kPendingStrength;
using specials::field::kPosture;
using specials::field::kSideIndex;
using specials::field::kState;
using specials::field::kStickInput;
using specials::field::kStrength;
using specials::field::kSubIndex;
using specials::field::kSubState;
using specials::field::kSubSubState;
using specials::field::kVersion;

// One global byte, so the answer holds for both players, while Version below is read from the
// player's own record. The two are independent, and where both are tested the order of the tests
// matters.
bool RuleSet(uint8_t* base) { return vela::Load8(base, GA(kRuleSetByte)) != 0; }
// Looks at one bit and ignores the rest, so a diagonal, with two direction bits set, passes the
// test for either of them. StickIs2 is the strict counterpart.
bool StickBit(const Player& p, int bit) { return (p.U16(kStickInput) & (1u << bit)) != 0; }
// Compares all four low bits: 0x0102 passes, because the button bits are masked off, but 0x0006
// fails although StickBit(p, 1) would accept it.
bool StickIs2(const Player& p) { return (p.U16(kStickInput) & 0x000F) == 0x0002; }
// Strict and unsigned: with a threshold of 21, a distance of 20 is below and 21 is not.
bool Below(const Player& p, uint16_t threshold) { return p.U16(field::kDistance) < threshold; }
bool Version(const Player& p) { return p.U8(kVersion) != 0; }

// Expects 0, 1 or 2, not the strength byte of the record, which counts 0, 2, 4. Callers that start
// from the record halve it first.
void StrengthSound(Caller& call, uint8_t* base, uint32_t strength) {
  Arc(base).SetDL(0, strength);
  call(addr::SoundCmd_PlayStrengthSound);
}
void ObjectSound(Caller& call, uint8_t* base, uint32_t pair) {
  Arc(base).SetDL(1, pair);
  call(addr::SoundCmd_PlayObjectSound);
}
// A sound request built in registers: the side-0 id (or the side-1 id) in D1.w (D1 cleared first when
// `whole` is set), the facing's parameter in D2, D3.
void RegisterSound(Caller& call, uint8_t* base, uint16_t side0, uint16_t side1, uint32_t d3, bool whole) {
  const Player p(base);
  Arc arc(base);
  // D1 to D3 are overwritten for the request, so the registers are saved before and restored after
  // it; the caller's own values survive the sound.
  call(addr::SaveArcadeRegisters);
  // SetDW replaces only the low word. Without this clear, the upper half of D1 goes into the
  // request as it was left by earlier code.
  if (whole) arc.SetDL(1, 0);
  arc.SetDW(1, p.U8(kSideIndex) != 0 ? side1 : side0);
  arc.SetDL(2, p.U8(kFacing) != 0 ? 0x00050010u : 0x00062010u);
  arc.SetDL(3, d3);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}
// D0 and FR set to `value`, the rest as it stands.
void Result(uint8_t* base, int32_t value) {
  Arc arc(base);
  // D0 and FR are set together because callers read an answer from FR, as this file does after its
  // own calls. Setting D0 alone would leave them with the result of some earlier call.
  arc.SetDL(0, uint32_t(value));
  arc.SetFR(value);
}
using fighters::FallingAndLanded;
using fighters::Landed;
// The accelerations go together with the speeds; a remaining acceleration would set the player
// moving again at the next CurObj_AccelerateAndMove.
void ClearMotion(const Player& p) {
  p.Set16(kVelocityX, 0);
  p.Set16(kAccelerationX, 0);
  p.Set16(kVelocityY, 0);
  p.Set16(kAccelerationY, 0);
}
// Speed and acceleration change sign together, so a movement that was slowing down keeps slowing
// down in the other direction. Applying it twice restores both values, which F6_FlyGlide relies
// on.
void NegateX(const Player& p) {
  p.Set16(kVelocityX, uint16_t(-p.S16(kVelocityX)));
  p.Set16(kAccelerationX, uint16_t(-p.S16(kAccelerationX)));
}
// The opponent into its held state 20: D0, the facing in D1.b (kept in +0x1BE), the hit code in D2.b (in
// the whole of D2 when `whole` is set).
void GrabOpponent(Caller& call, uint8_t* base, uint32_t d0, uint8_t code, bool whole = false) {
  const Player p(base);
  Arc arc(base);
  arc.SetDL(0, d0);
  // SetDB changes only the low byte, so clearing first is what makes the code fill the whole of
  // D2.
  if (whole) arc.SetDL(2, 0);
  arc.SetDB(2, code);
  arc.SetDB(1, p.U8(kFacing));
  p.Copy8(kOpponentSide, kFacing);
  call(addr::Opponent_EnterState20);
}
// The player handed to the common state 4 at `sub_state`.
void HandToState4(const Player& p, uint8_t sub_state) {
  // The state and both step bytes are replaced together. If the old sub-state stayed, state 4
  // would begin at the step number the special move had reached.
  p.Set8(kState, 4);
  p.Set8(kSubState, sub_state);
  p.Set8(kSubSubState, 0);
  // The move entries set this flag to 1; it is taken back here because the player leaves the move
  // for a common state.
  p.Set8(specials::field::kSpecialStarted, 0);
}

// The press-repeat parameters a set-up loads.
void LoadPressRepeat(const Player& p, uint8_t allowed, uint16_t threshold, uint8_t below, uint8_t above,
                     uint16_t mask) {
  // F6_PressRepeat reads these values back while the attack runs: the mask names the button, and
  // the threshold chooses between the two sub-indexes. They should match the choice the set-up
  // itself makes, or a repeat shows another attack than the first press.
  p.Set8(field::kRepeatAllowed, allowed);
  p.Set16(field::kRepeatThreshold, threshold);
  p.Set8(field::kRepeatBelow, below);
  p.Set8(field::kRepeatAbove, above);
  p.Set16(field::kRepeatMask, mask);
}

}  // namespace

// The attack set-ups of the file head.

void F6_PickStrength0Repeat(Caller& call, uint8_t* base) {
  const Player p(base);
  // Index 0 for distances up to 20 and 1 from 21 on. The next line stores the same rule, so a
  // repeated press measures the distance again and may change between the two.
  p.Set8(kSubIndex, Below(p, 21) ? 0 : 1);
  LoadPressRepeat(p, 1, 21, 0, 1, 0x0010);
  StrengthSound(call, base, 0);
}
void F6_PickStrength0Upper(Caller& call, uint8_t* base) {
  const Player p(base);
  // The same scheme with the limit 36 and the button bit 0x0100. F6_PressRepeat recognises this
  // mask and passes it on as a separate flag.
  p.Set8(kSubIndex, Below(p, 36) ? 0 : 1);
  LoadPressRepeat(p, 0, 36, 0, 1, 0x0100);
  StrengthSound(call, base, 0);
}
namespace {
void PickByStrength(Caller& call, uint8_t* base, bool by_direction) {
  const Player p(base);
  // The strength byte holds 0, 2 or 4; half of it is both the sub-index and the number of the
  // sound.
  const uint8_t strength = uint8_t(p.U8(kStrength) / 2);
  p.Set8(kSubIndex, strength);
  // Both repeat indexes are 0, so the threshold of 51 has no influence on the result: a repeat
  // always gives index 0 again. The kind only decides which button is watched.
  if (strength == 0) LoadPressRepeat(p, 0, 51, 0, 0, p.U8(kKind) != 0 ? 0x0100 : 0x0010);
  if (by_direction && strength != 0 && (Arc(base).DW(6) & 0x0002) != 0) {
    // With bit 1 of the input held, strength 2 ends at index 3, or stays at 1 under the rule set.
    // Strength 4 ends at 4 in both cases, since the second line overrides the first.
    if (!RuleSet(base)) p.Set8(kSubIndex, 3);
    if (p.U8(kStrength) == 4) p.Set8(kSubIndex, 4);
  }
  StrengthSound(call, base, strength);
}
void PickReach(Caller& call, uint8_t* base, uint8_t reach, uint8_t far, uint8_t near, uint16_t threshold,
               uint32_t sound) {
  const Player p(base);
  Arc arc(base);
  // Rule bit 6 decides which direction bits may ask for a grab: with it bits 0 and 1, without it
  // bit 3 as well. The masked value stays in D6 for the reach check that follows.
  const bool bit6 = call(addr::RuleFlags_TestBit, {6}) != 0;
  arc.SetDW(6, arc.DW(6) & (bit6 ? 0x0003 : 0x000B));
  if (arc.DW(6) != 0) {
    arc.SetDL(0, 0);
    call(addr::Player_GrabReachCheck);
    if (arc.FR() != 0) {
      p.Set8(kSubIndex, reach);
      // A successful reach check leaves before the distance test and before the strength sound;
      // the grab index stands alone.
      return;
    }
  }
  p.Set8(kSubIndex, Below(p, threshold) ? near : far);
  StrengthSound(call, base, sound);
}
}  // namespace
void F6_PickByStrength(Caller& call, uint8_t* base) { PickByStrength(call, base, false); }
void F6_PickByStrengthDirection(Caller& call, uint8_t* base) { PickByStrength(call, base, true); }
// The arguments are reach, far, near, threshold and sound. Strength 1 thus gives 6 for a grab, 2
// below distance 36 and 3 from 36 on; strength 2 gives 7 for a grab, 4 below 41 and 5 from 41 on.
void F6_PickStrength1Reach(Caller& call, uint8_t* base) { PickReach(call, base, 6, 3, 2, 36, 1); }
void F6_PickStrength2Reach(Caller& call, uint8_t* base) { PickReach(call, base, 7, 5, 4, 41, 2); }

void F6_PickStrength1Version(Caller& call, uint8_t* base) {
  const Player p(base);
  if (Version(p)) {
    // With the version byte set, the index is 4 from distance 41 on and 2 below that. If input bit
    // 0, 1 or 3 is held at the shorter distance it becomes 3, and that case returns without the
    // strength sound.
    p.Set8(kSubIndex, 4);
    if (Below(p, 41)) {
      p.Set8(kSubIndex, 2);
      if ((Arc(base).DW(6) & 0x000B) != 0) {
        p.Set8(kSubIndex, 3);
        return;
      }
    }
  } else {
    // Without the version byte only the distance counts; the direction in D6 is not looked at.
    p.Set8(kSubIndex, Below(p, 41) ? 2 : 3);
  }
  StrengthSound(call, base, 1);
}
void F6_PickStrength2Version(Caller& call, uint8_t* base) {
  const Player p(base);
  if (Version(p)) {
    // With the version byte set there are three ranges. From 56 on the index is 7 with the
    // strength sound. From 41 to 55 it is 5 with the swing sound. Below 41 a held direction gives
    // 6 with the strength sound, and no direction gives 5 with the swing sound.
    p.Set8(kSubIndex, 7);
    if (!Below(p, 56)) {
      StrengthSound(call, base, 2);
      return;
    }
    p.Set8(kSubIndex, 5);
    if (!Below(p, 41)) {
      ObjectSound(call, base, kSwingSound);
      return;
    }
    if ((Arc(base).DW(6) & 0x000B) != 0) {
      p.Set8(kSubIndex, 6);
      StrengthSound(call, base, 2);
    } else {
      ObjectSound(call, base, kSwingSound);
    }
    return;
  }
  // Without the version byte, distances from 56 on take index 5 and one sound, while those below
  // 56 take index 4 and play the swing sound before the strength sound.
  p.Set8(kSubIndex, 5);
  if (Below(p, 56)) {
    p.Set8(kSubIndex, 4);
    ObjectSound(call, base, kSwingSound);
  }
  StrengthSound(call, base, 2);
}
void F6_PickMovingStrength0(Caller& call, uint8_t* base) {
  const Player p(base);
  // Any horizontal speed counts as moving, to either side; only exactly zero gives the standing
  // index.
  p.Set8(kSubIndex, p.U16(kVelocityX) != 0 ? 5 : 0);
  StrengthSound(call, base, 0);
}
void F6_PickMovingStrength2(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kSubIndex, p.U16(kVelocityX) != 0 ? 7 : 4);
  StrengthSound(call, base, 2);
}
void F6_PickMovingStrength1(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool moving = p.U16(kVelocityX) != 0;
  p.Set8(kSubIndex, moving ? 6 : 3);
  const uint16_t input = Arc(base).DW(6);
  // With the version byte, bit 2 may be combined with other directions; without it the four
  // direction bits must be exactly 4. An input of 0x0005 therefore passes only with the version
  // byte.
  if (Version(p) ? (input & 0x0004) != 0 : (input & 0x000F) == 0x0004) {
    p.Set8(kSubIndex, moving ? 8 : 1);
    // The catch flag is read after the picker returns: F6_AttackStartRow4 then puts the player
    // into state 10. The rebound flag is cleared so that F6_ReboundOrLand begins with its plain
    // flight until a rebound is recorded.
    p.Set8(field::kCatch, 1);
    p.Set8(field::kRebound, 0);
  }
  StrengthSound(call, base, 1);
}

// The throw, hop and attack-table states.

void F6_PickAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDL(0, 0);
  // The row is a byte offset into a table of words. Posture 0, 2 or 4 counts double and the kind,
  // 0 or 2, is added: posture 2 with kind 2 gives 6, the fourth word, and posture 4 with kind 0
  // gives 8, the fifth.
  const uint8_t row = uint8_t(2 * p.U8(kPosture) + p.U8(kKind));
  arc.SetDB(0, row);
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + uint32_t(int32_t(int8_t(row)))));
  // D0 held the row until the animation number was loaded into D1; from here it carries the entry
  // within that animation, so the two steps cannot change places.
  arc.SetDB(0, p.U8(kSubIndex));
  call(addr::Player_SetAnimation);
}
namespace {
// The facing from bit 0 of the input word.
void FaceByInputBit(const Player& p) { p.Set8(kFacing, (p.U16(kButtons) & 0x0001) != 0 ? 1 : 0); }
}  // namespace
void F6_InputFacingAnim(Caller& call, uint8_t* base) {
  const Player p(base);
  // StepOn moves the byte on by 2, because the dispatchers index their tables with half of it. It
  // comes first, so the next frame already runs the following state.
  StepOn(p, kSubState);
  FaceByInputBit(p);
  attacks::Animate(call, base, 0x40, p.U8(kSubIndex), Width::Word);
}
void F6_InputFacingSound(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  FaceByInputBit(p);
  p.Set8(specials::field::kHitPause, 12);
  ObjectSound(call, base, kThrowSound);
}
void F6_ThrowGrabCue(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  // The cue is read as a signed byte. Zero means wait; a positive value plays the sound and is
  // cleared at once, so that it is not played again while the same frame stays up; a negative
  // value is the moment of the grab.
  const int8_t cue = int8_t(p.U8(kCue));
  if (cue == 0) return;
  if (cue > 0) {
    p.Set8(kCue, 0);
    ObjectSound(call, base, kThrowSound);
    return;
  }
  StepOn(p, kSubState);
  // Sub-index 6 passes the hit code 13 and the others 11. The upper bytes of D2 are cleared
  // because the code is to fill the whole register here.
  GrabOpponent(call, base, 12, p.U8(kSubIndex) == 6 ? 13 : 11, true);
}
void F6_ThrowHoldWait(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  // A negative frame word marks the end of the animation. If it comes before the opponent's state
  // test answers, the throw ends with a reset and the next state is never reached.
  if (p.S16(kFrameWord) < 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  call(addr::Opponent_TestState);
  if (Arc(base).FR() == 0) return;
  StepOn(p, kSubState);
  // Cuts the running frame short by 5 ticks but leaves at least one: 20 becomes 15, while 6 and
  // everything below become 1. The lower limit keeps the timer from reaching zero or turning
  // negative.
  const int16_t shortened = int16_t(p.S16(kFrameTimer) - 5);
  p.Set16(kFrameTimer, uint16_t(shortened < 1 ? 1 : shortened));
}
namespace {
uint16_t HopAnimation(const Player& p) { return Version(p) ? 0x42 : 0x46; }
// All hops leave the ground with the same upward speed; only the horizontal speed and the gravity
// differ. Gravity is given as a positive amount, and vx already has its sign.
void TakeOff(const Player& p, int16_t vx, int16_t gravity) {
  p.Set16(kVelocityY, 0x0780);
  p.Set16(kVelocityX, uint16_t(vx));
  p.Set16(kAccelerationY, uint16_t(gravity));
  p.Set16(kAccelerationX, 0);
}
void HopFlight(Caller& call, uint8_t* base, bool turn) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!Landed(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kAirborne, 0);
  // The turn is made on touching the ground, not during the flight, and before the reset that
  // leaves this state.
  if (turn) p.Set8(kFacing, p.U8(kFacing) ^ 1);
  call(addr::Player_ResetByFrameFlag);
}
}  // namespace
void F6_HopAnimStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  attacks::Animate(call, base, HopAnimation(p), p.U8(kSubIndex), Width::Word);
}
void F6_HopTakeoffOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  // This state waits for the cue to become zero, the reverse of the states that wait for one to
  // appear.
  if (p.U8(kCue) != 0) return;
  StepOn(p, kSubState);
  // Forward is negative X for facing 0, as F6_SpinLaunch shows. This hop has the opposite signs
  // and so goes backwards: facing 1 gives -0x0180. F6_HopLaunch goes forward.
  TakeOff(p, p.U8(kFacing) != 0 ? -0x0180 : 0x0180, 0x0068);
  p.Set8(kAirborne, 1);
  // Lifts the player 16 units off the ground before the flight state runs. HopFlight tests only
  // for landing and not whether the player is falling, so a start at ground height could count as
  // landed in its first frame.
  p.Set16(kY, uint16_t(p.U16(kY) + 16));
}
void F6_HopLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  // The rule set makes this hop shorter by lowering the horizontal speed; upward speed and gravity
  // are the same in both cases, so the time in the air does not change.
  const int16_t speed = RuleSet(base) ? 0x0120 : 0x0180;
  TakeOff(p, p.U8(kFacing) == 0 ? int16_t(-speed) : speed, 0x0050);
  p.Set8(kAirborne, 1);
  p.Set16(kY, uint16_t(p.U16(kY) + 16));
  attacks::Animate(call, base, HopAnimation(p), p.U8(kSubIndex), Width::Word);
}
void F6_HopFlight(Caller& call, uint8_t* base) { HopFlight(call, base, false); }
void F6_HopFlightTurn(Caller& call, uint8_t* base) { HopFlight(call, base, true); }
// Has no work of its own: it takes up one run of the state routine and passes on to the next
// sub-state.
void F6_AdvanceSubState([[maybe_unused]] Caller& call, uint8_t* base) { StepOn(Player(base), kSubState); }

// The press-repeat attack routine: during the attack a new press of the button the set-up chose hands the
// player to the guard and input state (when that state asks for it) or repeats the attack at once.
void F6_PressRepeat(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint16_t mask = p.U16(field::kRepeatMask);
  if (!PressRepeatWanted(call, base, mask, p.U8(field::kRepeatAllowed) != 0, mask == 0x0100)) return;
  vela::Store8(base, p.Opponent() + kOpponentHitFlag, 0);
  // The distance is measured again at the moment of the repeat. With the values of
  // F6_PickStrength0Repeat, an attack begun at distance 15 with index 0 repeats with index 1 if
  // the distance has grown to 21 or more. The index must be stored before F6_PickAnimation, which
  // reads it.
  p.Copy8(kSubIndex, Below(p, p.U16(field::kRepeatThreshold)) ? field::kRepeatBelow : field::kRepeatAbove);
  StrengthSound(call, base, p.U8(kStrength) / 2u);
  F6_PickAnimation(call, base);
}

// The super move's first state and the screen-margin test.

void F6_SuperMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  p.Set8(field::kSuperParamA, 5);
  p.Set8(field::kSuperParamB, 8);
  // Vertical motion is cleared so that nothing carries over from before the command. The
  // horizontal speed is stored positive for both facings, the form in which F6_FlyGlide also keeps
  // its speed.
  p.Set16(kVelocityY, 0);
  p.Set16(kAccelerationY, 0);
  p.Set16(kVelocityX, 0x0500);
  p.Set16(kAccelerationX, 0x0050);
  p.Set8(kFreeze, 1);
  call(addr::Player_StartSuperMove);
  arc.SetDW(1, 0x64);
  call(addr::Player_SetAnimationFirst);
}
namespace {
// Answers 1 when X is below camera + 0x60 or above camera + 0x120; with the camera at 0x200, 0x25F
// and 0x321 are outside while 0x260 and 0x320 are inside. Only the right margin reverses the
// speed. That fits F6_ReboundOrLand, which stores a positive speed first: at the left margin it
// already points inward, at the right one it has to be turned.
void ScreenMarginTest(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t camera = vela::Load16(base, arc.A(5) + arcade::work_ram::kCameraX);
  const uint16_t x = p.U16(kX);
  uint32_t outside = 0;
  arc.SetDW(0, uint16_t(camera + 0x60));
  if (x < uint16_t(camera + 0x60)) {
    outside = 1;
  } else if (x > uint16_t(camera + 0x120)) {
    NegateX(p);
    outside = 1;
  }
  Answer(base, int32_t(outside));
}
}  // namespace

// The flying move.

void F6_FlyLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  RegisterSound(call, base, 0x6B, 0x141, 0x01800054u, false);
  // The strength is 0, 2 or 4, and times 4 it gives 0, 8 or 16, the offset of an eight-byte
  // record: speed X, acceleration X, speed Y and acceleration Y.
  arc.SetDL(0, p.U8(field::kFlyStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) * 4));
  const uint32_t record = GA(kFlyTrajectories) + arc.DW(0);
  p.Set16(kVelocityX, vela::Load16(base, record));
  p.Set16(kAccelerationX, vela::Load16(base, record + 2));
  p.Set16(kVelocityY, vela::Load16(base, record + 4));
  p.Set16(kAccelerationY, vela::Load16(base, record + 6));
  // D0 still holds the record's offset; dividing it by 8 turns 0, 8 and 16 into the animation
  // entries 0, 1 and 2.
  arc.SetDB(0, uint8_t(arc.DB(0) >> 3));
  arc.SetDW(1, 0x62);
  call(addr::Player_SetAnimation);
}
void F6_FlyTakeoffCue(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kCue) == 0) {
    StepOn(p, kSubState);
    p.Set8(kAirborne, 1);
    // Clearing the latch here lets F6_FlyHoldFrame change the gravity once in each flight. The
    // animation is stepped below in either case, also in the frame of the take-off.
    p.Set8(field::kFallLatch, 0);
  }
  call(addr::CurObj_StepAnimation);
}
void F6_FlyHoldFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  // While the cue is not zero the animation stands still on its frame. Only during this hold is
  // the change to falling watched for.
  if (p.U8(kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  // The first held frame with a negative vertical speed replaces the gravity of the trajectory by
  // 0x0060. The latch keeps the later frames of the fall from storing it again.
  if (p.U8(field::kFallLatch) == 0 && p.S16(kVelocityY) < 0) {
    p.Set8(field::kFallLatch, 1);
    p.Set16(kAccelerationY, 0x0060);
  }
}
void F6_FlyFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!FallingAndLanded(call, base)) {
    F6_FlyHoldFrame(call, base);
    return;
  }
  StepOn(p, kSubState);
  // The landing may come while F6_FlyHoldFrame is holding a frame with time left on it. A timer of
  // 1 lets the step that follows move past that frame at once.
  p.Set16(kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}

// The projectile move.

void F6_ProjectileAnimStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  attacks::Animate(call, base, 0x5E, uint8_t(p.U8(kStrength) >> 1), Width::Word);
}
void F6_ProjectileSpawn(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(kCue) == 0) return;
  // The sub-state advances before the allocation and whatever its outcome: if no object is free,
  // the move plays on without a projectile instead of trying again each frame.
  StepOn(p, kSubState);
  call(addr::Obj_AllocFromList5C3);
  if (arc.FR() != 0) {
    const uint32_t object = arc.A(4);
    vela::Store8(base, object + kObjectActive, 1);
    vela::Store8(base, object + kObjectType, kProjectileType);
    vela::Store16(base, object + kX, p.U16(kX));
    vela::Store16(base, object + kY, p.U16(kY));
    vela::Store8(base, object + kFacing, p.U8(kFacing));
    vela::Store8(base, object + kObjectStrength, p.U8(field::kProjStrength));
    // Only the low 16 bits of the player's address are stored as the owner, and the player keeps
    // the object's address in the same short form. That second word also blocks a new projectile:
    // F6_ProjCmdComplete gives up while it is not zero.
    vela::Store16(base, object + kObjectOwner, uint16_t(p.at()));
    p.Set16(kOwnedObjectA, uint16_t(object));
    RegisterSound(call, base, 0x6D, 0x143, 0x01500078u, true);
  }
  call(addr::Player_PickTableByRulesC);
  call(addr::CurObj_StepAnimation);
}

// The spin move.

namespace {
// The strength counts 0, 1, 2 here, not in twos as for the flying and projectile moves, so it is
// doubled to reach a word: strength 2 reads at offset 4.
uint16_t SpinWord(uint8_t* base, const Player& p, uint32_t table) {
  return vela::Load16(base, GA(table) + uint32_t(int32_t(int8_t(p.U8(field::kSpinStrength))) * 2));
}
// Runs from 0 to 7 and then begins again at 0, so one turn of the spin has eight steps.
void NextSpinStep(const Player& p) { p.Set8(field::kSpinStep, uint8_t((p.U8(field::kSpinStep) + 1) & 7)); }
// The step's frame count one less; true when the step is done.
bool SpinStepDone(Caller& call, const Player& p) {
  if (!CountDown(p, field::kSpinFramesLeft)) {
    // While the step still has frames left, the movement of this frame is done here. When it is
    // finished, the caller goes on to F6_SpinStepAnim, which moves the player itself; moving in
    // both places would double the distance of that frame.
    call(addr::CurObj_AccelerateAndMove);
    return false;
  }
  return true;
}
}  // namespace
void F6_SpinLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  // Nothing is set up until the start animation has ended, which the negative frame word shows.
  // Until then each run only steps the animation.
  if (p.S16(kFrameWord) < 0) {
    StepOn(p, kSubState);
    p.Set8(field::kSpinStep, 0);
    const bool rules = RuleSet(base);
    p.Set16(field::kSpinPeriod, SpinWord(base, p, rules ? kSpinPeriodsRules : kSpinPeriods));
    p.Set16(field::kSpinChange, SpinWord(base, p, rules ? kSpinChangesRules : kSpinChanges));
    // The starting period is kept because F6_SpinDownDescent slows the spin back to it and uses it
    // as the upper limit.
    p.Copy16(field::kSpinPeriodStart, field::kSpinPeriod);
    p.Set16(field::kSpinFullSpeed, SpinWord(base, p, rules ? kSpinFullSpeedRules : kSpinFullSpeed));
    p.Set16(kVelocityY, rules ? 0x0900 : 0x0400);
    p.Set16(kAccelerationY, rules ? 0x0080 : 0x0060);
    p.Set16(kVelocityX, 0x0380);
    p.Set16(kAccelerationX, 0);
    call(addr::Match_BumpEventCounter);
    p.Set8(kAirborne, 1);
    // The speed is stored as positive above and reversed for facing 0, for which forward is
    // negative X.
    if (p.U8(kFacing) == 0) p.Set16(kVelocityX, uint16_t(-p.S16(kVelocityX)));
  }
  call(addr::CurObj_StepAnimation);
}
void F6_SpinStepAnim(Caller& call, uint8_t* base) {
  const Player p(base);
  // The period has its whole frames in the high byte and a fraction in the low one: 0x0280 shows
  // the step for 2 frames. The fraction is not lost, since the spin-up and spin-down change the
  // full 16-bit value.
  p.Set8(field::kSpinFramesLeft, uint8_t(p.U16(field::kSpinPeriod) >> 8));
  attacks::Animate(call, base, SpinWord(base, p, kSpinAnimations), p.U8(field::kSpinStep), Width::Word);
  if (p.S16(kFrameWord) < 0) StrengthSound(call, base, 2);
  call(addr::CurObj_AccelerateAndMove);
}
// Shortens the period by the change at the end of every step, so the spin gets faster: from 0x0300
// with a change of 0x0080 it goes to 0x0280 and then 0x0200, that is 3, 2 and 2 frames a step.
void F6_SpinUp(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!SpinStepDone(call, p)) return;
  NextSpinStep(p);
  p.Set16(field::kSpinPeriod, uint16_t(p.U16(field::kSpinPeriod) - p.U16(field::kSpinChange)));
  // Below one whole frame the high byte would be 0 and no longer a usable frame count. The period
  // is therefore held at 0x0100, one frame a step, and reaching that limit is also what ends the
  // spin-up.
  if (p.U16(field::kSpinPeriod) < 0x0100) {
    StepOn(p, kSubState);
    p.Set16(field::kSpinPeriod, 0x0100);
  }
  F6_SpinStepAnim(call, base);
}
void F6_SpinFullSpeed(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint16_t left = uint16_t(p.U16(field::kSpinFullSpeed) - 1);
  p.Set16(field::kSpinFullSpeed, left);
  if (left != 0) {
    F6_SpinUp(call, base);
    // F6_SpinUp does the work of the frame, but at a period of 0x0100 any change takes it below
    // its limit again, so it advances the sub-state each time. Subtracting 2 undoes that and keeps
    // the player in this state until the full-speed count has run out.
    p.Set8(kSubState, uint8_t(p.U8(kSubState) - 2));
    return;
  }
  StepOn(p, kSubState);
  p.Set8(kFrameCountdown, 12);
  call(addr::CurObj_AccelerateAndMove);
}
void F6_SpinDownDescent(Caller& call, uint8_t* base) {
  const Player p(base);
  // The count starts at 12 and is tested as a signed byte: twelve runs bring it to 0, and the
  // thirteenth makes it negative and begins the descent. Up to that point the spin already slows
  // down but the player does not sink.
  const int8_t countdown = int8_t(p.U8(kFrameCountdown) - 1);
  p.Set8(kFrameCountdown, uint8_t(countdown));
  if (countdown < 0) {
    if (Landed(call, base)) {
      StepOn(p, kSubState);
      attacks::Animate(call, base, 0x56, p.U8(field::kSpinStrength), Width::Word);
      call(addr::CurObj_StepAnimation);
      return;
    }
    // Stored again in every frame of the descent, so the downward speed stays near -0x0400 instead
    // of building up. The landing test stands before it and ends the state first.
    p.Set16(kVelocityY, 0xFC00);
    p.Set16(kAccelerationY, 0xFFA0);
  }
  if (!SpinStepDone(call, p)) return;
  NextSpinStep(p);
  // The reverse of F6_SpinUp: the change is added after each step, and the period stops at its
  // starting value. From 0x0100 with a change of 0x0080 it goes to 0x0180, then 0x0200, until that
  // value is reached.
  const uint16_t period = uint16_t(p.U16(field::kSpinPeriod) + p.U16(field::kSpinChange));
  p.Set16(field::kSpinPeriod, period > p.U16(field::kSpinPeriodStart) ? p.U16(field::kSpinPeriodStart) : period);
  F6_SpinStepAnim(call, base);
}
void F6_SpinLandCue(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, kSubState);
  // The player counts as airborne until the landing animation gives its cue, a little after the
  // ground was touched in F6_SpinDownDescent.
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
}
void F6_SpinEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.S16(kFrameWord) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  // F6_SpinDispatch chooses between the ground and the air table by this byte, so it is cleared
  // when the move is over; both versions end here.
  p.Set8(field::kSpinAir, 0);
  call(addr::Player_ResetByFrameFlag);
}
void F6_SpinBoostStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  if (RuleSet(base)) {
    p.Set16(kVelocityY, 0);
    p.Set16(kAccelerationY, 0);
  } else {
    // A player who already rises fast gains little: 0x0700 becomes 0x0780, while 0x0100 becomes
    // 0x0300. A falling player is slowed by the same 0x0200, from -0x0300 to -0x0100. Under the
    // rule set the vertical movement is stopped instead.
    p.Set16(kVelocityY, uint16_t(p.S16(kVelocityY) + (p.S16(kVelocityY) > 0x0600 ? 0x0080 : 0x0200)));
  }
  attacks::Animate(call, base, 0x60, p.U8(field::kSpinStrength), Width::Word);
  arc.SetDL(1, kSpinSound);
  arc.SetDW(3, 0x0080);
  call(addr::SoundCmd_PlayOnFacingSide);
}
void F6_SpinLandTurn(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // 8 selects the fifth entry of the air table, F6_SpinEnd. It is written as a fixed value because
  // this routine is called from two sub-states, the roll set-up and the roll loop, and a single
  // step on would lead them to different places.
  p.Set8(kSubState, 8);
  p.Set8(kFacing, p.U8(kFacing) ^ 1);
  call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kAirborne, 0);
  ClearMotion(p);
  if (RuleSet(base)) arc.SetDL(0, 0);
  // Under the rule set the landing animation depends on the strength; otherwise it is entry 7 for
  // all strengths.
  attacks::Animate(call, base, 0x60, RuleSet(base) ? p.U8(field::kSpinStrength) : 7, Width::Word);
}
void F6_SpinFallTurn(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  if (!FallingAndLanded(call, base)) return;
  // This is the last state before F6_SpinEnd, so one step on leads to the same end that
  // F6_SpinLandTurn selects directly.
  StepOn(p, kSubState);
  ClearMotion(p);
  p.Set8(kAirborne, 0);
  p.Set8(kFacing, p.U8(kFacing) ^ 1);
  call(addr::SoundCmd_PlayCommonSound);
  if (RuleSet(base)) {
    attacks::Animate(call, base, 0x56, p.U8(field::kSpinStrength), Width::Word);
  } else {
    attacks::Animate(call, base, 0x60, 8, Width::Word);
  }
}

// The mash move's main state.

void F6_MashState(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.S16(kFrameWord) < 0) ObjectSound(call, base, kSwingSound);
  // When the time is over or the round is decided, neither landing nor presses are looked at any
  // more and the move goes straight to its closing animation.
  bool close = p.Ram8(kTimeOver) != 0 || p.Ram8(kRoundResult) != 0;
  if (!close) {
    call(addr::Player_CheckAirborneLanding);
    if (arc.FR() != 0) {
      call(addr::Player_ResetMoveFields);
      return;
    }
    const int taken =
        TakeRapidPress(base, RapidPress{field::kNewPresses, kUpperGroup, kMashLimits, field::kMashTimer, kMashReload});
    if (taken >= 0) {
      const uint8_t variant = uint8_t(taken);
      // A press of the same strength only keeps the move going; restarting the animation for it
      // would throw it back to its first frame at every press.
      if (variant == p.U8(field::kMashStrength)) {
        call(addr::CurObj_StepAnimation);
        return;
      }
      p.Set8(field::kMashStrength, variant);
      // The low nine bits of the frame word are taken as the position within the animation. They
      // have to be read before Animate replaces the frame word; added to the new variant's start
      // address, they let it continue at the same point instead of from the beginning.
      const uint16_t offset = p.U16(kFrameWord) & 0x01FF;
      arc.SetDW(2, offset);
      attacks::Animate(call, base, 0x58, variant, Width::Word);
      arc.SetA(0, vela::Load32(base, p.at() + kCurrentFrame) + uint32_t(int32_t(int16_t(offset))));
      call(addr::CurObj_StartFrame);
      return;
    }
    // Without a press the timer runs on, and the move continues until it expires. Then control
    // falls through to the closing part below.
    if (!CountDown(p, field::kMashTimer)) {
      call(addr::CurObj_StepAnimation);
      return;
    }
  }
  StepOn(p, kSubState);
  arc.SetDW(1, 0x58);
  // The word is set first so that the high byte of D0.w is zero. The byte after it gives the
  // closing entry for the variant: 3, 4 or 5 for the variants 0, 1 and 2.
  arc.SetDW(0, 3);
  arc.SetDB(0, uint8_t(3 + p.U8(field::kMashStrength)));
  call(addr::Player_SetAnimation);
}

// The random-variant sequence.

void F6_RandomVariantStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubSubState);
  p.Set8(kFacing, p.U8(kOpponentSide) ^ 1);
  // The pattern is a table of sixteen one-bit answers, from which a random number 0 to 15 picks
  // one. 0xAAAA has eight bits set and gives both variants an equal chance.
  uint16_t pattern = 0xAAAA;
  if (p.Ram8(kStageFlag) == 0) {
    const int8_t d = int8_t(p.U8(field::kRank) - p.Ram8(kRankRam));
    // 0xEFBB has 13 bits set and 0x1044 has 3, so variant 1 comes up 13 times in 16 when the
    // player's rank is above the value in RAM, and 3 times in 16 when it is equal or lower. With
    // 0x1044, the random number 2 gives variant 1 and 3 gives variant 0.
    pattern = d > 0 ? 0xEFBB : 0x1044;
  }
  call(addr::Arcade_RandomByte);
  const uint8_t r = arc.DB(0) & 0x0F;
  arc.SetDL(0, (pattern >> r) & 1);
  arc.SetDL(1, 0x50);
  call(addr::Player_SetAnimation);
}
void F6_CueFlagState(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(kCue) == 0) return;
  StepOn(p, kSubSubState);
  p.SetRam8(kSequenceDoneRam, 1);
  p.Set8(kSettled, 1);
}
void F6_CueVoiceState(Caller& call, uint8_t* base) {
  const Player p(base);
  const int8_t cue = int8_t(p.U8(kCue));
  // The cue is read before the animation steps, so the sound belongs to the frame that was up so
  // far. Zero and negative values are silent.
  if (cue > 0) ObjectSound(call, base, cue == 0x4F ? 0x006F006Fu : 0x006E006Eu);
  call(addr::CurObj_StepAnimation);
}

// The commands.

namespace {
uint8_t ChargeTime(uint8_t* base, uint32_t plain, uint32_t version, uint32_t rules) {
  const Player p(base);
  // The rule set takes precedence over the version byte, so a player with both gets the rule set's
  // charge time.
  return ByteBehind(base, RuleSet(base) ? rules : Version(p) ? version : plain);
}
// The version byte also changes where the input comes from: bit 2 of the button word instead of
// bit 0 of the stick. SpinTap changes in the same way, so the charge and the tap always come from
// the same source.
bool SpinCharge(const Player& p) { return Version(p) ? (p.U16(kButtons) & 0x0004) != 0 : StickBit(p, 0); }
bool SpinTap(const Player& p) { return Version(p) ? (p.U16(kButtons) & 0x0008) != 0 : StickIs2(p); }
// The strength 0, 2 or 4 of a file's five-move scale from the buttons in D0.w.
uint8_t EvenStrength(uint8_t* base, uint16_t lightest) { return uint8_t(2 * StrengthOf(Arc(base).DW(0), lightest)); }
// A refused start marks the check byte, the first refusal of the frame only.
void MarkFirstRefusal(const Player& p) {
  // Once the latch is set, completions that respect it leave the pending move as it is, so the
  // first refused command is the one F6_DeferredMoveStart may start later. With the frame flag at
  // 0 nothing is latched.
  if (p.U8(kPendingLatch) == 0 && p.U8(kFrameFlag169) != 0) p.Set8(kPendingLatch, 1);
}
bool Allowed(Caller& call, uint8_t* base, uint32_t check) {
  call(check);
  // The rule checks answer the other way round from this function: zero in FR means the move may
  // start.
  return Arc(base).FR() == 0;
}
}  // namespace

// The flying command (+0xBA): stick bit 2 charged, let go, bit 3, an upper button.
void F6_FlyCmdReset([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  // Goes to state 2 and not to 0, because the charge time is loaded right here. The next run can
  // count the charge without passing through the reset again.
  p.Set8(field::kCmdBA, 2);
  p.Set8(field::kCountBB, ByteBehind(base, RuleSet(base) ? kChargeFlyRules : kChargeFly));
}
void F6_FlyCmdCharge(Caller& call, uint8_t* base) {
  const Player p(base);
  // Letting go too early loads the full charge time again; nothing of a broken charge is kept.
  if (!StickBit(p, 2)) {
    F6_FlyCmdReset(call, base);
    return;
  }
  if (CountDown(p, field::kCountBB)) StepOn(p, field::kCmdBA);
}
void F6_FlyCmdRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  // There is no time limit on a finished charge: the machine stays here as long as the direction
  // is held, and the random window begins only with the release.
  if (StickBit(p, 2)) return;
  StepOn(p, field::kCmdBA);
  p.Set8(field::kCountBB, DrawWindow(call, base, kWindowsFly));
}
void F6_FlyCmdTap(Caller& call, uint8_t* base) {
  const Player p(base);
  // The window is counted before the stick is read, so a tap in the frame in which the window
  // expires comes too late.
  if (CountDown(p, field::kCountBB)) {
    F6_FlyCmdReset(call, base);
    return;
  }
  if (!StickBit(p, 3)) return;
  StepOn(p, field::kCmdBA);
  p.Set8(field::kCountBB, 12);
  // A button pressed in the same frame as the tap completes the command at once, with the full
  // count of 12 that was just stored. The completion compares this count with a floor for the
  // strength.
  if (FindButtons(call, base, kUpperGroup)) F6_FlyCmdComplete(call, base);
}
void F6_FlyCmdButton(Caller& call, uint8_t* base) {
  if (CountDown(Player(base), field::kCountBB)) {
    F6_FlyCmdReset(call, base);
    return;
  }
  if (FindButtons(call, base, kUpperGroup)) F6_FlyCmdComplete(call, base);
}

// The super command (+0xBF): stick bit 0 charged, let go, bits 1, 0 and 1, an upper button.
void F6_SuperCmdReset([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kCmdBF, 2);
  p.Set8(field::kCountC0, ByteBehind(base, RuleSet(base) ? kChargeSuperRules : kChargeSuper));
}
void F6_SuperCmdRandomWindow(Caller& call, uint8_t* base) {
  // The window is drawn even under the rule set, where a fixed 12 takes its place.
  const uint8_t drawn = DrawWindow(call, base, kWindowsSuper);
  Player(base).Set8(field::kCountC0, RuleSet(base) ? 12 : drawn);
}
void F6_SuperCmdCharge(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!StickBit(p, 0)) {
    F6_SuperCmdReset(call, base);
    return;
  }
  if (CountDown(p, field::kCountC0)) StepOn(p, field::kCmdBF);
}
void F6_SuperCmdRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  if (StickBit(p, 0)) return;
  StepOn(p, field::kCmdBF);
  F6_SuperCmdRandomWindow(call, base);
}
namespace {
// A window step of the super command: the window counted first; true when the machine may test input.
bool SuperWindowLasts(Caller& call, uint8_t* base) {
  if (!CountDown(Player(base), field::kCountC0)) return true;
  F6_SuperCmdReset(call, base);
  return false;
}
// The middle steps of the super command differ only in the stick bit they wait for. Each one that
// succeeds draws a new window, so the time limit applies to the gap between two inputs and not to
// the whole motion.
void SuperTap(Caller& call, uint8_t* base, int bit) {
  const Player p(base);
  if (!SuperWindowLasts(call, base) || !StickBit(p, bit)) return;
  StepOn(p, field::kCmdBF);
  F6_SuperCmdRandomWindow(call, base);
}
}  // namespace
void F6_SuperCmdTap1(Caller& call, uint8_t* base) { SuperTap(call, base, 1); }
void F6_SuperCmdTap0(Caller& call, uint8_t* base) { SuperTap(call, base, 0); }
void F6_SuperCmdTap1Button(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!SuperWindowLasts(call, base) || !StickBit(p, 1)) return;
  // Rule bit 19 decides how late the button may come. When it is set, the machine goes on to
  // F6_SuperCmdButton, which accepts the button for 14 frames whatever the stick does. When it is
  // clear, the machine stays in this step, where the button counts only in a frame with stick bit
  // 1 held.
  if (call(addr::RuleFlags_TestBit, {19}) != 0) StepOn(p, field::kCmdBF);
  p.Set8(field::kCountC0, 14);
  if (FindButtons(call, base, kUpperGroup)) F6_SuperCmdComplete(call, base);
}
void F6_SuperCmdButton(Caller& call, uint8_t* base) {
  // The order of the two tests matters: the window must be counted in every frame, also in those
  // without a button, or it would never run out.
  if (SuperWindowLasts(call, base) && FindButtons(call, base, kUpperGroup)) F6_SuperCmdComplete(call, base);
}

// The spin command (+0x80): the charge input held, let go, the tap input, an upper button.
void F6_SpinCmdLoadCharge([[maybe_unused]] Caller& call, uint8_t* base) {
  Player(base).Set8(field::kCharge80, ChargeTime(base, kChargeSpin, kChargeSpinVersion, kChargeSpinRules));
}
void F6_SpinCmdStart(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd80);
  F6_SpinCmdLoadCharge(call, base);
}
void F6_SpinCmdCharge(Caller& call, uint8_t* base) {
  const Player p(base);
  // Every frame without the charge input puts back the full time, so only an unbroken charge
  // counts.
  if (!SpinCharge(p)) {
    F6_SpinCmdLoadCharge(call, base);
    return;
  }
  if (CountDown(p, field::kCharge80)) StepOn(p, field::kCmd80);
}
void F6_SpinCmdRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  if (SpinCharge(p)) return;
  StepOn(p, field::kCmd80);
  p.Set8(field::kWindow80, DrawWindow(call, base, kWindowsSpin));
}
void F6_SpinCmdTap(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow80)) {
    call(addr::CurObj_ClearByte80);
    return;
  }
  if (!SpinTap(p)) return;
  StepOn(p, field::kCmd80);
  // The first stage lasts 8 frames with a limit of 6; after it, F6_SpinCmdCountdown lowers the
  // limit to 4 and then 2 for two frames each. A press needs a limit of at least 2 * strength + 2,
  // so strength 2 is accepted only in the first 8 frames, strength 1 for 10 and strength 0 for 12.
  p.Set8(field::kSteps80, 8);
  p.Set8(field::kLimit80, 6);
  if (FindButtons(call, base, kUpperGroup)) F6_SpinCmdComplete(call, base);
}
void F6_SpinCmdButton(Caller& call, uint8_t* base) {
  if (FindButtons(call, base, kUpperGroup)) {
    F6_SpinCmdComplete(call, base);
  } else {
    // Either branch counts the frame at most once: when the completion does not accept the press
    // on the ground, it calls the countdown itself.
    F6_SpinCmdCountdown(call, base);
  }
}
void F6_SpinCmdCountdown(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!CountDown(p, field::kSteps80)) return;
  // The limit goes 6, 4, 2, 0 and at 0 the command is cleared. Each of the lower stages gets two
  // more frames.
  const uint8_t limit = uint8_t(p.U8(field::kLimit80) - 2);
  p.Set8(field::kLimit80, limit);
  if (limit == 0) {
    call(addr::CurObj_ClearByte80);
  } else {
    p.Set8(field::kSteps80, 2);
  }
}

// The projectile command (+0xB0): stick bit 0 charged, let go, the stick value 2, a lower button.
void F6_ProjCmdStart([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  // This machine loads its charge time only when the stick bit is first seen. Its later failures
  // clear the state byte, so the command comes back to this step and not to the charge step.
  if (!StickBit(p, 0)) return;
  StepOn(p, field::kCmdB0);
  p.Set8(field::kCountB1, ChargeTime(base, kChargeProj, kChargeProjVersion, kChargeProjRules));
}
void F6_ProjCmdCharge(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!StickBit(p, 0)) {
    call(addr::CurObj_ClearByteB0);
    return;
  }
  if (CountDown(p, field::kCountB1)) StepOn(p, field::kCmdB0);
}
void F6_ProjCmdRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  if (StickBit(p, 0)) return;
  StepOn(p, field::kCmdB0);
  p.Set8(field::kCountB1, DrawWindow(call, base, kWindowsProj));
}
void F6_ProjCmdTap(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kCountB1)) {
    call(addr::CurObj_ClearByteB0);
    return;
  }
  // The whole direction value must be 2 here, so a diagonal that still contains another direction
  // is not accepted, unlike the single-bit tests of the flying and super commands.
  if (!StickIs2(p)) return;
  StepOn(p, field::kCmdB0);
  p.Set8(field::kCountB1, 12);
  if (FindButtons(call, base, kLowerGroup)) F6_ProjCmdComplete(call, base);
}
void F6_ProjCmdButton(Caller& call, uint8_t* base) {
  // The 12 frames are counted before the button is looked for; the count that remains is what the
  // completion compares with the floor of the strength.
  if (CountDown(Player(base), field::kCountB1)) {
    call(addr::CurObj_ClearByteB0);
    return;
  }
  if (FindButtons(call, base, kLowerGroup)) F6_ProjCmdComplete(call, base);
}

// The mash command: the fifth quick press of one button (the third under the rule set).
namespace {
// Each button has a counter of its own, so presses of different buttons do not add up to a start.
struct MashCounter {
  uint32_t window;  // the counter's window byte; its count byte follows it
  uint16_t button;
  uint8_t frames, frames_rules;
};
constexpr MashCounter kMashCounters[3] = {
    {field::kMash1, 0x0100, 15, 15}, {field::kMash2, 0x0200, 12, 12}, {field::kMash3, 0x0400, 9, 11}};
}  // namespace
void F6_MashCommand(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // Keeps the bits that are set now and were not set in the previous frame: input 0x0300 after
  // 0x0100 gives 0x0200. A button held down is counted once.
  p.Set16(field::kNewPresses, p.U16(kStickInput) & uint16_t(~p.U16(kStickInputPrevious)));
  // An allowance that depends on the player's side and is added to the window of all three
  // buttons.
  const uint8_t bonus = vela::Load8(base, GA(kMashWindowBonus) + p.U8(kSideIndex));
  for (const MashCounter& counter : kMashCounters) {
    // MashCounter_Update takes its arguments in registers: the counter's address in A0, the button
    // in D0 and the window length in D1.b. They are loaded again for each button, as the call runs
    // on the same registers.
    arc.SetA(0, p.at() + counter.window);
    arc.SetDW(0, counter.button);
    arc.SetDB(1, uint8_t(bonus + (RuleSet(base) ? counter.frames_rules : counter.frames)));
    call(addr::MashCounter_Update);
  }
  const uint16_t pressed = p.U16(field::kNewPresses);
  arc.SetDW(1, pressed);
  p.Set8(field::kMashClear, 0);
  arc.SetDL(0, 0);
  const uint8_t needed = RuleSet(base) ? 3 : 5;
  for (uint8_t i = 0; i < 3; ++i) {
    const MashCounter& counter = kMashCounters[i];
    // Both conditions are needed: the counter must have reached 5, or 3 under the rule set, and
    // the button must be newly pressed in this frame. A full counter alone starts nothing.
    if ((pressed & counter.button) == 0 || p.U8(counter.window + 1) < needed) continue;
    if (p.U8(kPendingLatch) == 0) {
      p.Set8(kPendingMove, kMoveMash);
      p.Set8(kPendingStrength, i);
    }
    if (Allowed(call, base, addr::Player_VersionRuleCheckEntry)) {
      // F6_EnterMashMove takes the strength from D0, which the rule check just before may have
      // changed, so it is loaded only now.
      arc.SetDL(0, i);
      F6_EnterMashMove(call, base);
    } else {
      F6_MarkDeferred(call, base);
    }
    // Ends the search at the first button that qualifies, so with two counters full in the same
    // frame the lower button bit wins.
    return;
  }
  Answer(base, 0);
}

// The dispatchers, each with its table (state / 2).
namespace {
// The order is the order of the state values: state 2 runs the second entry, the charge. A step
// placed elsewhere in the list would break the advance by StepOn.
constexpr HostTable<5> kStepsBA = {F6_FlyCmdReset, F6_FlyCmdCharge, F6_FlyCmdRelease, F6_FlyCmdTap,
                                   F6_FlyCmdButton};
constexpr HostTable<7> kStepsBF = {F6_SuperCmdReset, F6_SuperCmdCharge,     F6_SuperCmdRelease, F6_SuperCmdTap1,
                                   F6_SuperCmdTap0,  F6_SuperCmdTap1Button, F6_SuperCmdButton};
constexpr HostTable<5> kSteps80 = {F6_SpinCmdStart, F6_SpinCmdCharge, F6_SpinCmdRelease, F6_SpinCmdTap,
                                   F6_SpinCmdButton};
constexpr HostTable<5> kStepsB0 = {F6_ProjCmdStart, F6_ProjCmdCharge, F6_ProjCmdRelease, F6_ProjCmdTap,
                                   F6_ProjCmdButton};
// One entry is enough, since this command keeps its progress in the press counters and not in a
// state byte that advances.
constexpr HostTable<1> kSteps96 = {F6_MashCommand};
}  // namespace
void F6_DispatchBA(Caller& call, uint8_t* base) {
  // With the version byte set, neither the flying nor the super command is read at all; their
  // state bytes stay as they are.
  if (Version(Player(base))) return;
  RunByState(call, base, field::kCmdBA, kStepsBA);
}
void F6_DispatchBF(Caller& call, uint8_t* base) {
  if (Version(Player(base))) return;
  // With this flag on the player, the super command's machine is not run, so its windows do not
  // count down in that time either.
  call(addr::Player_HasFlag3B6);
  if (Arc(base).FR() != 0) {
    call(addr::DebugOutputSink);
    return;
  }
  RunByState(call, base, field::kCmdBF, kStepsBF);
}
void F6_Dispatch80(Caller& call, uint8_t* base) { RunByState(call, base, field::kCmd80, kSteps80); }
void F6_DispatchB0(Caller& call, uint8_t* base) { RunByState(call, base, field::kCmdB0, kStepsB0); }
void F6_Dispatch96(Caller& call, uint8_t* base) { RunByState(call, base, field::kCmd96, kSteps96); }

void F6_CheckList(Caller& call, uint8_t* base) {
  RunCheckList(call, base,
               std::array<HostRoutine, 5>{F6_DispatchBA, F6_DispatchBF, F6_Dispatch80, F6_DispatchB0, F6_Dispatch96});
}

// The completions.

void F6_SuperCmdComplete(Caller& call, uint8_t* base) {
  const Player p(base);
  // A button in the last frame of the window, with the count at 1, is ignored without being
  // remembered as a pending move.
  if (p.U8(field::kCountC0) < 2) return;
  if (p.U8(kPendingLatch) == 0) p.Set8(kPendingMove, kMoveSuper);
  if (Allowed(call, base, addr::Player_SuperRuleCheckEntry)) {
    p.Set8(field::kMove, kMoveSuper);
    F6_EnterSuperMove(call, base);
    return;
  }
  MarkFirstRefusal(p);
}
void F6_FlyCmdComplete(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t strength = EvenStrength(base, 0x0100);
  p.Set8(field::kFlyFound, strength);
  // The table is read at strength + 1, that is at offset 1, 3 or 5 for the strengths 0, 2 and 4.
  // The press is accepted only if at least that many frames of the window are left, so each
  // strength can have its own deadline.
  if (vela::Load8(base, GA(kFlyFloors) + strength + 1) > p.U8(field::kCountBB)) return;
  if (p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, kMoveFly);
    p.Copy8(kPendingStrength, field::kFlyFound);
  }
  // Under the rule set the flying command in the air becomes the air version of the spin move.
  // This path has its own rule check, and a refusal there does not set the latch.
  if (RuleSet(base) && p.U8(kAirborne) != 0) {
    if (!Allowed(call, base, addr::Player_VersionRuleCheckB)) return;
    p.Set8(kPendingMove, kMoveSpin);
    p.Set8(field::kMove, kMoveSpin);
    p.Set8(field::kSpinAir, 1);
    p.Copy8(field::kSpinStrength, field::kSpinFound);
    F6_EnterSpinMove(call, base);
    return;
  }
  if (Allowed(call, base, addr::Player_VersionRuleCheckEntry)) {
    p.Set8(field::kMove, kMoveFly);
    p.Copy8(field::kFlyStrength, field::kFlyFound);
    F6_EnterFlyMove(call, base);
    return;
  }
  MarkFirstRefusal(p);
}
void F6_ProjCmdComplete(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t strength = EvenStrength(base, 0x0010);
  if (vela::Load8(base, GA(kProjFloors) + strength + 1) > p.U8(field::kCountB1)) return;
  // While the player still owns a projectile, the command ends here, before the pending move is
  // written, so it is not started later either.
  if (p.U16(kOwnedObjectA) != 0) return;
  p.Set8(field::kProjFound, strength);
  if (p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, kMoveProjectile);
    p.Set8(kPendingStrength, strength);
  }
  if (Allowed(call, base, addr::Player_VersionRuleCheckEntry)) {
    p.Set8(field::kMove, kMoveProjectile);
    p.Copy8(field::kProjStrength, field::kProjFound);
    F6_EnterProjectileMove(call, base);
    return;
  }
  MarkFirstRefusal(p);
}
void F6_SpinCmdComplete(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t strength = StrengthOf(Arc(base).DW(0), 0x0100);
  p.Set8(field::kSpinFound, strength);
  // The smallest limit for each strength: 2, 4 and 6 for the strengths 0, 1 and 2. The limit falls
  // with time, so after the first stage the strongest button no longer passes. A failed press
  // still counts as a frame of the window.
  if (uint8_t(2 * strength + 2) > p.U8(field::kLimit80)) {
    F6_SpinCmdCountdown(call, base);
    return;
  }
  if (p.U8(kAirborne) != 0) {
    F6_LaunchSpinAir(call, base);
    return;
  }
  // With the version byte set, the spin replaces a move already pending, even after the latch;
  // otherwise the first one stays.
  if (Version(p) || p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, kMoveSpin);
    p.Copy8(kPendingStrength, field::kSpinFound);
  }
  if (Allowed(call, base, addr::Player_VersionRuleCheckEntry)) {
    F6_LaunchSpinGround(call, base);
    return;
  }
  if (p.U8(kFrameFlag169) != 0) p.Set8(kPendingLatch, 1);
  // A refusal does not clear the command. The window goes on counting, and a further press in the
  // frames that remain is tried again.
  F6_SpinCmdCountdown(call, base);
}

// The launches.

void F6_LaunchSpinAir(Caller& call, uint8_t* base) {
  const Player p(base);
  // Without the rule set the spin needs a height of at least 88 in the air; a press below that
  // does nothing, and the command's countdown is not advanced for it.
  if (!RuleSet(base) && p.U16(kY) < 88) return;
  if (!Allowed(call, base, addr::Player_VersionRuleCheckB)) return;
  p.Set8(field::kSpinAir, 1);
  p.Set8(field::kMove, kMoveSpin);
  p.Copy8(field::kSpinStrength, field::kSpinFound);
  F6_EnterSpinMove(call, base);
}
void F6_LaunchSpinGround(Caller& call, uint8_t* base) {
  Player(base).Set8(field::kSpinAir, 0);
  F6_EnterSpinMove(call, base);
}
void F6_LaunchProjectile(Caller& call, uint8_t* base) {
  // D0.b must hold the strength when this is called; F6_DeferredMoveStart loads it from the
  // pending strength. F6_LaunchFly expects the same.
  Player(base).Set8(field::kProjStrength, Arc(base).DB(0));
  F6_EnterProjectileMove(call, base);
}
void F6_LaunchFly(Caller& call, uint8_t* base) {
  Player(base).Set8(field::kFlyStrength, Arc(base).DB(0));
  F6_EnterFlyMove(call, base);
}
void F6_LaunchSuper(Caller& call, uint8_t* base) { F6_EnterSuperMove(call, base); }

// The move entries.

namespace {
void AddMeter(Caller& call, uint8_t* base, uint8_t amount) {
  Arc(base).SetDL(0, amount);
  call(addr::Player_AddSuperMeter);
}
void ClearSubStates(const Player& p) {
  // The special-move state begins with the first entry of the move's table only if both step bytes
  // are zero; the values left by the previous state would start it in the middle.
  p.Set8(kSubState, 0);
  p.Set8(kSubSubState, 0);
}
}  // namespace
void F6_EnterSpinMove(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kState, kSpecialMoveState);
  // The strength is always taken from the found byte. A caller that wants a certain strength has
  // to write it there, as F6_DeferredMoveStart does; a value put only into kSpinStrength is
  // overwritten here.
  p.Copy8(field::kSpinStrength, field::kSpinFound);
  ClearSubStates(p);
  p.Set8(field::kCmd80, 0);
  p.Set8(field::kMove, kMoveSpin);
  p.Set8(specials::field::kSpecialStarted, 1);
  AddMeter(call, base, 8);
  Answer(base, -1);
}
void F6_EnterMashMove(Caller& call, uint8_t* base) {
  const Player p(base);
  // Has to come first, because AddMeter below uses D0 for its amount and the strength would be
  // lost.
  p.Set8(field::kMashStrength, Arc(base).DB(0));
  p.Set8(kState, kSpecialMoveState);
  ClearSubStates(p);
  p.Set8(specials::field::kSpecialStarted, 1);
  p.Set8(field::kMove, kMoveMash);
  AddMeter(call, base, 4);
  Result(base, -1);
}
void F6_EnterProjectileMove(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kState, kSpecialMoveState);
  // Sets the command back to its first step, so the finished input cannot complete a second time.
  // The move number is not set here: the caller must have stored it in kMove.
  p.Set8(field::kCmdB0, 0);
  ClearSubStates(p);
  p.Set8(specials::field::kSpecialStarted, 1);
  CountAction(base);
  AddMeter(call, base, 5);
  call(addr::Match_BumpEventCounter);
  // Answers 1, where the other entries answer -1, and changes only the low byte of D0.
  arc.SetDB(0, 1);
  arc.SetFR(1);
}
void F6_EnterFlyMove(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kState, kSpecialMoveState);
  p.Set8(field::kRebound, 0);
  ClearSubStates(p);
  // Like the projectile entry, this one resets its command but leaves kMove to the caller.
  p.Set8(field::kCmdBA, 0);
  AddMeter(call, base, 8);
  p.Set8(specials::field::kSpecialStarted, 1);
  CountAction(base);
  Result(base, -1);
}
void F6_EnterSuperMove(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kState, kSpecialMoveState);
  // The flag is shared with the air attacks; a value left from an earlier rebound would otherwise
  // be taken for one of this move.
  p.Set8(field::kRebound, 0);
  ClearSubStates(p);
  p.Set8(field::kCmdBF, 0);
  p.Set8(specials::field::kSpecialStarted, 1);
  p.Set8(field::kMove, kMoveSuper);
  CountAction(base);
  call(addr::Match_BumpEventCounter);
  Result(base, -1);
}
void F6_MarkDeferred([[maybe_unused]] Caller& call, uint8_t* base) { MarkFirstRefusal(Player(base)); }

void F6_DeferredMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(kFrameFlag169) == 0) {
    Result(base, 0);
    return;
  }
  // The super is handled before the others because it has its own rule check. If that check
  // refuses, the routine answers 0 and does not try the ordinary one.
  if (!Version(p) && p.U8(kPendingMove) == kMoveSuper) {
    if (!Allowed(call, base, addr::Player_SuperRuleCheckEntry)) {
      Result(base, 0);
      return;
    }
    F6_LaunchSuper(call, base);
    return;
  }
  if (!Allowed(call, base, addr::Player_VersionRuleCheckEntry)) {
    Result(base, 0);
    return;
  }
  // Loaded after the rule check, which runs on the same registers. The launches and the mash entry
  // take the strength from D0.b.
  arc.SetDB(0, p.U8(kPendingStrength));
  const uint8_t move = p.U8(kPendingMove);
  p.Set8(field::kMove, move);
  if (move == kMoveSpin) {
    p.Set8(field::kSpinAir, 0);
    // F6_EnterSpinMove copies the found strength over the running one, so the pending strength has
    // to go in through this byte.
    p.Set8(field::kSpinFound, arc.DB(0));
    F6_LaunchSpinGround(call, base);
    // Replaces the -1 that the entry left, so that the caller sees 1 for this move.
    Result(base, 1);
  } else if (move == kMoveFly && !Version(p)) {
    F6_LaunchFly(call, base);
  } else if (move == kMoveProjectile) {
    F6_LaunchProjectile(call, base);
  } else {
    // Takes whatever the tests above did not: the mash move, and also a pending flying move when
    // the version byte is set. The entry stores its own move number over the one written before.
    F6_EnterMashMove(call, base);
    Result(base, 1);
  }
}

// The attack starts, the airborne attacks and the attack dispatchers.

namespace {
// The hit pause dropped while the stage flag is set and rule bit 39 is clear.
void HitPauseStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.Ram8(kStageFlag) != 0 && call(addr::RuleFlags_TestBit, {39}) == 0) {
    p.Set8(specials::field::kHitPause, 0);
  }
}
// The attack's row routines by the button kind; the game's tables hold them.
constexpr HostTable<2> kKindsRow0 = {nullptr, nullptr};
constexpr HostTable<2> kKindsRow2 = {nullptr, nullptr};
constexpr HostTable<2> kKindsRow4 = {nullptr, nullptr};
void Entry(Caller& call, uint8_t* base, HostRoutine start) { AttackOnNewPress(call, base, start); }
}  // namespace
void F6_AttackStartRow0(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // Cleared before the picker runs, so that a permission left by an earlier attack does not last;
  // a picker that allows repeats sets it again.
  p.Set8(field::kRepeatAllowed, 0);
  CountAction(base);
  // The pickers read the direction from D6, so the input word must be there before the dispatch.
  // This row and the airborne one use the button word, row 2 the stick word.
  arc.SetDW(6, p.U16(kButtons));
  arc.SetDL(0, 0);
  p.Set8(kPosture, 0);
  RunByState(call, base, kKind, kKindsRow0);
  HitPauseStep(call, base);
  Answer(base, 1);
}
void F6_AttackStartRow2(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(6, p.U16(kStickInput));
  CountAction(base);
  p.Set8(kPosture, 2);
  arc.SetDL(0, 0);
  // With the version byte set, one picker serves both button kinds, so the table by kind is passed
  // over; the kind still goes into D0.
  if (Version(p)) {
    arc.SetDB(0, p.U8(kKind));
    F6_PickByStrength(call, base);
  } else {
    RunByState(call, base, kKind, kKindsRow2);
  }
  HitPauseStep(call, base);
  Answer(base, 1);
}
void F6_AttackStartRow4(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(6, p.U16(kButtons));
  p.Set8(kPosture, 4);
  arc.SetDL(0, 0);
  RunByState(call, base, kKind, kKindsRow4);
  HitPauseStep(call, base);
  CountAction(base);
  // The flag can be set by a picker during the dispatch above, which is why it is tested only now.
  // In that case the player goes to state 10 and the caller gets -1 instead of the usual 1.
  if (p.U8(field::kCatch) != 0) {
    p.Set8(kState, 10);
    Result(base, -1);
    return;
  }
  Answer(base, 1);
}
void F6_AttackEntryRow0(Caller& call, uint8_t* base) { Entry(call, base, F6_AttackStartRow0); }
void F6_AttackEntryRow2(Caller& call, uint8_t* base) { Entry(call, base, F6_AttackStartRow2); }
void F6_AttackEntryRow4(Caller& call, uint8_t* base) { Entry(call, base, F6_AttackStartRow4); }

namespace {
void AirPickCatch(Caller& call, uint8_t* base, uint8_t catch_index, uint8_t still, uint8_t moving,
                  uint32_t sound) {
  const Player p(base);
  Arc arc(base);
  // A catch needs three things in turn: the ground test must answer, one of the three low
  // direction bits must be held, and the reach check must succeed. If one fails, the ordinary
  // attack is chosen below, by whether the player moves sideways.
  call(addr::CurObj_NearGroundTest);
  if (arc.FR() != 0) {
    arc.SetDW(6, arc.DW(6) & 7);
    if (arc.DW(6) != 0) {
      arc.SetDL(0, 1);
      call(addr::Player_ReachCheckMode1);
      if (arc.FR() != 0) {
        p.Set8(field::kCatch, 1);
        p.Set8(kSubIndex, catch_index);
        return;
      }
    }
  }
  p.Set8(kSubIndex, p.U16(kVelocityX) != 0 ? moving : still);
  StrengthSound(call, base, sound);
}
// The airborne attacks' pickers by strength; the game's tables hold them beyond the catching two.
constexpr HostTable<3> kAirPicks4A = {nullptr, F6_AirPickCatch1, F6_AirPickCatch2};
constexpr HostTable<3> kAirPicks48 = {nullptr, F6_AirPickCatch1, F6_AirPickCatch2};
void AirAttack(Caller& call, uint8_t* base, const HostTable<3>& picks, uint16_t animation) {
  const Player p(base);
  // Cleared before the picker, so that a catch found by an earlier attack is not taken for one of
  // this attack.
  p.Set8(field::kCatch, 0);
  RunByState(call, base, kStrength, picks);
  attacks::Animate(call, base, animation, p.U8(kSubIndex), Width::Word);
}
}  // namespace
// The arguments are the index for a catch, then standing, moving, and the sound. Strength 1 gives
// 6 for a catch, 1 for a straight jump and 4 with sideways speed; the next line does the same with
// 7, 2 and 5.
void F6_AirPickCatch1(Caller& call, uint8_t* base) { AirPickCatch(call, base, 6, 1, 4, 1); }
void F6_AirPickCatch2(Caller& call, uint8_t* base) { AirPickCatch(call, base, 7, 2, 5, 2); }
void F6_AirAttack4A(Caller& call, uint8_t* base) { AirAttack(call, base, kAirPicks4A, 0x4A); }
void F6_AirAttack48(Caller& call, uint8_t* base) { AirAttack(call, base, kAirPicks48, 0x48); }
void F6_AttackNextAnim(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  Arc(base).SetDB(0, p.U8(kSubIndex));
  F6_PickAnimation(call, base);
}

// The spin move's dispatchers, start and roll states.

namespace {
uint8_t RollLoops(uint8_t* base, const Player& p) {
  Arc arc(base);
  // The whole register is cleared before the byte is loaded, so no earlier upper bits remain
  // beside the index.
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(field::kSpinStrength));
  return vela::Load8(base, GA(RuleSet(base) ? kRollLoopsRules : kRollLoops) + arc.DB(0));
}
}  // namespace
void F6_SpinStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  attacks::Animate(call, base, 0x52, p.U8(field::kSpinStrength), Width::Word);
  arc.SetDL(1, kSpinSound);
  arc.SetDW(3, 0x0080);
  call(addr::SoundCmd_PlayOnFacingSide);
  // The launch state is run in the same frame. As the sub-state has already advanced, it can step
  // on again from there if the animation is already at its end.
  F6_SpinLaunch(call, base);
}
void F6_SpinFirstStep(Caller& call, uint8_t* base) {
  StepOn(Player(base), kSubState);
  F6_SpinStepAnim(call, base);
}
void F6_SpinUpHover(Caller& call, uint8_t* base) {
  const Player p(base);
  // Once the rise has turned into a fall, speed and gravity are both cleared, so the player hangs
  // at the top of the rise while the spin gathers speed. F6_SpinDownDescent gives the downward
  // speed back later.
  if (p.S16(kVelocityY) < 0) {
    p.Set16(kVelocityY, 0);
    p.Set16(kAccelerationY, 0);
  }
  F6_SpinUp(call, base);
}
void F6_SpinRollStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.S16(kFrameWord) >= 0) {
    call(addr::CurObj_AccelerateAndMove);
    // Before the roll begins, a landing is looked for only if the player moves sideways; a
    // straight jump goes on stepping the animation.
    if (p.U16(kVelocityX) != 0 && Landed(call, base)) {
      F6_SpinLandTurn(call, base);
    } else {
      call(addr::CurObj_StepAnimation);
    }
    return;
  }
  StepOn(p, kSubState);
  p.Set8(field::kRollLoops, RollLoops(base, p));
  call(addr::Match_BumpEventCounter);
  // Only the direction of the jump counts, not its speed. Moving right gives 0x0380 and moving
  // left -0x0380. From a straight jump the roll goes forward at 0x0180, with the sign taken from
  // the facing.
  p.Set16(field::kRollSpeed, 0x0380);
  p.Set16(kAccelerationX, 0);
  const int16_t vx = p.S16(kVelocityX);
  if (vx == 0) p.Set16(field::kRollSpeed, p.U8(kFacing) == 0 ? uint16_t(-0x0180) : 0x0180);
  if (vx < 0) p.Set16(field::kRollSpeed, uint16_t(-0x0380));
  p.Copy16(kVelocityX, field::kRollSpeed);
  arc.SetDL(0, 0);
  attacks::Animate(call, base, 0x60, uint8_t(p.U8(field::kSpinStrength) + 3), Width::Word);
}
void F6_SpinRollLoop(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_StepAnimation);
  bool loops_done = false;
  if (p.S16(kFrameWord) < 0) {  // a loop of the animation is complete
    StrengthSound(call, base, 2);
    // The loops are counted only at the end of an animation pass, so the roll always stops on a
    // whole loop unless the ground ends it before.
    loops_done = CountDown(p, field::kRollLoops);
  }
  if (!loops_done) {
    call(addr::CurObj_AccelerateAndMove);
    if (FallingAndLanded(call, base)) F6_SpinLandTurn(call, base);
    return;
  }
  const bool rules = RuleSet(base);
  // Under the rule set F6_SpinBoostStart stopped the vertical movement and its gravity. Without a
  // new value here the player would stay at that height and the next state, which waits for the
  // landing, would not end.
  if (rules) p.Set16(kAccelerationY, 0x0060);
  StepOn(p, kSubState);
  arc.SetDL(0, 0);
  attacks::Animate(call, base, 0x60, uint8_t(p.U8(field::kSpinStrength) + (rules ? 3 : 0)), Width::Word);
}

// The spin move's sub-states in the order their states advance them: on the ground the start, the launch,
// the first step, the spin-up that stops the rise, full speed, the spin-down with the descent, the landing
// cue and the end; in the air the boost, the roll set-up and its loops, the fall, and the end that both
// landing turns continue at.
namespace {
constexpr HostTable<8> kSpinGround = {F6_SpinStart,     F6_SpinLaunch,      F6_SpinFirstStep, F6_SpinUpHover,
                                      F6_SpinFullSpeed, F6_SpinDownDescent, F6_SpinLandCue,   F6_SpinEnd};
constexpr HostTable<5> kSpinAir = {F6_SpinBoostStart, F6_SpinRollStart, F6_SpinRollLoop, F6_SpinFallTurn,
                                   F6_SpinEnd};
}  // namespace
void F6_SpinAirDispatch(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kSpinAir); }
void F6_SpinDispatch(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kSpinAir) != 0) {
    F6_SpinAirDispatch(call, base);
    return;
  }
  RunByState(call, base, kSubState, kSpinGround);
}

// The mash, flight and rebound states.

void F6_MashStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  attacks::Animate(call, base, 0x58, p.U8(field::kMashStrength), Width::Word);
  // The wind-up is run in the same frame, so the first presses count from the start of the
  // animation.
  F6_MashWindup(call, base);
}
void F6_MashWindup(Caller& call, uint8_t* base) {
  // When the wind-up is complete, the main state follows in the same call and no frame is lost
  // between the two.
  if (RapidPressWoundUp(call, base, field::kMashTimer, kMashReload)) F6_MashState(call, base);
}
void F6_FlyGlide(Caller& call, uint8_t* base) {
  const Player p(base);
  // The stored speed is the forward speed for both facings, so a negative value means that the
  // deceleration has passed zero. The player then stops sideways and the next state follows.
  if (p.S16(kVelocityX) < 0) {
    StepOn(p, kSubState);
    p.Set16(kVelocityX, 0);
    p.Set16(kAccelerationX, 0);
  } else {
    const bool mirrored = p.U8(kFacing) == 0;
    // For facing 0 the values are mirrored only for the movement and mirrored back right after it.
    // Leaving them mirrored would make the test above take an ordinary forward speed for the end
    // of the glide.
    if (mirrored) NegateX(p);
    call(addr::CurObj_AccelerateAndMove);
    if (mirrored) NegateX(p);
  }
  F6_FlyHoldFrame(call, base);
}
void F6_ReboundOrLand(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kRebound) == 0) {
    call(addr::CurObj_AccelerateAndMove);
    if (FallingAndLanded(call, base)) {
      call(addr::Player_EnterState4);
    } else {
      call(addr::CurObj_StepAnimation);
    }
    return;
  }
  HandToState4(p, 2);
  // The old speed is kept because the lines below replace it, and its sign decides the direction
  // of the rebound.
  const int16_t old = p.S16(kVelocityX);
  arc.SetDW(6, uint16_t(old));
  p.Set16(kVelocityX, 0x0400);
  p.Set16(kVelocityY, 0x0600);
  p.Set16(kAccelerationX, 5);
  p.Set16(kAccelerationY, 0x0048);
  call(addr::F6_ScreenMarginTest);
  // At a screen margin the direction is already settled: the positive speed points inward at the
  // left edge, and the margin test has turned it at the right edge. Turning it once more for the
  // old speed would send the player off the screen.
  if (arc.FR() != 0) return;
  // The rebound keeps the side of the old movement; with no sideways speed the facing decides. An
  // old speed of -0x0200 or a still player with facing 0 gives -0x0400.
  if (old < 0 || (old == 0 && p.U8(kFacing) == 0)) {
    p.Set16(kVelocityX, uint16_t(-0x0400));
    p.Set16(kAccelerationX, uint16_t(-5));
  }
}
void F6_AirGrabState(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  // The landing is tested before the cue, so if both fall into the same frame the landing wins and
  // no grab is made in the air.
  if (FallingAndLanded(call, base)) {
    Player_LandThrowFinish(call, base);
    return;
  }
  if (int8_t(p.U8(kCue)) < 0) {
    HandToState4(p, 6);
    GrabOpponent(call, base, 8, 12);
    return;
  }
  call(addr::CurObj_StepAnimation);
}
void F6_SlideEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  // The slide is moved and slowed first, also in the frame in which the animation ends and the
  // player is reset.
  Player_SlideDecelerate(call, base);
  if (p.S16(kFrameWord) < 0) {
    call(addr::Player_ResetByFrameFlag);
  } else {
    call(addr::CurObj_StepAnimation);
  }
}

// What the attack programs give these states: the landing of an air throw and the slide's deceleration.
void Player_LandThrowFinish(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  Arc(base).SetDL(0, 8);
  Arc(base).SetDW(1, 0x48);
  call(addr::Player_SetAnimation);
  // Must follow the animation call: it loads D0 to D2 with the values for the opponent and would
  // overwrite the animation's own arguments.
  GrabOpponent(call, base, 12, 14);
}
void Player_SlideDecelerate([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U16(kVelocityX) == 0) return;
  // The speed is a forward amount without regard to facing, and the acceleration is taken from it.
  // If the result falls below zero the player stops at once and is not moved in that frame, so the
  // slide cannot run backwards.
  const int16_t v = int16_t(p.S16(kVelocityX) - p.S16(kAccelerationX));
  if (v < 0) {
    p.Set16(kVelocityX, 0);
    return;
  }
  p.Set16(kVelocityX, uint16_t(v));
  // The speed has 8 fraction bits and the 32-bit position 16, so a factor of 256 brings them to
  // the same scale: 0x0180 becomes 0x00018000, one and a half units. The full long is read and
  // written so that the fraction adds up from frame to frame.
  const int32_t step = int32_t(v) * 256;
  const uint32_t x = vela::Load32(base, p.at() + kX);
  p.Set32(kX, x + uint32_t(p.U8(kFacing) == 0 ? -step : step));
}

// The small dispatchers: the byte into D0.b, then one entry of the dispatcher's own table. Which routine
// stands at which entry is the game's data; the entries no description places run nothing.
namespace {
// D0.b = the attack sub-index, then the entry of that number.
template <std::size_t N>
void RunBySubIndex(Caller& call, uint8_t* base, const HostTable<N>& table) {
  const uint8_t value = Player(base).U8(kSubIndex);
  Arc(base).SetDB(0, value);
  // The sub-index is the entry number itself, not twice that as with the state bytes. A number
  // beyond the table or an empty entry runs nothing; D0.b is set in any case.
  if (value < N && table[value] != nullptr) table[value](call, base);
}
constexpr HostTable<1> kUnplaced = {nullptr};
}  // namespace
void F6_StrengthDispatchA(Caller& call, uint8_t* base) { RunByState(call, base, kStrength, kUnplaced); }
void F6_StrengthDispatchB(Caller& call, uint8_t* base) { RunByState(call, base, kStrength, kUnplaced); }
void F6_KindDispatchA(Caller& call, uint8_t* base) { RunByState(call, base, kKind, kUnplaced); }
void F6_KindDispatchB(Caller& call, uint8_t* base) { RunByState(call, base, kKind, kUnplaced); }
void F6_KindDispatchC(Caller& call, uint8_t* base) { RunByState(call, base, kKind, kUnplaced); }
void F6_AttackIdDispatchA(Caller& call, uint8_t* base) {
  if (!Version(Player(base))) {
    // Without the version byte this attack is driven by its sub-state and not by its sub-index.
    F6_SubDispatchE(call, base);
    return;
  }
  RunBySubIndex(call, base, kUnplaced);
}
void F6_AttackIdDispatchB(Caller& call, uint8_t* base) { RunBySubIndex(call, base, kUnplaced); }
void F6_AttackIdDispatchC(Caller& call, uint8_t* base) { RunBySubIndex(call, base, kUnplaced); }
void F6_AttackIdDispatchD(Caller& call, uint8_t* base) { RunBySubIndex(call, base, kUnplaced); }
void F6_SubDispatchA(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kUnplaced); }
void F6_SubDispatchB(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kUnplaced); }
void F6_SubDispatchC(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kUnplaced); }
void F6_SubDispatchD(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kUnplaced); }
void F6_SubDispatchE(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kUnplaced); }
void F6_SubDispatchF(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kUnplaced); }
void F6_SubDispatchG(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kUnplaced); }
void F6_SubDispatchH(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kUnplaced); }
void F6_SubDispatchI(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kUnplaced); }

// The random-variant sequence by the sub-sub-state: the start, the flags at the cue, the voice step.
namespace {
// Steps through the sub-sub-state, which F6_RandomVariantStart and F6_CueFlagState advance. The
// last entry does not advance it and so stays in force.
constexpr HostTable<3> kSequence = {F6_RandomVariantStart, F6_CueFlagState, F6_CueVoiceState};
}  // namespace
void F6_SubSubDispatch(Caller& call, uint8_t* base) { RunByState(call, base, kSubSubState, kSequence); }

// The special-move state routine: the hit pause, or the running move by the move byte. Each move runs its
// sub-states in the order its states advance them; the states after those are the game's data.
namespace {
constexpr HostTable<3> kMashStates = {F6_MashStart, F6_MashWindup, F6_MashState};
constexpr HostTable<2> kProjectileStates = {F6_ProjectileAnimStart, F6_ProjectileSpawn};
constexpr HostTable<3> kFlyStates = {F6_FlyLaunch, F6_FlyTakeoffCue, F6_FlyFlight};
constexpr HostTable<1> kSuperStates = {F6_SuperMoveStart};
void MashMove(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kMashStates); }
void ProjectileMove(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kProjectileStates); }
void FlyMove(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kFlyStates); }
void SuperMove(Caller& call, uint8_t* base) { RunByState(call, base, kSubState, kSuperStates); }
// The order must agree with the values of the kMove constants, since RunByState takes the entry at
// half the move byte: the spin comes first and the super move last.
constexpr HostTable<5> kMoves = {F6_SpinDispatch, MashMove, ProjectileMove, FlyMove, SuperMove};
}  // namespace
void F6_SpecialMoveState(Caller& call, uint8_t* base) {
  // During the hit pause the running state is not called at all, so its movement, animation and
  // counters all stand still together and continue where they were.
  if (HitPauseHolds(base)) return;
  RunByState(call, base, field::kMove, kMoves);
}

}  // namespace guest::fighters::specials::f6

namespace guest {
// F6_ReboundOrLand calls the margin test through addr::F6_ScreenMarginTest and not as a C++
// function, so it is made available under that name here. It takes only the memory base and makes
// no calls through a Caller, which suits the leaf form.
PUGIL_FIGHTER_LEAF(F6_ScreenMarginTest, fighters::specials::f6::ScreenMarginTest)
}  // namespace guest
