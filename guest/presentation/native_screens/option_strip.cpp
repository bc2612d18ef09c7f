// The option strip (a title, four option labels, some dimmed, and a cursor that follows a byte of its caller,
// pulsing, and blinks once a blink request is posted), a cursor of the same kind started alone, and the
// plain task: a drawn task with sprite 0 that does not move.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_screens/native_screens.h"
#include "guest/presentation/native_screens/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_native_screens::option_strip {

constexpr RoutineTable kStripStates{0x83A22928u, kTaskState, kUnbounded};
constexpr RoutineTable kPlainStates{0x83A22938u, kTaskState, kUnbounded};

// Strip kinds (+0x03) and the cursor's sub-phases (+0x05).
enum : uint8_t { kTitle, kLabel, kCursor };
enum : uint8_t { kFollow, kBlink };

constexpr uint32_t kLabelCount = 4;
constexpr uint8_t kTitleSprite = 19, kFirstLabelSprite = 20, kStripCursorSprite = 24, kNotSeen = 0xFF;

// Which options are dimmed: rows of four signed bytes (three rows lie before the next table), the row chosen
// by a signed byte of the menus. A byte with its top bit set dims its option.
constexpr uint32_t kAvailability = 0x83A2291Cu, kAvailabilityRow = 0x83C9F0E3u;
constexpr uint32_t kStripPositions = 0x83A2289Cu;
constexpr uint32_t kDimmed = 0x820034F4u, kCursorAlpha = 0x820034F0u;

// The cursor's own fields: the blink reload of the endless blink, and the endless flag.
constexpr uint32_t kBlinkReload = kTaskFrames, kEndless = kTaskIndex;

// Cursor starter flags.
constexpr uint32_t kFlagEndless = 0x01, kFlagSecondList = 0x02;

uint32_t StartStripTask(Caller& call, uint8_t* base, uint8_t kind, uint8_t index) {
  const uint32_t task = NewTask(call, base, 0, 0, 0, addr::OptionTask_Handler);
  if (task == 0) return 0;
  SetByte(base, task, kTaskKind, kind);
  SetByte(base, task, kTaskIndex, index);
  return task;
}

void SetCursor(uint8_t* base, uint32_t task, uint32_t followed, uint32_t positions, uint16_t sprite) {
  vela::Store32(base, task + kTaskParam, followed);
  vela::Store32(base, task + kTaskOwner, positions);
  vela::Store16(base, task + kTaskSprite, sprite);
}

bool Dimmed(const uint8_t* base, uint32_t index) {
  // The row and the label index read the bytes they name, past the rows as the game does.
  const int8_t row = int8_t(vela::Load8(base, GA(kAvailabilityRow)));
  return (vela::Load8(base, GA(kAvailability) + uint32_t(int32_t(kLabelCount) * row) + index) & 0x80u) != 0;
}

// The title and the labels are set once, on their first frame.
bool FirstFrame(uint8_t* base, uint32_t task) {
  if (Byte(base, task, kTaskState) != 0) return false;
  SetByte(base, task, kTaskState, 1);
  SetByte(base, task, kTaskDrawFlag, 1);
  return true;
}

// The endless blink: it waits for a request, then blinks with the request's period until the task is freed.
void BlinkEndlessly(Caller& call, uint8_t* base, uint32_t task) {
  if (Byte(base, task, kTaskBlinkPhase) == 0) {
    const uint32_t request = GA(kBlinkRequest);
    const int8_t frames = int8_t(vela::Load8(base, request));
    if (frames == 0) return;
    SetByte(base, task, kTaskBlinkPhase, 1);
    vela::Store16(base, task + kTaskBlinkCounter, uint16_t(int16_t(frames)));
    vela::Store16(base, task + kBlinkReload, uint16_t(int16_t(frames)));
    vela::Store8(base, request, 0);
    RestartPulse(base, task);
    call(addr::NativeTask_PulseColour, {task});
  }
  if (!BlinkFrame(base, task)) {
    vela::Store16(base, task + kTaskBlinkCounter, vela::Load16(base, task + kBlinkReload));
  }
}

void RunCursor(Caller& call, uint8_t* base, uint32_t task) {
  if (FirstFrame(base, task)) {
    CopyWord(base, task + kTaskAlpha, GA(kCursorAlpha));
    SetByte(base, task, kTaskKindFlags, uint8_t(Byte(base, task, kTaskKindFlags) | kKindPulsing));
    SetByte(base, task, kTaskRemembered, kNotSeen);
  }
  switch (Byte(base, task, kTaskPhase)) {
    case kFollow: {
      const uint8_t c = vela::Load8(base, vela::Load32(base, task + kTaskParam));
      CopyPosition(base, task, vela::Load32(base, task + kTaskOwner) + 12 * uint32_t(c));
      if (c != Byte(base, task, kTaskRemembered)) {
        vela::Store16(base, task + kTaskPulseStarted, 0);
        SetByte(base, task, kTaskRemembered, c);
      }
      call(addr::NativeTask_PulseColour, {task});
      if (vela::Load8(base, GA(kBlinkRequest)) != 0) SetByte(base, task, kTaskPhase, kBlink);
      return;
    }
    case kBlink:
      if (Byte(base, task, kEndless) != 0) {
        BlinkEndlessly(call, base, task);
      } else if (call(addr::NativeTask_BlinkCountdown, {task}) != 0) {
        SetByte(base, task, kTaskPhase, kBlink + 1);
      }
      return;
    default:
      return;
  }
}

void Run(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::OptionTask_Run);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32;
  switch (Byte(base, task, kTaskKind)) {
    case kTitle:
      if (FirstFrame(base, task)) vela::Store16(base, task + kTaskSprite, kTitleSprite);
      return;
    case kLabel:
      if (FirstFrame(base, task)) {
        const uint8_t index = Byte(base, task, kTaskIndex);
        vela::Store16(base, task + kTaskSprite, uint16_t(index + kFirstLabelSprite));
        if (Dimmed(base, index)) {
          for (const uint32_t channel : {kTaskRed, kTaskGreen, kTaskBlue}) CopyWord(base, task + channel, GA(kDimmed));
        }
      }
      return;
    case kCursor:
      RunCursor(call, base, task);
      return;
    default:
      return;
  }
}

void StartStrip(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::OptionTask_StartStrip);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t followed = ctx.r3.u32;
  StartStripTask(call, base, kTitle, 0);
  for (uint8_t i = 0; i < kLabelCount; ++i) StartStripTask(call, base, kLabel, i);
  const uint32_t cursor = StartStripTask(call, base, kCursor, 0);
  if (cursor != 0) SetCursor(base, cursor, followed, GA(kStripPositions), kStripCursorSprite);
}

void StartCursor(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::OptionTask_StartCursor);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t followed = ctx.r3.u32, positions = ctx.r4.u32, flags = ctx.r6.u32 & 0xFFu;
  const uint16_t sprite = uint16_t(ctx.r5.u32);
  const uint32_t list = (flags & kFlagSecondList) != 0 ? 1 : 0;
  const uint32_t task = NewTask(call, base, 0, list, 0, addr::OptionTask_Handler);
  if (task != 0) {
    SetByte(base, task, kTaskKind, kCursor);
    SetByte(base, task, kEndless, uint8_t(flags & kFlagEndless));
    SetCursor(base, task, followed, positions, sprite);
  }
  ctx.r3.u64 = task;
}

void StartPlain(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::NativeObj_StartTask);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = NewKindTask(call, base, 0, 0, addr::PlainTask_Handler, 0, 0, 0);
}

void InitPlain(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::PlainTask_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32;
  BeginRunning(base, task, true, 0);
  SetByte(base, task, kTaskKindFlags, kKindNoBlendHint);
  call(addr::Stub_Args1, {task});
}

}  // namespace presentation_native_screens::option_strip

namespace os = presentation_native_screens::option_strip;

PPC_FUNC(OptionTask_Run) { os::Run(ctx, base); }
PPC_FUNC(OptionTask_Handler) {
  presentation_native_screens::RunDispatcher(ctx, base, addr::OptionTask_Handler, os::kStripStates);
}
// r3 = the address of the caller's cursor byte. No result.
PPC_FUNC(OptionTask_StartStrip) { os::StartStrip(ctx, base); }
// r3 cursor byte address, r4 position table, r5 sprite, r6 flags (bit 1 list 1, bit 0 endless blink).
PPC_FUNC(OptionTask_StartCursor) { os::StartCursor(ctx, base); }
// The same with flags 0.
PPC_FUNC(OptionTask_StartCursorOnce) {
  ctx.r6.u64 = 0;
  TailA(ctx, base, addr::OptionTask_StartCursor);
}
PPC_FUNC(PlainTask_Init) { os::InitPlain(ctx, base); }
PPC_FUNC(PlainTask_Handler) {
  presentation_native_screens::RunDispatcher(ctx, base, addr::PlainTask_Handler, os::kPlainStates);
}
// No argument. Result: a new plain task, or 0.
PPC_FUNC(NativeObj_StartTask) { os::StartPlain(ctx, base); }

}  // namespace guest
