// The tile-loading sprite objects (types 1 to 3 of the family) and the step-and-display routine the caption
// objects share.
#include "guest/objects/stage_props/tile_sprites.h"

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props {

namespace tile_sprite_detail {
// The three Init routines differ only in the table row they hand to TileSpriteSetup, which reads
// the object from A6 and passes the animation choice on in D0 and A0. Only variant 0 writes
// graphics cells, while every variant gets its attribute and animation.
inline constexpr uint32_t kRoutine = 0x02, kAttribute = 0x10, kVariant = 0x21, kPlane = 0x25;
inline constexpr uint8_t kScreenFixed = 0xFF;

// Each attribute table ends where its cell list begins: in the first row 0x83A34574 plus 8 is
// 0x83A3457C, so variants 0 to 7 have bytes of their own.
inline constexpr TileSpriteType kTypes[] = {
    {0x83A3457Cu, 0x83A34574u, 8, 0x83B54AE0u},
    {0x83A345A4u, 0x83A3459Cu, 8, 0x83B54D50u},
    {0x83A345E4u, 0x83A345DCu, 8, 0x83B54F40u},
};
}  // namespace tile_sprite_detail

void TileSpriteSetup(Caller& call, uint8_t* base, const TileSpriteType& type) {
  using namespace tile_sprite_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kPlane, kScreenFixed);
  arc.SetDL(0, 0);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  arc.SetDB(0, variant);
  // A variant past the attribute table reads a byte of the next table.
  const auto set_attribute = [&] {
    // Indexes with the local copy of the variant, so the lookup gives the same byte before or
    // after the cell write.
    vela::Store8(base, object + kAttribute, vela::Load8(base, GA(type.attributes) + variant));
  };
  if (type.attribute_first) set_attribute();
  arcade::SetResultFlags(arc, variant, arcade::Size::Byte);
  if (variant == 0) {
    arc.SetA(0, GA(type.cells));
    call(addr::VideoRam_WriteFromList);
    // Puts the variant back in D0 after the cell write, because the animation start below takes
    // its entry number from there.
    arc.SetDB(0, variant);
  }
  if (!type.attribute_first) set_attribute();
  arc.SetA(0, vela::Load32(base, GA(type.animation_list)));
  call(addr::CurObj_StartAnimationFromList);
}

}  // namespace objects::stage_props

PUGIL_TILE_SPRITE_SETUP(TileSprite1_Init, objects::stage_props::tile_sprite_detail::kTypes[0])
PUGIL_TILE_SPRITE_SETUP(TileSprite2_Init, objects::stage_props::tile_sprite_detail::kTypes[1])
PUGIL_TILE_SPRITE_SETUP(TileSprite3_Init, objects::stage_props::tile_sprite_detail::kTypes[2])

PPC_FUNC(CurObj_StepAndDisplay) {
  Caller call(ctx, base, addr::CurObj_StepAndDisplay);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DispatchByte22);
}

}  // namespace guest
