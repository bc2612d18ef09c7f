// Fighter file F4: its three charge commands (a projectile move, a leaping move and a super move), their
// starts and deferred starts, the file's special-move state routine, the pause-gated dispatchers at the
// head of the file and its press-repeat attack routines.
#include "guest/fighters/specials/f4.h"

#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f4 {

namespace {

using specials::field::kButtons;
using specials::field::kHitPause;
using specials::field::kOwnedObjectA;
using specials::field::kPendingLatch;
using specials::field::kPendingMove;
using specials::field::kPendingStrength;
using specials::field::kFrameFlag169;
using specials::field::kStickInput;
using specials::field::kVersion;

inline constexpr uint16_t kLowerLightest = 0x0010, kUpperLightest = 0x0100;
inline constexpr uint8_t kButtonSteps = 8, kButtonLevel = 6, kButtonWindow94 = 10;
inline constexpr uint8_t kMeter0 = 7, kMeter2 = 8;
inline constexpr uint8_t kMove0 = 0, kMove2 = 2, kMove4 = 4;

bool RuleSet(uint8_t* base) { return vela::Load8(base, GA(kRuleSetByte)) != 0; }
uint16_t Stick(const Player& p) { return p.U16(kStickInput); }

// A refused start marks the check byte while deferral is allowed; `first_only` starts test the byte too.
void MarkRefused(const Player& p, bool first_only) {
  if (first_only && p.U8(kPendingLatch) != 0) return;
  if (p.U8(kFrameFlag169) != 0) p.Set8(kPendingLatch, 1);
}

// A move start's shared close: the move counted, the event counter, the answer.
void CountedStart(Caller& call, uint8_t* base, uint8_t meter, int32_t answer) {
  Arc arc(base);
  if (meter != 0) {
    arc.SetDL(0, meter);
    call(addr::Player_AddSuperMeter);
    call(addr::Match_BumpEventCounter);
    CountAction(base);
  } else {
    CountAction(base);
    call(addr::Match_BumpEventCounter);
  }
  Answer(base, answer);
}

}  // namespace

// The +0x80 machine: stick bit 0 held for the charge time, let go, the stick value 2, a lower button.

void F4_Command80Reload([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  const uint32_t pointer = RuleSet(base) ? kCharge80Rules : p.U8(kVersion) != 0 ? kCharge80Version : kCharge80;
  p.Set8(field::kCharge80, ByteBehind(base, pointer));
  p.Set8(field::kWindow80, 0);
  p.Set8(field::kLevel80, 0);
}
void F4_Command80Step0(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd80);
  F4_Command80Reload(call, base);
}
void F4_Command80Step2(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((Stick(p) & 0x0001) == 0) {
    F4_Command80Reload(call, base);
    return;
  }
  if (CountDown(p, field::kCharge80)) StepOn(p, field::kCmd80);
}
void F4_Command80Step4(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((Stick(p) & 0x0001) != 0) return;
  StepOn(p, field::kCmd80);
  p.Set8(field::kWindow80, DrawWindow(call, base, kWindows80));
}
void F4_Command80Step6(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow80)) {
    call(addr::CurObj_ClearByte80);
    return;
  }
  if ((Stick(p) & 0x000F) != 0x0002) return;
  StepOn(p, field::kCmd80);
  p.Set8(field::kSteps80, kButtonSteps);
  p.Set8(field::kLevel80, kButtonLevel);
  if (NewButtons(call, base, kLowerGroup)) F4_Command80Finish(call, base);
}
void F4_Command80Step8(Caller& call, uint8_t* base) {
  if (NewButtons(call, base, kLowerGroup)) {
    F4_Command80Finish(call, base);
  } else {
    call(addr::CurObj_UpdateState83);
  }
}
void F4_Command80Finish(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t s = StrengthOf(Arc(base).DW(0), kLowerLightest);
  p.Set8(field::kFound0, s);
  if (uint8_t(2 * s + 2) > p.U8(field::kLevel80) || p.U16(kOwnedObjectA) != 0) {
    call(addr::CurObj_UpdateState83);
    return;
  }
  p.Set8(kPendingMove, kMove0);
  p.Copy8(kPendingStrength, field::kFound0);
  call(addr::Player_VersionRuleCheckEntry);
  if (Arc(base).FR() == 0) {
    F4_StartMove0(call, base);
    return;
  }
  MarkRefused(p, false);
  call(addr::CurObj_UpdateState83);
}

// The button window of the +0x80 machine: 8 frames at level 6, then 2 at each lower level.
namespace {
void UpdateState83(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!CountDown(p, field::kSteps80)) return;
  const uint8_t level = uint8_t(p.U8(field::kLevel80) - 2);
  p.Set8(field::kLevel80, level);
  if (level != 0) {
    p.Set8(field::kSteps80, 2);
  } else {
    call(addr::CurObj_ClearByte80);
  }
}
}  // namespace

// The +0x86 machine: input bit 0x0004 held for the charge time, let go, bit 0x0008, an upper button.

void F4_Command86Reload([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kCharge86, ByteBehind(base, p.U8(kVersion) != 0 ? kCharge86Version : kCharge86));
}
void F4_Command86Clear([[maybe_unused]] Caller& call, uint8_t* base) { Player(base).Set8(field::kCmd86, 0); }
void F4_Command86Step0(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd86);
  F4_Command86Reload(call, base);
}
void F4_Command86Step2(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((p.U16(kButtons) & 0x0004) == 0) {
    F4_Command86Reload(call, base);
    return;
  }
  if (CountDown(p, field::kCharge86)) StepOn(p, field::kCmd86);
}
void F4_Command86Step4(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((p.U16(kButtons) & 0x0004) != 0) return;
  StepOn(p, field::kCmd86);
  p.Set8(field::kWindow86, DrawWindow(call, base, kWindows86));
}
void F4_Command86Step6(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow86)) {
    F4_Command86Clear(call, base);
    return;
  }
  if ((p.U16(kButtons) & 0x0008) == 0) return;
  StepOn(p, field::kCmd86);
  p.Set8(field::kSteps86, kButtonSteps);
  p.Set8(field::kLevel86, kButtonLevel);
  if (NewButtons(call, base, kUpperGroup)) Player_SelectByButtonBits(call, base);
}
void F4_Command86Step8(Caller& call, uint8_t* base) {
  if (NewButtons(call, base, kUpperGroup)) {
    Player_SelectByButtonBits(call, base);
  } else {
    F4_Command86Decay(call, base);
  }
}
void F4_Command86Decay(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!CountDown(p, field::kSteps86)) return;
  const uint8_t level = uint8_t(p.U8(field::kLevel86) - 2);
  p.Set8(field::kLevel86, level);
  if (level != 0) {
    p.Set8(field::kSteps86, 2);
  } else {
    F4_Command86Clear(call, base);
  }
}
void Player_SelectByButtonBits(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t s = StrengthOf(Arc(base).DW(0), kUpperLightest);
  p.Set8(field::kFound2, s);
  if (uint8_t(2 * s + 2) > p.U8(field::kLevel86)) {
    F4_Command86Decay(call, base);
    return;
  }
  if (p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, kMove2);
    p.Copy8(kPendingStrength, field::kFound2);
  }
  call(addr::Player_VersionRuleCheckEntry);
  if (Arc(base).FR() == 0) {
    F4_StartMove2(call, base);
    return;
  }
  MarkRefused(p, true);
  F4_Command86Decay(call, base);
}

// The +0x94 machine: stick bit 2 held without bit 1, let go, bit 1, bit 0, bit 3, an upper button.

void F4_Command94Reload([[maybe_unused]] Caller& call, uint8_t* base) {
  Player(base).Set8(field::kCharge94, ByteBehind(base, RuleSet(base) ? kCharge94Rules : kCharge94));
}
void F4_Command94Window(Caller& call, uint8_t* base) {
  Player(base).Set8(field::kWindow94, DrawWindow(call, base, kWindows94));
}
void F4_Command94Advance(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd94);
  F4_Command94Window(call, base);
}
void F4_Command94Step0(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kCmd94);
  F4_Command94Reload(call, base);
}
void F4_Command94Step2(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((Stick(p) & 0x0002) != 0 || (Stick(p) & 0x0004) == 0) {
    F4_Command94Reload(call, base);
    return;
  }
  if (CountDown(p, field::kCharge94)) {
    StepOn(p, field::kCmd94);
    F4_Command94Step4(call, base);
  } else {
    call(addr::DebugOutputSink);
  }
}
void F4_Command94Step4(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((Stick(p) & 0x0002) == 0 && (Stick(p) & 0x0004) != 0) {
    F4_Command94Reload(call, base);
    return;
  }
  F4_Command94Advance(call, base);
}
void F4_Command94MotionA(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow94)) {
    call(addr::CurObj_ClearByte94);
    return;
  }
  if ((Stick(p) & (RuleSet(base) ? 0x0006 : 0x0002)) != 0) {
    F4_Command94Advance(call, base);
  } else {
    call(addr::DebugOutputSink);
  }
}
void F4_Command94MotionB(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow94)) {
    call(addr::CurObj_ClearByte94);
    return;
  }
  if (!RuleSet(base)) {
    if ((Stick(p) & 0x0001) != 0) {
      F4_Command94Advance(call, base);
    } else {
      call(addr::DebugOutputSink);
    }
  } else if (Stick(p) == 0x0002 || (Stick(p) & 0x0001) != 0) {
    F4_Command94Advance(call, base);
  }
}
void F4_Command94Step10(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, field::kWindow94)) {
    call(addr::CurObj_ClearByte94);
    return;
  }
  if ((Stick(p) & 0x0008) == 0) return;
  StepOn(p, field::kCmd94);
  p.Set8(field::kButtons94, kButtonWindow94);
  if (NewButtons(call, base, kUpperGroup)) F4_Command94Finish(call, base);
}
void F4_Command94Step12(Caller& call, uint8_t* base) {
  if (CountDown(Player(base), field::kButtons94)) {
    call(addr::CurObj_ClearByte94);
    return;
  }
  if (NewButtons(call, base, kUpperGroup)) F4_Command94Finish(call, base);
}
void F4_Command94Finish(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t s = StrengthOf(Arc(base).DW(0), kUpperLightest);
  p.Set8(field::kFound4, s);
  if (p.U8(kPendingLatch) == 0) {
    p.Set8(kPendingMove, kMove4);
    p.Copy8(kPendingStrength, field::kFound4);
  }
  call(addr::Player_SuperRuleCheckEntry);
  if (Arc(base).FR() != 0) {
    MarkRefused(p, true);
    return;
  }
  p.Set8(field::kMove, kMove4);
  p.Copy8(field::kStrength4, field::kFound4);
  F4_StartMove4(call, base);
}

// The dispatchers of the three machines, each with its table (state / 2); the +0x94 machine runs only
// while the version flag is clear.
namespace {
constexpr HostTable<5> kSteps80 = {F4_Command80Step0, F4_Command80Step2, F4_Command80Step4, F4_Command80Step6,
                                   F4_Command80Step8};
constexpr HostTable<5> kSteps86 = {F4_Command86Step0, F4_Command86Step2, F4_Command86Step4, F4_Command86Step6,
                                   F4_Command86Step8};
constexpr HostTable<7> kSteps94 = {F4_Command94Step0,   F4_Command94Step2,   F4_Command94Step4,
                                   F4_Command94MotionA, F4_Command94MotionB, F4_Command94Step10,
                                   F4_Command94Step12};
}  // namespace
void F4_Dispatch80(Caller& call, uint8_t* base) { RunByState(call, base, field::kCmd80, kSteps80); }
void F4_Dispatch86(Caller& call, uint8_t* base) { RunByState(call, base, field::kCmd86, kSteps86); }
void F4_Dispatch94(Caller& call, uint8_t* base) {
  if (Player(base).U8(kVersion) != 0) return;
  call(addr::Player_HasFlag3B6);
  if (Arc(base).FR() != 0) return;
  RunByState(call, base, field::kCmd94, kSteps94);
}

void F4_CheckList(Caller& call, uint8_t* base) {
  RunCheckList(call, base, std::array<HostRoutine, 3>{F4_Dispatch80, F4_Dispatch94, F4_Dispatch86});
}

// The move starts.

void F4_StartMove0(Caller& call, uint8_t* base) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Copy8(field::kStrength0, field::kFound0);
  p.Set8(field::kCmd80, 0);
  p.Set8(field::kMove, kMove0);
  CountedStart(call, base, kMeter0, -1);
}
void F4_StartMove2(Caller& call, uint8_t* base) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Copy8(field::kStrength2, field::kFound2);
  p.Set8(field::kCmd86, 0);
  p.Set8(field::kMove, kMove2);
  CountedStart(call, base, kMeter2, -1);
}
void F4_StartMove4(Caller& call, uint8_t* base) {
  const Player p(base);
  EnterSpecialMove(p);
  p.Set8(field::kCmd86, 0);
  CountedStart(call, base, 0, 1);
}

// The deferred starts.

void F4_DeferredStart0(Caller& call, uint8_t* base) {
  Player(base).Copy8(field::kFound0, kPendingStrength);
  F4_StartMove0(call, base);
  Answer(base, 1);
}
void F4_DeferredStart2(Caller& call, uint8_t* base) {
  Player(base).Copy8(field::kFound2, kPendingStrength);
  F4_StartMove2(call, base);
  Answer(base, 1);
}
void F4_DeferredStart4(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kMove, kMove4);
  p.Copy8(field::kStrength4, kPendingStrength);
  F4_StartMove4(call, base);
  Answer(base, 1);
}

namespace {
constexpr HostTable<2> kDeferredStarts = {F4_DeferredStart0, F4_DeferredStart2};
}  // namespace

void F4_DeferredMoveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Answer(base, 0);
  if (p.U8(kFrameFlag169) == 0) return;
  const uint8_t move = p.U8(kPendingMove);
  if (p.U8(kVersion) != 0) {
    if (move == kMove0 && p.U16(kOwnedObjectA) != 0) return;
    call(addr::Player_VersionRuleCheckEntry);
    if (Arc(base).FR() != 0) {
      Answer(base, 0);
      return;
    }
    p.Set8(field::kMove, move);
    if (move == kMove0) {
      F4_DeferredStart0(call, base);
    } else {
      F4_DeferredStart2(call, base);
    }
    Answer(base, 1);
    return;
  }
  if (move == kMove4) {
    call(addr::Player_SuperRuleCheckEntry);
    if (Arc(base).FR() != 0) {
      Answer(base, 0);
      return;
    }
    F4_DeferredStart4(call, base);
    return;
  }
  call(addr::Player_VersionRuleCheckEntry);
  if (Arc(base).FR() != 0) {
    Answer(base, 0);
    return;
  }
  p.Set8(field::kMove, move);
  Arc(base).SetDL(0, 0);
  RunByState(call, base, field::kMove, kDeferredStarts);
}

// The special-move state routine: the hit pause, or the running move by the move byte. The moves'
// programs join the table as they are carried over; a move without one runs nothing.
namespace {
constexpr HostTable<3> kMoves = {nullptr, nullptr, nullptr};
}  // namespace
void F4_SpecialMoveState(Caller& call, uint8_t* base) {
  if (HitPauseHolds(base)) return;
  RunByState(call, base, field::kMove, kMoves);
}

// The pause-gated dispatchers at the head of the file, each with its table of the game's data.

namespace {
constexpr SwitchTable kPauseAETableA = {specials::field::kSubState, 0x83A2EC70u, 5};
constexpr SwitchTable kPauseAETableB = {specials::field::kSubState, 0x83A2EC84u, 5, Selector::Word, true};
constexpr SwitchTable kPostures = {specials::field::kPosture, 0x83A2EC98u, 2};
constexpr SwitchTable kReleaseLatchTable = {specials::field::kSubState, 0x83A2ECA0u, 8};
constexpr SwitchTable kMoves86 = {field::kCmd86, 0x83A2ECC0u, 7};

void PauseAE(Caller& call, uint8_t* base, const SwitchTable& table) {
  const Player p(base);
  const uint8_t pause = p.U8(field::kPauseAE);
  if (pause != 0) {
    p.Set8(field::kPauseAE, uint8_t(pause - 1));
    return;
  }
  DispatchState(call, base, table);
}

void AttackStateB(Caller& call, uint8_t* base) {
  if (HitPauseHolds(base)) return;
  DispatchState(call, base, kPostures);
}

// The hit pause counted down, its copy kept while it runs; the frame it runs out already dispatches.
void PauseDispatch86(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t pause = p.U8(kHitPause);
  if (pause != 0) {
    const uint8_t left = uint8_t(pause - 1);
    p.Set8(kHitPause, left);
    if (left != 0) {
      p.Set8(field::kPauseCopy, left);
      return;
    }
  }
  DispatchState(call, base, kMoves86);
}
}  // namespace

void F4_PauseAEDispatchA(Caller& call, uint8_t* base) { PauseAE(call, base, kPauseAETableA); }
void F4_PauseAEDispatchB(Caller& call, uint8_t* base) { PauseAE(call, base, kPauseAETableB); }

void F4_ReleaseLatchDispatch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.Ram8(ram::kRoundResult) != 0) {
    p.Set8(field::kReleaseLatch, 1);
  } else if (p.U8(field::kReleaseLatch) == 0) {
    arc.SetDW(2, uint16_t(p.U16(kButtons) & uint16_t(int16_t(int8_t(p.U8(field::kLatchMask))))));
    if (arc.DW(2) == 0) p.Set8(field::kReleaseLatch, 1);
  }
  DispatchState(call, base, kReleaseLatchTable);
}

// The press-repeat attack routines of the file.
namespace {
constexpr PressRepeat kRepeat40 = {0x0010, false, true, false, 0x40};
constexpr PressRepeat kRepeat42 = {0x0100, true, false, false, 0x42};
constexpr PressRepeat kRepeat44 = {0x0010, false, false, false, 0x44};
constexpr PressRepeat kRepeat46 = {0x0100, true, false, true, 0x46};
}  // namespace
void F4_PressRepeat40(Caller& call, uint8_t* base) { RunPressRepeat(call, base, kRepeat40); }
void F4_PressRepeat42(Caller& call, uint8_t* base) { RunPressRepeat(call, base, kRepeat42); }
void F4_PressRepeat44(Caller& call, uint8_t* base) { RunPressRepeat(call, base, kRepeat44); }
void F4_PressRepeat46(Caller& call, uint8_t* base) { RunPressRepeat(call, base, kRepeat46); }

}  // namespace guest::fighters::specials::f4

namespace guest {
PUGIL_FIGHTER_ROUTINE(F4_AttackStateB, fighters::specials::f4::AttackStateB)
PUGIL_FIGHTER_ROUTINE(F4_PauseDispatch86, fighters::specials::f4::PauseDispatch86)
PUGIL_FIGHTER_ROUTINE(CurObj_UpdateState83, fighters::specials::f4::UpdateState83)
}  // namespace guest
