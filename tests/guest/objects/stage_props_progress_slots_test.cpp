// The progress slot marker on a synthetic work RAM: the label it shows, and the look it decides, publishes
// and shows for each slot by the slots' status, the progress index, the rule bit and the game mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

// Runs the marker's two routines directly, one call per slot, and checks both the animation they
// start and the words they publish. The look is the link between the two outputs: the test reads
// the published look back and uses it to work out which list the animation must have come from.
// Slot status, progress index, rule bit, mode and switch byte are inputs the test sets before the
// calls, and the rule bit reaches the code through a stub that answers from rule_.
constexpr uint32_t kIds = 0x40050000u, kLists = 0x40051000u;  // three look lists, then two label lists
constexpr uint32_t kPublishedIds = 0x83A212C8u, kPublishedLooks = 0x83BE5A74u;

class StagePropsProgressSlotsTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    const uint32_t longs[] = {0x83B522D0u, 0x83B522D4u, 0x83B522D8u, 0x83B5252Cu, 0x83B52530u};
    // Giving the five list pointers blocks 0x100 apart lets a list's start address tell which one
    // was chosen: 0 to 2 are the looks, 3 and 4 the labels.
    for (uint32_t i = 0; i < 5; ++i) PutU32(longs[i], kLists + 0x100 * i);
    PutU32(kRam + 0x4DC, kIds);
    // Slot 3 gets an id with bit 15 set so that sign extension shows when it is published as a
    // long; slot 4 gets 0x24, which stays positive.
    for (uint32_t s = 0; s < 16; ++s) PutU16(kIds + 2 * s, uint16_t(s == 3 ? 0xFFF0 : 0x20 + s));
    Stub(addr::CurObj_StartAnimationFromListEx);
    Stub(addr::Obj_Free);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& ctx, uint8_t*) {
      EXPECT_EQ(uint32_t(ctx.r3.u64), 29u);
      ctx.r3.u64 = rule_ ? 1 : 0;
    });
  }
  // The looks of slots 0 to 11 with the slots in `done` finished.
  std::vector<uint32_t> Looks(std::vector<int> done, uint16_t progress) {
    // All 16 status words are reset, four more than the slots resolved below, because the search
    // for an open slot can look past slot 11. Bit 15 marks a slot as finished.
    for (uint32_t s = 0; s < 16; ++s) PutU16(kRam + 0x5C20 + 2 * s, 0);
    for (int s : done) PutU16(kRam + 0x5C20 + 2 * s, 0x8000);
    PutU16(kRam + 0x482, progress);
    std::vector<uint32_t> looks;
    for (uint8_t slot = 0; slot < 12; ++slot) {
      PutU8(kObject + 0x21, slot);
      Call(addr::ProgressSlotMarker_Resolve);
      looks.push_back(U32(kPublishedLooks + 4 * slot));
      const auto start = CallsTo(addr::CurObj_StartAnimationFromListEx);
      EXPECT_EQ(start.size(), 1u);
      EXPECT_EQ(start[0].a[0], kLists + 0x100 * looks.back());
      // Look 0 starts animation 0 of its list whatever the slot; looks 1 and 2 start the animation
      // numbered by the slot's own id, for instance 0x25 for slot 5.
      EXPECT_EQ(start[0].d[0] & 0xFFFF, looks.back() == 0 ? 0u : U16(kIds + 2 * slot));
      EXPECT_EQ(CallsTo(addr::Obj_Free).size(), 1u);
    }
    return looks;
  }
  bool rule_ = false;
};

// Look 2 is done, 1 is next and 0 is other. With slots 0 to 2 finished and progress 1, slot 3 is
// the first open one and alone gets look 1. Progress 16 shows all slots as done only in mode 0
// with the switch byte set, although no status word is marked; without the switch they all stay at
// look 0.
TEST_F(StagePropsProgressSlotsTest, EachSlotIsDoneNextOrOther) {
  const struct {
    const char* name;
    std::vector<int> done;
    uint16_t progress;
    bool rule;
    uint8_t mode, switch_byte;
    std::vector<uint32_t> looks;
  } cases[] = {
      {"next after the done ones", {0, 1, 2}, 1, false, 1, 0, {2, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"the rule makes every open slot next", {0, 5}, 0, true, 1, 0, {2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1}},
      {"progress 16 in mode 0 with the switch", {}, 16, false, 0, 1, std::vector<uint32_t>(12, 2)},
      {"progress 16 without the switch", {}, 16, false, 0, 0, std::vector<uint32_t>(12, 0)},
      {"every slot done: the seek ends", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0, false, 1, 0,
       std::vector<uint32_t>(12, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rule_ = c.rule;
    PutU8(0x83CA294Fu, c.mode);
    PutU8(0x83CA0A92u, c.switch_byte);
    EXPECT_EQ(Looks(c.done, c.progress), c.looks);
    EXPECT_EQ(U32(kPublishedIds + 4 * 3), 0xFFFFFFF0u);  // the picture id sign-extended
    EXPECT_EQ(U32(kPublishedIds + 4 * 4), 0x24u);
  }
}

TEST_F(StagePropsProgressSlotsTest, TheLabelComesFromTheListTheLabelChoiceNames) {
  for (uint8_t choice : {0, 1}) {
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, 7);
    PutU8(kRam + 0x4CE, choice);
    Call(addr::ProgressSlotMarker_ShowLabel);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    const auto start = CallsTo(addr::CurObj_StartAnimationFromListEx);
    ASSERT_EQ(start.size(), 1u);
    // A label choice of 0 takes list 3 and 1 takes list 4; the slot number itself is the animation
    // index.
    EXPECT_EQ(start[0].a[0], kLists + 0x100 * (choice ? 4 : 3));
    EXPECT_EQ(start[0].d[0] & 0xFF, 7u);
  }
}

TEST_F(StagePropsProgressSlotsTest, ASlotPastTheTwelvePublishesIntoTheWordsAfterTheTables) {
  constexpr uint32_t kIdAfter = 0x83A212C8u + 4 * 12, kLookAfter = 0x83BE5A74u + 4 * 12;
  // The filler can be neither slot 12's id, 0x2C, nor a look from 0 to 2, so a changed word proves
  // that the publish reached it.
  PutU32(kIdAfter, 0xDDDDDDDDu);
  PutU32(kLookAfter, 0xDDDDDDDDu);
  PutU8(kObject + 0x21, 12);
  const auto before = Snapshot();
  Call(addr::ProgressSlotMarker_Resolve);
  EXPECT_NE(U32(kIdAfter), 0xDDDDDDDDu);
  EXPECT_NE(U32(kLookAfter), 0xDDDDDDDDu);
  ExpectOnlyWrote(before, {{kObject, 192}, {guest::kArcRegisterBlock, 84}, {kIdAfter, 4}, {kLookAfter, 4}});
  EXPECT_EQ(CallsTo(addr::Obj_Free).size(), 1u);
}

}  // namespace
