// The black overlay laid over the whole picture: its drawing with the dim level as alpha, and the four starts
// of the dim sequences that timer A steps up to black or down to clear.
#include <cstdint>

#include "guest/arcade/screen/palette.h"
#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::screen::dim_detail {

using namespace arcade::screen;

constexpr uint32_t kDrawEnable = 0x83CD692Cu;  // word: the overlay is drawn only while it is non-zero
constexpr uint32_t kRectangle[4] = {0x82006444u, 0x8200181Cu, 0x82006448u, 0x8200644Cu};  // floats
constexpr uint32_t kWord132D8 = 0x83C132D8u;
constexpr uint32_t kRecordCount = 4, kRecordRoutine = 12;
constexpr uint32_t kRamDisplayControl = 0x4E;
constexpr uint16_t kBlack = 0x00FF;

uint16_t Dim(const uint8_t* base) { return vela::Load16(base, GA(kDimLevel)); }
void SetDim(uint8_t* base, uint16_t v) { vela::Store16(base, GA(kDimLevel), v); }

// Hands timer A's record to `step`, due after the timer's delay.
void Arm(uint8_t* base, uint32_t step) {
  const uint32_t record = vela::Load32(base, GA(kTimerARecord));
  vela::Store32(base, record + kRecordRoutine, GA(step));
  vela::Store32(base, record + kRecordCount, vela::Load8(base, GA(kTimerADelay)));
}

// A darkening from 0, or from the present level when `keep_level`; nothing when the overlay is already black.
void StartDarken(uint8_t* base, uint32_t step, bool keep_level) {
  const uint32_t ram = Arc(base).A(5);
  if (vela::Load16(base, ram + kRamOverlayOn) != 0) {
    if (Dim(base) == kBlack) return;
    vela::Store16(base, ram + kRamOverlayOn, 0);
  }
  if (!keep_level) SetDim(base, 0);
  vela::Store8(base, ram + kRamOverlayRunning, 0xFF);
  Arm(base, step);
}

}  // namespace arcade::screen::dim_detail

PPC_FUNC(DimOverlay_Draw) {
  using namespace arcade::screen::dim_detail;
  Caller call(ctx, base, addr::DimOverlay_Draw);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t ram = Arc(base).A(5);
  if (vela::Load16(base, GA(kDrawEnable)) == 0) return;
  if (vela::Load16(base, ram + kRamOverlayOn) == 0 && vela::Load8(base, ram + kRamOverlayRunning) == 0) return;
  const uint16_t dim = Dim(base);
  if (dim == 0) return;
  ctx.r7.u64 = uint32_t(dim & 0xFF) << 24;
  for (int i = 0; i < 4; ++i) ctx.fpr(1 + i).f64 = double(vela::LoadFloat(base, GA(kRectangle[i])));
  call(addr::SpriteQuad_Build);
}

PPC_FUNC(DimOverlay_StartDarken) {
  using namespace arcade::screen::dim_detail;
  StartDarken(base, addr::DimOverlay_StepDarken, false);
}

PPC_FUNC(DimOverlay_StartLighten) {
  using namespace arcade::screen::dim_detail;
  const uint32_t ram = Arc(base).A(5);
  vela::Store16(base, ram + kRamDisplayControl, uint16_t(vela::Load16(base, ram + kRamDisplayControl) | 0x000E));
  if (vela::Load16(base, ram + kRamOverlayOn) == 0) {
    if (Dim(base) == 0) return;
    vela::Store16(base, ram + kRamOverlayOn, 1);
  }
  SetDim(base, kBlack);
  vela::Store8(base, ram + kRamOverlayRunning, 1);
  Arm(base, addr::DimOverlay_StepLighten);
}

PPC_FUNC(DimOverlay_StartDarkenThenClear) {
  using namespace arcade::screen::dim_detail;
  StartDarken(base, addr::DimOverlay_StepDarkenThenClear, false);
}

PPC_FUNC(DimOverlay_StartDarkenHold) {
  using namespace arcade::screen::dim_detail;
  StartDarken(base, addr::DimOverlay_StepDarkenHold, true);
}

PPC_FUNC(DimOverlay_GetWord132D8) {
  using namespace arcade::screen::dim_detail;
  ctx.r3.s64 = int16_t(vela::Load16(base, GA(kWord132D8)));
}

}  // namespace guest
