// The guest globals of the fighter art: the sprite frame table and its hash chains, the sprite list and the
// group records cleared with them, the per-fighter art tables and the single art slots of the front end.
#pragma once

#include <cstdint>

namespace guest::presentation_art {

inline constexpr uint32_t kFighters = 17, kColourSlots = 12, kColours = 10, kPoseFrames = 10;

// SpriteFrame records and the chains they hang on.
inline constexpr uint32_t kFrameTable = 0x83BB4120u, kFrameCount = 6000, kFrameSize = 32;
inline constexpr uint32_t kFrameHash = 0x83B84AB0u, kBuckets = 512;
inline constexpr uint32_t kFrameEffect = 0, kFrameHashWord = 4, kFrameImage = 8, kFrameNumber = 10;
inline constexpr uint32_t kFrameOriginX = 12, kFrameOriginY = 14, kFrameWidth = 16, kFrameHeight = 18;
inline constexpr uint32_t kFrameLayer = 20, kFrameRegistered = 22, kFrameTexture = 24, kFrameNext = 28;
inline constexpr uint32_t kSpriteList = 0x83B85320u, kSpriteRecordSize = 32, kSpriteImage = 8;
inline constexpr uint32_t kGroupStamp = 0x83BE38D8u, kGroupLength = 0x83BE48D8u, kGroupEntries = 1024;

// Per-fighter tables (f = fighter number, c = colour slot).
inline constexpr uint32_t kSpritePaletteTable = 0x83BE32D8u;  // + 48f + 4c
inline constexpr uint32_t kSidePaletteTable = 0x83BE32A4u, kMarkerPaletteTable = 0x83BE3274u;
inline constexpr uint32_t kFighterArtTable = 0x83BE59A0u, kFighterIconTable = 0x83BE59E8u;
inline constexpr uint32_t kMode9ImageTable = 0x83BE5908u, kFighterPictureTable = 0x83BE5958u;
inline constexpr uint32_t kFighterColourTable = 0x83BE3608u, kFighterColourBytes = 720;  // + 40f + 4c
inline constexpr uint32_t kFighterArtAltTable = 0x83BE5A30u, kPoseArtTable = 0x83BE2F40u;
inline constexpr uint32_t kPoseFrameTable = 0x83BE2F88u, kPoseFrameCount = 0x83BE3230u;  // + 40f + 4i, + 4f
inline constexpr uint32_t kArtGroupTable = 0x83BE5AF0u, kArtLoaded = 0x83BE5AC8u;
inline constexpr uint32_t kExtraImageLoaded = 0x83BE5ADCu, kExtraImageOwner = 0x83A21310u, kExtraImages = 16;
inline constexpr uint32_t kVoiceLoaded = 0x83C2A6CCu;

// Single art slots.
inline constexpr uint32_t kPortraitOverlay = 0x83BE32D4u, kCommonArtGroup = 0x83BE2F3Cu;
inline constexpr uint32_t kPermanentArt = 0x83BE5A2Cu;

inline uint32_t FrameAt(uint32_t index) { return kFrameTable + kFrameSize * index; }
inline uint32_t SpritePaletteSlot(uint32_t fighter, uint32_t slot) {
  return kSpritePaletteTable + 4 * (kColourSlots * fighter + slot);
}

}  // namespace guest::presentation_art
