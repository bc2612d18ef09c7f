// The flying pieces on a synthetic object: the six launches from their tables, the blinking flyer's flight
// and blink, the hiding bouncer's passes, the animated prop's holds, and the main states' drawing rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/props/routines.h"
#include "tests/guest/objects/props_fixture.h"

namespace {

using namespace props_test;

// Drives the launched pieces on one synthetic object record, then compares the fields they wrote
// and the calls they made with expected values. The launch tables are seeded with words that
// identify their own table and entry, so a wrong table or index shows as a wrong value. Launch
// tests call one routine once; the life tests add sub-state tables and call the main states step
// by step, reading byte 0x02 for the state and byte 0x03 for the sub-state. Fresh must run before
// a launch, because it plants the filler values that show which fields stayed untouched.
constexpr uint32_t kEnteredA0 = 0x40064000u;  // what A0 holds when a launch is entered
constexpr uint32_t kNone = 0;

// The word at entry i of table `t`: the table's low 12 bits plus i, so each read can be told apart.
uint16_t Mark(uint32_t table, int32_t i) { return uint16_t((table & 0xFFF) + uint32_t(i)); }

class PropsPiecesTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    // The subtype tables have four entries, the others two (facing 0 and 1).
    for (uint32_t t : {0x83A339C8u, 0x83A339C0u, 0x83C19CC4u, 0x83A339B8u})
      for (int32_t i = 0; i < 4; ++i) PutU16(t + 2 * uint32_t(i), Mark(t, i));
    // The tables from 0x83A339D0 to 0x83A339EC lie back to back, so this seeding also decides what
    // an index past a table's end finds: entry 2 of 0x83A339DC is the first word of 0x83A339E0 and
    // reads 0x9E0.
    for (uint32_t t : {0x83A339ECu, 0x83A339E8u, 0x83A339E4u, 0x83A339E0u, 0x83A339DCu, 0x83A339D8u, 0x83A339D4u,
                       0x83A339D0u, 0x83A33A00u, 0x83A339F8u, 0x83C19CCCu, 0x83A339F0u, 0x83A33A20u, 0x83A33A18u,
                       0x83A33A10u, 0x83A33A08u, 0x83A33A2Cu, 0x83A33A28u})
      for (int32_t i = 0; i < 2; ++i) PutU16(t + 2 * uint32_t(i), Mark(t, i));
  }
  // A field that still holds 0x55 or 0x7777 after a launch was not changed by it. Byte 0x13 and
  // word 0x16 start at 0 instead, the values the placed prop must show for facing zero. A0 gets a
  // known address so that a test can tell whether the routine passed it on or loaded its own.
  void Fresh(uint8_t variant, uint8_t facing) {
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, variant);
    PutU8(kObject + 0x11, facing);
    PutU8(kObject + 0x10, 0x55);
    PutU8(kObject + 0x80, 0x55);
    PutU8(kObject + 0x81, 0x55);
    PutU8(kObject + 0x82, 0x55);
    PutU8(kObject + 0x1A, 0x55);
    PutU8(kObject + 0x13, 0);
    PutU16(kObject + 0x16, 0);
    for (uint32_t f : {0x08u, 0x0Cu, 0x3Cu, 0x3Eu, 0x40u, 0x42u}) PutU16(kObject + f, 0x7777);
    arc().SetA(0, kEnteredA0);
  }
};

// Piece_LaunchBySubtype takes entry 0 for variant 0 and entry variant less two for the other
// variants tried, as a signed index: variant 1 reads the word before the table and variant 6 reads
// entry 4, one past the last. The facing routines index by the facing byte; for
// Piece_LaunchByFacingB, 0xFF is signed too and gives entry -1.
TEST_F(PropsPiecesTest, EachLaunchTakesItsPlaceAndVelocityFromItsTables) {
  // For Piece_LaunchByFacingSet the variant picks the group of four tables, and variant 0 starts
  // animation 1 instead of 0. That routine also reaches the animation start with its x table's
  // address in A0, where the others pass on the A0 they were entered with.
  const struct {
    uint32_t routine;
    uint8_t variant, facing;
    uint32_t x, y, vx, vy;  // tables
    int32_t entry;          // the entry read; outside the tables it reads the data around them
    uint16_t gravity;
    bool flyer;
    uint8_t animation;
    uint32_t a0;
  } cases[] = {
      {addr::Piece_LaunchBySubtype, 0, 0, 0x83A339C8u, 0x83A339C0u, 0x83C19CC4u, 0x83A339B8u, 0, 0x40, true, 0, kEnteredA0},
      {addr::Piece_LaunchBySubtype, 2, 1, 0x83A339C8u, 0x83A339C0u, 0x83C19CC4u, 0x83A339B8u, 0, 0x40, true, 2, kEnteredA0},
      {addr::Piece_LaunchBySubtype, 3, 0, 0x83A339C8u, 0x83A339C0u, 0x83C19CC4u, 0x83A339B8u, 1, 0x40, true, 3, kEnteredA0},
      {addr::Piece_LaunchBySubtype, 5, 0, 0x83A339C8u, 0x83A339C0u, 0x83C19CC4u, 0x83A339B8u, 3, 0x40, true, 5, kEnteredA0},
      {addr::Piece_LaunchBySubtype, 1, 0, 0x83A339C8u, 0x83A339C0u, 0x83C19CC4u, 0x83A339B8u, -1, 0x40, true, 1, kEnteredA0},
      {addr::Piece_LaunchBySubtype, 6, 0, 0x83A339C8u, 0x83A339C0u, 0x83C19CC4u, 0x83A339B8u, 4, 0x40, true, 6, kEnteredA0},
      {addr::Piece_LaunchByFacingSet, 2, 1, 0x83A339ECu, 0x83A339E8u, 0x83A339E4u, 0x83A339E0u, 1, 0x40, true, 2, 0x83A339ECu},
      {addr::Piece_LaunchByFacingSet, 0, 1, 0x83A339DCu, 0x83A339D8u, 0x83A339D4u, 0x83A339D0u, 1, 0x40, true, 1, 0x83A339DCu},
      {addr::Piece_LaunchByFacingSet, 3, 0, 0x83A339DCu, 0x83A339D8u, 0x83A339D4u, 0x83A339D0u, 0, 0x40, true, 3, 0x83A339DCu},
      {addr::Piece_LaunchByFacingSet, 0, 2, 0x83A339DCu, 0x83A339D8u, 0x83A339D4u, 0x83A339D0u, 2, 0x40, true, 1, 0x83A339DCu},
      {addr::Piece_LaunchByFacingA, 4, 1, 0x83A33A00u, 0x83A339F8u, 0x83C19CCCu, 0x83A339F0u, 1, 0x30, false, 4, kEnteredA0},
      {addr::Piece_LaunchByFacingB, 4, 0, 0x83A33A20u, 0x83A33A18u, 0x83A33A10u, 0x83A33A08u, 0, 0x40, true, 4, kEnteredA0},
      {addr::Piece_LaunchByFacingB, 4, 0xFF, 0x83A33A20u, 0x83A33A18u, 0x83A33A10u, 0x83A33A08u, -1, 0x40, true, 4, kEnteredA0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " v" << int(c.variant) << " f" << int(c.facing));
    // Without a new fill, zeros written by one launch would still be there for the next, and a
    // launch that failed to write them would pass.
    Fresh(c.variant, c.facing);
    // The words the entry names, inside the tables or in the data around them (a neighbouring table's).
    const auto word = [&](uint32_t table) { return U16(table + 2 * uint32_t(c.entry)); };
    // The expected words come from guest memory before the call, since entries such as -1 and 4
    // belong to whatever lies beside the table.
    const uint16_t x = word(c.x), y = word(c.y), vx = word(c.vx), vy = word(c.vy);
    // Entries 0 and 1 exist in each seeded table, so they can be held against the mark: entry 1 of
    // 0x83A339C8 must read 0x9C9. This would show one table's seeding running over another's.
    if (c.entry == 0 || c.entry == 1) EXPECT_EQ(x, Mark(c.x, c.entry));
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), 0);
    EXPECT_EQ(U16(kObject + 0x08), x);
    EXPECT_EQ(U16(kObject + 0x0C), y);
    EXPECT_EQ(U16(kObject + 0x3C), vx);
    EXPECT_EQ(U16(kObject + 0x3E), vy);
    EXPECT_EQ(U16(kObject + 0x40), 0);
    EXPECT_EQ(U16(kObject + 0x42), c.gravity);
    // The two kinds use different bytes: a flyer gets its step count of 20 in 0x1A and a cleared
    // 0x80, while the bouncer clears 0x81 and 0x82 and must not touch 0x1A.
    if (c.flyer) {
      EXPECT_EQ(U8(kObject + 0x1A), 20);
      EXPECT_EQ(U8(kObject + 0x80), 0);
      EXPECT_EQ(U8(kObject + 0x81), 0x55);
    } else {
      EXPECT_EQ(U8(kObject + 0x1A), 0x55);  // the repeat counter is the creator's
      EXPECT_EQ(U8(kObject + 0x80), 0x55);
      EXPECT_EQ(U8(kObject + 0x81), 0);
      EXPECT_EQ(U8(kObject + 0x82), 0);
    }
    // This has to stop the test on failure, because the next lines index the first recorded call.
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
    EXPECT_EQ(Calls()[0].a[0], c.a0);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, c.animation);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(PropsPiecesTest, TheFixedLaunchMirrorsItsXVelocityForFacingZero) {
  for (uint8_t facing : {uint8_t(0), uint8_t(1)}) {
    Fresh(3, facing);
    Call(addr::Piece_LaunchFixed);
    EXPECT_EQ(U16(kObject + 0x08), 0x00CF);
    EXPECT_EQ(U16(kObject + 0x0C), 0x005A);
    // 0xFD00 is -0x0300 in sixteen bits, so the speed is the same and only the direction changes.
    EXPECT_EQ(U16(kObject + 0x3C), facing ? 0x0300 : 0xFD00);
    EXPECT_EQ(U16(kObject + 0x3E), 0x0600);
    EXPECT_EQ(U16(kObject + 0x42), 0x40);
    EXPECT_EQ(U8(kObject + 0x1A), 20);
    EXPECT_EQ(Calls()[0].a[0], kEnteredA0);
  }
}

TEST_F(PropsPiecesTest, ThePlacedPropTakesItsPlaceAndForFacingOneItsShade) {
  for (uint8_t facing : {uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE(int(facing));
    Fresh(6, facing);
    const auto before = Snapshot();
    Call(addr::Piece_PlaceByFacing);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), 0);
    EXPECT_EQ(U16(kObject + 0x08), Mark(0x83A33A2Cu, facing));
    EXPECT_EQ(U16(kObject + 0x0C), Mark(0x83A33A28u, facing));
    EXPECT_EQ(U8(kObject + 0x13), facing);
    EXPECT_EQ(U16(kObject + 0x16), facing ? 0x000F : 0);
    EXPECT_EQ(U16(kObject + 0x3C), 0x7777);  // no velocity
    EXPECT_EQ(U16(kObject + 0x42), 0x7777);
    EXPECT_EQ(U8(kObject + 0x80), 0x55);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 6u);
    ExpectOnlyObjectWrote(before);
  }
}

// The main states with their sub-state tables naming the family's routines, as the game's data does.
class PropsPieceLifeTest : public PropsPiecesTest {
 protected:
  // Byte 0x03 moves in steps of two while the entries are four bytes long, so sub-state 0 selects
  // the first routine and 2 the second.
  void Table(uint32_t table, uint32_t first, uint32_t second) {
    PutU32(table, first);
    PutU32(table + 4, second);
  }
  // The answer concerns the latest Call, so it must be read before the next one is made.
  bool Drawn() const { return !CallsTo(addr::CurObj_CullAndDispatch).empty(); }
};

// The launch leaves 20 in byte 0x1A, which gives twenty drawn steps, numbered 0 to 19. The blink
// then takes steps 20 to 39 and draws the odd ones, so step 20 is hidden and step 39, the last, is
// drawn.
TEST_F(PropsPieceLifeTest, ABlinkingFlyerFliesTwentyStepsThenBlinksTenOfTwentyAndLeaves) {
  for (uint32_t main : {addr::Piece_FlyBlink33A40, addr::Piece_FlyBlink33A48, addr::Piece_FlyBlink33A50,
                        addr::Piece_FlyBlink33A60}) {
    SCOPED_TRACE(testing::Message() << std::hex << main);
    for (uint32_t table : {0x83A33A40u, 0x83A33A48u, 0x83A33A50u, 0x83A33A60u})
      Table(table, addr::Piece_CountDownThenBlink, addr::Piece_BlinkThenAdvance);
    Fresh(0, 1);
    Call(addr::Piece_LaunchFixed);
    std::vector<bool> drawn;
    // The limit of 100 ends the loop if the piece never leaves state 2; the exact size check below
    // then fails instead of the test hanging.
    while (U8(kObject + 0x02) == 2 && drawn.size() < 100) {
      Call(main);
      // The piece goes on moving through the blink, including the steps on which it is not drawn.
      EXPECT_EQ(CallsTo(addr::CurObj_AccelerateAndMove).size(), 1u);
      drawn.push_back(Drawn());
    }
    ASSERT_EQ(drawn.size(), 40u);
    for (size_t s = 0; s < 20; ++s) EXPECT_TRUE(drawn[s]) << s;
    for (size_t s = 20; s < 40; ++s) EXPECT_EQ(drawn[s], s % 2 == 1) << s;  // the first blink step is undrawn
    // The sub-state goes back to 0 together with the state change, so the next state starts at its
    // first entry.
    EXPECT_EQ(U8(kObject + 0x02), 4);
    EXPECT_EQ(U8(kObject + 0x03), 0);
  }
}

// The last hidden step takes one from the repeat count. From 1 it reaches 0 and the state becomes
// 4; from 2 it leaves 1 and the state returns to 0, the value a launch starts from.
TEST_F(PropsPieceLifeTest, AHidingBouncerHidesThirtyOneStepsAndRelaunchesUntilItsRepeatsRunOut) {
  Table(0x83A33A58u, addr::Piece_RiseUntilFalling, addr::Piece_HideThenBounce);
  const struct {
    uint8_t repeats;
    uint8_t state_after, repeats_after;
  } cases[] = {{1, 4, 0}, {2, 0, 1}, {0, 0, 0xFF}};  // 0 wraps: 256 passes
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.repeats));
    Fresh(0, 0);
    Call(addr::Piece_LaunchByFacingA);
    PutU8(kObject + 0x1A, c.repeats);
    // The vertical velocity is signed and zero does not count as falling, so the piece stays in
    // its first sub-state until the word becomes 0xFFFF, which is -1.
    PutU16(kObject + 0x3E, 0x0000);
    PutU8(kRam + 0x1C, 1);  // an odd frame: drawn unless hidden
    Call(addr::Piece_AnimFlicker33A58);  // rising
    EXPECT_TRUE(Drawn());
    EXPECT_EQ(U8(kObject + 0x03), 0);
    PutU16(kObject + 0x3E, 0xFFFF);  // falling
    Call(addr::Piece_AnimFlicker33A58);
    EXPECT_EQ(U8(kObject + 0x03), 2);
    EXPECT_EQ(U8(kObject + 0x82), 1);
    // The step that notices the fall is itself undrawn, although the frame is odd. It is not among
    // the 31 counted below.
    EXPECT_FALSE(Drawn());
    int hidden = 0;
    while (U8(kObject + 0x02) == 2 && hidden < 100) {
      Call(addr::Piece_AnimFlicker33A58);
      EXPECT_FALSE(Drawn());
      // The animation keeps stepping while the piece is hidden.
      EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
      ++hidden;
    }
    EXPECT_EQ(hidden, 31);
    EXPECT_EQ(U8(kObject + 0x02), c.state_after);
    EXPECT_EQ(U8(kObject + 0x03), 0);
    EXPECT_EQ(U8(kObject + 0x1A), c.repeats_after);
  }
}

// Only bit 0 of the frame counter matters, so 0xFF draws and 2 does not.
TEST_F(PropsPieceLifeTest, TheFlickeringMainStatesDrawOnlyOnOddFrames) {
  Table(0x83A33A58u, addr::Piece_RiseUntilFalling, addr::Piece_HideThenBounce);
  Table(0x83A33A68u, addr::Piece_AnimRandomHold, addr::Piece_AnimRestart);
  for (uint8_t counter : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(counter));
    PutU8(kRam + 0x1C, counter);
    PutU8(kObject + 0x03, 0);
    // These fields keep both main states in their first sub-state: 0x82 at 0 means not hidden, an
    // image word without its top bit is no sequence end, and a velocity of 0x0100 is not falling.
    PutU8(kObject + 0x82, 0);
    PutU16(kObject + 0x14, 0);
    PutU16(kObject + 0x3E, 0x0100);
    Call(addr::Piece_Flicker33A68);
    EXPECT_EQ(Drawn(), (counter & 1) != 0);
    Call(addr::Piece_AnimFlicker33A58);
    EXPECT_EQ(Drawn(), (counter & 1) != 0);
  }
}

// The random byte is masked with 0x0E and used as a byte offset into the eight words. 0xF3 gives
// offset 2, entry 1 and a hold of 20; 0x0F gives offset 14, entry 7 and a hold of 80.
TEST_F(PropsPieceLifeTest, TheAnimatedPropHoldsARandomTimeAtEachSequencesEnd) {
  constexpr uint32_t kHoldTimes = 0x83A33A30u;
  for (uint32_t i = 0; i < 8; ++i) PutU16(kHoldTimes + 2 * i, uint16_t(10 * (i + 1)));
  // The top bit of the image word marks the end of a sequence, so 0x80F0 ends one and 0x7FFF does
  // not.
  const struct {
    uint16_t image;
    uint8_t random;
    uint16_t hold;
    bool at_end;
  } cases[] = {{0x8000, 0x00, 10, true}, {0xFFFF, 0x0F, 80, true}, {0x80F0, 0xF3, 20, true}, {0x7FFF, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    PutU8(kObject + 0x03, 0);
    PutU16(kObject + 0x14, c.image);
    PutU16(kObject + 0x18, 0);
    arc().SetA(0, kEnteredA0);
    Random({c.random});
    const auto before = Snapshot();
    Call(addr::Piece_AnimRandomHold);
    if (c.at_end) {
      EXPECT_EQ(U8(kObject + 0x03), 2);
      EXPECT_EQ(U16(kObject + 0x18), c.hold);
      // The frame is started before the random draw, and the animation step comes last whether or
      // not the sequence ended.
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::Arcade_RandomByte,
                                                 addr::CurObj_StepAnimation}));
      EXPECT_EQ(Calls()[0].a[0], kEnteredA0);
    } else {
      EXPECT_EQ(U8(kObject + 0x03), 0);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    }
    ExpectOnlyObjectWrote(before);

    // The image word is not set again here, so the same case decides this half: the restart
    // happens just where that word has its top bit set, using the variant as the animation number.
    PutU8(kObject + 0x03, 2);
    PutU8(kObject + 0x21, 4);
    Call(addr::Piece_AnimRestart);
    if (c.at_end) {
      EXPECT_EQ(U8(kObject + 0x03), 0);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartAnimationFromList, addr::CurObj_StepAnimation}));
      EXPECT_EQ(Calls()[0].d[0] & 0xFF, 4u);
      EXPECT_EQ(Calls()[0].a[0], kEnteredA0);
    } else {
      EXPECT_EQ(U8(kObject + 0x03), 2);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    }
  }
}

}  // namespace
