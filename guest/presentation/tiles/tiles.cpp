// One tile decoder in four directions. The stream is a run of code bytes, each turned into an operation by
// the executable's operation table, covering the tile's 16 rows of 16 pixels row after row in drawing order.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/presentation/tiles/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_tiles {

constexpr uint32_t kScreenBufferWord = 0x83E09EB8u, kPaletteRamWord = 0x83BE84E4u;
constexpr uint32_t kTileOpTable = 0x82001558u;
constexpr int32_t kBufferWidth = 512, kBufferHeight = 256, kLeftMargin = 64, kTopMargin = 16;
constexpr int32_t kLastScreenRow = 223, kTileSize = 16;
// A tile's stream covers 16 rows with at most two bytes for every two pixels; bytes the operation table
// ignores may stand between them. A stream that has not covered the tile after this many bytes is not a
// tile stream (it ran on into other data): the drawer stops there.
constexpr uint32_t kMaxStreamBytes = 4096;

uint16_t ScreenColour(uint16_t c) {
  return uint16_t(0x8000u | (((c >> 8) & 0xFu) << 11) | (((c >> 4) & 0xFu) << 6) | ((c & 0xFu) << 1));
}

struct Direction {
  bool flip_x, flip_y;
};

// The pen writer of one tile: step j of a row is column j (or 15 - j mirrored). Pixels past the tile's row,
// and pixels outside the screen image, are not written, so an operation that runs on past the row end
// changes nothing outside the tile.
class TileWriter {
 public:
  TileWriter(uint8_t* base, uint32_t buffer, int32_t x, int32_t y, Direction d)
      : base_(base), buffer_(buffer), x_(x), y_(y), d_(d) {}
  void StartRow(int32_t row) {
    row_ = d_.flip_y ? kTileSize - 1 - row : row;
    step_ = 0;
  }
  bool RowOpen() const { return step_ < kTileSize; }
  void Write(uint16_t colour) {
    if (step_ < kTileSize) {
      const int32_t column = x_ + kLeftMargin + (d_.flip_x ? kTileSize - 1 - step_ : step_);
      const int32_t line = y_ + kTopMargin + row_;
      if (column >= 0 && column < kBufferWidth && line >= 0 && line < kBufferHeight) {
        vela::Store16(base_, buffer_ + uint32_t(line * kBufferWidth + column) * 2, colour);
      }
    }
    step_ += 1;
  }
  void Skip(int32_t pixels) { step_ += pixels; }

 private:
  uint8_t* base_;
  uint32_t buffer_;
  int32_t x_, y_;
  Direction d_;
  int32_t row_ = 0, step_ = 0;
};

// r3 = x, r4 = y, r5 = palette, r6 = stream: the address after the tile's stream, or 0 when nothing was
// drawn (the tile starts below the screen) or the stream did not cover the tile.
uint32_t DrawTile(uint8_t* base, int32_t x, int32_t y, uint32_t palette, uint32_t stream, Direction d) {
  if (y > kLastScreenRow) return 0;
  uint16_t pal[16];
  const uint32_t colours = vela::Load32(base, GA(kPaletteRamWord)) + 32u * (palette & 31u);
  for (uint32_t i = 0; i < 16; ++i) pal[i] = ScreenColour(vela::Load16(base, colours + 2 * i));
  const uint32_t ops = GA(kTileOpTable);
  TileWriter out(base, vela::Load32(base, GA(kScreenBufferWord)), x, y, d);
  const uint32_t first = stream;
  uint32_t s = stream;
  auto next = [&]() { return vela::Load8(base, s++); };
  for (int32_t row = 0; row < kTileSize; ++row) {
    out.StartRow(row);
    while (out.RowOpen()) {
      if (s - first >= kMaxStreamBytes) return 0;
      const uint8_t b = next();
      const uint8_t k = vela::Load8(base, ops + b);
      const uint32_t operands = (k >= 1 && k <= 3) ? 1u : (k >= 6 && k <= 13) ? uint32_t(k - 5) : 0u;
      if (s - first + operands > kMaxStreamBytes) return 0;
      const uint16_t low = pal[b & 0xF], high = pal[b >> 4];
      if (k == 0) {
        out.Write(low);
        out.Write(high);
      } else if (k == 3) {
        out.Skip(2 * int32_t(next()));
      } else if (k <= 2) {
        const uint32_t n = next();
        if (n == 0) out.Skip(2);  // an empty run still covers two pixels
        for (uint32_t i = 0; i < n; ++i) {
          out.Write(low);
          out.Write(k == 1 ? low : high);
        }
      } else if (k == 4) {
        out.Skip(1);
        out.Write(high);
      } else if (k == 5) {
        out.Write(low);
        out.Skip(1);
      } else if (k <= 13) {
        for (uint32_t i = 0; i < uint32_t(k - 5); ++i) {
          const uint8_t data = next();
          out.Write(pal[data & 0xF]);
          out.Write(pal[data >> 4]);
        }
      }
    }
  }
  return s;
}

}  // namespace presentation_tiles

#define PRESENTATION_TILE_DRAWER(Name, FlipX, FlipY)                                                         \
  PPC_FUNC(Name) {                                                                                           \
    ctx.r3.u64 = presentation_tiles::DrawTile(base, int32_t(ctx.r3.u32), int32_t(ctx.r4.u32), ctx.r5.u32,   \
                                              ctx.r6.u32, presentation_tiles::Direction{FlipX, FlipY});      \
  }

PRESENTATION_TILE_DRAWER(ArcadeTile_Draw, false, false)
PRESENTATION_TILE_DRAWER(ArcadeTile_DrawFlipX, true, false)
PRESENTATION_TILE_DRAWER(ArcadeTile_DrawFlipY, false, true)
PRESENTATION_TILE_DRAWER(ArcadeTile_DrawFlipXY, true, true)

#undef PRESENTATION_TILE_DRAWER

}  // namespace guest
