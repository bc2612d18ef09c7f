// The sprite groups and code rows: pictures made of several sprite entries laid out by a shape offset list,
// and rows of codes 16 pixels apart, written into the sprite window and its mirror with their marks.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/sprites.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::group_detail {

using namespace arcade::screen;

constexpr uint32_t kGroupTableWord = 0x83B3DDD0u;  // self-relative word offsets by group number x 2
constexpr uint32_t kRamSpriteFlags = 0x318;         // word ORed into the x words
constexpr uint16_t kXBias = 0x40, kYFlags = 0x6000;
constexpr uint32_t kRecordItems = 12;

// The twins differ in the flags of their x words and in the marks of the paired form.
struct Twin {
  uint32_t self;
  bool ram_flags;  // work RAM word +0x318 in both forms; otherwise the fixed words below
  uint16_t plain_flags, paired_flags;
  bool marks_paired;  // the paired form marks the window copy with the items left
};

constexpr Twin kPlace{addr::SpriteGroup_Place, true, 0, 0, true};
constexpr Twin kPlaceB{addr::SpriteGroup_PlaceB, false, 0xE000, 0x6000, false};

// A placement y as the entry's y word: the low byte complemented, then 1 added.
uint16_t FlipY(uint16_t y) { return uint16_t((y ^ 0x00FF) + 1); }

uint32_t MirrorOf(const uint8_t* base, uint32_t entry) {
  return entry - (SpriteTable(base) + kWindowOffset) + SpriteMirror(base);
}

void PutEntry(uint8_t* base, uint32_t entry, uint32_t position, uint16_t code, uint16_t attribute) {
  vela::Store32(base, entry, position);
  vela::Store16(base, entry + 4, code);
  vela::Store16(base, entry + 6, attribute);
}

// Mark (when `mark` is non-zero) and write one entry and its mirror twin.
void WriteBoth(Caller& call, uint8_t* base, uint32_t entry, uint32_t position, uint16_t code, uint16_t attribute,
               uint32_t window_mark, uint32_t mirror_mark) {
  if (window_mark != 0) call(addr::ArcadePosToCell, {entry, window_mark});
  PutEntry(base, entry, position, code, attribute);
  const uint32_t mirror = MirrorOf(base, entry);
  if (mirror_mark != 0) call(addr::ArcadePosToCell, {mirror, mirror_mark});
  PutEntry(base, mirror, position, code, attribute);
}

void Place(vela::PPCContext& ctx, uint8_t* base, const Twin& twin) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, twin.self);
  Arc arc(base);
  const uint8_t number = arc.DB(0);
  arc.SetDB(0, uint8_t(number << 1));
  if ((number & 0x80) != 0) {
    call(addr::SpriteGroup_Hide);
    return;
  }
  const uint32_t groups = vela::Load32(base, GA(kGroupTableWord));
  uint32_t record = groups + uint32_t(int32_t(int16_t(vela::Load16(base, groups + arc.DW(0)))));
  arc.SetA(1, record);
  uint32_t entry = SpriteTable(base) + kWindowOffset + vela::Load16(base, record);
  const uint16_t x = uint16_t(vela::Load16(base, record + 2) + kXBias);
  const uint16_t y = FlipY(vela::Load16(base, record + 4));
  const uint16_t count = vela::Load16(base, record + 6);
  const bool paired = (count & 0x8000) != 0;
  int16_t counter = int16_t((paired ? (count & 0xFF) : count) - 1);
  const uint16_t group_attribute = vela::Load16(base, record + 8);
  arc.SetDW(1, group_attribute);
  arc.SetDW(4, vela::Load16(base, record + 10));
  call(addr::Arcade_SelectShapeOffsets);
  uint32_t shape = arc.A(3);
  uint16_t flags = twin.ram_flags ? vela::Load16(base, arc.A(5) + kRamSpriteFlags)
                                  : (paired ? twin.paired_flags : twin.plain_flags);
  uint32_t item = record + kRecordItems;
  do {
    const uint16_t code = vela::Load16(base, item);
    item += 2;
    if (code == 0) {  // a gap: one shape position, and in the paired form its attribute word, go unused
      shape += 4;
      if (paired) item += 2;
      continue;
    }
    uint16_t attribute = group_attribute;
    if (paired) {
      attribute = vela::Load16(base, item);
      item += 2;
    }
    const uint16_t dx = vela::Load16(base, shape), dy = vela::Load16(base, shape + 2);
    shape += 4;
    const uint32_t position = (uint32_t(uint16_t(x + dx) | flags) << 16) | uint16_t(uint16_t(y + dy) | kYFlags);
    const uint32_t window_mark = !paired ? 1 : (twin.marks_paired ? uint32_t(int32_t(counter) + 1) : 0);
    WriteBoth(call, base, entry, position, code, attribute, window_mark, paired ? 0 : 1);
    entry += kEntryBytes;
    counter = int16_t(counter - 1);
  } while (counter >= 0);
  arc.SetA(0, entry);
  arc.SetA(1, item);
  arc.SetA(3, shape);
  arc.SetDW(0, uint16_t(counter));
  call(addr::Arcade_RequestTimer31A);
}

}  // namespace arcade::screen::group_detail

// D0.w = the group number; bit 7 hides the group instead.
PPC_FUNC(SpriteGroup_Place) {
  using namespace arcade::screen::group_detail;
  Place(ctx, base, kPlace);
}

PPC_FUNC(SpriteGroup_PlaceB) {
  using namespace arcade::screen::group_detail;
  Place(ctx, base, kPlaceB);
}

// A0 = the window entry, A1 = the list (attribute word, codes, 0), D5.w = x, D6.w = y.
PPC_FUNC(Sprite_WriteCodeRow) {
  using namespace arcade::screen::group_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Sprite_WriteCodeRow);
  Arc arc(base);
  call(addr::SpritePos_PackWithFlags);
  uint32_t position = (arc.DL(5) << 16) | (arc.DL(5) >> 16);
  uint32_t list = arc.A(1);
  const uint16_t attribute = vela::Load16(base, list);
  list += 2;
  uint32_t codes = 0;
  while (vela::Load16(base, list + 2 * codes) != 0) ++codes;
  uint32_t entry = arc.A(0);
  for (uint32_t i = 0; i < codes; ++i, list += 2, entry += kEntryBytes, position += 0x00100000u)
    WriteBoth(call, base, entry, position, vela::Load16(base, list), attribute, codes, codes);
  arc.SetDL(5, position);
  arc.SetA(0, entry);
  arc.SetA(1, list + 2);
  call(addr::Arcade_RequestTimer31A);
}

}  // namespace guest
