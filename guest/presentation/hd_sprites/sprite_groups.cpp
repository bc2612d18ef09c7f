// The group length the arcade program records for the first entry of each object it writes to its sprite
// memory, kept per entry with the frame it was recorded in.
#include <cstdint>

#include "guest/core/image.h"
#include "guest/presentation/hd_sprites/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_sprite_groups {

constexpr uint32_t kGroupLength = 0x83BE48D8u, kGroupStamp = 0x83BE38D8u;  // 1,024 entries
constexpr uint32_t kEntryAreaWord = 0x83E09CC4u, kFightFrameCounter = 0x83E37F78u;

}  // namespace presentation_sprite_groups

// r3 = an 8-byte entry of the arcade program's entry area, r4 = the value to record: the first non-zero
// value recorded for the entry in a frame stays for that frame. An address outside the 1,024 entries names
// the words around the tables, as the game does.
PPC_FUNC(SpriteGroup_RecordLength) {
  using namespace presentation_sprite_groups;
  const int32_t offset = int32_t(ctx.r3.u32 - vela::Load32(base, GA(kEntryAreaWord)));
  const int32_t index = offset / 8;
  const uint32_t stamp = GA(kGroupStamp) + 4 * uint32_t(index), length = GA(kGroupLength) + 4 * uint32_t(index);
  const uint32_t frame = vela::Load32(base, GA(kFightFrameCounter));
  if (vela::Load32(base, stamp) == frame && vela::Load32(base, length) != 0) return;
  vela::Store32(base, stamp, frame);
  vela::Store32(base, length, ctx.r4.u32);
}

}  // namespace guest
