// Debris pieces (type 0x76): one piece at the hit point, bursts at the struck object's point or the hit point
// and their end on an empty list, the set-up's four or five draws, and the flight's solid and blinking steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::kObject;
using pugil::testing::objects_fight::Slot;

// Follows a type 0x76 debris piece from its spawn through its set-up to the end of its flight. The
// burst routines take their choices in D2, D5 and D3 and leave them in the piece at +0x80 to
// +0x82, where the set-up later reads them. The set-up turns random draws into a life, a position
// offset and a motion record, and the flight counts that life down. SetUp fills the tables with
// values that name their own index, so a wrong entry shows in the result.
constexpr uint32_t kStruck = 0x40020000u;
constexpr uint32_t kHitX = 0x83C13298u, kHitY = 0x83C13294u;
constexpr uint32_t kLives = 0x83A34968u, kOffsets = 0x83A34948u, kMotions = 0x83A34888u;

class FightDebrisTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAll({addr::CurObj_StartAnimationFromList, addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation,
             addr::CurObj_CullAndDispatch});
    PutU16(kHitX, 120);
    PutU16(kHitY, 70);
    arc().SetA(2, kStruck);
    for (uint32_t i = 0; i < 16; ++i) {
      PutU16(kLives + 2 * i, uint16_t(0x0A00 + i));
      PutU16(kOffsets + 2 * i, uint16_t(int(i) - 8));
    }
    // A row is eight records of 8 bytes, so three rows take 192 bytes and end where kOffsets
    // begins. Row 7 starts 448 bytes in, clear of the offset and life tables, so writing it spoils
    // neither.
    for (uint32_t row : {0u, 1u, 2u, 7u}) {  // three rows, and row 7 out in the data after them
      for (uint32_t r = 0; r < 8; ++r) {
        const uint32_t at = kMotions + 64 * row + 8 * r;
        PutU16(at + 0, uint16_t(0x100 * row + r));
        PutU16(at + 2, uint16_t(0x10 + r));
        PutU16(at + 4, uint16_t(0x200 + r));
        PutU16(at + 6, uint16_t(0x20 + r));
      }
    }
  }
};

TEST_F(FightDebrisTest, ABurstMakesItsPiecesUntilTheListRunsOut) {
  const struct {
    // A struck point of (0, 0) means there is none, and the pieces go to the hit point instead.
    uint16_t asked, burst_x, burst_y;
    uint32_t free, made;
    uint16_t x, y;
  } cases[] = {
      {3, 0, 0, 8, 3, 120, 70},       // at the hit point
      {4, 200, 90, 8, 4, 200, 90},    // at the struck object's point
      {12, 200, 90, 5, 5, 200, 90},   // five free objects: five pieces
      {1, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "asked " << c.asked << " free " << c.free);
    for (uint32_t i = 0; i < 12 * 192; ++i) PutU8(Slot(0) + i, 0);
    FreeSlots(c.free);
    PutU16(kStruck + 0xA0, c.burst_x);
    PutU16(kStruck + 0xA2, c.burst_y);
    arc().SetDL(4, c.asked);
    arc().SetDL(2, 0xFF);
    arc().SetDL(5, 2);
    arc().SetDL(3, 1);
    const auto before = Snapshot();
    Call(addr::SpawnDebrisBurst);
    // A burst cut short makes one more allocation, the one that fails: 12 asked with 5 free gives
    // min(6, 12) = 6. A burst that gets its full number stops there: 3 asked gives min(4, 3) = 3.
    EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), std::min(c.made + 1, uint32_t(c.asked)));
    for (uint32_t i = 0; i < c.made; ++i) {
      EXPECT_EQ(U8(Slot(i) + 0x00), 1u);
      EXPECT_EQ(U8(Slot(i) + 0x20), 0x76u);
      EXPECT_EQ(U16(Slot(i) + 0x08), c.x);
      EXPECT_EQ(U16(Slot(i) + 0x0C), c.y);
      EXPECT_EQ(U8(Slot(i) + 0x80), 0xFFu);
      EXPECT_EQ(U8(Slot(i) + 0x81), 2u);
      EXPECT_EQ(U8(Slot(i) + 0x82), 1u);
    }
    // The slot after the last piece must still be empty, which catches one piece too many.
    EXPECT_EQ(U8(Slot(c.made)), 0u);
    ExpectOnlyWrote(before, {{Slot(0), 12 * 192}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  // A single piece reports what it made.
  FreeSlots(0);
  Call(addr::SpawnObjectType76);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
}

TEST_F(FightDebrisTest, TheSmallBurstsMakeThreePiecesAtTheHitPoint) {
  for (const auto& [routine, draw] : {std::pair{addr::SpawnSmallDebrisBurst, 0u},
                                      std::pair{addr::SpawnSmallDebrisBurstB, 1u}}) {
    FreeSlots(8);
    // A point left from before would draw the pieces to x 200. The routine must clear it first, so
    // that they land at the hit point's 120.
    PutU16(kStruck + 0xA0, 200);
    Call(routine);
    EXPECT_EQ(U16(kStruck + 0xA0), 0u);
    EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(U16(Slot(i) + 0x08), 120u);
      EXPECT_EQ(U8(Slot(i) + 0x80), draw);
      EXPECT_EQ(U8(Slot(i) + 0x81), 0u);
      EXPECT_EQ(U8(Slot(i) + 0x82), 0u);
    }
  }
}

TEST_F(FightDebrisTest, TheSetUpDrawsItsLifeOffsetsAndMotion) {
  // A draw byte of 0x80 costs a fifth random byte, where 0 and 1 take four.
  const struct {
    uint8_t draw, row;
    int draws;
    uint32_t record_row;
  } cases[] = {{0, 0, 4, 0}, {1, 2, 4, 2}, {0x80, 1, 5, 1}, {0, 7, 4, 7}};  // a row past the table reads on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << int(c.draw) << " row " << int(c.row));
    for (uint32_t i = 0; i < 192; ++i) PutU8(kObject + i, 0);
    PutU16(kObject + 0x08, 100);
    PutU16(kObject + 0x0C, 50);
    PutU8(kObject + 0x80, c.draw);
    PutU8(kObject + 0x81, 3);
    PutU8(kObject + 0x82, c.row);
    // The first three bytes act as byte offsets into tables of words: 4 picks life entry 2, 0x1E
    // picks offset entry 15 for x, and 2 picks offset entry 1 for y. The fourth, 5, is the motion
    // record's number.
    Random({0x04, 0x1E, 0x02, 0x05, 0x99});
    // The counter runs on across cases, so it starts again here.
    draws_ = 0;
    const auto before = Snapshot();
    RunOn(addr::ObjType76_Init);
    EXPECT_EQ(draws_, c.draws);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U16(kObject + 0x1A), 0x0A02u);
    EXPECT_EQ(U16(kObject + 0x08), 100u + 15 - 8);
    EXPECT_EQ(U16(kObject + 0x0C), 50u + 1 - 8);
    // The record's words don't go out in order: words 0, 1, 2 and 3 land at +0x3C, +0x40, +0x3E
    // and +0x42.
    EXPECT_EQ(U16(kObject + 0x3C), 0x100u * c.record_row + 5);
    EXPECT_EQ(U16(kObject + 0x40), 0x15u);
    EXPECT_EQ(U16(kObject + 0x3E), 0x205u);
    EXPECT_EQ(U16(kObject + 0x42), 0x25u);
    const auto start = CallsTo(addr::CurObj_StartAnimationFromList);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].d[0] & 0xFF, 3u);
    EXPECT_EQ(start[0].a[0], kMotions + 64 * c.record_row + 8 * 5);  // the list is read where A0 was left
    ExpectOnlyWrote(before, {{kObject, 0x44}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FightDebrisTest, APieceIsSolidThenBlinksUntilItsLifeRunsOut) {
  PutU8(kObject + 0x02, 2);
  // The high byte is the life, 10 steps, and the low byte is where blinking starts. Counts 9 down
  // to 5 are drawn; below 5 the odd counts are hidden, so 4 shows, 3 hides, 2 shows, 1 hides. At 0
  // the piece is drawn once more and moves to routine 4.
  PutU16(kObject + 0x1A, 0x0A05);
  std::vector<bool> shown;
  for (int step = 0; step < 10; ++step) {
    const auto called = RunOn(addr::ObjType76_Fly);
    ASSERT_GE(called.size(), 2u);
    EXPECT_EQ(called[0], addr::CurObj_AccelerateAndMove);
    EXPECT_EQ(called[1], addr::CurObj_StepAnimation);
    shown.push_back(called.back() == addr::CurObj_CullAndDispatch);
    EXPECT_EQ(U8(kObject + 0x02), step < 9 ? 2u : 4u);
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, false, true, false, true}));
}

}  // namespace
