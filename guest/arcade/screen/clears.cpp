// The screen-memory clears: the long fills, the sprite-table clears with and without marks, the window clear,
// and the two whole-screen clears of the text layer, the video regions, the four blocks and the sprite table.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/sprites.h"
#include "guest/arcade/screen/video_regions.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::clear_detail {

using namespace arcade::screen;

constexpr uint32_t kFourBlockWords[4] = {0x83E09CC8u, 0x83E09CD0u, 0x83E09CD8u, 0x83E09CE0u};
constexpr uint32_t kPresentationWord = 0x83BE849Cu;
constexpr uint32_t kWindowCleared = 0x83C19CD4u;  // byte
constexpr uint32_t kRamScroll314 = 0x314, kRamScroll316 = 0x316;
constexpr uint32_t kRamPlayer1Shown = 0xA80, kRamPlayer2Shown = 0xE80;  // byte +0x380 of each player
constexpr uint32_t kPlayerBlockEntries = 7;

// (D1.w << 16) + D2.w, the low word sign-extended so that a negative one borrows from the high word.
uint32_t FillValue(const Arc& arc) { return (uint32_t(arc.DW(1)) << 16) + uint32_t(int32_t(arc.DWs(2))); }

// D0.w + 1 runs of `longs_per_run` longs from A0; A0 ends after the last, D0.w at 0xFFFF.
void Fill(uint8_t* base, uint32_t longs_per_run) {
  Arc arc(base);
  const uint32_t value = FillValue(arc);
  uint32_t at = arc.A(0);
  for (uint32_t run = 0; run <= arc.DW(0); ++run)
    for (uint32_t i = 0; i < longs_per_run; ++i, at += 4) vela::Store32(base, at, value);
  arc.SetA(0, at);
  arc.SetDW(0, 0xFFFF);
}

void ZeroEntry(uint8_t* base, uint32_t entry) {
  vela::Store32(base, entry, 0);
  vela::Store32(base, entry + 4, 0);
}

// The presentation layer's entry mark (r3 = the entry, r4 = the mark value); other areas list it under the
// name ArcadePosToCell.
void MarkAndZero(Caller& call, uint8_t* base, uint32_t entry) {
  call(addr::ArcadePosToCell, {entry, 0});
  ZeroEntry(base, entry);
}

// Entries 0..count-1 of the table, each marked with 0 and zeroed.
void ClearTableEntries(Caller& call, uint8_t* base, uint32_t count) {
  const uint32_t table = SpriteTable(base);
  for (uint32_t i = 0; i < count; ++i) MarkAndZero(call, base, table + kEntryBytes * i);
}

void ClearWindowEntry(Caller& call, uint8_t* base, uint32_t index, bool marks) {
  const uint32_t entry = SpriteTable(base) + kWindowOffset + kEntryBytes * index;
  const uint32_t mirror = SpriteMirror(base) + kEntryBytes * index;
  if (marks) {
    MarkAndZero(call, base, entry);
    MarkAndZero(call, base, mirror);
  } else {
    ZeroEntry(base, entry);
    ZeroEntry(base, mirror);
  }
}

void EndTable(Caller& call, uint8_t* base, bool table_cleared) {
  vela::Store32(base, SpriteTable(base) + kEndMarkerOffset, kEndMarker);
  if (table_cleared) vela::Store8(base, Arc(base).A(5) + kRamTableCleared, 1);
  call(addr::Arcade_RequestTimer31A);
}

// Entries 0..701 marked with 0 and zeroed, the end marker, then the mirror zeroed (marked too when
// `marks_mirror`).
void ClearWholeTable(Caller& call, uint8_t* base, bool marks_mirror) {
  Arc(base).SetDL(1, 0);
  ClearTableEntries(call, base, kUsedEntries);
  vela::Store32(base, SpriteTable(base) + kEndMarkerOffset, kEndMarker);
  for (uint32_t i = 0; i < kWindowEntries; ++i) {
    const uint32_t mirror = SpriteMirror(base) + kEntryBytes * i;
    if (marks_mirror) {
      MarkAndZero(call, base, mirror);
    } else {
      ZeroEntry(base, mirror);
    }
  }
  vela::Store8(base, Arc(base).A(5) + kRamTableCleared, 1);
  call(addr::Arcade_RequestTimer31A);
}

void ClearScrollWords(uint8_t* base) {
  const uint32_t ram = Arc(base).A(5);
  vela::Store16(base, ram + kRamScroll314, 0);
  vela::Store16(base, ram + kRamScroll316, 0);
}

}  // namespace arcade::screen::clear_detail

PPC_FUNC(VideoRam_FillLongs) {
  using namespace arcade::screen::clear_detail;
  (void)ctx;
  Fill(base, 1);
}

PPC_FUNC(VideoRam_FillLongs4) {
  using namespace arcade::screen::clear_detail;
  (void)ctx;
  Fill(base, 4);
}

PPC_FUNC(VideoRam_ClearFourBlocks) {
  using namespace arcade::screen::clear_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::VideoRam_ClearFourBlocks);
  for (uint32_t word : kFourBlockWords) FillRegion(call, base, addr::VideoRam_FillLongs4, word, 0x7F, 0);
}

// Every entry of the table and of the mirror marked with 0 before it is zeroed.
PPC_FUNC(Sprite_ClearTableMarked) {
  using namespace arcade::screen::clear_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Sprite_ClearTableMarked);
  ClearWholeTable(call, base, true);
}

PPC_FUNC(Sprite_ClearTable) {
  using namespace arcade::screen::clear_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Sprite_ClearTable);
  ClearWholeTable(call, base, false);
}

// A player's seven window entries survive while the player's byte +0x380 is 0.
PPC_FUNC(Sprite_ClearTableKeepPlayers) {
  using namespace arcade::screen::clear_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Sprite_ClearTableKeepPlayers);
  Arc arc(base);
  arc.SetDL(1, 0);
  const uint32_t ram = arc.A(5);
  const bool clears[2] = {vela::Load8(base, ram + kRamPlayer1Shown) != 0,
                          vela::Load8(base, ram + kRamPlayer2Shown) != 0};
  for (uint32_t i = 0; i < kWindowEntries; ++i) {
    const uint32_t player = i / kPlayerBlockEntries;
    if (player < 2 && !clears[player]) continue;
    ClearWindowEntry(call, base, i, true);
  }
  ClearTableEntries(call, base, kWindowFirstEntry);
  EndTable(call, base, true);
}

PPC_FUNC(Sprite_ClearWindow) {
  using namespace arcade::screen::clear_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Sprite_ClearWindow);
  vela::Store8(base, GA(kWindowCleared), 1);
  for (uint32_t i = 0; i < kWindowEntries; ++i) ClearWindowEntry(call, base, i, false);
  EndTable(call, base, false);
}

PPC_FUNC(Arcade_ClearVideoRamKeepPlayers) {
  using namespace arcade::screen::clear_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Arcade_ClearVideoRamKeepPlayers);
  FillRegion(call, base, addr::VideoRam_FillLongs, kRegion2Word, 0xFFF, 0);
  FillRegion(call, base, addr::VideoRam_FillLongs, kRegion3Word, 0xFFF, 0);
  ClearScrollWords(base);
  call(addr::Sprite_ClearTableKeepPlayers);
  call(addr::VideoRam_ClearFourBlocks);
  FillRegion(call, base, addr::VideoRam_FillLongs, kTextLayerWord, 0x1FFF, kBlankCode);
}

PPC_FUNC(Arcade_ClearVideoRam) {
  using namespace arcade::screen::clear_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Arcade_ClearVideoRam);
  vela::Store16(base, GA(kPresentationWord), 0);
  FillRegion(call, base, addr::VideoRam_FillLongs4, kRegion2Word, 0x3FF, 0);
  FillRegion(call, base, addr::VideoRam_FillLongs4, kRegion3Word, 0x3FF, 0);
  call(addr::VideoRam_ClearFourBlocks);
  ClearScrollWords(base);
  call(addr::Sprite_ClearTable);
  FillRegion(call, base, addr::VideoRam_FillLongs4, kTextLayerWord, 0x7FF, kBlankCode);
}

}  // namespace guest
