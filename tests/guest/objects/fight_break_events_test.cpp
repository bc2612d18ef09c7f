// The break events of a struck stage object: the stage's table entry, the full events' bursts and pieces in
// their order, the small events, and what an empty free list cuts short.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::Slot;

// Runs the guest's break-event routines on emulated memory and checks what they spawn. The struck
// object goes in through A2, and D6.b picks the form: 0 for the full event, 1 for the small one.
// Event() clears the object slots, sets how many are free and calls the routine. Pieces are then
// read back from the slots, and debris bursts from bursts_, which a stub of the burst routine
// fills.
constexpr uint32_t kStruck = 0x40020000u, kEvents = 0x83A34998u, kOtherSide = 0x83C13287u;

struct BurstCall {
  uint16_t x, y, n;
  uint8_t draw, animation, row;
  bool operator==(const BurstCall&) const = default;
};

class FightBreakEventsTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAll({addr::SpawnSmallDebrisBurst, addr::SpawnSmallDebrisBurstB});
    // The burst point is not passed in a register: it lies in the struck object at +0xA0 and
    // +0xA2, and the next burst overwrites it. The stub therefore copies it at the moment of the
    // call.
    Stub(addr::SpawnDebrisBurst, [this](vela::PPCContext&, uint8_t*) {
      bursts_.push_back({U16(kStruck + 0xA0), U16(kStruck + 0xA2), arc().DW(4), arc().DB(2), arc().DB(5),
                         arc().DB(3)});
    });
    arc().SetA(2, kStruck);
    PutU8(kStruck + 0x54, 1);
  }
  // The slots are zeroed first, so that a piece left by an earlier event in the same test can't
  // satisfy a check.
  void Event(uint32_t routine, uint8_t d6, uint32_t free) {
    for (uint32_t i = 0; i < 12 * 192; ++i) PutU8(Slot(0) + i, 0);
    FreeSlots(free);
    bursts_.clear();
    arc().SetDL(6, d6);
    Call(routine);
  }
  std::vector<BurstCall> bursts_;
};

TEST_F(FightBreakEventsTest, TheStageChoosesTheEvent) {
  for (uint32_t e = 0; e < 14; ++e) {
    // A distinct address per entry lets the recorded call tell which entry was read.
    PutU32(kEvents + 4 * e, 0x82F30000u + 4 * e);
    Stub(0x82F30000u + 4 * e);
  }
  const struct {
    uint8_t stage;
    std::vector<uint32_t> called;
  } cases[] = {{0, {}}, {1, {0x82F30000u}}, {14, {0x82F30000u + 4 * 13}}, {15, {}}, {0xFF, {}}, {0x80, {}}};
  for (const auto& c : cases) {
    PutU8(kStruck + 0x93, c.stage);
    arc().SetDL(6, 1);
    Call(addr::BreakableObject_RunEvent);
    EXPECT_EQ(Called(), c.called) << "stage " << int(c.stage);
    if (!c.called.empty()) {
      EXPECT_EQ(Calls()[0].a[2], kStruck);
      EXPECT_EQ(Calls()[0].d[6], 1u);
    }
  }
}

TEST_F(FightBreakEventsTest, ASmallEventIsABurstAtTheHitPointOrNothing) {
  const struct {
    uint32_t routine;
    std::vector<uint32_t> called;
  } cases[] = {
      {addr::BreakableObject_EventA, {}},
      {addr::BreakableObject_EventB, {}},
      {addr::BreakableObject_EventC, {}},
      {addr::BreakableObject_EventD, {addr::SpawnSmallDebrisBurst}},
      {addr::BreakableObject_EventE, {addr::SpawnSmallDebrisBurstB}},
      {addr::BreakableObject_EventL, {addr::SpawnSmallDebrisBurstB}},
  };
  for (const auto& c : cases) {
    // Preset to something other than the expected 1, so a routine that left the flags alone would
    // fail.
    arc().SetFR(0x77);
    const auto before = Snapshot();
    Event(c.routine, 1, 8);
    EXPECT_EQ(Called(), c.called);
    // The slots are in the allowed range because Event() itself clears them after the snapshot.
    ExpectOnlyWrote(before, {{Slot(0), 12 * 192}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    EXPECT_EQ(arc().FR(), 1) << "the flags are those of the test of D6.b";
  }
}

TEST_F(FightBreakEventsTest, AFullEventThrowsItsBurstsAndPieces) {
  Event(addr::BreakableObject_EventA, 0, 8);
  EXPECT_EQ(bursts_, (std::vector<BurstCall>{{155, 113, 12, 0xFF, 2, 2}, {182, 102, 12, 0xFF, 1, 1},
                                             {227, 88, 10, 1, 2, 2}}));
  EXPECT_EQ(U16(kStruck + 0xA0), 227u);  // the last burst's point stays
  const struct {
    uint8_t variant, facing;
  } pieces[] = {{0, 0}, {8, 0}, {8, 1}};
  // Slots are handed out in order, so this also fixes the order of the pieces; the last two differ
  // in facing alone.
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U8(Slot(i) + 0x00), 1u);
    EXPECT_EQ(U8(Slot(i) + 0x20), 0x41u);
    EXPECT_EQ(U8(Slot(i) + 0x21), pieces[i].variant);
    EXPECT_EQ(U8(Slot(i) + 0x11), pieces[i].facing);
  }
  // The pieces that take the struck object's facing, plainly or turned.
  Event(addr::BreakableObject_EventH, 0, 8);
  EXPECT_EQ(bursts_.size(), 4u);
  // SetUp left the struck object's +0x54 at 1: event H's piece takes it as 1, event K's below is
  // turned to 0.
  EXPECT_EQ(U8(Slot(0) + 0x21), 1u);
  EXPECT_EQ(U8(Slot(0) + 0x11), 1u);
  Event(addr::BreakableObject_EventK, 0, 8);
  EXPECT_EQ(bursts_.back(), (BurstCall{257, 74, 4, 1, 1, 1}));
  EXPECT_EQ(U8(Slot(0) + 0x21), 4u);
  EXPECT_EQ(U8(Slot(0) + 0x11), 0u);
  Event(addr::BreakableObject_EventI, 0, 8);
  EXPECT_EQ(U8(Slot(1) + 0x21), 2u);
  EXPECT_EQ(U8(Slot(2) + 0x11), 1u);
  EXPECT_EQ(U8(Slot(2) + 0x12), 1u);
  EXPECT_EQ(U8(Slot(1) + 0x12), 0u);
}

TEST_F(FightBreakEventsTest, EventDBurstsOnTheOtherSideWhenAsked) {
  for (const auto& [other, x] : {std::pair{0, 139}, std::pair{1, 226}}) {
    PutU8(kOtherSide, uint8_t(other));
    Event(addr::BreakableObject_EventD, 0, 8);
    EXPECT_EQ(bursts_, (std::vector<BurstCall>{{uint16_t(x), 116, 10, 0xFF, 0, 1}}));
  }
}

TEST_F(FightBreakEventsTest, AFullListCutsThePiecesAndEventLsBursts) {
  // Event A with one free object: one piece, all three bursts.
  Event(addr::BreakableObject_EventA, 0, 1);
  EXPECT_EQ(bursts_.size(), 3u);
  // The second call finds the list empty and no third is made.
  EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), 2u);
  // Event L: its nine pieces first; with eight free, no debris at all.
  Event(addr::BreakableObject_EventL, 0, 8);
  EXPECT_TRUE(bursts_.empty());
  EXPECT_EQ(U8(Slot(7) + 0x20), 0x41u);
  Event(addr::BreakableObject_EventL, 0, 9);
  EXPECT_EQ(bursts_.size(), 6u);
  EXPECT_EQ(bursts_[1], (BurstCall{154, 107, 2, 0, 0, 2}));
  // The facing numbers the pieces within a run of one variant: two of 7, three of 6, four of 5.
  const uint8_t variants[9] = {7, 7, 6, 6, 6, 5, 5, 5, 5}, facings[9] = {0, 1, 0, 1, 2, 0, 1, 2, 3};
  for (uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(U8(Slot(i) + 0x21), variants[i]);
    EXPECT_EQ(U8(Slot(i) + 0x11), facings[i]);
    EXPECT_EQ(U8(Slot(i) + 0x1A), i >= 5 ? 3u : 0u);
  }
}

}  // namespace
