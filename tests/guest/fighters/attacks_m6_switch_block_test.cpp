// Module 6's switch block on a synthetic player record and synthetic jump tables (its attack-state entry
// with the hit freeze kept in +0x92, the posture and special-kind choice, the switches of the block), and
// module 7's distance start and jump-attack starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m6_fixture.h"

namespace m6 {
namespace {

// Frames one after the other from a freeze of 3, then 5 and 1: what each frame dispatches and keeps.
TEST_F(M6AttackTest, TheEntryHoldsTheAttackWhileTheFreezeRuns) {
  // Postures run 0, 2, 4 and the table holds four-byte entries, so the entry read lies at twice
  // the posture byte: posture 2 gives offset 4, which is Handler(1) at kHandler + 4.
  PutTable(0x83A2B748u, {Handler(0), Handler(1), Handler(2)});
  PutU8(kPlayer + 0x188, 2);
  const struct {
    // A running freeze is counted down first, and the result is copied to +0x92 only when it is
    // not zero. From 3 the frame leaves 2 in both bytes; from 1 it leaves 0 in +0x47 and the old
    // +0x92 (1 or 9) stays. The frame that brings the freeze to 0 still dispatches nothing; the
    // attack goes on in the next one.
    uint8_t freeze, kept_before;
    std::vector<uint32_t> called;
    uint8_t freeze_after, kept_after;
  } frames[] = {{3, 0x77, {}, 2, 2},          {2, 2, {}, 1, 1}, {1, 1, {}, 0, 1},
                {0, 1, {kHandler + 4}, 0, 1}, {5, 0, {}, 4, 4}, {1, 9, {}, 0, 9}};
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << "freeze " << int(f.freeze));
    PutU8(kPlayer + 0x47, f.freeze);
    PutU8(kPlayer + 0x92, f.kept_before);
    arc().SetDL(0, 0);
    // Taken after the inputs are stored, so that the check below sees the writes of the call
    // alone.
    const auto before = Snapshot();
    Call(addr::M6_AttackState);
    EXPECT_EQ(Called(), f.called);
    EXPECT_EQ(U8(kPlayer + 0x47), f.freeze_after);
    EXPECT_EQ(U8(kPlayer + 0x92), f.kept_after);
    ExpectOnlyWrote(
        before, {{kPlayer + 0x47, 1}, {kPlayer + 0x92, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(M6AttackTest, ThePostureOrTheSpecialKindPicksTheAttack) {
  PutTable(0x83A2B748u, {Handler(0), Handler(1), Handler(2)});
  PutTable(0x83A2B6F0u, {Handler(10), Handler(11), Handler(12), Handler(13), Handler(14), Handler(15)});
  // With +0x148 zero the posture at +0x188 indexes the first table; with it set the kind at +0x186
  // indexes the second. Handlers are numbered from 0 and from 10, so the one called also tells
  // which table was read: special 1 with kind 6 reads offset 12, entry 3, which is Handler(13).
  const struct {
    uint8_t special, kind, posture;
    uint32_t handler;
  } cases[] = {{0, 2, 0, 0}, {0, 0, 2, 1}, {0, 2, 4, 2}, {1, 6, 4, 13}, {1, 0, 0, 10}, {1, 10, 2, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "special " << int(c.special) << " kind " << int(c.kind));
    PutU8(kPlayer + 0x148, c.special);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x188, c.posture);
    arc().SetDL(0, 0);
    Call(addr::M6_AttackState);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4 * c.handler}));
  }
}

// Each switch reads its own table by its own byte; an index past the table's room reads the data there (the
// switches make no bounds check; 0x80 doubles to 0x100 in D0.w).
TEST_F(M6AttackTest, TheSwitchesOfTheBlockReadTheirOwnTables) {
  // An entry lies at table + 2 * value, and the tables touch each other. Kind switch A with value
  // 12 reads 0x83A2B6F0 + 24 = 0x83A2B708, the first entry of strength switch A's table; kind
  // switch C with value 4 reads 0x83A2B748, the posture table.
  const struct {
    uint32_t sw, table, field;
    uint8_t value, outside;
  } cases[] = {
      {addr::M6_KindSwitchA, 0x83A2B6F0u, 0x186, 10, 12},   {addr::M6_StrengthSwitchA, 0x83A2B708u, 0x187, 4, 6},
      {addr::M6_StrengthSwitchB, 0x83A2B714u, 0x187, 2, 6}, {addr::M6_StrengthSwitchC, 0x83A2B720u, 0x187, 0, 6},
      {addr::M6_StrengthSwitchD, 0x83A2B72Cu, 0x187, 4, 6}, {addr::M6_KindSwitchB, 0x83A2B738u, 0x186, 2, 4},
      {addr::M6_KindSwitchC, 0x83A2B740u, 0x186, 0, 4},     {addr::M6_PostureSwitch, 0x83A2B748u, 0x188, 4, 6},
      {addr::M6_KindSwitchC, 0x83A2B740u, 0x186, 2, 0x80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sw << " value " << int(c.value));
    // The row's position in the list numbers its handler (0 to 8), so no row shares one with
    // another row or with Handler(50).
    const uint32_t handler = Handler(uint32_t(&c - cases));
    PutU32(c.table + 2u * c.value, handler);
    PutU32(c.table + 2u * c.outside, Handler(50));
    PutU8(kPlayer + c.field, c.value);
    // The dirty upper half of D0 must not reach the table address; only the low word, where the
    // byte is doubled, may form the offset.
    arc().SetDL(0, 0x12340000u);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{handler}));
    PutU8(kPlayer + c.field, c.outside);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(50)}));
  }
}

// The switches leave D0 and the flags as the routine they called left them.
TEST_F(M6AttackTest, ASwitchAnswersWhatItsRoutineAnswered) {
  PutTable(0x83A2B708u, {kHandler});
  // The stub sets the whole of D0 and a negative result. A switch that wrote its index or a result
  // of its own after the call would overwrite them and fail here.
  Stub(kHandler, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc arc(b);
    arc.SetDL(0, 0xFFFFFFFFu);
    arc.SetFR(-1);
  });
  Call(addr::M6_StrengthSwitchA);
  EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
  EXPECT_EQ(arc().FR(), -1);
}

TEST_F(M6AttackTest, TheDistanceChoosesTheNearOrFarAnimation) {
  // The word read lies at 2 * posture + kind: posture 2 with kind 2 gives offset 6, the 0x46 here.
  PutU16(0x83A2B788u, 0x40);
  PutU16(0x83A2B78Au, 0x42);
  PutU16(0x83A2B78Cu, 0x44);
  PutU16(0x83A2B78Eu, 0x46);
  // A distance below the threshold takes the sub-index from +0x89 (3), and one equal to it or
  // above takes +0x8A (9). So 0x2F against 0x30 gives 3, while 0x30 against 0x30 and 0 against 0
  // give 9.
  const struct {
    uint8_t posture, kind;
    uint16_t distance, threshold;
    uint8_t sub_index;
    uint32_t animation;
  } cases[] = {{0, 0, 0x30, 0x30, 9, 0x40},
               {0, 2, 0x2F, 0x30, 3, 0x42},
               {2, 0, 0xFFFF, 0xFFFF, 9, 0x44},
               {2, 2, 0, 0, 9, 0x46},
               {0, 0, 0x10, 0x11, 3, 0x40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " threshold " << c.threshold);
    PutU8(kPlayer + 0x188, c.posture);
    PutU8(kPlayer + 0x186, c.kind);
    PutU16(kPlayer + 0x182, c.distance);
    PutU16(kPlayer + 0x8C, c.threshold);
    PutU8(kPlayer + 0x89, 3);
    PutU8(kPlayer + 0x8A, 9);
    // Only the low word of D1 receives the animation number; the 0xAAAA above it has to reach
    // Player_SetAnimation unchanged.
    arc().SetDL(1, 0xAAAA0000u);
    const auto before = Snapshot();
    Call(addr::M6_StartAttackByDistance);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    const auto animation = Only(addr::Player_SetAnimation);
    EXPECT_EQ(animation.d[1], 0xAAAA0000u | c.animation);
    EXPECT_EQ(animation.d[0], c.sub_index);
    ExpectOnlyWrote(before, {{kPlayer + 0x180, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// An air posture reads the animation number from the word after the four, as the arcade program does.
TEST_F(M6AttackTest, APostureAttackOutsideTheAnimationTableReadsTheWordAfterIt) {
  // Twice posture 4 is offset 8, just past the four two-byte entries.
  PutU16(0x83A2B788u + 8, 0x0123);
  PutU8(kPlayer + 0x188, 4);
  Call(addr::M6_StartPostureAttack);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x0123u);
}

TEST_F(M6AttackTest, JumpAttacksPickTheirSubIndexByMotionAndVariant) {
  const struct {
    uint32_t start;
    uint32_t animation;
    uint8_t still, still_variant, moving, moving_variant;
    uint32_t sound;
  } cases[] = {{addr::M6_JumpPunchStartL, 0x48, 0, 0, 7, 7, 0}, {addr::M6_JumpPunchStartM, 0x48, 8, 2, 1, 1, 1},
               {addr::M6_JumpPunchStartH, 0x48, 3, 4, 5, 6, 2}, {addr::M6_JumpKickStartL, 0x4A, 0, 0, 3, 6, 0},
               {addr::M6_JumpKickStartM, 0x4A, 1, 1, 4, 7, 1},  {addr::M6_JumpKickStartH, 0x4A, 2, 2, 5, 5, 0}};
  for (const auto& c : cases) {
    // Only zero against nonzero matters for the choice, so both directions expect the same
    // sub-index. The medium punch with variant 1 gives 2 at rest and 1 at either speed.
    for (int16_t vx : {0, 0x180, -0x180}) {
      for (uint8_t variant : {0, 1}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start << " vx " << vx << " variant " << int(variant));
        PutU16(kPlayer + 0x3C, uint16_t(vx));
        PutU8(kPlayer + 0x14D, variant);
        PutU8(kPlayer + 0x04, 2);
        const auto before = Snapshot();
        Call(c.start);
        // An assertion rather than an expectation, because the lines below index both recorded
        // calls.
        ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayStrengthSound}));
        EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, c.animation);
        const uint8_t expected =
            vx == 0 ? (variant ? c.still_variant : c.still) : (variant ? c.moving_variant : c.moving);
        EXPECT_EQ(Calls()[0].d[0], expected);
        // The strength sound does not always follow the button: the heavy jump kick asks for 0,
        // where the heavy jump punch asks for 2.
        EXPECT_EQ(Calls()[1].d[0], c.sound);
        // The jump starts write nothing to the player themselves, so the sub-state at +0x04 stays
        // 2 for the caller to deal with.
        ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
      }
    }
  }
}

}  // namespace
}  // namespace m6
