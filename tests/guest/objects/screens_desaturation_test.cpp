// The palette fade towards grey on synthetic colour blocks and a synthetic step table: one colour step with
// its tie rules, a whole block, and which blocks a frame's tick fades.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/screens/routines.h"
#include "tests/guest/objects/screens_fixture.h"

namespace {

namespace addr = guest::addr;
using screens_test::kRegion1;
using screens_test::kRegisterRange;

// Indexed by the distance between two components, this table gives the amount to take from the
// larger one.
constexpr uint32_t kStepTable = 0x83A33018u;
constexpr uint32_t kBlock = 0x40050000u;
constexpr uint32_t kRam = 0x40000000u;

// Each component has four bits, so values stay within 0 to 15; a 16 would spill into the bit above
// its field. The bits left over are 0, 5, 10 and 15, and they are set through the last parameter.
constexpr uint16_t Colour(unsigned p, unsigned q, unsigned r, uint16_t extra = 0) {
  return uint16_t(p << 11 | q << 6 | r << 1 | extra);
}

class ScreensDesaturationTest : public screens_test::ScreensObjectTest {
 protected:
  void SetUp() override {
    ScreensObjectTest::SetUp();
    arc().SetA(5, kRam);
    // Half the distance rounded up: 1 and 2 give 1 and 8, and 15 gives 8 too when read as 16 / 2,
    // so a fade closes about half the gap per step.
    for (uint32_t d = 1; d <= 15; ++d) PutU8(kStepTable + d, uint8_t((d + 1) / 2));
  }
};

TEST_F(ScreensDesaturationTest, AStepRaisesTheSmallestComponentAndTakesFromTheOthers) {
  // The smallest component is raised by 1 first, and the others are measured against the raised
  // value. For (9, 1, 4), Q becomes 2, P is 7 away and loses 4, and R is 2 away and loses 1,
  // giving (5, 2, 3). A component tied for smallest is then below the raised one and stays.
  const struct {
    const char* what;
    uint16_t colour, after;
  } cases[] = {
      {"equal components stay, low bits and all", Colour(5, 5, 5, 0x0421), Colour(5, 5, 5, 0x0421)},
      {"P and Q tie below R: P is raised", Colour(3, 3, 9), Colour(4, 3, 6, 0x8000)},
      {"Q and R tie below P: R is raised", Colour(7, 2, 2), Colour(5, 2, 3, 0x8000)},
      {"P smallest: bits 0, 5 and 10 dropped, bit 15 set", Colour(1, 2, 3, 0x0421), Colour(2, 2, 2, 0x8000)},
      {"P and R tie below Q: P is raised", Colour(2, 9, 2, 0x8000), Colour(3, 6, 2, 0x8000)},
      {"Q smallest", Colour(9, 1, 4), Colour(5, 2, 3, 0x8000)},
      {"R smallest", Colour(9, 8, 0), Colour(5, 4, 1, 0x8000)},
      {"far apart", Colour(0, 0, 15), Colour(1, 0, 8, 0x8000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One colour fills the block, so the result must not depend on the position. The sixteenth
    // word is left out of the check because the routine clears it.
    for (uint32_t i = 0; i < 16; ++i) PutU16(kBlock + 2 * i, c.colour);
    arc().SetA(1, kBlock);
    Call(addr::Palette_DesaturateBlock16);
    for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(U16(kBlock + 2 * i), c.after) << std::hex << U16(kBlock + 2 * i);
  }
}

TEST_F(ScreensDesaturationTest, ABlockIsProcessedWordByWordAndItsLastWordCleared) {
  // P alone varies, so word 3 is the one that is already grey and must keep bit 15 clear.
  for (uint32_t i = 0; i < 16; ++i) PutU16(kBlock + 2 * i, Colour(i % 16, 3, 3));
  // A guard word just behind the block, which the clearing of the last word must not reach.
  PutU16(kBlock + 32, 0x1234);
  arc().SetA(1, kBlock);
  const auto before = Snapshot();
  Call(addr::Palette_DesaturateBlock16);
  EXPECT_EQ(U16(kBlock + 2 * 3), Colour(3, 3, 3));          // already grey
  EXPECT_EQ(U16(kBlock + 2 * 0), Colour(1, 2, 2, 0x8000));  // P raised, Q and R each reduced by the entry for 2
  EXPECT_EQ(U16(kBlock + 30), 0);
  EXPECT_EQ(U16(kBlock + 32), 0x1234);
  // The pointer ends on the following block, with the cleared word counted in.
  EXPECT_EQ(arc().A(1), kBlock + 32);
  EXPECT_EQ(arc().A(0), kStepTable);
  EXPECT_EQ(arc().DW(5), 0xFFFF);
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {{kBlock, 32}, kRegisterRange});
}

TEST_F(ScreensDesaturationTest, TheTickFadesNineBlocksEveryEighthFrameWhileTheLevelIsBelow10) {
  // With the block routine stubbed, each call merely records its A1, so the test sees which blocks
  // are chosen and no colour changes.
  Stub(addr::Palette_DesaturateBlock16);
  // The level is compared as unsigned, so 0x80 and 0xFF count as above 10 and not as negative. The
  // frame passes when its low three bits are zero, as in 8 and 0x10, but not 1 or 7.
  const struct {
    uint8_t level, frame, second_group;
    bool fades;
  } cases[] = {{0, 0, 0, true},     {9, 8, 0, true},     {9, 0x10, 1, true}, {10, 0, 0, false},
               {0x80, 0, 0, false}, {0xFF, 0, 0, false}, {0, 1, 0, false},   {0, 7, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.level) << " " << int(c.frame) << " " << int(c.second_group));
    PutU8(kRam + 0x4DA, c.level);
    PutU8(kRam + 0x1C, c.frame);
    PutU8(kRam + 0x4B2, c.second_group);
    const auto before = Snapshot();
    Call(addr::Palette_DesaturateTick);
    std::vector<uint32_t> blocks;
    for (const auto& call : Calls()) blocks.push_back(call.a[1]);
    std::vector<uint32_t> expected;
    if (c.fades) {
      // The second group moves just the last four blocks, from 0x800 to 0xA00 and so on; the first
      // five are the same in both cases.
      const uint32_t k = c.second_group ? 0x200 : 0;
      expected = {kRegion1 + 0x20,      kRegion1 + 0x40,      kRegion1 + 0x60,
                  kRegion1 + 0x80,      kRegion1 + 0x7E0,     kRegion1 + k + 0x800,
                  kRegion1 + k + 0x820, kRegion1 + k + 0x840, kRegion1 + k + 0x860};
    }
    // The order is compared as well, and an idle tick must leave the list empty.
    EXPECT_EQ(blocks, expected);
    ExpectOnlyWrote(before, {kRegisterRange});
  }
}

}  // namespace
