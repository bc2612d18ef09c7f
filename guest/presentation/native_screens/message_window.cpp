// The message window: a box drawn as a colour rectangle task that opens by stretching across and then down,
// shows the lines of one message of the game's message table (blinking lines blink), and closes with a short
// squash when its requester asks. Its progress is published in global state bytes.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_screens/native_screens.h"
#include "guest/presentation/native_screens/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_native_screens::message_window {

// The message number of the window last started, the lines' blink counter and a byte only cleared here.
constexpr uint32_t kMessageNumber = 0x83BE9AEFu, kLineBlink = 0x83BE9AEEu, kByteF8 = 0x83BE9AF8u;
constexpr uint8_t kPhaseStarted = 1, kPhaseOpen = 0xFF, kPhaseClosed = 0;
constexpr uint8_t kLineBlinkStart = 0x40, kLineBlinkShown = 0x20;
constexpr uint8_t kBoxKind = 0, kOptionCursorKind = 1;

// The three parameter bytes a window opened with extra parameters keeps.
constexpr uint32_t kTaskWindowBytes = 0x74;

// Message table: per message the address of its first 20-byte line record (+0x00 value for the text routine,
// +0x04 x, +0x08 y, +0x0C text, +0x10 flags).
constexpr uint32_t kMessages = 0x83A24528u, kLineSize = 20;
constexpr uint16_t kLineBlinking = 0x10, kLastLine = 0x0F;
// More lines than a window has room for: a message whose last line carries no last-line flag stops here.
constexpr uint32_t kMaxLines = 32;

// Box constants.
constexpr uint32_t kStartScale = 0x82004A58u, kBoxX = 0x82004A54u, kBoxY = 0x82000ADCu, kBoxDepth = 0x82000C3Cu;
constexpr uint32_t kBaseWidth = 0x82000E9Cu, kBaseHeight = 0x82004A44u, kCentringDivisor = 0x82000AE0u;
constexpr uint32_t kClosingStretch = 0x82004A5Cu, kFullScale = 0x82000A30u, kLineDepth = 0x82004A60u;
constexpr uint32_t kCornerAlphaValue = 0x82004A50u, kTopRedGreen = 0x82004A4Cu, kTopBlue = 0x82000E08u;
constexpr uint32_t kBottomRedGreen = 0x82000AA0u, kBottomBlue = 0x82004A48u;

// Box sub-states (+0x05) and their frame counts.
enum : uint8_t { kOpenAcross, kOpenDown, kOpen, kCloseStart, kClosing };
constexpr int16_t kOpenFrames = 16, kCloseFrames = 12;
constexpr uint32_t kOpenAngleShift = 10;
constexpr int32_t kCloseAngleStep = 0x555;

void SetScales(uint8_t* base, uint32_t box, uint32_t from) {
  CopyWord(base, box + kTaskScaleX, from);
  CopyWord(base, box + kTaskScaleY, from);
}

int16_t CountDown(uint8_t* base, uint32_t box) {
  const int16_t left = int16_t(vela::Load16(base, box + kTaskFrames) - 1);
  vela::Store16(base, box + kTaskFrames, uint16_t(left));
  return left;
}

double Cosine(Caller& call, int32_t angle) {
  call(addr::ArcadeSvc_TrigOfAngleB, {S(angle)});
  return call.F1();
}

// A new window task for message m, the state bytes saying it has started. No task: nothing changes.
uint32_t StartBox(Caller& call, uint8_t* base, uint8_t m) {
  const uint32_t box = NewTask(call, base, 0, 0, 0, addr::WindowTask_DispatchKind);
  if (box == 0) return 0;
  SetByte(base, box, kTaskIndex, kBoxKind);
  SetByte(base, box, kTaskParamByte, m);
  vela::Store8(base, GA(kWindowPhase), kPhaseStarted);
  vela::Store8(base, GA(kCloseRequest), kNoCloseRequest);
  vela::Store8(base, GA(kMessageNumber), m);
  return box;
}

// The lines of the box's message, the blinking ones only while the blink counter shows them.
void DrawLines(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t box) {
  call(addr::ArcadeFloatTable_Get, {1});
  const uint32_t m = Byte(base, box, kTaskParamByte);
  uint32_t line = vela::Load32(base, GA(kMessages) + 4 * m);
  const bool blink_shown = (vela::Load8(base, GA(kLineBlink)) & kLineBlinkShown) != 0;
  for (uint32_t n = 0; line != 0 && n < kMaxLines; ++n, line += kLineSize) {
    const uint16_t flags = vela::Load16(base, line + 0x10);
    if ((flags & kLineBlinking) == 0 || blink_shown) {
      ctx.f1.f64 = FloatAt(base, line + 0x04);
      ctx.f2.f64 = FloatAt(base, line + 0x08);
      ctx.f3.f64 = Constant(base, kLineDepth);
      ctx.r6.u64 = vela::Load16(base, line);
      ctx.r7.u64 = vela::Load32(base, line + 0x0C);
      call(addr::GlyphText_QueueString);
    }
    if ((flags & kLastLine) != 0) {
      call(addr::Stub_Args2, {box, line});
      break;
    }
  }
  call(addr::ArcadeFloatTable_Get, {0});
}

void Step(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::WindowBox_Step);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t box = ctx.r3.u32;
  switch (Byte(base, box, kTaskPhase)) {
    case kOpenAcross: {
      const int16_t left = CountDown(base, box);
      PutFloat(base, box + kTaskScaleX, Cosine(call, int32_t(left) * (1 << kOpenAngleShift)));
      call(addr::WindowBox_SizeRect, {box});
      if (left <= 0) {
        SetByte(base, box, kTaskPhase, kOpenDown);
        vela::Store16(base, box + kTaskFrames, uint16_t(kOpenFrames));
      }
      return;
    }
    case kOpenDown: {
      const int16_t left = CountDown(base, box);
      PutFloat(base, box + kTaskScaleY, Cosine(call, int32_t(left) * (1 << kOpenAngleShift)));
      call(addr::WindowBox_SizeRect, {box});
      if (left > 0) return;
      SetByte(base, box, kTaskPhase, kOpen);
      vela::Store8(base, GA(kWindowPhase), kPhaseOpen);
      vela::Store8(base, GA(kLineBlink), kLineBlinkStart);
      [[fallthrough]];
    }
    case kOpen: {
      const uint32_t blink = GA(kLineBlink);
      const int8_t counter = int8_t(vela::Load8(base, blink) - 1);
      vela::Store8(base, blink, counter < 0 ? kLineBlinkStart : uint8_t(counter));
      if (CloseRequested(base, box)) SetByte(base, box, kTaskPhase, kCloseStart);
      DrawLines(call, ctx, base, box);
      return;
    }
    case kCloseStart:
      vela::Store16(base, box + kTaskFrames, uint16_t(kCloseFrames));
      SetScales(base, box, GA(kFullScale));
      SetByte(base, box, kTaskPhase, kClosing);
      return;
    case kClosing: {
      const int16_t left = CountDown(base, box);
      const int32_t angle = int32_t(left) * kCloseAngleStep;
      const double full = Constant(base, kFullScale);
      const double c = Cosine(call, angle);
      PutFloat(base, box + kTaskScaleX, AddS(full, MulS(Constant(base, kClosingStretch), c)));
      PutFloat(base, box + kTaskScaleY, SubS(full, Cosine(call, angle)));
      call(addr::WindowBox_SizeRect, {box});
      if (left > 0) return;
      SetByte(base, box, kTaskDrawFlag, 0);
      AddToByte(base, box, kTaskState, 1);
      SetByte(base, box, kTaskPhase, 0);
      if (vela::Load8(base, GA(kCloseRequest)) != kNoCloseRequest) vela::Store8(base, GA(kWindowPhase), kPhaseClosed);
      return;
    }
    default:
      return;
  }
}

void Setup(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::WindowBox_Setup);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t box = ctx.r3.u32;
  AddToByte(base, box, kTaskState, 1);
  SetByte(base, box, kTaskDrawFlag, 1);
  SetByte(base, box, kTaskKindFlags, kKindColourRect);
  SetScales(base, box, GA(kStartScale));
  CopyWord(base, box + kTaskX, GA(kBoxX));
  CopyWord(base, box + kTaskY, GA(kBoxY));
  CopyWord(base, box + kTaskDepthBias, GA(kBoxDepth));
  call(addr::WindowBox_SizeRect, {box});
  vela::Store16(base, box + kTaskFrames, uint16_t(kOpenFrames));
  for (uint32_t corner = 0; corner < kQuadVertices; ++corner) {
    const bool top = corner % 2 == 0;
    CopyWord(base, box + kTaskCornerAlpha + 4 * corner, GA(kCornerAlphaValue));
    CopyWord(base, box + kTaskCornerRed + 4 * corner, GA(top ? kTopRedGreen : kBottomRedGreen));
    CopyWord(base, box + kTaskCornerGreen + 4 * corner, GA(top ? kTopRedGreen : kBottomRedGreen));
    CopyWord(base, box + kTaskCornerBlue + 4 * corner, GA(top ? kTopBlue : kBottomBlue));
  }
}

// The box is a rectangle centred on the task's position, its sides the base sizes times the scales.
void SizeRect(uint8_t* base, uint32_t box) {
  const double divisor = Constant(base, kCentringDivisor);
  const double width = MulS(FloatAt(base, box + kTaskScaleX), Constant(base, kBaseWidth));
  PutFloat(base, box + kTaskRectWidth, width);
  PutFloat(base, box + kTaskRectX, -DivS(width, divisor));
  const double height = MulS(FloatAt(base, box + kTaskScaleY), Constant(base, kBaseHeight));
  PutFloat(base, box + kTaskRectHeight, height);
  PutFloat(base, box + kTaskRectY, -DivS(height, divisor));
}

// r3 message number, r4 the option byte the option cursor shows.
void StartWithCursor(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::NativeObj_StartStateTask);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t m = uint8_t(ctx.r3.u32);
  const uint32_t option = ctx.r4.u32;
  call(addr::NativeObj_SetStateBytes, {m});
  const uint32_t cursor = NewTask(call, base, 0, 0, 0, addr::WindowTask_DispatchKind);
  if (cursor != 0) {
    SetByte(base, cursor, kTaskIndex, kOptionCursorKind);
    SetByte(base, cursor, kTaskParamByte, m);
    vela::Store32(base, cursor + kTaskParam, option);
    vela::Store8(base, GA(kMessageNumber), m);
  }
  vela::Store8(base, GA(kConfirmFlag), 0);
}

void OpenWithBytes(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::NativeObj_OpenWindowEx);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t m = uint8_t(ctx.r3.u32);
  const uint8_t bytes[3] = {uint8_t(ctx.r4.u32), uint8_t(ctx.r5.u32), uint8_t(ctx.r6.u32)};
  const uint32_t box = StartBox(call, base, m);
  if (box == 0) return;
  for (uint32_t i = 0; i < 3; ++i) SetByte(base, box, kTaskWindowBytes + i, bytes[i]);
}

void Open(vela::PPCContext& ctx, uint8_t* base) {
  Caller call(ctx, base, addr::NativeObj_SetStateBytes);
  StackFrame<0x60> frame(ctx, base);
  StartBox(call, base, uint8_t(ctx.r3.u32));
}

}  // namespace presentation_native_screens::message_window

namespace mw = presentation_native_screens::message_window;

// r3 = the message number: a window box for it.
PPC_FUNC(NativeObj_SetStateBytes) { mw::Open(ctx, base); }
// r3 the message number, r4..r6 three bytes the box keeps.
PPC_FUNC(NativeObj_OpenWindowEx) { mw::OpenWithBytes(ctx, base); }
PPC_FUNC(NativeObj_StartStateTask) { mw::StartWithCursor(ctx, base); }

// r3 = a message number: the window showing it is asked to close, and its option cursor to end.
PPC_FUNC(NativeObj_SetStateByteF1) {
  using namespace presentation_native_screens;
  vela::Store8(base, GA(kCloseRequest), uint8_t(ctx.r3.u32));
  vela::Store8(base, GA(kConfirmFlag), 1);
}

// Result: the window phase, sign-extended.
PPC_FUNC(NativeObj_GetStateByte) {
  ctx.r3.u64 = uint64_t(int64_t(int8_t(vela::Load8(base, GA(presentation_native_screens::kWindowPhase)))));
}

PPC_FUNC(NativeObj_ResetStateBytes) {
  using namespace presentation_native_screens;
  vela::Store8(base, GA(kConfirmFlag), 0);
  vela::Store8(base, GA(kWindowPhase), mw::kPhaseClosed);
  vela::Store8(base, GA(kCloseRequest), kNoCloseRequest);
}

PPC_FUNC(NativeObj_ClearByteF8) { vela::Store8(base, GA(mw::kByteF8), 0); }

// The window box's first state: set up, then stepped once in the same frame.
PPC_FUNC(WindowBox_Start) {
  Caller call(ctx, base, addr::WindowBox_Start);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t box = ctx.r3.u32;
  call(addr::WindowBox_Setup, {box});
  call(addr::WindowBox_Step, {box});
}
PPC_FUNC(WindowBox_Setup) { mw::Setup(ctx, base); }
PPC_FUNC(WindowBox_Step) { mw::Step(ctx, base); }
PPC_FUNC(WindowBox_SizeRect) { mw::SizeRect(base, ctx.r3.u32); }

}  // namespace guest
