// The tests the player states make every frame (up, down, above the ground, an opponent's object near, the
// fight flags) and the ways a player on the ground leaves it: the move check with the jump, the jump start
// with the fighter's motion, the fall, and the stance animation of a reaction.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace ground_detail {

using namespace fighters;
using arcade::Size;

// Answers small questions about a player and moves it into the air when they call for it. The
// input tests leave their answer in FR, and the height and object tests return a condition through
// ReturnCondition, so a caller must read it before another routine replaces it. The jump and the
// fall both enter state 4 and differ in the sub-state, 0 or 2. Each sets velocity and acceleration
// itself and passes an animation number in D1.w.
inline constexpr uint16_t kUp = 0x0008, kDown = 0x0004;
inline constexpr uint16_t kGroundLine = 40;
inline constexpr uint16_t kNearAhead = 0xE0, kNearBehind = 0x70;
inline constexpr uint64_t kRuleStageFall = 22, kRuleIgnoreResult = 8, kRuleIgnoreTimeOver = 1;
inline constexpr uint8_t kModeOnePad = 2;
inline constexpr uint8_t kAirState = 4, kFallSubState = 2;
inline constexpr uint16_t kFallAcceleration = 0x0048;
inline constexpr uint16_t kJumpAnimation = 8, kFallAnimation = 16;
inline constexpr uint16_t kStandReaction = 30, kCrouchReaction = 32;
inline constexpr uint8_t kStanceReactions[] = {6, 8};
inline constexpr uint32_t kJumpMotions = 0x83B3D1D4u;  // the long holding their address
inline constexpr uint32_t kJumpBlockShift = 5, kJumpRecordShift = 3;

// FR is nonzero when up is pressed: buttons 0x000A give 8. While up is disabled, both D0 and FR
// are cleared, so the player reads as not pressing it.
void PlayerTestUpInput(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(field::kUpDisabled) != 0) {
    arc.SetDL(0, 0);
    arc.SetFR(0);
    return;
  }
  arc.SetDW(0, p.U16(field::kButtons));
  arc.SetFR(arc.DW(0) & kUp);
}

// Touches only D0 and FR, which PlayerSelectStanceAnimation relies on to keep its choice in D1.
void PlayerTestDownInput(uint8_t* base) {
  Arc arc(base);
  arc.SetDW(0, Player(base).U16(field::kButtons));
  arc.SetFR(arc.DW(0) & kDown);
}

// Above the ground line, or on it (a player found below it is put back on it).
void PlayerCheckAirborneLanding(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  bool above = false;
  // With both bytes set the answer is "not above" and the height is left alone; otherwise
  // kLandingTaken is cleared and the height decides.
  if (p.U8(field::kLandingTaken) != 0 && p.U8(field::kLanding) != 0) {
    above = false;
  } else {
    p.Set8(field::kLandingTaken, 0);
    // A height of 37 becomes 40 and counts as on the ground, as does 40 itself; 41 is above.
    if (p.U16(field::kY) <= kGroundLine) {
      p.Set16(field::kY, kGroundLine);
    } else {
      above = true;
    }
  }
  arcade::ReturnCondition(arc, 0, above);
}

void PlayerTestOpponentObjectNear(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t ram = vela::Load32(base, GA(arcade::work_ram::kBaseWord));
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  uint16_t owned = vela::Load16(base, opponent + field::kOwnedObjectA);
  // The second object is looked at only when the first word is 0. The words are offsets from the
  // work RAM base, with 0 for no object.
  if (owned == 0) owned = vela::Load16(base, opponent + field::kOwnedObjectB);
  if (owned == 0) {
    call(addr::Arcade_ClearD0);
    return;
  }
  const uint32_t object = ram + owned;
  arc.SetA(0, object);
  const int16_t d = int16_t(vela::Load16(base, object + field::kX) - p.U16(field::kX));
  const bool facing = vela::Load8(base, object + field::kFacing) != 0;
  // The facing is the object's, and the reach is 224 on the side it faces and 112 behind it. An
  // object at x 300 with facing 0 is near a player at 100, as 200 is within 224; with facing 1 the
  // limit is 112 and it is not.
  const uint16_t limit = (d >= 0) != facing ? kNearAhead : kNearBehind;
  const uint16_t distance = uint16_t(d < 0 ? -d : d);
  if (distance <= limit) {
    arcade::ReturnCondition(arc, 0, true);
  } else {
    call(addr::Arcade_ClearD0);
  }
}

}  // namespace ground_detail

PPC_FUNC(Arcade_TestFlags584And587) {
  using namespace ground_detail;
  Caller call(ctx, base, addr::Arcade_TestFlags584And587);
  StackFrame<0x60> frame(ctx, base);
  // The answer goes back in r3, not in D0 or FR like the tests above. Mode 2 answers 1 at once;
  // otherwise a nonzero round result or time-over byte does, unless its rule bit tells the test to
  // ignore it.
  const uint32_t ram = vela::Load32(base, GA(arcade::work_ram::kBaseWord));
  uint64_t answer = 0;
  if (vela::Load8(base, GA(kGameModeByte)) == kModeOnePad) {
    answer = 1;
  } else if (call(addr::RuleFlags_TestBit, {kRuleIgnoreResult}) == 0 && vela::Load8(base, ram + ram::kRoundResult) != 0) {
    answer = 1;
  } else if (call(addr::RuleFlags_TestBit, {kRuleIgnoreTimeOver}) == 0 && vela::Load8(base, ram + ram::kTimeOver) != 0) {
    answer = 1;
  }
  ctx.r3.u64 = answer;
}

namespace ground_detail {

// A move takes precedence: when the fighter's check accepts one, the up input is not tested and no
// jump starts.
void PlayerCheckMoveOrJumpA(Caller& call, uint8_t* base) {
  Arc arc(base);
  call(addr::Player_CallFighterMoveCheckA);
  if (arc.FR() != 0) {
    call(addr::Player_EnterState10);
    return;
  }
  call(addr::Player_TestUpInput);
  if (arc.FR() != 0) call(addr::Player_StartJump);
}

void PlayerStartJump(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kState, kAirState);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  p.Set8(field::kGuardTurn, 0);
  // Comes before the direction is read below to pick the motion record.
  call(addr::Player_SetSideFromInput);
  FighterSelector(arc, p);
  // Each fighter has a block of 32 bytes holding four records of 8. Selector 3 with record 2 reads
  // at 96 + 16 = 112.
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0)) << kJumpBlockShift));
  arc.SetA(0, vela::Load32(base, GA(kJumpMotions)) + uint32_t(int32_t(arc.DWs(0))));
  // A facing of 1 flips the lowest bit of the direction, so the records are stored for facing 0
  // and the x values are negated below to match.
  arc.SetDB(0, uint8_t(p.U8(field::kDirection) ^ p.U8(field::kFacing)));
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0)) << kJumpRecordShift));
  const uint32_t record = arc.A(0) + uint32_t(int32_t(arc.DWs(0)));
  p.Set16(field::kVelocityX, vela::Load16(base, record));
  p.Set16(field::kAccelerationX, vela::Load16(base, record + 2));
  p.Set16(field::kVelocityY, vela::Load16(base, record + 4));
  p.Set16(field::kAccelerationY, vela::Load16(base, record + 6));
  arc.SetFA(0);
  // Only the x words are turned: a velocity of 0x0300 becomes 0xFD00. The vertical words are the
  // same for both facings.
  if (p.U8(field::kFacing) != 0) {
    p.Set16(field::kVelocityX, uint16_t(-p.U16(field::kVelocityX)));
    p.Set16(field::kAccelerationX, uint16_t(-p.U16(field::kAccelerationX)));
  }
  arc.SetDW(1, kJumpAnimation);
  call(addr::Player_SetAnimationFacing);
}

void PlayerEnterFallState(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The byte is cleared only when rule bit 22 is off and the stage flag is set.
  if (call(addr::RuleFlags_TestBit, {kRuleStageFall}) == 0 && p.Ram8(ram::kStageFlag) != 0) {
    p.Set8(field::kFreezeBack, 0);
  }
  p.Set8(field::kState, kAirState);
  p.Set8(field::kSubState, kFallSubState);
  arc.SetDL(0, 0);
  p.Set8(field::kSubSubState, 0);
  p.Set8(field::kGuardTurn, 0);
  // The fall starts from rest, dropping any horizontal motion the player had.
  p.Set16(field::kVelocityX, 0);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kAccelerationY, kFallAcceleration);
  p.Set16(field::kAccelerationX, 0);
  p.Set8(field::kAirborne, 1);
  arc.SetDW(1, kFallAnimation);
  call(addr::Player_SetAnimationFirst);
}

void PlayerFallIfAirborne(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetFA(0);
  // An inactive side is left alone, even its height, because PlayerCheckAirborneLanding may put a
  // player back on the line.
  if (fighters::Player(base).U8(fighters::field::kSideActive) == 0) return;
  call(addr::Player_CheckAirborneLanding);
  if (arc.DL(0) == 1) call(addr::Player_EnterFallState);
}

void PlayerSelectStanceAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint8_t reaction = p.U8(field::kReaction);
  // Only reactions 6 and 8 have a stance animation; any other leaves the current one running.
  if (reaction != kStanceReactions[0] && reaction != kStanceReactions[1]) return;
  arc.SetFA(0);
  if (p.U8(field::kSideActive) == 0) {
    call(addr::Player_ChooseReactionByOpponentFrame);
    return;
  }
  // The standing animation is set first as the default, and is replaced only if down is held.
  arc.SetDW(1, kStandReaction);
  call(addr::Player_TestDownInput);
  if (arc.FR() != 0) arc.SetDW(1, kCrouchReaction);
  call(addr::Player_SetAnimationFirst);
}

}  // namespace ground_detail

PUGIL_FIGHTER_ROUTINE(Player_TestOpponentObjectNear, ground_detail::PlayerTestOpponentObjectNear)
PUGIL_FIGHTER_LEAF(Player_TestUpInput, ground_detail::PlayerTestUpInput)
PUGIL_FIGHTER_LEAF(Player_CheckAirborneLanding, ground_detail::PlayerCheckAirborneLanding)
PUGIL_FIGHTER_LEAF(Player_TestDownInput, ground_detail::PlayerTestDownInput)
PUGIL_FIGHTER_ROUTINE(Player_EnterFallState, ground_detail::PlayerEnterFallState)
PUGIL_FIGHTER_ROUTINE(Player_StartJump, ground_detail::PlayerStartJump)
PUGIL_FIGHTER_ROUTINE(Player_CheckMoveOrJumpA, ground_detail::PlayerCheckMoveOrJumpA)
PUGIL_FIGHTER_ROUTINE(Player_SelectStanceAnimation, ground_detail::PlayerSelectStanceAnimation)
PUGIL_FIGHTER_ROUTINE(Player_FallIfAirborne, ground_detail::PlayerFallIfAirborne)

}  // namespace guest
