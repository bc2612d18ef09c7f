// The four arcade tile drawers on any compressed tile stream, at any position, palette and direction. The
// screen image, the palette memory and the operation table lie on pages of their own between inaccessible
// ones, and so does a one-page window holding the stream; the operation table maps code byte b to b % 16, so
// every operation and the ignored codes occur.
// Properties: the drawer reads no stream byte past the window and writes no pixel outside the screen image;
// every pixel it changes lies in the tile's 16 x 16 box and has bit 15 set; its result is 0 or an address in
// the window past the stream's start, and 0 for a tile below the screen.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/presentation/tiles/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kScreen = 0x40000000u, kScreenBytes = 0x40000u;
constexpr uint32_t kPalettes = 0x41000000u, kStream = 0x42000000u, kWindow = kGuestPage;
constexpr uint32_t kScreenBufferWord = 0x83E09EB8u, kPaletteRamWord = 0x83BE84E4u, kOpTable = 0x82001558u;
constexpr uint32_t kHeader = 6;  // x, y (16-bit signed), palette, direction
constexpr uint8_t kMarker = 0x5A;

// The screen as every run finds it: all marker bytes. A run puts back the pixels of its tile's box, so that the
// whole screen need not be laid out again.
uint8_t g_blank[kScreenBytes];
constexpr int32_t kScreenColumns = 512, kScreenRows = int32_t(kScreenBytes / 2 / kScreenColumns);
constexpr int32_t kLeftMargin = 64, kTopMargin = 16;  // the screen image's pixel (0, 0) is buffer pixel (64, 16)

void Prepare(uint8_t* base) {
  OpenGuest(kScreen, kScreenBytes);
  std::memset(g_blank, kMarker, kScreenBytes);
  std::memset(base + kScreen, kMarker, kScreenBytes);
  OpenGuest(kPalettes, kGuestPage);
  OpenGuest(kStream, kWindow);
  OpenGuest(kOpTable & ~(kGuestPage - 1), kGuestPage);
  OpenGuest(kScreenBufferWord & ~(kGuestPage - 1), kGuestPage);
  OpenGuest(kPaletteRamWord & ~(kGuestPage - 1), kGuestPage);
  vela::Store32(base, kScreenBufferWord, kScreen);
  vela::Store32(base, kPaletteRamWord, kPalettes);
  for (uint32_t b = 0; b < 256; ++b) vela::Store8(base, kOpTable + b, uint8_t(b % 16));
  for (uint32_t i = 0; i < 512; ++i) vela::Store16(base, kPalettes + 2 * i, uint16_t(i * 0x1357u));
  InstallRoutines(guest::routine_lists::presentation_tiles);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kHeader || size - kHeader > kWindow) return 0;
  const int32_t x = int16_t(uint16_t(data[0] << 8 | data[1])) % 600;
  const int32_t y = int16_t(uint16_t(data[2] << 8 | data[3])) % 300;
  const uint32_t palette = data[4] & 31u;
  static constexpr uint32_t kDrawers[4] = {addr::ArcadeTile_Draw, addr::ArcadeTile_DrawFlipX,
                                           addr::ArcadeTile_DrawFlipY, addr::ArcadeTile_DrawFlipXY};
  const uint32_t drawer = kDrawers[data[5] & 3];

  ZeroGuest(kStream, kWindow);
  if (size > kHeader) std::memcpy(base + kStream, data + kHeader, size - kHeader);

  vela::PPCContext ctx{};
  ctx.r3.u64 = uint64_t(int64_t(x));
  ctx.r4.u64 = uint64_t(int64_t(y));
  ctx.r5.u64 = palette;
  ctx.r6.u64 = kStream;
  CallGuest(ctx, drawer);

  const uint32_t result = ctx.r3.u32;
  FUZZ_CHECK(result == 0 || (result > kStream && result <= kStream + kWindow));
  if (y > 223) FUZZ_CHECK(result == 0);
  // Inside the tile's box every changed pixel has bit 15 set; it is made a marker again.
  for (int32_t row = std::max(y + kTopMargin, 0); row < std::min(y + kTopMargin + 16, kScreenRows); ++row) {
    for (int32_t column = std::max(x + kLeftMargin, 0); column < std::min(x + kLeftMargin + 16, kScreenColumns);
         ++column) {
      const uint32_t at = uint32_t(row * kScreenColumns + column) * 2;
      if (std::memcmp(base + kScreen + at, g_blank + at, 2) == 0) continue;
      FUZZ_CHECK((vela::Load16(base, kScreen + at) & 0x8000u) != 0);
      std::memcpy(base + kScreen + at, g_blank + at, 2);
    }
  }
  // Outside it nothing changed.
  FUZZ_CHECK(std::memcmp(base + kScreen, g_blank, kScreenBytes) == 0);
  return 0;
}
