// Effect module E5's main routine: the node feed with its x offset and height step, the display word, and
// the ends with and without a hit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_module_e5_test {

using namespace effect_objects_module_fixture;

constexpr uint32_t kObject = Slot(2);
// The offset, threshold and step are read from guest memory, so SetUp has to supply them; the
// expected heights below follow from its 100 and -12.
constexpr uint32_t kSlotWord = 0x83C19E68u, kXOffset = 0x83A34E44u, kThreshold = 0x8200708Cu, kStep = 0x82000AD4u;

class E5RunTest : public ModuleTest {
 protected:
  // Slot 2 lies at 0x1480 in work RAM, which is the word stored in owner player 1, and its node is
  // at kNodeTable + 4 * 2.
  void SetUp() override {
    ModuleTest::SetUp();
    PutU16(kObject + 0x28, 0x700);
    PutU16(kPlayer1 + 0x1D4, 0x1480);
    PutU8(kObject + 0x01, 1);
    PutU8(kObject + 0x02, 2);
    PutU16(kObject + 0x08, 50);
    PutU16(kObject + 0x0C, 124);
    PutFloat(kXOffset, 8.0f);
    PutFloat(kThreshold, 100.0f);
    PutFloat(kStep, -12.0f);
    PutU32(kNodeTable + 8, 0x4E500000u);
  }
};

TEST_F(E5RunTest, FeedsItsNodeWithTheOffsetAndHeightStepWhileFacingZero) {
  // The fed height is y - 24. At 124 that is 100, which is not above the threshold and stays; at
  // 125 it is 101, so the step of -12 gives 89. With facing 1 neither the x offset nor the step
  // applies, and 200 simply becomes 176.
  struct Case {
    uint8_t facing;
    uint16_t y;
    float fed_x, fed_y;
  } cases[] = {{0, 124, 58.0f, 100.0f}, {0, 125, 58.0f, 89.0f}, {1, 200, 50.0f, 176.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    PutU8(kObject + 0x12, c.facing);
    PutU16(kObject + 0x0C, c.y);
    arc().SetA(6, kObject);
    const auto before = Snapshot();
    RunAt(ga::EffectObjE5_Run, kObject);
    EXPECT_TRUE(before.ChangesOutside({{kObject + 0x13, 1}, {kObject + 0x16, 2}, {kSlotWord, 4},
                                       {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kStackTop - 0x1000, 0x1000}})
                    .empty());
    // The move comes before the feed, so the node is given the position of the current frame.
    EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::CurObj_MoveByOwnTable, ga::HdEffect_Update,
                                                     ga::CurObj_StepAnimation, ga::CurObj_CullAndDispatch}));
    EXPECT_EQ(U32(kSlotWord), 2u);
    EXPECT_EQ(Calls()[1].r6(), 0x4E500000u);
    EXPECT_EQ(Calls()[1].r5(), c.facing);
    EXPECT_FLOAT_EQ(float(Calls()[1].f[0]), c.fed_x);
    EXPECT_FLOAT_EQ(float(Calls()[1].f[1]), c.fed_y);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
  }
}

TEST_F(E5RunTest, TheDisplayWordFollowsTheSideAndTheFrame) {
  // The side matters only on frame 0, where it chooses between 2 and 17. Frames 1 and 3 give 14 on
  // either side.
  struct Case {
    uint8_t side, frame;
    uint16_t display;
  } cases[] = {{0, 0, 2}, {1, 0, 17}, {1, 3, 14}, {0, 1, 14}};
  for (const Case& c : cases) {
    PutU8(kPlayer1 + 0x381, c.side);
    PutU8(kObject + 0x15, c.frame);
    PutU8(kObject + 0x13, 0);
    RunAt(ga::EffectObjE5_Run, kObject);
    EXPECT_EQ(U16(kObject + 0x16), c.display);
    EXPECT_EQ(U8(kObject + 0x13), 1u);
    EXPECT_EQ(arc().A(1), kPlayer1);
  }
}

TEST_F(E5RunTest, AHitMakesAHitObjectAndGoesToRelease) {
  // The pool holds a single object: the first run takes it, and the second run below finds the
  // pool empty.
  pool60_ = {kHitObject};
  PutU16(kObject + 0x2C, 0xFFFF);
  PutU8(kObject + 0x12, 1);
  RunAt(ga::EffectObjE5_Run, kObject);
  // A hit goes straight from 2 to 6 and skips the closing state.
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U8(kHitObject + 0x20), 0x20u);
  EXPECT_EQ(U8(kHitObject + 0x21), 5u);
  EXPECT_EQ(U16(kHitObject + 0x08), 50u);
  EXPECT_EQ(U8(kHitObject + 0x12), 1u);
  EXPECT_EQ(U16(kPlayer1 + 0x1D4), 0u);
  // The pool empty: still to 6, the owner's word kept.
  PutU8(kObject + 0x02, 2);
  PutU16(kPlayer1 + 0x1D4, 0x1480);
  RunAt(ga::EffectObjE5_Run, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  // The owner's word is cleared only together with a successful allocation, unlike in E7, where it
  // is cleared either way.
  EXPECT_EQ(U16(kPlayer1 + 0x1D4), 0x1480u);
}

TEST_F(E5RunTest, OtherEndsGoToClose) {
  for (const auto& [visible, result] : std::vector<std::pair<uint8_t, uint16_t>>{{0, 0x100}, {1, 0xFFFE}}) {
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x01, visible);
    PutU16(kObject + 0x2C, result);
    RunAt(ga::EffectObjE5_Run, kObject);
    EXPECT_EQ(U8(kObject + 0x02), 4u);
    EXPECT_TRUE(Calls().empty());
    // FR holds the result plus one, which is zero just for a hit (0xFFFF). Here 0x100 gives 257
    // and 0xFFFE gives -1, so both take the way to closing.
    EXPECT_EQ(arc().FR(), int32_t(int16_t(result + 1)));
  }
}

}  // namespace effect_objects_module_e5_test
