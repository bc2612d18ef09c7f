// The fight's palette load: each player's palette set, chosen by fighter id (16 for an extra fighter) and
// colour choice through the game's palette directory, copied into the player's slot of the palette region.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight_frame/fight_frame.h"
#include "guest/arcade/fight_frame/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace fight_frame_palette {

namespace ff = arcade::fight_frame;
namespace f = ff::field;

constexpr uint32_t kDirectoryPointer = 0x83B3E920u;  // long: the palette directory's start
constexpr uint32_t kPaletteRegionPointer = 0x83E09CE8u;
constexpr uint32_t kPageMask = 0xFFFFFF00u;
constexpr uint32_t kSlotOffsets[2] = {0x20, 0x200};
constexpr uint8_t kExtraFighterId = 16;
constexpr uint32_t kLongsPerBlock = 8;

// A0 += the signed word at A0 + the doubled index, formed as a byte in D0's low byte.
void FollowOffset(Arc& arc, uint8_t* base, uint8_t index) {
  arc.SetDB(0, uint8_t(index + index));
  const uint32_t a0 = arc.A(0);
  arc.SetA(0, a0 + uint32_t(int32_t(int16_t(vela::Load16(base, a0 + uint32_t(int32_t(arc.DWs(0))))))));
}

}  // namespace fight_frame_palette

PPC_FUNC(Palette_CopyBlocks) {
  namespace d = fight_frame_palette;
  Arc arc(base);
  uint32_t from = arc.A(0), to = arc.A(1);
  arc.SetDW(1, uint16_t(vela::Load16(base, from) - 1u));
  from += 2;
  do {
    arc.SetDW(2, uint16_t(d::kLongsPerBlock - 1));
    do {
      vela::Store32(base, to, vela::Load32(base, from));
      from += 4;
      to += 4;
      arc.SetDW(2, uint16_t(arc.DW(2) - 1u));
    } while (arc.DWs(2) >= 0);
    arc.SetDW(1, uint16_t(arc.DW(1) - 1u));
  } while (arc.DWs(1) >= 0);
  arc.SetA(0, from);
  arc.SetA(1, to);
}

PPC_FUNC(Fight_LoadPlayerPalettes) {
  namespace d = fight_frame_palette;
  namespace f = arcade::fight_frame::field;
  Caller call(ctx, base, addr::Fight_LoadPlayerPalettes);
  Arc arc(base);
  arc.SetDL(0, 0);
  const uint32_t ram = arcade::work_ram::Base(base);  // reached from native fight set-up code
  const uint32_t page = vela::Load32(base, GA(d::kPaletteRegionPointer)) & d::kPageMask;
  for (unsigned side = 0; side < 2; ++side) {
    const uint32_t player = arcade::work_ram::Player(ram, side);
    arc.SetA(1, page + d::kSlotOffsets[side]);
    uint8_t id = vela::Load8(base, player + f::kFighter);
    if (vela::Load8(base, player + f::kExtraFighter) != 0) id = d::kExtraFighterId;
    arc.SetA(0, vela::Load32(base, GA(d::kDirectoryPointer)));
    d::FollowOffset(arc, base, id);
    d::FollowOffset(arc, base, vela::Load8(base, player + f::kColour));
    call(addr::Palette_CopyBlocks);
  }
}

}  // namespace guest
