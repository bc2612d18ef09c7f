// Module M9's dash and charge segments on a synthetic player: the launch after its delay, the drive with its
// ends and its braking, the segment start from its record, the finishing pose, the brakes, the travel test
// and the spawned objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m9_fixture.h"

namespace attacks_m9_dash_test {
namespace {

using attacks_m9_fixture::M9AttackTest;
namespace addr = guest::addr;

constexpr uint32_t kMove = addr::CurObj_AccelerateAndMove, kStep = addr::CurObj_StepAnimation;
constexpr uint32_t kTrail = addr::Fighter_SpawnFromOffset180;

class M9DashTest : public M9AttackTest {};

// The launch: the event frame held while the delay lasts, then the launch forward with the dash's sound
// placed away from the facing.
TEST_F(M9DashTest, TheDashLaunchesAfterItsDelay) {
  for (uint8_t facing : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "facing " << int(facing));
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x15, 2);
    PutU8(kPlayer + 0xE9, 1);
    PutU8(kPlayer + 0x04, 2);
    Call(addr::M9_DashLaunch);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(U8(kPlayer + 0xE9), 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    Call(addr::M9_DashLaunch);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlaySideVariant}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0xEA), facing);
    EXPECT_EQ(S16(kPlayer + 0x3C), facing ? 0x0800 : -0x0800);
    EXPECT_EQ(S16(kPlayer + 0x40), facing ? 0x0060 : -0x0060);
    const auto sound = Only(addr::SoundCmd_PlaySideVariant);
    EXPECT_EQ(sound.d[0] & 0xFF, facing ^ 1u);
    EXPECT_EQ(sound.d[1], 0x0160008Au);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0x80u);
  }
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M9_DashLaunch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
}

// The drive: the fight's end flag and the wall ahead end it in the finishing pose; the distance run or the
// opponent near set the braking; the trail and a step otherwise.
TEST_F(M9DashTest, TheDriveBrakesOrEndsTheDash) {
  constexpr uint32_t kFinish = addr::M9_DashFinish;
  Stub(kFinish);
  const struct {
    const char* name;
    uint8_t fight_over, wall, facing;
    uint16_t x, gap;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {
      {"fight over", 1, 0, 1, 0x110, 100, {kFinish}, 4},
      {"wall ahead", 0, 2, 1, 0x110, 100, {kMove, kFinish}, 4},
      {"wall behind", 0, 1, 1, 0x110, 100, {kMove, kTrail, kStep}, 4},
      {"run one short", 0, 0, 1, 0x11F, 48, {kMove, kTrail, kStep}, 4},
      {"run covered", 0, 0, 1, 0x120, 100, {kMove, kTrail, kStep}, 6},
      {"opponent near", 0, 0, 1, 0x110, 47, {kMove, kTrail, kStep}, 6},
      {"facing 0 covered", 0, 0, 0, 0x0E0, 100, {kMove, kTrail, kStep}, 6},
      {"facing 0 backwards", 0, 0, 0, 0x101, 100, {kMove, kTrail, kStep}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRam + 0x584, c.fight_over);
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x08, c.x);
    PutU16(kPlayer + 0x8E, 0x100);
    PutU16(kPlayer + 0xE4, 0x20);
    PutU16(kPlayer + 0xE6, 0x0033);
    PutU16(kPlayer + 0x182, c.gap);
    PutU16(kPlayer + 0x40, 0);
    PutU8(kPlayer + 0xE8, 2);
    PutU8(kPlayer + 0x04, 4);
    Call(addr::M9_DashTravel);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U16(kPlayer + 0x40), c.sub_state == 6 ? 0x0033 : 0);
    EXPECT_EQ(U8(kPlayer + 0xE8), c.calls.back() == kFinish ? 8 : 2);
  }
}

// The finishing pose at the segment byte, and the dash's words and bytes it resets.
TEST_F(M9DashTest, TheFinishShowsThePoseOfTheSegmentByte) {
  PutU8(kPlayer + 0xE8, 8);
  PutU16(kPlayer + 0x3C, 0x500);
  PutU16(kPlayer + 0xE4, 0x40);
  PutU16(kPlayer + 0xE6, 0x10);
  PutU8(kPlayer + 0x88, 1);
  const auto before = Snapshot();
  Call(addr::M9_DashFinish);
  ExpectAnimation(0x56, 8);
  EXPECT_EQ(D(addr::Player_SetAnimation, 2), 8u);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0);
  EXPECT_EQ(U16(kPlayer + 0xE4), 0);
  EXPECT_EQ(U16(kPlayer + 0xE6), 0);
  EXPECT_EQ(U8(kPlayer + 0x62), 14);
  EXPECT_EQ(U8(kPlayer + 0x70), 14);
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  EXPECT_EQ(U8(kPlayer + 0x88), 0);
  EXPECT_EQ(U8(kPlayer + 0xE9), 1);
  ExpectOnlyWrote(before, {{kPlayer + 0x3C, 2}, {kPlayer + 0xE4, 4}, {kPlayer + 0x62, 1}, {kPlayer + 0x70, 1},
                           {kPlayer + 0x04, 1}, {kPlayer + 0x88, 1}, {kPlayer + 0xE9, 1},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

// A segment of the charge: the variant from the pattern word by the segment, the animation at segment +
// variant, the record's speed, braking and length turned for facing 0, the start x and the sound.
TEST_F(M9DashTest, TheSegmentStartTakesItsRecord) {
  // Records 0 to 9, each: speed 0x100 + n, braking 0x10 + n, length 0x40 + n.
  for (uint32_t n = 0; n < 10; ++n) {
    PutWords(0x83A2BF20u + 8 * n, {((0x100u + n) << 16) | (0x10u + n), (0x40u + n) << 16});
  }
  const struct {
    uint8_t segment, facing;
    uint32_t sub_index;
  } cases[] = {{0, 1, 0}, {2, 1, 2}, {4, 1, 5}, {6, 0, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "segment " << int(c.segment));
    ClearCalls();
    PutU16(kPlayer + 0xE2, 0x0012);
    PutU8(kPlayer + 0xE8, c.segment);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x08, 0x155);
    PutU16(kPlayer + 0x40, 0x77);
    Call(addr::M9_SuperSegmentStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlaySideVariant}));
    ExpectAnimation(0x56, c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0xEB), c.sub_index - c.segment);
    const int16_t sign = c.facing ? 1 : -1;
    EXPECT_EQ(S16(kPlayer + 0x3C), sign * int16_t(0x100 + c.sub_index));
    EXPECT_EQ(S16(kPlayer + 0xE6), sign * int16_t(0x10 + c.sub_index));
    EXPECT_EQ(U16(kPlayer + 0xE4), 0x40 + c.sub_index);
    EXPECT_EQ(U16(kPlayer + 0x40), 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U16(kPlayer + 0x8E), 0x155);
    EXPECT_EQ(D(addr::SoundCmd_PlaySideVariant, 0) & 0xFF, c.facing ^ 1u);
  }
}

// A segment byte past the pattern's segments shifts everything out of the word: variant 0.
TEST_F(M9DashTest, ASegmentPastThePatternTakesVariantZero) {
  PutU16(kPlayer + 0xE2, 0xFFFF);
  PutU8(kPlayer + 0xE8, 8);
  Call(addr::M9_SuperSegmentStart);
  EXPECT_EQ(U8(kPlayer + 0xEB), 0);
  ExpectAnimation(0x56, 8);
}

// The brakes: moving forward they move (the dash's with its trail) and step; stopped, their end at the last
// frame, else a step.
TEST_F(M9DashTest, TheBrakesEndOnceStoppedAtTheLastFrame) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t facing;
    int16_t speed;
    uint16_t frame_word;
    std::vector<uint32_t> calls;
  } cases[] = {
      {"dash moving", addr::M9_DashBrake, 1, 0, 0x8000, {kTrail, kMove, kStep}},
      {"dash stopped", addr::M9_DashBrake, 1, -1, 0x0000, {kStep}},
      {"dash stopped at the end", addr::M9_DashBrake, 1, -1, 0x8000, {addr::CurObj_ResetStateA}},
      {"dash facing 0 stopped", addr::M9_DashBrake, 0, 0, 0x8000, {addr::CurObj_ResetStateA}},
      {"dash facing 0 moving", addr::M9_DashBrake, 0, -1, 0x8000, {kTrail, kMove, kStep}},
      {"brake moving", addr::M9_BrakeThenEndMove, 1, 5, 0x8000, {kMove, kStep}},
      {"brake stopped at the end", addr::M9_BrakeThenEndMove, 1, -5, 0x8000, {addr::CurObj_ResetByFrameFlag}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x3C, uint16_t(c.speed));
    PutU16(kPlayer + 0x14, c.frame_word);
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
  }
}

TEST_F(M9DashTest, TheTrailMoveSpawnsOnEveryStepUntilItsLastFrame) {
  PutU16(kPlayer + 0x14, 0x0001);
  Call(addr::M9_MoveSpawnUntilLastFrame);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SpawnObjectType4D_B, kMove, kStep}));
  PutU16(kPlayer + 0x14, 0x8000);
  Call(addr::M9_MoveSpawnUntilLastFrame);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetByFrameFlag}));
}

// The travel test: D1 = FR = 1 once the distance run (unsigned) reaches the limit.
TEST_F(M9DashTest, TheTravelTestComparesUnsigned) {
  const struct {
    uint8_t facing;
    uint16_t x, start, limit;
    uint32_t answer;
  } cases[] = {{1, 0x9100, 0x0100, 0x1000, 1}, {1, 0x1100, 0x0100, 0x1000, 1}, {1, 0x10FF, 0x0100, 0x1000, 0},
               {0, 0x0100, 0x1100, 0x1000, 1}, {0, 0x1100, 0x0100, 0x1000, 1}, {0, 0x0101, 0x1100, 0x1000, 0}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x08, c.x);
    PutU16(kPlayer + 0x82, c.start);
    PutU16(kPlayer + 0x8C, c.limit);
    const auto before = Snapshot();
    Call(addr::M9_TestTravel);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(arc().DL(1), c.answer);
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
    EXPECT_EQ(arc().FA(), 0);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The pair on an event frame: members 1 and 0 as far as objects are free; the key moves on and the
// animation steps in every case.
TEST_F(M9DashTest, ThePairSpawnsAsFarAsObjectsAreFree) {
  const struct {
    uint8_t cue;
    int free;
    uint8_t key;
    size_t allocations;
  } cases[] = {{1, 2, 4, 2}, {1, 1, 4, 2}, {1, 0, 4, 1}, {0, 2, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "free " << c.free << " cue " << int(c.cue));
    free_objects_ = c.free;
    taken_ = 0;
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    PutBytes(kSecondObject, std::vector<uint8_t>(0xC0, 0));
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0xC8, 2);
    PutU16(kPlayer + 0x08, 0x123);
    PutU16(kPlayer + 0x0C, 0x45);
    const auto before = Snapshot();
    Call(addr::M9_SpawnPairOnEvent);
    EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), c.allocations);
    EXPECT_EQ(Called().back(), addr::AnimationStep_Call);
    EXPECT_EQ(U8(kPlayer + 0xC8), c.key);
    for (int i = 0; i < (c.cue ? c.free : 0); ++i) {
      const uint32_t obj = i == 0 ? kObject : kSecondObject;
      EXPECT_EQ(U8(obj + 0x00), 1);
      EXPECT_EQ(U8(obj + 0x20), 0x3A);
      EXPECT_EQ(U8(obj + 0x21), 1 - i);
      EXPECT_EQ(U16(obj + 0x08), 0x123);
      EXPECT_EQ(U16(obj + 0x0C), 0x45);
      EXPECT_EQ(U16(obj + 0x28), uint16_t(kPlayer));
    }
    ExpectOnlyWrote(before, {{kPlayer + 0xC8, 1},
                             {kObject, 0xC0},
                             {kSecondObject, 0xC0},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    if (c.free == 1 && c.cue) EXPECT_EQ(U8(kSecondObject + 0x00), 0);
  }
}

}  // namespace
}  // namespace attacks_m9_dash_test
