// The hit-reaction steps and the round-end state entry on synthetic player records and synthetic reaction
// tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Checks the steps that start a hit reaction, its fixed follow-on poses, and the choice of state
// and variant at the end of a round. The fixture fills the animation and stream tables with values
// that reveal their index, so an expected number shows which entry was read. The round-end entry
// stores a variant in +0x1A3, and the variant dispatch later uses that byte to pick a routine from
// a four-word table.
constexpr uint32_t kAnimations = 0x83A29260u;
constexpr uint32_t kStreamsWord = 0x83B3D1B0u, kStreams = 0x41000000u, kDataWord = 0x83B3D1ACu;
constexpr uint32_t kVariantRoutine = 0x82F00100u;

class ReactionTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::Player_SetAnimation, addr::Player_SetAnimationFirst, addr::Spawn_Type35Object,
             addr::Spawn_Type23Object, addr::Spawn_Type23ByRandomCount, addr::Player_EndHitCount,
             addr::CurObj_StepAnimation, addr::Player_ClearByte1B2});
    PutU32(kStreamsWord, kStreams);
    // Each word is an offset from the start of the stream block, so entry 2 holds 0x60 and stands
    // for address 0x41000060.
    for (uint32_t k = 0; k < 8; ++k) PutU16(kStreams + 2 * k, uint16_t(0x40 + 0x10 * k));
    PutU32(kDataWord, 0x84001234u);
    // The value names its own position: an animation of 105 means word 5, at byte offset 10.
    for (uint32_t i = 0; i < 40; ++i) PutU16(kAnimations + 2 * i, uint16_t(100 + i));
  }
};

// Most reactions use their own number as a byte offset into the animation table, while 44 uses the
// sub-kind as a word index. Reactions 42, 48, 54 and 70 skip the table for animation 44, set
// +0x190 to 4 and take a sub-index that depends on the reaction and not on the index of 3.
TEST_F(ReactionTest, TheReactionAnimationByKind) {
  const struct {
    const char* name;
    uint8_t reaction, sub_kind, index, override_index, stream_override;
    uint32_t animation, sub_index;
    std::vector<uint32_t> spawns;
    uint8_t take_off;
  } cases[] = {
      {"reaction 10 at offset 10", 10, 0, 1, 0, 0, 105, 1, {addr::Spawn_Type35Object}, 0},
      {"reaction 44 by its sub-kind", 44, 3, 0, 0, 0, 103, 0, {addr::Spawn_Type35Object}, 0},
      {"reaction 42", 42, 0, 3, 0, 0, 44, 1, {addr::Spawn_Type35Object}, 4},
      {"reaction 70", 70, 0, 3, 0, 0, 44, 1, {addr::Spawn_Type35Object}, 4},
      {"reaction 54", 54, 0, 3, 0, 0, 44, 5, {addr::Spawn_Type35Object}, 4},
      {"reaction 48", 48, 0, 3, 0, 0, 44, 2, {addr::Spawn_Type35Object}, 4},
      {"override 3 with reaction 0", 0, 0, 6, 3, 0, 100, 2, {addr::Spawn_Type35Object, addr::Spawn_Type23Object}, 0},
      {"index 2 with reaction 2", 2, 0, 2, 0, 5, 101, 2, {addr::Spawn_Type35Object, addr::Spawn_Type23ByRandomCount}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x55, c.reaction);
    PutU8(kPlayer + 0x12C, c.sub_kind);
    PutU8(kPlayer + 0x1FD, c.index);
    PutU8(kPlayer + 0x2A4, c.override_index);
    PutU8(kPlayer + 0x2A2, c.stream_override);
    PutU8(kPlayer + 0x54, 1);
    PutU8(kPlayer + 0x190, 0);
    PutU16(kPlayer + 0x52, 9);
    Call(addr::Player_StartReactionAnimation);
    EXPECT_EQ(U8(kPlayer + 0x04), 4u);
    // Overrides are stored one higher than their value so that 0 can mean none: 3 replaces index 6
    // with 2, and the result is written back to +0x1FD.
    const uint8_t index = c.override_index ? uint8_t(c.override_index - 1) : c.index;
    EXPECT_EQ(U8(kPlayer + 0x1FD), index);
    // The stream has its own override, which leaves the index alone. With 5 it picks entry 4, at
    // 0x41000080, while +0x1FD stays 2.
    const uint32_t k = c.stream_override ? uint32_t(c.stream_override - 1) : index;
    EXPECT_EQ(U32(kPlayer + 0x118), kStreams + 0x40 + 0x10 * k);
    EXPECT_EQ(U32(kPlayer + 0x11C), 0x84001234u);
    EXPECT_EQ(U16(kPlayer + 0x52), 0u);
    EXPECT_EQ(U8(kPlayer + 0x12), 0u);  // turned away from direction 1
    EXPECT_EQ(U8(kPlayer + 0x190), c.take_off);
    const auto animations = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0].d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(animations[0].d[0] & 0xFF, c.sub_index);
    std::vector<uint32_t> spawns;
    for (uint32_t call : Called()) {
      // Everything except the animation call counts as a spawn here, so an unexpected helper call
      // would also fail the comparison.
      if (call != addr::Player_SetAnimation) spawns.push_back(call);
    }
    EXPECT_EQ(spawns, c.spawns);
  }
}

// The poses run in sequence on one record, so each expected +0x04 builds on the step before.
// Animation 36 sets the mark in +0x259 for fighter 14, and animation 40 uses it up.
TEST_F(ReactionTest, TheFixedPoses) {
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0x54, 0);
  PutU8(kPlayer + 0x39D, 14);
  Call(addr::Player_AdvanceWithAnimation36);
  EXPECT_EQ(U8(kPlayer + 0x04), 6u);
  EXPECT_EQ(U8(kPlayer + 0x12), 1u);
  EXPECT_EQ(U8(kPlayer + 0x259), 1u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EndHitCount, addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 36u);

  // The countdown holds the sub-state, then animation 40 takes the fighter 14 mark.
  PutU8(kPlayer + 0x1A, 2);
  Call(addr::Player_CountDownThenAnimate40);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(U8(kPlayer + 0x04), 6u);
  Call(addr::Player_CountDownThenAnimate40);
  EXPECT_EQ(U8(kPlayer + 0x04), 8u);
  EXPECT_EQ(U8(kPlayer + 0x259), 0u);
  EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 40u);
  // D0 is 1 while the mark is set. The next run finds it cleared and passes 0, although the
  // fighter number is still 14.
  EXPECT_EQ(Calls()[0].d[0], 1u);
  PutU8(kPlayer + 0x1A, 1);  // entered at 1: advances on the same frame
  Call(addr::Player_CountDownThenAnimate40);
  EXPECT_EQ(Calls()[0].d[0], 0u);

  PutU8(kPlayer + 0x05, 6);
  Call(addr::Player_AdvanceWithAnimation44);
  // The second animation 40 had already moved +0x04 from 8 to 10, so this step ends at 12.
  EXPECT_EQ(U8(kPlayer + 0x04), 12u);
  EXPECT_EQ(U8(kPlayer + 0x05), 0u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EndHitCount, addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 44u);
}

// The side counts from 0 and the result from 1, so side 1 wins with result 2. A win gives state 16
// with variant 0; the other outcomes give state 18 with variant 2 or 4.
TEST_F(ReactionTest, TheRoundEndStateBySideAndStage) {
  const struct {
    const char* name;
    uint8_t side, result, stage, mode, time_over, score;
    uint8_t state, variant;
  } cases[] = {
      {"side 2 won, side 2", 1, 2, 0, 0, 0, 0, 16, 0},
      {"side 1 won, side 2", 1, 1, 0, 0, 0, 0, 18, 2},
      {"draw", 0, 0xFF, 0, 0, 0, 0, 18, 4},
      {"no result", 0, 0, 0, 0, 0, 0, 18, 2},
      {"stage, mode 3, won", 0, 1, 1, 3, 0, 0, 16, 0},
      {"stage, mode 3, lost at time over", 1, 1, 1, 3, 1, 0, 18, 4},
      {"stage, mode 3, lost", 1, 1, 1, 3, 0, 0, 18, 2},
      {"stage, mode 3, draw", 0, 0xFF, 1, 3, 0, 1, 16, 0},
      {"stage, other mode, no score", 0, 1, 1, 1, 0, 0, 18, 4},
      {"stage, other mode, score", 1, 1, 1, 1, 0, 1, 16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kRam + 0x584, c.result);
    PutU8(kRam + 0x496, c.stage);
    PutU8(kRam + 0x397, c.mode);
    PutU8(kRam + 0x587, c.time_over);
    PutU8(kRam + 0x598, c.score);
    PutBytes(kPlayer + 0x03, {0, 4, 6});
    PutU8(kPlayer + 0x124, 1);
    PutU8(kPlayer + 0x1F0, 1);
    Call(addr::Player_EnterRoundEndState);
    EXPECT_EQ(Bytes(kPlayer + 0x03, 3), (std::vector<uint8_t>{c.state, 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0x1A3), c.variant);
    EXPECT_EQ(U8(kPlayer + 0x124), 0u);
    EXPECT_EQ(U8(kPlayer + 0x1F0), 0u);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ClearByte1B2, addr::Player_SetAnimationFirst}));
    EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 2u);
    // The variant is also left in D0 as a full 32-bit value, with the upper bits clear.
    EXPECT_EQ(arc().DL(0), c.variant);
  }
}

// The variant is an even number and the table offset is twice that, so 4 reaches the third
// routine. A variant of 8 lies past the four entries and calls nothing, unlike the neutral state's
// dispatch, which reads on.
TEST_F(ReactionTest, TheVariantDispatch) {
  for (uint32_t i = 0; i < 4; ++i) {
    PutU32(0x83A29798u + 4 * i, kVariantRoutine + 4 * i);
    Stub(kVariantRoutine + 4 * i);
  }
  for (uint8_t variant : {0, 4, 6, 8}) {
    PutU8(kPlayer + 0x1A3, variant);
    Call(addr::Player_RunRoundEndVariant);
    EXPECT_EQ(Called(), variant < 8 ? std::vector<uint32_t>{kVariantRoutine + 2u * variant} : std::vector<uint32_t>{});
  }
}

}  // namespace
