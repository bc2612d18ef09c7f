// The decision helpers of the script-driven player: reach and distance tests, what the opponent is doing,
// and random draws against per-fighter probability masks.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/player_script/player.h"
#include "guest/arcade/player_script/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace decisions_detail {

using namespace arcade::player_script;
using arcade::flow::Global32;

// Player fields.
constexpr uint32_t kX = 0x08, kY = 0x0C, kFacing = 0x12, kChoiceGate = 0x14A, kChoicesLeft = 0x221;
// The latch is set by Player_ScriptCheckTriggerA once it answers 1 or 2, and while it or the block
// byte is nonzero that routine answers 0.
constexpr uint32_t kMaskRow = 0x58, kTriggerLatch = 0x16F, kBoxEnable = 0x173, kFlagsEnable = 0x174;
constexpr uint32_t kDecided = 0x199, kDecisionKind = 0x19A, kTriggerBlock = 0x19B, kReach = 0x1C2;
constexpr uint32_t kReachReload = 0x1D9, kMode = 0x200, kTargetX = 0x222, kBoxDelay = 0x244, kFlagsDelay = 0x245;
constexpr uint32_t kBox = 0x251, kReachResult = 0x270, kReachCount = 0x271, kReachCool = 0x272;
constexpr uint32_t kResponse = 0x275, kTriggerKindA = 0x27D, kTriggerKindB = 0x27F;
constexpr uint32_t kFighter = 0x39D, kExtraFighter = 0x3C1;
// Opponent fields.
constexpr uint32_t kActivity[3] = {0x124, 0x1F0, 0x123};
constexpr uint32_t kAttacking = 0x18B, kSpecial = 0x1B2, kObjectA = 0x1D4, kObjectB = 0x2AE, kFrame = 0x1C;
constexpr uint32_t kAirborne = 0x181, kHeight = 0x182, kVelocityX = 0x3C, kChoiceBlock = 0x4A;
constexpr uint32_t kObjectState = 0x02, kObjectWord2C = 0x2C, kFrameCode = 0x17, kFrameAltCode = 0x23;

constexpr uint32_t kChoiceMasks = 0x83A258F0u, kReachChances = 0x83B3D0E0u, kFighterRecords = 0x83B3D2E0u;
constexpr uint32_t kBoxTestBytes = 0x83A259D8u;
constexpr uint32_t kCameraX = 0xF88;
constexpr uint16_t kReachMargin = 64, kTargetMargin = 4;
constexpr uint8_t kCoolDown = 30, kEdgeCode = 23, kExtraFighterId = 16;

// Masking to the low five bits keeps the index in 0..31, so callers can shift a 32-bit mask by it.
int8_t RandomBit(Caller& call, uint8_t* base) {
  call(addr::Arcade_RandomByte);
  return int8_t(Arc(base).DB(0) & 31);
}

// Adding r to the signed distance moves the window -r..r up to 0..2r, so one range test covers
// both sides. A reach of 40 gives r = 104 and a window of 208. A0 is left on the opponent.
bool WithinReach(uint8_t* base) {
  const Player me(base);
  const Player opponent = me.Opponent();
  Arc(base).SetA(0, opponent.at());
  const int32_t r = me.S16(kReach) + kReachMargin;
  return Within(me.S16(kX) - opponent.S16(kX) + r, 2 * r);
}

// Box decisions: the condition holds, then a draw of the decision kind.
bool Decide(Caller& call, uint8_t* base, bool condition, uint8_t kind, uint32_t delay) {
  if (!condition) return Answer(base, false);
  Arc(base).SetDB(0, kind);
  call(addr::Cpu_RollFighterChance);
  const Player me(base);
  if (Arc(base).FR() != 0) {
    // Only bit 0 is added, the other bits of the byte stay. Player_ScriptCheckTriggerA later reads
    // this byte together with the kind.
    me.Set8(kDecided, uint8_t(me.U8(kDecided) | 1));
    me.Set8(kDecisionKind, kind);
    return Answer(base, true);
  }
  // After a failed draw a random wait goes into the caller's delay byte. Both callers answer false
  // while that byte is nonzero, which spaces out the draws.
  call(addr::Arcade_RandomPickTable58D0);
  me.Set8(delay, Arc(base).DB(0));
  return Answer(base, false);
}

// Looks first at an object of the opponent, then at the opponent itself, and stores the reaction
// code in +0x275 only when the reach test on that source succeeds. On a false answer +0x275 keeps
// its old value.
bool SelectResponse(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player me(base);
  const Player opponent = me.Opponent();
  arc.SetA(0, opponent.at());
  // Both fields are work RAM offsets with 0 for none; +0x2AE counts only when +0x1D4 is empty.
  const uint16_t k = opponent.U16(kObjectA) != 0 ? opponent.U16(kObjectA) : opponent.U16(kObjectB);
  if (k != 0) {
    const Player object(base, arcade::work_ram::Base(base) + k);
    arc.SetA(0, object.at());
    if (object.U8(kObjectState) == 2 && object.S16(kObjectWord2C) >= 0) {
      const uint32_t frame = object.U32(kFrame);
      arc.SetA(1, frame);
      uint8_t code = vela::Load8(base, frame + kFrameCode);
      // Code -2 (0xFE) on an object's frame means that the byte at +0x23 is used instead.
      if (int8_t(code) == -2) code = vela::Load8(base, frame + kFrameAltCode);
      arc.SetDB(6, code);
      call(addr::Player_TestReachToObject);
      if (Arc(base).FR() != 0) {
        // D6 is read back after the reach test instead of using the local code, so a change the
        // test makes to D6 is kept.
        me.Set8(kResponse, Arc(base).DB(6));
        return Answer(base, true);
      }
    }
  }
  // The object branch may have moved A0 to the object. It must be the opponent again, because
  // Player_RemapReactionNearEdge takes the opponent from A0.
  Arc(base).SetA(0, opponent.at());
  if (opponent.U8(kSpecial) == 0 && opponent.U8(kAttacking) == 0) return Answer(base, false);
  const uint32_t frame = opponent.U32(kFrame);
  Arc(base).SetA(1, frame);
  Arc(base).SetDB(6, vela::Load8(base, frame + kFrameCode));
  // For the opponent's own frame every negative code means no response, -2 included; there is no
  // alternate byte here.
  if (int8_t(Arc(base).DB(6)) < 0) return Answer(base, false);
  call(addr::Player_TestReachToObject);
  if (Arc(base).FR() == 0) return Answer(base, false);
  // Must run before the store, since it may replace the code in D6.
  call(addr::Player_RemapReactionNearEdge);
  me.Set8(kResponse, Arc(base).DB(6));
  return Answer(base, true);
}

}  // namespace decisions_detail

// Answers 0 to 3 in D0 and FR. Outside mode 6 a decision gives 1. In mode 6 a decision whose kind
// differs from +0x27D gives 2, one of the same kind gives 0, and no decision gives 3 while +0x27F
// is 0.
PPC_FUNC(Player_ScriptCheckTriggerA) {
  using namespace decisions_detail;
  const Player me(base);
  uint32_t result = 0;
  if (me.U8(kTriggerBlock) == 0 && me.U8(kTriggerLatch) == 0) {
    if (me.U8(kMode) != 6) {
      if (me.U8(kDecided) != 0) result = 1;
    } else if (me.U8(kDecided) != 0) {
      if (me.U8(kDecisionKind) != me.U8(kTriggerKindA)) result = 2;
    } else if (me.U8(kTriggerKindB) == 0) {
      result = 3;  // no latch: the answer repeats while +0x27F stays 0
    }
    // Latching makes answers 1 and 2 one-time: the next call gives 0 until +0x16F is cleared.
    if (result == 1 || result == 2) me.Set8(kTriggerLatch, 1);
  }
  Arc arc(base);
  arc.SetDL(0, result);
  arc.SetFA(0);
  arc.SetFR(int32_t(result));
}

// Expects the opponent in A0 and the code in D6, and returns the possibly changed code in D6. The
// answer is true whether or not the code changed, so it says nothing about a remap.
PPC_FUNC(Player_RemapReactionNearEdge) {
  using namespace decisions_detail;
  Arc arc(base);
  const Player me(base);
  const Player opponent(base, arc.A(0));
  const uint8_t code = arc.DB(6);
  if ((code == 6 || code == 24) && opponent.U8(kAirborne) != 0) {
    // The extra-fighter flag overrides the fighter number, so the record offset is then 4 * 16 =
    // 64.
    const uint32_t id = me.U8(kExtraFighter) != 0 ? kExtraFighterId : me.U8(kFighter);
    arc.SetDW(1, uint16_t(4 * id));
    const uint32_t record = vela::Load32(base, Global32(base, kFighterRecords) + arc.DW(1));
    arc.SetA(2, record);
    arc.SetDW(1, vela::Load16(base, record + 0x2E));
    const uint16_t e = uint16_t(opponent.S16(kX) - arcade::flow::WorkRam(base).U16(kCameraX));
    const bool moving_left = opponent.S16(kVelocityX) < 0;
    // The opponent must be near an edge and not moving away from it. At 90 from the camera a
    // velocity of -1 qualifies but 0 does not, as zero counts as moving right; at 300 zero does
    // qualify.
    const bool at_edge = (e < 96 && moving_left) || (e >= 288 && !moving_left);
    // The record's word is an upper limit on the opponent's height, compared unsigned; equality
    // still remaps.
    if (at_edge && arc.DW(1) >= opponent.U16(kHeight)) arc.SetDL(6, kEdgeCode);
  }
  Answer(base, true);
}

PPC_FUNC(Player_IsOpponentWithinReach1C2) { decisions_detail::Answer(base, decisions_detail::WithinReach(base)); }

// Expects A0 on a list of signed word offsets, one per fighter, each relative to the list's start.
// The offset leads to that fighter's 32-bit masks, indexed by +0x58. A mask with 8 bits set
// succeeds for 8 of the 32 possible draws.
PPC_FUNC(Player_ScriptRandomBit) {
  using namespace decisions_detail;
  Caller call(ctx, base, addr::Player_ScriptRandomBit);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  Arc arc(base);
  uint32_t list = arc.A(0);
  list += uint32_t(int32_t(int16_t(vela::Load16(base, list + 2u * me.U8(kFighter)))));
  arc.SetA(0, list);
  const uint32_t mask = vela::Load32(base, list + 4u * me.U16(kMaskRow));
  arc.SetDL(2, mask);
  const int8_t n = RandomBit(call, base);
  Arc after(base);
  after.SetDL(0, uint32_t(n));
  // FR holds the masked bit itself, which is negative for bit 31, so callers must test for nonzero
  // and not for positive.
  after.SetFR(int32_t(mask & (1u << n)));
}

PPC_FUNC(Player_RandomChoice) {
  using namespace decisions_detail;
  Caller call(ctx, base, addr::Player_RandomChoice);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  // Running out of choices also closes the gate, so refilling +0x221 alone does not reopen it.
  if (me.U8(kChoiceGate) == 0 || me.U8(kChoicesLeft) == 0) {
    me.Set8(kChoiceGate, 0);
    Answer(base, false);
    return;
  }
  const uint32_t mask = vela::Load32(base, GA(kChoiceMasks) + 4u * me.U16(kMaskRow));
  Arc(base).SetDL(2, mask);
  const int8_t n = RandomBit(call, base);
  if ((mask & (1u << n)) == 0) {
    Answer(base, false);
    return;
  }
  // Only a successful draw uses up a choice. The count cannot wrap, since zero was turned away
  // above.
  me.Set8(kChoicesLeft, uint8_t(me.U8(kChoicesLeft) - 1));
  me.Opponent().Set8(kChoiceBlock, 0);
  Answer(base, true);
}

// A player at X 102 with target 100 gives 6 in a window of 8; one at 90 gives -6 and fails.
PPC_FUNC(Player_TestAtTargetX) {
  using namespace decisions_detail;
  const Player me(base);
  Answer(base, Within(me.S16(kX) - me.S16(kTargetX) + kTargetMargin, 2 * kTargetMargin));
}

PPC_FUNC(Player_DecideIfOpponentInBox) {
  using namespace decisions_detail;
  Caller call(ctx, base, addr::Player_DecideIfOpponentInBox);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  if (me.U8(kBoxEnable) == 0 || me.U8(kBoxDelay) != 0) {
    Answer(base, false);
    return;
  }
  const Player opponent = me.Opponent();
  // The box is four signed bytes: X and Y offset from the player, then half width and half height.
  // The offset is added as it is, whichever way the player faces.
  const int32_t px = me.S16(kX) + me.S8(kBox), py = me.S16(kY) + me.S8(kBox + 1);
  const int32_t hw = me.S8(kBox + 2), hh = me.S8(kBox + 3);
  // The tested point is the opponent's reach ahead of it, not its centre. At X 200 with reach 30
  // this is 230 when the facing byte is set and 170 when it is clear.
  const int32_t ox = opponent.U8(kFacing) != 0 ? opponent.S16(kX) + opponent.S16(kReach)
                                               : opponent.S16(kX) - opponent.S16(kReach);
  const int32_t oy = opponent.S16(kY);
  const bool inside = Within(px - ox + hw, 2 * hw) && Within(py - oy + hh, 2 * hh);
  Decide(call, base, inside, 3, kBoxDelay);
}

PPC_FUNC(Player_DecideOnOpponentFlags) {
  using namespace decisions_detail;
  Caller call(ctx, base, addr::Player_DecideOnOpponentFlags);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  if (me.U8(kFlagsEnable) == 0 || me.U8(kFlagsDelay) != 0) {
    Answer(base, false);
    return;
  }
  const Player opponent = me.Opponent();
  bool active = false;
  for (const uint32_t f : kActivity) active = active || opponent.U8(f) != 0;
  Decide(call, base, active, 4, kFlagsDelay);
}

PPC_FUNC(Player_SelectResponse275) {
  Caller call(ctx, base, addr::Player_SelectResponse275);
  StackFrame<0x60> frame(ctx, base);
  decisions_detail::SelectResponse(call, base);
}

// Waits +0x1D9 calls while the opponent stays in reach, then draws once. Success holds +0x270 at 1
// until the reset below; failure starts the cool-down, after which the count is loaded again.
PPC_FUNC(Player_ScriptUpdateTimers270) {
  using namespace decisions_detail;
  Caller call(ctx, base, addr::Player_ScriptUpdateTimers270);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  // The comma expression runs the reach test only in mode 0. Leaving mode 0 or losing reach clears
  // all three bytes, so the next approach starts from a full count.
  if (me.U8(kMode) != 0 || (call(addr::Player_IsOpponentWithinReach1C2), Arc(base).FR() == 0)) {
    me.Set8(kReachResult, 0);
    me.Set8(kReachCool, 0);
    me.Set8(kReachCount, 0);
    return;
  }
  if (me.U8(kReachCool) != 0) {
    me.Set8(kReachCool, uint8_t(me.U8(kReachCool) - 1));
    return;
  }
  if (me.U8(kReachResult) != 0) return;
  if (me.U8(kReachCount) == 0) {
    // Loading takes a call of its own: a reload of 5 draws on the sixth call. With a reload of 0
    // the count never leaves 0 and no draw takes place.
    me.Set8(kReachCount, me.U8(kReachReload));
    return;
  }
  me.Set8(kReachCount, uint8_t(me.U8(kReachCount) - 1));
  if (me.U8(kReachCount) != 0) return;
  // Player_ScriptRandomBit finds its mask list through A0, so this must come just before the call.
  Arc(base).SetA(0, Global32(base, kReachChances));
  call(addr::Player_ScriptRandomBit);
  if (Arc(base).FR() != 0) {
    me.Set8(kReachResult, 1);
  } else {
    me.Set8(kReachCool, kCoolDown);
    me.Set8(kReachResult, 0);
  }
}

// Each fighter has 8 bytes, and a D2 byte of 12 starts the row 4 bytes later. D1 is reduced to an
// index by halving its low four bits, so 13 gives 6.
PPC_FUNC(Player_RunBoxTestByFighter) {
  using namespace decisions_detail;
  Caller call(ctx, base, addr::Player_RunBoxTestByFighter);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  Arc arc(base);
  uint32_t row = GA(kBoxTestBytes) + 8u * me.U8(kFighter);
  if (arc.DB(2) == 12) row += 4;
  arc.SetA(0, row);
  arc.SetDW(1, uint16_t((arc.DW(1) & 15) / 2));
  arc.SetDB(0, vela::Load8(base, row + arc.DW(1)));
  // A negative table byte means no test for this case and answers false at once. Otherwise the
  // byte stays in D0 for the reach test, whose answer becomes this routine's.
  if (int8_t(arc.DB(0)) < 0) {
    arc.SetDL(0, 0);
    arc.SetFR(0);
    arc.SetFA(0);
    return;
  }
  call(addr::Cpu_ReachTestOpponent);
}

}  // namespace guest
