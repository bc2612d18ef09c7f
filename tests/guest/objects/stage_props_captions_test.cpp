// The screen-fixed caption objects on a synthetic work RAM: each type's set-up by variant and the countdowns
// that move types 1 and 2 through their states.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;

constexpr uint32_t kFrames = 0x40050000u;  // synthetic frames, 0x20 apart
constexpr uint32_t kShown = 0x82F40000u;

class StagePropsCaptionsTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    // The order here fixes which frame each set-up must show: entry i points to kFrames + 0x20 *
    // i, so the long at 0x83B552B8, entry 2, gives the 0x40 frame expected of caption 2's plain
    // variant.
    const uint32_t frame_longs[] = {0x83B5504Cu, 0x83B55048u, 0x83B552B8u, 0x83B552B4u, 0x83B55D60u};
    for (uint32_t i = 0; i < 5; ++i) PutU32(frame_longs[i], kFrames + 0x20 * i);
    // Routine byte 2 selects the second entry, which is why a plain caption 1 goes on to kShown +
    // 4 in its set-up step.
    LayJumpTable(0x83A34608u, {kShown, kShown + 4});
    Stub(kShown);
    Stub(kShown + 4);
    Stub(addr::CurObj_StartFrame);
    Stub(addr::CurObj_StepAndDisplay);
    Stub(addr::CurObj_DisplayStep22);
  }
};

// For types 1 and 2, variant 0 moves to routine 2 and runs on at once, while another variant stays
// in routine 0 with a hold count. Type 3 goes on even with variant 5.
TEST_F(StagePropsCaptionsTest, EachSetUpPlacesItsFrameAndGoesOnByVariant) {
  const struct {
    const char* name;
    uint32_t init;
    uint8_t variant;
    uint8_t routine, sub_state, attribute;
    uint16_t y, hold;
    // The routine called after CurObj_StartFrame in the same step, or 0 if the set-up stops there.
    uint32_t frame, then;
  } cases[] = {
      {"caption 1 plain", addr::Caption1_Init, 0, 2, 2, 0, 176, 0, kFrames, kShown + 4},
      {"caption 1 other", addr::Caption1_Init, 3, 0, 2, 0, 176, 184, kFrames + 0x20, 0},
      {"caption 2 plain", addr::Caption2_Init, 0, 2, 2, 4, 96, 0, kFrames + 0x40, addr::CurObj_StepAndDisplay},
      {"caption 2 other", addr::Caption2_Init, 1, 0, 2, 4, 96, 1, kFrames + 0x60, 0},
      {"caption 3", addr::Caption3_Init, 5, 2, 0, 6, 176, 0, kFrames + 0x80, addr::CurObj_DisplayStep22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x21, c.variant);
    const auto before = Snapshot();
    RunRoot(c.init);
    EXPECT_EQ(U8(kObject + 0x02), c.routine);
    EXPECT_EQ(U8(kObject + 0x03), c.sub_state);
    EXPECT_EQ(U8(kObject + 0x10), c.attribute);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    EXPECT_EQ(U16(kObject + 0x08), 288);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    EXPECT_EQ(U16(kObject + 0x1A), c.hold);
    const auto calls = Called();
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0], addr::CurObj_StartFrame);
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], c.frame);
    EXPECT_EQ(calls.size(), c.then ? 2u : 1u);
    if (c.then) EXPECT_EQ(calls[1], c.then);
    // Only a caption 1 with a nonzero variant gets 0xFF at 0x13 and the fade word 192, the values
    // the fade test below starts from.
    const bool shaded = c.init == addr::Caption1_Init && c.variant != 0;
    EXPECT_EQ(U8(kObject + 0x13), shaded ? 0xFF : 0);
    EXPECT_EQ(U16(kObject + 0x16), shaded ? 192 : 0);
    ExpectOnlyObjectWrote(before);
  }
}

// Each call takes 24 from the word, so 192 reaches zero on the eighth call. That call alone moves
// the sub-state from 2 to 4 and clears the byte at 0x13.
TEST_F(StagePropsCaptionsTest, TheFadeWordActsOnlyWhenItReachesZeroExactly) {
  PutU16(kObject + 0x16, 192);
  PutU8(kObject + 0x13, 0xFF);
  PutU8(kObject + 0x03, 2);
  for (int call = 1; call <= 8; ++call) {
    Call(addr::Caption1_CountWord16);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAndDisplay).size(), 1u);
    EXPECT_EQ(U8(kObject + 0x03), call < 8 ? 2 : 4) << call;
  }
  EXPECT_EQ(U8(kObject + 0x13), 0);
  // The word wraps to 0xFFE8 and the sub-state stays 4, because a value that has passed zero does
  // not count as expired.
  Call(addr::Caption1_CountWord16);  // from 0: -24, nothing more
  EXPECT_EQ(U16(kObject + 0x16), 0xFFE8);
  EXPECT_EQ(U8(kObject + 0x03), 4);
}

TEST_F(StagePropsCaptionsTest, TheHoldTimersMoveTheRoutineOnWhenTheyExpire) {
  for (uint32_t timer : {addr::Caption1_HoldTimer, addr::Caption2_HoldTimer}) {
    SCOPED_TRACE(timer);
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x03, 2);
    // A hold of 2 survives the first call and expires on the second, which sets routine 2.
    PutU16(kObject + 0x1A, 2);
    Call(timer);
    EXPECT_EQ(U8(kObject + 0x02), 0);
    Call(timer);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x03), timer == addr::Caption1_HoldTimer ? 0 : 2);  // type 2 keeps its sub-state
  }
}

}  // namespace
