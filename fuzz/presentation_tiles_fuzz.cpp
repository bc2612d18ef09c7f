// The four arcade tile drawers on any compressed tile stream, at any position, palette and direction. The
// screen image, the palette memory and the operation table lie on pages of their own between inaccessible
// ones, and so does a one-page window holding the stream; the operation table maps code byte b to b % 16, so
// every operation and the ignored codes occur.
// Properties: the drawer reads no stream byte past the window and writes no pixel outside the screen image;
// every pixel it changes lies in the tile's 16 x 16 box and has bit 15 set; its result is 0 or an address in
// the window past the stream's start, and 0 for a tile below the screen.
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

uint8_t g_before[kScreenBytes];

void Prepare(uint8_t* base) {
  OpenGuest(kScreen, kScreenBytes);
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

  std::memset(base + kScreen, kMarker, kScreenBytes);
  std::memcpy(g_before, base + kScreen, kScreenBytes);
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
  for (uint32_t at = 0; at < kScreenBytes; at += 2) {
    if (std::memcmp(base + kScreen + at, g_before + at, 2) == 0) continue;
    const int32_t column = int32_t(at / 2 % 512) - 64, row = int32_t(at / 2 / 512) - 16;
    FUZZ_CHECK(column >= x && column < x + 16 && row >= y && row < y + 16);
    FUZZ_CHECK((vela::Load16(base, kScreen + at) & 0x8000u) != 0);
  }
  return 0;
}
