// The fixed-selector animation starters on a synthetic animation table, directories and lists: each
// starter reads its own table entry, the sub-index doubling, and the facing and first entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Runs the animation starters over tables built by the tests. A starter takes its directory from
// its own entry in kTable, uses D1 to find the animation's list, and uses D0 to pick a frame
// offset from that list. It leaves the frame's address and data in the player record. One test
// checks this path for many selectors, one replaces the starters with stubs to see what the facing
// and first entries pass on, and the last runs both halves together.
constexpr uint32_t kTable = 0x83BEDDC0u;
constexpr uint32_t kDirectories = 0x41000000u;  // one synthetic directory per selector, 0x1000 apart

// Builds directories whose contents identify their selector and sub-index, so reading a wrong
// table entry shows up as a wrong address and a wrong duration.
class StarterTest : public PlayerTest {
 protected:
  // Directory of `selector`: animation 6 at offset 0x100; its list: sub-index n at 0x200 + 24 n, whose frame
  // has duration selector + n and image 0x1000 + n.
  void PutSelector(uint32_t selector) {
    const uint32_t dir = kDirectories + 0x1000 * selector;
    PutU32(kTable + 4 * selector, dir);
    PutU16(dir + 6, 0x100);
    const uint32_t list = dir + 0x100;
    // The last entry, n = 127, starts at 0x200 + 24 * 127 = 0xDE8 in the list, which is 0xEE8 in
    // the directory, so it still fits in the 0x1000 bytes between directories.
    for (uint32_t n = 0; n < 128; ++n) {
      PutU16(list + 2 * n, uint16_t(0x200 + 24 * n));
      PutU16(list + 0x200 + 24 * n, uint16_t(selector + n));
      PutU16(list + 0x202 + 24 * n, uint16_t(0x1000 + n));
    }
  }
  // 0x300 is the list's offset 0x100 plus the 0x200 at which its frames begin.
  static uint32_t Frame(uint32_t selector, uint32_t n) { return kDirectories + 0x1000 * selector + 0x300 + 24 * n; }
};

TEST_F(StarterTest, EachStarterReadsItsOwnTableEntry) {
  const struct {
    uint32_t routine, selector;
  } starters[] = {{addr::AnimStart_Selector0, 0},   {addr::AnimStart_Selector1, 1},   {addr::AnimStart_Selector2, 2},
                  {addr::AnimStart_Selector4, 4},   {addr::AnimStart_Selector5, 5},   {addr::AnimStart_Selector6, 6},
                  {addr::AnimStart_Selector7, 7},   {addr::AnimStart_Selector9, 9},   {addr::AnimStart_Selector10, 10},
                  {addr::AnimStart_Selector11, 11}, {addr::AnimStart_Selector12, 12}, {addr::AnimStart_Selector13, 13},
                  {addr::AnimStart_Selector14, 14}, {addr::AnimStart_Selector15, 15}, {addr::AnimStart_Selector16, 16},
                  {addr::AnimStart_Selector30, 30}};
  for (const auto& s : starters) {
    SCOPED_TRACE(s.selector);
    PutSelector(s.selector);
    // The sub-index is doubled to address a list of 16-bit offsets; 127 gives 254, the last one
    // laid out.
    for (uint32_t n : {0u, 1u, 127u}) {
      // The upper halves of D0 and D1 hold filler that must not affect the lookup.
      arc().SetDL(0, 0xAAAA0000u | n);
      arc().SetDL(1, 0x11110006u);
      Call(s.routine);
      EXPECT_EQ(U32(kPlayer + 0x1C), Frame(s.selector, n));
      EXPECT_EQ(U16(kPlayer + 0x18), s.selector + n);
      EXPECT_EQ(U16(kPlayer + 0x14), 0x1000u + n);
      EXPECT_EQ(arc().A(0), Frame(s.selector, n));
      EXPECT_EQ(arc().DL(1), 0x11110006u);  // D1 unchanged
      // D0's low word ends up holding the offset read from the list, no longer the sub-index.
      EXPECT_EQ(arc().DW(0), 0x200u + 24 * n);
    }
  }
}

TEST_F(StarterTest, TheFacingAndFirstEntriesCallTheirStarter) {
  const struct {
    uint32_t entry, starter;
    bool facing;
  } entries[] = {
      {addr::AnimStart_FacingSel0, addr::AnimStart_Selector0, true},  {addr::AnimStart_FacingSel3, addr::AnimStart_Selector3, true},
      {addr::AnimStart_FacingSel30, addr::AnimStart_Selector30, true}, {addr::AnimStart_FirstSel0, addr::AnimStart_Selector0, false},
      {addr::AnimStart_FirstSel8, addr::AnimStart_Selector8, false},  {addr::AnimStart_FirstSel16, addr::AnimStart_Selector16, false},
      {addr::AnimStart_FirstFromTable, addr::AnimStart_FromTable, false},
  };
  for (const auto& e : entries) {
    Stub(e.starter);
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << e.entry << " facing " << int(facing));
      PutU8(kPlayer + 0x11, 1);
      PutU8(kPlayer + 0x12, facing);
      arc().SetDL(0, 0x12345678u);
      Call(e.entry);
      EXPECT_EQ(Called(), std::vector<uint32_t>{e.starter});
      // A facing entry replaces only the low byte of D0: facing 0 gives 0x12345601 and facing 1
      // gives 0x12345600. A first entry clears all of D0, whatever the facing.
      EXPECT_EQ(Calls()[0].d[0], e.facing ? 0x12345600u | (1u ^ facing) : 0u);
      if (e.facing) EXPECT_EQ(Calls()[0].d[2] & 0xFF, facing);
    }
  }
}

TEST_F(StarterTest, TheFacingEntryThroughTheRealStarter) {
  PutSelector(0);
  PutU8(kPlayer + 0x11, 1);
  PutU8(kPlayer + 0x12, 0);
  // Set once for both calls, since the starter leaves D1 as it was.
  arc().SetDL(1, 6);
  Call(addr::AnimStart_FacingSel0);
  EXPECT_EQ(U32(kPlayer + 0x1C), Frame(0, 1));
  PutU8(kPlayer + 0x12, 1);
  // The first call left 0x218 in D0's low word. The facing entry changes only the low byte, to 0,
  // and the starter still finds frame 0, so the sub-index is taken from that byte alone.
  Call(addr::AnimStart_FacingSel0);
  EXPECT_EQ(U32(kPlayer + 0x1C), Frame(0, 0));
}

}  // namespace
