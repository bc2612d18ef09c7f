// The timed display steps between rounds and at a fight's end: three sequence runners pick the step of
// their table by work RAM +0x10, and each step waits on a flag or a countdown, places a banner or a message
// and moves the sequence on; and the low-time machine that alternates a four-frame and a two-frame phase
// while the round timer is low.
#include "guest/arcade/fight/dispatch.h"
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace display_steps_detail {

using namespace arcade::fight;
using arcade::Size;

inline constexpr arcade::StateTable kStepsA{0x83A2D408u, 0};
inline constexpr arcade::StateTable kStepsB{0x83A2D414u, 0};
inline constexpr arcade::StateTable kStepsC{0x83A2D630u, 0};
inline constexpr uint32_t kWaitFlag = 0x83C983D1u;

inline constexpr uint8_t kBannerType = 0x3B, kSecondBannerType = 0x4A, kBannerPart4 = 4;
inline constexpr uint32_t kObjectType = 0x20, kObjectPart = 0x21;
inline constexpr uint32_t kBannerMessage = 14, kPart4Message = 16;
inline constexpr uint16_t kNoWinnerMessage = 0x8A;
inline constexpr uint16_t kSecondBannerStep = 16;
inline constexpr uint16_t kWait60 = 60, kWait30 = 30, kWait120 = 120;

// The low-time phases: the values they pass on and their lengths.
inline constexpr uint16_t kLongPhaseValue = 13, kShortPhaseValue = 14;
inline constexpr uint8_t kLongPhaseFrames = 4, kShortPhaseFrames = 2;
inline constexpr uint8_t kLongPhaseState = 2;

// D0.w = the step word, then the step of `table`.
inline void RunStep(Caller& call, uint8_t* base, arcade::StateTable table) {
  Arc arc(base);
  arc.SetDW(0, Ram(arc, base).U16(ram::kStep));
  arcade::DispatchInTable(call, base, table, arcade::WordSelectorOffset(arc));
}

// A word countdown as the program tests it: the new value with the counter's flags.
inline int16_t CountDown(Arc& arc, const Ram& ram, uint32_t word) {
  const uint16_t old = ram.U16(word), now = uint16_t(old - 1);
  ram.Set16(word, now);
  arcade::SetCounterFlags(arc, old, now, Size::Word, false);
  return int16_t(now);
}

// A byte countdown of the low-time machine: true when it has run out.
inline bool PhaseRunsOut(Arc& arc, const Ram& ram) {
  const uint8_t old = ram.U8(ram::kLowTimeCountdown), now = uint8_t(old - 1);
  ram.Set8(ram::kLowTimeCountdown, now);
  arcade::SetCounterFlags(arc, old, now, Size::Byte, false);
  return now == 0;
}

// Moves the low-time machine to `state` with `frames` to run, passing `value` to the low-time service.
inline void EnterPhase(Caller& call, Arc& arc, const Ram& ram, uint8_t state, uint8_t frames, uint16_t value) {
  ram.Set8(ram::kLowTimeState, state);
  ram.Set8(ram::kLowTimeCountdown, frames);
  arc.SetDW(3, value);
  call(addr::Arcade_RequestTimer31AWithD3);
}

// A banner object just taken (A4): active, of `type` and `part`.
inline void PlaceBanner(uint8_t* base, uint32_t object, uint8_t type, uint8_t part) {
  vela::Store8(base, object, 1);
  vela::Store8(base, object + kObjectType, type);
  vela::Store8(base, object + kObjectPart, part);
}

}  // namespace display_steps_detail

PPC_FUNC(Screen_RunStepsA) {
  using namespace display_steps_detail;
  Caller call(ctx, base, addr::Screen_RunStepsA);
  StackFrame<0x60> frame(ctx, base);
  RunStep(call, base, kStepsA);
  if (Arc(base).FR() == 0) {
    call(addr::ObjPool_Run);
    call(addr::Match_RunFrameHelpers);
  } else {
    call(addr::Match_SetFlags416);
  }
}

PPC_FUNC(Screen_RunStepsB) {
  Caller call(ctx, base, addr::Screen_RunStepsB);
  StackFrame<0x60> frame(ctx, base);
  display_steps_detail::RunStep(call, base, display_steps_detail::kStepsB);
}

PPC_FUNC(Screen_RunStepsC) {
  Caller call(ctx, base, addr::Screen_RunStepsC);
  StackFrame<0x60> frame(ctx, base);
  display_steps_detail::RunStep(call, base, display_steps_detail::kStepsC);
}

PPC_FUNC(Screen_AdvanceOnFlag497) {
  using namespace display_steps_detail;
  Caller call(ctx, base, addr::Screen_AdvanceOnFlag497);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  call(addr::Arcade_CheckAttackButtons);
  if (ram.U8(ram::kReady) == 0) return;
  ram.Add16(ram::kStep, 2);
  ram.Set16(ram::kCountdown12, kWait60);
}

// With no object free the step repeats next frame.
PPC_FUNC(Screen_SpawnBanner) {
  using namespace display_steps_detail;
  Caller call(ctx, base, addr::Screen_SpawnBanner);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  call(addr::Obj_Alloc);
  if (arcade::Equal(arc)) return;
  const uint32_t object = arc.A(4);
  PlaceBanner(base, object, kBannerType, 0);
  if (ram.U8(ram::kBannerChoice) == 0) {
    arc.SetDL(0, kBannerMessage);
    call(addr::Grid_SelectSource);
    ram.Add16(ram::kStep, 2);
    ram.Set16(ram::kCountdown12, kWait30);
    return;
  }
  vela::Store8(base, object + kObjectType, kSecondBannerType);
  ram.Set16(ram::kCountdown12, kWait120);
  ram.Set16(ram::kStep, kSecondBannerStep);
}

// With no object free the step moves on without its banner and message.
PPC_FUNC(Screen_SpawnBannerPart4) {
  using namespace display_steps_detail;
  Caller call(ctx, base, addr::Screen_SpawnBannerPart4);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  call(addr::Obj_Alloc);
  if (!arcade::Equal(arc)) {
    PlaceBanner(base, arc.A(4), kBannerType, kBannerPart4);
    arc.SetDL(0, kPart4Message);
    call(addr::Grid_SelectSource);
  }
  ram.Add16(ram::kStep, 2);
}

PPC_FUNC(Screen_WaitFlagC983D1) {
  using namespace display_steps_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  if (vela::Load8(base, GA(kWaitFlag)) != 0) return;
  ram.Add16(ram::kStep, 2);
  ram.Set16(ram::kCountdown12, kWait60);
}

PPC_FUNC(Screen_CountdownAdvance) {
  using namespace display_steps_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  if (CountDown(arc, ram, ram::kCountdown0E) != 0) return;
  ram.Set8(ram::kStepDone, 1);
  ram.Add16(ram::kStep, 2);
}

PPC_FUNC(Screen_CountdownTimer12) {
  using namespace display_steps_detail;
  Caller call(ctx, base, addr::Screen_CountdownTimer12);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (CountDown(arc, Ram(arc, base), ram::kCountdown12) == 0) call(addr::Match_NextStage);
}

PPC_FUNC(Screen_CountdownResult) {
  using namespace display_steps_detail;
  Caller call(ctx, base, addr::Screen_CountdownResult);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (CountDown(arc, ram, ram::kCountdown0E) > 0) return;
  if (int8_t(ram.U8(ram::kRoundResult)) <= 0) {
    arc.SetDW(0, kNoWinnerMessage);
    call(addr::Grid_SelectSource);
  } else {
    ram.Set8(ram::kStepDone, 1);
  }
  call(addr::Match_NextStage);
}

PPC_FUNC(LowTime_Start) {
  using namespace display_steps_detail;
  Caller call(ctx, base, addr::LowTime_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  EnterPhase(call, arc, ram, uint8_t(ram.U8(ram::kLowTimeState) + 2), kLongPhaseFrames, kLongPhaseValue);
}

PPC_FUNC(LowTime_PhaseLong) {
  using namespace display_steps_detail;
  Caller call(ctx, base, addr::LowTime_PhaseLong);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (!PhaseRunsOut(arc, ram)) return;
  EnterPhase(call, arc, ram, uint8_t(ram.U8(ram::kLowTimeState) + 2), kShortPhaseFrames, kShortPhaseValue);
}

PPC_FUNC(LowTime_PhaseShort) {
  using namespace display_steps_detail;
  Caller call(ctx, base, addr::LowTime_PhaseShort);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (!PhaseRunsOut(arc, ram)) return;
  EnterPhase(call, arc, ram, kLongPhaseState, kLongPhaseFrames, kLongPhaseValue);
}

}  // namespace guest
