// The small sprite tasks that point at the player's choice on the native screens: the option cursor of a
// message window, a selection cursor that follows a byte through a table of positions, and the pair of
// selector sprites, the second of which posts a blink request when the select button is pressed.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_screens/native_screens.h"
#include "guest/presentation/native_screens/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_native_screens::window_cursors {

// Option positions: the y of option k (two lie before the selection positions); selection positions:
// 12-byte (x, y, depth bias) entries (two lie before the window's routine tables).
constexpr uint32_t kOptionPositions = 0x83A246BCu;  // two options
constexpr uint32_t kSelectionPositions = 0x83A246C4u;  // two 12-byte entries

// The option cursor.
constexpr uint32_t kCursorX = 0x82000CD8u, kCursorDepth = 0x82000AA0u, kCursorAlpha = 0x82000A30u;
constexpr uint32_t kCursorColour = 0x82004A48u;
constexpr uint16_t kOptionCursorSprite = 1;
constexpr int16_t kConfirmBlinkFrames = 16;
constexpr uint32_t kPulseAngleShift = 11;

// The selector sprites: x, y and sprite of each; the word that lets the select button count.
constexpr uint32_t kSelectorX[2] = {0x82000AE8u, 0x82003508u}, kSelectorY[2] = {0x820034F8u, 0x82000AE4u};
constexpr uint16_t kSelectorSprite[2] = {28, 27};
constexpr uint32_t kSelectEnable = 0x83CA28FEu;
constexpr int8_t kSelectBlinkFrames = 16;
constexpr int8_t kSelectorCount = 2, kLastSelectorValue = 2;
constexpr RoutineTable kSelectorStates{0x83A247A0u, kTaskState, kUnbounded};

// Option cursor sub-states and the selection cursor's states.
enum : uint8_t { kWaitOpen, kShown, kConfirmed, kConfirmedToo };
enum : uint8_t { kSelHide, kSelDelay, kSelFollow, kSelBlink, kSelEnd };
constexpr int16_t kSelectionDelay = 32;
constexpr uint8_t kNotSeen = 0xFF;

// The option cursor's y for its option byte (read unsigned); an option past the table reads the float after
// it, as the game does.
void PlaceOnOption(uint8_t* base, uint32_t cursor) {
  const uint8_t option = vela::Load8(base, vela::Load32(base, cursor + kTaskParam));
  CopyWord(base, cursor + kTaskY, GA(kOptionPositions) + 4 * uint32_t(option));
}

void Finish(uint8_t* base, uint32_t task) {
  AddToByte(base, task, kTaskState, 1);
  SetByte(base, task, kTaskPhase, 0);
  SetByte(base, task, kTaskDrawFlag, 0);
}

void SetSubState(uint8_t* base, uint32_t task, uint8_t sub) { SetByte(base, task, kTaskPhase, sub); }

void InitWindowCursor(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::WindowCursor_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t cursor = ctx.r3.u32;
  AddToByte(base, cursor, kTaskState, 1);
  SetByte(base, cursor, kTaskKindFlags, kKindPulsing);
  vela::Store16(base, cursor + kTaskSprite, kOptionCursorSprite);
  CopyWord(base, cursor + kTaskAlpha, GA(kCursorAlpha));
  for (const uint32_t channel : {kTaskBlue, kTaskGreen, kTaskRed}) CopyWord(base, cursor + channel, GA(kCursorColour));
  CopyWord(base, cursor + kTaskX, GA(kCursorX));
  PlaceOnOption(base, cursor);
  CopyWord(base, cursor + kTaskDepthBias, GA(kCursorDepth));
  call(addr::WindowCursor_Step, {cursor});
}

void StepWindowCursor(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::WindowCursor_Step);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t cursor = ctx.r3.u32;
  switch (Byte(base, cursor, kTaskPhase)) {
    case kWaitOpen:
      if (int8_t(vela::Load8(base, GA(kWindowPhase))) < 0) {
        SetSubState(base, cursor, kShown);
        SetByte(base, cursor, kTaskDrawFlag, 1);
      }
      return;
    case kShown: {
      PlaceOnOption(base, cursor);
      const int16_t step = int16_t(vela::Load16(base, cursor + kTaskFrames) + 1);
      vela::Store16(base, cursor + kTaskFrames, uint16_t(step));
      call(addr::ArcadeSvc_TrigOfAngleA, {S(int32_t(step) * (1 << kPulseAngleShift))});
      const double k = Constant(base, kCursorColour);
      PutFloat(base, cursor + kTaskBlue, AddS(k, MulS(k, call.F1())));
      CopyWord(base, cursor + kTaskGreen, cursor + kTaskBlue);
      CopyWord(base, cursor + kTaskRed, cursor + kTaskGreen);
      if (vela::Load8(base, GA(kConfirmFlag)) != 0) {
        SetSubState(base, cursor, kConfirmed);
        RestartPulse(base, cursor);
      }
      if (CloseRequested(base, cursor)) Finish(base, cursor);
      return;
    }
    case kConfirmed:
    case kConfirmedToo: {
      uint8_t phase = Byte(base, cursor, kTaskBlinkPhase);
      if (phase == 0) {
        phase = 1;
        SetByte(base, cursor, kTaskBlinkPhase, phase);
        vela::Store16(base, cursor + kTaskBlinkCounter, uint16_t(kConfirmBlinkFrames));
        RestartPulse(base, cursor);
        call(addr::NativeTask_PulseColour, {cursor});
      }
      if (phase == 1) {
        if (BlinkFrame(base, cursor)) return;
        SetByte(base, cursor, kTaskDrawFlag, 0);
        SetByte(base, cursor, kTaskBlinkPhase, uint8_t(phase + 1));
      }
      Finish(base, cursor);
      return;
    }
    default:
      return;
  }
}

void RunSelectCursor(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::SelectCursor_Run);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t cursor = ctx.r3.u32;
  switch (Byte(base, cursor, kTaskState)) {
    case kSelHide:
      SetByte(base, cursor, kTaskDrawFlag, 0);
      SetByte(base, cursor, kTaskState, kSelDelay);
      vela::Store16(base, cursor + kTaskFrames, uint16_t(kSelectionDelay));
      RestartPulse(base, cursor);
      SetByte(base, cursor, kTaskRemembered, kNotSeen);
      [[fallthrough]];
    case kSelDelay: {
      const uint16_t left = uint16_t(vela::Load16(base, cursor + kTaskFrames) - 1);
      vela::Store16(base, cursor + kTaskFrames, left);
      if (left != 0) return;
      SetByte(base, cursor, kTaskDrawFlag, 1);
      SetByte(base, cursor, kTaskState, kSelFollow);
      [[fallthrough]];
    }
    case kSelFollow: {
      if (CloseRequested(base, cursor)) {
        call(addr::NativeTask_Free, {cursor});
        return;
      }
      if (Byte(base, cursor, kTaskKind) == 0) return;
      SetByte(base, cursor, kTaskKindFlags, uint8_t(Byte(base, cursor, kTaskKindFlags) | kKindPulsing));
      const int8_t s = int8_t(vela::Load8(base, vela::Load32(base, cursor + kTaskParam)));
      // The followed byte, signed, names its position entry wherever it lies, before or past the table.
      CopyPosition(base, cursor, GA(kSelectionPositions) + 12 * uint32_t(int32_t(s)));
      if (int8_t(Byte(base, cursor, kTaskRemembered)) != s) {
        SetByte(base, cursor, kTaskRemembered, uint8_t(s));
        RestartPulse(base, cursor);
      }
      call(addr::NativeTask_PulseColour, {cursor});
      if (vela::Load8(base, GA(kBlinkRequest)) != 0) SetByte(base, cursor, kTaskState, kSelBlink);
      return;
    }
    case kSelBlink:
      if (call(addr::NativeTask_BlinkCountdown, {cursor}) != 0) SetByte(base, cursor, kTaskState, kSelEnd);
      return;
    case kSelEnd:
      call(addr::NativeTask_Free, {cursor});
      return;
    default:
      return;
  }
}

// r3 = the selector byte's address. Result: the task made for index 1, or 0.
void StartSelectors(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::SelectorSprites_Start);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t selector = ctx.r3.u32;
  uint32_t task = 0;
  for (int8_t i = 0; i < kSelectorCount; ++i) {
    task = NewTask(call, base, 0, 0, 0, addr::SelectorTask_Dispatch);
    if (task == 0) continue;
    SetByte(base, task, kTaskIndex, uint8_t(i));
    SetByte(base, task, kTaskParamByte, kNotSeen);
    vela::Store32(base, task + kTaskParam, selector);
  }
  ctx.r3.u64 = task;
}

// Each selector sprite is shown while the selector byte holds its index; a value above 2 freezes both.
void DispatchSelector(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::SelectorTask_Dispatch);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32;
  const int8_t v = int8_t(vela::Load8(base, vela::Load32(base, task + kTaskParam)));
  SetByte(base, task, kTaskDrawFlag, int32_t(v) == int32_t(Byte(base, task, kTaskIndex)) ? 1 : 0);
  if (v > kLastSelectorValue) return;
  if (uint8_t(v) != Byte(base, task, kTaskParamByte)) {
    SetByte(base, task, kTaskParamByte, uint8_t(v));
    vela::Store16(base, task + kTaskPulseStarted, 0);
  }
  DispatchTask(call, base, task, kSelectorStates);
}

void InitSelector(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::SelectorSprite_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32;
  const uint32_t i = Byte(base, task, kTaskIndex) != 0 ? 1 : 0;
  CopyWord(base, task + kTaskX, GA(kSelectorX[i]));
  CopyWord(base, task + kTaskY, GA(kSelectorY[i]));
  vela::Store16(base, task + kTaskSprite, kSelectorSprite[i]);
  if (i != 0) SetByte(base, task, kTaskKindFlags, uint8_t(Byte(base, task, kTaskKindFlags) | kKindPulsing));
  vela::Store16(base, task + kTaskPulseStarted, 0);
  vela::Store16(base, task + kTaskFrames, 0);
  AddToByte(base, task, kTaskState, 1);
  call(addr::SelectorSprite_Step, {task});
}

// Sprite 1 pulses; a press of select (while select counts) posts a blink request, and once its own blink has
// ended the sprite moves to its next state. Sprite 0 never changes by itself.
void StepSelector(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::SelectorSprite_Step);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32;
  if (Byte(base, task, kTaskIndex) == 0) return;
  if (Byte(base, task, kTaskPhase) != 0) {
    if (call(addr::NativeTask_BlinkCountdown, {task}) != 0) {
      AddToByte(base, task, kTaskState, 1);
      SetByte(base, task, kTaskPhase, 0);
    }
    return;
  }
  if (call(addr::NativeSvc_CallSelectHelper) != 0 && vela::Load16(base, GA(kSelectEnable)) != 0) {
    SetByte(base, task, kTaskPhase, 1);
    RestartPulse(base, task);
    vela::Store8(base, GA(kBlinkRequest), uint8_t(kSelectBlinkFrames));
  }
  call(addr::NativeTask_PulseColour, {task});
}

}  // namespace presentation_native_screens::window_cursors

namespace wc = presentation_native_screens::window_cursors;

PPC_FUNC(WindowCursor_Init) { wc::InitWindowCursor(ctx, base); }
PPC_FUNC(WindowCursor_Step) { wc::StepWindowCursor(ctx, base); }
PPC_FUNC(SelectCursor_Run) { wc::RunSelectCursor(ctx, base); }
PPC_FUNC(SelectorSprites_Start) { wc::StartSelectors(ctx, base); }
PPC_FUNC(SelectorTask_Dispatch) { wc::DispatchSelector(ctx, base); }
PPC_FUNC(SelectorSprite_Init) { wc::InitSelector(ctx, base); }
PPC_FUNC(SelectorSprite_Step) { wc::StepSelector(ctx, base); }

}  // namespace guest
