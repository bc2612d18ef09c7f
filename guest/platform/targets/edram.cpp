// The game's accounting of the GPU's 2,048 EDRAM tiles: a table of runs (a head word holds the run's length,
// negative when free), first-fit allocation, merging of free runs, a render target's acquire and release, and
// the two tile-count formulas.
#include "guest/platform/targets/targets_common.h"

namespace guest {

namespace edram_detail {

inline int32_t Head(const uint8_t* base, uint32_t table, int32_t i) {
  return vela::LoadS32(base, table + 4 * uint32_t(i));
}
inline void SetHead(uint8_t* base, uint32_t table, int32_t i, int32_t v) {
  vela::Store32(base, table + 4 * uint32_t(i), uint32_t(v));
}

}  // namespace edram_detail

// Edram_AllocTiles(table r3, count r4, &first r5) -> r3 1 when allocated, 0 when no free run is large enough.
PPC_FUNC(Edram_AllocTiles) {
  using namespace edram_detail;
  const uint32_t table = ctx.r3.u32, first_word = ctx.r5.u32;
  const int32_t count = ctx.r4.s32;
  int32_t i = 0;
  while (i < targets::kEdramTiles) {
    const int32_t v = Head(base, table, i);
    if (v < 0) {
      const int32_t n = WrapNeg(v);
      if (count <= n) {
        SetHead(base, table, i, count);
        if (count < n) SetHead(base, table, WrapAdd(i, count), WrapAdd(v, count));
        vela::Store32(base, first_word, uint32_t(i));
        ctx.r3.u64 = 1;
        return;
      }
      i = WrapAdd(i, n);
    } else if (v > 0) {
      i = WrapAdd(i, v);
    } else {
      break;  // a head of 0 is not a valid run: the walk cannot go on
    }
  }
  ctx.r3.u64 = 0;
}

// Edram_CoalesceFree(table r3): every free run absorbs the free runs that follow it.
PPC_FUNC(Edram_CoalesceFree) {
  using namespace edram_detail;
  const uint32_t table = ctx.r3.u32;
  int32_t i = 0;
  while (i < targets::kEdramTiles) {
    if (Head(base, table, i) < 0) {
      int32_t j = WrapSub(i, Head(base, table, i));
      while (j < targets::kEdramTiles && Head(base, table, j) < 0) {
        SetHead(base, table, i, WrapAdd(Head(base, table, i), Head(base, table, j)));
        SetHead(base, table, j, 0);
        j = WrapSub(i, Head(base, table, i));
      }
    }
    const int32_t v = Head(base, table, i);
    i = WrapAdd(i, v < 0 ? WrapNeg(v) : v > 0 ? v : 1);  // a head of 0 would never advance
  }
}

PPC_FUNC(RenderTarget_AcquireEdram) {
  using namespace targets;
  const uint32_t target = ctx.r3.u32;
  if (vela::Load8(base, target + kRtEdramHeld) == 0) {
    StackFrame<0x60> frame(ctx, base, 16);
    const uint32_t first_word = frame.Local(0);
    ctx.r3.u64 = GA(kEdramTileTable);
    ctx.r4.u64 = vela::Load32(base, target + kRtTileNeed);
    ctx.r5.u64 = first_word;
    CallA(ctx, base, addr::Edram_AllocTiles, addr::RenderTarget_AcquireEdram);
    if (ctx.r3.u32 != 0) {
      const uint32_t first = vela::Load32(base, first_word);
      vela::Store8(base, target + kRtEdramHeld, 1);
      vela::Store32(base, target + kRtFirstTile, first);
      const uint32_t word = vela::Load32(base, target + kRtEdramWord);
      vela::Store32(base, target + kRtEdramWord, (word & ~0xFFFu) | (first & 0xFFFu));
    }
  }
  ctx.r3.u64 = vela::Load8(base, target + kRtEdramHeld);
}

PPC_FUNC(RenderTarget_ReleaseEdram) {
  using namespace targets;
  const uint32_t target = ctx.r3.u32;
  if (vela::Load8(base, target + kRtEdramHeld) == 0) return;
  vela::Store8(base, target + kRtEdramHeld, 0);
  const int32_t first = vela::LoadS32(base, target + kRtFirstTile);
  const uint32_t table = GA(kEdramTileTable);
  // The first tile is the target's own word, not tested against the table: past it the word there is read.
  const int32_t v = vela::LoadS32(base, table + 4 * uint32_t(first));
  if (v <= 0) return;
  vela::Store32(base, table + 4 * uint32_t(first), uint32_t(-v));
  ctx.r3.u64 = table;
  CallA(ctx, base, addr::Edram_CoalesceFree, addr::RenderTarget_ReleaseEdram);
}

// Edram_SurfaceTileCount(width r3, height r4, format r5, multisample r6) -> r3 tiles.
PPC_FUNC(Edram_SurfaceTileCount) {
  (void)base;
  uint32_t w = ctx.r3.u32, h = ctx.r4.u32;
  const uint32_t gpu = ctx.r5.u32 & 0x3Fu;
  const int32_t m = ctx.r6.s32;
  const uint32_t bytes = (gpu == 21 || gpu == 32 || gpu == 37) ? 8 : 4;
  if (m > 0) h *= 2;
  if (m == 2) w *= 2;
  const uint32_t samples = ((w + 79) / 80) * ((h + 15) & 0x0FFFFFF0u) * 80;
  ctx.r3.u64 = samples * bytes / 5120;
}

// Edram_TileCount32(width r3, height r4, multisample r5) -> r3 tiles of a 32-bit surface.
PPC_FUNC(Edram_TileCount32) {
  (void)base;
  const auto tile = targets::EdramTileSize(ctx.r5.u32);
  const uint32_t columns = (ctx.r3.u32 + tile.width - 1) / tile.width;
  const int32_t rows = WrapDiv(WrapAdd(ctx.r4.s32, int32_t(tile.height) - 1), int32_t(tile.height));
  ctx.r3.u64 = uint32_t(WrapMul(int32_t(columns), rows));
}

}  // namespace guest
