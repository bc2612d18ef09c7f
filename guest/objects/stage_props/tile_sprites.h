// The tile-loading sprite family: three object types whose set-up, for variant 0, first writes a list of
// graphics cells into video memory, and then for every variant takes its attribute byte and its animation
// from per-type tables by the variant byte. Other prop types of the stage start the same way, so the engine
// is shared.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest::objects::stage_props {

struct TileSpriteType {
  uint32_t cells;            // the cell list for VideoRam_WriteFromList (variant 0 only)
  uint32_t attributes;       // attribute bytes by variant
  uint32_t attribute_room;   // bytes up to the next datum
  uint32_t animation_list;   // the long holding the address of the animation offset list
  bool attribute_first = false;  // the attribute byte is set before the cells are written
};

// The set-up: routine byte +0x02 moves on, the object is screen-fixed, variant 0 loads its cells, and the
// variant chooses the attribute byte and the animation.
void TileSpriteSetup(Caller& call, uint8_t* base, const TileSpriteType& type);

}  // namespace guest::objects::stage_props

// The set-up routine `name` of the member `type` (a TileSpriteType) of the family.
#define PUGIL_TILE_SPRITE_SETUP(name, type)                     \
  PPC_FUNC(name) {                                              \
    Caller call(ctx, base, addr::name);                         \
    StackFrame<0x60> frame(ctx, base);                          \
    objects::stage_props::TileSpriteSetup(call, base, (type));  \
  }
