// What the front-end screens' drawers share: the art tables the fighter art set-up fills, the globals the
// arcade program's front end keeps, and the one way an art record is drawn as a scaled quad, with a colour's
// palette lent to it for the length of the draw.
#pragma once

#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/presentation/frontend/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::presentation_frontend {

// Fighter numbers run from 0 to 16; 16 is the hidden boss.
inline constexpr int32_t kFighterCount = 17, kBossFighter = 16, kNoFighter = -1;
inline constexpr int32_t kColoursPerFighter = 10;  // colour records per fighter

// Art tables: guest words holding art records (0 for none).
inline constexpr uint32_t kFighterArtTable = 0x83BE59A0u, kFighterArtAltTable = 0x83BE5A30u;
inline constexpr uint32_t kFighterIconTable = 0x83BE59E8u, kFighterPictureTable = 0x83BE5958u;
inline constexpr uint32_t kFighterColourTable = 0x83BE3608u, kPortraitOverlay = 0x83BE32D4u;
inline constexpr uint32_t kArtPaletteSave = 0x83BE2F84u, kProgressPlaceholderArt = 0x83BE599Cu;
inline constexpr uint32_t kArtPaletteWord = 84;  // an art record's palette texture

// Front-end globals of the arcade program.
inline constexpr uint32_t kScreenArtEnabled = 0x83A2127Fu, kScreenModeWord = 0x83A2130Cu;
inline constexpr uint32_t kSideFighterId[2] = {0x83A21374u, 0x83A21378u};
inline constexpr uint32_t kCycleMarkerFlag = 0x83C19C29u, kGameModeByte = 0x83CA294Fu;
inline constexpr uint32_t kWorkRamWord = 0x83E09CC0u;
inline constexpr uint32_t kPlayerOffset[2] = {0x700u, 0xB00u};
inline constexpr uint32_t kPlayerColourByte = 0x3B1u, kPlayerFlagByte = 0x3C1u;

// Layout constants of the game's read-only data shared by several drawers.
inline constexpr uint32_t kVertexZ = 0x82000AA0u;
inline constexpr uint32_t kCellSize = 0x82000CE0u;  // the side of a square cell

inline constexpr uint32_t kWhite = 0xFFFFFFFFu;

using guest_values::Byte;
inline int8_t SByte(const uint8_t* base, uint32_t address) { return int8_t(Byte(base, address)); }
using guest_values::Word;
inline int32_t SWord(const uint8_t* base, uint32_t address) { return int32_t(Word(base, address)); }
// A float of the game's data, widened as the floating-point registers hold it.
inline double F(const uint8_t* base, uint32_t address) { return guest_values::Constant(base, address); }
inline double D(const uint8_t* base, uint32_t address) { return vela::LoadDouble(base, GA(address)); }

// The entry `index` of a table of words; an index from game state that runs past the table (or below it)
// reads the data there, as the game does. An entry of 0 is nothing to draw.
inline uint32_t Entry(const uint8_t* base, uint32_t table, int64_t index) {
  return Word(base, table + 4u * uint32_t(index));
}

// The fighter id of a side: -1 for none; an id outside the roster reads the tables' neighbours.
inline int32_t SideFighter(const uint8_t* base, int side) { return SWord(base, kSideFighterId[side]); }
inline bool HasFighter(const uint8_t* base, int side) { return SWord(base, kSideFighterId[side]) != kNoFighter; }

// The colour record of a fighter and colour index (ten per fighter); an index outside them reads the data
// around the table, as the game does.
inline uint32_t ColourRecord(const uint8_t* base, int32_t fighter, int32_t colour) {
  return Word(base, kFighterColourTable + 40u * uint32_t(fighter) + 4u * uint32_t(colour));
}

// The address of a side's player record in the work RAM.
inline uint32_t Player(const uint8_t* base, int side) { return Word(base, kWorkRamWord) + kPlayerOffset[side]; }
inline int8_t PlayerColour(const uint8_t* base, int side) {
  return int8_t(vela::Load8(base, Player(base, side) + kPlayerColourByte));
}

// A quad placed by four floats of the game's data: the guest addresses of x, y, width and height.
struct QuadPlace {
  uint32_t x, y, w, h;
};

// Binds the art record's descriptor (record + 4) to the first sampler and draws it as a scaled quad with a
// vertex colour, mirrored left to right when asked. A record of 0 (art that did not load) is never bound:
// the quad is left out.
inline void DrawArt(Caller& call, uint32_t art, double x, double y, double w, double h, uint32_t colour,
                    bool mirror) {
  if (art == 0) return;
  call(addr::Render_BindTexture0, {call(addr::SubObjectAt4, {art})});
  call(addr::SpriteQuad_BuildScaled, {0, 0, 0, 0, colour, mirror ? 1u : 0u}, {x, y, w, h});
}
inline void DrawArt(Caller& call, const uint8_t* base, uint32_t art, const QuadPlace& at, uint32_t colour,
                    bool mirror) {
  DrawArt(call, art, F(base, at.x), F(base, at.y), F(base, at.w), F(base, at.h), colour, mirror);
}

// When the portrait's overlay is drawn: always (its colour record may be 0), or only with a colour record,
// after the art's own palette is back.
enum class OverlayRule { kAlways, kWithColour };

// One portrait: the art in the colour record's palette (lent to the art record for the draw, then given
// back), then the overlay over the same rectangle. Every art record's palette word is what it was after. A
// portrait whose art did not load is left out whole, overlay and all.
inline void DrawPortrait(Caller& call, uint8_t* base, uint32_t art, uint32_t colour, const QuadPlace& at,
                         bool mirror, uint32_t tint, OverlayRule rule) {
  if (art == 0) return;
  const bool lend = colour != 0;
  const uint32_t save = GA(kArtPaletteSave);
  if (lend) {
    vela::Store32(base, save, vela::Load32(base, art + kArtPaletteWord));
    vela::Store32(base, art + kArtPaletteWord, vela::Load32(base, colour + kArtPaletteWord));
  }
  DrawArt(call, base, art, at, tint, mirror);
  if (rule == OverlayRule::kAlways) DrawArt(call, base, Word(base, kPortraitOverlay), at, tint, mirror);
  if (lend) vela::Store32(base, art + kArtPaletteWord, vela::Load32(base, save));
  if (rule == OverlayRule::kWithColour && colour != 0) {
    DrawArt(call, base, Word(base, kPortraitOverlay), at, tint, mirror);
  }
}

// Whether the hidden boss is available: always outside online play (game mode 3), online only when the
// online glue grants the capability for the match (online_boss.h).
bool HiddenBossAvailable(const uint8_t* base);

}  // namespace guest::presentation_frontend
