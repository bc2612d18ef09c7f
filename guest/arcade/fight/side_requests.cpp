// A side's request sends the running flow to the phase that handles it; and the small state routines that
// carry the flow through its closing steps: the backdrop's scroll, task requests, waits on flags and
// countdowns, and the countdown that ends in the error popup.
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace side_requests_detail {

using namespace arcade::fight;
using arcade::Size;

// The routines below advance the sub-state word by 2, so its values are even; 6 lies three steps
// past the 0 that the silent request test starts from.
inline constexpr uint16_t kRequestPhase = 12, kRequestSubStateWithSound = 6;
inline constexpr uint16_t kRequestSound = 0x38;
inline constexpr uint16_t kTask36 = 0x36, kTask36Parameter = 2;
inline constexpr uint16_t kNoticeFrames = 120, kNoticeCountdown = 6;
inline constexpr uint16_t kNoticeMessages[] = {0x19, 0x1A};
inline constexpr uint16_t kStoppedTask = 2;
inline constexpr uint8_t kTotalsClearedMark = 2;
inline constexpr uint32_t kTotals[] = {0x83E09DB4u, 0x83E09DB8u};
inline constexpr uint32_t kPopupByte = 0x83CA6D64u, kScreenCode = 0x83A2130Cu;
// The backdrop plane object.
inline constexpr uint32_t kPlaneX = 0x08, kPlaneY = 0x0C, kPlaneByte24 = 0x24, kPlaneByte25 = 0x25;
// Written to the plane's byte at 0x24 together with the x step: 4 goes with +2, 12 with -2.
inline constexpr uint8_t kPlaneForward = 4, kPlaneBack = 12;

// Both request tests: with a side's request the flow goes to the request phase. Returns whether it did;
// without one FR = 0 and D0 is left alone.
inline bool TakeRequest(Arc& arc, const Ram& ram, uint16_t sub_state) {
  arcade::SetResultFlags(arc, ram.U8(ram::kSideRequest), Size::Byte);
  if (arcade::Equal(arc)) return false;
  ram.Set16(ram::kPhase, kRequestPhase);
  // D0's low byte is cleared on the taken path alone, so a caller that finds no request still has
  // its own D0.
  arc.SetDL(0, 0);
  // The loop clears the sub-state along with the deeper state words, so the caller's sub-state has
  // to be written after it; the other way round the flow would start at 0 instead of 6.
  for (uint32_t word : {ram::kSubState, ram::kSubSubState, ram::kStep, ram::kState14}) ram.Set16(word, 0);
  ram.Set16(ram::kSubState, sub_state);
  // A nonzero turbo byte makes Fight_StepSpeedControl ask for a second logic step after each
  // normal one; clearing it here keeps that from carrying over into the request phase.
  ram.Set8(ram::kTurbo, 0);
  return true;
}

// A word countdown as the program tests it; true when it reaches 0.
inline bool CountDownToZero(Arc& arc, const Ram& ram, uint32_t word) {
  // The word is lowered before it is tested: a start value of 6 gives true on the sixth call, and
  // 1 on the first. A word already at 0 wraps to 0xFFFF and gives false.
  const uint16_t old = ram.U16(word), now = uint16_t(old - 1);
  ram.Set16(word, now);
  arcade::SetCounterFlags(arc, old, now, Size::Word, false);
  return now == 0;
}

// The request sound at the stereo side that bit 0 of the request byte chooses.
inline void PlayRequestSound(Caller& call, Arc& arc, const Ram& ram, uint32_t with_bit0, uint32_t without) {
  // The sound number travels in D1, so it is loaded before the call whichever side is chosen.
  arc.SetDW(1, kRequestSound);
  call((ram.U8(ram::kSideRequest) & 1) ? with_bit0 : without);
}

}  // namespace side_requests_detail

// Needs no stack frame, since it calls no guest routine. The condition is set just when the
// request was taken; otherwise the flags from the request byte stand.
PPC_FUNC(Fight_CheckSideRequest) {
  using namespace side_requests_detail;
  Arc arc(base);
  if (TakeRequest(arc, Ram(arc, base), 0)) arcade::ReturnCondition(arc, 0, true);
}

PPC_FUNC(Fight_CheckSideRequestWithSound) {
  using namespace side_requests_detail;
  Caller call(ctx, base, addr::Fight_CheckSideRequestWithSound);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (!TakeRequest(arc, ram, kRequestSubStateWithSound)) return;
  // TakeRequest leaves the request byte as it was, so bit 0 can still be read here: set plays
  // right, clear plays left.
  PlayRequestSound(call, arc, ram, addr::SoundCmd_PlayRight, addr::SoundCmd_PlayLeft);
  arcade::ReturnCondition(arc, 0, true);
}

PPC_FUNC(Backdrop_ScrollStep) {
  using namespace side_requests_detail;
  Caller call(ctx, base, addr::Backdrop_ScrollStep);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // The plane object lies inside work RAM, so its guest address is the work RAM address plus an
  // offset; the vela loads and stores below need that full address.
  const uint32_t plane = ram.at() + ram::kBackdrop;
  arc.SetA(6, plane);
  int delta = 2;
  uint8_t byte24 = kPlaneForward;
  if (ram.U8(ram::kBackdropDirection) != 0) {
    byte24 = kPlaneBack;
    delta = -2;
  }
  vela::Store8(base, plane + kPlaneByte24, byte24);
  // The sum is cut to 16 bits, so x wraps: 0 with a step of -2 becomes 0xFFFE.
  vela::Store16(base, plane + kPlaneX, uint16_t(vela::Load16(base, plane + kPlaneX) + delta));
  vela::Store8(base, plane + kPlaneByte25, 0);
  vela::Store16(base, plane + kPlaneY, uint16_t(vela::Load16(base, plane + kPlaneY) + 1));
  // Comes after the stores, so the planes are updated from this step's position and not the last
  // one.
  call(addr::Fight_UpdateBackgroundPlanes);
}

// The named element's arguments are whatever the state dispatcher left in r3 and f1.
PPC_FUNC(Flow_StartTask36) {
  using namespace side_requests_detail;
  Caller call(ctx, base, addr::Flow_StartTask36);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // Has to stay the first guest call: its arguments are still in r3 and f1 from the caller, and
  // both are registers a call may overwrite.
  call(addr::UI_SetNamedElementScalar);
  call(addr::MoveListText_Set, {S(-1)});
  ram.Add16(ram::kSubState, 2);
  ram.Set16(ram::kScreenEffect, 0);
  // Task_Request is called with the task number in D0 and its parameter in D1, so both are loaded
  // after the earlier guest calls, which could change them.
  arc.SetDW(0, kTask36);
  arc.SetDW(1, kTask36Parameter);
  call(addr::Task_Request);
}

PPC_FUNC(Flow_CountdownThenTask36) {
  using namespace side_requests_detail;
  Caller call(ctx, base, addr::Flow_CountdownThenTask36);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // Each call before the end runs a scene pass, and the call that reaches 0 requests the task
  // instead. From 3 that is two passes, then the request.
  if (!CountDownToZero(arc, ram, ram::kCountdown0E)) {
    call(addr::Fight_RunScenePass);
    return;
  }
  ram.Add16(ram::kSubState, 2);
  ram.Set16(ram::kScreenEffect, 0);
  arc.SetDW(0, kTask36);
  arc.SetDW(1, kTask36Parameter);
  call(addr::TaskQueue_Push);
}

PPC_FUNC(Flow_ClearTotalsAndAdvance) {
  using namespace side_requests_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  // Mode 0 alone zeroes the totals; the sub-state and the mark below change in all modes.
  if (GameMode(base) == 0) {
    for (uint32_t total : kTotals) vela::Store32(base, GA(total), 0);
  }
  ram.Add16(ram::kSubState, 2);
  ram.Set8(ram::kTotalsCleared, kTotalsClearedMark);
}

PPC_FUNC(Flow_WaitFlag3A2) {
  using namespace side_requests_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  // A nonzero byte leaves the sub-state alone, so the same routine is due again the next time the
  // state is dispatched.
  if (ram.U8(ram::kFlowWait) == 0) ram.Add16(ram::kSubState, 2);
}

PPC_FUNC(Flow_CountdownToErrorPopup) {
  using namespace side_requests_detail;
  Caller call(ctx, base, addr::Flow_CountdownToErrorPopup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (!CountDownToZero(arc, ram, ram::kCountdown0E)) return;
  arc.SetDL(0, 0);
  ram.Set8(ram::kFlowStart, 0);
  // Clears the state words from the main state down to the step, so the flow starts over from its
  // outermost state.
  for (uint32_t word : {ram::kMainState, ram::kPhase, ram::kSubState, ram::kSubSubState, ram::kStep}) ram.Set16(word, 0);
  // Task_StopFromD0 takes its task from D0, so this load has to come after the clearing of D0's
  // low byte above.
  arc.SetDW(0, kStoppedTask);
  call(addr::Task_StopFromD0);
  vela::Store8(base, GA(kPopupByte), 0);
  vela::Store32(base, GA(kScreenCode), 0);
  call(addr::ErrorPopup_Show);
}

PPC_FUNC(Flow_BeginSideNotice) {
  using namespace side_requests_detail;
  Caller call(ctx, base, addr::Flow_BeginSideNotice);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  ram.Add16(ram::kSubState, 2);
  ram.Set16(ram::kNoticeTimer, kNoticeFrames);
  // Six calls of a CountDownToZero routine on this word use it up; Flow_CountdownToErrorPopup and
  // Flow_CountdownThenTask36 both count this same word.
  ram.Set16(ram::kCountdown0E, kNoticeCountdown);
  ram.Set16(ram::kCountdown12, 0);
  call(addr::Notice_DrawGridPair);
  for (uint16_t message : kNoticeMessages) {
    // D0 is loaded again on each pass because the call in between may change it.
    arc.SetDW(0, message);
    call(addr::Grid_SelectSource);
  }
  // The sides are the reverse of Fight_CheckSideRequestWithSound: here bit 0 set plays left and
  // clear plays right.
  PlayRequestSound(call, arc, ram, addr::SoundCmd_PlayLeft, addr::SoundCmd_PlayRight);
}

PPC_FUNC(Flow_WaitTaskThenReset) {
  using namespace side_requests_detail;
  Caller call(ctx, base, addr::Flow_WaitTaskThenReset);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // Despite the byte's name, a nonzero value keeps the flow waiting and 0 lets it go on.
  if (ram.U8(ram::kTaskDone) != 0) return;
  ram.Add16(ram::kSubState, 2);
  call(addr::ObjSystem_Reset);
}

}  // namespace guest
