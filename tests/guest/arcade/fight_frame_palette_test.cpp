// The fight's palette load: the directory walk by fighter id (16 for an extra fighter) and colour choice,
// the block copy with its count word (0 still copies one block), and the two slots of the palette page.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/fight_frame_fixture.h"

namespace fight_frame_palette_test {

using pugil::testing::fight_frame::FightFrameTest;
using pugil::testing::fight_frame::kPlayer1;
using pugil::testing::fight_frame::kPlayer2;
namespace addr = guest::addr;

constexpr uint32_t kDirectoryPointer = 0x83B3E920u, kRegionPointer = 0x83E09CE8u;
constexpr uint32_t kDirectory = 0x40300000u, kPage = 0x40400000u;
constexpr uint32_t kSlot1 = kPage + 0x20, kSlot2 = kPage + 0x200;

class FightPaletteTest : public FightFrameTest {
 protected:
  void SetUp() override {
    FightFrameTest::SetUp();
    PutU32(kDirectoryPointer, kDirectory);
    PutU32(kRegionPointer, kPage + 0x7F);  // the low byte is cleared
  }

  // Fighter `id`'s list at kDirectory + 0x600 * (id + 1); its choice c's set at list + 0x40 + 0x100 * c, made
  // of `blocks` blocks whose words are seed, seed + 1, ...
  uint32_t PutSet(uint8_t id, uint8_t choice, uint16_t count, uint16_t blocks, uint16_t seed) {
    const uint32_t list = kDirectory + 0x600u * (id + 1u);
    PutU16(kDirectory + 2u * id, uint16_t(list - kDirectory));
    const uint32_t set = list + 0x40 + 0x100u * choice;
    PutU16(list + 2u * choice, uint16_t(set - list));
    PutU16(set, count);
    for (uint32_t i = 0; i < 16u * blocks; ++i) PutU16(set + 2 + 2 * i, uint16_t(seed + i));
    return set;
  }
  void ExpectBlocks(uint32_t slot, uint16_t blocks, uint16_t seed) {
    for (uint32_t i = 0; i < 16u * blocks; ++i) {
      ASSERT_EQ(U16(slot + 2 * i), uint16_t(seed + i)) << "word " << i;
    }
  }
};

TEST_F(FightPaletteTest, BothPlayersTakeTheirSets) {
  PutU8(kPlayer1 + 0x39D, 2);
  PutU8(kPlayer1 + 0x3B1, 1);
  PutU8(kPlayer2 + 0x39D, 5);
  PutU8(kPlayer2 + 0x3B1, 3);
  PutSet(2, 1, 2, 2, 0x1000);
  PutSet(5, 3, 3, 3, 0x2000);
  arc().SetDL(0, 0xFFFFFFFF);
  const auto snap = Snapshot();
  CallGuest(addr::Fight_LoadPlayerPalettes);
  ExpectBlocks(kSlot1, 2, 0x1000);
  ExpectBlocks(kSlot2, 3, 0x2000);
  EXPECT_EQ(U16(kSlot1 + 64), 0);  // nothing past the second block
  EXPECT_EQ(arc().DL(0) & 0xFFFFFF00u, 0u);
  EXPECT_TRUE(snap.ChangesOutside({{kSlot1, 64}, {kSlot2, 96},
                                   {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})
                  .empty());
}

TEST_F(FightPaletteTest, AnExtraFighterUsesEntrySixteen) {
  PutU8(kPlayer1 + 0x39D, 2);
  PutU8(kPlayer1 + 0x3C1, 1);
  PutSet(2, 0, 1, 1, 0x1000);
  PutSet(16, 0, 1, 1, 0x6000);
  CallGuest(addr::Fight_LoadPlayerPalettes);
  ExpectBlocks(kSlot1, 1, 0x6000);
}

TEST_F(FightPaletteTest, NegativeOffsetsLeadBackwards) {
  // The directory's entry for fighter 1 points before the directory start.
  const uint32_t list = kDirectory - 0x200;
  PutU8(kPlayer1 + 0x39D, 1);
  PutU16(kDirectory + 2, uint16_t(list - kDirectory));
  PutU16(list, 0x10);
  PutU16(list + 0x10, 1);
  for (uint32_t i = 0; i < 16; ++i) PutU16(list + 0x12 + 2 * i, uint16_t(0x7000 + i));
  CallGuest(addr::Fight_LoadPlayerPalettes);
  ExpectBlocks(kSlot1, 1, 0x7000);
}

TEST_F(FightPaletteTest, CopyBlocksByCountWord) {
  const struct {
    const char* name;
    uint16_t count, copied;
  } cases[] = {
      {"one block", 1, 1},
      {"zero still copies one block", 0, 1},
      {"three blocks", 3, 3},
  };
  constexpr uint32_t kSet = 0x40500000u, kTo = 0x40600000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutBytes(kTo, std::vector<uint8_t>(0x100, 0xEE));
    PutU16(kSet, c.count);
    for (uint32_t i = 0; i < 16u * 4; ++i) PutU16(kSet + 2 + 2 * i, uint16_t(0x100 + i));
    arc().SetA(0, kSet);
    arc().SetA(1, kTo);
    CallGuest(addr::Palette_CopyBlocks);
    ExpectBlocks(kTo, c.copied, 0x100);
    EXPECT_EQ(U8(kTo + 32u * c.copied), 0xEE);
    EXPECT_EQ(arc().A(0), kSet + 2 + 32u * c.copied);
    EXPECT_EQ(arc().A(1), kTo + 32u * c.copied);
  }
}

TEST_F(FightPaletteTest, ALongSetForPlayerOneRunsIntoPlayerTwosSlot) {
  PutSet(0, 0, 16, 16, 0x1000);
  PutU8(kPlayer2 + 0x39D, 1);
  PutSet(1, 0, 1, 1, 0x2000);
  CallGuest(addr::Fight_LoadPlayerPalettes);
  ExpectBlocks(kSlot1, 15, 0x1000);
  ExpectBlocks(kSlot2, 1, 0x2000);  // player 2's copy overwrites player 1's sixteenth block
}

}  // namespace fight_frame_palette_test
