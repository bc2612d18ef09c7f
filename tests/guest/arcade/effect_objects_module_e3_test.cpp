// Effect module E3, the anchored effect: following its anchor or travelling once detached, the owner's end,
// the hit animation, the node feed, and the node removal of its close and release.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_module_e3_test {

using namespace effect_objects_module_fixture;

constexpr uint32_t kObject = Slot(3);
// The detach flags are one byte per side: kDetach for side 0 and kDetach + 1 for side 1. Player 2
// is put on side 1 through its byte at +0x381, so these tests watch the second byte.
constexpr uint32_t kSlotWord = 0x83C19E38u, kDetach = 0x83C19E3Cu, kXOffset = 0x83C19E50u;
constexpr uint32_t kAnchors = 0x83A34E04u, kListPointer = 0x83A4F5CCu;

class AnchoredEffectTest : public ModuleTest {
 protected:
  // The owner stands at (200, 150). Anchor i is a pair of words, x = 10 + i and y = -(20 + i), so
  // a position read back tells which of the seven entries was used. The object is in slot 3, hence
  // its node at kNodeTable + 4 * 3.
  void SetUp() override {
    ModuleTest::SetUp();
    PutU16(kObject + 0x28, 0xB00);
    PutU8(kPlayer2 + 0x381, 1);
    PutU16(kPlayer2 + 0x08, 200);
    PutU16(kPlayer2 + 0x0C, 150);
    for (uint32_t i = 0; i < 7; ++i) {
      PutU16(kAnchors + 4 * i, uint16_t(10 + i));
      PutU16(kAnchors + 4 * i + 2, uint16_t(-int(20 + i)));
    }
    PutU32(kListPointer, 0x4B000000u);
    PutFloat(kXOffset, 6.5f);
    PutU8(kObject + 0x02, 2);
    PutU16(kObject + 0x2C, 0);
    PutU32(kNodeTable + 12, 0x4E000000u);
    // An impossible slot number, so that the 3 expected later can only come from the routine's own
    // write.
    PutU32(kSlotWord, 0xFFFFFFFFu);
  }
};

TEST_F(AnchoredEffectTest, FollowsItsAnchorAndFeedsItsNode) {
  // The owner's byte at +0x15 is the anchor index: entry 2 is (12, -22), which puts the object at
  // (212, 128).
  PutU8(kPlayer2 + 0x15, 2);
  PutU8(kObject + 0x12, 0);
  const auto before = Snapshot();
  RunAt(ga::AnchoredEffect_Run, kObject);
  EXPECT_EQ(int16_t(U16(kObject + 0x08)), 200 + 12);
  EXPECT_EQ(int16_t(U16(kObject + 0x0C)), 150 - 22);
  EXPECT_EQ(U8(kObject + 0x02), 2u);
  EXPECT_EQ(U32(kSlotWord), 3u);
  EXPECT_EQ(U8(kDetach + 1), 0u) << "no detach flag without the rules";
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::HdEffect_Update, ga::CurObj_StepAnimation, ga::CurObj_CullAndDispatch}));
  const auto& feed = Calls()[0];
  EXPECT_EQ(feed.r6(), 0x4E000000u);
  EXPECT_EQ(feed.r5(), 0u);
  // The node gets a shifted copy of the position: x plus the 6.5 offset, and y less 24, so 128
  // becomes 104. The object's own words stay at 212 and 128.
  EXPECT_FLOAT_EQ(float(feed.f[0]), 212.0f + 6.5f);
  EXPECT_FLOAT_EQ(float(feed.f[1]), 128.0f - 24.0f);
  EXPECT_EQ(arc().A(4), kPlayer2);
  // The detach flags are left out of this list, so without the rules neither side's flag may
  // change.
  EXPECT_TRUE(before.ChangesOutside({{kObject + 0x08, 2}, {kObject + 0x0C, 2}, {kSlotWord, 4},
                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kStackTop - 0x1000, 0x1000}})
                  .empty());
}

TEST_F(AnchoredEffectTest, AFacingObjectMirrorsTheAnchorAndFeedsItsOwnX) {
  PutU8(kPlayer2 + 0x15, 1);
  PutU8(kObject + 0x12, 1);
  RunAt(ga::AnchoredEffect_Run, kObject);
  // Facing turns the sign of the anchor's x: entry 1 is subtracted, 200 - 11 = 189. The 6.5 offset
  // is left out of the feed in this case.
  EXPECT_EQ(int16_t(U16(kObject + 0x08)), 200 - 11);
  EXPECT_FLOAT_EQ(float(Calls()[0].f[0]), 189.0f);
  EXPECT_EQ(Calls()[0].r5(), 1u);
}

// Detaching takes two things together: the side's flag, set while the object is placed at its
// anchor under the rules, and an owner index that has reached 4. Index 3 only sets the flag.
TEST_F(AnchoredEffectTest, UnderTheRulesItDetachesFromFrameIndexFour) {
  PutU8(kRuleSetByte, 1);
  PutU8(kPlayer2 + 0x15, 3);
  RunAt(ga::AnchoredEffect_Run, kObject);
  EXPECT_EQ(U8(kDetach + 1), 1u) << "placed at its anchor under the rules";
  EXPECT_EQ(int16_t(U16(kObject + 0x08)), 200 + 13);
  PutU8(kPlayer2 + 0x15, 4);
  RunAt(ga::AnchoredEffect_Run, kObject);
  EXPECT_EQ(CallTargets()[0], ga::CurObj_MoveByOwnTable);
  // The move routine is a stub that moves nothing, so x stays at 213. Following the anchor would
  // have given 214.
  EXPECT_EQ(int16_t(U16(kObject + 0x08)), 200 + 13) << "travelling by its table, not by the anchor";
  // The index is still 4, but with the flag gone the object goes back to entry 4, at 200 + 14.
  PutU8(kDetach + 1, 0);
  RunAt(ga::AnchoredEffect_Run, kObject);
  EXPECT_EQ(CallTargets()[0], ga::HdEffect_Update) << "a clear side flag keeps it at its anchor";
  EXPECT_EQ(int16_t(U16(kObject + 0x08)), 200 + 14);
}

TEST_F(AnchoredEffectTest, TheOwnersStateEndsIt) {
  struct Case {
    const char* what;
    uint32_t field;
    uint16_t value;
    bool word;
  } cases[] = {{"negative result", 0x2C, 0xFFFF, true}, {"closing", 0x02, 4, false},
               {"sub-state 14", 0x03, 14, false}, {"catch", 0x63, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All four fields are reset on each pass, so that one condition alone ends the object.
    PutU16(kPlayer2 + 0x2C, 0);
    PutU8(kPlayer2 + 0x02, 2);
    PutU8(kPlayer2 + 0x03, 0);
    PutU8(kPlayer2 + 0x63, 0);
    if (c.word) PutU16(kPlayer2 + c.field, c.value); else PutU8(kPlayer2 + c.field, uint8_t(c.value));
    PutU8(kObject + 0x02, 2);
    // 0xFFFF would normally start the hit animation. The empty call list shows that the owner's
    // state is checked first and wins, and the result becomes 0xFFFE.
    PutU16(kObject + 0x2C, 0xFFFF);  // hit in the same frame
    RunAt(ga::AnchoredEffect_Run, kObject);
    EXPECT_EQ(U8(kObject + 0x02), 4u);
    EXPECT_EQ(U16(kObject + 0x2C), 0xFFFEu);
    EXPECT_EQ(CallTargets(), std::vector<uint32_t>{});
  }
}

TEST_F(AnchoredEffectTest, AHitStartsItsHitAnimationAndGoesOn) {
  // Strengths 0 and 4 use list entry 6, while 6 and 10 use entry 7.
  for (const auto& [strength, entry] : std::vector<std::pair<uint8_t, uint8_t>>{{0, 6}, {4, 6}, {6, 7}, {10, 7}}) {
    SCOPED_TRACE(int(strength));
    PutU8(kObject + 0x21, strength);
    PutU16(kObject + 0x2C, 0xFFFF);
    RunAt(ga::AnchoredEffect_Run, kObject);
    // The result goes back to zero, otherwise the same hit would start the animation again on the
    // next run.
    EXPECT_EQ(U16(kObject + 0x2C), 0u);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    // The animation start comes on top of the three calls of a normal frame, so a hit costs the
    // object no movement or drawing step.
    ASSERT_EQ(Calls().size(), 4u);
    EXPECT_EQ(Calls()[0].target, ga::CurObj_StartAnimationFromList);
    EXPECT_EQ(Calls()[0].a[0], 0x4B000000u);
    EXPECT_EQ(uint8_t(Calls()[0].d[0]), entry);
  }
}

TEST_F(AnchoredEffectTest, TheEndFrameEndsItWithoutAFeed) {
  // The top bit of the word at +0x14 marks the last frame of an animation; the low byte is the
  // frame number.
  PutU16(kObject + 0x14, 0x8001);
  RunAt(ga::AnchoredEffect_Run, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 4u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AnchoredEffectTest, CloseRemovesTheNodeAndClearsTheOwnersWords) {
  PutU8(kObject + 0x02, 4);
  PutU16(kPlayer2 + 0x1D4, 0x1480);
  // Both sides' flags are set, to show that only the owner's side is cleared.
  PutU8(kDetach + 1, 1);
  PutU8(kDetach, 1);
  RunAt(ga::AnchoredEffect_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U16(kPlayer2 + 0x1D4), 0u);
  EXPECT_EQ(U8(kDetach + 1), 0u);
  EXPECT_EQ(U8(kDetach), 1u) << "the other side's flag stays";
  EXPECT_EQ(U32(kSlotWord), 3u);
  EXPECT_EQ(U32(kNodeTable + 12), 0u);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::NetMatch_PresentationGate, ga::EmitterGroup_Stop}));
  EXPECT_EQ(Calls()[1].r3(), kEffectScene);
  EXPECT_EQ(Calls()[1].r4(), 0x4E000000u);
}

// The gate guards only the node work. The state still goes from 4 to 6 and the object is still
// freed, while the table entry keeps its value and no stop call is made.
TEST_F(AnchoredEffectTest, WithTheGateClosedCloseAndReleaseKeepTheNode) {
  gate_ = 0;
  PutU8(kObject + 0x02, 4);
  RunAt(ga::AnchoredEffect_Close, kObject);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U32(kNodeTable + 12), 0x4E000000u);
  RunAt(ga::AnchoredEffect_Release, kObject);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::NetMatch_PresentationGate, ga::Obj_FreeToList5C3}));
  EXPECT_EQ(U32(kNodeTable + 12), 0x4E000000u);
}

TEST_F(AnchoredEffectTest, ReleaseRemovesTheNodeAndFreesTheObject) {
  RunAt(ga::AnchoredEffect_Release, kObject);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::NetMatch_PresentationGate, ga::EmitterGroup_Stop, ga::Obj_FreeToList5C3}));
  EXPECT_EQ(U32(kNodeTable + 12), 0u);
  // An empty table entry means there is nothing to stop, so the emitter call drops out and the
  // object is freed all the same.
  PutU32(kNodeTable + 12, 0);
  RunAt(ga::AnchoredEffect_Release, kObject);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::NetMatch_PresentationGate, ga::Obj_FreeToList5C3})) << "no node";
}

}  // namespace effect_objects_module_e3_test
