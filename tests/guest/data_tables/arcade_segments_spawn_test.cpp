// The stage spawn-list builder's engine on synthetic memory with synthetic entry constants: its 73 slots, the
// `SpawnListTable`, the 71 lists with their count words, the staging records and guard words, and nothing
// written outside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "guest/data_tables/arcade_segments/arcade_segments.h"
#include "guest/data_tables/arcade_segments/routines.h"
#include "tests/support/guest_fixture.h"

namespace arcade_segments_spawn_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace seg = guest::arcade_segments;

constexpr uint32_t kSlots = 0x83B3CE30u;
constexpr uint32_t kSegment = 0x84A24CA8u;
constexpr uint32_t kSegmentEnd = 0x84A2627Eu;
constexpr uint32_t kStatics = 0x84A26280u;
constexpr uint32_t kStaticsEnd = 0x84A27918u;

constexpr uint32_t kEntries[71] = {12, 24, 9, 2, 5, 17, 5, 16, 3, 2, 3, 2,  2, 3, 2, 3, 2, 2, 2, 2, 2,  2,  3, 2,
                                   10, 8,  8, 2, 2, 27, 8, 22, 5, 1, 1, 28, 3, 2, 2, 1, 2, 2, 2, 3, 1,  5,  1, 4,
                                   31, 14, 1, 1, 2, 5,  1, 1,  2, 1, 2, 4,  1, 1, 1, 1, 1, 1, 1, 5, 16, 24, 35};
constexpr uint8_t kTable[75] = {31, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 48, 48, 48, 49, 50,
                                0,  54, 65, 32, 33, 34, 35, 61, 62, 63, 66, 57, 58, 59, 56, 55, 51, 52, 53,
                                30, 67, 29, 64, 28, 60, 27, 26, 25, 9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                19, 20, 21, 22, 23, 24, 8,  7,  6,  5,  4,  3,  68, 2,  69, 1,  70, 71};

// Index of list k's first entry among the 429.
uint32_t FirstEntry(uint32_t list) {
  uint32_t e = 0;
  for (uint32_t k = 1; k < list; ++k) e += kEntries[k - 1];
  return e;
}

uint32_t List(uint32_t k) {
  uint32_t at = kSegment + 300;
  for (uint32_t i = 1; i < k; ++i) at += 2 + 12 * kEntries[i - 1];
  return at;
}

// Synthetic constants: entry e's bytes tell the entry and the byte apart; the telling rows stand where the
// lists put them.
std::vector<uint8_t> EntryBytes() {
  std::vector<uint8_t> bytes(12 * 429);
  for (uint32_t e = 0; e < 429; ++e) {
    for (uint32_t i = 0; i < 12; ++i) bytes[12 * e + i] = uint8_t(e * 3 + i * 29 + (e >> 8) * 7);
  }
  const auto put = [&](uint32_t list, uint32_t entry, std::vector<uint8_t> row) {
    std::copy(row.begin(), row.end(), bytes.begin() + 12 * (FirstEntry(list) + entry));
  };
  put(1, 0, {0x08, 0x01, 0x13, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x10});
  put(4, 0, {0x08, 0x00, 0x70, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00, 0xD0});
  put(4, 1, {0x08, 0x01, 0x70, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x20, 0x00, 0xD0});
  put(34, 0, {0x08, 0x00, 0x37, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0});
  put(47, 0, {0x0E, 0x0A, 0x25, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0});
  put(71, 0, {0x08, 0x0E, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x65});
  return bytes;
}

class StageSpawnListsTest : public GuestTest {
 protected:
  void Prepare() {
    Stub(guest::addr::DataInitHookPoint);
    StubMemoryCopy(guest::addr::Console_memcpy);
    for (uint32_t a = kSegment; a < kSegmentEnd + 2; ++a) PutU8(a, 0xEE);
    // Staging records start zero with the rest of the statics; junk shows a byte the builder leaves unwritten.
    for (uint32_t k = 0; k <= 71; ++k) {
      for (uint32_t i = 0; i < seg::SpawnItemSize(k); ++i) PutU8(seg::SpawnStaging(k) + i, 0xDD);
    }
  }

  void Build() {
    ctx().lr = kTestReturn;
    seg::ArcadeSegment_Build(ctx(), base(), member_);
  }

  const std::vector<uint8_t> bytes_ = EntryBytes();
  const seg::ArcadeSegmentMember member_ = seg::StageSpawnListsMember(bytes_);
};

TEST_F(StageSpawnListsTest, BuildsTheTableAndEveryListFromItsSlots) {
  Prepare();
  const auto before = Snapshot();
  Build();
  EXPECT_EQ(List(72), kSegmentEnd);
  EXPECT_EQ(kSegmentEnd - kSegment, 5590u);
  uint32_t total = 0;
  for (const uint32_t n : kEntries) total += n;
  EXPECT_EQ(total, 429u);
  EXPECT_EQ(U32(kSlots), kSegment);
  for (uint32_t k = 1; k <= 71; ++k) EXPECT_EQ(U32(kSlots + 4 * k), List(k)) << k;
  EXPECT_EQ(U32(kSlots + 4 * 72), kSegment);
  for (uint32_t i = 0; i < 75; ++i) EXPECT_EQ(U32(kSegment + 4 * i), kTable[i] ? List(kTable[i]) : 0u) << i;
  for (uint32_t k = 1; k <= 71; ++k) {
    EXPECT_EQ(U16(List(k)), kEntries[k - 1] - 1) << k;
    const uint32_t first = FirstEntry(k);
    const std::vector<uint8_t> expected(bytes_.begin() + 12 * first, bytes_.begin() + 12 * (first + kEntries[k - 1]));
    EXPECT_EQ(Bytes(List(k) + 2, 12 * kEntries[k - 1]), expected) << k;
  }
  // The two bytes after the segment, up to the first staging record, are not written.
  EXPECT_EQ(U8(kSegmentEnd), 0xEE);
  EXPECT_EQ(U8(kSegmentEnd + 1), 0xEE);
  EXPECT_EQ(U32(0x84A27914u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x84A26E4Cu), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x84A26694u), 0x000000FFu);
  for (uint32_t k = 0; k <= 71; ++k) {
    const uint32_t at = k == 0 ? kSegment : List(k);
    EXPECT_EQ(Bytes(seg::SpawnStaging(k), seg::SpawnItemSize(k)), Bytes(at, seg::SpawnItemSize(k))) << k;
  }
  // Hook point twice after the filler, then one copy per item.
  const auto& calls = Calls();
  ASSERT_EQ(calls.size(), 2u + 72u);
  EXPECT_EQ(calls[0].target, guest::addr::DataInitHookPoint);
  EXPECT_EQ(calls[1].target, guest::addr::DataInitHookPoint);
  for (uint32_t k = 0; k <= 71; ++k) {
    EXPECT_EQ(uint32_t(calls[2 + k].r[0]), k == 0 ? kSegment : List(k)) << k;
    EXPECT_EQ(uint32_t(calls[2 + k].r[1]), seg::SpawnStaging(k)) << k;
  }
  EXPECT_EQ(ctx().lr, kTestReturn);
  const auto changes =
      before.ChangesOutside({{kSlots, 4 * 73}, {kSegment, kSegmentEnd - kSegment}, {kStatics, kStaticsEnd - kStatics}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(StageSpawnListsTest, TellingRowsAndCounts) {
  Prepare();
  Build();
  EXPECT_EQ(U32(kSegment + 4 * 19), 0u);
  for (uint32_t i = 13; i <= 16; ++i) EXPECT_EQ(U32(kSegment + 4 * i), List(48)) << i;
  for (const uint32_t k : {34, 35, 40, 45, 47, 51, 52, 55, 56, 58, 61, 62, 63, 64, 65, 66, 67}) {
    EXPECT_EQ(U16(List(k)), 0u) << k;
    EXPECT_EQ(U32(kSlots + 4 * (k + 1)) - U32(kSlots + 4 * k), 14u) << k;
  }
  EXPECT_EQ(U16(List(71)), 0x0022u);
  EXPECT_EQ(Bytes(List(1) + 2, 12),
            (std::vector<uint8_t>{0x08, 0x01, 0x13, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x10}));
  EXPECT_EQ(Bytes(List(4) + 2 + 12, 12),
            (std::vector<uint8_t>{0x08, 0x01, 0x70, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x20, 0x00, 0xD0}));
  EXPECT_EQ(U8(List(47) + 2 + seg::SpawnEntry::kind), 0x0Eu);
  EXPECT_EQ(U8(List(34) + 2 + seg::SpawnEntry::byte46), 0x01u);
  EXPECT_EQ(U16(List(71) + 2 + seg::SpawnEntry::y), 0x0065u);
  // The reader's walk: table entry 74 leads to list 71, whose count word gives all 35 entries.
  const uint32_t list = U32(U32(kSlots) + 4 * 74);
  EXPECT_EQ(list, List(71));
  EXPECT_EQ(U16(list) + 1u, 35u);
  EXPECT_EQ(list + 2 + 12 * (U16(list) + 1u), kSegmentEnd);
}

// The staging records lie apart from each other and from the guard words, inside the builder's statics.
TEST(StageSpawnListsStatics, RecordsDoNotOverlap) {
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  for (uint32_t k = 0; k <= 71; ++k)
    ranges.push_back({seg::SpawnStaging(k), seg::SpawnStaging(k) + seg::SpawnItemSize(k)});
  for (const uint32_t g : seg::kSpawnGuardWords) ranges.push_back({g, g + 4});
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ(ranges.front().first, kStatics);
  EXPECT_EQ(ranges.back().second, kStaticsEnd);
  for (size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first) << i;
  EXPECT_EQ(seg::SpawnStaging(0), 0x84A277E8u);
  EXPECT_EQ(seg::SpawnStaging(1), 0x84A27750u);
  EXPECT_EQ(seg::SpawnStaging(71), 0x84A26280u);
}

// A record whose guard bit is set is copied as it stands; a second run copies every record again.
TEST_F(StageSpawnListsTest, SetGuardBitCopiesTheRecordUnfilled) {
  Prepare();
  PutU32(0x84A26694u, 0x00000080u);  // list 71
  Build();
  EXPECT_EQ(Bytes(List(71), 422), std::vector<uint8_t>(422, 0xDD));
  EXPECT_EQ(U32(0x84A26694u), 0xFFu);
  PutU16(List(3), 0);
  Build();
  EXPECT_EQ(U16(List(3)), 8u);
}

}  // namespace arcade_segments_spawn_test
