// The sprite groups and code rows: placement through the shape offsets, gaps, the plain and paired forms of
// both twins with their flags and marks, hiding, and rows of codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/screen/sprites.h"
#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ScreenTest;
namespace addr = guest::addr;
namespace s = guest::arcade::screen;

// Runs the sprite group and code row routines on guest memory laid out by hand and checks what
// they leave behind. The fixture points the sprite table and its mirror at two fixed blocks,
// answers shape lookup and position packing with stubs, and makes group 3 resolve to one record.
// Tests set up the record or a code list and the registers, run a routine, then compare the 8-byte
// entries in both copies, the recorded calls and a memory snapshot.
class SpriteGroupsTest : public ScreenTest {
 protected:
  static constexpr uint32_t kTable = 0x40160000u, kMirror = 0x40170000u, kWindow = kTable + 0xFB0;
  static constexpr uint32_t kGroups = 0x40200000u, kShapes = 0x40210000u, kRecord = kGroups + 0x40;
  static constexpr uint32_t kList = 0x40220000u;
  void SetUp() override {
    ScreenTest::SetUp();
    StubAll({addr::ArcadePosToCell, addr::Arcade_RequestTimer31A, addr::SpriteGroup_Hide});
    Stub(addr::Arcade_SelectShapeOffsets, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetA(3, kShapes); });
    // The position pack: y word in the high half of D5, x word in the low half.
    Stub(addr::SpritePos_PackWithFlags, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      const uint16_t x = uint16_t(a.DW(5) + 0x40);
      // y 0 gives ((0 ^ 0xFF) + 1) | 0x6000 = 0x6100. A larger y gives a smaller word: 0x20
      // becomes 0x60E0.
      const uint16_t y = uint16_t(((a.DW(6) & 0x9FFF) ^ 0xFF) + 1) | 0x6000;
      a.SetDL(5, (uint32_t(y) << 16) | x);
    });
    PutU32(s::kSpriteTableWord, kTable);
    PutU32(s::kSpriteMirrorWord, kMirror);
    PutU32(0x83B3DDD0u, kGroups);
    PutU16(kGroups + 6, 0x40);  // group 3
    // Pairs of x and y offsets, one for each item slot: (1, 2), (3, 4), (5, 6) and (-1, 16).
    PutWords(kShapes, {0x00010002, 0x00030004, 0x00050006, 0xFFFF0010});
    SetW(0x318, 0x2000);
  }
  // A group record at its entry offset 0x10, placed at (0x20, 0).
  void PutGroup(uint16_t count, std::vector<uint16_t> items) {
    // Entry offset, x, y, count, attribute and the shape selector passed on in D4; the items
    // follow at byte 12.
    const uint16_t head[6] = {0x10, 0x20, 0x00, count, 0x0007, 0x0123};
    for (int i = 0; i < 6; ++i) PutU16(kRecord + 2 * i, head[i]);
    for (size_t i = 0; i < items.size(); ++i) PutU16(kRecord + 12 + 2 * uint32_t(i), items[i]);
  }
  struct Entry {
    uint16_t x, y, code, attribute;
  };
  void ExpectEntry(uint32_t at, const Entry& e) const {
    // The mirror copy lies as far from kMirror as the entry does from kWindow.
    for (uint32_t copy : {at, at - kWindow + kMirror}) {
      EXPECT_EQ(U16(copy), e.x) << std::hex << copy;
      EXPECT_EQ(U16(copy + 2), e.y) << std::hex << copy;
      EXPECT_EQ(U16(copy + 4), e.code) << std::hex << copy;
      EXPECT_EQ(U16(copy + 6), e.attribute) << std::hex << copy;
    }
  }
  std::vector<std::pair<uint32_t, uint32_t>> MarkList() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : CallsTo(addr::ArcadePosToCell)) out.push_back({c.r3(), c.r4()});
    return out;
  }
};

using Marks = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(SpriteGroupsTest, PlainGroupsFollowTheShapeAndSkipGaps) {
  const uint32_t e0 = kWindow + 0x10, e1 = e0 + 8;
  struct Case {
    uint32_t routine;
    uint16_t flags;
  };
  for (const Case& c : {Case{addr::SpriteGroup_Place, 0x2000}, Case{addr::SpriteGroup_PlaceB, 0xE000}}) {
    SCOPED_TRACE(c.routine);
    ClearCalls();
    // The zero is a gap: it makes no entry but uses up the shape pair (3, 4), so 0x0222 takes (5,
    // 6) and still lands in the very next entry.
    PutGroup(2, {0x0111, 0x0000, 0x0222});
    arc().SetDL(0, 0x00000003);
    const auto before = Snapshot();
    Run(c.routine);
    ExpectEntry(e0, {uint16_t((0x60 + 1) | c.flags), uint16_t((0x100 + 2) | 0x6000), 0x0111, 0x0007});
    ExpectEntry(e1, {uint16_t((0x60 + 5) | c.flags), uint16_t((0x100 + 6) | 0x6000), 0x0222, 0x0007});
    EXPECT_EQ(MarkList(), (Marks{{e0, 1}, {e0 - kWindow + kMirror, 1}, {e1, 1}, {e1 - kWindow + kMirror, 1}}));
    ASSERT_EQ(CallsTo(addr::Arcade_SelectShapeOffsets).size(), 1u);
    EXPECT_EQ(uint16_t(CallsTo(addr::Arcade_SelectShapeOffsets)[0].d[4]), 0x0123);
    EXPECT_EQ(CallsTo(addr::Arcade_RequestTimer31A).size(), 1u);
    const auto changes = before.ChangesOutside({{e0, 16}, {e0 - kWindow + kMirror, 16}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(SpriteGroupsTest, ACountOfZeroPlacesOneItem) {
  PutGroup(0, {0x0111, 0x0222});
  arc().SetDL(0, 3);
  Run(addr::SpriteGroup_Place);
  EXPECT_EQ(U16(kWindow + 0x10 + 4), 0x0111);
  // The next entry keeps its zero code, so 0x0222 was not reached.
  EXPECT_EQ(U16(kWindow + 0x18 + 4), 0);
}

TEST_F(SpriteGroupsTest, PairedGroupsCarryTheirOwnAttributes) {
  const uint32_t e0 = kWindow + 0x10, e1 = e0 + 8, e2 = e1 + 8;
  struct Case {
    uint32_t routine;
    uint16_t flags;
    Marks marks;
  };
  // Place marks the window copies alone, with a value that falls from 3 to 1, one step for each
  // placed entry; the gap takes no step. PlaceB makes no marks in this form, and its x flags are
  // 0x6000 against 0xE000 in the plain form.
  const std::vector<Case> cases = {
      {addr::SpriteGroup_Place, 0x2000, {{e0, 3}, {e1, 2}, {e2, 1}}},
      {addr::SpriteGroup_PlaceB, 0x6000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    ClearCalls();
    // Bit 15 of the count selects the paired form, where each code is followed by its own
    // attribute and the head's 0x0007 stays out of the entries. A zero code is a gap whatever
    // attribute stands beside it.
    PutGroup(0x8003, {0x0111, 0x0A01, 0x0000, 0x0FFF, 0x0222, 0x0A02, 0x0333, 0x0A03});
    arc().SetDL(0, 3);
    Run(c.routine);
    ExpectEntry(e0, {uint16_t(0x61 | c.flags), 0x6102, 0x0111, 0x0A01});
    ExpectEntry(e1, {uint16_t(0x65 | c.flags), 0x6106, 0x0222, 0x0A02});
    // The fourth shape pair moves x by -1 and y by 16.
    ExpectEntry(e2, {uint16_t(0x5F | c.flags), 0x6110, 0x0333, 0x0A03});
    EXPECT_EQ(MarkList(), c.marks);
  }
}

TEST_F(SpriteGroupsTest, BitSevenHidesTheGroupInstead) {
  for (uint32_t routine : {addr::SpriteGroup_Place, addr::SpriteGroup_PlaceB}) {
    ClearCalls();
    arc().SetDL(0, 0x00000085);
    const auto before = Snapshot();
    Run(routine);
    ASSERT_EQ(CallsTo(addr::SpriteGroup_Hide).size(), 1u);
    // Bit 7 is dropped and the group number doubled: 0x85 gives 5, then 0x0A.
    EXPECT_EQ(uint8_t(CallsTo(addr::SpriteGroup_Hide)[0].d[0]), 0x0A);
    EXPECT_TRUE(CallsTo(addr::Arcade_RequestTimer31A).empty());
    const auto changes = before.ChangesOutside({Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(SpriteGroupsTest, CodeRowsWriteOneEntryPerCodeSixteenPixelsApart) {
  const uint32_t at = kWindow + 0x80;
  PutWords(kList, {0x00070041, 0x00420043, 0x00000000});
  arc().SetA(0, at);
  arc().SetA(1, kList);
  arc().SetDW(5, 0x0010);
  arc().SetDW(6, 0x0020);
  const auto before = Snapshot();
  Run(addr::Sprite_WriteCodeRow);
  // x starts at 0x10 + 0x40 = 0x50 and carries no flags, although the RAM word at 0x318 is set.
  for (uint32_t i = 0; i < 3; ++i)
    ExpectEntry(at + 8 * i, {uint16_t(0x50 + 16 * i), uint16_t(0x60E0), uint16_t(0x41 + i), 0x0007});
  Marks expected;
  for (uint32_t i = 0; i < 3; ++i) {
    expected.push_back({at + 8 * i, 3});
    expected.push_back({at + 8 * i - kWindow + kMirror, 3});
  }
  EXPECT_EQ(MarkList(), expected);
  EXPECT_EQ(arc().A(0), at + 24);
  // Five words are consumed: the attribute, three codes and the closing zero.
  EXPECT_EQ(arc().A(1), kList + 10);
  EXPECT_EQ(CallsTo(addr::Arcade_RequestTimer31A).size(), 1u);
  const auto changes = before.ChangesOutside({{at, 24}, {at - kWindow + kMirror, 24}, Registers()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(SpriteGroupsTest, AnEmptyCodeRowWritesNothingButStillRefreshes) {
  PutWords(kList, {0x00070000});
  arc().SetA(0, kWindow);
  arc().SetA(1, kList);
  const auto before = Snapshot();
  Run(addr::Sprite_WriteCodeRow);
  EXPECT_EQ(arc().A(0), kWindow);
  // The attribute and the zero are both read, so A1 moves on although A0 stays.
  EXPECT_EQ(arc().A(1), kList + 4);
  EXPECT_TRUE(CallsTo(addr::ArcadePosToCell).empty());
  EXPECT_EQ(CallsTo(addr::Arcade_RequestTimer31A).size(), 1u);
  const auto changes = before.ChangesOutside({Registers()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
