// The palette levels: the fills and copies over the level banks, the conversion that bakes the levels into the
// colour RAM through the brightness table, the level setters of the three effect colour groups, and the ten
// whole-screen effects.
#include <cstdint>

#include "guest/arcade/screen/palette.h"
#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::screen::palette_detail {

using namespace arcade::screen;

void FillWords(uint8_t* base, uint32_t address, uint16_t value, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) vela::Store16(base, address + 2 * i, value);
}

// The six rows of the effect colour groups: bank 0 block 0 rows 26 and 27, blocks 2 and 3 rows 14 and 15.
void SetEffectGroupLevels(Caller& call, uint8_t* base, uint16_t value, uint16_t mask, bool keep_first_row_pair) {
  Arc arc(base);
  const uint32_t block0 = LevelBlock(base, kLevelBank0Blocks, 0);
  const uint32_t rows[6] = {block0 + 0x340,
                            block0 + 0x360,
                            LevelBlock(base, kLevelBank0Blocks, 2) + 0x1C0,
                            LevelBlock(base, kLevelBank0Blocks, 2) + 0x1E0,
                            LevelBlock(base, kLevelBank0Blocks, 3) + 0x1C0,
                            LevelBlock(base, kLevelBank0Blocks, 3) + 0x1E0};
  arc.SetDW(3, value);
  for (int i = 0; i < 6; ++i) {
    arc.SetA(0, rows[i]);
    arc.SetDW(1, mask);
    call(addr::PaletteLevels_SetRowMasked);
    // Words 13 and 14 of group 1's second row sit one level above the dimmed rest.
    if (i == 1 && keep_first_row_pair) {
      vela::Store16(base, block0 + 0x37A, 0xD000);
      vela::Store16(base, block0 + 0x37C, 0xD000);
    }
  }
  call(addr::Palette_SaveFirstColours, {0});
  call(addr::Palette_ApplyLevels, {ColourSource(base), ColourRam(base), LevelBlock(base, kLevelBank0Blocks, 0)});
  vela::Store8(base, GA(kTimerAActive), 0);
}

}  // namespace arcade::screen::palette_detail

// A0 = the row, D1.w = which of its 16 words to write (bit i for word i), D3.w = the level word.
PPC_FUNC(PaletteLevels_SetRowMasked) {
  using namespace arcade::screen::palette_detail;
  Arc arc(base);
  uint32_t row = arc.A(0);
  const uint16_t value = arc.DW(3);
  uint16_t mask = arc.DW(1);
  for (uint32_t i = 0; i < kRowWords; ++i) {
    if ((mask & 1) != 0) vela::Store16(base, row, value);
    mask = uint16_t(mask >> 1);
    row += 2;
  }
  arc.SetA(0, row);
  arc.SetDW(1, mask);
  arc.SetDW(2, 0xFFFF);
  arc.SetDW(0, value);
}

// r3 = source colours, r4 = destination colours, r5 = level words; 2,048 colours.
PPC_FUNC(Palette_ApplyLevels) {
  using namespace arcade::screen::palette_detail;
  uint32_t source = ctx.r3.u32, destination = ctx.r4.u32, levels = ctx.r5.u32;
  const uint32_t table = GA(kBrightnessTable);
  for (uint32_t i = 0; i < kColours; ++i, source += 2, destination += 2, levels += 2) {
    const uint16_t colour = vela::Load16(base, source);
    if (colour == 0) {
      vela::Store16(base, destination, 0);
      continue;
    }
    const uint32_t row = table + kRowBytes * (vela::Load16(base, levels) >> 12);
    const auto component = [&](int shift) { return uint32_t(vela::Load16(base, row + 2 * ((colour >> shift) & 15))); };
    const uint32_t out = 0x8000u | ((component(11) & 0x3F) << 10) | (component(6) << 5) | component(1);
    vela::Store16(base, destination, uint16_t(out));
  }
}

PPC_FUNC(Arcade_FillWords2048) {
  using namespace arcade::screen::palette_detail;
  FillWords(base, ctx.r3.u32, uint16_t(ctx.r4.u32), kColours);
}

PPC_FUNC(Arcade_FillWords16) {
  using namespace arcade::screen::palette_detail;
  FillWords(base, ctx.r3.u32, uint16_t(ctx.r4.u32), kRowWords);
}

// r3 = 0 (every caller): the first 64 colours of the colour RAM into the colour source; otherwise those of the
// page after the colour RAM into the save buffer.
PPC_FUNC(Palette_SaveFirstColours) {
  using namespace arcade::screen::palette_detail;
  Caller call(ctx, base, addr::Palette_SaveFirstColours);
  if (ctx.r3.u32 == 0) {
    call.Tail(addr::ArcadeSvc_CopyMemory, {ColourSource(base), ColourRam(base), kFirstColoursBytes});
  } else {
    const uint32_t page = vela::Load32(base, GA(kSecondPageWord)) & ~0xFFu;
    call.Tail(addr::ArcadeSvc_CopyMemory, {GA(kSaveBuffer), page, kFirstColoursBytes});
  }
}

PPC_FUNC(PaletteLevels_DimEffectGroups) {
  using namespace arcade::screen::palette_detail;
  Caller call(ctx, base, addr::PaletteLevels_DimEffectGroups);
  StackFrame<0x60> frame(ctx, base);
  SetEffectGroupLevels(call, base, 0xC000, 0x9FFF, true);
}

PPC_FUNC(PaletteLevels_RestoreEffectGroups) {
  using namespace arcade::screen::palette_detail;
  Caller call(ctx, base, addr::PaletteLevels_RestoreEffectGroups);
  StackFrame<0x60> frame(ctx, base);
  SetEffectGroupLevels(call, base, 0xF000, 0xFFFF, false);
}

// r3.w = the level word for every colour of both banks.
PPC_FUNC(PaletteLevels_FillBoth) {
  using namespace arcade::screen::palette_detail;
  Caller call(ctx, base, addr::PaletteLevels_FillBoth);
  StackFrame<0x60> frame(ctx, base);
  const uint16_t value = uint16_t(ctx.r3.u32);
  call(addr::Arcade_FillWords2048, {LevelBlock(base, kLevelBank0Blocks, 0), value});
  call(addr::Arcade_FillWords2048, {LevelBlock(base, kLevelBank1Blocks, 0), value});
}

// r3 = the effect 0..9; anything else (unsigned) does nothing.
PPC_FUNC(ScreenEffect_Start) {
  using namespace arcade::screen::palette_detail;
  Caller call(ctx, base, addr::ScreenEffect_Start);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t effect = ctx.r3.u32;
  const uint32_t ram = Arc(base).A(5);
  const auto set_masks = [&](uint32_t value) {
    for (uint32_t b = 0; b < 4; ++b) vela::Store32(base, ram + kRamDoneMasks + 4 * b, value);
  };
  const auto to_black = [&](uint16_t dim) {
    vela::Store8(base, GA(kEffectActive), 1);
    vela::Store16(base, GA(kDimLevel), dim);
    call(addr::PaletteLevels_FillBoth, {0});
    vela::Store16(base, ram + kRamOverlayOn, 1);
    set_masks(0xFFFFFFFFu);
  };
  const auto to_full = [&] {
    call(addr::PaletteLevels_FillBoth, {0xF000});
    set_masks(0);
    vela::Store8(base, ram + kRamOverlayRunning, 0);
    vela::Store16(base, ram + kRamOverlayOn, 0);
    vela::Store16(base, GA(kDimLevel), 0);
    vela::Store8(base, GA(kEffectActive), 0);
  };
  // The side that starts a super move keeps its five rows (and rows 14 and 15) at full brightness.
  const auto super_move = [&](uint32_t first_row) {
    call(addr::Palette_SaveFirstColours, {0});
    call(addr::PaletteLevels_FillBoth, {0x6000});
    const uint32_t block0 = LevelBlock(base, kLevelBank0Blocks, 0);
    for (uint32_t r = 0; r < 5; ++r) call(addr::Arcade_FillWords16, {block0 + first_row + kRowBytes * r, 0xF000});
    call(addr::Arcade_FillWords16, {block0 + 0x1C0, 0xF000});
    call(addr::Arcade_FillWords16, {block0 + 0x1E0, 0xF000});
  };
  switch (effect) {
    case 0: to_black(0x0040); break;
    case 1:
      call(addr::Arcade_FillWords2048, {LevelBlock(base, kLevelBank0Blocks, 0), 0xF000});
      call(addr::Arcade_FillWords2048, {LevelBlock(base, kLevelBank1Blocks, 0), 0xF000});
      set_masks(0xFFFFFFFFu);
      break;
    case 2: vela::Store16(base, GA(kDimLevel), 0x00FF); break;
    case 3: to_black(0x00FF); break;
    case 6:
      vela::Store8(base, ram + kRamWait, 0);
      vela::Store8(base, ram + kRamClearedByEffect6, 0);
      to_full();
      break;
    case 4:
    case 5: to_full(); break;
    case 7: super_move(0x20); break;
    case 8: super_move(0x200); break;
    case 9: call(addr::ArcadeSvc_CopyMemory, {ColourRam(base), ColourSource(base), kFirstColoursBytes}); break;
    default: break;
  }
}

}  // namespace guest
