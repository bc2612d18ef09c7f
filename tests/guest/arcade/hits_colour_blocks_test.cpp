// Colour block loads and long-word copies: each block loader's source table and place in the colour RAM,
// the entry words of the work RAM, entry 0x14 with the rule-16 replacements, colour 160 with the freeze
// shift, the flag bits of the first sixteen colours, and the copies' counts and register ends.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/hits_fixture.h"

namespace {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::hit_steps::HitGeometryTest;
namespace addr = guest::addr;

constexpr uint32_t kColourRamWord = 0x83E09CE8u, kColourRam = 0x40200000u;
// These words hold the addresses of the source tables, one for each block; the loaders must read
// them, as SetUp puts made-up tables there.
constexpr uint32_t kSourceWords[4] = {0x83B3C918u, 0x83B3C908u, 0x83B3C904u, 0x83B3C8FCu};
constexpr uint32_t kSourceTables[4] = {0x40300000u, 0x40400000u, 0x40500000u, 0x40600000u};
constexpr uint32_t kStageColours = 0x83A2A864u;
constexpr uint32_t kRuleLow = 0x83CA6C48u;  // rules 0..31

// The long i of entry n of source table k.
constexpr uint32_t Pattern(uint32_t k, uint32_t n, uint32_t i) { return (k + 1) << 28 | n << 16 | i; }

// Each source table gets its own number in the top digit of its longs, so a block filled from the
// wrong table, or with the wrong entry, does not match. Cases call SetUp again, which writes the
// pointer words anew before the next load.
class ColourBlocksTest : public HitGeometryTest {
 protected:
  void SetUp() override {
    HitGeometryTest::SetUp();
    PutU32(kColourRamWord, kColourRam | 0x5A);  // the low byte is not part of the address
    for (uint32_t k = 0; k < 4; ++k) PutU32(kSourceWords[k], kSourceTables[k]);
  }
  // An entry is 256 longs, or 1024 bytes. Entry 3 of table 1 starts at 0x40400C00, and its long 5
  // is 0x20030005. The top digit is k + 1, not k, so cleared memory never looks like an entry,
  // even for table 0.
  void PutEntry(uint32_t k, uint32_t n) {
    for (uint32_t i = 0; i < 256; ++i) PutU32(kSourceTables[k] + 1024 * n + 4 * i, Pattern(k, n, i));
  }
  // Whether block `block` of the colour RAM holds entry n of its table.
  bool Holds(uint32_t block, uint32_t n) const {
    for (uint32_t i = 0; i < 256; ++i)
      if (U32(kColourRam + 0x400 * block + 4 * i) != Pattern(block, n, i)) return false;
    return true;
  }
};

TEST_F(ColourBlocksTest, BlockLoaders) {
  const uint32_t loaders[4] = {addr::ColourBlock_Load0, addr::ColourBlock_Load1, addr::ColourBlock_Load2,
                               addr::ColourBlock_Load3};
  for (const uint32_t entry : {0u, 3u}) {
    for (uint32_t k = 0; k < 4; ++k) {
      SetUp();
      PutEntry(k, entry);
      arc().SetDL(0, entry);
      const auto before = Snapshot();
      CallGuest(loaders[k]);
      EXPECT_TRUE(Holds(k, entry)) << "block " << k << " entry " << entry;
      // D0 is left as the byte offset of the entry, so entry 3 ends as 0xC00 and the entry number
      // is lost to the caller.
      EXPECT_EQ(arc().DL(0), entry << 10);
      EXPECT_EQ(arc().A(0), kSourceTables[k] + 1024 * entry + 1024);
      EXPECT_EQ(arc().A(1), kColourRam + 0x400 * k + 0x400);
      // The low word of D7 is a loop counter that runs down past zero, so it ends at 0xFFFF; a
      // caller cannot keep a count there.
      EXPECT_EQ(arc().DW(7), 0xFFFFu);
      EXPECT_EQ(ChangedBeyond(before, {{kColourRam + 0x400 * k, 0x400}}), "") << "block " << k;
    }
  }
}

TEST_F(ColourBlocksTest, FourBlocksByWorkRamWords) {
  const struct {
    const char* name;
    uint32_t routine;
    uint32_t word;
    uint16_t entry;
  } cases[] = {
      {"the set word, entry 2", addr::ColourBlocks_LoadSet49A, 0x49A, 2},
      {"the set word, entry 0", addr::ColourBlocks_LoadSet49A, 0x49A, 0},
      {"the stage word", addr::ColourBlocks_LoadBy480, 0x480, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    for (uint32_t k = 0; k < 4; ++k) PutEntry(k, c.entry);
    PutU16(kArcadeWorkRam + c.word, c.entry);
    // Entry 7 is not filled in, so a routine that reads the wrong word loads something that Holds
    // rejects.
    PutU16(kArcadeWorkRam + (c.word == 0x480 ? 0x49A : 0x480), 7);  // the other word is not read
    // The entry arrives as a word, so the old upper half of D0 must go before the shift by 10:
    // entry 2 would otherwise become offset 0xFC000800 instead of 0x800.
    arc().SetDL(0, 0xFFFF0000u);
    CallGuest(c.routine);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_TRUE(Holds(k, c.entry)) << c.name << " block " << k;
  }
}

TEST_F(ColourBlocksTest, OneBlockByTheStageWord) {
  const uint32_t loaders[4] = {addr::ColourBlock_Load0By480, addr::ColourBlock_Load1By480,
                               addr::ColourBlock_Load2By480, addr::ColourBlock_Load3By480};
  for (uint32_t k = 0; k < 4; ++k) {
    SetUp();
    PutEntry(k, 5);
    PutU16(kArcadeWorkRam + 0x480, 5);
    arc().SetDL(0, 0xFFFF0000u);  // the upper half of D0 is cleared first
    CallGuest(loaders[k]);
    // Exactly one block may match, which shows both that loader k fills block k and that it does
    // not load the rest.
    for (uint32_t other = 0; other < 4; ++other) EXPECT_EQ(Holds(other, 5), other == k) << k << " " << other;
  }
}

TEST_F(ColourBlocksTest, Entry14AndRule16) {
  // Rule 16 replaces the entry in the outer blocks only: block 0 takes 0x29 and block 3 takes
  // 0x21, while blocks 1 and 2 stay at 0x14.
  const struct {
    bool rule16;
    uint32_t entries[4];
  } cases[] = {{false, {0x14, 0x14, 0x14, 0x14}}, {true, {0x29, 0x14, 0x14, 0x21}}};
  for (const auto& c : cases) {
    SetUp();
    for (uint32_t k = 0; k < 4; ++k) PutEntry(k, c.entries[k]);
    // The two values are opposites: one has bit 16 alone, the other has every bit except 16.
    // Testing a neighbouring bit would therefore fail in both cases.
    PutU32(kRuleLow, c.rule16 ? 1u << 16 : 0xFFFEFFFFu);
    CallGuest(addr::ColourBlocks_LoadEntry14);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_TRUE(Holds(k, c.entries[k])) << "rule 16 " << c.rule16 << " block " << k;
  }
}

TEST_F(ColourBlocksTest, Colour160) {
  // The freeze flag takes 13 from the stage before the table is read: stage 20 reads word 7,
  // 0x1007. The result is not held at zero, so stage 12 gives index -1 and reads the word just
  // before the table, which is why that word is filled in below.
  const struct {
    const char* name;
    uint16_t stage;
    uint8_t freeze;
    uint16_t colour;
  } cases[] = {
      {"stage 13 with the freeze flag: the first word", 13, 1, 0x1000},
      {"stage 13 without it: the fourteenth", 13, 0, 0x100D},
      {"stage 0", 0, 0, 0x1000},
      {"stage 20 with the freeze flag", 20, 1, 0x1007},
      {"below 13 with the freeze flag: the word before the table", 12, 1, 0x0FFF},
  };
  for (const auto& c : cases) {
    SetUp();
    for (uint32_t i = 0; i < 32; ++i) PutU16(kStageColours + 2 * i, uint16_t(0x1000 + i));
    PutU16(kStageColours - 2, 0x0FFF);
    // Colour 160 lies at byte 0x140, two bytes per colour. 0xBEEF matches no expected colour, so a
    // missing write shows.
    PutU16(kColourRam + 0x140, 0xBEEF);
    PutU16(kArcadeWorkRam + 0x480, c.stage);
    PutU8(kArcadeWorkRam + 0x496, c.freeze);
    const auto before = Snapshot();
    CallGuest(addr::ColourRam_SetColour160);
    EXPECT_EQ(U16(kColourRam + 0x140), c.colour) << c.name;
    EXPECT_EQ(ChangedBeyond(before, {{kColourRam + 0x140, 2}}), "") << c.name;
  }
}

TEST_F(ColourBlocksTest, FlagBitsOfTheFirstSixteenColours) {
  // None of these values has the top bit set, and the four colours after the sixteenth are there
  // to reveal a loop that runs too far.
  for (uint32_t i = 0; i < 20; ++i) PutU16(kColourRam + 2 * i, uint16_t(0x0101 * i));
  const auto before = Snapshot();
  CallGuest(addr::ColourRam_SetFlagBits16);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U16(kColourRam + 2 * i), uint16_t(0x8000 | 0x0101 * i)) << i;
  EXPECT_EQ(arc().A(0), kColourRam + 32);
  EXPECT_EQ(ChangedBeyond(before, {{kColourRam, 32}}), "");
  // A second run changes nothing more.
  const auto once = Snapshot();
  // The bit must be set, not added or flipped: 0x8303 stays 0x8303, whereas a second addition of
  // 0x8000 would bring back 0x0303.
  CallGuest(addr::ColourRam_SetFlagBits16);
  EXPECT_EQ(ChangedBeyond(once, {}), "");
}

TEST_F(ColourBlocksTest, LongCopies) {
  constexpr uint32_t kFrom = 0x40700000u, kTo = 0x40710000u;
  // Arcade_CopyLongBlocks8 takes the number of groups less one in the low word of D7, so 0 copies
  // 8 longs and 2 copies 24. The two fixed copies get 0x1234 there to show that they ignore it.
  const struct {
    const char* name;
    uint32_t routine;
    uint16_t d7;
    uint32_t longs;
  } cases[] = {
      {"eight longs", addr::Arcade_CopyLongs8, 0x1234, 8},
      {"one group", addr::Arcade_CopyLongBlocks8, 0, 8},
      {"three groups", addr::Arcade_CopyLongBlocks8, 2, 24},
      {"one kilobyte", addr::Arcade_CopyLongs256, 0x1234, 256},
  };
  for (const auto& c : cases) {
    SetUp();
    for (uint32_t i = 0; i < 300; ++i) PutU32(kFrom + 4 * i, 0xA0000000u + i);
    arc().SetA(0, kFrom);
    arc().SetA(1, kTo);
    arc().SetDL(7, 0x55550000u | c.d7);
    const auto before = Snapshot();
    CallGuest(c.routine);
    for (uint32_t i = 0; i < c.longs; ++i) ASSERT_EQ(U32(kTo + 4 * i), 0xA0000000u + i) << c.name << " " << i;
    EXPECT_EQ(arc().A(0), kFrom + 4 * c.longs) << c.name;
    EXPECT_EQ(arc().A(1), kTo + 4 * c.longs) << c.name;
    // The eight-long copy leaves D7 alone. The others run its low word down to 0xFFFF and keep the
    // upper half, 0x5555.
    EXPECT_EQ(arc().DL(7), c.routine == addr::Arcade_CopyLongs8 ? 0x55550000u | c.d7 : 0x5555FFFFu) << c.name;
    EXPECT_EQ(ChangedBeyond(before, {{kTo, 4 * c.longs}}), "") << c.name;
  }
}

// The copy runs long by long from the front: a destination one long past the source repeats the first long.
TEST_F(ColourBlocksTest, OverlappingCopyRunsForward) {
  constexpr uint32_t kFrom = 0x40700000u;
  for (uint32_t i = 0; i < 9; ++i) PutU32(kFrom + 4 * i, i + 1);
  arc().SetA(0, kFrom);
  arc().SetA(1, kFrom + 4);
  CallGuest(addr::Arcade_CopyLongs8);
  // A copy through a buffer would leave 1, 1, 2 and so on up to 8. Here each long written is the
  // source of the next, so the first value spreads to all nine.
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(U32(kFrom + 4 * i), 1u) << i;
}

}  // namespace
