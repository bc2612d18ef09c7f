// Predicated tiling: a target whose surface needs more EDRAM tiles than its budget is cut into a grid of
// rectangles (up to nine) whose largest piece fits.
#include <cmath>

#include "guest/platform/targets/targets_common.h"

namespace guest {

namespace tiling_layout_detail {

using namespace targets;

struct Grid {
  uint32_t columns, rows;
};

// Layout kinds by estimate: 2 -> 1 x 2, 3 -> 1 x 3, 4 -> 1 x 4, 5..8 -> 2 x 4, 9 -> 3 x 3.
Grid GridFor(int32_t n, Grid previous) {
  if (n == 2) return {1, 2};
  if (n == 3) return {1, 3};
  if (n == 4) return {1, 4};
  if (n >= 5 && n <= 8) return {2, 4};
  if (n == 9) return {3, 3};
  return previous;
}

inline int32_t RoundUp32(int32_t v) { return v % 32 == 0 ? v : v / 32 * 32 + 32; }

// Edges 0, c(k * extent / parts) for k = 1..parts-1, extent.
void Edges(int32_t extent, uint32_t parts, int32_t* out) {
  out[0] = 0;
  for (uint32_t k = 1; k < parts; ++k) out[k] = RoundUp32(int32_t(k) * extent / int32_t(parts));
  out[parts] = extent;
}

inline uint32_t RoundUpTo(uint32_t v, uint32_t m) { return v % m == 0 ? v : v - v % m + m; }

// Single-precision quotient rounded up, converted with truncation and saturation.
int32_t Estimate(uint32_t need, uint32_t budget) {
  const float q = std::ceil(float(need) / float(budget));
  return std::isnan(q) ? 0 : TruncToS32(q);  // a NaN (0 / 0) gives 0 here
}

uint32_t TileCount32(vela::PPCContext& ctx, uint8_t* base, uint32_t w, uint32_t h, uint32_t m, uint32_t from) {
  ctx.r3.u64 = w;
  ctx.r4.u64 = h;
  ctx.r5.u64 = m;
  CallA(ctx, base, addr::Edram_TileCount32, from);
  return ctx.r3.u32;
}

}  // namespace tiling_layout_detail

// RenderTarget_LayoutTiles(target r3, tile budget r4, multisample type r5).
PPC_FUNC(RenderTarget_LayoutTiles) {
  using namespace targets;
  namespace L = tiling_layout_detail;
  const uint32_t t = ctx.r3.u32, budget = ctx.r4.u32, m = ctx.r5.u32;
  const uint32_t self = addr::RenderTarget_LayoutTiles;
  const int32_t w = vela::LoadS32(base, t + kRtWidth), h = vela::LoadS32(base, t + kRtHeight);
  const uint32_t need = L::TileCount32(ctx, base, uint32_t(w), uint32_t(h), m, self);
  int32_t n = L::Estimate(need, budget);
  if (n < 2) return;
  vela::Store8(base, t + kRtTiled, 1);
  vela::Store32(base, t + kRtTilingFlags, 1);
  const TileSize tile = EdramTileSize(m);
  // A first estimate beyond nine has no layout of its own; it takes the largest one.
  L::Grid grid{3, 3};
  for (;;) {
    grid = L::GridFor(n, grid);
    const uint32_t count = grid.columns * grid.rows;
    const uint32_t rects = Caller(ctx, base, self)(kMemAllocAligned16B, {count * 16});
    vela::Store32(base, t + kRtTileRects, rects);
    vela::Store32(base, t + kRtTileCount, count);
    int32_t cols[4], rows[5];
    L::Edges(w, grid.columns, cols);
    L::Edges(h, grid.rows, rows);
    uint32_t tile_w = 0, tile_h = 0;
    for (uint32_t c = 0; c < grid.columns; ++c) tile_w = std::max(tile_w, uint32_t(cols[c + 1] - cols[c]));
    for (uint32_t r = 0; r < grid.rows; ++r) tile_h = std::max(tile_h, uint32_t(rows[r + 1] - rows[r]));
    if (rects != 0) {
      for (uint32_t r = 0; r < grid.rows; ++r) {
        for (uint32_t c = 0; c < grid.columns; ++c) {
          const uint32_t at = rects + 16 * (r * grid.columns + c);
          vela::Store32(base, at, uint32_t(cols[c]));
          vela::Store32(base, at + 4, uint32_t(rows[r]));
          vela::Store32(base, at + 8, uint32_t(cols[c + 1]));
          vela::Store32(base, at + 12, uint32_t(rows[r + 1]));
        }
      }
    }
    tile_w = L::RoundUpTo(tile_w, tile.width);
    tile_h = L::RoundUpTo(tile_h, tile.height);
    vela::Store32(base, t + kRtTileWidth, tile_w);
    vela::Store32(base, t + kRtTileHeight, tile_h);
    vela::Store32(base, t + kRtTiledTextureWidth, tile_w * grid.columns);
    vela::Store32(base, t + kRtTiledTextureHeight, tile_h * grid.rows);
    if (L::TileCount32(ctx, base, tile_w, tile_h, m, self) <= budget) break;
    // The 3 x 3 grid is the finest there is: a tile of it that still does not fit ends the search.
    if (grid.columns == 3) break;
    ++n;
  }
}

}  // namespace guest
