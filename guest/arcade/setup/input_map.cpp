// The arcade program's input words: the controller's button bits through the fixed bit table, then the
// six attack buttons through the side's button assignment.
#include "guest/arcade/setup/routines.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace input_map_detail {

inline constexpr uint32_t kBitTable = 0x83A2D8E0u, kControllerBits = 16;
inline constexpr uint32_t kButtonMasks = 0x83A2D910u, kAssignedBits = 0x83A2D900u, kButtons = 6;
inline constexpr uint32_t kSetupRecord = 0x83CD5158u, kSetupSideSize = 8;
inline constexpr uint32_t kAltRecord = 0x83CA6D2Cu, kAltSideSize = 10, kUseAlt = 0x83CA6D66u;
inline constexpr uint16_t kDirections = 0x000F;

}  // namespace input_map_detail

PPC_FUNC(Input_MapButtonBits) {
  using namespace input_map_detail;
  const uint32_t out = ctx.r3.u32;
  const uint32_t mask = ctx.r4.u32 & 0xFFFF;
  uint16_t word = 0;
  // Stored before the loop, so an empty mask still overwrites the old word with 0.
  vela::Store16(base, out, word);
  for (uint32_t i = 0; i < kControllerBits; ++i) {
    if (mask & (1u << i)) {
      // Table words are merged with OR, so several pressed bits can share an output bit and a
      // table word of 0 adds nothing.
      word = uint16_t(word | vela::Load16(base, GA(kBitTable) + 2 * i));
      vela::Store16(base, out, word);
    }
  }
}

PPC_FUNC(Input_MapSideButtons) {
  using namespace input_map_detail;
  const uint32_t at = ctx.r3.u32;
  const uint32_t mask = ctx.r4.u32 & 0xFFFF;
  const uint32_t side = ctx.r5.u32;
  // Keeps the direction bits already at r3 and drops the rest, so the directions must have been
  // written there before this call.
  vela::Store16(base, at, uint16_t(vela::Load16(base, at) & kDirections));
  // Both layouts start with one byte per attack button and differ in their stride: side 1 begins 8
  // bytes in, or 10 in the alternative record.
  const uint32_t record = vela::Load8(base, GA(kUseAlt)) != 0 ? GA(kAltRecord) + kAltSideSize * side
                                                              : GA(kSetupRecord) + kSetupSideSize * side;
  for (uint32_t j = 0; j < kButtons; ++j) {
    if ((mask & vela::Load16(base, GA(kButtonMasks) + 2 * j)) == 0) continue;
    // The byte is an index into the assigned words: a value of 3 adds the word at offset 6. Two
    // buttons with the same value simply set the same bits.
    const uint32_t v = vela::Load8(base, record + j);
    vela::Store16(base, at, uint16_t(vela::Load16(base, at) | vela::Load16(base, GA(kAssignedBits) + 2 * v)));
  }
}

}  // namespace guest
