// Three numbers of a text into the x, y and z lanes of a vector slot, as the screen sets write positions,
// scales and the other transform vectors.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/scan_format.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/materials/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace text_vectors {
namespace {

// The default lane, the three-number format and the message of a text with fewer numbers.
constexpr uint32_t kDefaultLane = 0x82000AA0u, kVec3Format = 0x82025D80u, kMsgShortVec3 = 0x82025D4Cu;
constexpr int32_t kVec3Lanes = 3;

}  // namespace
}  // namespace text_vectors

// The slot's fourth lane keeps what it held: the routine gives it no value of its own.
PPC_FUNC(Text_ParseVec3) {
  namespace tv = text_vectors;
  Caller call(ctx, base, addr::Text_ParseVec3);
  const KeepReturnAddress keep(ctx);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t text = ctx.r3.u32, slot = VectorAddress(ctx.r4.u32), lanes = frame.Local(0);
  const uint32_t fallback = vela::Load32(base, GA(tv::kDefaultLane));
  for (uint32_t i = 0; i < 12; i += 4) vela::Store32(base, lanes + i, fallback);
  vela::Store32(base, lanes + 12, vela::Load32(base, slot + 12));
  if (ScanFormat(base, text, GA(tv::kVec3Format), {lanes, lanes + 4, lanes + 8}) != tv::kVec3Lanes) {
    call(addr::DebugLogPrintA, {GA(tv::kMsgShortVec3)});
  }
  vela::GuestCopy(base, slot, lanes, 16);
}

}  // namespace guest
