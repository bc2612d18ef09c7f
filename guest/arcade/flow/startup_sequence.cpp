// The start-up sequence: the first mode handler, which runs one step of its own state machine per displayed
// frame until a step installs the next mode handler, and four of its steps.
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace startup_sequence_detail {

using namespace arcade::flow;

// These words belong to the start-up sequence alone. They count in steps of 1, unlike the work RAM
// state words, which step by 2.
constexpr uint32_t kState = 0x83CA6D44u, kSubState = 0x83CA6D46u, kSubStep = 0x83CA6D48u;
constexpr uint32_t kCountdown = 0x83CA6D50u, kHold = 0x83CA6D52u;
constexpr uint32_t kStepTable = 0x83A2D85Cu, kModeHandler = 0x83C1A820u;
constexpr uint32_t kClearedBytes[] = {0x83CA331Bu, 0x83CA331Au, 0x83CA2997u, 0x83CA2996u, 0x83CA297Fu,
                                      0x83CA297Eu, 0x83CA297Bu, 0x83CA297Au, 0x83CA2977u, 0x83CA2976u};
constexpr uint32_t kByte6CB2 = 0x83CA6CB2u;
constexpr uint32_t kWindowLongA = 0x83A25CDCu, kWindowLongB = 0x83A25CE0u, kWindowBlock = 0x83E09DD4u;
constexpr uint32_t kBlockPointer = 0x83E09E94u, kBlockSource = 0x83A2D6D8u, kBlockWords = 128;
constexpr uint32_t kLapTimer = 0x83E37FC8u;
constexpr uint32_t kFadeColour = 0xFF000000u;

uint16_t Word(const uint8_t* base, uint32_t address) { return vela::Load16(base, GA(address)); }
// Clears the sub-state but not kSubStep, so a step that used kSubStep has to reset it itself.
void NextState(uint8_t* base) {
  SetGlobal16(base, kState, uint16_t(Word(base, kState) + 1));
  SetGlobal16(base, kSubState, 0);
}
void NextSubStep(uint8_t* base) { SetGlobal16(base, kSubStep, uint16_t(Word(base, kSubStep) + 1)); }
void Fade(Caller& call, uint32_t frames, uint32_t towards) {
  call(addr::ServiceRecord_Set, {kFadeColour, frames, towards});
}

}  // namespace startup_sequence_detail

PPC_FUNC(Startup_ModeHandler) {
  using namespace startup_sequence_detail;
  Caller call(ctx, base, addr::Startup_ModeHandler);
  StackFrame<0x60> frame(ctx, base);
  for (const uint32_t byte : kClearedBytes) SetGlobal8(base, byte, 0);
  const uint32_t block = GA(kWindowBlock);
  SetGlobal32(base, kWindowLongA, block | 0xA0000000u);
  // Keeps the low 24 bits of the address and multiplies them by 8, which always fits in 32 bits:
  // 0xE09DD4 gives 0x0704EEA0.
  SetGlobal32(base, kWindowLongB, (block & 0x00FFFFFFu) << 3);
  SetGlobal16(base, kSubState, 0);
  SetGlobal16(base, kState, 0);
  SetGlobal16(base, kSubStep, 0);
  SetGlobal8(base, kByte6CB2, 0);
  const uint32_t self = GA(addr::Startup_ModeHandler);
  // Runs for as long as the handler global still holds this routine's own address. It is tested
  // after the frame pump, so a step that installs another handler still gets its frame shown.
  while (Global32(base, kModeHandler) == self) {
    // The state word is read afresh on each pass and picks a 4-byte table entry. There is no range
    // check, so each state set by a step needs its entry.
    call.At(vela::Load32(base, GA(kStepTable) + 4u * Word(base, kState)));
    call(addr::FramePump_Run, {1});
  }
}

PPC_FUNC(Startup_StepCountdownToState2) {
  using namespace startup_sequence_detail;
  Caller call(ctx, base, addr::Startup_StepCountdownToState2);
  StackFrame<0x60> frame(ctx, base);
  const uint16_t left = uint16_t(Word(base, kCountdown) - 1);
  SetGlobal16(base, kCountdown, left);
  // The word is tested as signed, so the step ends when it passes below zero: a countdown of 3
  // takes four calls, through 2, 1 and 0 to -1.
  if (int16_t(left) >= 0) return;
  SetGlobal16(base, kState, 2);
  SetGlobal16(base, kCountdown, 0);
  call(addr::Arcade_ClearVideoRam);
  // The countdown is 0 while the video RAM is cleared and becomes 1 only afterwards, ready for
  // state 2.
  SetGlobal16(base, kCountdown, 1);
  const uint32_t block = Global32(base, kBlockPointer);
  // Copies 128 halfwords, 256 bytes, to wherever the block pointer leads after the clear.
  for (uint32_t i = 0; i < kBlockWords; ++i)
    vela::Store16(base, block + 2 * i, vela::Load16(base, GA(kBlockSource) + 2 * i));
}

PPC_FUNC(Startup_StepResetVideoWords) {
  using namespace startup_sequence_detail;
  Caller call(ctx, base, addr::Startup_StepResetVideoWords);
  StackFrame<0x60> frame(ctx, base);
  // The state moves on first, so this step runs once. The video words are written after the clear.
  NextState(base);
  call(addr::Timer_LapSeconds, {GA(kLapTimer)});
  call(addr::Arcade_ClearVideoRam);
  const WorkRam ram(base);
  ram.Set16(0x4E, 0x0B43);
  ram.Set16(0x54, 0x4630);
  ram.Set16(0x318, 0xE000);
  ram.Set16(0x32, 0x0100);
}

PPC_FUNC(Startup_StepGoToState8) {
  using namespace startup_sequence_detail;
  SetGlobal16(base, kState, 8);
  SetGlobal16(base, kSubState, 0);
}

PPC_FUNC(Startup_StepPresentationSequence) {
  using namespace startup_sequence_detail;
  Caller call(ctx, base, addr::Startup_StepPresentationSequence);
  StackFrame<0x60> frame(ctx, base);
  // Lets a hold run out below zero, then starts the fade and moves on: a hold of 1 passes one call
  // and acts on the second. It leaves the hold at 0, so sub-step 5 must set it again for sub-step
  // 7.
  auto hold_over = [&]() {
    const uint16_t left = uint16_t(Word(base, kHold) - 1);
    SetGlobal16(base, kHold, left);
    if (int16_t(left) >= 0) return;
    Fade(call, 16, 1);
    NextSubStep(base);
    SetGlobal16(base, kHold, 0);
  };
  switch (Word(base, kSubStep)) {
    case 0:
      call(addr::NativeSvc_ResetWindows);
      call(addr::ArcadeData_LoadFile, {3});
      call(addr::ServiceRecord_Reset);
      Fade(call, 1, 1);
      NextSubStep(base);
      SetGlobal16(base, kHold, 1);
      break;
    case 1:
      Fade(call, 16, 0);
      call(addr::NativeObj_StartEffectTask, {120});
      NextSubStep(base);
      break;
    case 2:
    case 4:
    case 6:
    case 8:
      // The even sub-steps from 2 to 8 wait here until the record's word reads 0, so each fade
      // started by the sub-step before is finished first.
      if (call(addr::ServiceRecord_GetWord12) == 0) NextSubStep(base);
      break;
    case 3:
    case 7:
      hold_over();
      break;
    case 5:
      Fade(call, 16, 0);
      call(addr::NativeSvc_ResetWindows);
      call(addr::NativeObj_StartEffectTask, {126});
      NextSubStep(base);
      SetGlobal16(base, kHold, 1);
      break;
    case 9:
      NextState(base);
      // NextState leaves kSubStep at 9, so it is reset here for the next use.
      SetGlobal16(base, kSubStep, 0);
      call(addr::NativeSvc_ResetWindows);
      call(addr::ArcadeData_LoadFile, {5});
      break;
    default:
      break;
  }
  // These updates run on every call, the waiting sub-steps included; without them the waits would
  // have nothing driving them within this step.
  call(addr::ServiceRecord_Update);
  call(addr::NativeSvc_StepRecord3328, {0});
  call(addr::NativeObj_FloatUpdate, {0});
}

}  // namespace guest
