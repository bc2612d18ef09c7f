// The round step: once per logic step of a round it decides, in a fixed order, whether the round has
// already ended, ticks the fight timer, and tells a knock-out or a double knock-out from the two players'
// vitality; special stages end by their own tests instead.
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace round_step_detail {

using namespace arcade::fight;
using arcade::Size;

inline constexpr uint8_t kTimerUnitFrames = 40;
// Decimal-coded like the timer byte and tested with less-than, so low time starts at 14, or at 09
// when the stage flag is set.
inline constexpr uint16_t kLowTime = 0x15, kLowTimeOnStage = 0x10;
inline constexpr uint8_t kNoWinner = 0xFF;
inline constexpr uint16_t kStage29 = 29, kStage30 = 30, kStage31 = 31;
inline constexpr uint16_t kStage30FullScore = 0x20;
inline constexpr uint8_t kStage30LowTimeCount = 5;
inline constexpr uint32_t kRuleTimerAlways = 15, kRuleFreezeStopsTimer = 47;

// Stage 30's score operands and its count.
inline constexpr uint32_t kStage30ScoreA = 0x83CA6CBBu, kStage30ScoreB = 0x83CA6CBAu;
inline constexpr uint32_t kStage30Count = 0x83C19EFEu;

// The decimal byte arithmetic takes the addresses of D1.b and D0.b, and of D1 in r11.
inline void BcdOperands(vela::PPCContext& ctx) {
  // A D register is kept as a big-endian long, so its low byte lies 3 bytes past its address.
  ctx.r3.u64 = GA(ArcDAddress(1)) + 3;
  ctx.r4.u64 = GA(ArcDAddress(0)) + 3;
  ctx.r11.u64 = GA(ArcDAddress(1));
}

// A test as the program makes it: FA = 0, FR = the value sign-extended; true when it is non-zero.
inline bool Test(Arc& arc, uint32_t value, Size size) {
  arcade::SetResultFlags(arc, value, size);
  return !arcade::Equal(arc);
}

}  // namespace round_step_detail

PPC_FUNC(Fight_RoundStep) {
  using namespace round_step_detail;
  Caller call(ctx, base, addr::Fight_RoundStep);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (Test(arc, ram.U8(ram::kStageFlag), Size::Byte)) {
    call(addr::Fight_CheckStageEnd);
    return;
  }
  // A decided round goes no further, so the timer stands still and no win is counted twice.
  if (Test(arc, ram.U8(ram::kRoundResult), Size::Byte)) {
    call(addr::Round_MarkBothFlag1A0);
    return;
  }
  call(addr::Fight_TickTimer);
  // The tick above may have set this in the same step. Testing it before the knock-outs means a
  // time-over is settled by comparing vitality even if a player is already below zero.
  if (Test(arc, ram.U8(ram::kTimeOver), Size::Byte)) {
    call(addr::Round_DecideTimeOver);
    return;
  }
  // Out means below zero: 0 still stands, 0xFFFF is out. The double case is tested first, or the
  // branch order would hand it to side 1.
  const bool side2_out = int16_t(vela::Load16(base, ram.Player(1) + player::kVitality)) < 0;
  const bool side1_out = int16_t(vela::Load16(base, ram.Player(0) + player::kVitality)) < 0;
  if (side1_out && side2_out) {
    ram.Set8(ram::kRoundResult, kNoWinner);
    ram.Set8(ram::kDrawKind, kNoWinner);
    ram.Set8(ram::kRoundOver, 1);
    call(addr::Arcade_NoOp);
  } else if (side2_out) {
    call(addr::Round_RecordSide1Win);
  } else if (side1_out) {
    call(addr::Round_RecordWinSide1);
  }
}

PPC_FUNC(Fight_TickTimer) {
  using namespace round_step_detail;
  Caller call(ctx, base, addr::Fight_TickTimer);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // A zero word is a stopped timer. The tick that runs out leaves it so, which keeps time-over
  // from being raised again.
  if (ram.U16(ram::kTimer) == 0) return;
  const auto gate_closed = [&] {
    call(addr::DebugOutputSink);
  };
  if (ram.U8(ram::kDemo) == 0) {
    if (GameMode(base) == kModeOnePad) return gate_closed();
    arc.SetDB(0, uint8_t(ram.U8(ram::kTimerStop582) | ram.U8(ram::kTimerStop393) | ram.U8(ram::kRoundResult)));
    if (Test(arc, arc.DB(0), Size::Byte)) return gate_closed();
  }
  // Rule 15 skips the freeze test altogether. Without it, a frozen player stops the clock only if
  // rule 47 is set and kTimerGateExempt is 0.
  if (call(addr::RuleFlags_TestBit, {kRuleTimerAlways}) == 0 &&
      call(addr::RuleFlags_TestBit, {kRuleFreezeStopsTimer}) != 0 && ram.U8(ram::kTimerGateExempt) == 0) {
    arc.SetDB(0, uint8_t(vela::Load8(base, ram.Player(0) + player::kFreeze) |
                         vela::Load8(base, ram.Player(1) + player::kFreeze)));
    if (Test(arc, arc.DB(0), Size::Byte)) return gate_closed();
  }
  arc.SetDW(0, ram.U8(ram::kStageFlag) != 0 ? kLowTimeOnStage : kLowTime);
  if (ram.U8(ram::kTimer) < arc.DW(0)) call(addr::WorkRam_DispatchByte59A);
  const uint8_t frames = uint8_t(ram.U8(ram::kTimerFrames) - 1);
  ram.Set8(ram::kTimerFrames, frames);
  if (frames != 0) return;
  ram.Set8(ram::kTimerFrames, kTimerUnitFrames);
  arc.SetDL(1, 1);
  arc.SetDB(0, ram.U8(ram::kTimer));
  // The extend flag would count as an extra borrow, so it is cleared first: 0x20 less 1 gives
  // 0x19, while 0x00 less 1 borrows and ends the time. A count of 00 gets this far only if the
  // word's low byte is non-zero.
  arc.SetFX(0);
  BcdOperands(ctx);
  call(addr::Arcade_SubtractDecimalBytes);
  if (arcade::CarrySet(arc)) {
    ram.Set16(ram::kTimer, 0);
    ram.Set8(ram::kRoundOver, 1);
    ram.Set8(ram::kTimeOver, 1);
    call(addr::Arcade_NoOp);
    return;
  }
  ram.Set8(ram::kTimer, arc.DB(0));
  ram.Set16(ram::kTimerUnits, uint16_t(ram.U16(ram::kTimerUnits) + 1));
}

PPC_FUNC(Fight_CheckStageEnd) {
  using namespace round_step_detail;
  Caller call(ctx, base, addr::Fight_CheckStageEnd);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  arc.SetDB(0, uint8_t(vela::Load8(base, ram.Player(0) + player::kStageEndRequest) |
                       vela::Load8(base, ram.Player(1) + player::kStageEndRequest)));
  // Either player's request ends the stage at once, whatever its number. Otherwise stages 29 and
  // 31 go to Round_DecideWinner on every step, and stage 30 has its own test.
  if (Test(arc, arc.DB(0), Size::Byte)) {
    ram.Set8(ram::kTimeOver, 1);
    ram.Set8(ram::kRoundResult, kNoWinner);
    call(addr::Round_DecideWinner);
    return;
  }
  const uint16_t stage = ram.U16(ram::kStage);
  if (stage == kStage29 || stage == kStage31) {
    call(addr::Round_DecideWinner);
  } else if (stage == kStage30) {
    call(addr::Fight_DecideStage30Round);
  }
}

PPC_FUNC(Fight_DecideStage30Round) {
  using namespace round_step_detail;
  Caller call(ctx, base, addr::Fight_DecideStage30Round);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (Test(arc, ram.U8(ram::kRoundResult), Size::Byte)) {
    call(addr::Round_MarkBothFlag1A0);
    return;
  }
  if (Test(arc, ram.U8(ram::kTimeOver), Size::Byte)) {
    arc.SetDB(0, vela::Load8(base, GA(kStage30ScoreA)));
    arc.SetDB(1, vela::Load8(base, GA(kStage30ScoreB)));
    // The sum is decimal: 0x12 and 0x08 make 0x20, where a binary sum would give 0x1A. The check
    // below reads all of D0.w, so its upper byte must be 0.
    arc.SetFX(0);
    BcdOperands(ctx);
    call(addr::Arcade_AddDecimalWithExtend);
    if (arc.DW(0) == kStage30FullScore && GameMode(base) != kModeOneBoth) {
      ram.Set8(ram::kStageScore, 1);
      arc.SetDW(0, kStage29);
      call(addr::Grid_SelectSource);
    }
    // Side 2 is the default, replaced by 1 when side 1 scores higher, say 300 against 200; equal
    // scores store 0xFF. Round_StoreWinner reads the stored result, so it runs last.
    arc.SetDB(1, 2);
    const uint32_t score1 = vela::Load32(base, ram.Player(0) + player::kStageScore);
    const uint32_t score2 = vela::Load32(base, ram.Player(1) + player::kStageScore);
    if (score1 != score2) {
      if (score1 > score2) arc.SetDB(1, 1);
      ram.Set8(ram::kRoundResult, arc.DB(1));
    } else {
      ram.Set8(ram::kRoundResult, kNoWinner);
    }
    call(addr::Round_StoreWinner);
    call(addr::Grid_DrawStageCount);
    return;
  }
  if (vela::Load8(base, GA(kStage30Count)) <= kStage30LowTimeCount) call(addr::WorkRam_DispatchByte59A);
}

}  // namespace guest
