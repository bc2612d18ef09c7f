// The palette fade towards grey of the post-match panels: every eighth frame, while the fade level is below
// 10, nine blocks of 16 colour words in video memory region 1 move one step towards grey. A step raises a
// colour's smallest component by one and takes from the two others an amount the game's step table gives
// for their distance to it, so repeated steps bring the three components together.
#include <array>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace desaturate_detail {
inline constexpr uint32_t kStepTable = 0x83A33018u;  // bytes by component distance, game data
inline constexpr uint32_t kWords = 16;
// Work RAM (A5).
inline constexpr uint32_t kFrameCounter = 0x1C, kSecondGroup = 0x4B2, kFadeLevel = 0x4DA;
inline constexpr uint8_t kFadeDone = 10;
inline constexpr uint32_t kFirstBlocks[] = {0x20, 0x40, 0x60, 0x80, 0x7E0};
inline constexpr uint32_t kLastBlocks[] = {0x800, 0x820, 0x840, 0x860};
inline constexpr uint32_t kSecondGroupShift = 0x200;

// One colour word moved a step towards grey; false when its components are already equal. `c` holds the
// components P, Q and R as the 16-bit registers the arcade program keeps them in.
inline bool Step(uint8_t* base, uint32_t table, std::array<uint16_t, 3>& c) {
  uint16_t& p = c[0];
  uint16_t& q = c[1];
  uint16_t& r = c[2];
  if (p == q && q == r) return false;
  // P wins every tie it takes part in, R wins a tie with Q.
  const int raised = q >= p ? (r < p ? 2 : 0) : (q < r ? 1 : 2);
  c[raised] = uint16_t(c[raised] + 1);
  const int16_t lowest = int16_t(c[raised]);
  for (int n = 0; n < 3; ++n) {
    if (n == raised) continue;
    const int16_t d = int16_t(int16_t(c[n]) - lowest);
    if (d <= 0) continue;
    const uint8_t take = vela::Load8(base, table + uint32_t(d));
    c[n] = uint16_t((c[n] & 0xFF00) | uint8_t(c[n] - take));
  }
  return true;
}
}  // namespace desaturate_detail

PPC_FUNC(Palette_DesaturateBlock16) {
  using namespace desaturate_detail;
  Arc arc(base);
  const uint32_t table = GA(kStepTable);
  arc.SetA(0, table);
  uint32_t at = arc.A(1);
  for (uint32_t i = 0; i < kWords; ++i, at += 2) {
    const uint16_t colour = vela::Load16(base, at);
    std::array<uint16_t, 3> c = {uint16_t((colour >> 11) & 0xF), uint16_t((colour >> 6) & 0xF),
                                 uint16_t((colour >> 1) & 0xF)};
    uint16_t d0 = uint16_t(0xF000 | c[0] << 8 | c[1] << 4 | c[2]);
    if (Step(base, table, c)) {
      arc.SetA(2, table);
      d0 = uint16_t((colour & 0x8000) | ((c[0] & 0xFF) << 8) | uint16_t(c[1] << 4) | c[2]);
      vela::Store16(base, at, uint16_t(0x8000 | ((d0 >> 8) & 0xF) << 11 | ((d0 >> 4) & 0xF) << 6 | (d0 & 0xF) << 1));
    }
    arc.SetDW(0, d0);
    arc.SetDW(1, c[0]);
    arc.SetDW(2, c[1]);
    arc.SetDW(3, c[2]);
  }
  vela::Store16(base, at - 2, 0);  // the block's 16th word
  arc.SetA(1, at);
  arc.SetDW(5, 0xFFFF);
}

PPC_FUNC(Palette_DesaturateTick) {
  using namespace desaturate_detail;
  Caller call(ctx, base, addr::Palette_DesaturateTick);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (vela::Load8(base, ram + kFadeLevel) >= kFadeDone) return;
  if ((vela::Load8(base, ram + kFrameCounter) & 7) != 0) return;
  const uint32_t region = screens::RegionBase(base, screens::kVideoRegion1);
  const uint32_t shift = vela::Load8(base, ram + kSecondGroup) != 0 ? kSecondGroupShift : 0;
  for (const uint32_t block : kFirstBlocks) {
    arc.SetA(1, region + block);
    call(addr::Palette_DesaturateBlock16);
  }
  for (const uint32_t block : kLastBlocks) {
    arc.SetA(1, region + shift + block);
    call(addr::Palette_DesaturateBlock16);
  }
}

}  // namespace guest
