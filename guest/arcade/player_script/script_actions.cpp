// The step routines of a script-driven player's actions: waits on the opponent's frame, a countdown with a
// height check, walking towards a target x, and the start of a stored move.
#include "guest/arcade/player_script/player.h"
#include "guest/arcade/player_script/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace script_actions_detail {

using namespace arcade::player_script;

// Offsets from the player in A6. The command record is the five bytes from 0x204, which include
// both operands. The step byte at 0x202 lies outside it and has to be reset separately when a new
// record is copied in.
constexpr uint32_t kSubState = 0x04, kThird = 0x05, kX = 0x08, kY = 0x0C, kFacing = 0x12, kFrame = 0x1C;
constexpr uint32_t kCounter47 = 0x47, kFlag181 = 0x181, kDist182 = 0x182, kFlags197 = 0x197;
constexpr uint32_t kStep = 0x202, kCommand = 0x204, kFirstOperand = 0x205, kSecondOperand = 0x206;
constexpr uint32_t kWanted = 0x211, kCrouchRequest = 0x212, kHoldA = 0x21E, kHoldB = 0x21F, kCountdown = 0x220;
constexpr uint32_t kTargetX = 0x222, kThreshold182 = 0x232, kHeight = 0x234, kFlag255 = 0x255;
constexpr uint32_t kHoldVariant = 0x27B, kByte287 = 0x287, kByte288 = 0x288, kStoredMove = 0x28A;
constexpr uint32_t kSteps = 0x83A25488u;
constexpr uint32_t kObjectRule = 7;

void End(Caller& call) { call(addr::Cpu_EndCommand); }

// The waiting steps call this last, when their own end condition has not been met, so a command
// that ends does not also switch level in that step.
void MaybeSwitchToChannel2(Caller& call, uint8_t* base) {
  call(addr::Cpu_TestLevel2Switch);
  if (Arc(base).FR() != 0) call(addr::Cpu_SwitchToLevel2);
}

}  // namespace script_actions_detail

PPC_FUNC(CurObj_DispatchByte202) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::CurObj_DispatchByte202);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The step byte is handed over in the low byte of D0 as a word selector, which is why the
  // actions advance it by 2 and not by 1.
  arc.SetDB(0, Player(base).U8(kStep));
  arcade::DispatchAt(call, base, kSteps, arcade::WordSelectorOffset(arc));
}

PPC_FUNC(Player_ActionAdvanceIf181) {
  using namespace script_actions_detail;
  const Player me(base);
  // Only moves the step on. The next step's routine is not called here but is picked by a later
  // dispatch.
  if (me.U8(kFlag181) != 0) me.Set8(kStep, uint8_t(me.U8(kStep) + 2));
}

PPC_FUNC(Player_ActionEndOnOpponentFrame08) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionEndOnOpponentFrame08);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t frame_at = Player(base).Opponent().U32(kFrame);
  Arc(base).SetA(0, frame_at);
  // One non-zero byte among the three is enough to end the command. A0 keeps the address of the
  // opponent's frame record.
  for (const uint32_t f : {0x08u, 0x09u, 0x0Au}) {
    if (vela::Load8(base, frame_at + f) != 0) {
      End(call);
      return;
    }
  }
  MaybeSwitchToChannel2(call, base);
}

PPC_FUNC(Player_ActionCountDown220) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionCountDown220);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  Arc arc(base);
  // The old value is kept because the flags are worked out from both sides of the subtraction. A
  // count of 1 ends on this step, while 0 wraps to 255 and goes on.
  const uint8_t before = me.U8(kCountdown);
  me.Set8(kCountdown, uint8_t(before - 1));
  arcade::SetCounterFlags(arc, before, me.U8(kCountdown), arcade::Size::Byte, false);
  if (me.U8(kCountdown) == 0) {
    End(call);
    return;
  }
  // A0 is still the caller's object here. It has to be read before the rule test, which is a guest
  // call that may change the register.
  const uint32_t object = arc.A(0);
  // The height matters only while the word at 0x182 is strictly below its threshold and bit 7 of
  // 0x197 is set.
  if (me.U16(kDist182) < me.U16(kThreshold182) && (me.U8(kFlags197) & 0x80) != 0) {
    const uint16_t height = me.U16(kHeight);
    const bool keep_object = call(addr::RuleFlags_TestBit, {kObjectRule}) != 0;
    const uint32_t target = keep_object ? object : Player(base).Opponent().at();
    Arc(base).SetA(0, target);
    // Ends once the target's height word has come down to the threshold: with a threshold of 60, a
    // value of 60 ends the command and 61 keeps waiting.
    if (height >= vela::Load16(base, target + kY)) {
      End(call);
      return;
    }
  }
  MaybeSwitchToChannel2(call, base);
}

PPC_FUNC(Player_ActionEndWhen181Clear) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionEndWhen181Clear);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  if (me.U8(kFlag181) == 0 && me.U8(kFlag255) == 0) End(call);
}

PPC_FUNC(Player_ActionSetFlag212AndEnd) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionSetFlag212AndEnd);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  // The operand is inverted: 0 sets the crouch request and other values clear it.
  me.Set8(kCrouchRequest, me.U8(kFirstOperand) == 0 ? 1 : 0);
  End(call);
}

PPC_FUNC(Player_ActionAdvance202) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionAdvance202);
  StackFrame<0x60> frame(ctx, base);
  Player(base).Set8(kStep, uint8_t(Player(base).U8(kStep) + 2));
  call(addr::Cpu_SetAttackFromOpcode);
}

PPC_FUNC(Player_ActionStartStored) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionStartStored);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  me.Set8(kByte288, 0);
  // Takes 4 off without going below 0: 10 becomes 6, while 3 becomes 0xFF, whose top bit turns it
  // into 0. This happens before the busy test, so a start that is put off still costs 4.
  const uint8_t counter = uint8_t(me.U8(kCounter47) - 4);
  me.Set8(kCounter47, (counter & 0x80) != 0 ? 0 : counter);
  Arc arc(base);
  arc.SetDB(1, me.U8(kStoredMove + 1));
  // Only the low four bits of the second stored byte are passed on: 0x53 gives 3 in D1.
  arc.SetDW(1, arc.DW(1) & 0x000F);
  arc.SetDL(0, 0);
  call(addr::Player_TestMoveObjectBusy);
  if (Arc(base).FR() != 0) return;
  for (uint32_t i = 0; i < 5; ++i) me.Set8(kCommand + i, me.U8(kStoredMove + i));
  // The step must be 0 here because Player_ActionAdvance202 adds 2 to it and then sets up the
  // attack from the bytes just copied.
  me.Set8(kStep, 0);
  me.Set8(kSubState, 0);
  me.Set8(kThird, 0);
  call(addr::Player_ActionAdvance202);
}

PPC_FUNC(Player_ActionClear287AndEnd) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionClear287AndEnd);
  StackFrame<0x60> frame(ctx, base);
  Player(base).Set8(kByte287, 0);
  Player(base).Set8(kByte288, 0);
  End(call);
}

PPC_FUNC(Player_ActionApproachTargetX) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionApproachTargetX);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Cpu_AimAtOpponentSpot);
  const Player me(base);
  const uint8_t answer = Arc(base).DB(0);
  me.Set8(kWanted, answer);
  // Both bytes are reduced to zero or non-zero before they are compared, so 1 and 2 count as the
  // same direction. A mismatch ends the walk.
  const bool facing = me.U8(kFacing) != 0, d = answer != 0;
  if (facing != d) {
    End(call);
    return;
  }
  Arc arc(base);
  arcade::SetCompareFlags(arc, me.U16(kTargetX), me.U16(kX), arcade::Size::Word, true);
  // With a target of 300 and facing set, the walk goes on up to x = 300 and ends at 301. With
  // facing clear it goes on at 301 and ends at 300.
  const bool below = me.U16(kTargetX) < me.U16(kX);
  // Facing and d set: walk on unless the target lies below x; both clear: walk on only while it does.
  if (below == facing) End(call);
  else call(addr::Cpu_WalkUnlessBlocked);
}

PPC_FUNC(Player_ActionStart21E) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionStart21E);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  me.Set8(kHoldB, 0);
  me.Set8(kHoldVariant, 0);
  // The hold's other two bytes are cleared before Cpu_HoldStep runs, so its first step in this
  // same frame does not see values from an earlier hold.
  me.Set8(kHoldA, 2);
  call(addr::Cpu_HoldStep);
}

PPC_FUNC(Player_ActionSetHeightThreshold) {
  using namespace script_actions_detail;
  Caller call(ctx, base, addr::Player_ActionSetHeightThreshold);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  // The operand goes into the low byte of the word. The next line drops the old high byte and adds
  // 40, so 20 gives 60 and 255 gives 295 without being cut to a byte.
  me.Set8(kHeight + 1, me.U8(kSecondOperand));
  me.Set16(kHeight, uint16_t((me.U16(kHeight) & 0x00FF) + 40));
  const Player opponent = me.Opponent();
  Arc(base).SetA(0, opponent.at());
  if (opponent.U8(kFlag181) != 0) call(addr::Cpu_RunOpcodeA);
  else End(call);
}

PPC_FUNC(Player_ActionDispatch205Thunk) {
  Caller call(ctx, base, addr::Player_ActionDispatch205Thunk);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Cpu_RunOpcodeA);
}

}  // namespace guest
