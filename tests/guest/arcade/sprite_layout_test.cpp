// The choice of a sprite layout from a layout number: the bank pointers copied once, the bank picked by the
// number's bits 7 and up, the layout by its low 7 bits through the bank's signed offsets.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;

constexpr uint32_t kSources[4] = {0x83B58558u, 0x83B58368u, 0x83B58164u, 0x83B57F84u};
constexpr uint32_t kCopies = 0x83C1A014u, kCopied = 0x83C1A024u;
constexpr uint32_t kBank0 = 0x41100000u, kBank3 = 0x41130000u;

class SpriteLayoutTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    for (uint32_t i = 0; i < 4; ++i) PutU32(kSources[i], kBank0 + 0x10000u * i);
    PutU16(kBank0 + 2 * 5, 0x0040);          // layout 5 of bank 0 at +0x40
    PutU16(kBank3 + 2 * 0x7F, 0xFFF0);       // layout 127 of bank 3 at -0x10
  }
  uint32_t Select(uint16_t number) {
    arc().SetDW(4, number);
    CallGuest(guest::addr::SpriteLayout_Select);
    return arc().A(3);
  }
};

TEST_F(SpriteLayoutTest, TheFirstCallCopiesTheBanksAndLaterCallsUseTheCopy) {
  PutU32(kCopied, 0x80000000u);
  const auto snap = Snapshot();
  EXPECT_EQ(Select(5), kBank0 + 0x40);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kCopies + 4 * i), kBank0 + 0x10000u * i);
  EXPECT_EQ(U32(kCopied), 0x80000001u) << "only bit 0 is set";
  EXPECT_TRUE(snap.ChangesOutside({{kCopies, 20}, {guest::ArcAAddress(3), 4}, {guest::ArcDAddress(4), 4}}).empty());
  // A changed source is not copied again.
  PutU32(kSources[0], 0x41F00000u);
  EXPECT_EQ(Select(5), kBank0 + 0x40);
  EXPECT_EQ(U32(kCopies), kBank0);
}

TEST_F(SpriteLayoutTest, TheBankComesFromBitsSevenUpAndTheOffsetIsSigned) {
  EXPECT_EQ(Select(3 << 7 | 0x7F), kBank3 - 0x10);
  EXPECT_EQ(Select(0x8000 | 5), kBank0 + 0x40) << "bit 15 is not used";
  EXPECT_EQ(arc().DW(4), 0x8005u) << "D4 is kept";
}

}  // namespace
