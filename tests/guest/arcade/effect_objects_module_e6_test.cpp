// Effect module E6's closing routine: the effect name by the variant byte, the once-only closing without a
// range end, and the drift through the ending animation after one; with the gate closed nothing is spawned.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_module_e6_test {

using namespace effect_objects_module_fixture;

constexpr uint32_t kObject = Slot(7);
constexpr uint32_t kSlotWord = 0x83C19E7Cu, kName = 0x820070A0u, kVariantName = 0x820070B4u;

class E6CloseTest : public ModuleTest {
 protected:
  // The object starts in closing state 4, in sight, in slot 7 with its node at kNodeTable + 4 * 7.
  // The x of -20 checks that the position is read as a signed word.
  void SetUp() override {
    ModuleTest::SetUp();
    PutU16(kObject + 0x28, 0xB00);
    PutU16(kPlayer2 + 0x1D4, 0x17C0);
    PutU8(kObject + 0x01, 1);
    PutU8(kObject + 0x02, 4);
    PutU16(kObject + 0x08, uint16_t(-20));
    PutU16(kObject + 0x0C, 100);
    PutU32(kNodeTable + 28, 0x4E700000u);
  }
};

TEST_F(E6CloseTest, WithoutARangeEndItSpawnsOnceAndMovesOn) {
  const auto before = Snapshot();
  RunAt(ga::EffectObjE6_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U16(kPlayer2 + 0x1D4), 0u);
  EXPECT_EQ(U32(kSlotWord), 7u);
  EXPECT_EQ(U32(kNodeTable + 28), 0u);
  // The closing effect is spawned before the object's own node is stopped. No detach call follows
  // the spawn here, as it does in the later test that sets spawn_node_.
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::NetMatch_PresentationGate, ga::HashName, ga::HdEffect_Spawn,
                                                   ga::EmitterGroup_Stop}));
  const auto& spawn = Calls()[2];
  EXPECT_EQ(spawn.r[4], HashOf(kName));
  EXPECT_EQ(spawn.r[5], 16u) << "r8: the closing effect sits 16 pixels off";
  EXPECT_FLOAT_EQ(float(spawn.f[0]), -20.0f);
  // The spawn height is y less 24, so 100 gives 76.
  EXPECT_FLOAT_EQ(float(spawn.f[1]), 76.0f);
  EXPECT_EQ(Calls()[3].r4(), 0x4E700000u);
  EXPECT_TRUE(before.ChangesOutside({{kObject + 0x02, 1}, {kPlayer2 + 0x1D4, 2}, {kSlotWord, 4}, {kNodeTable + 28, 4},
                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kStackTop - 0x1000, 0x1000}})
                  .empty());
}

TEST_F(E6CloseTest, TheVariantByteChoosesTheName) {
  // 0x80 and 0x01 still give the plain name, so the choice is neither a sign test nor a test for
  // non-zero; 0xFF is the value that selects the variant.
  for (const auto& [variant, name] : std::vector<std::pair<uint8_t, uint32_t>>{{0xFF, kVariantName}, {0x80, kName}, {0x01, kName}}) {
    SCOPED_TRACE(int(variant));
    // Each closing run here moves the state on to 6, so it is put back to 4 for the next pass.
    PutU8(kObject + 0x02, 4);
    PutU8(kObject + 0x46, variant);
    RunAt(ga::EffectObjE6_Close, kObject);
    EXPECT_EQ(Calls()[1].r3(), name);
  }
}

TEST_F(E6CloseTest, AfterTheRangeEndItDriftsThroughItsEndingAnimation) {
  // The byte at +0x82 marks that the range has ended. With it set, closing takes many frames: the
  // state stays at 4 and the owner's word is kept while the animation runs.
  PutU8(kObject + 0x82, 1);
  spawn_node_ = 0x4F100000u;
  RunAt(ga::EffectObjE6_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 4u);
  EXPECT_EQ(U16(kPlayer2 + 0x1D4), 0x17C0u);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::NetMatch_PresentationGate, ga::HashName, ga::HdEffect_Spawn,
                                                   ga::EffectNode_Detach, ga::EmitterGroup_Stop, ga::CurObj_MoveByOwnTable,
                                                   ga::CurObj_StepAnimation, ga::CurObj_CullAndDispatch}));
  PutU16(kObject + 0x14, 0x8002);
  RunAt(ga::EffectObjE6_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u) << "the last frame";
  // FR is left with the frame word sign-extended, here -32766. Its top bit is what ends the
  // animation.
  EXPECT_EQ(arc().FR(), int32_t(int16_t(0x8002)));
  EXPECT_EQ(arc().FA(), 0);
  PutU16(kObject + 0x14, 0);
  PutU8(kObject + 0x02, 4);
  PutU8(kObject + 0x01, 0);
  RunAt(ga::EffectObjE6_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u) << "out of sight";
  // The run stops after the spawn part: the move, animation and dispatch calls are skipped for an
  // object out of sight. No stop call follows either, as the first run already removed the node.
  EXPECT_EQ(CallTargets().back(), ga::EffectNode_Detach);
}

TEST_F(E6CloseTest, TheClosedGateSpawnsNothingAndKeepsTheNode) {
  gate_ = 0;
  RunAt(ga::EffectObjE6_Close, kObject);
  // With the gate closed not even the name is hashed. The state and the owner's word still change,
  // so the object cannot get stuck in closing.
  EXPECT_EQ(CallTargets(), std::vector<uint32_t>{ga::NetMatch_PresentationGate});
  EXPECT_EQ(U32(kNodeTable + 28), 0x4E700000u);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U16(kPlayer2 + 0x1D4), 0u);
}

}  // namespace effect_objects_module_e6_test
