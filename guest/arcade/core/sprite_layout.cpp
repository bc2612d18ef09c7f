// The sprite layouts behind a frame's art: a layout number picks a bank (its bits 7 and up) and a layout within
// it (its low 7 bits); a bank is a table of signed 16-bit offsets from the bank's start, one per layout.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/routines.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_sprite_layout_detail {

// Where the executable keeps the four bank pointers, the copy the arcade program uses, and the word whose bit 0
// says the copy is made.
constexpr uint32_t kBankSources[4] = {0x83B58558u, 0x83B58368u, 0x83B58164u, 0x83B57F84u};
constexpr uint32_t kBanks = 0x83C1A014u, kBanksCopied = 0x83C1A024u;
constexpr uint32_t kLayoutIndexMask = 0x7F, kBankShift = 7, kBankMask = 0xFF;

}  // namespace arcade_sprite_layout_detail

// SpriteLayout_Select: D4.w the layout number; A3 = the layout's (dx, dy) pairs. The first call copies the
// bank pointers; bit 15 of the number is not used.
PPC_FUNC(SpriteLayout_Select) {
  namespace sl = arcade_sprite_layout_detail;
  Arc arc(base);
  const uint32_t copied = vela::Load32(base, GA(sl::kBanksCopied));
  if ((copied & 1) == 0) {
    for (uint32_t i = 0; i < 4; ++i) {
      vela::Store32(base, GA(sl::kBanks) + 4 * i, vela::Load32(base, GA(sl::kBankSources[i])));
    }
    vela::Store32(base, GA(sl::kBanksCopied), copied | 1);
  }
  const uint16_t number = arc.DW(4);
  const uint32_t bank = vela::Load32(base, GA(sl::kBanks) + 4 * ((number >> sl::kBankShift) & sl::kBankMask));
  const int16_t offset = int16_t(vela::Load16(base, bank + 2 * (number & sl::kLayoutIndexMask)));
  arc.SetA(3, bank + uint32_t(int32_t(offset)));
}

}  // namespace guest
