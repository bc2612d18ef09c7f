// Fragments (type 0x77): the pair and burst spawns, the root's choice by kind, a single fragment's set-up,
// launch, flight and blink, and a pair's flight to its count or its landing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::kObject;
using pugil::testing::objects_fight::Slot;

// Checks the type 0x77 fragments, whose kind byte at +0x46 decides their path: 0 is a single
// fragment, 1 and 2 are the pieces of a pair. For a single one the root picks a routine by byte
// +0x02, and the running routine picks a step by byte +0x03, both through tables that SetUp
// writes. Pairs leave the root through a dispatcher that is stubbed here, so their set-up and run
// routines are called directly. Moving and drawing are stubs too, which means velocities and
// counts change only where the fragment code itself writes them.
constexpr uint32_t kStruck = 0x40020000u, kHitX = 0x83C13298u, kHitY = 0x83C13294u;
constexpr uint32_t kSingleRoutines = 0x83A34B1Cu, kSingleSteps = 0x83A34AF8u, kPairSteps = 0x83A34B04u;
constexpr uint32_t kLater = 0x82F30000u;  // the routine after the blink, game data

class FightFragmentsTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAll({addr::CurObj_StartAnimationFromList, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch,
             addr::CurObj_AccelerateAndMove, addr::CurObj_DispatchByte2_4B0C, kLater});
    // The state bytes go up in twos, so value 2 selects the second long. The step tables differ in
    // length: blinking out is step 4 for a single fragment but step 2 for a pair.
    PutWords(kSingleRoutines, {addr::FragmentSingle_Init, addr::FragmentSingle_Run, kLater, kLater});
    PutWords(kSingleSteps, {addr::FragmentSingle_Launch, addr::FragmentSingle_Flight, addr::Fragment_BlinkOut});
    PutWords(kPairSteps, {addr::FragmentPair_Flight, addr::Fragment_BlinkOut});
    // Entry i adds i to x and takes i from y, and the launch speeds are 0x100 + i and 0x200 + i,
    // so the results show which entry was picked.
    for (uint32_t i = 0; i < 8; ++i) {
      PutU16(0x83A34AC0u + 2 * i, uint16_t(i));
      PutU16(0x83A34AB0u + 2 * i, uint16_t(-int(i)));
      PutU16(0x83A34AE0u + 2 * i, uint16_t(0x100 + i));
      PutU16(0x83A34AD0u + 2 * i, uint16_t(0x200 + i));
    }
    // The x velocities of the two pieces, 0x0180 and -0x0100, followed by their y velocities,
    // 0x0400 and 0x0100.
    PutU16(0x83A34AF4u, 0x0180);
    PutU16(0x83A34AF6u, 0xFF00);
    PutU16(0x83A34AF0u, 0x0400);
    PutU16(0x83A34AF2u, 0x0100);
    PutU16(kHitX, 150);
    PutU16(kHitY, 80);
    // The struck object's own position differs from the hit point, because pairs start at the
    // first and bursts at the second.
    PutU16(kStruck + 0x08, 210);
    PutU16(kStruck + 0x0C, 40);
    PutU8(kStruck + 0x54, 1);
    arc().SetA(2, kStruck);
  }
  // Zeroing the object also puts both state bytes at 0, so the next run through the root begins
  // with the set-up.
  void Fresh(uint32_t object, uint8_t kind) {
    for (uint32_t i = 0; i < 192; ++i) PutU8(object + i, 0);
    PutU8(object + 0x00, 1);
    PutU8(object + 0x20, 0x77);
    PutU8(object + 0x46, kind);
  }
};

TEST_F(FightFragmentsTest, PairsAndBurstsAreSpawnedUntilTheListRunsOut) {
  FreeSlots(1);
  const auto before = Snapshot();
  Call(addr::SpawnFragmentPair);
  EXPECT_EQ(U8(Slot(0) + 0x46), 1u);
  EXPECT_EQ(U16(Slot(0) + 0x08), 210u);
  EXPECT_EQ(U16(Slot(0) + 0x0C), 40u);
  // The piece's +0x12 is the opposite of the struck object's +0x54: 1 gives 0 here, and 0 gives 1
  // in the burst below.
  EXPECT_EQ(U8(Slot(0) + 0x12), 0u);
  EXPECT_EQ(U8(Slot(0) + 0x20), 0x77u);
  EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), 2u);
  ExpectOnlyWrote(before, {{Slot(0), 192}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  // With a second slot free the pair is complete, and its second piece gets kind 2.
  FreeSlots(2);
  Call(addr::SpawnFragmentPair);
  EXPECT_EQ(U8(Slot(1) + 0x46), 2u);

  for (const uint32_t free : {8u, 3u}) {
    // Five slots are cleared and checked although a burst makes at most four pieces, so a fifth
    // would be noticed.
    for (uint32_t i = 0; i < 5 * 192; ++i) PutU8(Slot(0) + i, 0);
    FreeSlots(free);
    PutU8(kStruck + 0x54, 0);
    Call(addr::SpawnFragmentBurst);
    const uint32_t made = free < 4 ? free : 4;
    for (uint32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(U8(Slot(i)), i < made ? 1u : 0u);
      if (i >= made) continue;
      EXPECT_EQ(U8(Slot(i) + 0x46), 0u);
      EXPECT_EQ(U16(Slot(i) + 0x08), 150u);
      EXPECT_EQ(U16(Slot(i) + 0x0C), 80u);
      EXPECT_EQ(U8(Slot(i) + 0x12), 1u);
    }
  }
}

TEST_F(FightFragmentsTest, ASingleFragmentFliesTenStepsAndBlinksSixteen) {
  Fresh(kObject, 0);
  PutU16(kObject + 0x08, 150);
  PutU16(kObject + 0x0C, 80);
  PutU8(kObject + 0x12, 0);
  // Two bytes for the set-up and two for the launch. Bit 0 is dropped when a byte serves as a
  // table offset: 0x0A picks entry 5, hence 0x105, and 0x05 picks entry 2, hence 0x202.
  Random({0x07, 0x03, 0x0A, 0x05});
  EXPECT_EQ(RunOn(addr::Fragment_Root), (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Arcade_RandomByte,
                                                                addr::CurObj_StartAnimationFromList}));
  EXPECT_EQ(U16(kObject + 0x08), 150u + 3);
  EXPECT_EQ(U16(kObject + 0x0C), 80u - 3);
  EXPECT_EQ(U8(kObject + 0x21), 1u);  // bit 0 of the second draw
  EXPECT_EQ(Calls()[2].d[0] & 0xFF, 1u);
  EXPECT_EQ(Calls()[2].a[0], 0u);     // the list is wherever A0 was left

  // The launch: no move in its step; facing 0 turns the table's x velocity.
  EXPECT_EQ(RunOn(addr::Fragment_Root), (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Arcade_RandomByte,
                                                                addr::CurObj_StepAnimation,
                                                                addr::CurObj_CullAndDispatch}));
  EXPECT_EQ(int16_t(U16(kObject + 0x3C)), -0x105);
  EXPECT_EQ(U16(kObject + 0x3E), 0x202u);
  EXPECT_EQ(U16(kObject + 0x42), 0x20u);
  EXPECT_EQ(U8(kObject + 0x1A), 10u);
  std::vector<bool> shown;
  int steps = 0;
  // The limit of 40 ends the loop if the fragment never leaves routine 2; the exact count is
  // checked after it.
  while (U8(kObject + 0x02) == 2 && steps < 40) {
    const auto called = RunOn(addr::Fragment_Root);
    EXPECT_EQ(called[0], addr::CurObj_AccelerateAndMove);
    shown.push_back(called.back() == addr::CurObj_CullAndDispatch);
    ++steps;
  }
  EXPECT_EQ(steps, 10 + 16);
  // The last flight step loads the odd count 15, which hides it.
  for (int s = 0; s < 10; ++s) EXPECT_EQ(shown[s], s < 9) << "flight step " << s;
  // The count drops before the test, so 15 shows as 14 on the first blink step. It ends on passing
  // below 0, which is why a count of 15 lasts 16 steps.
  for (int s = 0; s < 16; ++s) EXPECT_EQ(shown[10 + s], s % 2 == 0) << "blink step " << s;
  EXPECT_EQ(U8(kObject + 0x03), 0u);
  // The blink has moved byte +0x02 on to a table entry that holds the later routine.
  EXPECT_EQ(RunOn(addr::Fragment_Root), std::vector<uint32_t>{kLater});
}

TEST_F(FightFragmentsTest, PairsGoThroughTheirOwnDispatcher) {
  Fresh(kObject, 2);
  EXPECT_EQ(RunOn(addr::Fragment_Root), std::vector<uint32_t>{addr::CurObj_DispatchByte2_4B0C});
}

TEST_F(FightFragmentsTest, APairsPiecesTakeTheirVelocitiesAndAnimations) {
  const struct {
    uint8_t kind, facing;
    int16_t vx, vy;
    uint8_t entry;
  } cases[] = {{1, 0, 0x0180, 0x0400, 2}, {1, 1, -0x0180, 0x0400, 2}, {2, 0, -0x0100, 0x0100, 3}};
  for (const auto& c : cases) {
    Fresh(kObject, c.kind);
    PutU8(kObject + 0x12, c.facing);
    const auto before = Snapshot();
    EXPECT_EQ(RunOn(addr::FragmentPair_Init), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
    EXPECT_EQ(int16_t(U16(kObject + 0x3C)), c.vx);
    EXPECT_EQ(int16_t(U16(kObject + 0x3E)), c.vy);
    EXPECT_EQ(U16(kObject + 0x42), 0x40u);
    EXPECT_EQ(U8(kObject + 0x1A), 20u);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, c.entry);
    ExpectOnlyWrote(before, {{kObject, 0x81}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The velocity words lie at twice D0.w with the kind less one in its low byte: a kind past the two pieces, or
// an upper byte left in D0, reads the words there (kind 3: the next table's first word and the x words).
TEST_F(FightFragmentsTest, APieceReadsItsVelocitiesAtTwiceTheWordOfItsKind) {
  // Kind 3 gives index 2, which is 4 bytes on: the x word comes from 0x83A34AF8 and the y word
  // from 0x83A34AF4, still 0x0180. This overwrites half of the first single-step entry, which this
  // test doesn't use.
  PutU16(0x83A34AF8u, 0x0123);
  // Kind 0xFF less one is 0xFE, and twice that is 0x1FC. With 0x0200 left in D0 and kind 1, the
  // word is 0x0200 and the offset 0x400.
  PutU16(0x83A34AF0u + 0x1FC, 0x0456);
  PutU16(0x83A34AF4u + 0x1FC, 0x0789);
  PutU16(0x83A34AF0u + 0x400, 0x0ABC);
  PutU16(0x83A34AF4u + 0x400, 0x0DEF);
  const struct {
    uint8_t kind;
    uint32_t d0;
    int16_t vx, vy;
  } cases[] = {{3, 0, 0x0123, 0x0180}, {0xFF, 0, 0x0789, 0x0456}, {1, 0x0200, 0x0DEF, 0x0ABC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " D0 " << c.d0);
    Fresh(kObject, c.kind);
    arc().SetA(6, kObject);
    // Called without RunOn, which would clear the D0 value under test.
    arc().SetDL(0, c.d0);
    Call(addr::FragmentPair_Init);
    EXPECT_EQ(int16_t(U16(kObject + 0x3C)), c.vx);
    EXPECT_EQ(int16_t(U16(kObject + 0x3E)), c.vy);
    // The sum wraps in a byte, so kind 0xFF asks for entry 0.
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, uint8_t(c.kind + 1));
  }
}

TEST_F(FightFragmentsTest, PieceOneCountsAndPieceTwoLandsAndBounces) {
  Fresh(kObject, 1);
  // Enters the flight directly, with the count the set-up would have stored.
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x1A, 20);
  for (int s = 0; s < 20; ++s) RunOn(addr::FragmentPair_Run);
  EXPECT_EQ(U8(kObject + 0x03), 2u);
  EXPECT_EQ(U8(kObject + 0x80), 25u);
  int blink = 0;
  while (U8(kObject + 0x02) == 2 && blink < 40) {
    RunOn(addr::FragmentPair_Run);
    ++blink;
  }
  // The same rule as for a single fragment: a count of 25 takes 26 steps to pass below 0.
  EXPECT_EQ(blink, 26);

  bool landed = false;
  // The landing answer goes back in D0; the captured flag lets the test switch it between steps
  // without a new stub.
  Stub(addr::CurObj_CheckLanding, [&](vela::PPCContext&, uint8_t*) { arc().SetDL(0, landed ? 1 : 0); });
  Fresh(kObject, 2);
  PutU8(kObject + 0x02, 2);
  PutU16(kObject + 0x3E, 0x0100);  // moving up: no landing test
  RunOn(addr::FragmentPair_Run);
  EXPECT_TRUE(CallsTo(addr::CurObj_CheckLanding).empty());
  // A negative y velocity is downward, and from here on the landing is tested. The move is a stub,
  // so the value stays as set until the code replaces it.
  PutU16(kObject + 0x3E, 0xFF00);
  RunOn(addr::FragmentPair_Run);
  EXPECT_EQ(CallsTo(addr::CurObj_CheckLanding).size(), 1u);
  EXPECT_EQ(U8(kObject + 0x03), 0u);
  landed = true;
  EXPECT_EQ(RunOn(addr::FragmentPair_Run),
            (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::CurObj_AccelerateAndMove,
                                   addr::CurObj_StepAnimation}));  // the count 25 hides it
  EXPECT_EQ(U8(kObject + 0x03), 2u);
  EXPECT_EQ(U8(kObject + 0x80), 25u);
  // On landing the fall turns into an upward 0x0300, so the piece bounces while it blinks out.
  EXPECT_EQ(U16(kObject + 0x3E), 0x0300u);
}

}  // namespace
