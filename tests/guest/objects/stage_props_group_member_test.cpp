// The group member (type 0x60) on a synthetic work RAM: its set-up, the idle actions and their durations, the
// departure that tells its leader, the travel with capped speeds, the limit and end tests and the turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kLeader = kRam + 0x2500u + 192 * 10;
constexpr uint32_t kActionCounts = 0x83A34230u, kEntry2Durations = 0x83A34240u, kEntry1Durations = 0x83A34250u;
constexpr uint32_t kAnimationList = 0x40050000u;

class StagePropsGroupMemberTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    // Four nested bytes steer the member: +0x02 the routine, +0x03 the phase, +0x04 the step and
    // +0x05 the sub-step. They hold even numbers, so 0, 2 and 4 pick the first, second and third
    // entry of a table.
    LayJumpTable(0x83A34294u, {addr::GroupMember_Init, addr::GroupMember_RunPhase});
    LayJumpTable(0x83A3428Cu, {addr::CurObj_DispatchByte4_4270, addr::CurObj_DispatchByte4_4280});
    LayJumpTable(0x83A34270u, {addr::GroupMember_IdleAction, addr::GroupMember_IdleWait});
    LayJumpTable(0x83A34280u, {addr::GroupMember_Depart, addr::CurObj_DispatchByte5_4268,
                               addr::CurObj_DispatchByte5_4278});
    LayJumpTable(0x83A34268u, {addr::GroupMember_StartTravel, addr::GroupMember_Travel});
    LayJumpTable(0x83A34278u, {addr::GroupMember_StartTurn, addr::GroupMember_Turn});
    // Each table has its own tens digit, so a drawn number tells its table and word: 27 is word 7
    // of the entry 2 durations.
    for (uint32_t i = 0; i < 8; ++i) {
      PutU16(kActionCounts + 2 * i, uint16_t(10 + i));
      PutU16(kEntry2Durations + 2 * i, uint16_t(20 + i));
      PutU16(kEntry1Durations + 2 * i, uint16_t(30 + i));
    }
    PutU32(0x83B51CF0u, kAnimationList);
    PutU32(kObject + 0x28, kLeader);
    PutU8(kLeader + 0x80, 6);
    StubRandomDraws(0x55);
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kAnimationList);
      entries_.push_back(arc().DB(0));
    });
    // The mark is rewritten on each animation step and follows cue_ until the test changes it, so
    // several steps in a row can be marked frames.
    Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) { PutU8(kObject + 0x15, cue_ ? 1 : 0); });
    Stub(addr::CurObj_CullAndDispatch);
    StubAccelerateAndMove();
  }
  void Step() { RunRoot(addr::CurObj_DispatchByte2_4294); }
  void Place(uint8_t phase, uint8_t step, uint8_t sub_step) {
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x03, phase);
    PutU8(kObject + 0x04, step);
    PutU8(kObject + 0x05, sub_step);
  }
  std::vector<uint8_t> entries_;
  bool cue_ = false;
};

TEST_F(StagePropsGroupMemberTest, TheSetUpDrawsTheActionCountOnlyForVariantZeroAndThenTheFacing) {
  // Draws are used in order. With variant 0 the first picks the count and bit 0 of the second the
  // facing: 0xFF AND 0x0E is 14, word 7, so 17 actions, and 0xFE gives facing 0. Variant 2 draws
  // no count, so its only byte goes to the facing.
  const struct {
    uint8_t variant;
    std::vector<uint8_t> random;
    uint16_t actions, facing;
  } cases[] = {
      {0, {0x07, 0x03}, 13, 1},  // 0x07 AND 0x0E picks word 3
      {0, {0xFF, 0xFE}, 17, 0},
      {2, {0x01}, 0x1234, 1},    // the creator's count stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    // Clearing just the first 0x28 bytes leaves the leader's address at +0x28 in place.
    PutBytes(kObject, std::vector<uint8_t>(0x28, 0));
    PutU8(kObject + 0x21, c.variant);
    PutU16(kObject + 0x26, 0x1234);
    random_ = c.random;
    draws_ = 0;
    entries_.clear();
    const auto before = Snapshot();
    Step();
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), 6);
    EXPECT_EQ(U16(kObject + 0x26), c.actions);
    EXPECT_EQ(U8(kObject + 0x12), c.facing);
    EXPECT_EQ(draws_, c.random.size());
    EXPECT_EQ(entries_, std::vector<uint8_t>{0});
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsGroupMemberTest, AMarkedFrameChoosesTheNextActionOrTheDeparture) {
  // In the rows that go on, the last draw picks the duration from the table of the chosen entry:
  // 0x04 is word 2 of the entry 1 table, 32, and 0x0E is word 7 of the entry 2 table, 27. The
  // reaction flag is tested ahead of the count, so the 5 stays 5, and a departure draws nothing.
  const struct {
    const char* name;
    uint8_t reaction;
    uint16_t actions;
    std::vector<uint8_t> random;
    bool departs;
    uint8_t entry;
    uint16_t duration, actions_after;
  } cases[] = {
      {"entry 1", 0, 5, {0xFF, 0x02, 0x04}, false, 1, 32, 4},
      {"entry 2", 0, 5, {0xFF, 0xFD, 0x0E}, false, 2, 27, 4},
      {"last action", 0, 1, {}, true, 0, 0, 0},
      {"reaction flag", 1, 5, {}, true, 0, 0, 5},  // the count is not touched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place(0, 0, 0);
    PutU16(kObject + 0x26, c.actions);
    PutU8(kObject + 0x12, 1);
    PutU8(kLeader + 0x80, 6);
    PutU8(kRam + 0x593, c.reaction);
    random_ = c.random;
    draws_ = 0;
    entries_.clear();
    cue_ = true;
    const auto before = Snapshot();
    Step();
    EXPECT_EQ(U16(kObject + 0x26), c.actions_after);
    EXPECT_EQ(draws_, c.random.size());
    if (c.departs) {
      EXPECT_EQ(U8(kObject + 0x03), 2);
      EXPECT_EQ(U8(kObject + 0x04), 0);
      EXPECT_EQ(U8(kLeader + 0x80), 5);
      EXPECT_TRUE(entries_.empty());
      // A departure is the one outcome here that writes outside the member: one byte, the leader's
      // count, which lets the leader go once it is 0.
      ExpectOnlyWrote(before, {{kObject, 192}, {kLeader + 0x80, 1}, {guest::kArcRegisterBlock, 84}});
    } else {
      EXPECT_EQ(U8(kObject + 0x03), 0);
      EXPECT_EQ(U8(kObject + 0x04), 2);
      EXPECT_EQ(U8(kObject + 0x12), 0);  // the facing turns between actions
      EXPECT_EQ(entries_, std::vector<uint8_t>{c.entry});
      EXPECT_EQ(U16(kObject + 0x1A), c.duration);
      EXPECT_EQ(U8(kLeader + 0x80), 6);
      ExpectOnlyObjectWrote(before);
    }
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), 1u);
  }
}

TEST_F(StagePropsGroupMemberTest, AnUnmarkedFrameDecidesNothing) {
  Place(0, 0, 0);
  // With 1 action left a marked frame would start the departure, so a decision taken without the
  // mark would be seen.
  PutU16(kObject + 0x26, 1);
  Step();
  EXPECT_EQ(U8(kObject + 0x04), 0);
  EXPECT_EQ(U16(kObject + 0x26), 1);
  EXPECT_EQ(draws_, 0u);
}

TEST_F(StagePropsGroupMemberTest, AnActionLastsItsDurationInMarkedFramesThenTheMemberRests) {
  Place(0, 2, 0);
  // The duration drops on marked frames alone: it stays 2 through the first step, then becomes 1,
  // then 0, which starts entry 0 and returns to the step that chooses an action.
  PutU16(kObject + 0x1A, 2);
  Step();  // unmarked
  EXPECT_EQ(U16(kObject + 0x1A), 2);
  cue_ = true;
  Step();
  EXPECT_EQ(U16(kObject + 0x1A), 1);
  EXPECT_TRUE(entries_.empty());
  Step();
  EXPECT_EQ(U8(kObject + 0x04), 0);
  EXPECT_EQ(entries_, std::vector<uint8_t>{0});
}

TEST_F(StagePropsGroupMemberTest, TheDepartureStartsTheTravelAnimationWithRisingSpeed) {
  Place(2, 0, 0);
  PutU16(kObject + 0x3C, 0x1111);
  Step();  // waits for a marked frame
  EXPECT_EQ(U8(kObject + 0x04), 0);
  cue_ = true;
  Step();
  EXPECT_EQ(U8(kObject + 0x04), 2);
  EXPECT_EQ(U16(kObject + 0x3C), 0);
  // 0xFFE0 is -0x20. The acceleration is subtracted from the speed, so this value makes the speed
  // rise by 0x20 a step.
  EXPECT_EQ(U16(kObject + 0x40), 0xFFE0);
  EXPECT_EQ(U16(kObject + 0x42), 0xFFE0);
  cue_ = false;
  Step();
  EXPECT_EQ(entries_, std::vector<uint8_t>{4});
  EXPECT_EQ(U8(kObject + 0x05), 2);
}

TEST_F(StagePropsGroupMemberTest, TravelSpeedsGrowToTheirCapsAndFacingZeroMirrorsTheXMotion) {
  for (uint8_t facing : {1, 0}) {
    SCOPED_TRACE(int(facing));
    Place(2, 2, 2);
    PutU8(kObject + 0x12, facing);
    PutU32(kObject + 0x08, 0x03000000u);
    PutU32(kObject + 0x0C, 0);
    PutU16(kObject + 0x3C, 0);
    PutU16(kObject + 0x3E, 0);
    PutU16(kObject + 0x40, 0xFFE0);
    PutU16(kObject + 0x42, 0xFFE0);
    Step();
    EXPECT_EQ(U16(kObject + 0x3C), 0x20);
    // A speed of 0x20 moves the 16.16 position by 0x20 * 0x100 = 0x2000. The stored speed is
    // positive for both facings; its effect on x is what gets mirrored.
    EXPECT_EQ(U32(kObject + 0x08), facing ? 0x03002000u : 0x02FFE000u);
    // At 0x20 a step, x needs 16 steps to reach 0x200 and y 8 to reach 0x100. After 21 steps both
    // have stopped growing and their accelerations are 0.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(U16(kObject + 0x3C), 0x200);
    EXPECT_EQ(U16(kObject + 0x40), 0);
    EXPECT_EQ(U16(kObject + 0x3E), 0x100);
    EXPECT_EQ(U16(kObject + 0x42), 0);
    EXPECT_EQ(draws_, 0u);  // no marked frame: no limit test
  }
}

TEST_F(StagePropsGroupMemberTest, MarkedTravelFramesTestTheLimitsTheChanceOfATurnAndTheEnd) {
  // Facing 1 turns past x 480 while y is less than 0xC0 and past 736 from there on; facing 0 turns
  // below x 504. If that limit is not crossed a byte is drawn, and it turns the member when its
  // low seven bits are 0, as in 0x80. The end test on y comes after either outcome and overrides a
  // turn.
  const struct {
    uint8_t facing;
    uint16_t x, y;
    uint8_t random;
    bool turns, ends;
    size_t draws;
  } cases[] = {
      {1, 0x1E0, 0xBF, 0x01, false, false, 1},  // at the upper limit: not past it
      {1, 0x1E1, 0xBF, 0x01, true, false, 0},
      {1, 0x1E1, 0xC0, 0x01, false, false, 1},  // lower down the limit is 736
      {1, 0x2E1, 0xC0, 0x01, true, false, 0},
      {0, 0x1F7, 0x10, 0x01, true, false, 0},   // facing 0 turns left of 504
      {0, 0x1F8, 0x10, 0x01, false, false, 1},
      {0, 0x1F8, 0x10, 0x80, true, false, 1},   // 1 in 128
      {0, 0x1F8, 0x100, 0x01, false, true, 1},  // low enough to end
      {0, 0x100, 0x1FF, 0x01, true, true, 0},   // ends on a turning step too
      {1, 0x100, 0xFFFF, 0x01, false, false, 1},  // y -1 is above the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << int(c.facing) << " x " << c.x << " y " << c.y);
    Place(2, 2, 2);
    PutU8(kObject + 0x12, c.facing);
    PutU32(kObject + 0x08, uint32_t(c.x) << 16);
    PutU32(kObject + 0x0C, uint32_t(c.y) << 16);
    // With no speed and no acceleration the member stays where the row puts it, so the limits are
    // tested on exactly these x and y values.
    PutU16(kObject + 0x3C, 0);
    PutU16(kObject + 0x3E, 0);
    PutU16(kObject + 0x40, 0);
    PutU16(kObject + 0x42, 0);
    random_ = {c.random};
    draws_ = 0;
    cue_ = true;
    Step();
    EXPECT_EQ(draws_, c.draws);
    if (c.ends) {
      EXPECT_EQ(U8(kObject + 0x02), 4);
      EXPECT_EQ(U8(kObject + 0x03), 0);
      EXPECT_EQ(U8(kObject + 0x04), 0);
      EXPECT_EQ(U8(kObject + 0x05), 0);
    } else {
      EXPECT_EQ(U8(kObject + 0x02), 2);
      EXPECT_EQ(U8(kObject + 0x04), c.turns ? 4 : 2);
      EXPECT_EQ(U8(kObject + 0x05), c.turns ? 0 : 2);
    }
  }
}

TEST_F(StagePropsGroupMemberTest, TheTurnSlowsTheXSpeedToZeroThenFlipsTheFacingAndTravelsOn) {
  Place(2, 4, 0);
  PutU8(kObject + 0x12, 1);
  // The x speed runs 0x50, 0x30, 0x10 and falls below 0 on the fourth step. The first step starts
  // entry 5 and sets the deceleration but leaves this speed alone.
  PutU16(kObject + 0x3C, 0x50);
  PutU16(kObject + 0x3E, 0x100);
  PutU16(kObject + 0x42, 0xFFE0);
  Step();
  EXPECT_EQ(entries_, std::vector<uint8_t>{5});
  EXPECT_EQ(U16(kObject + 0x40), 0x20);
  Step();
  EXPECT_EQ(U16(kObject + 0x3C), 0x30);
  EXPECT_EQ(U16(kObject + 0x3E), 0x100);  // the y speed stays at its cap
  EXPECT_EQ(U16(kObject + 0x42), 0);
  Step();
  EXPECT_EQ(U8(kObject + 0x04), 4);
  Step();  // 0x10 - 0x20 is below 0
  EXPECT_EQ(U8(kObject + 0x04), 2);
  EXPECT_EQ(U8(kObject + 0x05), 0);
  EXPECT_EQ(U16(kObject + 0x40), 0xFFE0);
  EXPECT_EQ(U8(kObject + 0x12), 0);
}

}  // namespace
