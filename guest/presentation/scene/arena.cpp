// The per-frame vertex arena: two 64 KiB buffers used in turn, handed out front to back and never freed one
// block at a time. The display resets it when a frame opens and flips it when the frame is shown.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/presentation/scene/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_arena {

constexpr uint32_t kLimit = 0x83E3D8F8u, kCursor = 0x83E3D8FCu, kIndex = 0x83E3D900u;
constexpr uint32_t kBuffer0 = 0x83E3D908u, kBufferSize = 0x10000u;

uint32_t Rounded(uint32_t size) { return (size + 3u) & 0xFFFFFFFCu; }

// The place of a block of `rounded` bytes. A request that still does not fit once the display code has had
// its chance to move to the other buffer (the frame is closed, the cursor was at the start already, or the
// cursor is 0 between the present and the next frame) starts again at the front of the current buffer
// rather than running past it; one larger than a whole buffer is refused with 0 and takes nothing.
uint32_t Reserve(Caller& call, uint8_t* base, uint32_t rounded) {
  const uint32_t limit_at = GA(kLimit), cursor_at = GA(kCursor);
  uint32_t start = vela::Load32(base, cursor_at);
  if (start + rounded > vela::Load32(base, limit_at)) {
    call(addr::FrameArena_Overflow);
    start = vela::Load32(base, cursor_at);
  }
  const uint32_t buffer = GA(kBuffer0) + (vela::Load32(base, GA(kIndex)) & 1u) * kBufferSize;
  const bool inside = start >= buffer && start - buffer <= kBufferSize && rounded <= kBufferSize - (start - buffer);
  if (inside) return start;
  if (rounded > kBufferSize) return 0;
  vela::Store32(base, cursor_at, buffer);
  vela::Store32(base, limit_at, buffer + kBufferSize);
  return buffer;
}

}  // namespace presentation_arena

// r3 = size: a block of the size rounded up to four bytes.
PPC_FUNC(FrameArena_Alloc) {
  using namespace presentation_arena;
  Caller call(ctx, base, addr::FrameArena_Alloc);
  const uint32_t rounded = Rounded(ctx.r3.u32);
  const uint32_t start = Reserve(call, base, rounded);
  if (start != 0) vela::Store32(base, GA(kCursor), start + rounded);
  ctx.r3.u64 = start;
}

// r3 = size: where such a block starts, with room made for it; the cursor stays.
PPC_FUNC(FrameArena_AllocB) {
  using namespace presentation_arena;
  Caller call(ctx, base, addr::FrameArena_AllocB);
  ctx.r3.u64 = Reserve(call, base, Rounded(ctx.r3.u32));
}

// r3 = size: moves the cursor past a block reserved with FrameArena_AllocB. r3 is left as it was.
PPC_FUNC(FrameArena_Bump) {
  using namespace presentation_arena;
  const uint32_t cursor_at = GA(kCursor);
  vela::Store32(base, cursor_at, vela::Load32(base, cursor_at) + Rounded(ctx.r3.u32));
}

}  // namespace guest
