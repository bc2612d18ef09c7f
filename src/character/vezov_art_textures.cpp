/*
 * Puts the extra fighters' own art on the presentation screens by lending their textures to the
 * game's art tables for the length of one call. The hook picks a one-sided or two-sided path from
 * the presentation mode; that path reads which sides show an extra fighter, gets the textures,
 * overwrites table words in guest memory, runs the replaced function and puts the old words back.
 * Textures are made on first request through the game's own texture functions and remembered per
 * game image, fighter and slot, as is a failure. The replaced function runs exactly once on every
 * path through the hook.
 */
#include "src/character/vezov_art_textures.h"

#include <array>
#include <vector>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/extra_fighter_moves.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace vezov_art_detail {

constexpr const char* kSource = "src\\character\\vezov_art_textures";
constexpr const char* kFighterNames[2] = {"Dark Tavor", "Savage Dask"};
// Indexed by fighter like the names above. These are the same fighter numbers ReadSides requires
// before it reports a side as an extra fighter.
constexpr uint32_t kCarrier[2] = {0, 4};
constexpr uint32_t kDarkTavorArtSlot = 17;  // the slot art tables' spare fighter slot

struct ImageEntries {
  std::array<std::array<ArtTextureEntry, kArtSlots>, 2> art{};
  std::array<ArtTextureEntry, kCpuMarkerSheets> cpu{};
};
// The records live for the whole program, so pointers to them stay valid while other entries are
// filled. Masking with 1 keeps the index within the two images.
ImageEntries& Entries(int32_t image) {
  static ImageEntries entries[2];
  return entries[image & 1];
}

vela::memory::Memory* GuestMemory() {
  vela::system::KernelState* kernel = vela::system::kernel_state();
  return kernel != nullptr ? kernel->memory() : nullptr;
}

void Warn(const char* function, int line, const std::string& text) {
  if (spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"))) {
    // The text is passed as an argument to a fixed "{}" format, so braces inside it are not read
    // as placeholders.
    core->log(spdlog::source_loc{kSource, line, function}, spdlog::level::warn, "{}", text);
  }
}

uint32_t CallGuest(vela::PPCContext& ctx, uint8_t* base, uint32_t target, std::initializer_list<uint64_t> args) {
  return uint32_t(CallGuestPreserving(ctx, base, target, args));
}

const SpriteImage* SheetImage(int32_t fighter, uint32_t slot) {
  return fighter == kArtFighterDarkTavor ? DarkTavorSprite(slot) : SavageDaskSprite(slot);
}
// Asked before slot 5 is requested, since requesting a missing picture would log a warning and
// mark its entry failed.
bool HasSecondArt(int32_t fighter) {
  const SpriteImage* image = SheetImage(fighter, 5);
  return image != nullptr && !image->pixels.empty();
}

// Both sides' extra fighter as the presentation screens show them.
struct ScreenSides {
  bool dark_tavor[2] = {};
  bool savage_dask[2] = {};
  uint32_t fighter[2] = {};
};
ScreenSides ReadSides(const uint8_t* base, const VezovArtImage& art) {
  ScreenSides sides;
  // One load serves both sides, so they are judged from the same snapshot of the flags.
  const uint8_t bits = VezovSelection().variant_flags.load(std::memory_order_acquire);
  for (int32_t s = 0; s < 2; ++s) {
    sides.fighter[s] = vela::Load32(base, art.shown_fighter[s]);
    // Side 0 is chosen by mask 1 or 4, side 1 by mask 2 or 8; either bit is enough. The variant
    // code and the shown carrier must agree as well, so a code left set while another fighter is
    // shown has no effect.
    const bool chosen = (bits & (1u << s)) != 0 || (bits & (4u << s)) != 0;
    const uint8_t code = VezovVariantCode(s);
    sides.dark_tavor[s] = code == kVariantDarkTavor && chosen && sides.fighter[s] == 0;
    sides.savage_dask[s] = code == kVariantSavageDask && chosen && sides.fighter[s] == 4;
  }
  return sides;
}

// Shows one side's extra fighter by pointing every table word of its carrier at a single texture
// during the call. If the side word is neither 1 nor 2, the side has no extra fighter, or the
// texture is unavailable, the game draws its own art.
void OneSidedScreen(vela::PPCContext& ctx, uint8_t* base, const VezovArtImage& art, vela::PPCFunc* replaced) {
  const uint32_t word = vela::Load32(base, art.art_side);
  if (word != 1 && word != 2) {
    replaced(ctx, base);
    return;
  }
  const int32_t s = int32_t(word) - 1;
  const ScreenSides sides = ReadSides(base, art);
  int32_t fighter = -1;
  if (sides.savage_dask[s]) {
    fighter = kArtFighterSavageDask;
  } else if (sides.dark_tavor[s]) {
    fighter = kArtFighterDarkTavor;
  }
  // The second picture is preferred when the sheet exists. If its upload fails, the large art in
  // slot 2 is not tried in its place.
  const ArtTextureEntry* entry =
      fighter < 0 ? nullptr : VezovArtTextureFor(ctx, base, art, HasSecondArt(fighter) ? 5 : 2, fighter);
  if (entry == nullptr) {
    replaced(ctx, base);
    return;
  }
  const uint32_t carrier = kCarrier[fighter];
  // 21 words are replaced: one in the single-art table and ten in each of the two colour tables.
  // For carrier 4 the colour rows start at word 40, byte 160.
  std::vector<uint32_t> places = {art.single_art + 4 * carrier};
  for (uint32_t table : {art.colour_art, art.colour_art_second}) {
    for (uint32_t i = 0; i < 10; ++i) places.push_back(table + 4 * (10 * carrier + i));
  }
  std::vector<uint32_t> saved;
  for (uint32_t place : places) {
    saved.push_back(vela::Load32(base, place));
    vela::Store32(base, place, entry->resource);
  }
  replaced(ctx, base);
  // The tables belong to the game and are read for the ordinary carrier too, so the words must go
  // back as soon as the call returns.
  for (size_t i = 0; i < places.size(); ++i) vela::Store32(base, places[i], saved[i]);
}

// The fighter's pair of art textures for the two-sided screens: the large art and its second picture (or the
// large art again); both 0 without the large art.
std::pair<uint32_t, uint32_t> ArtPair(vela::PPCContext& ctx, uint8_t* base, const VezovArtImage& art,
                                      int32_t fighter) {
  const ArtTextureEntry* a = VezovArtTextureFor(ctx, base, art, 2, fighter);
  if (a == nullptr) return {0, 0};
  // A failed second upload leaves `b` null, and the large art then fills both halves of the pair.
  const ArtTextureEntry* b = HasSecondArt(fighter) ? VezovArtTextureFor(ctx, base, art, 5, fighter) : nullptr;
  return {a->resource, (b != nullptr ? b : a)->resource};
}

// Shows up to two extra fighters at once by giving each an art slot of its own and changing the
// shown fighter numbers to those slots during the call. With no extra fighter on either side,
// nothing is touched.
void TwoSidedScreen(vela::PPCContext& ctx, uint8_t* base, const VezovArtImage& art, vela::PPCFunc* replaced) {
  const ScreenSides sides = ReadSides(base, art);
  bool other[2] = {};
  // A side whose real number is 17 would pick up the slot lent to Dark Tavor, so it is noted here
  // and given 0xFFFFFFFF below.
  for (int32_t s = 0; s < 2; ++s) other[s] = sides.fighter[s] == 17 && !sides.dark_tavor[s] && !sides.savage_dask[s];
  const bool any_dark = sides.dark_tavor[0] || sides.dark_tavor[1];
  const bool any_savage = sides.savage_dask[0] || sides.savage_dask[1];
  if (!any_dark && !any_savage) {
    replaced(ctx, base);
    return;
  }
  // Both pairs are fetched before any table word changes, so the guest calls that make textures
  // run with the game's tables intact.
  const auto dark = any_dark ? ArtPair(ctx, base, art, kArtFighterDarkTavor) : std::pair<uint32_t, uint32_t>{};
  const auto savage = any_savage ? ArtPair(ctx, base, art, kArtFighterSavageDask) : std::pair<uint32_t, uint32_t>{};
  ArtSlotOverride dark_slot;
  ArtSlotOverride savage_slot;
  OverrideArtSlot(dark_slot, art, kDarkTavorArtSlot, dark.first, dark.second, base);
  bool plain_dask = false;
  // If one side shows the ordinary fighter 4 while the other shows Savage Dask, slot 4 must keep
  // its own art. Savage Dask then borrows slot 1, which neither side is showing because both shown
  // numbers are 4.
  for (int32_t s = 0; s < 2; ++s) plain_dask = plain_dask || (sides.fighter[s] == 4 && !sides.savage_dask[s]);
  const uint32_t savage_number = plain_dask ? 1 : 4;
  OverrideArtSlot(savage_slot, art, savage_number, savage.first, savage.second, base);
  bool changed[2] = {};
  uint32_t saved[2] = {};
  for (int32_t s = 0; s < 2; ++s) {
    if (!sides.dark_tavor[s] && !sides.savage_dask[s] && !other[s]) continue;
    // This value stays for an extra fighter whose art is missing, so the carrier's number is not
    // left in place for that side.
    uint32_t value = 0xFFFFFFFFu;
    if (other[s]) {
      value = 0xFFFFFFFFu;
    } else if (sides.savage_dask[s] && savage_slot.active) {
      value = savage_number;
    } else if (sides.dark_tavor[s] && dark_slot.active) {
      value = kDarkTavorArtSlot;
    }
    // Only the sides changed here are written back after the call.
    changed[s] = true;
    saved[s] = vela::Load32(base, art.shown_fighter[s]);
    vela::Store32(base, art.shown_fighter[s], value);
  }
  replaced(ctx, base);
  for (int32_t s = 0; s < 2; ++s) {
    if (changed[s]) vela::Store32(base, art.shown_fighter[s], saved[s]);
  }
  savage_slot.Restore(base);
  dark_slot.Restore(base);
}

}  // namespace vezov_art_detail

ArtTextureEntry& ArtEntry(int32_t image, int32_t fighter, uint32_t slot) {
  return vezov_art_detail::Entries(image).art[size_t(fighter & 1)][slot % kArtSlots];
}

ArtTextureEntry& CpuMarkerEntry(int32_t image, uint32_t sheet) {
  return vezov_art_detail::Entries(image).cpu[sheet % kCpuMarkerSheets];
}

// Resets the host records of both images, failed marks included, so the next request for a slot
// uploads afresh. It makes no guest call.
void ForgetArtTextures() {
  vezov_art_detail::Entries(0) = {};
  vezov_art_detail::Entries(1) = {};
}

// Turns each pure magenta entry of a 256-entry palette into four zero bytes. Byte 0 of the entry
// plays no part in the match: FF FF 00 FF and 00 FF 00 FF both become 00 00 00 00.
void ApplyColourKey(uint8_t* base, uint32_t palette) {
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t entry = palette + 4 * i;
    if (vela::Load8(base, entry + 1) == 0xFF && vela::Load8(base, entry + 2) == 0x00 &&
        vela::Load8(base, entry + 3) == 0xFF) {
      vela::Store32(base, entry, 0);
    }
  }
}

// Creates a guest texture, copies one byte per pixel into it row by row, then writes the palette
// if the image has one. The entry is filled only at the very end, so a failure at any step leaves
// it as it was.
bool UploadArt(vela::PPCContext& ctx, uint8_t* base, const VezovArtImage& art, ArtTextureEntry& entry,
               const SpriteImage& image, bool mirror) {
  namespace d = vezov_art_detail;
  const uint32_t resource =
      d::CallGuest(ctx, base, art.texture_create, {image.width, image.height, 5, 3, 0, kArtTextureName});
  if (!UsableGuestAddress(resource) || vela::Load32(base, resource) != 0x54) return false;
  const uint32_t texture = resource + 4;
  const uint32_t size = vela::Load32(base, resource + 0x18);
  vela::memory::Memory* memory = d::GuestMemory();
  if (memory == nullptr) return false;
  // `lock` is scratch space that receives the row pitch and is freed here; `header` is handed to
  // the entry on success and freed on failures after this point.
  const uint32_t lock = memory->SystemHeapAlloc(16, 32, 1);
  const uint32_t header = memory->SystemHeapAlloc(32, 32, 1);
  if (lock == 0 || header == 0) {
    if (lock != 0) memory->SystemHeapFree(lock);
    if (header != 0) memory->SystemHeapFree(header);
    return false;
  }
  // If the lock call wrote no pitch, the zero would fail the width check below.
  vela::Store32(base, lock, 0);
  const uint32_t pixels = d::CallGuest(ctx, base, art.lock_level, {texture, 0, lock, 4});
  if (!UsableGuestAddress(pixels)) {
    memory->SystemHeapFree(lock);
    memory->SystemHeapFree(header);
    return false;
  }
  const uint32_t pitch = vela::Load32(base, lock);
  // Rows are written `pitch` bytes apart, so the texture must hold height * pitch bytes, not just
  // height * width. The product is taken in 64 bits so that a large pitch cannot wrap it.
  const bool fits = pitch >= image.width && uint64_t(size) >= uint64_t(image.height) * pitch &&
                    image.pixels.size() >= size_t(image.width) * image.height;
  if (fits) {
    // Clears the padding between the image width and the pitch, which the row copies do not reach.
    vela::GuestFill(base, pixels, 0, size);
    std::vector<uint8_t> row(image.width);
    for (uint32_t y = 0; y < image.height; ++y) {
      const uint8_t* source = image.pixels.data() + size_t(y) * image.width;
      // Mirroring reverses each row: at width 128, output pixel 0 comes from source pixel 127.
      for (uint32_t x = 0; x < image.width; ++x) row[x] = mirror ? source[image.width - 1 - x] : source[x];
      vela::GuestWrite(base, pixels + y * pitch, row.data(), image.width);
    }
  } else {
    d::Warn("pugil::character::UploadArt", __LINE__,
            fmt::format("Character art skipped: texture pitch {} size {} does not fit", pitch, size));
  }
  memory->SystemHeapFree(lock);
  // The unlock also runs when the art did not fit, because the level was locked by then.
  d::CallGuest(ctx, base, art.unlock_level, {texture, 0, 0});
  if (!fits) {
    memory->SystemHeapFree(header);
    return false;
  }
  if (image.has_palette) {
    const uint32_t palette = d::CallGuest(ctx, base, art.lock_palette, {texture, 0});
    if (!UsableGuestAddress(palette)) {
      memory->SystemHeapFree(header);
      return false;
    }
    vela::GuestWrite(base, palette, image.palette.data(), uint32_t(image.palette.size()));
    // The key is applied to the guest copy while the palette is still locked; the host image keeps
    // its magenta entries.
    ApplyColourKey(base, palette);
    d::CallGuest(ctx, base, art.unlock_palette, {texture});
  }
  entry.resource = resource;
  entry.texture = texture;
  entry.header = header;
  return true;
}

// Returns the cached texture, or uploads it on the first request. A failure is remembered, so
// later requests return null at once without another upload or warning until ForgetArtTextures
// clears the entry. Slots 2 and 5, the large art and its second picture, are uploaded mirrored.
ArtTextureEntry* VezovArtTextureFor(vela::PPCContext& ctx, uint8_t* base, const VezovArtImage& art, uint32_t slot,
                                    int32_t fighter) {
  namespace d = vezov_art_detail;
  ArtTextureEntry& entry = ArtEntry(art.index, fighter, slot);
  if (entry.failed) return nullptr;
  if (entry.texture != 0) return &entry;
  const SpriteImage* image = d::SheetImage(fighter, slot);
  if (image == nullptr || image->pixels.empty() ||
      !UploadArt(ctx, base, art, entry, *image, slot == 2 || slot == 5)) {
    entry.failed = true;
    d::Warn("pugil::character::VezovArtTextureFor", __LINE__,
            fmt::format("{} art {} unavailable", d::kFighterNames[fighter & 1], slot));
    return nullptr;
  }
  return &entry;
}

// Puts back the twelve saved words. A record whose override was skipped is inactive and writes
// nothing, so callers need not check first.
void ArtSlotOverride::Restore(uint8_t* base) const {
  if (!active) return;
  vela::Store32(base, places[0], saved[0]);
  vela::Store32(base, places[1], saved[1]);
  for (uint32_t i = 0; i < 10; ++i) vela::Store32(base, places[2] + 4 * i, saved[2 + i]);
}

// Saves and replaces a slot's word in each of the two slot tables and its row of ten in the second
// colour table. For slot 17 these lie at byte offsets 68, 68 and 680. Without texture_a the record
// stays inactive and memory is untouched; without texture_b, texture_a is used twice.
void OverrideArtSlot(ArtSlotOverride& record, const VezovArtImage& art, uint32_t slot, uint32_t texture_a,
                     uint32_t texture_b, uint8_t* base) {
  record = ArtSlotOverride{};
  if (texture_a == 0) return;
  record.active = true;
  record.slot = slot;
  record.places[0] = art.slot_art_a + 4 * slot;
  record.places[1] = art.slot_art_b + 4 * slot;
  record.places[2] = art.colour_art_second + 40 * slot;
  // All twelve words are read before the first one is overwritten.
  record.saved[0] = vela::Load32(base, record.places[0]);
  record.saved[1] = vela::Load32(base, record.places[1]);
  for (uint32_t i = 0; i < 10; ++i) record.saved[2 + i] = vela::Load32(base, record.places[2] + 4 * i);
  vela::Store32(base, record.places[0], texture_a);
  vela::Store32(base, record.places[1], texture_b != 0 ? texture_b : texture_a);
  for (uint32_t i = 0; i < 10; ++i) vela::Store32(base, record.places[2] + 4 * i, texture_a);
}

// Modes 6 and 7 take the one-sided path, modes 2, 3, 5 and 9 the two-sided one. In other modes, or
// with the fighters switched off, the call passes straight through.
void VezovArtTextureHook(vela::PPCContext& ctx, uint8_t* base, const VezovArtImage& art, vela::PPCFunc* replaced) {
  if (!cvars::pugil_enable_vezov_fighters) {
    replaced(ctx, base);
    return;
  }
  const uint32_t mode = vela::Load32(base, art.presentation_mode);
  if (mode == 6 || mode == 7) {
    vezov_art_detail::OneSidedScreen(ctx, base, art, replaced);
  } else if (mode == 2 || mode == 3 || mode == 5 || mode == 9) {
    vezov_art_detail::TwoSidedScreen(ctx, base, art, replaced);
  } else {
    replaced(ctx, base);
  }
}

namespace vezov_art_detail {

// The image record is a template argument, so the hook function is bound at compile time to the
// addresses of one game image.
template <class Image>
void PlaceVezovArtHooks(uint8_t* base) {
  GuestHook<&WithRecord<Image::kImage, &VezovArtTextureHook>, Image::kImage.screen_art>::Place(base);
}

}  // namespace vezov_art_detail

// An image other than TitleUpdate023 gets the Base013 addresses.
void RegisterVezovArtHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    vezov_art_detail::PlaceVezovArtHooks<TitleUpdate023VezovArt>(base);
  } else {
    vezov_art_detail::PlaceVezovArtHooks<Base013VezovArt>(base);
  }
}

}  // namespace pugil::character
