// Scene object starters and the half-scroll follower on a synthetic object: the variant's animation and
// attributes, the follower's height against the vertical scroll, the plain step and the state dispatcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// The flag table comes first and its 16 bytes end where the attribute table starts, so flag entry
// 16 is the same byte as attribute entry 0.
constexpr uint32_t kAttrTable = 0x83A32A24u, kFlagTable = 0x83A32A14u;
constexpr uint32_t kAnimListLong = 0x83B41E40u, kFrameListLong = 0x83B420F8u;
constexpr uint32_t kList = 0x83B50000u;
constexpr uint32_t kHandler = 0x82F30000u;

// No set-up is shared here; each test writes the tables and pointers it needs.
class SceneStartersTest : public SceneObjectTest {};

TEST_F(SceneStartersTest, TheExtendedStarterAdvancesAndStartsTheVariantsEntry) {
  PutU32(kAnimListLong, kList);
  // Starts at 0, so the 2 expected later has to come from the starter.
  PutU8(kSelf + 0x02, 0);
  PutU8(kSelf + 0x21, 5);
  const auto before = Snapshot();
  EXPECT_EQ(RunOnSelf(addr::Prop_StartVariantAnimEx), std::vector<uint32_t>{addr::CurObj_StartAnimationFromListEx});
  const auto seen = Seen(addr::CurObj_StartAnimationFromListEx).at(0);
  EXPECT_EQ(seen.a[0], kList);
  EXPECT_EQ(seen.d[0] & 0xFF, 5u);
  EXPECT_EQ(U8(kSelf + 0x02), 2);
  ExpectWroteOnly(before, {{kSelf + 0x02, 1}});
}

TEST_F(SceneStartersTest, TheFrameStarterSetsTheVariantsAttributesAndFrame) {
  // Each table holds 16 variants; a variant past them reads the bytes after the table.
  for (uint32_t i = 0; i < 16; ++i) {
    PutU8(kAttrTable + i, uint8_t(0x40 + i));
    PutU8(kFlagTable + i, uint8_t(0x80 + i));
  }
  PutU32(kFrameListLong, kList);
  // The offset is a signed word. With 0xFFF0 variant 15 starts 16 bytes before the list, at
  // 0x83B4FFF0, where an unsigned reading would land far behind it.
  const struct {
    uint8_t variant;
    uint16_t offset;
    bool in_table;
  } cases[] = {{0, 0x20, true}, {3, 0x0100, true}, {15, 0xFFF0, true}, {16, 0x40, false}, {200, 0x40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kSelf + 0x02, 0);
    PutU8(kSelf + 0x10, 0x11);
    PutU8(kSelf + 0x5A, 0x22);
    PutU8(kSelf + 0x21, c.variant);
    // The list begins with one offset word per variant, so variant 200 reads its word at kList +
    // 400.
    PutU16(kList + 2u * c.variant, c.offset);
    // These writes come after the rows inside the tables for a reason: for variant 16 the second
    // one replaces attribute entry 0, which the row for variant 0 has already used.
    if (!c.in_table) {
      PutU8(kAttrTable + c.variant, 0x33);
      PutU8(kFlagTable + c.variant, 0x44);
    }
    // D0 is cleared so that upper bits left by the previous run cannot reach an index built from
    // the variant byte.
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    EXPECT_EQ(RunOnSelf(addr::Prop_StartVariantFrameWithAttrs), std::vector<uint32_t>{addr::CurObj_StartFrame});
    EXPECT_EQ(U8(kSelf + 0x02), 2);
    EXPECT_EQ(U8(kSelf + 0x10), c.in_table ? 0x40 + c.variant : 0x33);
    EXPECT_EQ(U8(kSelf + 0x5A), c.in_table ? 0x80 + c.variant : 0x44);
    EXPECT_EQ(Seen(addr::CurObj_StartFrame).at(0).a[0], kList + uint32_t(int32_t(int16_t(c.offset))));
    ExpectWroteOnly(before, {{kSelf + 0x02, 1}, {kSelf + 0x10, 1}, {kSelf + 0x5A, 1}});
  }
}

TEST_F(SceneStartersTest, TheFollowerMovesWithHalfTheVerticalScroll) {
  // Half the scroll is rounded up: 1 adds 1, 2 adds 1 and 3 adds 2. The value counts as unsigned
  // and the rounding does not overflow, so 0xFFFF adds 0x8000 instead of wrapping to 0.
  const struct {
    uint16_t scroll;
    uint16_t y;
  } cases[] = {{0, 100}, {1, 101}, {2, 101}, {3, 102}, {0x8000, 100 + 0x4000}, {0xFFFF, 100 + 0x8000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scroll);
    // Back to sub-state 0, so the follower takes the height of 100 as its base again in each row.
    PutU8(kSelf + 0x03, 0);
    PutU8(kSelf + 0x5A, 0);
    PutU16(kSelf + 0x0C, 100);
    PutU16(kCameraY, c.scroll);
    const auto before = Snapshot();
    EXPECT_EQ(RunOnSelf(addr::Prop_FollowScrollHalfY), std::vector<uint32_t>{addr::CurObj_CullAndDispatch});
    EXPECT_EQ(U16(kSelf + 0x0C), c.y);
    // The unscrolled height is kept at 0x3E, and later runs compute from it.
    EXPECT_EQ(U16(kSelf + 0x3E), 100);
    EXPECT_EQ(U8(kSelf + 0x03), 2);
    EXPECT_EQ(U8(kSelf + 0x5A), 1);
    ExpectWroteOnly(before, {{kSelf + 0x03, 1}, {kSelf + 0x0C, 2}, {kSelf + 0x3E, 2}, {kSelf + 0x5A, 1}});
  }
}

TEST_F(SceneStartersTest, TheFollowerKeepsItsFirstBaseAndOverwritesLaterMoves) {
  PutU16(kSelf + 0x0C, 100);
  PutU16(kCameraY, 10);
  RunOnSelf(addr::Prop_FollowScrollHalfY);
  EXPECT_EQ(U16(kSelf + 0x0C), 105);
  PutU16(kSelf + 0x0C, 500);  // another routine moved it
  PutU16(kCameraY, 20);
  RunOnSelf(addr::Prop_FollowScrollHalfY);
  // The result is the base 100 plus half of 20. Had the moved height been used it would be 510,
  // and had the last result been used, 115.
  EXPECT_EQ(U16(kSelf + 0x0C), 110);
  EXPECT_EQ(U16(kSelf + 0x3E), 100);
}

TEST_F(SceneStartersTest, ThePlainStepAnimatesThenDisplays) {
  const auto before = Snapshot();
  // The order counts: the animation is stepped before the object is culled and dispatched.
  EXPECT_EQ(RunOnSelf(addr::Prop_StepAndCull),
            (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}));
  ExpectWroteOnly(before, {});
}

TEST_F(SceneStartersTest, TheDispatcherServesFourStatesAndReadsOnPastThem) {
  // One handler more than the table has entries. The fifth long, at 0x83A32A14, is what state 8
  // reads.
  for (uint32_t i = 0; i < 5; ++i) {
    PutU32(0x83A32A04u + 4 * i, kHandler + 4 * i);
    Stub(kHandler + 4 * i);
  }
  PutU32(0x83A32A04u + 0x1FC, kHandler + 0x1FC);  // 0xFE in D0.w (high byte clear) indexes upward
  Stub(kHandler + 0x1FC);
  // States go up in twos and entries are four bytes wide, so the offset is twice the state: 6
  // gives 12, and 0xFE gives 0x1FC instead of a negative offset.
  const struct {
    uint8_t state;
    std::vector<uint32_t> called;
  } cases[] = {{0, {kHandler}}, {2, {kHandler + 4}}, {6, {kHandler + 12}}, {8, {kHandler + 16}},
               {0xFE, {kHandler + 0x1FC}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.state));
    PutU8(kSelf + 0x02, c.state);
    arc().SetDL(0, 0);
    EXPECT_EQ(RunOnSelf(addr::CurObj_DispatchByte2_2A04), c.called);
  }
}

}  // namespace
