// The burst prop and the shards it throws, on a synthetic work RAM with a synthetic free list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/props/routines.h"
#include "tests/guest/objects/props_fixture.h"

namespace {

using namespace props_test;

// Runs a burst prop and the shards it throws, on one object record and a counted supply of free
// ones. The burst tests follow the prop through its sub-states: it waits for the plane's x to
// arrive and leave, writes a cell block, then allocates shards and raises a byte chosen by its
// variant. The shard tests treat the current object as one such shard, from start and launch
// through flight and bounce to its time limit. Random bytes are queued by the test and used in
// order, so changing the order of draws changes the expected values.
constexpr uint32_t kPlaneX = kRam + 0xF08;
// The positions are two words for each of two variants, eight bytes in all, so the shard variants
// start exactly where they end.
constexpr uint32_t kPositions = 0x83A32F2Cu, kShardVariants = 0x83A32F34u;
// The source holds the address of the cell block, and the prop must pass on that address, not the
// source's own.
constexpr uint32_t kCellBlockSource = 0x83B44F94u, kCellBlock = 0x40053000u;
constexpr uint32_t kSideTriggers = 0x83C19C88u;

class PropsBurstTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    PutU16(kPositions + 0, 0x0123);  // variant 0
    PutU16(kPositions + 2, 0x0045);
    PutU16(kPositions + 4, 0x0234);  // variant 1
    PutU16(kPositions + 6, 0x0056);
    for (uint32_t i = 0; i < 16; ++i) PutU8(kShardVariants + i, uint8_t(0x30 + i));
    PutU32(kCellBlockSource, kCellBlock);
  }
};

// A variant is not range checked. Variant 2 reads at offset 8, where the shard variant bytes 0x30
// to 0x33 stand, and so gets 0x3031 and 0x3233 as its place.
TEST_F(PropsBurstTest, TheStartPutsThePropOnTheSecondPlaneAtItsVariantsPlace) {
  const struct {
    uint8_t variant;
    uint16_t x, y;
  } cases[] = {{0, 0x0123, 0x0045}, {1, 0x0234, 0x0056}, {2, 0x3031, 0x3233}};  // 2: the shard variant bytes after
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, c.variant);
    PutU16(kObject + 0x08, 0x0999);
    PutU16(kObject + 0x0C, 0x0888);
    const auto before = Snapshot();
    Call(addr::BurstProp_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x25), 2);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    ExpectOnlyObjectWrote(before);
  }
}

// Variant 0 passes from 0x01A0 upward, and the other variants tried pass below 0x01C0. Because the
// comparison is unsigned, 0x8000 is a large x: it passes for variant 0 and fails for variant 1.
TEST_F(PropsBurstTest, TheScrollTestComparesThePlanesXUnsignedOnEachSide) {
  const struct {
    uint8_t variant;
    uint16_t plane_x;
    uint32_t result;
  } cases[] = {
      {0, 0x019F, 0}, {0, 0x01A0, 1}, {0, 0x7FFF, 1}, {0, 0x8000, 1}, {0, 0x0000, 0},
      {1, 0x01BF, 1}, {1, 0x01C0, 0}, {1, 0x8000, 0}, {1, 0x0000, 1}, {5, 0x01BF, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " " << std::hex << c.plane_x);
    PutU8(kObject + 0x21, c.variant);
    PutU16(kPlaneX, c.plane_x);
    // D0 starts with all its bits set, so a routine that wrote only the low byte or word of its
    // result would fail.
    arc().SetDL(0, 0xFFFFFFFF);
    const auto before = Snapshot();
    Call(addr::BurstProp_TestScroll);
    EXPECT_EQ(arc().DL(0), c.result);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(arc().FR(), int32_t(c.result));
    ExpectOnlyObjectWrote(before);
  }
}

// The first wait ends when the scroll test turns true, at 0x01A0 for variant 0, and the second
// when it turns false again, at 0x019F. The cell block is written on the step that ends the second
// wait and not before.
TEST_F(PropsBurstTest, ThePropWaitsForThePlaneToComeAndGoThenWritesItsCellBlock) {
  PutU8(kObject + 0x21, 0);
  PutU8(kObject + 0x03, 0);
  PutU16(kPlaneX, 0x0100);
  Call(addr::BurstProp_AwaitEnter);
  EXPECT_EQ(U8(kObject + 0x03), 0);
  PutU16(kPlaneX, 0x01A0);
  Call(addr::BurstProp_AwaitEnter);
  EXPECT_EQ(U8(kObject + 0x03), 2);

  Call(addr::BurstProp_AwaitLeave);  // still on its side
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_TRUE(CallsTo(addr::CurObj_WriteCellBlockAt).empty());
  PutU16(kPlaneX, 0x019F);
  const auto before = Snapshot();
  Call(addr::BurstProp_AwaitLeave);
  EXPECT_EQ(U8(kObject + 0x03), 4);
  const auto writes = CallsTo(addr::CurObj_WriteCellBlockAt);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].d[3] & 0xFFFF, 8u);
  EXPECT_EQ(writes[0].d[4] & 0xFFFF, 17u);
  EXPECT_EQ(writes[0].a[1], kCellBlock);
  ExpectOnlyObjectWrote(before);
}

// An empty pool ends the loop early but does not hold the prop back: even with no free record it
// moves to sub-state 6 and raises its trigger.
TEST_F(PropsBurstTest, TheBurstThrowsAsManyShardsAsThePoolGivesUpToFifteen) {
  const struct {
    uint32_t free;
    uint32_t shards;
  } cases[] = {{0, 0}, {3, 3}, {15, 15}, {40, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    for (uint8_t variant : {uint8_t(0), uint8_t(1)}) {
      // The allocator stub uses up both counters, so each pass sets them again and its records
      // start from kSpare.
      free_ = c.free;
      allocated_ = 0;
      PutU8(kSideTriggers, 0);
      PutU8(kSideTriggers + 1, 0);
      PutU8(kObject + 0x03, 4);
      PutU8(kObject + 0x21, variant);
      PutU16(kObject + 0x08, 0x0300);
      PutU16(kObject + 0x0C, 0x0020);  // y - 0x40 wraps
      std::vector<uint8_t> randoms;
      // The low nibble runs down from 15 to 1 while the high nibble runs up. Only the low one may
      // choose the variant byte, so shard 0 gets 0x3F and shard 1 gets 0x3E.
      for (uint32_t i = 0; i < 15; ++i) randoms.push_back(uint8_t(0x10 * i + 15 - i));
      random_.assign(randoms.begin(), randoms.end());
      const auto before = Snapshot();
      Call(addr::BurstProp_Burst);
      EXPECT_EQ(U8(kObject + 0x03), 6);
      EXPECT_EQ(allocated_, c.shards);
      // The refused call is recorded too: three free records give four calls. With fifteen or more
      // the limit ends the loop first, at fifteen calls.
      EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), std::min(c.shards + 1, 15u));
      for (uint32_t i = 0; i < c.shards; ++i) {
        const uint32_t shard = kSpare + kObjectSize * i;
        EXPECT_EQ(U8(shard + 0x00), 1);
        EXPECT_EQ(U8(shard + 0x20), 0x17);
        EXPECT_EQ(U8(shard + 0x25), 2);
        // The shard starts 0x14 to the right of the prop and 0x40 below it; 0x0020 less 0x40 wraps
        // to 0xFFE0.
        EXPECT_EQ(U16(shard + 0x08), 0x0314);
        EXPECT_EQ(U16(shard + 0x0C), 0xFFE0);
        EXPECT_EQ(U8(shard + 0x21), 0x30 + (15 - i)) << i;  // each drawn on its own
      }
      EXPECT_EQ(U8(kSideTriggers + variant), 1);
      EXPECT_EQ(U8(kSideTriggers + (variant ^ 1)), 0);
      ExpectOnlyWrote(before, {{kObject, kObjectSize},
                               {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                               {kSpare, kObjectSize * c.shards},
                               {kSideTriggers + variant, 1}});
    }
  }
}

// The variant byte is sign-extended before it is added to the trigger address, so 0x80 reaches 128
// bytes back. No records are free here, so the raised byte is the only write outside the object
// and the registers.
TEST_F(PropsBurstTest, AVariantWithoutASideByteRaisesTheByteItsSignedIndexNames) {
  const struct {
    uint8_t variant;
    uint32_t raised;
  } cases[] = {
      {2, kSideTriggers + 2},       // the byte after the two side triggers
      {0x7F, kSideTriggers + 127},  // the largest index after them
      {0xFF, kSideTriggers - 1},    // a negative variant: the byte before them
      {0x80, kSideTriggers - 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(c.raised, 0);
    PutU8(kObject + 0x21, c.variant);
    const auto before = Snapshot();
    Call(addr::BurstProp_Burst);
    EXPECT_EQ(U8(c.raised), 1);
    ExpectOnlyWrote(before,
                    {{kObject, kObjectSize}, {c.raised, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// Shards.
constexpr uint32_t kAnimations = 0x83B45C20u, kAnimationData = 0x40054000u;
// The six random tables hold eight words each and lie back to back from 0x83A32FA0 to 0x83A32FFF,
// directly before the flight table. An index beyond 7 would read the next table.
constexpr uint32_t kVelocityX = 0x83A32FE0u, kVelocityY = 0x83A32FD0u, kOffsetX = 0x83A32FC0u;
constexpr uint32_t kOffsetY = 0x83A32FB0u, kFloor = 0x83A32FA0u, kBounce = 0x83A32FF0u;
constexpr uint32_t kFlightTable = 0x83A33000u;
// Stubs are placed at this address and the ones after it, so the flight table can name routines
// that only record being called.
constexpr uint32_t kFlightRoutine = 0x82F41000u;

class PropsShardTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    PutU32(kAnimations, kAnimationData);
    // Each random table's entry i holds its own mark plus i.
    const uint32_t tables[] = {kVelocityX, kVelocityY, kOffsetX, kOffsetY, kFloor, kBounce};
    // The hundreds digit names the table in the order listed above and the last digit the entry,
    // so 0x0303 is entry 3 of the x offsets.
    for (uint32_t t = 0; t < 6; ++t)
      for (uint32_t i = 0; i < 8; ++i) PutU16(tables[t] + 2 * i, uint16_t(0x0100 * (t + 1) + i));
  }
};

// Variants 0 to 4 draw a byte whose low nibble picks a bit of 0x9249; a set bit puts the shard on
// layer 6, a clear one leaves the layer alone. From variant 5 up nothing is drawn and the fast
// flag decides the layer instead.
TEST_F(PropsShardTest, TheStartSetsTheShadeTheLayerAndTheLaunchKind) {
  const struct {
    uint8_t variant, marked, fast, random;
    uint8_t shade;
    uint16_t shade_word;
    uint8_t layer, fixed;
    int draws;
  } cases[] = {
      {0, 0, 0, 0x00, 0, 0, 6, 0, 1},      // bit 0 of 0x9249
      {4, 0, 0, 0x01, 0, 0, 0x99, 0, 1},   // bit 1 clear
      {1, 0, 0, 0xFF, 0, 0, 6, 0, 1},      // bit 15
      {2, 1, 0, 0x03, 1, 0x1E, 6, 0, 1},   // marked, bit 3
      {5, 0, 1, 0x00, 1, 0x1B, 6, 1, 0},   // fixed, fast
      {6, 1, 0, 0x00, 1, 0x1B, 0x99, 1, 0},  // the variant's shade wins over the mark
      {7, 0, 0, 0x00, 0, 0, 0x99, 1, 0},
      {0x80, 0, 1, 0x00, 0, 0, 6, 1, 0},   // unsigned: a high variant is fixed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " " << int(c.marked) << " " << int(c.fast));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x05, c.marked);
    PutU8(kObject + 0x46, c.fast);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x10, 0x99);
    PutU8(kObject + 0x13, 0);
    PutU16(kObject + 0x16, 0);
    PutU8(kObject + 0x80, 0x55);
    PutU8(kObject + 0x81, 0x55);
    Random({c.random});
    // The count is cleared for each case, since a fixed variant must leave the queued byte
    // undrawn.
    draws_ = 0;
    const auto before = Snapshot();
    Call(addr::Shard_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x13), c.shade);
    EXPECT_EQ(U16(kObject + 0x16), c.shade_word);
    EXPECT_EQ(U8(kObject + 0x10), c.layer);
    EXPECT_EQ(U8(kObject + 0x80), 0);
    EXPECT_EQ(U8(kObject + 0x81), c.fixed);
    EXPECT_EQ(draws_, c.draws);
    const auto starts = CallsTo(addr::CurObj_StartAnimationFromList);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].a[0], kAnimationData);
    EXPECT_EQ(starts[0].d[0] & 0xFF, c.variant);
    ExpectOnlyObjectWrote(before);
  }
}

// For variant 5 the fast flag adds 0x100 to both velocities, taking 0x300 and 0x580 to 0x400 and
// 0x680. Direction 0 negates x, so 0x400 becomes 0xFC00, and flips the facing byte from 0 to 1.
TEST_F(PropsShardTest, AFixedLaunchTakesItsVelocityFromTheVariantAndTheFastFlag) {
  const struct {
    uint8_t variant, fast, direction;
    uint16_t vx, vy;
    uint8_t facing;
  } cases[] = {
      {5, 1, 1, 0x400, 0x680, 0},  {5, 0, 1, 0x300, 0x580, 0}, {7, 0, 1, 0x200, 0x400, 0},
      {6, 1, 1, 0x300, 0x500, 0},  {5, 1, 0, 0xFC00, 0x680, 1},  // mirrored: x negated, facing flipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " " << int(c.fast) << " " << int(c.direction));
    PutU8(kObject + 0x03, 0);
    PutU8(kObject + 0x81, 1);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x46, c.fast);
    PutU8(kObject + 0x11, c.direction);
    PutU8(kObject + 0x12, 0);
    PutU16(kObject + 0x08, 0x0100);
    // The byte is masked with 0x0E and used as an offset into words, so 0x0B gives offset 10,
    // which is entry 5 and the mark 0x0505.
    Random({0x0B});  // the floor: entry 5
    draws_ = 0;
    const auto before = Snapshot();
    Call(addr::Shard_Launch);
    EXPECT_EQ(U8(kObject + 0x03), 2);
    EXPECT_EQ(U16(kObject + 0x3C), c.vx);
    EXPECT_EQ(U16(kObject + 0x3E), c.vy);
    EXPECT_EQ(U8(kObject + 0x12), c.facing);
    // A fixed launch adds no random offset to the place, which is why the floor is its only draw.
    EXPECT_EQ(U16(kObject + 0x08), 0x0100);
    EXPECT_EQ(U16(kObject + 0x82), 0x0505 + 0x28);
    EXPECT_EQ(U16(kObject + 0x40), 0);
    EXPECT_EQ(U16(kObject + 0x42), 0x40);
    EXPECT_EQ(U16(kObject + 0x1A), 80);
    EXPECT_EQ(draws_, 1);
    ExpectOnlyObjectWrote(before);
  }
}

// Five bytes are used up: x velocity, y velocity, x offset, y offset, then floor. Giving each a
// different entry makes a swapped pair of draws visible, and 0xF8 checks the mask, since 0x0E
// leaves it offset 8, entry 4.
TEST_F(PropsShardTest, ARandomLaunchDrawsVelocityOffsetAndFloorInThatOrder) {
  PutU8(kObject + 0x81, 0);
  PutU8(kObject + 0x11, 1);
  PutU16(kObject + 0x08, 0x0100);
  PutU16(kObject + 0x0A, 0xABCD);  // the fractions are kept
  PutU16(kObject + 0x0C, 0x0200);
  Random({0x02, 0x04, 0x06, 0xF8, 0xFF});  // entries 1, 2, 3, 4 (masked), 7
  Call(addr::Shard_Launch);
  EXPECT_EQ(U16(kObject + 0x3C), 0x0101);
  EXPECT_EQ(U16(kObject + 0x3E), 0x0202);
  EXPECT_EQ(U16(kObject + 0x08), 0x0100 + 0x0303);
  EXPECT_EQ(U16(kObject + 0x0A), 0xABCD);
  EXPECT_EQ(U16(kObject + 0x0C), 0x0200 + 0x0404);
  // The drawn floor word has 0x28 added to it: 0x0507 becomes 0x052F.
  EXPECT_EQ(U16(kObject + 0x82), 0x0507 + 0x28);
  EXPECT_EQ(draws_, 5);
}

// A bounce needs a negative vertical velocity and a height at or below the floor, the height
// compared unsigned. It then takes a new velocity from the bounce table (0x0C is entry 6, 0x0606)
// and sets the height to the floor, leaving the fraction at 0x0E alone.
TEST_F(PropsShardTest, AFallingShardBouncesOnItsFloorAndARisingOneDoesNot) {
  const struct {
    uint16_t vy, y, floor;
    bool bounces;
  } cases[] = {
      {0xFFFF, 0x0050, 0x0050, true},  {0xFF00, 0x0010, 0x0050, true},
      {0xFFFF, 0x0051, 0x0050, false},  // above the floor
      {0x0000, 0x0010, 0x0050, false},  {0x0100, 0x0010, 0x0050, false},  // rising
      {0xFFFF, 0x8000, 0x0050, false},  // unsigned: 0x8000 is high above
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.vy << " " << c.y);
    PutU16(kObject + 0x1A, 30);
    PutU16(kObject + 0x3E, c.vy);
    PutU16(kObject + 0x0C, c.y);
    PutU16(kObject + 0x0E, 0x1234);
    PutU16(kObject + 0x82, c.floor);
    Random({0x0C});
    const auto before = Snapshot();
    Call(addr::Shard_Fly);
    // The move comes first, so the floor test sees the place the shard has just reached. The stub
    // moves nothing, which lets each case set that place directly.
    EXPECT_EQ(Called().front(), addr::CurObj_AccelerateAndMove);
    EXPECT_EQ(U16(kObject + 0x3E), c.bounces ? 0x0606 : c.vy);
    EXPECT_EQ(U16(kObject + 0x0C), c.bounces ? c.floor : c.y);
    EXPECT_EQ(U16(kObject + 0x0E), 0x1234);
    // The time limit counts down on each step, bounce or not.
    EXPECT_EQ(U16(kObject + 0x1A), 29);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(PropsShardTest, OnTheEightiethFrameTheShardMovesOnAndStillMoves) {
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x03, 2);
  PutU16(kObject + 0x1A, 80);
  // The stub never changes this upward velocity, so no bounce can draw a random byte and the last
  // call list holds the move alone.
  PutU16(kObject + 0x3E, 0x0100);
  for (int frame = 1; frame < 80; ++frame) Call(addr::Shard_Fly);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x03), 2);
  Call(addr::Shard_Fly);
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(U8(kObject + 0x03), 0);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
}

// The shard is drawn when the frame counter and D7 add up to an even number: 1 and 1 draw, 4 and 3
// do not, and 0xFF with 0x0101 gives 0x0200, which does. Shards met with different D7 values can
// thus blink on opposite frames.
TEST_F(PropsShardTest, TheFlyingStateRunsItsSubStateAndDrawsOnAlternateFrames) {
  for (uint32_t e = 0; e < 3; ++e) PutU32(kFlightTable + 4 * e, kFlightRoutine + 4 * e);
  Stub(kFlightRoutine);
  Stub(kFlightRoutine + 4);
  Stub(kFlightRoutine + 8);  // the data past the two-entry sub-state table names it
  const struct {
    uint8_t sub_state, counter;
    uint16_t d7;
    bool drawn;
  } cases[] = {{0, 0, 0, true}, {2, 1, 0, false}, {2, 1, 1, true}, {0, 0xFF, 0x0101, true}, {2, 4, 3, false},
               {4, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.sub_state) << " " << int(c.counter) << " " << c.d7);
    PutU8(kObject + 0x03, c.sub_state);
    PutU8(kRam + 0x1C, c.counter);
    arc().SetDL(0, 0);
    arc().SetDW(7, c.d7);
    Call(addr::Shard_Main);
    std::vector<uint32_t> expected;
    // Sub-states go up by two and table entries by four bytes, so the offset is twice the
    // sub-state; 4 reaches the third long, past the two real entries.
    expected.push_back(kFlightRoutine + 2 * c.sub_state);
    if (c.drawn) expected.push_back(addr::CurObj_CullAndDispatch);
    EXPECT_EQ(Called(), expected);
    // D7 is read for the parity but must come back unchanged for the caller.
    EXPECT_EQ(arc().DW(7), c.d7);
  }
}

}  // namespace
