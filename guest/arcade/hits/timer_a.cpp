// Delayed-call timer A: the frame pump's tick that runs a task record's step routine every few frames, the
// row and block steps of the palette fades, the one-block fade steps, the dim-overlay steps and the stop.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/timer_a.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_timer_a_detail {

using namespace arcade::timer_a;

constexpr uint32_t kRowWords = 16, kRowBytes = 32, kBlockRows = 32;
constexpr uint16_t kStepOut = 0xF000, kStepIn = 0x1000;

uint32_t WorkRam(uint8_t* base) { return vela::Load32(base, GA(kWorkRamBase)) & ~0xFFu; }
uint32_t Record(uint8_t* base) { return vela::Load32(base, GA(kRecord)); }
void Reload(uint8_t* base) { vela::Store32(base, Record(base) + kRecordDelay, vela::Load8(base, GA(kDelay))); }

// A one-block fade step: its block, direction, display bit, and how its step count is kept.
enum class Count { None, CurrentTask, TimerRecord };
struct FadeStep {
  uint32_t self;
  uint32_t block;
  uint16_t step;
  uint16_t show_bit;
  Count count;
  bool again;
};

void RunFadeStep(vela::PPCContext& ctx, uint8_t* base, const FadeStep& s) {
  Caller call(ctx, base, s.self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = WorkRam(base);
  const uint32_t mask = ram + kDoneMasks + 4 * s.block;
  const uint32_t complete = s.step == kStepOut ? 0xFFFFFFFFu : 0u;
  const auto end = [&] {
    vela::Store8(base, GA(kActive), 0);
    call.Tail(addr::Task_EndCurrentThunk);
  };
  for (;;) {
    vela::Store8(base, GA(kPaletteEffectActive), 1);
    if (s.show_bit != 0) vela::Store16(base, ram + kDisplayControl, uint16_t(vela::Load16(base, ram + kDisplayControl) | s.show_bit));
    if (vela::Load32(base, mask) == complete) return end();
    arc.SetDW(2, s.step);
    arc.SetA(0, vela::Load32(base, GA(kBlockTable) + 4 * s.block));
    arc.SetA(1, mask);
    call(addr::PaletteFade_StepBlock);
    arc.SetDL(0, 0);
    if (s.count != Count::None) {
      const uint32_t record = vela::Load32(base, GA(s.count == Count::CurrentTask ? kCurrentTask : kRecord));
      const uint8_t left = uint8_t(vela::Load8(base, record + kRecordCount) - 1);
      vela::Store8(base, record + kRecordCount, left);
      if (left == 0) return end();
    }
    if (s.again && vela::Load8(base, GA(kDelay)) == 0) continue;
    return Reload(base);
  }
}

// The dim steps: darkening ends at 255, lightening at 0; two darkening steps clear the screen at the end
// (the whole video RAM, or the clear that can keep the players' sprite blocks).
enum class DimEnd { Plain, ClearVideoRam, ClearKeepPlayers };
void RunDimStep(vela::PPCContext& ctx, uint8_t* base, uint32_t self, bool darken, DimEnd dim_end) {
  Caller call(ctx, base, self);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t ram = WorkRam(base);
  const int16_t level = int16_t(uint16_t(vela::Load16(base, GA(kDimLevel)) + (darken ? 16u : 0xFFF0u)));
  vela::Store16(base, GA(kDimLevel), uint16_t(level));
  if (darken ? level <= 0xFE : level > 0) return Reload(base);
  vela::Store16(base, GA(kDimLevel), darken ? 0xFF : 0);
  vela::Store8(base, ram + kOverlayRunning, 0);
  vela::Store16(base, ram + kOverlayOn, darken ? 1 : 0);
  if (darken) vela::Store16(base, ram + kDisplayControl, uint16_t(vela::Load16(base, ram + kDisplayControl) & 0xFFC0u));
  if (dim_end == DimEnd::ClearKeepPlayers) call(addr::VideoRam_ClearPlanes);
  vela::Store8(base, GA(kActive), 0);
  if (dim_end == DimEnd::ClearVideoRam) call(addr::Arcade_ClearVideoRam);
  call.Tail(addr::Task_EndCurrent);
}

}  // namespace arcade_timer_a_detail

// Once per frame while the timer runs: count the record's delay down, or run its step routine.
PPC_FUNC(DelayTimerA_Tick) {
  using namespace arcade_timer_a_detail;
  Caller call(ctx, base, addr::DelayTimerA_Tick);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t record = Record(base);
  const uint32_t left = vela::Load32(base, record + kRecordDelay);
  if (left != 0) {
    vela::Store32(base, record + kRecordDelay, left - 1);
    return;
  }
  call.At(vela::Load32(base, record + kRecordRoutine));
}

// A0 = row, A1 = done mask, D7.w = the row's bit, D2.w = step. Only the row's first word decides.
PPC_FUNC(PaletteFade_StepRow) {
  using namespace arcade_timer_a_detail;
  Arc arc(base);
  const uint32_t row = arc.A(0);
  const uint16_t step = arc.DW(2);
  const uint16_t first = vela::Load16(base, row);
  const uint16_t t = int16_t(step) >= 0 ? uint16_t(first + step) : first;
  arc.SetA(0, row + kRowBytes);
  if ((t & 0xF000u) != 0) {
    for (uint32_t w = 0; w < kRowWords; ++w) vela::Store16(base, row + 2 * w, uint16_t(vela::Load16(base, row + 2 * w) + step));
    return;
  }
  const uint32_t mask_at = arc.A(1);
  const uint32_t bit = 1u << (arc.DW(7) & 31u);
  const uint32_t mask = vela::Load32(base, mask_at);
  vela::Store32(base, mask_at, int16_t(step) < 0 ? mask | bit : mask & ~bit);
}

// A0 = the block's first row, A1 = its done mask, D2.w = step: all 32 rows, row r owning bit 31 - r.
PPC_FUNC(PaletteFade_StepBlock) {
  using namespace arcade_timer_a_detail;
  Caller call(ctx, base, addr::PaletteFade_StepBlock);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  for (int32_t bit = int32_t(kBlockRows) - 1; bit >= 0; --bit) {
    arc.SetDW(7, uint16_t(bit));
    call(addr::PaletteFade_StepRow);
  }
  arc.SetDW(7, 0xFFFF);
}

#define PUGIL_FADE_STEP(name, block, step, show, count, again)                                  \
  PPC_FUNC(name) {                                                                              \
    using namespace arcade_timer_a_detail;                                                      \
    RunFadeStep(ctx, base, {addr::name, block, step, show, count, again});                      \
  }
PUGIL_FADE_STEP(PaletteFade_OutBlock0, 0, kStepOut, 0, Count::None, false)
PUGIL_FADE_STEP(PaletteFade_OutBlock1, 1, kStepOut, 0, Count::None, false)
PUGIL_FADE_STEP(PaletteFade_OutBlock2, 2, kStepOut, 0, Count::None, false)
PUGIL_FADE_STEP(PaletteFade_OutBlock3, 3, kStepOut, 0, Count::None, false)
PUGIL_FADE_STEP(PaletteFade_InBlock0, 0, kStepIn, 0, Count::None, false)
PUGIL_FADE_STEP(PaletteFade_InBlock1Show, 1, kStepIn, 0x0002, Count::None, false)
PUGIL_FADE_STEP(PaletteFade_InBlock2Show, 2, kStepIn, 0x0004, Count::None, false)
PUGIL_FADE_STEP(PaletteFade_InBlock3Show, 3, kStepIn, 0x0008, Count::None, false)
PUGIL_FADE_STEP(PaletteFade_InBlock0Counted, 0, kStepIn, 0, Count::CurrentTask, false)
PUGIL_FADE_STEP(PaletteFade_InBlock2Counted, 2, kStepIn, 0, Count::TimerRecord, true)
PUGIL_FADE_STEP(PaletteFade_InBlock3Counted, 3, kStepIn, 0, Count::CurrentTask, true)
PUGIL_FADE_STEP(PaletteFade_InBlock1Counted, 1, kStepIn, 0, Count::CurrentTask, true)
#undef PUGIL_FADE_STEP

PPC_FUNC(DimOverlay_StepDarken) {
  using namespace arcade_timer_a_detail;
  RunDimStep(ctx, base, addr::DimOverlay_StepDarken, true, DimEnd::Plain);
}
PPC_FUNC(DimOverlay_StepLighten) {
  using namespace arcade_timer_a_detail;
  RunDimStep(ctx, base, addr::DimOverlay_StepLighten, false, DimEnd::Plain);
}
PPC_FUNC(DimOverlay_StepDarkenThenClear) {
  using namespace arcade_timer_a_detail;
  RunDimStep(ctx, base, addr::DimOverlay_StepDarkenThenClear, true, DimEnd::ClearVideoRam);
}
PPC_FUNC(DimOverlay_StepDarkenHold) {
  using namespace arcade_timer_a_detail;
  RunDimStep(ctx, base, addr::DimOverlay_StepDarkenHold, true, DimEnd::ClearKeepPlayers);
}

PPC_FUNC(TimerA_Stop) { vela::Store8(base, GA(arcade_timer_a_detail::kActive), 0); }

}  // namespace guest
