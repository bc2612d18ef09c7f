// The dropped item: the launch and the companions' looks, the run by variant, the stop at the view's edges,
// the two falls with the bounce and the landing that makes the companions, the pick-up test and what it
// gives back to the owner, and the item that bounces for 256 steps and frees itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

// The two companion slots follow the item's record directly: 0x2500 + 192 = 0x25C0, and another
// 192 bytes on is 0x2680.
constexpr uint32_t kFirst = kWorkRam + 0x25C0, kSecond = kWorkRam + 0x2680;
constexpr uint32_t kAnimationsPointer = 0x83B48748u, kAnimations = 0x40200000u;
constexpr uint32_t kDataTablesPointer = 0x83B3D744u, kDataTables = 0x40200100u;
// The item's byte +0x03 selects here in steps of two: 0 is the first fall, 2 the second fall, 4
// the wait for the pick-up.
constexpr uint32_t kSubStates = 0x83A33558u;
constexpr uint32_t kViewLeft = kWorkRam + 0xF88, kFrameCounter = kWorkRam + 0x1C;

// The dropped item's routines run for real against an owner at (0x180, 0x28). The stubs check the
// arguments they receive and feed back what a case asks for: `moved_to_` is the height after a
// move, `rule_bit_` the answer to the rule test, and `entries_` collects the animation entries
// that were started.
class DroppedItemTest : public FighterEffectsTest {
 protected:
  void SetUp() override {
    FighterEffectsTest::SetUp();
    PutU32(kAnimationsPointer, kAnimations);
    PutU32(kDataTablesPointer, kDataTables);
    // Two different values, so the pick-up test can tell which of the two entries the owner was
    // given.
    PutU32(kDataTables + 0x2C, 0x11112C2Cu);
    PutU32(kDataTables + 0x70, 0x22227070u);
    PutWords(kSubStates, {addr::DroppedItem_FirstFall, addr::DroppedItem_SecondFall, addr::DroppedItem_AwaitPickUp});
    // The expectations sit inside the stub, so any test that reaches the sound also checks its two
    // arguments.
    Stub(addr::SoundCmd_PlayFacingSideCh1, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().DL(1), 0x01A901A8u);
      EXPECT_EQ(arc().DW(3), 0x90u);
    });
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kAnimations);
      entries_.push_back(arc().DL(0));
    });
    // The mover drops the item to the height the case asks for.
    Stub(addr::CurObj_AccelerateAndMove, [this](vela::PPCContext&, uint8_t* b) {
      // -1 leaves the height alone. The member is an int so that 16-bit heights such as 0xFFF0
      // stay distinct from that marker.
      if (moved_to_ >= 0) vela::Store16(b, arc().A(6) + 0x0C, uint16_t(moved_to_));
    });
    // This routine takes its argument and returns its result in the host register r3, unlike the
    // other stubs here, which work on the arcade registers.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, 30u);
      c.r3.u64 = rule_bit_;
    });
    StubAll({addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch});
    PutU16(kPlayer + 0x08, 0x180);
    PutU16(kPlayer + 0x0C, 0x28);
  }
  // Prepares a live record in state 2. The fill comes first because it overwrites the whole
  // record, and a field that a routine fails to write then shows up as 0xEEEE.
  void Item(uint8_t variant = 0) {
    LeftByPreviousUser();
    PutU8(kObject + 0x00, 1);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x20, 0x28);
    PutU8(kObject + 0x21, variant);
    // The fill leaves 0xEE here, and a non-zero byte selects the expiring run, so the ordinary
    // item needs an explicit zero.
    PutU8(kObject + 0x82, 0);
    // Links are stored as the low 16 bits of an address. The work RAM starts on a 64 KB boundary,
    // so 0x40030700 becomes 0x0700.
    PutU16(kObject + 0x28, uint16_t(kPlayer));
  }
  std::vector<uint32_t> entries_;
  int moved_to_ = -1;
  uint64_t rule_bit_ = 0;
};

// Variant 0 is the thrown item and gets velocities, a palette and a sound. Variants 1 and 2 are
// the companions, which only start an animation, so their velocity and palette keep the 0xEEEE
// fill. 0xFC80 is -0x380, the same speed the other way. Variant 2 starts entry 3 plus its look
// byte, giving 3 or 4.
TEST_F(DroppedItemTest, InitLaunchesTheItemAndStartsEachVariantsLook) {
  const struct {
    uint8_t variant, facing, side, look;
    uint16_t velocity_x, palette;
    bool sound;
    uint32_t entry;
  } cases[] = {
      {0, 0, 0, 0, 0x380, 1, true, 0},     {0, 1, 1, 0, 0xFC80, 0x10, true, 0}, {1, 0, 0, 0, 0xEEEE, 0xEEEE, false, 2},
      {2, 0, 0, 0, 0xEEEE, 0xEEEE, false, 3}, {2, 0, 0, 1, 0xEEEE, 0xEEEE, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " facing " << int(c.facing));
    Item(c.variant);
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x12, c.facing);
    PutU8(kObject + 0x46, c.look);
    PutU8(kPlayer + 0x381, c.side);
    entries_.clear();
    const auto before = Snapshot();
    RunObject(addr::DroppedItem_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U16(kObject + 0x3C), c.velocity_x);
    EXPECT_EQ(U16(kObject + 0x16), c.palette);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayFacingSideCh1).size(), c.sound ? 1u : 0u);
    EXPECT_EQ(entries_, std::vector<uint32_t>{c.entry});
    if (c.variant == 0) {
      EXPECT_EQ(U16(kObject + 0x3E), 0x400u);
      EXPECT_EQ(U16(kObject + 0x40), 0u);
      EXPECT_EQ(U16(kObject + 0x42), 0x40u);
      // 0x100 is the number of steps an expiring item lasts; the expiry test at the end starts
      // from the same value.
      EXPECT_EQ(U16(kObject + 0x1A), 0x100u);
      EXPECT_EQ(U8(kObject + 0x13), 1u);
      EXPECT_EQ(U8(kObject + 0x10), 2u);
    }
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// A non-zero byte at +0x82 outranks the variant: variant 1 normally just gets displayed, but once
// expiring it moves and animates like the item itself.
TEST_F(DroppedItemTest, TheRunStepsEachVariant) {
  const struct {
    uint8_t variant, expires;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}},
      {1, 0, {addr::CurObj_CullAndDispatch}},
      {2, 0, {addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}},
      {1, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " expires " << int(c.expires));
    Item(c.variant);
    PutU8(kObject + 0x03, 0);
    PutU8(kObject + 0x82, c.expires);
    // 0x60 is above the floor at 40 and the mover stub changes nothing here, so variant 0 stays in
    // its fall instead of bouncing.
    PutU16(kObject + 0x0C, 0x60);
    PutU16(kObject + 0x1A, 0x50);
    RunObject(addr::DroppedItem_Run);
    EXPECT_EQ(Called(), c.called);
  }
}

// Measured from the view's left edge, the item keeps moving from 24 to 359 inclusive. The upper
// limit is 384 - 24 = 360, the first position that stops it. An x left of the view, such as 0x50
// against 0x100, stops it too.
TEST_F(DroppedItemTest, TheItemStopsWithin24OfTheViewsEdges) {
  const struct {
    uint16_t x;
    bool stopped;
  } cases[] = {{0x100 + 24, false}, {0x100 + 23, true}, {0x100 + 359, false}, {0x100 + 360, true}, {0x50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    PutU16(kViewLeft, 0x100);
    PutU16(kObject + 0x08, c.x);
    PutU16(kObject + 0x3C, 0x380);
    PutU16(kObject + 0x3E, 0x123);
    Call(addr::DroppedItem_StopAtViewEdge);
    EXPECT_EQ(U16(kObject + 0x3C), c.stopped ? 0u : 0x380u);
    // Stopping affects the horizontal speed alone, so the item goes on falling where it was
    // stopped.
    EXPECT_EQ(U16(kObject + 0x3E), 0x123u);
  }
}

// The floor is at 40 and must be passed, not just reached: at 39 the item is put back to 40, gets
// an upward speed of 0x1C0 and enters the second fall, while at exactly 40 it falls on.
TEST_F(DroppedItemTest, TheFirstFallBouncesAtTheFloor) {
  const struct {
    int height;
    uint8_t sub_state;
    uint16_t y, velocity_y;
  } cases[] = {{39, 2, 40, 0x1C0}, {40, 0, 40, 0xFF00}, {0xFFF0, 0, 0xFFF0, 0xFF00}};  // heights compare unsigned
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    Item();
    PutU8(kObject + 0x03, 0);
    PutU16(kObject + 0x3E, 0xFF00);
    moved_to_ = c.height;
    RunObject(addr::DroppedItem_Run);
    EXPECT_EQ(U8(kObject + 0x03), c.sub_state);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    EXPECT_EQ(U16(kObject + 0x3E), c.velocity_y);
  }
}

// The second time below the floor ends the movement, starts entry 1 and allocates up to two
// companions in a fixed order, variant 1 and then variant 2. The item keeps a link to each, and a
// link must be zero when its allocation failed, because the pick-up follows these links later.
TEST_F(DroppedItemTest, TheLandingMakesTheCompanions) {
  const struct {
    std::vector<uint32_t> slots;
    uint64_t rule_bit;
    uint16_t first_link, second_link;
  } cases[] = {
      {{kFirst, kSecond}, 0, uint16_t(kFirst), uint16_t(kSecond)},
      {{kFirst, kSecond}, 1, uint16_t(kFirst), uint16_t(kSecond)},
      {{kFirst}, 0, uint16_t(kFirst), 0},
      {{}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slots.size() << " free, rule bit " << c.rule_bit);
    Item();
    PutU8(kObject + 0x03, 2);
    PutU8(kObject + 0x12, 1);
    PutU16(kObject + 0x08, 0x170);
    // Stale non-zero links show that a failed allocation has to write the zero.
    PutU16(kObject + 0x2A, 0x4444);  // left by the record's previous user
    PutU16(kObject + 0x80, 0x5555);
    PutU8(kPlayer + 0x381, 1);
    LeftByPreviousUser(kFirst);
    LeftByPreviousUser(kSecond);
    slots_ = c.slots;
    next_slot_ = 0;
    // An empty `slots_` alone makes the allocator hand out `kObject`, the item's own record, so
    // the case without free slots needs this flag as well.
    pool_empty_ = c.slots.empty();
    rule_bit_ = c.rule_bit;
    moved_to_ = 39;
    entries_.clear();
    const auto before = Snapshot();
    RunObject(addr::DroppedItem_Run);
    EXPECT_EQ(U8(kObject + 0x03), 4u);
    EXPECT_EQ(U16(kObject + 0x0C), 39u);  // not set back to the floor
    EXPECT_EQ(U16(kObject + 0x2A), c.first_link);
    EXPECT_EQ(U16(kObject + 0x80), c.second_link);
    EXPECT_EQ(entries_, std::vector<uint32_t>{1});
    if (c.first_link != 0) {
      EXPECT_EQ(U8(kFirst + 0x00), 1u);
      EXPECT_EQ(U8(kFirst + 0x20), 0x28u);
      EXPECT_EQ(U8(kFirst + 0x21), 1u);
      EXPECT_EQ(U16(kFirst + 0x08), 0x170u);
      EXPECT_EQ(U16(kFirst + 0x0C), 39u);
      EXPECT_EQ(U8(kFirst + 0x12), 1u);
      // With the rule bit clear the landing writes 0, which makes the companion a non-expiring
      // one. With it set the byte is not written and keeps the 0xEE of the fill, which is non-zero
      // and so selects the expiring run.
      EXPECT_EQ(U8(kFirst + 0x82), c.rule_bit ? 0xEEu : 0u);
    }
    if (c.second_link != 0) {
      EXPECT_EQ(U8(kSecond + 0x21), 2u);
      EXPECT_EQ(U8(kSecond + 0x46), 1u);
      EXPECT_EQ(U8(kSecond + 0x12), 0u);  // not copied: as `Obj_Free` left it
      EXPECT_EQ(U8(kSecond + 0x82), c.rule_bit ? 0xEEu : 0u);
    }
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {kFirst, kObjectSize}, {kSecond, kObjectSize},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The reach is inclusive, 24 across and 16 up or down, on both sides. The owner must also be in
// state 2 with sub-state 0. The frame counter and D7 are combined before the check is made: 0 with
// 0 and 1 with 3 let it through, 1 with 0 does not.
TEST_F(DroppedItemTest, TheOwnerTakesTheItemBackWhenClose) {
  const struct {
    int dx, dy;
    uint8_t owner_state, owner_sub, counter, d7;
    bool version;
    bool taken;
  } cases[] = {
      {24, 16, 2, 0, 0, 0, false, true},   {-24, -16, 2, 0, 0, 0, true, true}, {25, 0, 2, 0, 0, 0, false, false},
      {-25, 0, 2, 0, 0, 0, false, false},  {0, 17, 2, 0, 0, 0, false, false}, {0, -17, 2, 0, 0, 0, false, false},
      {0, 0, 4, 0, 0, 0, false, false},    {0, 0, 2, 2, 0, 0, false, false},  {0, 0, 2, 0, 1, 0, false, false},
      {0, 0, 2, 0, 1, 3, false, true},  // the runner's count staggers the check
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy << " owner " << int(c.owner_state));
    Item();
    PutU8(kObject + 0x03, 4);
    PutU16(kObject + 0x08, uint16_t(0x180 + c.dx));
    PutU16(kObject + 0x0C, uint16_t(0x28 + c.dy));
    PutU16(kObject + 0x2A, uint16_t(kFirst));
    PutU16(kObject + 0x80, uint16_t(kSecond));
    PutU8(kFirst + 0x02, 2);
    PutU8(kSecond + 0x02, 2);
    PutU8(kPlayer + 0x02, c.owner_state);
    PutU8(kPlayer + 0x03, c.owner_sub);
    PutU8(kPlayer + 0x382, c.version ? 1 : 0);
    PutU8(kPlayer + 0x3B6, c.version ? 1 : 0);
    PutU8(kPlayer + 0x14C, 0);
    // 9 is a marker: it has to become 0 on a pick-up and survive when nothing is taken.
    PutU8(kPlayer + 0x162, 9);
    PutU32(kPlayer + 0x34, 0);
    PutU8(kFrameCounter, c.counter);
    const auto before = Snapshot();
    // The pool runner's conditions are set up by hand: D0 to D6 cleared, D7 holding its running
    // count, which the routine reads.
    for (int d = 0; d <= 6; ++d) arc().SetDL(d, 0);
    arc().SetDL(7, c.d7);
    Call(addr::DroppedItem_AwaitPickUp);
    // The item and both companions go to state 4 together, so a pick-up leaves no companion
    // behind.
    EXPECT_EQ(U8(kObject + 0x02), c.taken ? 4u : 2u);
    EXPECT_EQ(U8(kFirst + 0x02), c.taken ? 4u : 2u);
    EXPECT_EQ(U8(kSecond + 0x02), c.taken ? 4u : 2u);
    EXPECT_EQ(U8(kPlayer + 0x14C), c.taken ? 1u : 0u);
    EXPECT_EQ(U8(kPlayer + 0x162), c.taken ? 0u : 9u);
    EXPECT_EQ(U32(kPlayer + 0x34), !c.taken ? 0u : c.version ? 0x22227070u : 0x11112C2Cu);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayFacingSideCh1).size(), c.taken ? 1u : 0u);
    ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kFirst + 0x02, 1}, {kSecond + 0x02, 1}, {kPlayer + 0x14C, 1},
                             {kPlayer + 0x162, 1}, {kPlayer + 0x34, 4},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// A zero link means no companion. Following it anyway would write to the start of the work RAM at
// +0x02, which lies outside the permitted ranges.
TEST_F(DroppedItemTest, APickUpWithoutCompanionsAdvancesOnlyTheItem) {
  Item();
  PutU8(kObject + 0x03, 4);
  PutU16(kObject + 0x08, 0x180);
  PutU16(kObject + 0x0C, 0x28);
  PutU16(kObject + 0x2A, 0);
  PutU16(kObject + 0x80, 0);
  PutU8(kPlayer + 0x02, 2);
  PutU8(kPlayer + 0x03, 0);
  const auto before = Snapshot();
  RunObject(addr::DroppedItem_AwaitPickUp);
  EXPECT_EQ(U8(kObject + 0x02), 4u);
  ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kPlayer, 0x400}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

// An expiring item uses another bounce than the ordinary falls: the speed is reversed and halved,
// -0x300 becoming 0x180, and the item is put at 41, one above the floor.
TEST_F(DroppedItemTest, AnItemItsOwnerCannotTakeBounces256StepsAndFreesItself) {
  Item();
  PutU8(kObject + 0x82, 1);
  PutU16(kObject + 0x1A, 0x100);
  PutU16(kObject + 0x3E, 0xFD00);  // -0x300
  moved_to_ = 30;
  RunObject(addr::DroppedItem_Run);
  EXPECT_EQ(U16(kObject + 0x3E), 0x180u);
  EXPECT_EQ(U16(kObject + 0x0C), 41u);
  // From here on the mover keeps the item above the floor, so the remaining steps only count down.
  moved_to_ = 60;
  // The bounce above was already the first of the 256 steps.
  int steps = 1;
  // The upper bound makes a missing free fail the count below instead of looping for ever.
  while (CallsTo(addr::Obj_Free).empty() && steps < 1000) {
    RunObject(addr::DroppedItem_Run);
    ++steps;
  }
  EXPECT_EQ(steps, 256);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Obj_Free});  // the last step does not move
}

}  // namespace
