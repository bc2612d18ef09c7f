// Two helpers the native tasks' handlers call each frame: a colour pulse along a sine curve and a one-shot
// blink of the number of frames another part of the game posts.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_tasks/native_tasks.h"
#include "guest/presentation/native_tasks/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_native_tasks {

// The posted blink length (signed byte, 0 = none) and the pulse's centre and amplitude.
constexpr uint32_t kBlinkRequest = 0x83C9F0E2u, kPulseCentre = 0x82000AD8u;
constexpr uint32_t kPulseAngleShift = 11;
constexpr uint8_t kBlinkWaiting = 0, kBlinkCounting = 1;

}  // namespace presentation_native_tasks

// r3 = the task: red, green and blue become K + K * sin(step << 11), the step counting every call.
PPC_FUNC(NativeTask_PulseColour) {
  using namespace presentation_native_tasks;
  Caller call(ctx, base, addr::NativeTask_PulseColour);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32;
  const double k = Constant(base, kPulseCentre);
  if (vela::Load16(base, task + kTaskPulseStarted) == 0) {
    for (const uint32_t channel : {kTaskBlue, kTaskGreen, kTaskRed}) PutFloat(base, task + channel, k);
    vela::Store16(base, task + kTaskPulseStep, 0);
    vela::Store16(base, task + kTaskPulseStarted, 1);
  }
  const uint16_t step = uint16_t(vela::Load16(base, task + kTaskPulseStep) + 1);
  vela::Store16(base, task + kTaskPulseStep, step);
  call(addr::ArcadeSvc_TrigOfAngleA, {uint32_t(step) << kPulseAngleShift});
  PutFloat(base, task + kTaskBlue, AddS(k, MulS(k, call.F1())));
  vela::Store32(base, task + kTaskGreen, vela::Load32(base, task + kTaskBlue));
  vela::Store32(base, task + kTaskRed, vela::Load32(base, task + kTaskGreen));
}

// r3 = the task. Result: 0 while no request has been taken or while the blink runs, 1 from the call on which
// it ends. The task is hidden on the frames whose counter has its two low bits clear.
PPC_FUNC(NativeTask_BlinkCountdown) {
  using namespace presentation_native_tasks;
  Caller call(ctx, base, addr::NativeTask_BlinkCountdown);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32;
  uint8_t phase = vela::Load8(base, task + kTaskBlinkPhase);
  if (phase == kBlinkWaiting) {
    const uint32_t request = GA(kBlinkRequest);
    const int8_t frames = int8_t(vela::Load8(base, request));
    if (frames == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    phase = kBlinkCounting;
    vela::Store8(base, task + kTaskBlinkPhase, phase);
    vela::Store16(base, task + kTaskBlinkCounter, uint16_t(int16_t(frames)));
    vela::Store8(base, request, 0);
    vela::Store16(base, task + kTaskPulseStep, 0);
    vela::Store16(base, task + kTaskPulseStarted, 0);
    call(addr::NativeTask_PulseColour, {task});
  }
  if (phase == kBlinkCounting) {
    const uint16_t counter = vela::Load16(base, task + kTaskBlinkCounter);
    vela::Store8(base, task + kTaskDrawFlag, (counter & 3u) != 0 ? 1 : 0);
    const int16_t left = int16_t(counter - 1);
    vela::Store16(base, task + kTaskBlinkCounter, uint16_t(left));
    if (left > 0) {
      ctx.r3.u64 = 0;
      return;
    }
    vela::Store8(base, task + kTaskDrawFlag, 0);
    vela::Store8(base, task + kTaskBlinkPhase, uint8_t(phase + 1));
  }
  ctx.r3.u64 = 1;
}

}  // namespace guest
