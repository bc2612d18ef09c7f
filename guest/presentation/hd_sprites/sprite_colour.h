// The colour and the lent palette of one HD sprite quad, the two steps of the sprite drawer that follow
// from the record's image word: the vertex colour is chosen from the image class, and the record's texture
// descriptor is lent the palette of the player's colour for the length of one draw.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::presentation_hd_sprites {

// The vertex colour (0xAARRGGBB) of the quad of a sprite record: by its image word and layer.
uint32_t SpriteQuadColour(const uint8_t* base, uint32_t record);

// Lends the record's texture descriptor (record +24) the palette its image word asks for, before the
// texture is bound: returns the descriptor's palette word as it was (0: the descriptor has none, and
// nothing was lent). `call` is the drawer's own caller; table entries become descriptors through
// SubObjectAt4.
uint32_t LendSpritePalette(Caller& call, uint8_t* base, uint32_t record);

// Puts the palette word kept by LendSpritePalette back into the descriptor (nothing when it was 0).
void GiveBackSpritePalette(uint8_t* base, uint32_t record, uint32_t saved_palette);

}  // namespace guest::presentation_hd_sprites
