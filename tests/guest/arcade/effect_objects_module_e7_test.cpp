// Effect module E7, range-limited travel: the distance and its range, the end by a hit or by leaving the
// window, and the closing routine's per-frame effect while the ending animation plays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_module_e7_test {

using namespace effect_objects_module_fixture;

constexpr uint32_t kObject = Slot(4);
constexpr uint32_t kSlotWord = 0x83C19E90u, kXOffset = 0x83A34E98u, kName = 0x820070CCu, kListPointer = 0x83A4F67Cu;

class RangeTravelTest : public ModuleTest {
 protected:
  // The word at +0x82 is the range, 256 pixels here, and the word at +0x80 is the distance so far.
  // Slot 4 has its node at kNodeTable + 4 * 4.
  void SetUp() override {
    ModuleTest::SetUp();
    PutU16(kObject + 0x28, 0x700);
    PutU16(kPlayer1 + 0x1D4, 0x15C0);
    PutU8(kObject + 0x01, 1);
    PutU8(kObject + 0x02, 2);
    PutU16(kObject + 0x08, 100);
    PutU16(kObject + 0x0C, 90);
    PutU16(kObject + 0x82, 0x0100);
    PutFloat(kXOffset, 10.0f);
    PutU32(kListPointer, 0x4B300000u);
    PutU32(kNodeTable + 16, 0x4E300000u);
    // The move stub moves the object by `step_` pixels.
    Stub(ga::CurObj_MoveByOwnTable, [this](vela::PPCContext&, uint8_t*) {
      PutU16(kObject + 0x08, uint16_t(U16(kObject + 0x08) + step_));
    });
  }
  // Tests change this before a run to choose the direction and length of the move; zero keeps the
  // object in place.
  int16_t step_ = -3;
};

TEST_F(RangeTravelTest, TravelsUpToItsRangeAndFeedsItsNode) {
  // The distance grows by the old x less the new x. A step of -3 from 100 to 97 adds 3, so 0xFD
  // (253) becomes 256, which equals the range and does not yet end the travel.
  PutU16(kObject + 0x80, 0x00FD);
  RunAt(ga::EffectObjE7_Run, kObject);
  EXPECT_EQ(U16(kObject + 0x80), 0x0100u) << "at the range it goes on";
  EXPECT_EQ(U8(kObject + 0x02), 2u);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::CurObj_MoveByOwnTable, ga::CurObj_StepAnimation,
                                                   ga::HdEffect_Update, ga::CurObj_CullAndDispatch}));
  EXPECT_EQ(U32(kSlotWord), 4u);
  EXPECT_EQ(Calls()[2].r6(), 0x4E300000u);
  // The feed uses the position after the move, 97, plus the x offset of 10; the height is 90 - 24.
  EXPECT_FLOAT_EQ(float(Calls()[2].f[0]), 97.0f + 10.0f);
  EXPECT_FLOAT_EQ(float(Calls()[2].f[1]), 66.0f);
}

TEST_F(RangeTravelTest, PastItsRangeItStartsTheEndingAnimation) {
  // Both directions are tried. A step of -1 takes the distance from 256 to 257, and a step of 1
  // takes it from -256 to -257; the size of the distance is compared, so each is one pixel past
  // the range.
  for (const int16_t step : {int16_t(-1), int16_t(1)}) {
    SCOPED_TRACE(step);
    step_ = step;
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x13, 1);
    PutU8(kObject + 0x03, 6);
    PutU16(kPlayer1 + 0x1D4, 0x15C0);
    PutU16(kObject + 0x80, step < 0 ? 0x0100 : uint16_t(-0x0100));
    RunAt(ga::EffectObjE7_Run, kObject);
    EXPECT_EQ(U8(kObject + 0x02), 4u);
    // This byte tells the closing routine that the range ended the travel and that it has an
    // ending animation to play.
    EXPECT_EQ(U8(kObject + 0x84), 1u);
    EXPECT_EQ(U8(kObject + 0x03), 0u);
    EXPECT_EQ(U8(kObject + 0x13), 0u);
    EXPECT_EQ(U16(kPlayer1 + 0x1D4), 0u);
    // The run ends with the animation start, so no node feed or dispatch happens in this frame.
    EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::CurObj_MoveByOwnTable, ga::CurObj_StartAnimationFromList}));
    EXPECT_EQ(Calls()[1].a[0], 0x4B300000u);
    EXPECT_EQ(uint8_t(Calls()[1].d[0]), 3u);
  }
  step_ = 0;
  PutU8(kObject + 0x02, 2);
  // The negative of -32768 does not fit a signed word and stays 0x8000. Compared without a sign it
  // is 32768, above even the largest range used here, 32767.
  PutU16(kObject + 0x80, 0x8000);
  PutU16(kObject + 0x82, 0x7FFF);
  RunAt(ga::EffectObjE7_Run, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 4u) << "-32768 reads as 32768";
}

TEST_F(RangeTravelTest, AHitEndsItWithAHitObjectEvenOutOfSight) {
  pool60_ = {kHitObject};
  // Being out of sight would by itself lead to closing. The hit is looked at first, so the state
  // becomes 6 and not 4.
  PutU8(kObject + 0x01, 0);
  PutU16(kObject + 0x2C, 0xFFFF);
  PutU8(kObject + 0x12, 1);
  // A leftover value, to show that a hit clears the range-end mark.
  PutU8(kObject + 0x84, 7);
  RunAt(ga::EffectObjE7_Run, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U8(kObject + 0x84), 0u);
  EXPECT_EQ(U16(kPlayer1 + 0x1D4), 0u);
  EXPECT_EQ(U8(kHitObject + 0x00), 1u);
  EXPECT_EQ(U8(kHitObject + 0x20), 0x20u);
  EXPECT_EQ(U16(kHitObject + 0x08), 100u);
  EXPECT_EQ(U16(kHitObject + 0x0C), 90u);
  EXPECT_EQ(U8(kHitObject + 0x12), 1u);
  EXPECT_EQ(U8(kHitObject + 0x21), 4u);
  // The move routine is not called on a hit, so the hit object gets the position from before any
  // move, (100, 90).
  EXPECT_EQ(CallTargets(), std::vector<uint32_t>{ga::Obj_Alloc});
  // No free object: still to 6 and the owner's word still cleared.
  PutU8(kObject + 0x02, 2);
  PutU16(kPlayer1 + 0x1D4, 0x15C0);
  RunAt(ga::EffectObjE7_Run, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U16(kPlayer1 + 0x1D4), 0u);
}

TEST_F(RangeTravelTest, LeavingTheWindowOrAnotherEndGoesToClose) {
  for (const auto& [visible, result] : std::vector<std::pair<uint8_t, uint16_t>>{{0, 0x100}, {1, 0xFFFE}}) {
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x01, visible);
    PutU16(kObject + 0x2C, result);
    RunAt(ga::EffectObjE7_Run, kObject);
    EXPECT_EQ(U8(kObject + 0x02), 4u);
    // The mark stays zero, so the closing routine will not play an ending animation for these
    // ends.
    EXPECT_EQ(U8(kObject + 0x84), 0u);
    EXPECT_EQ(CallTargets(), std::vector<uint32_t>{});
  }
}

TEST_F(RangeTravelTest, CloseSpawnsEachFrameWhileTheEndingAnimationPlays) {
  // The spawn stub reports a node, so a detach call is expected after the spawn.
  spawn_node_ = 0x4F000000u;
  PutU8(kObject + 0x02, 4);
  PutU8(kObject + 0x84, 1);
  PutU8(kObject + 0x12, 1);
  RunAt(ga::EffectObjE7_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 4u);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::NetMatch_PresentationGate, ga::HashName, ga::HdEffect_Spawn,
                                                   ga::EffectNode_Detach, ga::EmitterGroup_Stop, ga::CurObj_StepAnimation,
                                                   ga::CurObj_CullAndDispatch}));
  EXPECT_EQ(Calls()[1].r3(), kName);
  const auto& spawn = Calls()[2];
  EXPECT_EQ(spawn.r[4], HashOf(kName));
  EXPECT_EQ(spawn.r6(), 1u);
  // E6 passes 16 in this register for its closing effect; here it is zero.
  EXPECT_EQ(spawn.r[5], 0u);
  EXPECT_FLOAT_EQ(float(spawn.f[0]), 100.0f);
  EXPECT_FLOAT_EQ(float(spawn.f[1]), 66.0f);
  EXPECT_EQ(Calls()[3].r3(), 0x4F000000u);
  // The spawn gets the address of a cell in r3, and that cell must not keep the node once it is
  // detached.
  EXPECT_EQ(U32(spawn.r3()), 0u) << "the cell is cleared after the detach";
  EXPECT_EQ(U32(kNodeTable + 16), 0u);
  // The last frame ends it after the step.
  PutU16(kObject + 0x14, 0x8000);
  spawn_node_ = 0;
  RunAt(ga::EffectObjE7_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  // The last frame still spawns its effect and steps the animation, but is no longer dispatched.
  // The stop call is gone because the first run cleared the node entry, and the detach because the
  // spawn gave no node.
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::NetMatch_PresentationGate, ga::HashName, ga::HdEffect_Spawn,
                                                   ga::CurObj_StepAnimation}));
}

TEST_F(RangeTravelTest, CloseWithoutTheRangeEndOrWithTheGateClosed) {
  PutU8(kObject + 0x02, 4);
  PutU8(kObject + 0x84, 0);
  RunAt(ga::EffectObjE7_Close, kObject);
  // Without the mark one run is enough to move on to release.
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  gate_ = 0;
  PutU32(kNodeTable + 16, 0x4E300000u);
  PutU8(kObject + 0x02, 4);
  PutU8(kObject + 0x84, 1);
  PutU8(kObject + 0x01, 0);
  // A wrong slot number is put in, to show that the routine writes its own slot, 4, even with the
  // gate closed.
  PutU32(kSlotWord, 9);
  RunAt(ga::EffectObjE7_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U32(kSlotWord), 4u);
  EXPECT_EQ(U32(kNodeTable + 16), 0x4E300000u);
  // Out of sight, the object also skips the animation step, so the gate is the only call.
  EXPECT_EQ(CallTargets(), std::vector<uint32_t>{ga::NetMatch_PresentationGate});
}

}  // namespace effect_objects_module_e7_test
