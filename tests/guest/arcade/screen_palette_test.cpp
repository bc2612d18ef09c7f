// The palette levels: masked row writes, the brightness conversion into the colour RAM, the fills, the saves
// of the first 64 colours, the effect colour groups' levels and the ten whole-screen effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ScreenTest;
namespace addr = guest::addr;
namespace s = guest::arcade::screen;

// Each test loads guest memory and the registers its routine reads, runs it, and compares the
// words left behind. The row writer takes its input from the arcade A and D registers, while the
// conversion, fills, saves and effects take theirs from r3 to r5. Many tests take a Snapshot just
// before Run and then list the ranges that may differ, so a stray write fails the test even where
// no value is compared. The copy service is stubbed for the whole class, so a copy is checked
// through the arguments of its recorded call.
class PaletteTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Stub(addr::ArcadeSvc_CopyMemory);
  }
  // A synthetic brightness table: level L maps component c to (L + c) & 31.
  void PutBrightness() {
    // A level's row is 16 words, or 32 bytes. The largest entry is 15 + 15 = 30, so each result
    // still fits a 5-bit colour field.
    for (uint32_t level = 0; level < 16; ++level)
      for (uint32_t c = 0; c < 16; ++c) PutU16(s::kBrightnessTable + 32 * level + 2 * c, uint16_t((level + c) & 31));
  }
  std::pair<uint32_t, uint32_t> Effects() const { return {s::kEffectActive, 1}; }
};

// Bit i of D1.w selects word i of the row at A0, and a selected word takes the value in D3.w. With
// 0x9FFF bits 13 and 14 are clear, so those words keep 0x100D and 0x100E while the other fourteen
// become 0xC000.
TEST_F(PaletteTest, SetRowMaskedWritesOnlyTheMaskedWords) {
  struct Case {
    uint16_t mask;
  };
  // The two single-bit masks pin down the bit order: 0x0001 must change the first word and 0x8000
  // the last.
  for (const Case& c : {Case{0x0000}, Case{0xFFFF}, Case{0x9FFF}, Case{0x0001}, Case{0x8000}}) {
    SCOPED_TRACE(c.mask);
    for (uint32_t i = 0; i < 16; ++i) PutU16(kBank0 + 2 * i, uint16_t(0x1000 + i));
    arc().SetA(0, kBank0);
    arc().SetDW(1, c.mask);
    arc().SetDW(3, 0xC000);
    const auto before = Snapshot();
    Run(addr::PaletteLevels_SetRowMasked);
    for (uint32_t i = 0; i < 16; ++i)
      EXPECT_EQ(U16(kBank0 + 2 * i), (c.mask >> i) & 1 ? 0xC000 : 0x1000 + i) << i;
    // The registers left behind are checked as part of the routine's contract. A0 stands on the
    // next row, the mask has run down to 0, D0.w holds the written value and D2.w is 0xFFFF, one
    // step below 0 for a 16-bit counter.
    EXPECT_EQ(arc().A(0), kBank0 + 32);
    EXPECT_EQ(arc().DW(1), 0);
    EXPECT_EQ(arc().DW(0), 0xC000);
    EXPECT_EQ(arc().DW(2), 0xFFFF);
    const auto changes = before.ChangesOutside({{kBank0, 32}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The top four bits of a level word select the table row and the other twelve have no effect, so
// 0x2ABC means level 2. In that case components 3, 5 and 7 become 5, 7 and 9, packed at bits 10, 5
// and 0 under the flag 0x8000. Bit 0 of a colour is dropped from the low component, yet 0x0001
// still counts as a non-zero colour and gets the flag.
TEST_F(PaletteTest, ApplyLevelsBakesEachLevelThroughTheBrightnessTable) {
  PutBrightness();
  struct Case {
    uint16_t colour, level, expected;
  };
  // Components are the upper four bits of each 5-bit field: high (c >> 11), middle (c >> 6), low (c >> 1).
  const std::vector<Case> cases = {
      {0x0000, 0xF000, 0x0000},                          // a zero colour stays zero at any level
      {0x0001, 0x0000, 0x8000},                          // components all 0 at level 0: only the flag
      {0x7FFF, 0xF000, 0x8000 | (30 << 10) | (30 << 5) | 30},  // full white at level 15
      {uint16_t((3 << 11) | (5 << 6) | (7 << 1)), 0x2ABC, uint16_t(0x8000 | (5 << 10) | (7 << 5) | 9)},
      {0x8000, 0x0000, 0x8000},                          // the source flag alone counts as a colour
  };
  // Source colour, level word and result share one index, so a single run covers all the cases
  // side by side.
  for (uint32_t i = 0; i < cases.size(); ++i) {
    PutU16(kSource + 2 * i, cases[i].colour);
    PutU16(kBank0 + 2 * i, cases[i].level);
  }
  ctx().r3.u64 = kSource;
  ctx().r4.u64 = kColourRam;
  ctx().r5.u64 = kBank0;
  const auto before = Snapshot();
  Run(addr::Palette_ApplyLevels);
  for (uint32_t i = 0; i < cases.size(); ++i) EXPECT_EQ(U16(kColourRam + 2 * i), cases[i].expected) << i;
  // Only the 0x1000 bytes at kColourRam may change. The colour source and the levels must come
  // through intact, and Registers() is not in the list either.
  const auto changes = before.ChangesOutside({{kColourRam, 0x1000}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(PaletteTest, ApplyLevelsKeepsTheResultToSixteenBits) {
  // Table entries wider than five bits: the high one is cut to six bits, the middle one spills and is cut
  // at bit 15.
  PutU16(s::kBrightnessTable + 32 * 15 + 2 * 1, 0x7F);
  // Shifted left by 5, 0x7FF gives 0xFFE0, which overlaps the high field's 0x3F << 10 = 0xFC00.
  // The fields are joined with OR, so the word is 0xFFE0; adding them would carry and give another
  // value.
  PutU16(s::kBrightnessTable + 32 * 15 + 2 * 2, 0x7FF);
  PutU16(kSource, uint16_t((1 << 11) | (2 << 6)));
  PutU16(kBank0, 0xF000);
  ctx().r3.u64 = kSource;
  ctx().r4.u64 = kColourRam;
  ctx().r5.u64 = kBank0;
  Run(addr::Palette_ApplyLevels);
  EXPECT_EQ(U16(kColourRam), uint16_t(0x8000 | (0x3F << 10) | (0x7FF << 5)));  // low component 0 maps to 0
}

// Only the low 16 bits of r4 are used as the fill value. The first and last word fix both ends of
// the fill, and the change check fails if it runs even one word past the count.
TEST_F(PaletteTest, FillsWriteExactlyTheirWords) {
  struct Case {
    uint32_t routine, words;
  };
  for (const Case& c : {Case{addr::Arcade_FillWords2048, 2048}, Case{addr::Arcade_FillWords16, 16}}) {
    SCOPED_TRACE(c.words);
    ctx().r3.u64 = kBank1;
    ctx().r4.u64 = 0x1234ABCD;
    const auto before = Snapshot();
    Run(c.routine);
    EXPECT_EQ(U16(kBank1), 0xABCD);
    EXPECT_EQ(U16(kBank1 + 2 * (c.words - 1)), 0xABCD);
    const auto changes = before.ChangesOutside({{kBank1, 2 * c.words}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The argument picks a fixed pair of buffers: 0 copies from kColourRam to kSource, 1 from
// kSecondPage to kSaveBuffer. The length is 64 colours of two bytes, so 128 bytes in both cases.
TEST_F(PaletteTest, SaveFirstColoursCopiesTheFirstSixtyFourColours) {
  struct Case {
    uint32_t argument, destination, source;
  };
  for (const Case& c : {Case{0, kSource, kColourRam}, Case{1, s::kSaveBuffer, kSecondPage}}) {
    // Calls add up over the loop, so without this the size check and index 0 would still see the
    // previous case's copy.
    ClearCalls();
    ctx().r3.u64 = c.argument;
    Run(addr::Palette_SaveFirstColours);
    ASSERT_EQ(CallsTo(addr::ArcadeSvc_CopyMemory).size(), 1u);
    const auto& copy = CallsTo(addr::ArcadeSvc_CopyMemory)[0];
    EXPECT_EQ(copy.r3(), c.destination);
    EXPECT_EQ(copy.r4(), c.source);
    EXPECT_EQ(copy.r5(), 128u);
  }
}

// The two inner routines are stubbed so that the level words can be checked alone and the calls by
// their arguments.
TEST_F(PaletteTest, EffectGroupLevelsDimAndRestoreTheirSixRows) {
  Stub(addr::Palette_ApplyLevels);
  Stub(addr::Palette_SaveFirstColours);
  // The offsets are in bytes and a row takes 32, so these are rows 26 and 27, 78 and 79, 110 and
  // 111. Each pair is adjacent, which is why the change list below needs only three ranges of 64
  // bytes.
  const uint32_t rows[6] = {kBank0 + 0x340, kBank0 + 0x360, kBank0 + 0x800 + 0x1C0,
                            kBank0 + 0x800 + 0x1E0, kBank0 + 0xC00 + 0x1C0, kBank0 + 0xC00 + 0x1E0};
  struct Case {
    uint32_t routine;
    uint16_t level;
    bool dims;
  };
  for (const Case& c : {Case{addr::PaletteLevels_DimEffectGroups, 0xC000, true},
                        Case{addr::PaletteLevels_RestoreEffectGroups, 0xF000, false}}) {
    SCOPED_TRACE(c.level);
    ClearCalls();
    for (uint32_t i = 0; i < 0x800; ++i) PutU16(kBank0 + 2 * i, 0x7000);
    // Set beforehand so that the clearing by both routines is visible.
    PutU8(s::kTimerAActive, 1);
    const auto before = Snapshot();
    Run(c.routine);
    for (int r = 0; r < 6; ++r)
      for (uint32_t w = 0; w < 16; ++w) {
        uint16_t expected = c.level;
        // Dimming skips words 13 and 14. They keep the 0x7000 filled in above, except in the
        // second row, where they become 0xD000. Restoring has no such gap and writes all sixteen
        // words.
        if (c.dims && (w == 13 || w == 14)) expected = r == 1 ? 0xD000 : 0x7000;
        EXPECT_EQ(U16(rows[r] + 2 * w), expected) << r << " " << w;
      }
    EXPECT_EQ(U8(s::kTimerAActive), 0);
    ASSERT_EQ(CallsTo(addr::Palette_SaveFirstColours).size(), 1u);
    // Argument 0 is the save from kColourRam to kSource, and kSource is also where the conversion
    // below takes its colours from.
    EXPECT_EQ(CallsTo(addr::Palette_SaveFirstColours)[0].r3(), 0u);
    ASSERT_EQ(CallsTo(addr::Palette_ApplyLevels).size(), 1u);
    const auto& apply = CallsTo(addr::Palette_ApplyLevels)[0];
    EXPECT_EQ(apply.r3(), kSource);
    EXPECT_EQ(apply.r4(), kColourRam);
    EXPECT_EQ(apply.r5(), kBank0);
    const auto changes = before.ChangesOutside({{rows[0], 64}, {rows[2], 64}, {rows[4], 64},
                                                {s::kTimerAActive, 1}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The state every effect leaves: effect flag, dim level, the work RAM fields and two sample levels per bank.
struct EffectCase {
  uint32_t effect;
  uint8_t active;
  uint16_t dim;
  // Expected in each of four consecutive 32-bit words.
  uint32_t masks;
  uint16_t overlay_on;
  uint8_t overlay_running, wait, byte39e;
  uint16_t level;  // every level of both banks
};

TEST_F(PaletteTest, ScreenEffectsSetUpTheirStates) {
  constexpr uint8_t k = 0x77;  // the marker a field keeps when an effect leaves it
  // A value made of 0x77 bytes means the effect must leave that field alone. Effects 0 and 3
  // differ only in the dim level, 4 and 5 are alike, and 6 also clears the wait byte and one more.
  // The last two rows are numbers outside the known effects and must change nothing. Effects 7 to
  // 9 have their own tests below.
  const std::vector<EffectCase> cases = {
      {0, 1, 0x0040, 0xFFFFFFFF, 1, k, k, k, 0x0000},
      {1, k, 0x7777, 0xFFFFFFFF, 0x7777, k, k, k, 0xF000},
      {2, k, 0x00FF, 0x77777777, 0x7777, k, k, k, 0x7777},
      {3, 1, 0x00FF, 0xFFFFFFFF, 1, k, k, k, 0x0000},
      {4, 0, 0x0000, 0, 0, 0, k, k, 0xF000},
      {5, 0, 0x0000, 0, 0, 0, k, k, 0xF000},
      {6, 0, 0x0000, 0, 0, 0, 0, 0, 0xF000},
      {10, k, 0x7777, 0x77777777, 0x7777, k, k, k, 0x7777},
      {0xFFFFFFFF, k, 0x7777, 0x77777777, 0x7777, k, k, k, 0x7777},
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.effect);
    ClearCalls();
    // These 0x1800 words are 0x3000 bytes, enough for two banks of 0x1000 bytes and as much again
    // between them.
    for (uint32_t i = 0; i < 0x1800; ++i) PutU16(kWorkArea + 2 * i, 0x7777);
    // The fill ends at 0x690, just where the range allowed from 0x666 ends, so every field an
    // effect may change there starts from the marker.
    PutBytes(kRam + 0x660, std::vector<uint8_t>(0x30, k));
    SetB(s::kRamClearedByEffect6, k);
    PutU8(s::kEffectActive, k);
    PutU16(s::kDimLevel, 0x7777);
    ctx().r3.u64 = c.effect;
    const auto before = Snapshot();
    Run(addr::ScreenEffect_Start);
    EXPECT_EQ(U8(s::kEffectActive), c.active);
    EXPECT_EQ(U16(s::kDimLevel), c.dim);
    for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(U32(kRam + s::kRamDoneMasks + 4 * b), c.masks) << b;
    EXPECT_EQ(W(s::kRamOverlayOn), c.overlay_on);
    EXPECT_EQ(B(s::kRamOverlayRunning), c.overlay_running);
    EXPECT_EQ(B(s::kRamWait), c.wait);
    EXPECT_EQ(B(s::kRamClearedByEffect6), c.byte39e);
    for (uint32_t bank : {kBank0, kBank1}) {
      EXPECT_EQ(Level(bank, 0), c.level);
      EXPECT_EQ(Level(bank, 2047), c.level);
    }
    EXPECT_EQ(U16(kSource), 0x7777);  // the colour source between the banks is never a level
    EXPECT_TRUE(CallsTo(addr::ArcadeSvc_CopyMemory).empty());
    const auto changes = before.ChangesOutside({{kBank0, 0x1000}, {kBank1, 0x1000}, {kRam + 0x39E, 1},
                                                {kRam + 0x666, 0x2A}, {s::kEffectActive, 1}, {s::kDimLevel, 2},
                                                Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// Effect 7 lights rows 1 to 5 and effect 8 rows 16 to 20, and both light rows 14 and 15 as well.
// The remaining rows of the first bank and all of the second drop to 0x6000.
TEST_F(PaletteTest, SuperMoveEffectsLightTheStartingSide) {
  struct Case {
    uint32_t effect, first_row;
  };
  for (const Case& c : {Case{7, 1}, Case{8, 16}}) {
    SCOPED_TRACE(c.effect);
    ClearCalls();
    ctx().r3.u64 = c.effect;
    Run(addr::ScreenEffect_Start);
    for (uint32_t row = 0; row < 128; ++row) {
      const bool lit = (row >= c.first_row && row < c.first_row + 5) || row == 14 || row == 15;
      EXPECT_EQ(Level(kBank0, 16 * row), lit ? 0xF000 : 0x6000) << row;
      // The row's last word is read as well as its first, so a row that is only partly written
      // does not pass.
      EXPECT_EQ(Level(kBank0, 16 * row + 15), lit ? 0xF000 : 0x6000) << row;
      EXPECT_EQ(Level(kBank1, 16 * row), 0x6000) << row;
    }
    ASSERT_EQ(CallsTo(addr::ArcadeSvc_CopyMemory).size(), 1u);  // the first colours saved
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_CopyMemory)[0].r3(), kSource);
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_CopyMemory)[0].r4(), kColourRam);
  }
}

// This reverses the copy that effects 7 and 8 make: the same 128 bytes go from kSource back to
// kColourRam. Nothing but the stack may change otherwise, so no level word and no effect flag is
// touched.
TEST_F(PaletteTest, EffectNineBringsTheFirstColoursBack) {
  ctx().r3.u64 = 9;
  const auto before = Snapshot();
  Run(addr::ScreenEffect_Start);
  ASSERT_EQ(CallsTo(addr::ArcadeSvc_CopyMemory).size(), 1u);
  const auto& copy = CallsTo(addr::ArcadeSvc_CopyMemory)[0];
  EXPECT_EQ(copy.r3(), kColourRam);
  EXPECT_EQ(copy.r4(), kSource);
  EXPECT_EQ(copy.r5(), 128u);
  const auto changes = before.ChangesOutside({Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
