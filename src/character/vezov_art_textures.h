// The extra fighters' pictures as guest textures made by the game's own texture code: one texture per sheet slot
// and fighter, uploaded on first use and kept; and the large art of the presentation screens drawn from them.
// Threads: guest threads inside hooks; the entries are plain host state without locks.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "src/character/vezov_assets.h"

namespace pugil::character {

// A picture uploaded into a guest texture. `texture` (the resource + 4) is 0 until the upload succeeded.
struct ArtTextureEntry {
  uint32_t resource = 0;
  uint32_t texture = 0;
  uint32_t header = 0;  // a private 32-byte picture header block
  bool failed = false;
};

inline constexpr int32_t kArtFighterDarkTavor = 0;
inline constexpr int32_t kArtFighterSavageDask = 1;
inline constexpr uint32_t kArtSlots = 6;
inline constexpr uint32_t kCpuMarkerSheets = 4;

struct VezovArtImage {
  int32_t index;  // 0 image A, 1 image B: each image keeps its own entries
  uint32_t texture_create;
  uint32_t lock_level;
  uint32_t unlock_level;
  uint32_t lock_palette;
  uint32_t unlock_palette;
  uint32_t screen_art;  // FighterArt_DrawScreenArt
  uint32_t single_art;
  uint32_t colour_art;
  uint32_t colour_art_second;
  uint32_t slot_art_a;
  uint32_t slot_art_b;
  uint32_t presentation_mode;
  uint32_t shown_fighter[2];
  uint32_t art_side;
};
struct Base013VezovArt {
  static constexpr VezovArtImage kImage = {0,           0x823FDF88u, 0x823F8798u, 0x823F8EE8u, 0x823F88C8u,
                                           0x823F8938u, 0x82179ED8u, 0x83BE2F40u, 0x83BE2F88u, 0x83BE3608u,
                                           0x83BE59A0u, 0x83BE5A30u, 0x83A2130Cu, {0x83A21374u, 0x83A21378u},
                                           0x83BE5BD4u};
};
struct TitleUpdate023VezovArt {
  static constexpr VezovArtImage kImage = {1,           0x823FE638u, 0x823F8F08u, 0x823F9658u, 0x823F9038u,
                                           0x823F90A8u, 0x82179EF8u, 0x83BE2FC0u, 0x83BE3008u, 0x83BE3688u,
                                           0x83BE5A20u, 0x83BE5AB0u, 0x83A2130Cu, {0x83A21374u, 0x83A21378u},
                                           0x83BE5C54u};
};

// The guest name the textures are created under.
inline constexpr uint32_t kArtTextureName = 0x82000A1Cu;

// Whether a guest word may be followed: 0x10000 to 0xFFFEFFFF.
inline bool UsableGuestAddress(uint32_t address) { return address >= 0x10000u && address <= 0xFFFEFFFFu; }

// The image's entry of (fighter, slot) and of CPU-marker sheet `sheet`.
ArtTextureEntry& ArtEntry(int32_t image, int32_t fighter, uint32_t slot);
ArtTextureEntry& CpuMarkerEntry(int32_t image, uint32_t sheet);
// Every entry of both images back to empty (tests).
void ForgetArtTextures();

// Turns every palette entry that reads magenta (bytes 1 to 3 0xFF, 0x00, 0xFF) into four zero bytes.
void ApplyColourKey(uint8_t* base, uint32_t palette);

// Creates a texture for `image` (mirrored left to right with `mirror`) and fills it; false on any failure.
bool UploadArt(vela::PPCContext& ctx, uint8_t* base, const VezovArtImage& art, ArtTextureEntry& entry,
               const SpriteImage& image, bool mirror);

// The uploaded entry of the fighter's sheet slot, uploading it on first use; null when it failed (once logged).
ArtTextureEntry* VezovArtTextureFor(vela::PPCContext& ctx, uint8_t* base, const VezovArtImage& art, uint32_t slot,
                                    int32_t fighter);

// One fighter slot of the slot art tables and the second colour-art table, overridden and restored.
struct ArtSlotOverride {
  bool active = false;
  uint32_t slot = 0;
  uint32_t places[3] = {};  // slot art A, slot art B, the first colour word
  uint32_t saved[12] = {};  // the two slot words, then the ten colour words
  void Restore(uint8_t* base) const;
};
void OverrideArtSlot(ArtSlotOverride& record, const VezovArtImage& art, uint32_t slot, uint32_t texture_a,
                     uint32_t texture_b, uint8_t* base);

// The hook in front of the presentation screens' large-art drawer.
void VezovArtTextureHook(vela::PPCContext& ctx, uint8_t* base, const VezovArtImage& art, vela::PPCFunc* replaced);

void RegisterVezovArtHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
