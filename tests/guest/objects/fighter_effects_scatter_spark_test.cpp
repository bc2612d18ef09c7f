// The scattered spark: the palette by variant, look byte and owner's side, the random offset pair, and the
// animation that draws frame by frame until its end frame advances the state undrawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

constexpr uint32_t kOffsets = 0x83A3363Cu;
constexpr uint32_t kAnimationsPointer = 0x83B49A74u, kAnimations = 0x40200000u;
constexpr uint32_t kDimmed = kWorkRam + 0x5A1;

class ScatterSparkTest : public FighterEffectsTest {
 protected:
  void SetUp() override {
    FighterEffectsTest::SetUp();
    // Each long is an x word and a y word, so 0xFFFD0004 is (-3, 4). Bits 2 and 3 of the random
    // byte select the long: 0x04 takes the second, and 0xF3, with both bits clear, the first.
    PutWords(kOffsets, {0x00010002u, 0xFFFD0004u, 0x0005FFFAu, 0xFFF90008u});
    PutU32(kAnimationsPointer, kAnimations);
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, random_); });
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kAnimations);
      entry_ = arc().DB(0);
    });
    StubAll({addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch});
  }
  // Leaves the record as a used slot and sets the position and the two bytes that steer the
  // palette. The init test adds the owner, which the animation test does not need.
  void Spark(uint8_t variant, uint8_t look) {
    LeftByPreviousUser();
    PutU8(kObject + 0x21, variant);
    PutU8(kObject + 0x46, look);
    PutU16(kObject + 0x08, 0x100);
    PutU16(kObject + 0x0C, 0x50);
  }
  uint8_t random_ = 0;
  uint8_t entry_ = 0xFF;
};

// For variant 1 with look 0 the owner's side decides, 0x0E for side 1 and 0x0B for side 0. Look
// 0x80 gives 0x0F whatever the side, even for variant 4, which otherwise keeps the leftover 0xEEEE
// and has flag 0.
TEST_F(ScatterSparkTest, InitChoosesThePaletteAndTheOffset) {
  const struct {
    uint8_t variant, look, side, random;
    uint8_t override_flag;
    uint16_t palette;
    int16_t dx, dy;
  } cases[] = {
      {1, 0, 1, 0x00, 1, 0x0E, 1, 2},       {1, 0, 0, 0x04, 1, 0x0B, -3, 4},
      {2, 3, 1, 0x08, 1, 0x0B, 5, -6},      {4, 0, 1, 0x0C, 0, 0xEEEE, -7, 8},  // no override above variant 2
      {4, 0x80, 0, 0xFF, 1, 0x0F, -7, 8},   {0, 0x80, 1, 0xF3, 1, 0x0F, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " look " << int(c.look) << " side "
                                    << int(c.side));
    Spark(c.variant, c.look);
    PutU16(kObject + 0x28, uint16_t(kPlayer));
    PutU8(kPlayer + 0x381, c.side);
    random_ = c.random;
    const auto before = Snapshot();
    RunObject(addr::ScatterSpark_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U8(kObject + 0x13), c.override_flag);
    EXPECT_EQ(U16(kObject + 0x16), c.palette);
    // The offset is added to the position already in the record, so the spark scatters around
    // where it was placed and not around its owner.
    EXPECT_EQ(int16_t(U16(kObject + 0x08)), 0x100 + c.dx);
    EXPECT_EQ(int16_t(U16(kObject + 0x0C)), 0x50 + c.dy);
    EXPECT_EQ(entry_, c.variant);
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The image word's high byte marks the end: 0x8001 ends the state, while 0x0003 does not although
// its low byte is set too. For variant 1 the flag at 0x13 comes out equal to the image's low byte,
// 3 or 0; variant 5 leaves it alone. The dimmed byte turns the drawing word from 0 into 0xE000.
TEST_F(ScatterSparkTest, TheAnimationDrawsUntilItsEndFrame) {
  const struct {
    uint8_t variant, dimmed;
    uint16_t image;
    bool ended;
    uint8_t override_flag;
    uint16_t drawing;
  } cases[] = {
      {1, 0, 0x0003, false, 3, 0},     {1, 1, 0x0000, false, 0, 0xE000}, {5, 0, 0x0003, false, 0x44, 0},
      {1, 0, 0x8001, true, 0x44, 0x1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " image " << c.image);
    Spark(c.variant, 0);
    PutU8(kObject + 0x02, 2);
    // Markers that no running case would produce by itself: 0x44 and 0x1234 survive the end frame,
    // which shows that it returns before touching either field.
    PutU8(kObject + 0x13, 0x44);
    PutU16(kObject + 0x14, c.image);
    PutU16(kObject + 0x50, 0x1234);
    PutU8(kDimmed, c.dimmed);
    const auto before = Snapshot();
    RunObject(addr::ScatterSpark_Animate);
    EXPECT_EQ(U8(kObject + 0x02), c.ended ? 4u : 2u);
    EXPECT_EQ(U8(kObject + 0x13), c.override_flag);
    EXPECT_EQ(U16(kObject + 0x50), c.drawing);
    // The end frame is not drawn, so the spark disappears on the same step that advances its
    // state.
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), c.ended ? 0u : 1u);
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

}  // namespace
