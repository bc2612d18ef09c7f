// The palette fade steps: the second row step, the block runners that step rows and add up their done masks,
// and the whole-bank steps the fade sequences call. All take the arcade registers: A0 the row, A1 the address
// of the block's done mask, D7.w the row's bit, D2.w the step (0x1000 brighter, 0xF000 darker).
#include <cstdint>

#include "guest/arcade/screen/palette.h"
#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::fade_detail {

using namespace arcade::screen;

void AddToMaskSum(uint8_t* base, uint32_t value) {
  const uint32_t sum = Arc(base).A(5) + kRamMaskSum;
  vela::Store32(base, sum, vela::Load32(base, sum) + value);
}

void ClearMaskSum(uint8_t* base) { vela::Store32(base, Arc(base).A(5) + kRamMaskSum, 0); }

// Rows with `row_step` while D7.w counts down; the loop ends once the decremented count is negative, so an
// entry count that is already negative steps a single row.
void StepRows(Caller& call, Arc& arc, uint32_t row_step) {
  do {
    call(row_step);
    arc.SetDW(7, uint16_t(arc.DW(7) - 1));
  } while (arc.DWs(7) >= 0);
}

// One block of a bank: A0 = its row `first_row`, A1 = its done mask, D7.w = that row's bit.
void StepBlock(Caller& call, uint8_t* base, uint32_t runner, uint32_t block_address, uint32_t block,
               uint32_t first_row) {
  Arc arc(base);
  arc.SetA(0, block_address + kRowBytes * first_row);
  arc.SetA(1, arc.A(5) + kRamDoneMasks + 4 * block);
  arc.SetDW(7, uint16_t(kBlockRows - 1 - first_row));
  call(runner);
}

// Blocks 0..3 of bank 0, block 0 through `first_runner` from `first_row`, the others through `runner`.
void StepBank0(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t first_runner, uint32_t first_row,
               uint32_t runner) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  ClearMaskSum(base);
  StepBlock(call, base, first_runner, LevelBlock(base, kLevelBank0Blocks, 0), 0, first_row);
  for (uint32_t b = 1; b < 4; ++b) StepBlock(call, base, runner, LevelBlock(base, kLevelBank0Blocks, b), b, 0);
}

void StepBlockSum(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t row_step) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  Arc arc(base);
  StepRows(call, arc, row_step);
  AddToMaskSum(base, vela::Load32(base, arc.A(1)));
}

}  // namespace arcade::screen::fade_detail

// The first level word decides: a row at level 15, or one the step would bring to level 12, is done and its
// bit cleared; any other row gets the step added to all 16 words.
PPC_FUNC(PaletteFade_StepRowB) {
  using namespace arcade::screen::fade_detail;
  Arc arc(base);
  const uint32_t row = arc.A(0);
  const uint16_t first = vela::Load16(base, row);
  const uint16_t step = arc.DW(2);
  if ((first & 0xF000) != 0xF000 && (uint16_t(first + step) & 0xF000) != 0xC000) {
    for (uint32_t i = 0; i < kRowWords; ++i) {
      const uint32_t word = row + 2 * i;
      vela::Store16(base, word, uint16_t(vela::Load16(base, word) + step));
    }
    arc.SetDW(6, 0xFFFF);
    arc.SetA(0, row + kRowBytes);
    return;
  }
  arc.SetA(0, row + kRowBytes);
  uint32_t mask = vela::Load32(base, arc.A(1));
  const uint8_t bit = arc.DB(7);
  if ((bit & 0x20) == 0) mask &= ~(1u << (bit & 31));
  arc.SetDL(5, mask);
  vela::Store32(base, arc.A(1), mask);
}

PPC_FUNC(PaletteFade_StepBlockSum) {
  using namespace arcade::screen::fade_detail;
  StepBlockSum(ctx, base, addr::PaletteFade_StepBlockSum, addr::PaletteFade_StepRow);
}

PPC_FUNC(PaletteFade_StepBlockSumB) {
  using namespace arcade::screen::fade_detail;
  StepBlockSum(ctx, base, addr::PaletteFade_StepBlockSumB, addr::PaletteFade_StepRowB);
}

// As the block sum, but the mask added carries bit 31 as the done value of the step's direction, so the row
// a caller skips never holds the sum back.
PPC_FUNC(PaletteFade_StepBlockSumForced) {
  using namespace arcade::screen::fade_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::PaletteFade_StepBlockSumForced);
  Arc arc(base);
  StepRows(call, arc, addr::PaletteFade_StepRow);
  uint32_t mask = vela::Load32(base, arc.A(1));
  mask = arc.DWs(2) < 0 ? (mask | 0x80000000u) : (mask & 0x7FFFFFFFu);
  arc.SetDL(0, mask);
  AddToMaskSum(base, mask);
}

PPC_FUNC(PaletteFade_StepBlock3) {
  using namespace arcade::screen::fade_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::PaletteFade_StepBlock3);
  ClearMaskSum(base);
  StepBlock(call, base, addr::PaletteFade_StepBlockSum, LevelBlock(base, kLevelBank0Blocks, 3), 3, 0);
}

PPC_FUNC(PaletteFade_StepAllBanked) {
  using namespace arcade::screen::fade_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::PaletteFade_StepAllBanked);
  ClearMaskSum(base);
  for (uint32_t b = 0; b < 4; ++b) {
    const bool bank1 = vela::Load8(base, Arc(base).A(5) + kRamBankSelect) != 0;
    const uint32_t block = LevelBlock(base, bank1 ? kLevelBank1Blocks : kLevelBank0Blocks, b);
    StepBlock(call, base, addr::PaletteFade_StepBlockSum, block, b, 0);
  }
}

PPC_FUNC(PaletteFade_StepAllButFirstRow) {
  using namespace arcade::screen::fade_detail;
  StepBank0(ctx, base, addr::PaletteFade_StepAllButFirstRow, addr::PaletteFade_StepBlockSumForced, 1,
            addr::PaletteFade_StepBlockSum);
}

PPC_FUNC(PaletteFade_StepAll) {
  using namespace arcade::screen::fade_detail;
  StepBank0(ctx, base, addr::PaletteFade_StepAll, addr::PaletteFade_StepBlockSumForced, 0,
            addr::PaletteFade_StepBlockSum);
}

PPC_FUNC(PaletteFade_StepAllB) {
  using namespace arcade::screen::fade_detail;
  StepBank0(ctx, base, addr::PaletteFade_StepAllB, addr::PaletteFade_StepBlockSumB, 0,
            addr::PaletteFade_StepBlockSumB);
}

}  // namespace guest
