// Animation frames on synthetic frame records: the frame start, the step with its end-of-sequence rule and
// continuation, and the start from a list of offsets.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/core/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

constexpr uint32_t kStartFrame = guest::addr::CurObj_StartFrame, kStep = guest::addr::CurObj_StepAnimation;
constexpr uint32_t kFromList = guest::addr::CurObj_StartAnimationFromList;
constexpr uint32_t kByFacing = guest::addr::CurObj_StartAnimationByFacing;
constexpr uint32_t kObject = 0x40000700u;
constexpr uint32_t kFrames = 0x41000000u;  // synthetic frame records

class AnimationTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Install(kStartFrame, &guest::CurObj_StartFrame);
    Install(kStep, &guest::CurObj_StepAnimation);
    Install(kFromList, &guest::CurObj_StartAnimationFromList);
    Install(kByFacing, &guest::CurObj_StartAnimationByFacing);
    arc().SetA(6, kObject);
  }
  // Frame i of the synthetic sequence, 24 bytes apart.
  static constexpr uint32_t Frame(uint32_t i) { return kFrames + 24 * i; }
  void PutFrame(uint32_t i, uint16_t duration, uint16_t image) {
    PutU16(Frame(i), duration);
    PutU16(Frame(i) + 2, image);
  }
  void Call(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
  }
  uint32_t Current() const { return U32(kObject + 0x1C); }
};

TEST_F(AnimationTest, StartFrameLoadsItsFields) {
  PutFrame(0, 7, 0x1234);
  arc().SetA(0, Frame(0));
  arc().SetFR(-9);
  const auto before = Snapshot();
  Call(kStartFrame);
  EXPECT_EQ(Current(), Frame(0));
  EXPECT_EQ(U16(kObject + 0x18), 7u);
  EXPECT_EQ(U16(kObject + 0x14), 0x1234u);
  EXPECT_EQ(arc().FR(), -9);  // no flags
  const auto outside = before.ChangesOutside({{kObject + 0x14, 2}, {kObject + 0x18, 2}, {kObject + 0x1C, 4}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

TEST_F(AnimationTest, StepMovesOnWhenTheDurationRunsOut) {
  PutFrame(0, 2, 0x0011);
  PutFrame(1, 1, 0x8022);  // the sequence's last frame
  PutU32(Frame(2), Frame(0));  // continues with the first frame again
  arc().SetA(0, Frame(0));
  Call(kStartFrame);
  arc().SetA(0, 0xA0A0A0A0u);
  arc().SetDL(1, 0xD1D1D1D1u);

  Call(kStep);  // 2 -> 1: goes on
  EXPECT_EQ(Current(), Frame(0));
  EXPECT_EQ(U16(kObject + 0x18), 1u);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(arc().FA(), 2 ^ 1);
  EXPECT_EQ(arc().A(0), 0xA0A0A0A0u);
  EXPECT_EQ(arc().DL(1), 0xD1D1D1D1u);

  Call(kStep);  // 1 -> 0: frame 1 starts on the same step
  EXPECT_EQ(Current(), Frame(1));
  EXPECT_EQ(U16(kObject + 0x18), 1u);
  EXPECT_EQ(U16(kObject + 0x14), 0x8022u);
  EXPECT_EQ(arc().A(0), Frame(1));
  EXPECT_EQ(arc().DL(1), 0xD1D10011u);  // only D1.w
  EXPECT_EQ(arc().FA(), 0);
  EXPECT_EQ(arc().FR(), 0x11);

  Call(kStep);  // the last frame ends: the continuation is followed, FR negative
  EXPECT_EQ(Current(), Frame(0));
  EXPECT_EQ(U16(kObject + 0x18), 2u);
  EXPECT_EQ(U16(kObject + 0x14), 0x0011u);
  EXPECT_EQ(arc().A(0), Frame(0));
  EXPECT_EQ(arc().DW(1), 0x8022u);
  EXPECT_EQ(arc().FR(), int32_t(int16_t(0x8022)));
  EXPECT_LT(arc().FR(), 0);
}

TEST_F(AnimationTest, DurationZeroLastsForSixtyFiveThousandFiveHundredAndThirtySixSteps) {
  PutFrame(0, 0, 0x0001);
  PutFrame(1, 5, 0x0002);
  arc().SetA(0, Frame(0));
  Call(kStartFrame);
  for (int i = 0; i < 65535; ++i) Call(kStep);
  EXPECT_EQ(Current(), Frame(0));
  EXPECT_EQ(U16(kObject + 0x18), 1u);
  Call(kStep);
  EXPECT_EQ(Current(), Frame(1));
}

TEST_F(AnimationTest, StartFromListByEntryNumber) {
  constexpr uint32_t kList = 0x41001000u;
  PutFrame(0, 3, 0x0100);
  PutFrame(1, 4, 0x0200);
  PutFrame(2, 5, 0x0300);
  // Entries 0 and 1 lie after the list; entry -1 (the word before the list) reaches frame 2 backwards.
  PutU16(kList + 0, uint16_t(Frame(1) - kList));
  PutU16(kList + 2, uint16_t(Frame(0) - kList));
  PutU16(kList - 2, uint16_t(int16_t(Frame(2)) - int16_t(kList & 0xFFFF)));
  const struct {
    uint8_t entry;
    uint32_t frame;
    uint16_t duration;
  } cases[] = {{0, Frame(1), 4}, {1, Frame(0), 3}, {0xFF, Frame(2), 5}};
  for (const auto& c : cases) {
    arc().SetA(0, kList);
    arc().SetDL(0, 0xDDDD0000u | c.entry);
    Call(kFromList);
    EXPECT_EQ(arc().A(0), c.frame) << int(c.entry);
    EXPECT_EQ(Current(), c.frame) << int(c.entry);
    EXPECT_EQ(U16(kObject + 0x18), c.duration) << int(c.entry);
    EXPECT_EQ(arc().DW(0), uint16_t(c.frame - kList)) << int(c.entry);
    EXPECT_EQ(arc().DL(0) >> 16, 0xDDDDu) << int(c.entry);
  }
  // By facing: the entry is the object's direction index.
  PutU8(kObject + 0x11, 1);
  arc().SetA(0, kList);
  Call(kByFacing);
  EXPECT_EQ(Current(), Frame(0));
}

}  // namespace
