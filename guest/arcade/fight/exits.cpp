// Leaving a fight after its closing screen effect (online, to the results, to sub-state 10, or through a
// task), entering main state 2 with the players' set-up bytes, and the timed screen with the match counters.
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace exits_detail {

using namespace arcade::fight;
using arcade::Size;

inline constexpr uint32_t kClearedFirst = 0x83E09DB0u;
// These are the three bytes that Match_SetUpFight sets to 1 as kSetUpFlags, so a change to one
// list has to be made in the other.
inline constexpr uint32_t kFlagChainA[] = {0x83C1A2DFu, 0x83C1A2E1u, 0x83C1A2E0u};
inline constexpr uint32_t kFlagChainB[] = {0x83C1A2E2u, 0x83C1A2E5u, 0x83C1A2E4u};
inline constexpr uint32_t kScreenCode = 0x83A2130Cu, kWordCleared = 0x83BE849Cu, kWordA000 = 0x83C19DE0u;
inline constexpr uint32_t kResultsScreen = 10;
inline constexpr uint16_t kValueA000 = 0xA000;
inline constexpr uint32_t kCueName = 0x820064ECu, kHookName = 0x820064CCu;
inline constexpr uint32_t kInputObject = 0x8480BD30u;
// Both values are absolute and replace the step of 2 that Match_ExitAfterEffect has already added
// to the sub-state.
inline constexpr uint16_t kOnlinePhase = 14, kRequestSubState = 10;
inline constexpr uint16_t kExitBackground = 18;
inline constexpr uint16_t kExitVideo4E = 0x09C1, kExitVideo54 = 0x4650, kExitVideo56 = 0x0004, kExitDisplay = 0xE000;
inline constexpr uint32_t kLimitEnded = 0x546, kSkipScene = 0x38C, kPlayerByte380 = 0x380;
inline constexpr uint32_t kCameraX = 0xF88, kCameraY = 0xF8C;
inline constexpr uint16_t kBackdropX = 0x0020;
inline constexpr uint16_t kExitVoice = 0x36, kExitTask = 2;
inline constexpr uint8_t kPortBits[] = {0x02, 0x04, 0x08, 0x10};

inline constexpr uint16_t kEnterWait = 5;
// kSideSelect is a work RAM offset, the byte fight.h calls kFlowWait. The other three are offsets
// in a player record, so kSetUp3A9 is not kFlowStart, and kKeptPalette is not ram::kKeptPalette.
inline constexpr uint32_t kSideSelect = 0x3A2, kFinished = 0x383, kSetUp3A9 = 0x3A9, kKeptPalette = 0x3B2;
inline constexpr uint32_t kVersion = 0x3B6;

inline constexpr uint32_t kMatchCounter = 0x482, kStageFlagCopy = 0x4B7, kInputSide = 0x4B1;
inline constexpr uint32_t kLongHold = 0x501, kHoldCounter = 0x502;
inline constexpr uint16_t kClearStage = 32, kTimedFrames = 180, kSecondFrames = 300;
inline constexpr uint32_t kSecondCountdown = 0x83CA6C98u;
inline constexpr uint8_t kBothPads = 3, kLongHoldFrames = 240;
inline constexpr uint16_t kButtonMask = 0x0770, kTimedTask = 0x0C1C;

// Leaves the flags of the tested word in the register state as well as returning the answer. A
// zero word means the effect has not finished.
inline bool EffectDone(Arc& arc, const Ram& ram) {
  arcade::SetResultFlags(arc, ram.U16(ram::kScreenEffect), Size::Word);
  return !arcade::Equal(arc);
}

}  // namespace exits_detail

PPC_FUNC(Match_RunIfEffectDone) {
  using namespace exits_detail;
  Caller call(ctx, base, addr::Match_RunIfEffectDone);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (EffectDone(arc, Ram(arc, base))) call(addr::Match_EnterState12);
}

// Polled until the effect word is nonzero. The shared clean-up then runs once, and one of four
// endings follows: online, limit ended in mode 1, limit ended in another mode, or the ordinary
// task request.
PPC_FUNC(Match_ExitAfterEffect) {
  using namespace exits_detail;
  Caller call(ctx, base, addr::Match_ExitAfterEffect);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (!EffectDone(arc, ram)) return;
  vela::Store8(base, GA(kClearedFirst), 0);
  for (uint32_t at : kFlagChainA) vela::Store8(base, GA(at), 0);
  for (uint32_t at : kFlagChainB) vela::Store8(base, GA(at), 0);
  vela::Store32(base, GA(kScreenCode), kResultsScreen);
  vela::Store16(base, GA(kWordCleared), 0);
  // A provisional step: the online ending overwrites it with 0 and the second limit ending with
  // 10. The other two endings keep it.
  ram.Add16(ram::kSubState, 2);
  call(addr::SoundCmd_SendFF00);
  call(addr::ObjSystem_Reset);
  if (GameMode(base) == kModeOnline) {
    call(addr::Audio_PlayCueById, {call(addr::HashName, {GA(kCueName)})});
    ram.Set16(ram::kMainState, 2);
    ram.Set16(ram::kPhase, kOnlinePhase);
    for (uint32_t word : {ram::kSubState, ram::kSubSubState, ram::kStep, ram::kState14}) ram.Set16(word, 0);
    return;
  }
  ram.Set16(ram::kBackground, kExitBackground);
  call(addr::Fight_ApplyGlobal49A);
  call(addr::Match_SumWord49A);
  call(addr::VideoRam_WriteCells);
  arc.SetDL(0, 0);
  for (uint32_t word : {ram::kDisplayWord34, ram::kDisplayWord36, uint32_t(0x30), kCameraX, kCameraY}) ram.Set16(word, 0);
  ram.Set16(ram::kVideoWord4E, kExitVideo4E);
  ram.Set16(ram::kVideoWord54, kExitVideo54);
  ram.Set16(ram::kVideoWord56, kExitVideo56);
  ram.Set16(ram::kDisplayFlags, kExitDisplay);
  call(addr::FighterArt_ApplyState, {3});
  arcade::SetResultFlags(arc, ram.U8(kLimitEnded), Size::Byte);
  if (ram.U8(kLimitEnded) != 0 && GameMode(base) == kModeOneBoth) {
    call(addr::Results_UpdateSelectState);
    // Gathers one bit per side from its user index. Indexes 0 and 2 give 0x02 | 0x08 = 0x0A. An
    // index of 4 or more adds nothing, which also keeps the lookup inside kPortBits.
    uint8_t mask = 0;
    for (int side : {0, 1}) {
      const uint32_t port = vela::Load32(base, GA(kSidePorts[side]));
      if (port < 4) mask = uint8_t(mask | kPortBits[port]);
    }
    call(addr::UserInput_SetActiveMask, {vela::Load32(base, GA(kInputObject)), mask});
    call(addr::CallRegisteredHook, {call(addr::HashName, {GA(kHookName)}), 0, 0});
    call(addr::Grid_MapPositions);
    return;
  }
  if (ram.U8(kLimitEnded) != 0) {
    ram.Set16(ram::kSubState, kRequestSubState);
    arc.SetDL(0, 0);
    // Round_Begin skips the start-button check for a side whose byte here is zero.
    for (int side : {0, 1}) ram.SetPlayer8(side, kPlayerByte380, 0);
    arcade::SetResultFlags(arc, ram.U8(kSkipScene), Size::Byte);
    if (ram.U8(kSkipScene) == 0) call(addr::Fight_NextStageSetUp);
    return;
  }
  ram.Set8(ram::kRoundOver, 0);
  ram.Set8(ram::kTurbo, 0);
  const uint32_t backdrop = ram.at() + ram::kBackdrop;
  arc.SetA(6, backdrop);
  // The fight set-up stores 0 and 0x20 in these two words; the exit stores 0x20 and 0. A6 already
  // holds the object's address for the plane update.
  vela::Store16(base, backdrop + 0x08, kBackdropX);
  vela::Store16(base, backdrop + 0x0C, 0);
  call(addr::BackgroundPlanes_Update21);
  vela::Store16(base, GA(kWordA000), kValueA000);
  call(addr::Fight_SpawnObjectsBy4B1);
  call(addr::Versus_SetUpPortraits);
  call(addr::Versus_ScreenRoutine);
  arc.SetDW(0, kExitTask);
  arc.SetDL(1, kExitTask);
  call(addr::Task_Request);
  // D0 carries the task number until Task_Request has been called, so the voice number may be
  // loaded only afterwards.
  arc.SetDW(0, kExitVoice);
  call(addr::SoundCmd_PlayVoice5000);
}

// A nonzero kTaskDone means the wait is still on: the routines that start a task set it to 1, and
// this step holds until it reads zero. The count of 5 stored here is the one MainState_Enter2 runs
// down.
PPC_FUNC(MainState_WaitTaskThenReset) {
  using namespace exits_detail;
  Caller call(ctx, base, addr::MainState_WaitTaskThenReset);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (ram.U8(ram::kTaskDone) != 0) return;
  ram.Add16(ram::kSubSubState, 2);
  call(addr::SoundCmd_SendFF01);
  ram.Set16(ram::kCountdown0E, kEnterWait);
  ram.Set8(ram::kRoundOver, 0);
  call(addr::VideoRam_ClearPlanes);
  call(addr::ObjSystem_Reset);
}

PPC_FUNC(MainState_Enter2) {
  using namespace exits_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  // The count is tested as signed. From 5, the first four calls return and the fifth goes on; a
  // count already at 0 becomes -1 and goes on at once.
  const int16_t left = int16_t(ram.U16(ram::kCountdown0E) - 1);
  ram.Set16(ram::kCountdown0E, uint16_t(left));
  if (left > 0) return;
  ram.Set16(ram::kMainState, 2);
  ram.Set16(0x02, 0);
  // Five long writes clear 0x04 to 0x17. That takes in the phase and sub-state words and also the
  // countdowns between them, including the one just used.
  for (uint32_t off = 0x04; off <= 0x14; off += 4) ram.Set32(off, 0);
  const uint8_t pad_side = vela::Load8(base, GA(kPadSideByte));
  // Turns the side number into a bit: 0 gives 1 and 1 gives 2. The shift is kept below 32, and the
  // same value is then posted as the side request.
  ram.Set8(kSideSelect, uint8_t(1u << (pad_side & 31)));
  ram.Set8(ram::kSideRequest, ram.U8(kSideSelect));
  ram.SetPlayer8(0, player::kSideActive, pad_side == 0 ? 1 : 0);
  ram.SetPlayer8(1, player::kSideActive, pad_side != 0 ? 1 : 0);
  ram.SetPlayer8(0, kFinished, 0);
  ram.SetPlayer8(1, kFinished, 0);
  for (int side : {0, 1}) {
    for (uint32_t off : {kVersion, player::kExtraFighter, player::kPalette, kKeptPalette}) ram.SetPlayer8(side, off, 0);
  }
  for (int side : {0, 1}) ram.SetPlayer8(side, kSetUp3A9, 1);
  for (int side : {0, 1}) ram.SetPlayer8(side, kPlayerByte380, 0);
}

PPC_FUNC(Match_AdvanceWithCounts) {
  using namespace exits_detail;
  Caller call(ctx, base, addr::Match_AdvanceWithCounts);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  ram.Add16(ram::kSubSubState, 2);
  // A match is counted only with the stage flag clear and a control mode other than 3. The flag is
  // copied and the stage updated in either case.
  if (ram.U8(ram::kStageFlag) == 0 && ram.U8(ram::kControlMode) != kBothPads) {
    ram.Add16(kMatchCounter, 1);
    call(addr::Round_StepCounter4BE);
  }
  ram.Set8(kStageFlagCopy, ram.U8(ram::kStageFlag));
  call(addr::Stage_UpdateFromWords);
  // The stage is read after Stage_UpdateFromWords, so a stage number changed by that call is the
  // one compared with 32.
  if (ram.U16(ram::kStage) == kClearStage) call(addr::Match_StartClearSequence);
}

PPC_FUNC(TimedScreen_Begin) {
  using namespace exits_detail;
  Caller call(ctx, base, addr::TimedScreen_Begin);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // While the byte set by Round_WaitPhase5 is still nonzero, the counters stay untouched and the
  // same step comes round again. The scroll, object and helper calls run on either path.
  if (ram.U8(ram::kPhase5Reached) == 0) {
    ram.Add16(ram::kSubSubState, 2);
    ram.Set16(ram::kCountdown0E, kTimedFrames);
    vela::Store16(base, GA(kSecondCountdown), kSecondFrames);
    ram.Set8(kLongHold, 0);
    ram.Set8(kHoldCounter, 0);
  }
  call(addr::Backdrop_ScrollStep);
  call(addr::ObjPool_Run);
  call(addr::Match_RunFrameHelpers);
}

PPC_FUNC(TimedScreen_WaitOrHold) {
  using namespace exits_detail;
  Caller call(ctx, base, addr::TimedScreen_WaitOrHold);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  const int side = ram.U8(kInputSide) != 0 ? 1 : 0;
  arc.SetDW(0, vela::Load16(base, ram.Player(side) + player::kButtons));
  arc.SetDB(1, ram.U8(kHoldCounter));
  // Cleared before the buttons are tested, so one frame without a masked button restarts the hold.
  // With a count of 7, buttons 0x0100 store 8, while 0x0008 falls outside the mask and leaves 0.
  ram.Set8(kHoldCounter, 0);
  arc.SetDW(0, uint16_t(arc.DW(0) & kButtonMask));
  if (arc.DW(0) != 0) {
    arc.SetDB(1, uint8_t(arc.DB(1) + 1));
    ram.Set8(kHoldCounter, arc.DB(1));
  }
  // Fight_RunIntroStep counts down this same global word. Started at 300 beside the 180-frame
  // count, it still has 120 left when that one runs out.
  const int16_t second = int16_t(vela::Load16(base, GA(kSecondCountdown)) - 1);
  vela::Store16(base, GA(kSecondCountdown), uint16_t(second));
  if (second <= 0) call(addr::DebugOutputSink);
  const uint16_t left = ram.CountDown16(ram::kCountdown0E);
  if (left == 0) {
    if (ram.U8(ram::kStageFlag) != 0 && ram.U8(kHoldCounter) >= kLongHoldFrames) ram.Set8(kLongHold, 1);
    ram.Add16(ram::kSubSubState, 2);
    call(addr::Arcade_RunNativeRoutine);
    // Set before the push, so a step that waits on this byte cannot pass before the task has been
    // queued.
    ram.Set8(ram::kTaskDone, 1);
    arc.SetDW(0, kTimedTask);
    arc.SetDL(1, 1);
    call(addr::TaskQueue_Push);
    return;
  }
  call(addr::Fight_CheckSideRequest);
  // Fight_CheckSideRequest answers through the register state. A nonzero answer skips this frame's
  // scroll, object and helper calls but leaves the sub-sub-state where it is.
  if (arc.FR() != 0) {
    ram.Set8(kLongHold, 0);
    call(addr::Grid_Fill200);
    call(addr::Match_SetFlags416);
    return;
  }
  call(addr::Backdrop_ScrollStep);
  call(addr::ObjPool_Run);
  call(addr::Match_RunFrameHelpers);
}

}  // namespace guest
