// A resting stack block on a synthetic work RAM: the wait for its step request, the resting frame's order,
// cracks, breaks on and before the last image, refused hits, the hit sound, and the launch when a support
// falls away with its direction and jitter.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

constexpr uint32_t kJitter = 0x83A34BB8u;
// Links of the two supports as stored in the block, right at +0x90 and left at +0x92; adding
// kWorkRam gives the address of the support itself.
constexpr uint16_t kRight = 0x1900, kLeft = 0x19C0;

class StageStackBlockHitsTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch, addr::SaveArcadeRegisters,
             addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::SpawnObjectType75Pair,
             addr::StackBlock_Flip});
    // Sets the points and the last seen value to the same number, because a difference between the
    // two is what counts as a hit. A fixed 12 makes the fresh points recognisable.
    Stub(addr::StackBlock_RollHitPoints, [this](vela::PPCContext&, uint8_t*) {
      SetObj16(0x2C, 12);
      SetObj16(0x2E, 12);
    });
    // Each entry holds its own index, so the amount added to a velocity tells which entry was
    // read.
    for (uint32_t i = 0; i < 16; ++i) PutU16(kJitter + 2 * i, uint16_t(i));
  }
};

TEST_F(StageStackBlockHitsTest, HitsCrackBreakOrAreRefused) {
  // A hit is noticed when the points at +0x2C differ from the last seen value at +0x2E; negative
  // points mean a break, even if both values agree, as in the last case. A refused hit puts the
  // points back to the seen value and still plays the sound. An accepted crack brings the seen
  // value up to date and sets +0x47 to 10, while a break rolls new points instead.
  const struct {
    const char* what;
    uint16_t points, seen;
    uint16_t off_word;
    uint8_t off_byte, image_high;
    int32_t result;
    std::vector<uint32_t> called;
    uint16_t points_after, seen_after;
    uint8_t crack;
  } cases[] = {
      {"no change", 5, 5, 0, 0, 0, 0, {}, 5, 5, 0},
      {"crack",
       4,
       5,
       0,
       0,
       0,
       1,
       {addr::StackBlock_Flip, addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
        addr::RestoreArcadeRegisters},
       4,
       4,
       10},
      {"refused by the word",
       4,
       5,
       1,
       0,
       0,
       0,
       {addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters},
       5,
       5,
       0},
      {"word 2 does not refuse",
       4,
       5,
       2,
       0,
       0,
       1,
       {addr::StackBlock_Flip, addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
        addr::RestoreArcadeRegisters},
       4,
       4,
       10},
      {"break refused by the byte",
       0xFFFF,
       5,
       0,
       1,
       0,
       0,
       {addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters},
       5,
       5,
       0},
      {"break before the last image",
       0xFFFE,
       5,
       0,
       0,
       0,
       1,
       {addr::SpawnObjectType75Pair, addr::StackBlock_RollHitPoints, addr::CurObj_StepAnimation, addr::StackBlock_Flip,
        addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters},
       12,
       12,
       0},
      {"break on the last image",
       0xFFFF,
       0xFFFF,
       0,
       0,
       1,
       -1,
       {addr::SpawnObjectType75Pair, addr::StackBlock_RollHitPoints, addr::CurObj_StepAnimation, addr::StackBlock_Flip,
        addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters},
       12,
       12,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetObj16(0x2C, c.points);
    SetObj16(0x2E, c.seen);
    SetObj8(0x47, 0);
    // A nonzero byte here marks the last image, which turns the result of a break from 1 into -1.
    SetObj8(0x14, c.image_high);
    PutU16(kWorkRam + 0x580, c.off_word);
    PutU8(kWorkRam + 0x587, c.off_byte);
    const auto before = Snapshot();
    Call(addr::StackBlock_CheckHit);
    // The sign matters to the callers: the flight step knocks the block on 1 and removes it on -1,
    // so both the register and the flag result have to carry it.
    EXPECT_EQ(int32_t(arc().DL(0)), c.result);
    EXPECT_EQ(arc().FR(), c.result);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Obj16(0x2C), c.points_after);
    EXPECT_EQ(Obj16(0x2E), c.seen_after);
    EXPECT_EQ(Obj8(0x47), c.crack);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StageStackBlockHitsTest, TheHitSoundFollowsTheVariantAndTheSide) {
  // Variant and side are tested against zero only: variant 2 sounds like variant 1, and side 5 is
  // placed like side 1. The side changes the upper word of D2 from 4 to 3 and leaves the lower
  // word alone.
  const struct {
    uint8_t variant, side;
    uint16_t sound;
    uint32_t position;
  } cases[] = {{0, 0, 84, 0x00041020}, {1, 0, 284, 0x00041020}, {0, 1, 84, 0x00031020}, {2, 5, 284, 0x00031020}};
  for (const auto& c : cases) {
    SetObj8(0x30, c.variant);
    SetObj8(0x54, c.side);
    Call(addr::StackBlock_PlayHitSound);
    const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters).at(0);
    EXPECT_EQ(sound.d[1] & 0xFFFF, c.sound);
    EXPECT_EQ(sound.d[2], c.position);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 480u);
  }
}

TEST_F(StageStackBlockHitsTest, ABlockWhoseSupportFallsAwayIsLaunchedAwayFromIt) {
  // A zero link means no support, so the conditions of 2 in the second case are ignored. Otherwise
  // any support that is not resting launches the block, and the right one is looked at first. The
  // block flies away from that support: with its own x at 200 and the cause at 100 it gets 0x80,
  // with the cause at 300 0xFF80, and equal positions count as being to the right.
  const struct {
    const char* what;
    uint16_t right, left;
    uint8_t right_condition, left_condition;
    uint16_t right_x, left_x, own_x;
    uint8_t random;
    bool launched;
    uint16_t x_velocity, y_velocity;
  } cases[] = {
      {"both resting", kRight, kLeft, 0, 0, 100, 300, 200, 0, false, 0, 0},
      {"no supports", 0, 0, 2, 2, 100, 300, 200, 0, false, 0, 0},
      {"right support airborne, to its right", kRight, kLeft, 2, 0, 100, 300, 200, 0x00, true, 0x80, 0x600},
      {"left support broken, to its left", kRight, kLeft, 0, 4, 100, 300, 200, 0x00, true, 0xFF80, 0x600},
      {"both airborne: the right decides", kRight, kLeft, 2, 2, 300, 100, 200, 0x00, true, 0xFF80, 0x600},
      {"exactly at the cause's x", kRight, 0, 2, 0, 200, 0, 200, 0x00, true, 0x80, 0x600},
      // Jitter: x entry (byte & 0x1E) / 2, y entry ((D0.w >> 4) & 0x1E) / 2 with D0's high byte from x 0x0100.
      {"jittered", kRight, 0, 2, 0, 0x0180, 0, 0x0100, 0xF6, true, uint16_t(0xFF80 + 11), uint16_t(0x600 + 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    SetObj16(0x90, c.right);
    SetObj16(0x92, c.left);
    SetObj16(0x08, c.own_x);
    PutU8(kWorkRam + kRight + 0x03, c.right_condition);
    PutU8(kWorkRam + kLeft + 0x03, c.left_condition);
    PutU16(kWorkRam + kRight + 0x08, c.right_x);
    PutU16(kWorkRam + kLeft + 0x08, c.left_x);
    // For the jittered case, 0xF6 & 0x1E is 22, which is x entry 11. The word 0x01F6 shifted right
    // by 4 is 0x1F, masked to 30, which is y entry 15; without the high byte from x it would have
    // been entry 7.
    FeedRandom({c.random});
    const auto before = Snapshot();
    Call(addr::StackBlock_CheckSupportLaunch);
    EXPECT_EQ(Obj8(0x03), c.launched ? 2 : 0);
    if (c.launched) {
      EXPECT_EQ(Obj16(0x3C), c.x_velocity);
      EXPECT_EQ(Obj16(0x3E), c.y_velocity);
      EXPECT_EQ(Obj16(0x40), 0);
      EXPECT_EQ(Obj16(0x42), 0x30);
      // The launch starts a full set of 5 bounces, which the landing routine then counts down.
      EXPECT_EQ(Obj8(0x9A), 5);
      // Both links are dropped together, as an airborne block must not go on reacting to its
      // former supports.
      EXPECT_EQ(U32(kObject + 0x90), 0u);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::CurObj_CullAndDispatch}));
    } else {
      // A zero result in both places tells the caller that the block is still resting and its
      // frame goes on.
      EXPECT_EQ(arc().DL(0), 0u);
      EXPECT_EQ(arc().FR(), 0);
      EXPECT_TRUE(Called().empty());
    }
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StageStackBlockHitsTest, TheRestingFrameRunsItsStepsInOrder) {
  // A request at +0x96 steps the animation and moves sub to 2. A break on the last image sets
  // condition 4, yet the players are still pushed and the block is displayed once more in that
  // frame.
  const struct {
    uint8_t number, request, image_high;
    uint16_t points;
    std::vector<uint32_t> called;
    uint8_t condition, sub;
  } cases[] = {
      {0, 0, 0, 5, {addr::StackBlock_PushPlayers, addr::CurObj_CullAndDispatch}, 0, 0},
      {1, 1, 0, 5, {addr::CurObj_StepAnimation, addr::StackBlock_PushPlayers, addr::CurObj_CullAndDispatch}, 0, 2},
      {3, 0, 0, 5, {addr::StackBlock_PushPlayers}, 0, 0},  // cell blocks are not displayed
      {2,
       0,
       1,
       0xFFFF,
       {addr::SpawnObjectType75Pair, addr::StackBlock_RollHitPoints, addr::CurObj_StepAnimation, addr::StackBlock_Flip,
        addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters,
        addr::StackBlock_PushPlayers, addr::CurObj_CullAndDispatch},
       4,
       0},
  };
  Stub(addr::StackBlock_PushPlayers);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.number));
    // Clearing the object also zeroes both support links, so no launch can cut the frame short.
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    SetObj8(0x21, c.number);
    SetObj8(0x96, c.request);
    SetObj8(0x14, c.image_high);
    SetObj16(0x2C, c.points);
    SetObj16(0x2E, 5);
    // The hit check is not stubbed here, so the calls it makes itself appear in the list ahead of
    // the push.
    Call(addr::StackBlock_Wait);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Obj8(0x03), c.condition);
    EXPECT_EQ(Obj8(0x04), c.sub);
  }
}

}  // namespace
