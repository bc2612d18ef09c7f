// The staged shots' stage routines and the item-40 shot's expiry, over synthetic sibling animations.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/shots/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// Checks how a shot in flight moves from one animation to a sibling as it covers distance, and how
// it ends once past its range. SetUp builds one animation list shared by items 40, 90 and 105,
// with frames that carry only their number. The tests set the shot's fields, call a guest routine
// directly with A6 on the shot, and compare memory with a snapshot taken just before the call.
constexpr uint32_t kItemTable = 0x83A4F5A0u;
constexpr uint32_t kRuleSetByte = 0x83A3876Du;
constexpr uint32_t kWorkRam = 0x40000000u;
constexpr uint32_t kShot = kWorkRam + 0x1300;
constexpr uint32_t kList = 0x40100000u;  // seven entries, entry e's first frame at kFirst + 0x200 * e
constexpr uint32_t kFirst = kList + 0x100;

class StagedShotsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_core);
    InstallTable(guest::routine_lists::arcade_shots);
    PutU32(guest::arcade::work_ram::kBaseWord, kWorkRam);
    for (const uint32_t item : {40u, 90u, 105u}) PutU32(kItemTable + 4 * item, kList);
    // The list holds 16-bit offsets from its own start: entry 0 is 0x100, entry 6 is 0xD00.
    // Fifteen frames of 24 bytes take 0x168 bytes, so they fit in the 0x200 between entries. The
    // number at +2 is what lets a frame be found again in a sibling entry.
    for (uint32_t e = 0; e < 7; ++e) {
      PutU16(kList + 2 * e, uint16_t(kFirst + 0x200 * e - kList));
      for (uint32_t n = 0; n < 15; ++n) PutU16(kFirst + 0x200 * e + 24 * n + 2, uint16_t(n));
    }
    // A zero offset closes the list after the seventh entry.
    PutU16(kList + 14, 0);
    arc().SetA(6, kShot);
  }

  // The shot playing frame `number` of `entry`, with `left` steps to go.
  void Playing(uint32_t entry, uint16_t number, uint16_t left) {
    // The pointer and the number must agree. Entry 2, frame 9 is kFirst + 0x400 + 216.
    PutU32(kShot + 0x1C, kFirst + 0x200 * entry + 24 * number);
    PutU16(kShot + 0x14, number);
    PutU16(kShot + 0x18, left);
  }
};

struct StageCase {
  const char* name;
  uint32_t routine;
  int16_t distance;
  uint8_t variant;
  uint8_t rule_set;
  uint32_t from;  // entry playing
  int32_t to;     // entry switched to, -1: none
};

// The distance counts by magnitude, so -130 reaches the 128 stage. Variants with bit 0x80 set use
// entries 4 to 6 in place of 0 to 2, which is why 6 goes to 5 where 2 goes to 1. A rule set of 1
// lowers the first threshold from 128 to 8 for item 90, but not for items 40 and 105.
const StageCase kCases[] = {
    {"40/128 reached from the strongest", guest::addr::Item40Shot_Stage128, 128, 0, 0, 2, 1},
    {"40/128 reached backwards", guest::addr::Item40Shot_Stage128, -130, 0, 0, 2, 1},
    {"40/128 short", guest::addr::Item40Shot_Stage128, 127, 0, 0, 2, -1},
    {"40/128 variant", guest::addr::Item40Shot_Stage128, 200, 0x80, 0, 6, 5},
    {"40/128 ignores the rule set", guest::addr::Item40Shot_Stage128, 8, 0, 1, 2, -1},
    {"40/192", guest::addr::Item40Shot_Stage192, 192, 0, 0, 1, 0},
    {"40/192 short", guest::addr::Item40Shot_Stage192, 191, 0, 0, 1, -1},
    {"40/256 variant", guest::addr::Item40Shot_Stage256, 256, 0x81, 0, 5, 4},
    {"90/128", guest::addr::Item90Shot_Stage128, 128, 0, 0, 2, 1},
    {"90/128 rule set at 8", guest::addr::Item90Shot_Stage128, 8, 0, 1, 2, 1},
    {"90/128 rule set short", guest::addr::Item90Shot_Stage128, 7, 0, 1, 2, -1},
    {"90/128 no rule set", guest::addr::Item90Shot_Stage128, 8, 0, 0, 2, -1},
    {"90/192", guest::addr::Item90Shot_Stage192, -192, 0, 0, 1, 0},
    {"90/256", guest::addr::Item90Shot_Stage256, 300, 0, 0, 1, 0},
    {"105/128 rule set ignored", guest::addr::Item105Shot_Stage128, 8, 0, 1, 2, -1},
    {"105/128", guest::addr::Item105Shot_Stage128, 128, 0x80, 0, 6, 5},
    {"105/192", guest::addr::Item105Shot_Stage192, 192, 0, 0, 1, 0},
    {"105/256 short", guest::addr::Item105Shot_Stage256, 255, 0, 0, 1, -1},
};

TEST_F(StagedShotsTest, StageSwitchesKeepFrameAndTimer) {
  for (const StageCase& c : kCases) {
    // An early frame, a middle one and the last of the fifteen, so that a switch which restarted
    // the animation or lost the frame would show.
    for (const uint16_t number : {uint16_t(1), uint16_t(9), uint16_t(14)}) {
      SCOPED_TRACE(testing::Message() << c.name << ", frame " << number);
      // Memory is not reset between passes, so each field a routine may have changed is written
      // again here.
      PutU8(kRuleSetByte, c.rule_set);
      PutU8(kShot + 0x46, c.variant);
      PutU16(kShot + 0x80, uint16_t(c.distance));
      PutU8(kShot + 0x03, 2);
      Playing(c.from, number, 3);
      const auto before = Snapshot();
      // Puts the stack pointer back at the top, so that each call starts from the same stack.
      ctx().r1.u64 = kStackTop;
      CallGuest(c.routine);
      if (c.to < 0) {
        // Below the threshold the routine may change nothing at all, which is why the list of
        // allowed ranges is empty.
        EXPECT_TRUE(before.ChangesOutside({}).empty());
        continue;
      }
      // Only the entry changes. From entry 2, frame 9 the pointer goes to kFirst + 0x200 + 216,
      // still frame 9 with 3 steps left, and the byte at +0x03 moves on from 2 to 4.
      EXPECT_EQ(U32(kShot + 0x1C), kFirst + 0x200 * uint32_t(c.to) + 24 * number);
      EXPECT_EQ(U16(kShot + 0x18), 3);
      EXPECT_EQ(U16(kShot + 0x14), number);
      EXPECT_EQ(U8(kShot + 0x03), 4);
      const auto changes = before.ChangesOutside({{kShot + 0x1C, 4}, {kShot + 0x03, 1}, {0x83CD5000u, 0x1000}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

TEST_F(StagedShotsTest, ExpiryPastRangeStartsTheBlinkOut) {
  // The word at +0x28 is an offset into work RAM. It leads to the word at kWorkRam + 0x8D4, which
  // expiry must clear.
  PutU16(kShot + 0x28, 0x0700);
  PutU16(kWorkRam + 0x0700 + 0x1D4, 0xBEEF);
  PutU16(kFirst + 0x200 * 3, 5);  // the blink-out's first duration
  // 384 itself is still within range, in both directions.
  for (const int16_t distance : {int16_t(384), int16_t(-384)}) {
    PutU16(kShot + 0x80, uint16_t(distance));
    const auto before = Snapshot();
    CallGuest(guest::addr::Item40Shot_Expire);
    // Only the registers change: D0.w = the magnitude, compared with 384.
    EXPECT_TRUE(before.ChangesOutside({{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}}).empty()) << distance;
    EXPECT_EQ(arc().DW(0), 384u);
    EXPECT_EQ(arc().FR(), 0);
  }
  // One step past the limit: the shot's byte at +0x02 goes from 2 to 4, the one at +0x03 starts
  // again from 0, and entry 3 plays from its first frame with the 5 steps stored there.
  PutU16(kShot + 0x80, uint16_t(-385));
  PutU8(kShot + 0x02, 2);
  PutU8(kShot + 0x03, 6);
  CallGuest(guest::addr::Item40Shot_Expire);
  EXPECT_EQ(U8(kShot + 0x02), 4);
  EXPECT_EQ(U8(kShot + 0x82), 1);
  EXPECT_EQ(U8(kShot + 0x03), 0);
  EXPECT_EQ(U16(kWorkRam + 0x0700 + 0x1D4), 0);
  EXPECT_EQ(U32(kShot + 0x1C), kFirst + 0x200 * 3);
  EXPECT_EQ(U16(kShot + 0x18), 5);
}

}  // namespace
