// The thrown effect (type 0x4D): both spawners, the set-up from the variant's record, the flight to the cue
// and its display, and the free.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::kObject;
using pugil::testing::objects_fight::kPlayer1;
using pugil::testing::objects_fight::kWorkRam;
using pugil::testing::objects_fight::Slot;

// Neither list is reached by a fixed address: `SetUp` stores both into pointer words, and the
// routines are expected to load them from there.
constexpr uint32_t kRecordList = 0x83B70000u, kAnimationList = 0x83B71000u;

// Every test starts with the two lists in place and player 1 at (300, 100). The lower-level object
// routines are stubbed, so a test sees which ones were called, in what order and with which
// registers, while field changes come from the routine under test.
class FightThrownEffectTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAll({addr::CurObj_StartAnimationFromList, addr::CurObj_MoveByVelocity, addr::CurObj_StepAnimation,
             addr::CurObj_CullAndDispatch, addr::Obj_Free});
    PutU32(0x83B4E594u, kRecordList);
    PutU32(0x83B4E5E0u, kAnimationList);
    // Variant 0 and variant 2: offsets into the list, then five words each.
    PutU16(kRecordList + 0, 4);
    // The variant byte is itself the byte offset into this table, which is why the variants are
    // even: variant 2 reads the word at +2. The second record starts at 14 because the first one
    // at 4 takes five 2-byte words.
    PutU16(kRecordList + 2, 14);
    // The words are x offset, y offset, x velocity, y velocity and animation entry. 0xFFFB is -5
    // and 0xFF00 is -0x100, so from (300, 100) this record gives (310, 95) when the offset is not
    // mirrored.
    PutWords16(kRecordList + 4, {10, 0xFFFB, 0x0180, 0xFF00, 1});
    PutWords16(kRecordList + 14, {0xFFF0, 3, 0x0040, 0x0200, 3});
    PutU16(kPlayer1 + 0x08, 300);
    PutU16(kPlayer1 + 0x0C, 100);
  }
};

// The first spawner takes the variant from D2 and derives the direction from the facing: 0 gives
// 0x00, 1 gives 0xFF, and the creator's own 0x33 is ignored. The B spawner ignores D2 and copies
// the direction. Its variant follows the creator's byte +0x22, where 0 gives 2 and 4 gives 0.
TEST_F(FightThrownEffectTest, BothSpawnersThrowFromTheCreator) {
  const struct {
    uint32_t spawner;
    uint8_t facing, direction, display, d2;
    uint8_t variant, new_direction;
  } cases[] = {
      {addr::SpawnObjectType4D, 0, 0x33, 0, 6, 6, 0x00},
      {addr::SpawnObjectType4D, 1, 0x33, 0, 4, 4, 0xFF},
      {addr::SpawnObjectType4D_B, 1, 0x80, 0, 6, 2, 0x80},
      {addr::SpawnObjectType4D_B, 0, 0x01, 4, 6, 0, 0x01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << int(c.facing) << " display " << int(c.display));
    // Clearing the slot before each case keeps one spawner's fields from satisfying the checks on
    // the next.
    for (uint32_t i = 0; i < 192; ++i) PutU8(Slot(0) + i, 0);
    PutU8(kPlayer1 + 0x12, c.facing);
    PutU8(kPlayer1 + 0xB5, c.direction);
    PutU8(kPlayer1 + 0x22, c.display);
    arc().SetDL(2, c.d2);
    Free({Slot(0)});
    const auto before = Snapshot();
    arc().SetA(6, kPlayer1);
    Call(c.spawner);
    EXPECT_EQ(U8(Slot(0) + 0x00), 1u);
    EXPECT_EQ(U8(Slot(0) + 0x20), 0x4Du);
    EXPECT_EQ(U16(Slot(0) + 0x08), 300u);
    EXPECT_EQ(U16(Slot(0) + 0x0C), 100u);
    EXPECT_EQ(U8(Slot(0) + 0x12), c.facing);
    EXPECT_EQ(U8(Slot(0) + 0xB5), c.new_direction);
    EXPECT_EQ(U8(Slot(0) + 0x21), c.variant);
    EXPECT_EQ(arc().DL(0), 1u);
    // The creator lies outside both ranges, so a spawner that changed the player would fail here.
    ExpectOnlyWrote(before, {{Slot(0), 192}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  for (const uint32_t spawner : {addr::SpawnObjectType4D, addr::SpawnObjectType4D_B}) {
    // With no slot on offer a spawner must report 0 in D0 and write nothing but registers.
    Free({});
    const auto before = Snapshot();
    arc().SetA(6, kPlayer1);
    Call(spawner);
    EXPECT_EQ(arc().DL(0), 0u);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// Facing and direction act on different things: the facing mirrors the x offset, the direction
// decides the sign of the x velocity. Facing 1 turns 300 + 10 into 300 - 10 = 290. Direction 0
// turns 0x0180 into -0x0180, while 0x80 and 0xFF keep the sign. The y values are taken as they
// stand.
TEST_F(FightThrownEffectTest, TheSetUpTakesTheVariantsRecord) {
  const struct {
    uint8_t variant, facing, direction;
    uint16_t stage;
    int16_t x, y, vx, vy;
    uint8_t entry;
  } cases[] = {
      {0, 0, 0x00, 0, 310, 95, -0x0180, -0x0100, 1},  // facing 0, direction 0: offset kept, velocity negated
      {0, 1, 0xFF, 0, 290, 95, 0x0180, -0x0100, 1},   // facing 1: offset mirrored, velocity kept
      {2, 0, 0x80, 0, 284, 103, 0x0040, 0x0200, 3},
      {2, 0, 0x80, 1, 284, 103, 0x0040, 0x0200, 2},   // the stage whose word +0x480 is 1: entry 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " facing " << int(c.facing));
    for (uint32_t i = 0; i < 192; ++i) PutU8(kObject + i, 0);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x12, c.facing);
    PutU8(kObject + 0xB5, c.direction);
    PutU16(kObject + 0x08, 300);
    PutU16(kObject + 0x0C, 100);
    // Non-zero values here and at +0x25 make the set-up's clearing visible, since the loop above
    // has just zeroed the record.
    PutU16(kObject + 0x40, 0x1111);
    PutU8(kObject + 0x25, 4);
    PutU16(kWorkRam + 0x480, c.stage);
    const auto before = Snapshot();
    // The animation start is the sole stubbed call expected, so the object is neither moved nor
    // displayed in its set-up step.
    EXPECT_EQ(RunOn(addr::ObjType4D_Setup), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(int16_t(U16(kObject + 0x08)), c.x);
    EXPECT_EQ(int16_t(U16(kObject + 0x0C)), c.y);
    EXPECT_EQ(int16_t(U16(kObject + 0x3C)), c.vx);
    EXPECT_EQ(int16_t(U16(kObject + 0x3E)), c.vy);
    EXPECT_EQ(U16(kObject + 0x40), 0u);
    EXPECT_EQ(U8(kObject + 0x25), 0u);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, c.entry);
    EXPECT_EQ(Calls()[0].a[0], kAnimationList);
    // The range ends at +0x43, so the direction at +0xB5 must come through unchanged.
    ExpectOnlyWrote(before, {{kObject, 0x44}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// Display depends on the frame counter and the object's slot together: at counter 2, slot 0 is
// shown and slot 1 is skipped, though both move and animate. A stage byte of 1 lifts the skipping.
// A cue of 3 moves the object on to routine 4 before any of the three calls.
TEST_F(FightThrownEffectTest, TheFlightEndsAtTheCueAndFlickersInTurn) {
  const struct {
    uint8_t cue, stage_byte, counter, slot;
    std::vector<uint32_t> called;
    uint8_t routine;
  } cases[] = {
      {0, 0, 2, 0, {addr::CurObj_MoveByVelocity, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}, 2},
      {0, 0, 2, 1, {addr::CurObj_MoveByVelocity, addr::CurObj_StepAnimation}, 2},
      {0, 1, 2, 1, {addr::CurObj_MoveByVelocity, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}, 2},
      {3, 1, 2, 0, {}, 4},  // the cue step neither moves nor displays
  };
  for (const auto& c : cases) {
    // The cue case leaves 4 here, so each case has to put the routine number back itself.
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x15, c.cue);
    PutU8(kWorkRam + 0x481, c.stage_byte);
    PutU8(kWorkRam + 0x1C, c.counter);
    const auto before = Snapshot();
    EXPECT_EQ(RunOn(addr::ObjType4D_Fly, kObject, c.slot), c.called);
    EXPECT_EQ(U8(kObject + 0x02), c.routine);
    ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  EXPECT_EQ(RunOn(addr::CurObj_FreeSelf), std::vector<uint32_t>{addr::Obj_Free});
  EXPECT_EQ(Calls()[0].a[6], kObject);
}

}  // namespace
