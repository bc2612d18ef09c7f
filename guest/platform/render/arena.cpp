// The platform side of the per-frame scratch arena: two 64 KiB buffers used in turn.
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

namespace arena_detail {
inline uint32_t BufferStart(const uint8_t* base) {
  using namespace render;
  return GA(kFrameArenaBuffers) + U32(base, kFrameArenaIndex) * kFrameArenaBufferSize;
}
}  // namespace arena_detail

// Points the cursor at the start of the current buffer, the limit 64 KiB above it.
PPC_FUNC(FrameArena_Reset) {
  using namespace render;
  (void)ctx;
  const uint32_t cursor = arena_detail::BufferStart(base);
  Put32(base, kFrameArenaCursor, cursor);
  Put32(base, kFrameArenaLimit, cursor + kFrameArenaBufferSize);
}

// Switches to the other buffer; the cursor is 0 until the next reset.
PPC_FUNC(FrameArena_Flip) {
  using namespace render;
  (void)ctx;
  Put32(base, kFrameArenaIndex, U32(base, kFrameArenaIndex) ^ 1u);
  Put32(base, kFrameArenaCursor, 0);
}

// A request did not fit: inside an open frame, move to the other buffer unless the current one is still empty.
PPC_FUNC(FrameArena_Overflow) {
  using namespace render;
  const uint64_t r3 = ctx.r3.u64;
  if (U8(base, kFrameOpen) == 0) return;
  if (U32(base, kFrameArenaCursor) == arena_detail::BufferStart(base)) return;
  CallA(ctx, base, addr::FrameArena_Flip, addr::FrameArena_Overflow);
  CallA(ctx, base, addr::FrameArena_Reset, addr::FrameArena_Overflow);
  ctx.r3.u64 = r3;
}

}  // namespace guest
