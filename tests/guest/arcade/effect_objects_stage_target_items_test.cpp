// The target items: init, the hit and knock checks of the run routine, the gaps to the players, and each
// sub-state's motion and hand-over, with the animation, drawing, randomness and pool as stubs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_stage_target_items_test {

using namespace effect_objects_module_fixture;

// Follows a target item through its life by calling its routines one at a time on a hand-built
// object. Byte +0x02 selects the stage: 2 runs the item, 4 bursts it and 6 recycles it back to 2.
// While it runs, byte +0x03 moves through entering, walking in, dropping, bouncing, a last hop and
// walking off, in steps of 2. A hit can interrupt that path from TargetItem_Run. Positions and
// speeds are 16.16 fixed point with y growing upwards, and the hit words, speeds and sub-state
// routines come from tables that SetUp fills.
constexpr uint32_t kItem = kWorkRam + 0x1900 + 2 * 192;
constexpr uint32_t kHitWords = 0x83A34CFCu, kWalkSpeeds = 0x83A34D1Cu, kThrowSpeeds = 0x83A34D20u;
constexpr uint32_t kBounceSpeeds = 0x83A34D30u, kSubStates = 0x83A34D38u;
constexpr uint32_t kTriggerCounter = 0x83C19EFFu, kThrown = 0x83C19E00u;

class TargetItemTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    for (uint32_t i = 0; i < 16; ++i) PutU16(kHitWords + 2 * i, uint16_t(0x0100 + i));
    PutU16(kWalkSpeeds, uint16_t(-4));
    PutU16(kWalkSpeeds + 2, 4);
    // In 16.16 these are 1.0, 1.5, -1.0 and -1.5. Byte +0x21 (0 or 2) picks the pair and a random
    // bit the entry within it.
    PutWords(kThrowSpeeds, {0x00010000u, 0x00018000u, 0xFFFF0000u, 0xFFFE8000u});
    PutWords(kBounceSpeeds, {0xFFFF8000u, 0x00008000u});
    // One stub per sub-state, 0x100 apart: sub-state 4 is entry 2 and shows up as 0x82600200.
    for (uint32_t i = 0; i < 6; ++i) {
      PutU32(kSubStates + 4 * i, 0x82600000u + 0x100 * i);
      Stub(0x82600000u + 0x100 * i);
    }
  }
  // Writes y as one long: the whole pixels are the upper word, which is what a 16-bit read at
  // +0x0C returns, and the fraction is the lower word.
  void Y(uint16_t pixels, uint16_t fraction = 0) { PutU32(kItem + 0x0C, uint32_t(pixels) << 16 | fraction); }
};

// Init gives +0x2C and +0x2E the same hit word. Run compares the two, so a new item does not count
// as hit on its first frame.
TEST_F(TargetItemTest, InitClearsItsMotionAndPicksAHitWord) {
  PutU8(kItem + 0x02, 0);
  // Filled with a non-zero pattern so that the clearing by Init can be seen.
  for (uint32_t i = 0; i < 16; ++i) PutU8(kItem + 0x80 + i, 0xEE);
  PutU8(kItem + 0x12, 1);
  random_ = {0x27};
  RunAt(ga::TargetItem_Init, kItem);
  EXPECT_EQ(U8(kItem + 0x02), 2u);
  EXPECT_EQ(Bytes(kItem + 0x80, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(U16(kItem + 0x98), 0x100u);
  EXPECT_EQ(U16(kItem + 0x9A), 0x100u);
  EXPECT_EQ(U8(kItem + 0x12), 0u);
  EXPECT_EQ(U16(kItem + 0x2C), 0x0103u) << "random 0x27 & 0x1E = 6: word 3";
  EXPECT_EQ(U16(kItem + 0x2E), 0x0103u);
}

TEST_F(TargetItemTest, RunFinishesAHitItemAndKnocksAChangedOne) {
  PutU8(kItem + 0x02, 2);
  // A negative hit word finishes the item: the stage goes to 4 and the word is cleared. No
  // sub-state routine runs in that frame, yet the item is still drawn.
  PutU16(kItem + 0x2C, 0xFFFF);
  PutU8(kItem + 0x54, 1);
  RunAt(ga::TargetItem_Run, kItem);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::CurObj_TypeRoutine47, ga::CurObj_RunWhenPlayersIdle,
                                                   ga::CurObj_CullAndDispatch}));
  EXPECT_EQ(U8(kItem + 0x02), 4u);
  EXPECT_EQ(U16(kItem + 0x2C), 0u);
  EXPECT_EQ(U8(kItem + 0x12), 1u);
  EXPECT_EQ(U8(kItem + 0x11), 1u);
  // A changed, non-negative hit word knocks the item.
  struct Case {
    uint8_t sub_state, side;
    uint8_t new_sub_state, facing;
    uint16_t speed;
    uint32_t rise;
  } cases[] = {{10, 1, 8, 0, 2, 0x30000}, {2, 0, 6, 1, uint16_t(-2), 0x40000}, {8, 1, 8, 0, 2, 0x30000}};
  // An item in sub-state 8 or 10 goes to 8 with a rise of 3.0, while one in sub-state 2 goes to 6
  // with a rise of 4.0. It flies away from the hit side: side 1 gives speed 2 and facing 0, side 0
  // gives speed -2 and facing 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.sub_state));
    PutU8(kItem + 0x02, 2);
    PutU8(kItem + 0x03, c.sub_state);
    PutU8(kItem + 0x04, 0);
    PutU8(kItem + 0x54, c.side);
    PutU16(kItem + 0x2C, 0x0105);
    PutU16(kItem + 0x2E, 0x0101);
    RunAt(ga::TargetItem_Run, kItem);
    // The new word is copied over the old one, so one hit knocks the item only once.
    EXPECT_EQ(U16(kItem + 0x2E), 0x0105u);
    EXPECT_EQ(U8(kItem + 0x03), c.new_sub_state);
    // For sub-state 6 the step byte starts at 2, the value that Bounce otherwise sets itself once
    // the item falls and can be hit.
    EXPECT_EQ(U8(kItem + 0x04), c.new_sub_state == 6 ? 2u : 0u);
    EXPECT_EQ(U8(kItem + 0x12), c.facing);
    EXPECT_EQ(U16(kItem + 0x9E), c.speed);
    EXPECT_EQ(U32(kItem + 0x90), c.rise);
    // The acceleration is -0.25 pixels per frame, added to the velocity by
    // TargetItem_ApplyGravity.
    EXPECT_EQ(U32(kItem + 0x94), 0xFFFFC000u);
    EXPECT_EQ(CallTargets().back(), ga::CurObj_CullAndDispatch);
  }
}

TEST_F(TargetItemTest, RunMeasuresTheGapsThenRunsTheSubState) {
  PutU8(kItem + 0x00, 1);
  PutU8(kItem + 0x02, 2);
  PutU8(kItem + 0x03, 4);
  // Equal hit words mean no knock, so Run goes on to the gaps and the sub-state routine. That
  // routine does its own drawing, which is why no draw call follows here.
  PutU16(kItem + 0x2C, 0x0101);
  PutU16(kItem + 0x2E, 0x0101);
  PutU16(kItem + 0x08, 200);
  PutU8(kPlayer1, 1);
  PutU16(kPlayer1 + 0x08, 100);
  PutU16(kItem + 0x9A, 0x4444);
  arc().SetA(6, kItem);
  const auto before = Snapshot();
  RunAt(ga::TargetItem_Run, kItem);
  EXPECT_TRUE(before.ChangesOutside({{kItem + 0x98, 2}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                     {kStackTop - 0x1000, 0x1000}})
                  .empty());
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::CurObj_TypeRoutine47, ga::CurObj_RunWhenPlayersIdle, 0x82600200u}));
  // The distance is 200 - 100 = 100, less the 24 pixels that count as touching.
  EXPECT_EQ(U16(kItem + 0x98), 76u);
  EXPECT_EQ(U16(kItem + 0x9A), 0x4444u) << "an inactive player's gap keeps its value";
  // With +0x00 at 2 both gaps go to 0x100, including the one for the inactive player that was left
  // alone before.
  PutU8(kItem + 0x00, 2);
  RunAt(ga::TargetItem_Run, kItem);
  EXPECT_EQ(U16(kItem + 0x98), 0x100u) << "a waiting item";
  EXPECT_EQ(U16(kItem + 0x9A), 0x100u);
}

// The gap is the absolute distance minus 24, and never less than 0. A player at 125 is 25 away and
// gives 1; one at -100 is 200 away and gives 176.
TEST_F(TargetItemTest, TheGapToAPlayerIsZeroWithin24Pixels) {
  PutU16(kItem + 0x08, 100);
  struct Case {
    int16_t player_x;
    uint16_t gap;
  } cases[] = {{124, 0}, {76, 0}, {110, 0}, {125, 1}, {20, 56}, {-100, 176}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player_x);
    PutU16(kPlayer2 + 0x08, uint16_t(c.player_x));
    // The upper half is filled beforehand so that the check of the whole register means something.
    // That check covers only x 110, which lies inside the 24 pixels; the two positions exactly on
    // the edge are left out.
    arc().SetDL(0, 0xABCD0000u);
    arc().SetA(1, kPlayer2);
    RunAt(ga::TargetItem_GapToPlayer, kItem);
    EXPECT_EQ(arc().DW(0), c.gap);
    EXPECT_EQ(arc().FR(), int32_t(c.gap));
    if (c.gap == 0 && c.player_x != 124 && c.player_x != 76) EXPECT_EQ(arc().DL(0), 0u) << "the whole register";
  }
}

TEST_F(TargetItemTest, EnterWaitsForItsTriggerThenEntersAtAnEdge) {
  PutU8(kItem + 0x03, 0);
  RunAt(ga::TargetItem_Enter, kItem);
  EXPECT_TRUE(Calls().empty()) << "no trigger: neither animated nor drawn";
  EXPECT_EQ(U8(kItem + 0x03), 0u);
  PutU8(kItem + 0x26, 1);
  // Counter 19 brings the item in from the right edge at 384, and 18 from the left edge at 0. Byte
  // +0x21 records the side as 0 or 2, which is also the byte offset of the walk speed: -4 from the
  // right, 4 from the left.
  PutU8(kTriggerCounter, 19);
  arc().SetA(0, 0x4B200000u);
  RunAt(ga::TargetItem_Enter, kItem);
  EXPECT_EQ(U16(kItem + 0x08), 384u);
  EXPECT_EQ(U16(kItem + 0x0C), 0xD6u);
  EXPECT_EQ(U8(kItem + 0x21), 0u);
  EXPECT_EQ(U16(kItem + 0x9E), uint16_t(-4));
  EXPECT_EQ(U8(kItem + 0x12), 1u);
  EXPECT_EQ(U8(kItem + 0x03), 2u);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::Arcade_RandomByte, ga::CurObj_StartAnimationFromList,
                                                   ga::CurObj_CullAndDispatch}));
  EXPECT_EQ(Calls()[1].a[0], 0x4B200000u) << "the list that A0 holds";
  EXPECT_EQ(Calls()[1].d[0], 0u);
  // The trigger at +0x26 is still set from the first entry, as Enter does not clear it.
  // TargetItem_Recycle does, so a recycled item waits for a new trigger.
  PutU8(kItem + 0x03, 0);
  PutU8(kTriggerCounter, 18);
  RunAt(ga::TargetItem_Enter, kItem);
  EXPECT_EQ(U16(kItem + 0x08), 0u);
  EXPECT_EQ(U8(kItem + 0x21), 2u);
  EXPECT_EQ(U16(kItem + 0x9E), 4u);
  EXPECT_EQ(U8(kItem + 0x12), 0u);
}

TEST_F(TargetItemTest, TheWalkStopsInTheMiddle) {
  PutU16(kItem + 0x9E, 4);
  PutU8(kItem + 0x03, 2);
  // Two steps of 4 go through 156 to 160. The middle begins at 160 itself, where the walk hands
  // over to the drop and sets the downward acceleration.
  PutU16(kItem + 0x08, 152);
  RunAt(ga::TargetItem_WalkIn, kItem);
  EXPECT_EQ(U8(kItem + 0x03), 2u);
  RunAt(ga::TargetItem_WalkIn, kItem);
  EXPECT_EQ(U16(kItem + 0x08), 160u);
  EXPECT_EQ(U8(kItem + 0x03), 4u);
  EXPECT_EQ(U32(kItem + 0x94), 0xFFFFC000u);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::CurObj_StepAnimation, ga::CurObj_CullAndDispatch}));
  PutU8(kItem + 0x03, 2);
  PutU16(kItem + 0x08, 224);
  // Speed 0 keeps x at exactly 224, so the upper limit itself is tested.
  PutU16(kItem + 0x9E, 0);
  RunAt(ga::TargetItem_WalkIn, kItem);
  EXPECT_EQ(U8(kItem + 0x03), 2u) << "224 is outside";
}

// The position moves by the old velocity before the velocity changes: 100 + 0.25 = 100.25, then
// 0.25 - 0.25 = 0. In the other order the item would not have moved at all. The flags are left on
// the new velocity, so a caller can tell from the sign whether the item is falling.
TEST_F(TargetItemTest, GravityMovesAndAccelerates) {
  Y(100);
  PutU32(kItem + 0x90, 0x00004000u);
  PutU32(kItem + 0x94, 0xFFFFC000u);
  RunAt(ga::TargetItem_ApplyGravity, kItem);
  EXPECT_EQ(U32(kItem + 0x0C), 0x00644000u);
  EXPECT_EQ(U32(kItem + 0x90), 0u);
  EXPECT_EQ(arc().FR(), 0);
  RunAt(ga::TargetItem_ApplyGravity, kItem);
  EXPECT_EQ(arc().FR(), int32_t(0xFFFFC000u));
}

TEST_F(TargetItemTest, TheDropThrowsTheItemBelow160) {
  PutU8(kItem + 0x03, 4);
  PutU8(kItem + 0x21, 2);
  PutU16(kItem + 0x9E, 4);
  Y(161);
  // Velocity -1.0 takes y from 161 to 160, which does not throw yet. The next run falls by 1.25 to
  // 158.75 and throws the item with a rise of 4.75.
  PutU32(kItem + 0x90, 0xFFFF0000u);
  PutU32(kItem + 0x94, 0xFFFFC000u);
  random_ = {0xFF};
  RunAt(ga::TargetItem_Drop, kItem);
  EXPECT_EQ(U16(kItem + 0x0C), 160u);
  EXPECT_EQ(U8(kItem + 0x03), 4u) << "160 is not below 160";
  EXPECT_EQ(U8(kThrown), 0u);
  RunAt(ga::TargetItem_Drop, kItem);
  EXPECT_EQ(U8(kItem + 0x03), 6u);
  EXPECT_EQ(U8(kThrown), 1u);
  EXPECT_EQ(U32(kItem + 0x90), 0x4C000u);
  // The throw speed is a long at +0x9C whose lower word is the walk speed at +0x9E, so storing it
  // replaces the walk speed. Side 2 plus random bit 1 gives entry 3, which is -1.5.
  EXPECT_EQ(U32(kItem + 0x9C), 0xFFFE8000u) << "entry 3 for the left side with the random bit";
  EXPECT_EQ(U16(kItem + 0x08), 8u);
}

TEST_F(TargetItemTest, TheBounceMakesTheItemHittableOnTheWayDown) {
  PutU8(kItem + 0x00, 2);
  PutU8(kItem + 0x03, 6);
  PutU8(kItem + 0x04, 0);
  Y(100);
  PutU32(kItem + 0x08, 0x00500000u);
  PutU32(kItem + 0x9C, 0x00018000u);
  // The first run brings the velocity from 0.25 to exactly 0; only the second makes it negative,
  // and then the item can be hit.
  PutU32(kItem + 0x90, 0x00004000u);
  PutU32(kItem + 0x94, 0xFFFFC000u);
  RunAt(ga::TargetItem_Bounce, kItem);
  EXPECT_EQ(U32(kItem + 0x08), 0x00518000u);
  EXPECT_EQ(U8(kItem + 0x00), 2u) << "velocity 0 is not falling yet";
  RunAt(ga::TargetItem_Bounce, kItem);
  EXPECT_EQ(U8(kItem + 0x00), 1u);
  EXPECT_EQ(U8(kItem + 0x10), 2u);
  EXPECT_EQ(U8(kItem + 0x04), 2u);
  // Falling below 40 bounces with a random sideways speed.
  Y(40);
  // From 40 a fall of 1.0 reaches 39, below the limit. Random 0 picks the first bounce speed,
  // -0.5, with facing 1 to match, and the item rises again at 2.5.
  PutU32(kItem + 0x90, 0xFFFF0000u);
  random_ = {0x00};
  RunAt(ga::TargetItem_Bounce, kItem);
  EXPECT_EQ(U8(kItem + 0x03), 8u);
  EXPECT_EQ(U8(kItem + 0x04), 0u);
  EXPECT_EQ(U32(kItem + 0x9C), 0xFFFF8000u);
  EXPECT_EQ(U8(kItem + 0x12), 1u);
  EXPECT_EQ(U32(kItem + 0x90), 0x28000u);
}

// The height is compared as an unsigned word. From 2 a fall of 4 gives -2, or 0xFFFE, which is far
// above 40, so the hop goes on.
TEST_F(TargetItemTest, ANegativeYWordIsNotBelow40) {
  PutU8(kItem + 0x03, 8);
  Y(2);
  PutU32(kItem + 0x90, 0xFFFC0000u);
  PutU32(kItem + 0x94, 0xFFFFC000u);
  RunAt(ga::TargetItem_LastHop, kItem);
  EXPECT_EQ(int16_t(U16(kItem + 0x0C)), -2);
  EXPECT_EQ(U8(kItem + 0x03), 8u);
  // Starting from 41 with the fall speed kept from the first run, the item ends just below 40 and
  // starts walking off with animation 3.
  Y(41);
  RunAt(ga::TargetItem_LastHop, kItem);
  EXPECT_EQ(U8(kItem + 0x03), 10u);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::CurObj_StartAnimationFromList, ga::CurObj_StepAnimation,
                                                   ga::CurObj_CullAndDispatch}));
  EXPECT_EQ(Calls()[0].d[0], 3u);
}

TEST_F(TargetItemTest, WalkingOffTheScreenFinishesTheItemWithoutPieces) {
  PutU8(kItem + 0x01, 1);
  PutU16(kItem + 0x9E, uint16_t(-4));
  PutU16(kItem + 0x08, 10);
  RunAt(ga::TargetItem_WalkOff, kItem);
  EXPECT_EQ(U16(kItem + 0x08), 6u);
  // Visibility is tested before the move, so x stays at 6 in the run that finishes the item.
  PutU8(kItem + 0x01, 0);
  RunAt(ga::TargetItem_WalkOff, kItem);
  EXPECT_EQ(CallTargets(), std::vector<uint32_t>{ga::EffectObj_AdvanceStateAndStart});
  EXPECT_EQ(U16(kItem + 0x08), 6u);
}

TEST_F(TargetItemTest, TheBurstMakesSevenPiecesWhileThePoolLasts) {
  // Eight free objects for seven pieces, so the one left over shows that the burst stops by its
  // own count.
  for (uint32_t k = 0; k < 8; ++k) pool60_.push_back(kWorkRam + 0x2500 + 192 * k);
  PutU8(kItem + 0x02, 4);
  PutU16(kItem + 0x08, 150);
  PutU16(kItem + 0x0C, 60);
  PutU8(kItem + 0x12, 1);
  RunAt(ga::TargetItem_Burst, kItem);
  EXPECT_EQ(U8(kItem + 0x02), 6u);
  EXPECT_EQ(pool60_.size(), 1u);
  for (uint32_t k = 0; k < 7; ++k) {
    const uint32_t piece = kWorkRam + 0x2500 + 192 * k;
    SCOPED_TRACE(k);
    EXPECT_EQ(U8(piece + 0x00), 1u);
    EXPECT_EQ(U8(piece + 0x20), 0x73u);
    EXPECT_EQ(U16(piece + 0x08), 150u);
    EXPECT_EQ(U16(piece + 0x0C), 60u);
    EXPECT_EQ(U8(piece + 0x21), 1u);
    // Only the first piece has +0x46 at 0; position and facing are copied from the item to all
    // seven.
    EXPECT_EQ(U8(piece + 0x11), 1u);
    EXPECT_EQ(U8(piece + 0x12), 1u);
    EXPECT_EQ(U8(piece + 0x46), k == 0 ? 0u : 1u);
  }
  // With one object free only two calls are recorded, so the loop gives up once the pool is empty
  // instead of trying for all seven pieces.
  pool60_ = {kWorkRam + 0x2500};
  PutU8(kItem + 0x02, 4);
  RunAt(ga::TargetItem_Burst, kItem);
  EXPECT_EQ(U8(kItem + 0x02), 6u) << "fewer pieces, the routine byte still moves on";
  EXPECT_EQ(CallTargets().size(), 2u);
}

// The stage returns to 2 and not to 0, so Init does not run again and the item goes straight back
// to waiting in sub-state 0. The step byte, +0x84 and the trigger are cleared as well, so nothing
// from the last round carries over, and y is set to 0x100.
TEST_F(TargetItemTest, TheRecycleCountsDownAndWaitsAgain) {
  PutU8(kItem + 0x00, 1);
  PutU8(kItem + 0x02, 6);
  PutU8(kItem + 0x03, 10);
  PutU8(kItem + 0x04, 2);
  PutU8(kItem + 0x84, 9);
  PutU8(kItem + 0x26, 1);
  RunAt(ga::TargetItem_Recycle, kItem);
  EXPECT_EQ(CallTargets(), std::vector<uint32_t>{ga::Round_TickCountdown});
  EXPECT_EQ(U8(kItem + 0x00), 2u);
  EXPECT_EQ(U8(kItem + 0x02), 2u);
  EXPECT_EQ(U8(kItem + 0x03), 0u);
  EXPECT_EQ(U8(kItem + 0x04), 0u);
  EXPECT_EQ(U8(kItem + 0x84), 0u);
  EXPECT_EQ(U8(kItem + 0x26), 0u);
  EXPECT_EQ(U16(kItem + 0x0C), 0x100u);
}

}  // namespace effect_objects_stage_target_items_test
