// The centre banner on a synthetic work RAM: its set-up, the switch to its second animation and its hiding
// while the grid is filled.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;

// Steps the banner's root over a synthetic work RAM and checks the object's bytes and the recorded
// calls. Two laid jump tables carry the control: byte 0x02 of the object picks set-up or run, then
// byte 0x03 picks the first animation or the stubbed hold. The first step is spent on the set-up,
// so run steps are counted from the second.
constexpr uint32_t kList = 0x40050000u, kGridFilling = 0x83C19CD4u, kHold = 0x82F40000u;

class StagePropsCentreBannerTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(0x83A33BF8u, {addr::CentreBanner_Setup, addr::CentreBanner_Run});
    LayJumpTable(0x83A33BF0u, {addr::CentreBanner_FirstAnim, kHold});
    PutU32(0x83B4DC48u, kList);
    Stub(kHold);
    Stub(addr::CurObj_DispatchByte22);
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kList);
      // RunRoot clears D0 before the root, so the whole long must equal the entry number, with no
      // stale high bits.
      entries_.push_back(arc().DL(0));
    });
  }
  void Step() { RunRoot(addr::CurObj_DispatchByte2_3BF8); }
  std::vector<uint32_t> entries_;
};

TEST_F(StagePropsCentreBannerTest, TheBannerSwitchesToItsSecondAnimationOnTheFortyFifthRunStep) {
  const auto before = Snapshot();
  Step();
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x10), 2);
  EXPECT_EQ(U8(kObject + 0x25), 0xFF);
  EXPECT_EQ(U16(kObject + 0x08), 192);
  EXPECT_EQ(U16(kObject + 0x0C), 160);
  EXPECT_EQ(entries_, std::vector<uint32_t>{0});
  EXPECT_TRUE(CallsTo(addr::CurObj_DispatchByte22).empty());  // the set-up step is not drawn
  uint32_t steps = 0;
  // The limit of 100 ends the loop if byte 0x03 stays 0; the step count below then fails.
  while (U8(kObject + 0x03) == 0 && steps < 100) {
    Step();
    ++steps;
    EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte22).size(), 1u);
  }
  EXPECT_EQ(steps, 45u);
  EXPECT_EQ(entries_, (std::vector<uint32_t>{0, 1}));
  Step();
  EXPECT_EQ(CallsTo(kHold).size(), 1u);
  ExpectOnlyObjectWrote(before);
}

TEST_F(StagePropsCentreBannerTest, TheBannerIsHiddenWhileTheGridIsFilledButItsCountdownRuns) {
  Step();
  PutU8(kGridFilling, 1);
  for (int step = 0; step < 10; ++step) Step();
  EXPECT_TRUE(CallsTo(addr::CurObj_DispatchByte22).empty());
  // The countdown starts at 45, so ten hidden steps leave 45 - 10 = 35.
  EXPECT_EQ(U8(kObject + 0x1A), 35);
  PutU8(kGridFilling, 0);
  Step();
  EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte22).size(), 1u);
}

}  // namespace
