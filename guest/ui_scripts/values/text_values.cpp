// The screen sets' value texts: an integer (hexadecimal when the text holds an 'x' anywhere, else decimal), a
// float, and four floats stored as one aligned vector, each read with the C runtime's formatted scan and the
// game image's formats.
#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/scan_format.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/values/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace text_values_detail {

// The engine's 0.0 and the scan formats of the game image: decimal and hexadecimal integers, one float, four
// floats.
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kDecimalFormat = 0x82003504u, kHexFormat = 0x820232C8u;
constexpr uint32_t kFloatFormat = 0x8201F1E0u, kVector4Format = 0x82024774u;

// The C runtime's character search for 'x', up to the terminator.
bool HoldsX(const uint8_t* base, uint32_t text) {
  for (uint32_t at = text;; ++at) {
    const uint8_t c = vela::Load8(base, at);
    if (c == 'x') return true;
    if (c == 0) return false;
  }
}

}  // namespace text_values_detail

// (text) -> r3 the integer. A text in which nothing converts gives 0 (the scan leaves its word as set).
PPC_FUNC(Text_ParseInt) {
  namespace d = text_values_detail;
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t text = ctx.r3.u32;
  const uint32_t value = frame.Local(0);
  vela::Store32(base, value, 0);
  ScanFormat(base, text, GA(d::HoldsX(base, text) ? d::kHexFormat : d::kDecimalFormat), {value});
  ctx.r3.u64 = uint64_t(int64_t(int32_t(vela::Load32(base, value))));
}

// (text) -> f1 the float, the engine's 0.0 when nothing converts.
PPC_FUNC(Text_ParseFloat) {
  namespace d = text_values_detail;
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t value = frame.Local(0);
  vela::Store32(base, value, vela::Load32(base, GA(d::kZero)));
  ScanFormat(base, ctx.r3.u32, GA(d::kFloatFormat), {value});
  ctx.f1.f64 = guest_values::FloatAt(base, value);
}

// (text, destination): the four floats in text order, stored in one aligned 16-byte store. Lanes the scan does
// not fill are 0.
PPC_FUNC(Text_ParseVector4) {
  namespace d = text_values_detail;
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t text = ctx.r3.u32;
  const uint32_t destination = VectorAddress(ctx.r4.u32);
  const uint32_t lanes = frame.Local(0);
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, lanes + i, 0);
  ScanFormat(base, text, GA(d::kVector4Format), {lanes, lanes + 4, lanes + 8, lanes + 12});
  vela::GuestCopy(base, destination, lanes, 16);
}

}  // namespace guest
