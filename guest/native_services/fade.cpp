// The screen fade: one record of five words that the native screens start, clear and query, and its step
// once per frame, which counts the fade down and draws a full-screen quad in the fade colour.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/fade.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace fade_detail {

using namespace native_fade;

void SetField(uint8_t* base, uint32_t offset, uint32_t value) { vela::Store32(base, GA(kRecord) + offset, value); }
uint32_t Field(const uint8_t* base, uint32_t offset) { return vela::Load32(base, GA(kRecord) + offset); }

// The opacity of a step: towards the colour it rises with the frames done, towards clear it falls with the
// frames left. A record with no total frames (never set so by a screen) is at its end: fully the colour
// towards it, clear the other way.
uint32_t Opacity(uint32_t direction, uint32_t left, uint32_t total) {
  if (total == 0) return direction != 0 ? kOpaque : 0;
  const uint32_t level = direction != 0 ? (total - left) * kOpaque : left * kOpaque;
  return level / total;
}

}  // namespace fade_detail

PPC_FUNC(ServiceRecord_Reset) {
  for (uint32_t offset = 0; offset < native_fade::kRecordSize; offset += 4) fade_detail::SetField(base, offset, 0);
}

PPC_FUNC(ServiceRecord_Set) {
  using namespace native_fade;
  fade_detail::SetField(base, kActive, 1);
  fade_detail::SetField(base, kColour, ctx.r3.u32);
  fade_detail::SetField(base, kFramesLeft, ctx.r4.u32);
  fade_detail::SetField(base, kTotalFrames, ctx.r4.u32);
  fade_detail::SetField(base, kDirection, ctx.r5.u32);
}

PPC_FUNC(ServiceRecord_Update) {
  using namespace native_fade;
  Caller call(ctx, base, addr::ServiceRecord_Update);
  StackFrame<0x60> frame(ctx, base);
  if (fade_detail::Field(base, kActive) == 0) return;
  uint32_t left = fade_detail::Field(base, kFramesLeft);
  if (left != 0) fade_detail::SetField(base, kFramesLeft, --left);
  const uint32_t direction = fade_detail::Field(base, kDirection);
  if (left == 0 && direction == 0) {
    fade_detail::SetField(base, kActive, 0);
    return;
  }
  const uint32_t opacity = fade_detail::Opacity(direction, left, fade_detail::Field(base, kTotalFrames));
  const uint32_t colour = (fade_detail::Field(base, kColour) & 0x00FFFFFFu) | ((opacity & 0xFFu) << 24);
  fade_detail::SetField(base, kColour, colour);
  for (uint32_t v = 0; v < kQuadVertices; ++v) vela::Store32(base, GA(kQuad) + kVertexSize * v + kVertexColour, colour);
  call(addr::ArcadeSvc_DrawColouredStrip, {GA(kQuad), kQuadVertices, 1});
}

PPC_FUNC(ServiceRecord_GetWord12) { ctx.r3.u64 = fade_detail::Field(base, native_fade::kFramesLeft); }

}  // namespace guest
