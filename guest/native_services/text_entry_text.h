// What the text drawing and the frame update share: the display text queued at the text field's position.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/text_entry.h"

namespace guest::native_services_text_entry {

inline constexpr uint32_t kTextOffsetX = 0x82000AD4u, kTextOffsetY = 0x82004B80u, kTextDepthStep = 0x82000AB0u;

// f1..f3 = the field position moved to the text's place (the depth step subtracted in double precision),
// r6 = colour index, r7 = the display text.
inline void QueueFieldText(vela::PPCContext& ctx, Caller& call, const uint8_t* base, uint32_t colour) {
  const uint32_t field = GA(kFieldPosition);
  ctx.f1.f64 = AddS(vela::LoadFloat(base, field), Constant(base, kTextOffsetX));
  ctx.f2.f64 = AddS(vela::LoadFloat(base, field + 4), Constant(base, kTextOffsetY));
  ctx.f3.f64 = double(float(double(vela::LoadFloat(base, field + 8)) - DoubleConstant(base, kTextDepthStep)));
  ctx.r6.u64 = colour;
  ctx.r7.u64 = GA(kDisplayText);
  call(addr::GlyphText_QueueString);
}

}  // namespace guest::native_services_text_entry
