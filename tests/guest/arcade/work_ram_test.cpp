// The work RAM layout, its record pools and the object-list stacks, on a synthetic block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/arcade/core/work_ram.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace wr = guest::arcade::work_ram;

constexpr uint32_t kRam = 0x40030000u;

// Stacks grow down from their top at two bytes an entry, so a list ends at top - 2 * capacity.
// Sorted from the highest top, each end must meet the next top; a gap or an overlap anywhere
// breaks the chain between the storage's end and its start.
TEST(WorkRamLayoutTest, ListStacksTileTheirStorageEachWithExactlyItsCapacity) {
  std::vector<wr::ObjectList> lists(wr::kLists.begin(), wr::kLists.end());
  std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.top > b.top; });
  EXPECT_EQ(lists.front().top, wr::kListStorageEnd);
  for (size_t i = 0; i + 1 < lists.size(); ++i)
    EXPECT_EQ(lists[i].top - 2 * lists[i].capacity, lists[i + 1].top) << std::hex << lists[i].top;
  EXPECT_EQ(lists.back().top - 2 * lists.back().capacity, wr::kListStorage);
}

TEST(WorkRamLayoutTest, ControlWordsAreDistinctAndFreeListsHoldTheirPools) {
  // Each list contributes five bytes, one for the count and four for the pointer. Collecting
  // single bytes also catches a pointer that partly overlaps another control word.
  std::vector<uint32_t> bytes;  // every byte of every count and pointer
  for (const auto& list : wr::kLists) {
    bytes.push_back(list.count);
    for (uint32_t b = 0; b < 4; ++b) bytes.push_back(list.pointer + b);
    if (list.free != nullptr) {
      // A free list must have room for every record of its pool, or returning them all would
      // overflow into the stack below.
      EXPECT_LE(list.free->records, list.capacity);
      EXPECT_NE(list.routine, 0);
    }
  }
  for (const auto& entry : wr::kSecondBank) {
    bytes.push_back(entry.count);
    for (uint32_t b = 0; b < 4; ++b) bytes.push_back(entry.pointer + b);
    EXPECT_EQ(wr::kLists[entry.list].free, nullptr) << int(entry.list);  // only per-frame lists are banked
  }
  std::sort(bytes.begin(), bytes.end());
  // In sorted order equal offsets stand side by side, so a single pass finds any byte claimed
  // twice.
  EXPECT_EQ(std::adjacent_find(bytes.begin(), bytes.end()), bytes.end());
  for (uint32_t b : bytes) EXPECT_TRUE(b >= 0x5C0 && b < 0x700) << std::hex << b;
  EXPECT_EQ(wr::kSecondBank.front().count, 0x5D3u);
  EXPECT_EQ(wr::kSecondBank.back().count, 0x5DFu);
}

TEST(WorkRamLayoutTest, PoolsLieInsideTheBlockWithoutOverlap) {
  // The end is exclusive, so areas may touch: one that ends at 0x1900 can be followed by one that
  // starts there.
  struct Area {
    uint32_t start, end;
  };
  std::vector<Area> areas = {{wr::kPlayerSide0, wr::kPlayerSide0 + wr::kPlayerSize},
                             {wr::kPlayerSide1, wr::kPlayerSide1 + wr::kPlayerSize},
                             {wr::kScrollLayer0, wr::kScrollLayer4 + 0x80},
                             {wr::kOrderArrayA, wr::kOrderArrayA + 2 * wr::kOrderArrayWords},
                             {wr::kOrderArrayB, wr::kOrderArrayB + 2 * wr::kOrderArrayWords}};
  for (const auto* pool :
       {&wr::kCompanions, &wr::kPool1300, &wr::kPool1900, &wr::kPool2500, &wr::kRecords5200, &wr::kPool5E60})
    areas.push_back({pool->first, pool->first + pool->records * pool->size});
  std::sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.start < b.start; });
  for (size_t i = 0; i + 1 < areas.size(); ++i) EXPECT_LE(areas[i].end, areas[i + 1].start) << std::hex << areas[i].start;
  EXPECT_LE(areas.back().end, wr::kSize);
  // The pools follow one another where the game packs them.
  EXPECT_EQ(wr::kPool1300.first + 8 * 192, wr::kPool1900.first);
  // Records are 192 bytes, so 16 of them take 0xC00 and lead from 0x1900 to 0x2500. The 60 that
  // follow take 0x2D00 and end at 0x5200.
  EXPECT_EQ(wr::kPool1900.first + 16 * 192, wr::kPool2500.first);
  EXPECT_EQ(wr::kPool2500.first + 60 * 192, wr::kRecords5200.first);
  EXPECT_EQ(wr::kPool2500.first + 59 * 192, 0x5140u);  // the record the first `Obj_Alloc` hands out
}

class WorkRamTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The base is looked up through this word, so it has to be set before anything asks for the
    // work RAM.
    PutU32(wr::kBaseWord, kRam);
  }
  // An empty list: count 0 and pointer at its top.
  void Empty(const wr::ObjectList& list) {
    PutU8(kRam + list.count, 0);
    PutU32(kRam + list.pointer, guest::GA(list.top));
  }
};

// The base word sits at a different guest address in each image, hence the translation inside the
// loop. The stored opponent is a 16-bit offset, not an address, and must be added to the base.
TEST_F(WorkRamTest, PlayersOpponentAndOffsetsComeFromTheBase) {
  for (const auto image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    PutU32(guest::GA(wr::kBaseWord), kRam);
    const uint32_t ram = wr::Base(base());
    ASSERT_EQ(ram, kRam);
    EXPECT_EQ(wr::Player(ram, 0), kRam + 0x700);
    EXPECT_EQ(wr::Player(ram, 1), kRam + 0xB00);
    PutU16(kRam + 0x700 + wr::player::kOpponent, 0xB00);
    EXPECT_EQ(wr::Opponent(base(), ram, wr::Player(ram, 0)), kRam + 0xB00);
    // A record's 16-bit offset brings back its address.
    for (uint32_t offset : {0x1100u, 0x5140u, 0x5E60u + 15 * 192u, wr::kSize - 1})
      EXPECT_EQ(wr::AtOffset(ram, wr::OffsetOf(kRam + offset)), kRam + offset);
  }
}

// Each push lowers the pointer by two and then stores: three pushes leave it at top - 6, with the
// first offset at top - 2 and the last at top - 6. Pops return them in reverse.
TEST_F(WorkRamTest, PushAndPopStackOffsetsBelowTheTopAndTouchNothingElse) {
  const auto& list = wr::kLists[10];
  Empty(list);
  const auto before = Snapshot();
  for (uint16_t offset : {0x2500, 0x25C0, 0x5140}) ASSERT_TRUE(wr::Push(base(), kRam, list, offset));
  EXPECT_EQ(U8(kRam + list.count), 3);
  EXPECT_EQ(U32(kRam + list.pointer), list.top - 6);
  EXPECT_EQ(U16(list.top - 2), 0x2500);
  EXPECT_EQ(U16(list.top - 6), 0x5140);
  // Only the count, the pointer and the six stack bytes may differ; a write wider than 16 bits
  // would show up here.
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kRam + list.count, 1}, {kRam + list.pointer, 4},
                                                    {list.top - 6, 6}})),
            "");
  uint16_t offset = 0;
  for (uint16_t expected : {0x5140, 0x25C0, 0x2500}) {
    ASSERT_TRUE(wr::Pop(base(), kRam, list, offset));
    EXPECT_EQ(offset, expected);
  }
  EXPECT_EQ(U8(kRam + list.count), 0);
  EXPECT_EQ(U32(kRam + list.pointer), list.top);
}

TEST_F(WorkRamTest, RefusedPushesAndPopsChangeNothing) {
  // With 4 entries this stack ends at top - 8, so a fifth push would land at top - 10, on list 2's
  // first entry.
  const auto& list = wr::kLists[1];  // 4 entries, list 2's stack right below
  const struct {
    const char* name;
    uint8_t count;
    uint32_t pointer;
    bool push_ok, pop_ok;
  } cases[] = {
      {"empty", 0, list.top, true, false},
      {"full", 4, list.top - 8, false, true},
      {"count says empty", 0, list.top - 2, true, false},
      {"never set up", 3, 0, false, false},
      {"pointer above the top", 1, list.top + 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRam + list.count, c.count);
    PutU32(kRam + list.pointer, c.pointer);
    PutU16(list.top - 10, 0xBEEF);  // the top entry of list 2
    auto before = Snapshot();
    // Only refused pushes are tried, so an accepted one cannot alter the state that the pop below
    // depends on.
    if (!c.push_ok) {
      EXPECT_FALSE(wr::Push(base(), kRam, list, 0x1234));
      EXPECT_EQ(DescribeChanges(before.Changes()), "");
    }
    // A refused pop must leave the caller's variable alone as well as the guest memory.
    uint16_t offset = 0x7777;
    before = Snapshot();
    EXPECT_EQ(wr::Pop(base(), kRam, list, offset), c.pop_ok);
    if (!c.pop_ok) {
      EXPECT_EQ(offset, 0x7777);
      EXPECT_EQ(DescribeChanges(before.Changes()), "");
    }
    EXPECT_EQ(U16(list.top - 10), 0xBEEF);
  }
}

}  // namespace
