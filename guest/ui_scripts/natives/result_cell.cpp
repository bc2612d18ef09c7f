// The natives that read the script result cell and do arithmetic on it, as a word or as a float.
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/natives/natives.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_natives;

namespace {

// The read-only 0.0 of the game executable.
constexpr uint32_t kZeroConstant = 0x82000AA0u;

uint32_t Cell(const uint8_t* base) { return vela::Load32(base, GA(ScriptResultCell)); }

}  // namespace

// () -> the cell's word.
PPC_FUNC(ScriptResult_GetWord) { ctx.r3.u64 = Cell(base); }

// (n) -> the cell plus n, also stored into the cell.
PPC_FUNC(ScriptResult_AddWord) {
  const uint32_t sum = Cell(base) + ctx.r3.u32;
  vela::Store32(base, GA(ScriptResultCell), sum);
  ctx.r3.u64 = S(int32_t(sum));
}

// () -> the cell's bits as a single float.
PPC_FUNC(ScriptResult_GetFloat) { ctx.f1.f64 = double(std::bit_cast<float>(Cell(base))); }

// (d) -> the cell as a float divided by d, rounded to single precision; 0.0 when d equals 0.0.
PPC_FUNC(ScriptResult_DivideFloat) {
  const double zero = guest_values::Constant(base, kZeroConstant);
  const double d = ctx.f1.f64;
  if (d == zero) {
    ctx.f1.f64 = zero;
    return;
  }
  ctx.f1.f64 = double(ConsoleNaN(float(double(std::bit_cast<float>(Cell(base))) / d)));
}

}  // namespace guest
