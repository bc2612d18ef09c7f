// Colour block loads: the four 1-KB blocks of the colour RAM filled from their source tables by an entry
// number (from the work RAM's stage and screen words, or entry 0x14 with the rule-16 replacements), one
// colour word from the stage's table, the flag bit of the first sixteen colours; and the long-word copies the
// loaders and the object handlers use.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/routines.h"
#include "guest/arcade/screen/palette.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_colour_blocks_detail {

using arcade::screen::ColourRam;

// The longs that point at each block's table of 1-KB colour blocks.
constexpr uint32_t kSourceTables[4] = {0x83B3C918u, 0x83B3C908u, 0x83B3C904u, 0x83B3C8FCu};
constexpr uint32_t kBlockBytes = 0x400, kEntryShift = 10;
constexpr uint32_t kLoaders[4] = {addr::ColourBlock_Load0, addr::ColourBlock_Load1, addr::ColourBlock_Load2,
                                  addr::ColourBlock_Load3};
// Work RAM fields.
constexpr uint32_t kSetEntry = 0x49A, kStageEntry = 0x480, kFreeze = 0x496;
// Entry 0x14, and what rule 16 puts in place of it for blocks 0 and 3.
constexpr uint32_t kEntry14 = 0x14, kRuleEntry0 = 0x29, kRuleEntry3 = 0x21, kRuleReplacing = 0x10;

// Colour 160 from the stage's colour words; with the freeze flag the stage word counts 13 lower.
constexpr uint32_t kStageColours = 0x83A2A864u, kColour160 = 0x140;
constexpr uint16_t kFreezeShift = 13;

constexpr uint32_t kFlagBits = 0x80008000u, kFirstColourLongs = 8;
constexpr uint32_t kGroupLongs = 8, kGroupsOf256 = 32;

// `longs` longs from A0 to A1, one after the other; both advance past them.
void CopyLongs(uint8_t* base, Arc& arc, uint32_t longs) {
  uint32_t from = arc.A(0), to = arc.A(1);
  for (uint32_t i = 0; i < longs; ++i, from += 4, to += 4) vela::Store32(base, to, vela::Load32(base, from));
  arc.SetA(0, from);
  arc.SetA(1, to);
}

// D0 = entry: block `block` := that entry of its source table.
void LoadBlock(vela::PPCContext& ctx, uint8_t* base, uint32_t block) {
  Caller call(ctx, base, kLoaders[block]);
  Arc arc(base);
  const uint32_t offset = arc.DL(0) << kEntryShift;
  arc.SetDL(0, offset);
  arc.SetA(1, ColourRam(base) + block * kBlockBytes);
  arc.SetA(0, vela::Load32(base, GA(kSourceTables[block])) + offset);
  call.Tail(addr::Arcade_CopyLongs256);
}

// Block `block` := the entry named by the stage word.
void LoadBlockBy480(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t block) {
  Caller call(ctx, base, self);
  Arc arc(base);
  arc.SetDL(0, vela::Load16(base, arc.A(5) + kStageEntry));
  call.Tail(kLoaders[block]);
}

}  // namespace arcade_colour_blocks_detail

PPC_FUNC(ColourBlock_Load0) { arcade_colour_blocks_detail::LoadBlock(ctx, base, 0); }
PPC_FUNC(ColourBlock_Load1) { arcade_colour_blocks_detail::LoadBlock(ctx, base, 1); }
PPC_FUNC(ColourBlock_Load2) { arcade_colour_blocks_detail::LoadBlock(ctx, base, 2); }
PPC_FUNC(ColourBlock_Load3) { arcade_colour_blocks_detail::LoadBlock(ctx, base, 3); }

PPC_FUNC(ColourBlock_Load0By480) {
  arcade_colour_blocks_detail::LoadBlockBy480(ctx, base, addr::ColourBlock_Load0By480, 0);
}
PPC_FUNC(ColourBlock_Load1By480) {
  arcade_colour_blocks_detail::LoadBlockBy480(ctx, base, addr::ColourBlock_Load1By480, 1);
}
PPC_FUNC(ColourBlock_Load2By480) {
  arcade_colour_blocks_detail::LoadBlockBy480(ctx, base, addr::ColourBlock_Load2By480, 2);
}
PPC_FUNC(ColourBlock_Load3By480) {
  arcade_colour_blocks_detail::LoadBlockBy480(ctx, base, addr::ColourBlock_Load3By480, 3);
}

PPC_FUNC(ColourBlocks_LoadBy480) {
  Caller call(ctx, base, addr::ColourBlocks_LoadBy480);
  StackFrame<0x50> frame(ctx, base);
  for (const uint32_t loader : {addr::ColourBlock_Load0By480, addr::ColourBlock_Load1By480,
                                addr::ColourBlock_Load2By480, addr::ColourBlock_Load3By480})
    call(loader);
}

PPC_FUNC(ColourBlocks_LoadSet49A) {
  using namespace arcade_colour_blocks_detail;
  Caller call(ctx, base, addr::ColourBlocks_LoadSet49A);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  for (const uint32_t loader : kLoaders) {
    arc.SetDL(0, vela::Load16(base, arc.A(5) + kSetEntry));
    call(loader);
  }
}

PPC_FUNC(ColourBlocks_LoadEntry14) {
  using namespace arcade_colour_blocks_detail;
  Caller call(ctx, base, addr::ColourBlocks_LoadEntry14);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t replaced[4] = {kRuleEntry0, kEntry14, kEntry14, kRuleEntry3};
  for (uint32_t block = 0; block < 4; ++block) {
    uint32_t entry = kEntry14;
    if (replaced[block] != kEntry14 && call(addr::RuleFlags_TestBit, {kRuleReplacing}) != 0) entry = replaced[block];
    arc.SetDL(0, entry);
    call(kLoaders[block]);
  }
}

PPC_FUNC(ColourRam_SetColour160) {
  using namespace arcade_colour_blocks_detail;
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  uint16_t index = vela::Load16(base, ram + kStageEntry);
  if (vela::Load8(base, ram + kFreeze) != 0) index = uint16_t(index - kFreezeShift);
  index = uint16_t(index * 2u);
  arc.SetDW(0, index);
  // A stage word below 13 with the freeze flag set names a word before the table, read as the game reads it.
  vela::Store16(base, ColourRam(base) + kColour160,
                vela::Load16(base, GA(kStageColours) + uint32_t(int32_t(int16_t(index)))));
}

PPC_FUNC(ColourRam_SetFlagBits16) {
  using namespace arcade_colour_blocks_detail;
  Arc arc(base);
  uint32_t at = ColourRam(base), colours = 0;
  for (uint32_t i = 0; i < kFirstColourLongs; ++i, at += 4) {
    colours = vela::Load32(base, at) | kFlagBits;
    vela::Store32(base, at, colours);
  }
  arc.SetDL(0, colours);
  arc.SetA(0, at);
}

PPC_FUNC(Arcade_CopyLongs8) {
  using namespace arcade_colour_blocks_detail;
  Arc arc(base);
  CopyLongs(base, arc, kGroupLongs);
}

// D7.w + 1 groups of eight longs, counted down to -1 as the arcade program's loop counter runs.
PPC_FUNC(Arcade_CopyLongBlocks8) {
  using namespace arcade_colour_blocks_detail;
  Arc arc(base);
  CopyLongs(base, arc, kGroupLongs * (uint32_t(arc.DW(7)) + 1u));
  arc.SetDW(7, 0xFFFF);
}

PPC_FUNC(Arcade_CopyLongs256) {
  using namespace arcade_colour_blocks_detail;
  Caller call(ctx, base, addr::Arcade_CopyLongs256);
  Arc arc(base);
  arc.SetDW(7, uint16_t(kGroupsOf256 - 1));
  call.Tail(addr::Arcade_CopyLongBlocks8);
}

}  // namespace guest
