// The drift particle on a synthetic work RAM: the plain and scattered set-ups (speeds, facing, rise and the
// random draws), the rise and fall under the constant pull, the display on odd logic steps only, and the end
// in the step after a display found it off screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kSpeedsX = 0x83A34A2Cu, kSpeedsY = 0x83A34A0Cu, kEntries = 0x83A349FCu;
constexpr uint32_t kList = 0x40050000u, kLater = 0x82F40000u;

class StagePropsDriftParticlesTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(0x83A34A4Cu, {addr::DriftParticle_Init, addr::DriftParticle_Move, kLater, kLater});
    for (uint32_t n = 0; n < 8; ++n) {
      PutU32(kSpeedsX + 4 * n, 0x00010000u * (n + 1) + n);  // whole part n + 1, low word n
      PutU32(kSpeedsY + 4 * n, 0x00020000u + 0x1000u * n);
    }
    for (uint32_t n = 0; n < 16; ++n) PutU8(kEntries + n, uint8_t(0x20 + n));
    Stub(kLater);
    StubRandomDraws();
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kList);
      entries_.push_back(arc().DW(0));
    });
    // The display step's culling as far as the particle sees it: the on-screen flag.
    Stub(addr::CurObj_CullAndDispatch, [this](vela::PPCContext&, uint8_t*) { PutU8(kObject + 0x01, on_screen_); });
  }
  void Step(uint8_t step_counter) {
    PutU8(kRam + 0x1C, step_counter);
    arc().SetA(0, kList);
    RunRoot(addr::DriftParticle_Root);
  }
  std::vector<uint16_t> entries_;
  uint8_t on_screen_ = 1;
};

TEST_F(StagePropsDriftParticlesTest, TheSetUpTakesPlainOrScatteredSpeedsAndAnEntryByItsDraws) {
  struct Case {
    uint8_t scattered, facing;
    std::vector<uint8_t> random;
    uint32_t speed_x, speed_y;
    uint16_t entry, y;
  };
  const Case cases[] = {
      {0, 1, {0x37}, 0x00030000u, 0x00030000u, 1, 0x0050},
      {0, 0, {0x36}, 0xFFFD0000u, 0x00030000u, 0, 0x0050},
      {1, 1, {0x2B, 0x1D}, 0x00030002u, 0x00022000u, 0x2D, 0x0078},  // longs 2, entry 13
      {2, 0, {0xFF, 0xF0}, 0u - 0x00080007u, 0x00027000u, 0x20, 0x0078},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.scattered) << int(c.facing));
    random_ = c.random;
    draws_ = 0;
    entries_.clear();
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x46, c.scattered);
    PutU8(kObject + 0x11, c.facing);
    PutU32(kObject + 0x0C, 0x00508000u);
    const auto before = Snapshot();
    Step(0);
    EXPECT_EQ(draws_, c.random.size());
    std::vector<uint32_t> calls(c.random.size(), addr::Arcade_RandomByte);
    calls.insert(calls.end(), {addr::CurObj_StartAnimationFromList, addr::CurObj_CullAndDispatch});
    EXPECT_EQ(Called(), calls);
    EXPECT_EQ(entries_, std::vector<uint16_t>{c.entry});
    EXPECT_EQ(U32(kObject + 0x80), c.speed_x);
    EXPECT_EQ(U32(kObject + 0x88), c.speed_y);
    EXPECT_EQ(U32(kObject + 0x8C), 0xFFFFC000u);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    EXPECT_EQ(U16(kObject + 0x0E), 0x8000);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsDriftParticlesTest, APlainParticleRisesLessEachStepThenFallsFasterAndKeepsItsX) {
  PutU8(kObject + 0x11, 0);
  PutU16(kObject + 0x08, 0x0100);
  PutU32(kObject + 0x0C, 0x00500000u);
  random_ = {1};
  Step(1);
  std::vector<int32_t> rises;
  for (int step = 0; step < 15; ++step) {
    const uint32_t y = U32(kObject + 0x0C);
    Step(1);
    rises.push_back(int32_t(U32(kObject + 0x0C) - y));
  }
  std::vector<int32_t> expected;
  for (int step = 0; step < 15; ++step) expected.push_back(0x30000 - 0x4000 * step);
  EXPECT_EQ(rises, expected);
  EXPECT_EQ(rises[12], 0);  // at rest at the top on the thirteenth moving step, falling from then on
  EXPECT_EQ(U16(kObject + 0x08), 0x0100);
  EXPECT_EQ(U8(kObject + 0x02), 2);
}

TEST_F(StagePropsDriftParticlesTest, AScatteredParticleMovesAcrossByTheLowWordOfItsHorizontalSpeed) {
  PutU8(kObject + 0x46, 1);
  PutU8(kObject + 0x11, 0);
  PutU16(kObject + 0x08, 0x0100);
  random_ = {0x0C, 0};  // longs 3: 0x00040003, negated 0xFFFBFFFD, whose low word is -3
  Step(1);
  EXPECT_EQ(U32(kObject + 0x80), 0u - 0x00040003u);
  for (uint16_t step = 1; step <= 3; ++step) {
    Step(1);
    EXPECT_EQ(U16(kObject + 0x08), uint16_t(0x0100 - 3 * step));
  }
}

TEST_F(StagePropsDriftParticlesTest, ItIsDisplayedOnOddStepsOnlyAndEndsInTheStepAfterADisplayFoundItOffScreen) {
  random_ = {0};
  Step(0);  // the set-up displays whatever the step
  ASSERT_EQ(U8(kObject + 0x01), 1);
  const auto before = Snapshot();
  struct Case {
    uint8_t step_counter, on_screen;
    bool displayed;
    uint8_t flag_after, routine_after;
  };
  const Case cases[] = {
      {2, 0, false, 1, 2},  // off screen now, but not displayed: the flag keeps the step before's 1
      {3, 0, true, 0, 2},   // displayed: found off screen
      {4, 1, false, 0, 4},  // ended: no motion, no display
      {5, 1, false, 0, 4},  // the end state runs (not the particle's)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.step_counter));
    on_screen_ = c.on_screen;
    const uint32_t y = U32(kObject + 0x0C);
    const uint8_t routine = U8(kObject + 0x02);
    Step(c.step_counter);
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), c.displayed ? 1u : 0u);
    EXPECT_EQ(U8(kObject + 0x01), c.flag_after);
    EXPECT_EQ(U8(kObject + 0x02), c.routine_after);
    EXPECT_EQ(U32(kObject + 0x0C) != y, routine == 2 && c.routine_after == 2);
  }
  EXPECT_EQ(CallsTo(kLater).size(), 1u);
  ExpectOnlyWrote(before, {{kObject, stage_props_test::kObjectSize},
                           {kRam + 0x1C, 1},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(StagePropsDriftParticlesTest, AParticleThatStartsOffScreenEndsInItsFirstMovingStep) {
  on_screen_ = 0;
  Step(1);
  const uint32_t y = U32(kObject + 0x0C);
  Step(1);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(U32(kObject + 0x0C), y);
}

}  // namespace
