// Effect module E10, the owner-following effect: its place from the owner's pose, its owner's end, the hit
// restart and pause pattern, and the node feed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_module_e10_test {

using namespace effect_objects_module_fixture;

// Checks an effect object that rides on its owner: a run places it from the owner's position and
// pose, feeds that place to the native node, then steps and culls the object. The state at +0x02
// is 2 while following, 4 to close and 6 to release. SetUp leaves a following object in slot 1,
// and the tests then disturb a few fields to force a restart, an end or a pause.
constexpr uint32_t kObject = Slot(1);
constexpr uint32_t kSlotWord = 0x83C19EBCu, kXOffset = 0x83A34EE8u, kPose = 0x83A34EECu, kListPointer = 0x83A4F6C8u;

class FollowerTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    PutU16(kObject + 0x28, 0x700);
    PutU16(kPlayer1 + 0x08, 300);
    PutU16(kPlayer1 + 0x0C, 100);
    for (uint32_t i = 0; i < 4; ++i) {
      // Entry i holds the pair (30 + i, 5 + i), so the resulting place shows which pose was read:
      // pose 2 gives (32, 7).
      PutU16(kPose + 4 * i, uint16_t(30 + i));
      PutU16(kPose + 4 * i + 2, uint16_t(5 + i));
    }
    PutFloat(kXOffset, -3.0f);
    PutU32(kListPointer, 0x4B100000u);
    PutU32(kNodeTable + 4, 0x4E100000u);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x4F, 4);
  }
};

TEST_F(FollowerTest, TakesItsPlaceFromTheOwnersPose) {
  PutU8(kPlayer1 + 0x15, 2);
  PutU8(kObject + 0x12, 1);
  const auto before = Snapshot();
  RunAt(ga::EffectObjE10_Run, kObject);
  EXPECT_EQ(int16_t(U16(kObject + 0x08)), 300 - 32);
  EXPECT_EQ(int16_t(U16(kObject + 0x0C)), 100 + 7);
  EXPECT_EQ(U32(kSlotWord), 1u);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::HdEffect_Update, ga::CurObj_StepAnimation, ga::CurObj_CullAndDispatch}));
  EXPECT_EQ(Calls()[0].r6(), 0x4E100000u);
  EXPECT_EQ(Calls()[0].r5(), 1u);
  EXPECT_FLOAT_EQ(float(Calls()[0].f[0]), 268.0f) << "no offset while facing";
  EXPECT_FLOAT_EQ(float(Calls()[0].f[1]), 107.0f - 24.0f);
  EXPECT_TRUE(before.ChangesOutside({{kObject + 0x08, 2}, {kObject + 0x0C, 2}, {kSlotWord, 4},
                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kStackTop - 0x1000, 0x1000}})
                  .empty());
  // Facing 0 adds the pose's x, 300 + 32 = 332, and the -3 offset reaches the node alone, giving
  // 329.
  PutU8(kObject + 0x12, 0);
  RunAt(ga::EffectObjE10_Run, kObject);
  EXPECT_FLOAT_EQ(float(Calls()[0].f[0]), 332.0f - 3.0f) << "the offset while facing 0";
}

TEST_F(FollowerTest, AHitRestartsWithTheSecondAnimation) {
  PutU16(kObject + 0x2C, 0xFFFF);
  RunAt(ga::EffectObjE10_Run, kObject);
  EXPECT_EQ(U16(kObject + 0x2C), 0u);
  EXPECT_EQ(U8(kObject + 0x02), 2u);
  // The restart adds one call to a plain run's three and must come first.
  ASSERT_EQ(Calls().size(), 4u);
  EXPECT_EQ(Calls()[0].target, ga::CurObj_StartAnimationFromList);
  EXPECT_EQ(Calls()[0].a[0], 0x4B100000u);
  EXPECT_EQ(Calls()[0].d[0], 1u);
}

TEST_F(FollowerTest, TheOwnersEndGoesToCloseOrWithAHitMarkToRelease) {
  PutU16(kPlayer1 + 0x1D4, 0x1340);
  PutU8(kPlayer1 + 0x63, 1);
  PutU16(kObject + 0x2C, 0xFFFE);
  RunAt(ga::EffectObjE10_Run, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 4u);
  EXPECT_EQ(U16(kPlayer1 + 0x1D4), 0x1340u);
  EXPECT_TRUE(Calls().empty());
  PutU8(kPlayer1 + 0x63, 0);
  // With 0xFFFF pending, the owner's end wins over the hit restart: the state becomes 6 and the
  // owner's word is cleared.
  PutU8(kPlayer1 + 0x03, 14);
  PutU8(kObject + 0x02, 2);
  PutU16(kObject + 0x2C, 0xFFFF);
  RunAt(ga::EffectObjE10_Run, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U16(kPlayer1 + 0x1D4), 0u);
  EXPECT_TRUE(Calls().empty()) << "no animation change";
}

TEST_F(FollowerTest, TheLastFrameIsFedOnceMoreThenEnds) {
  // This end mark still lets the node have its update but skips the animation step and the cull.
  PutU16(kObject + 0x14, 0x8000);
  RunAt(ga::EffectObjE10_Run, kObject);
  EXPECT_EQ(CallTargets(), std::vector<uint32_t>{ga::HdEffect_Update});
  EXPECT_EQ(U8(kObject + 0x02), 4u);
}

TEST_F(FollowerTest, APauseOfSixStepsTheAnimationOnlyOnSomeFrames) {
  PutU8(kObject + 0x47, 6);
  std::vector<bool> stepped;
  for (int i = 0; i < 6; ++i) {
    RunAt(ga::EffectObjE10_Run, kObject);
    // Three calls mean the animation stepped. The pause falls from 6 to 0, and the runs that leave
    // 3, 2 and 0 are the ones that step.
    stepped.push_back(CallTargets().size() == 3);
  }
  EXPECT_EQ(stepped, (std::vector<bool>{false, false, true, true, false, true}));
  EXPECT_EQ(U8(kObject + 0x47), 0u);
  EXPECT_EQ(U8(kObject + 0x4D), 0u) << "+0x4F = 4 keeps the attack bytes";
  // With +0x4F at 0, the run that takes the pause from 1 to 0 also writes the attack bytes.
  PutU8(kObject + 0x4F, 0);
  PutU8(kObject + 0x47, 1);
  RunAt(ga::EffectObjE10_Run, kObject);
  EXPECT_EQ(U8(kObject + 0x4D), 1u);
  EXPECT_EQ(U8(kObject + 0x4E), 58u);
  EXPECT_EQ(CallTargets().size(), 3u);
}

}  // namespace effect_objects_module_e10_test
