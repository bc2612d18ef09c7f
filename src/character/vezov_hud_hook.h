// The extra fighters on the fight HUD: the carrier's icon element of a side that plays an extra fighter takes its
// texture from the extra fighter's HUD icon, and the side's name texts read his name; the element gets its own
// texture back once the side no longer plays him.
// Threads: the guest thread that runs the HUD routine; host state without locks.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"

namespace pugil::character {

struct VezovHudImage {
  int32_t index;  // 0 image A, 1 image B: each keeps its own textures, swaps and name blocks
  uint32_t hud_update;  // FightHud_Update
  uint32_t hud_active_word;
  uint32_t hud_active_byte;
  uint32_t shown_fighter[2];
  uint32_t name_texts[2];  // six words per side
  uint32_t find_child;     // UIObject_FindChild
  uint32_t set_text;       // UIText_SetText
  uint32_t texture_create;
  uint32_t texture_from_image;  // Texture_CreateFromImage
};
struct Base013VezovHud {
  static constexpr VezovHudImage kImage = {0,           0x823D01A0u, 0x83C27568u, 0x83E09DB0u,
                                           {0x83C133A0u, 0x83C1339Cu}, {0x83C27570u, 0x83C27588u},
                                           0x824325A0u, 0x82450A88u, 0x823FDF88u, 0x823F92E0u};
};
struct TitleUpdate023VezovHud {
  static constexpr VezovHudImage kImage = {1,           0x823D0780u, 0x83C278E0u, 0x83E0A2C8u,
                                           {0x83C13420u, 0x83C1341Cu}, {0x83C278E8u, 0x83C27900u},
                                           0x82432CD8u, 0x824515C8u, 0x823FE638u, 0x823F9A50u};
};

// One fighter's HUD icon texture (index 0 Dark Tavor, 1 Savage Dask).
struct HudIconTexture {
  uint32_t resource = 0;
  uint32_t cell = 0;  // a guest word holding the resource's address
  bool failed = false;
};
// One (fighter, side) swap of an icon element's texture cell.
struct IconSwapState {
  bool was_active = false;
  uint32_t saved_cell = 0;
};
struct VezovHudState {
  HudIconTexture icons[2];
  IconSwapState swaps[2][2];  // fighter, side
  uint32_t names[2] = {};     // guest copies of the fighters' names
};
VezovHudState& VezovHud(int32_t image);
// Both images' state back to empty (tests).
void ForgetVezovHud();

// The hook in front of the fight HUD's update.
void IconCell(vela::PPCContext& ctx, uint8_t* base, const VezovHudImage& image, vela::PPCFunc* replaced);

void RegisterVezovHudHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
