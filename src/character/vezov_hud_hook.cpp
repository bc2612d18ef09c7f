/*
 * Runs after the game's own fight HUD update and decides, for each side and each extra fighter,
 * whether his icon and name belong there. IconCell drives the work: SwapIcon exchanges the icon
 * element's +0x180 word for the address of a guest word, the cell, which holds the texture's
 * address, and WriteNames sets the side's texts. MakeIcon builds a texture the first time its icon
 * is needed. Textures, cells, name blocks and the saved element words stay in VezovHud's state
 * between updates, one set per image.
 */
#include "src/character/vezov_hud_hook.h"

#include <cstring>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/extra_fighter_moves.h"
#include "src/character/vezov_art_textures.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace vezov_hud_detail {

constexpr const char* kSource = "src\\character\\vezov_hud_hook";
constexpr const char* kNames[2] = {"Dark Tavor", "Savage Dask"};
constexpr uint8_t kCodes[2] = {kVariantDarkTavor, kVariantSavageDask};
constexpr uint32_t kCarriers[2] = {0, 4};
// Indexed by fighter, then side: the key passed to find_child for the icon element to change.
constexpr uint32_t kElementHashes[2][2] = {{0x36684FECu, 0x4A096A37u}, {0x498D43A2u, 0x35EC6679u}};
// 128 x 128 texels at 4 bytes each; MakeIcon compares the new texture's word at +0x18 with it
// before filling anything.
constexpr uint32_t kIconBytes = 65536;

vela::memory::Memory* GuestMemory() {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  return kernel != nullptr ? kernel->memory() : nullptr;
}

uint32_t Alloc(uint32_t size) {
  vela::memory::Memory* memory = GuestMemory();
  return memory != nullptr ? memory->SystemHeapAlloc(size, 32, 1) : 0;
}
void Free(uint32_t address) {
  if (vela::memory::Memory* memory = GuestMemory(); memory != nullptr && address != 0) memory->SystemHeapFree(address);
}

// Makes the fighter's icon texture and its cell; false (the failure logged) when any step fails.
bool MakeIcon(vela::PPCContext& ctx, uint8_t* base, const VezovHudImage& image, int32_t fighter,
              HudIconTexture& icon) {
  const HudIconTexels* texels = fighter == 0 ? DarkTavorHudIcon() : SavageDaskHudIcon();
  bool made = false;
  if (texels != nullptr) {
    const uint32_t resource =
        uint32_t(CallGuestPreserving(ctx, base, image.texture_create, {128, 128, 22, 0, 0, kArtTextureName}));
    if (UsableGuestAddress(resource) && vela::Load32(base, resource) == 0x54 &&
        vela::Load32(base, resource + 0x18) == kIconBytes) {
      // One byte, a word at +1 and the texels from +5 come to 65536 + 5 = 65541 bytes, so the word
      // is not aligned.
      const uint32_t description = Alloc(kIconBytes + 5);
      const uint32_t cursor = Alloc(4);
      if (description != 0 && cursor != 0) {
        vela::Store8(base, description, 0);
        vela::Store32(base, description + 1, 1);
        vela::GuestWrite(base, description + 5, texels->data(), kIconBytes);
        vela::Store32(base, cursor, description);
        // The routine gets the address of a word that points at the description, not the
        // description's own address.
        CallGuestPreserving(ctx, base, image.texture_from_image, {resource + 4, cursor});
        vela::Store8(base, resource + 0x68, 2);
        icon.resource = resource;
        icon.cell = Alloc(4);
        made = icon.cell != 0;
      }
      // Both blocks serve this one call. Free passes over 0, so a single failed allocation needs
      // no case of its own.
      Free(description);
      Free(cursor);
    }
  }
  if (!made) {
    // Stays set until ForgetVezovHud: SwapIcon returns early on it, so the icon is not tried again
    // and the warning is not repeated on every update.
    icon.failed = true;
    if (spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"))) {
      core->log(spdlog::source_loc{kSource, __LINE__, "pugil::character::IconCell"}, spdlog::level::warn,
                "{} HUD icon unavailable", kNames[fighter]);
    }
  }
  return made;
}

void SwapIcon(vela::PPCContext& ctx, uint8_t* base, const VezovHudImage& image, int32_t fighter, int32_t side,
              bool active) {
  VezovHudState& state = VezovHud(image.index);
  HudIconTexture& icon = state.icons[fighter];
  IconSwapState& swap = state.swaps[fighter][side];
  const uint32_t element =
      uint32_t(CallGuestPreserving(ctx, base, image.find_child, {0, kElementHashes[fighter][side]}));
  if (!UsableGuestAddress(element) || vela::Load32(base, element + 0x14) != 3 ||
      vela::Load32(base, element + 0x170) != 0 || icon.failed) {
    return;
  }
  if (icon.cell == 0 && !MakeIcon(ctx, base, image, fighter, icon)) return;
  // Written on each call, so the element finds the icon's resource through the cell whatever the
  // word held before.
  vela::Store32(base, icon.cell, icon.resource);
  const uint32_t current = vela::Load32(base, element + 0x180);
  // The element's word is saved only when it is not yet the icon's cell. Saving it on a later
  // update as well would replace the game's value with our own cell, and nothing would be left to
  // put back.
  if (active && current != icon.cell) {
    swap.saved_cell = current;
    vela::Store32(base, element + 0x180, icon.cell);
  } else if (!active && current == icon.cell) {
    // Reached only while the element still holds the icon's cell; a value the game has put there
    // since is kept.
    vela::Store32(base, element + 0x180, swap.saved_cell);
  }
}

void WriteNames(vela::PPCContext& ctx, uint8_t* base, const VezovHudImage& image, int32_t fighter, int32_t side) {
  VezovHudState& state = VezovHud(image.index);
  // The guest copy, terminator included, is made once and shared by both sides. If the allocation
  // fails the entry stays 0 and the next active update tries again.
  if (state.names[fighter] == 0) {
    const size_t length = std::strlen(kNames[fighter]);
    const uint32_t block = Alloc(uint32_t(length + 1));
    if (block == 0) return;
    vela::GuestWrite(base, block, kNames[fighter], uint32_t(length + 1));
    state.names[fighter] = block;
  }
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t text = vela::Load32(base, image.name_texts[side] + 4 * i);
    if (UsableGuestAddress(text)) CallGuestPreserving(ctx, base, image.set_text, {text, state.names[fighter], 1});
  }
}

}  // namespace vezov_hud_detail

VezovHudState& VezovHud(int32_t image) {
  static VezovHudState states[2];
  return states[image & 1];
}

void ForgetVezovHud() {
  VezovHud(0) = {};
  VezovHud(1) = {};
}

void IconCell(vela::PPCContext& ctx, uint8_t* base, const VezovHudImage& image, vela::PPCFunc* replaced) {
  namespace d = vezov_hud_detail;
  replaced(ctx, base);
  // Both values must be non-zero. Otherwise was_active is left as it stands, so a pending restore
  // waits until the HUD is active again.
  if (vela::Load32(base, image.hud_active_word) == 0 || vela::Load8(base, image.hud_active_byte) == 0) return;
  const bool on = cvars::pugil_enable_vezov_fighters;
  for (int32_t side = 0; side < 2; ++side) {
    const uint32_t shown = vela::Load32(base, image.shown_fighter[side]);
    for (int32_t fighter = 0; fighter < 2; ++fighter) {
      // The side's choice and the fighter shown must agree: Savage Dask's code with 4 shown makes
      // fighter 1 active, while the same code with 0 shown activates neither.
      const bool active = on && VezovVariantCode(side) == d::kCodes[fighter] && shown == d::kCarriers[fighter];
      IconSwapState& swap = VezovHud(image.index).swaps[fighter][side];
      // An inactive pair still goes on once after it was active, and that pass lets SwapIcon put
      // the game's cell back.
      if (!active && !swap.was_active) continue;
      d::SwapIcon(ctx, base, image, fighter, side, active);
      if (active) d::WriteNames(ctx, base, image, fighter, side);
      swap.was_active = active;
    }
  }
}

namespace vezov_hud_detail {

template <class Image>
void PlaceVezovHudHooks(uint8_t* base) {
  GuestHook<&WithRecord<Image::kImage, &IconCell>, Image::kImage.hud_update>::Place(base);
}

}  // namespace vezov_hud_detail

void RegisterVezovHudHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    vezov_hud_detail::PlaceVezovHudHooks<TitleUpdate023VezovHud>(base);
  } else {
    vezov_hud_detail::PlaceVezovHudHooks<Base013VezovHud>(base);
  }
}

}  // namespace pugil::character
