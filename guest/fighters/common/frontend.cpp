// The arcade program's reset with the side assignment, and the native front end it runs: a notice screen
// that fades in, waits (a press cuts it short after a brief lock), fades out and holds black, with the
// restart that sets the front end up again and the mode row it loads.
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/fight/fight.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace frontend_detail {

using arcade::fight::Byte;
using arcade::fight::SetByte;

// Steps a notice screen through timed stages and drives the arcade reset around it.
// FrontEndRunStep dispatches on a global step byte, which a stage advances when it is done, so the
// following run takes the next table entry. The stages share one timer: the notice sets it, and
// the wait reloads it for the black hold. ArcadeResetSequence keeps a step word of its own in the
// work RAM, runs the front end from its second step and afterwards clears that word along with the
// side setup.
inline constexpr uint32_t kStepByte = 0x83C9FDEFu, kSteps = 0x83A28240u;
inline constexpr uint32_t kStepTimer = 0x83CA2920u, kInputLock = 0x83CA291Cu, kStepRun = 0x83CA6CB2u;
inline constexpr uint32_t kModeByte = 0x83CA085Eu, kModeRows = 0x83CD5158u, kModeRow = 0x83CA6D2Cu;
// The row copy fills the eight bytes directly below kRowCleared.
inline constexpr uint32_t kModeRowSize = 8, kRowCleared = 0x83CA6D34u, kRowMaskFlag = 0x83CA6D35u;
inline constexpr uint32_t kModeMask = 0x83CD516Eu;
inline constexpr uint32_t kRestartFlag = 0x83C9FF1Eu;
inline constexpr uint32_t kRestartCleared[] = {0x83C9FF1Bu, 0x83C9FF1Au, 0x83C9FF19u, 0x83C9FF0Bu,
                                               0x83C9FF0Au, 0x83C9FEF3u, 0x83C9FEF2u};
inline constexpr uint32_t kPendingText = 0x83C9FF2Au;
inline constexpr uint32_t kPendingCleared[] = {0x83C9FF2Au, 0x83C9FFCBu, 0x83C9FFE6u, 0x83C9F0DEu};
inline constexpr uint32_t kFullRestartBytes[] = {0x83CA07D7u, 0x83CA07D6u, 0x83CA07D3u, 0x83CA07D2u};
// Paired by index with kFullRestartBytes, so both arrays must keep the same order and length.
inline constexpr uint8_t kFullRestartValues[] = {1, 2, 2, 1};
inline constexpr uint16_t kNoticeFrames = 600, kNoticeLock = 60, kBlackFrames = 70;
inline constexpr uint64_t kBlack = 0xFF000000u, kFadeFrames = 10;
inline constexpr uint64_t kNoticeObject = 43;
inline constexpr uint32_t kSideSelect = 0x3A2, kSideRequest = 0x490;

// The reset sequence.
inline constexpr uint32_t kStep = 0x08, kFrontEndStep = 0x14, kSpeedEnable = 0x50B, kTurbo = 0x39F;
inline constexpr uint32_t kControlMode = 0x397, kByte492 = 0x492, kStage = 0x480, kMatchCounter = 0x482;
inline constexpr uint32_t kResetByte = 0x83CA6C9Fu;
inline constexpr uint32_t kClearedWords[] = {0x04, 0x16, 0x12, 0x0E, 0x0A, 0x06, 0x14, 0x10, 0x0C, 0x08};
inline constexpr uint8_t kBothSides = 3;
inline constexpr uint32_t kSideIndex = 0x381, kByte384 = 0x384, kByte3A9 = 0x3A9, kOpponent = 0x39E;
inline constexpr uint32_t kSumSources[] = {0x83CA0BA8u, 0x83CA0BACu, 0x83CA0BB0u, 0x83CA0BB4u, 0x83CA0BB8u};
inline constexpr uint32_t kSumCopies[] = {0x83CA0BA4u, 0x83CA0BA0u, 0x83CA0B9Cu};
inline constexpr uint64_t kReleaseAll = 0xFFFFFFFFFFFFFFFFull;

inline void Advance(uint8_t* base) { SetByte(base, kStepByte, uint8_t(Byte(base, kStepByte) + 1)); }
// Decrements first and returns the new value: a count of 1 returns 0, while a count of 0 would
// wrap to 65535. A counter must therefore be loaded, or tested for 0, before it is counted.
inline uint16_t CountDown(uint8_t* base, uint32_t at) {
  const uint16_t left = uint16_t(vela::Load16(base, GA(at)) - 1);
  vela::Store16(base, GA(at), left);
  return left;
}

// Runs the current step first, then the updates that follow every step whichever one it was.
void FrontEndRunStep(Caller& call, uint8_t* base) {
  SetByte(base, kStepRun, 1);
  // The step byte is read as signed and scaled by the four bytes of an entry: step 2 calls the
  // entry at offset 8.
  arcade::DispatchInTable(call, base, {kSteps, 0}, 4 * int32_t(int8_t(Byte(base, kStepByte))));
  call(addr::NativeSvc_StepRecord3328, {0});
  call(addr::NativeSvc_StepRecord3328, {1});
  call(addr::NativeObj_FloatUpdate, {0});
  call(addr::NativeObj_FloatUpdate, {1});
  call(addr::ArcadeData_Initialize);
  call(addr::ServiceRecord_Update);
}

// Advances at once, so this setup runs a single time and the next run goes to the following step.
void FrontEndStepStartNotice(Caller& call, uint8_t* base) {
  Advance(base);
  call(addr::NativeObj_SetStateBytes, {kNoticeObject});
  call(addr::NativeObj_StartTask);
  vela::Store16(base, GA(kStepTimer), kNoticeFrames);
  vela::Store16(base, GA(kInputLock), kNoticeLock);
  call(addr::ServiceRecord_Set, {kBlack, kFadeFrames, 0});
  call(addr::SoundCmd_Play215);
}

void FrontEndStepWaitNotice(Caller& call, uint8_t* base) {
  // The lock is tested for 0 before it is counted, so it does not wrap once it has run out. From
  // 60, the first 59 calls return here and the 60th goes on to the timer below in the same call.
  if (vela::Load16(base, GA(kInputLock)) != 0 && CountDown(base, kInputLock) != 0) return;
  // The timer does not move during the lock, so with no press the notice ends on call 659: 59
  // locked calls, then 600 counts. The second helper is asked only if the first returns 0, and
  // neither is asked once the timer is out.
  if (CountDown(base, kStepTimer) != 0 && call(addr::NativeSvc_CallSelectHelper) == 0 &&
      call(addr::NativeSvc_Forward1F28) == 0) {
    return;
  }
  Advance(base);
  call(addr::ServiceRecord_Set, {kBlack, kFadeFrames, 1});
  // Replaces whatever is left of the notice time. The 70 counts start together with the fade, so
  // the fade uses up part of them.
  vela::Store16(base, GA(kStepTimer), kBlackFrames);
  call(addr::SoundCmd_SendFF06With888);
}

// Waits on the timer that the notice step loaded and moves on at the call that brings it to 0.
void FrontEndStepHoldFade(Caller& call, uint8_t* base) {
  if (CountDown(base, kStepTimer) != 0) return;
  Advance(base);
  call(addr::FrontEnd_ClearPendingText);
}

void FrontEndClearPendingText(uint8_t* base) {
  // The tested byte is also among those cleared, so a second call does nothing until it is set
  // again.
  if (Byte(base, kPendingText) == 0) return;
  for (uint32_t at : kPendingCleared) SetByte(base, at, 0);
}

}  // namespace frontend_detail

PPC_FUNC(FrontEnd_Restart) {
  using namespace frontend_detail;
  Caller call(ctx, base, addr::FrontEnd_Restart);
  StackFrame<0x60> frame(ctx, base);
  // Read before the first call, since r3 also carries the arguments and results of calls.
  const bool full = ctx.r3.u32 != 0;
  const uint32_t ram = vela::Load32(base, GA(arcade::work_ram::kBaseWord));
  const uint8_t mode = Byte(base, kModeByte);
  // Both side bytes take the mode here; the last step of ArcadeResetSequence later overwrites them
  // with 3.
  vela::Store8(base, ram + kSideSelect, mode);
  vela::Store8(base, ram + kSideRequest, mode);
  call(addr::FrontEnd_ClearBytes);
  SetByte(base, kRestartFlag, 1);
  for (uint32_t at : kRestartCleared) SetByte(base, at, 0);
  // A partial restart ends here: it loads no files or mode row and leaves the continuation alone.
  if (!full) {
    call(addr::NativeSvc_CallTranslated);
    return;
  }
  call(addr::SoundCmd_SendFF06With888);
  call(addr::ArcadeData_LoadFile, {0});
  call(addr::ArcadeData_LoadFile, {2});
  for (int i = 0; i < 4; ++i) SetByte(base, kFullRestartBytes[i], kFullRestartValues[i]);
  call(addr::FrontEnd_LoadModeRow);
  call(addr::Task_SetContinuation, {GA(addr::FrontEnd_Continuation)});
}

namespace frontend_detail {

void FrontEndLoadModeRow(uint8_t* base) {
  const int8_t mode = int8_t(Byte(base, kModeByte));
  SetByte(base, kRowCleared, 0);
  // The flag is 1 when the mode shares no bit with the mask byte, and 0 when it shares at least
  // one.
  SetByte(base, kRowMaskFlag, (uint8_t(mode) & Byte(base, kModeMask)) == 0 ? 1 : 0);
  // Two modes share a row, as the lowest bit is shifted out: modes 4 and 5 both use row 2, at
  // offset 16.
  const uint32_t row = GA(kModeRows) + uint32_t(int32_t(kModeRowSize) * (mode >> 1));
  for (uint32_t i = 0; i < kModeRowSize; ++i) SetByte(base, kModeRow + i, vela::Load8(base, row + i));
}

// Adds five longs and divides by 10, with 5 added first to round a positive sum to the nearest: 44
// gives 4 and 45 gives 5. The additions wrap on overflow.
void ArcadeStoreSumTenth(Caller& call, uint8_t* base) {
  int32_t sum = 0;
  for (uint32_t at : kSumSources) sum = WrapAdd(sum, int32_t(vela::Load32(base, GA(at))));
  const int32_t tenth = WrapDiv(WrapAdd(sum, 5), 10);
  for (uint32_t at : kSumCopies) vela::Store32(base, GA(at), uint32_t(tenth));
  call(addr::NativeSvc_CallTranslated);
}

// One step per call on the work RAM word +0x08: reset, the front-end step, then the side assignment.
void ArcadeResetSequence(Caller& call, uint8_t* base) {
  Arc arc(base);
  const uint32_t ram = vela::Load32(base, GA(arcade::work_ram::kBaseWord));
  const auto pump = [&] { call(addr::FramePump_Run, {1}); };
  // Reads the word again instead of using the value switched on, so a change made during a pumped
  // frame is kept.
  const auto step_up = [&] { vela::Store16(base, ram + kStep, uint16_t(vela::Load16(base, ram + kStep) + 1)); };
  switch (int16_t(vela::Load16(base, ram + kStep))) {
    case 0:
      call(addr::NativeObj_Reset);
      // Stays 1 through the front-end step and is cleared in step 2.
      SetByte(base, kResetByte, 1);
      vela::Store8(base, ram + kSpeedEnable, 0);
      vela::Store8(base, ram + kTurbo, 0);
      call(addr::NetMatch_SetLatch);
      call(addr::ObjSystem_Reset);
      call(addr::Arcade_ClearVideoRam);
      pump();
      step_up();
      call(addr::ServiceRecord_Reset);
      call(addr::NativeSvc_ResetWindows);
      break;
    case 1:
      // The front end runs only if its own word is nonzero, but the sequence moves on either way.
      if (vela::Load16(base, ram + kFrontEndStep) != 0) call(addr::FrontEnd_RunStep);
      step_up();
      break;
    case 2: {
      call(addr::Arcade_StoreSumTenth);
      SetByte(base, kResetByte, 0);
      call(addr::ObjSystem_Reset);
      // The list includes the sequence's own step word, so the next call starts again at step 0,
      // and the word that lets the front end run.
      for (uint32_t word : kClearedWords) vela::Store16(base, ram + word, 0);
      vela::Store8(base, ram + kByte492, 0);
      vela::Store16(base, ram + kStage, 0);
      vela::Store16(base, ram + kMatchCounter, 0);
      vela::Store8(base, ram + kTurbo, 0);
      vela::Store8(base, ram + kControlMode, 0);
      vela::Store8(base, ram + kSideRequest, kBothSides);
      vela::Store8(base, ram + kSideSelect, kBothSides);
      const uint32_t side1 = ram + arcade::work_ram::kPlayerSide0, side2 = ram + arcade::work_ram::kPlayerSide1;
      for (int side : {0, 1}) {
        const uint32_t p = side ? side2 : side1;
        arc.SetA(6, p);
        arc.SetA(0, side ? side1 : side2);
        vela::Store8(base, p + kSideIndex, uint8_t(side));
        vela::Store8(base, p + kByte384, 0);
        vela::Store8(base, p + kByte3A9, 1);
      }
      arc.SetA(0, side2);
      // The link is a 16-bit word, so only the low half of the other side's address is stored.
      // Both links are written before the next frame is pumped.
      vela::Store16(base, side1 + kOpponent, uint16_t(side2));
      arc.SetA(0, side1);
      vela::Store16(base, side2 + kOpponent, uint16_t(side1));
      pump();
      pump();
      call(addr::ArcadeData_LoadFile, {kReleaseAll});
      pump();
      pump();
      call(addr::ErrorPopup_Update);
      break;
    }
    // Any other step value leaves everything as it is.
    default:
      break;
  }
}

}  // namespace frontend_detail

// A LEAF entry takes a function with only the base pointer, which makes no guest calls; a ROUTINE
// entry also passes the Caller.
PUGIL_FIGHTER_LEAF(FrontEnd_ClearPendingText, frontend_detail::FrontEndClearPendingText)
PUGIL_FIGHTER_ROUTINE(Arcade_StoreSumTenth, frontend_detail::ArcadeStoreSumTenth)
PUGIL_FIGHTER_ROUTINE(FrontEnd_StepStartNotice, frontend_detail::FrontEndStepStartNotice)
PUGIL_FIGHTER_ROUTINE(FrontEnd_StepWaitNotice, frontend_detail::FrontEndStepWaitNotice)
PUGIL_FIGHTER_ROUTINE(FrontEnd_StepHoldFade, frontend_detail::FrontEndStepHoldFade)
PUGIL_FIGHTER_ROUTINE(FrontEnd_RunStep, frontend_detail::FrontEndRunStep)
PUGIL_FIGHTER_LEAF(FrontEnd_LoadModeRow, frontend_detail::FrontEndLoadModeRow)
PUGIL_FIGHTER_ROUTINE(Arcade_ResetSequence, frontend_detail::ArcadeResetSequence)

}  // namespace guest
