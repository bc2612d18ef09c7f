// The path effect: the three spawners' fields, the start by variant with the delay, and the walk along the
// path: mirrored x steps, the anchor following the creator, the animation by background, the quiet step and
// the end of the path.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

// The state byte +0x02 picks from the first table in steps of two, 0 for the start and 2 for the
// walk. The second is a table of four single bytes, indexed by the creator's byte +0x1FD.
constexpr uint32_t kStateTable = 0x83A33718u, kDelays = 0x83A33728u;
constexpr uint32_t kFixedPathPointer = 0x83B4B63Cu, kFollowingPathPointer = 0x83B4B640u;
constexpr uint32_t kAnimationsPointer = 0x83B4B644u, kBackground1AnimationsPointer = 0x83B4B648u;
constexpr uint32_t kFixedPath = 0x40200000u, kFollowingPath = 0x40200100u;
constexpr uint32_t kAnimations = 0x40200200u, kBackground1Animations = 0x40200300u;
constexpr uint32_t kBackground = kWorkRam + 0x480;

// Paths, animation lists and delays are synthetic and reached through the same pointer words the
// routines read. `started_` records each animation start as a pair of list address and entry,
// which shows which of the two lists was chosen.
class PathEffectTest : public FighterEffectsTest {
 protected:
  void SetUp() override {
    FighterEffectsTest::SetUp();
    PutWords(kStateTable, {addr::PathEffect_Start, addr::PathEffect_Follow});
    PutBytes(kDelays, {3, 1, 0, 9});
    PutU32(kFixedPathPointer, kFixedPath);
    PutU32(kFollowingPathPointer, kFollowingPath);
    PutU32(kAnimationsPointer, kAnimations);
    PutU32(kBackground1AnimationsPointer, kBackground1Animations);
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      started_.push_back({arc().A(0), arc().DB(0)});
    });
    Stub(addr::CurObj_CullAndDispatch);
    // The creator, a player.
    PutU16(kPlayer + 0x08, 0x100);
    PutU16(kPlayer + 0x0C, 0x40);
    PutU8(kPlayer + 0x12, 1);
  }
  void Spawn(uint32_t spawner) {
    LeftByPreviousUser();
    arc().SetA(6, kPlayer);
    Call(spawner);
    arc().SetA(6, kObject);
  }
  std::vector<std::pair<uint32_t, uint8_t>> started_;
};

// The 0xEE fill shows which fields a spawner leaves alone. The fixed one copies the creator's
// position and stores no link; the other two store the link 0x0700 and no position. Palettes come
// from the tint for the fixed one, 1 giving 15 and 2 giving 6, and from a move of 0x2A for the
// delayed one. The third ignores both and sets no delay.
TEST_F(PathEffectTest, SpawnersSetTheirVariantsFields) {
  const struct {
    uint32_t spawner;
    uint8_t tint, move, delay_index;
    uint8_t variant, override_flag;
    uint16_t palette, link, x;
    uint8_t delay;
  } cases[] = {
      {addr::SpawnObjectType35Fixed, 0, 0, 0, 0, 0, 0xEEEE, 0xEEEE, 0x100, 0xEE},
      {addr::SpawnObjectType35Fixed, 1, 0, 0, 0, 1, 15, 0xEEEE, 0x100, 0xEE},
      {addr::SpawnObjectType35Fixed, 2, 0, 0, 0, 1, 6, 0xEEEE, 0x100, 0xEE},
      {addr::SpawnObjectType35Delayed, 0, 0, 1, 1, 0, 0xEEEE, 0x0700, 0xEEEE, 1},
      {addr::SpawnObjectType35Delayed, 0, 0x2A, 3, 1, 1, 15, 0x0700, 0xEEEE, 9},
      {addr::SpawnObjectType35Delayed, 0, 0, 4, 1, 0, 0xEEEE, 0x0700, 0xEEEE, 0x21},     // past the table
      {addr::SpawnObjectType35Delayed, 0, 0, 0xFF, 1, 0, 0xEEEE, 0x0700, 0xEEEE, 0x22},  // below it
      {addr::SpawnObjectType35, 2, 0x2A, 2, 2, 0, 0xEEEE, 0x0700, 0xEEEE, 0xEE},
  };
  PutU8(kDelays + 4, 0x21);  // the bytes around the four delays
  // The index is taken as a signed byte, so 0xFF means -1 and lands here.
  PutU8(kDelays - 1, 0x22);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spawner << " tint " << int(c.tint) << " index " << int(c.delay_index));
    PutU8(kPlayer + 0x190, c.tint);
    PutU8(kPlayer + 0x55, c.move);
    PutU8(kPlayer + 0x1FD, c.delay_index);
    LeftByPreviousUser();
    arc().SetA(6, kPlayer);
    const auto before = Snapshot();
    Call(c.spawner);
    EXPECT_EQ(U8(kObject + 0x00), 1u);
    EXPECT_EQ(U8(kObject + 0x02), 0u);
    EXPECT_EQ(U8(kObject + 0x20), 0x35u);
    EXPECT_EQ(U8(kObject + 0x21), c.variant);
    EXPECT_EQ(U8(kObject + 0x11), 1u);
    EXPECT_EQ(U8(kObject + 0x13), c.override_flag);
    EXPECT_EQ(U16(kObject + 0x16), c.palette);
    EXPECT_EQ(U16(kObject + 0x28), c.link);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(U8(kObject + 0x1A), c.delay);
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    if (c.spawner == addr::SpawnObjectType35) EXPECT_EQ(arc().DW(0), uint16_t(int8_t(c.delay_index)));
  }
}

// The allocator's zero in D0 and in the flag has to reach the caller unchanged, since that is how
// a caller learns that nothing was made.
TEST_F(PathEffectTest, AnEmptyPoolMakesNothing) {
  for (const uint32_t spawner :
       {addr::SpawnObjectType35Fixed, addr::SpawnObjectType35Delayed, addr::SpawnObjectType35}) {
    pool_empty_ = true;
    arc().SetA(6, kPlayer);
    const auto before = Snapshot();
    Call(spawner);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The delay is counted down before it is tested, so 1 starts in the first frame and 3 in the
// third, while 0 wraps round the byte and takes 256. Variants 0 and 2 do not wait. Variant 5 shows
// that other numbers are treated like variant 1.
TEST_F(PathEffectTest, TheStartWaitsForTheDelayByVariant) {
  const struct {
    uint8_t variant, delay;
    int frames;  // frames spent in state 0
    uint32_t path;
  } cases[] = {
      {0, 0, 1, kFixedPath}, {2, 0, 1, kFollowingPath}, {1, 1, 1, kFollowingPath},
      {1, 3, 3, kFollowingPath}, {1, 0, 256, kFollowingPath}, {5, 2, 2, kFollowingPath},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " delay " << int(c.delay));
    LeftByPreviousUser();
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x1A, c.delay);
    PutU16(kObject + 0x08, 0x55);
    PutU16(kObject + 0x0C, 0x66);
    int frames = 0;
    while (U8(kObject + 0x02) == 0 && frames < 1000) {
      RunObject(addr::PathEffect_Dispatch);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U32(kObject + 0x84), c.path);
    // Only variant 0 saves its position as the anchor. The others take theirs from the creator
    // during the walk, so these words keep the fill.
    EXPECT_EQ(U16(kObject + 0x80), c.variant == 0 ? 0x55u : 0xEEEEu);
    EXPECT_EQ(U16(kObject + 0x82), c.variant == 0 ? 0x66u : 0xEEEEu);
  }
}

// Each step is three bytes: x, y and an animation code. Offsets count from the anchor and do not
// add up: y goes 0x42, 0x45, 0x38 from 0x40. At facing 0 the x offset is subtracted, so +4 gives
// 0xFC and -1 gives 0x101. Variant 0 uses its saved anchor (0x20, 0x30) even though a link is
// present.
TEST_F(PathEffectTest, TheWalkFollowsThePathFromTheAnchor) {
  // Steps: (+4, +2) animation 3, (-1, +5) nothing shown, (+8, -8) end.
  PutBytes(kFollowingPath, {4, 2, 3, 0xFF, 5, 0, 8, 0xF8, 0x80});
  const struct {
    uint8_t variant, facing;
    uint16_t background;
    uint32_t animations;
    std::vector<int16_t> x, y;
  } cases[] = {
      {2, 1, 0, kAnimations, {0x104, 0xFF, 0x108}, {0x42, 0x45, 0x38}},
      {2, 0, 1, kBackground1Animations, {0xFC, 0x101, 0xF8}, {0x42, 0x45, 0x38}},
      {0, 1, 0, kAnimations, {0x24, 0x1F, 0x28}, {0x32, 0x35, 0x28}},  // its own anchor stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " facing " << int(c.facing));
    LeftByPreviousUser();
    // Set beforehand so that the quiet step can be seen to clear it.
    PutU8(kObject + 0x01, 1);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x11, c.facing);
    PutU16(kObject + 0x28, 0x700);
    PutU16(kObject + 0x80, 0x20);
    PutU16(kObject + 0x82, 0x30);
    PutU32(kObject + 0x84, kFollowingPath);
    // A background of 1 switches to the second animation list; the path itself is the same.
    PutU16(kBackground, c.background);
    started_.clear();
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE(step);
      const auto before = Snapshot();
      RunObject(addr::PathEffect_Dispatch);
      EXPECT_EQ(int16_t(U16(kObject + 0x08)), c.x[step]);
      EXPECT_EQ(int16_t(U16(kObject + 0x0C)), c.y[step]);
      // The pointer moves on by three bytes in every step, the one carrying the end mark included.
      EXPECT_EQ(U32(kObject + 0x84), kFollowingPath + 3 * uint32_t(step + 1));
      // A code of 0 and the end mark both skip the animation start and the display, yet the
      // position is still updated in those steps.
      const std::vector<uint32_t> called =
          step == 0 ? std::vector<uint32_t>{addr::CurObj_StartAnimationFromList, addr::CurObj_CullAndDispatch}
                    : std::vector<uint32_t>{};
      EXPECT_EQ(Called(), called);
      if (step == 1) EXPECT_EQ(U8(kObject + 0x01), 0u);
      ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    }
    EXPECT_EQ(started_, (std::vector<std::pair<uint32_t, uint8_t>>{{c.animations, 3}}));
    EXPECT_EQ(U8(kObject + 0x02), 4u);  // the end of the path
  }
}

}  // namespace
