// The frame-sequence builder's engine on synthetic memory, with the read-only copies of its strings and frame
// blocks laid out by the test: its 81 slots, the two offset tables, the nine sequences, the copied items, the
// staging records and the guard word, and nothing written outside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/data_tables/arcade_segments/arcade_segments.h"
#include "guest/data_tables/arcade_segments/routines.h"
#include "tests/support/guest_fixture.h"

namespace arcade_segments_frame_sequences_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace seg = guest::arcade_segments;

constexpr uint32_t kSlots = 0x83B3C928u;
constexpr uint32_t kSegment = 0x84A1FFD0u;
constexpr uint32_t kSegmentEnd = 0x84A21B0Cu;
constexpr uint32_t kStagingLow = 0x83B3CA70u;  // the sequences' records, after the slots
constexpr uint32_t kStagingLowEnd = 0x83B3CC70u;
constexpr uint32_t kStagingHigh = 0x84A21B0Cu;  // the two offset tables' records and the guard word
constexpr uint32_t kStagingHighEnd = 0x84A21B5Cu;
constexpr uint32_t kGuard = 0x84A21B58u;
constexpr uint32_t kSources = 0x820919D0u;
constexpr uint32_t kSourcesEnd = 0x82093330u;

constexpr uint32_t kStrings[29] = {3, 5, 5,  4, 4, 4, 5, 4, 5, 21, 5,  7, 3, 11, 3,
                                   3, 4, 12, 4, 4, 5, 5, 5, 9, 9,  13, 7, 7, 16};

uint8_t Pattern(uint32_t a) { return uint8_t(a * 3u + (a >> 8) * 17u + 5u); }

struct Sequence {
  uint32_t item;
  uint32_t staging;
  uint32_t bit;
  uint16_t duration;  // of every entry after the first
  std::vector<uint32_t> frames;
  int loop;  // the sequence item play continues at, or -1
  bool end_mark;
};

std::vector<Sequence> Sequences() {
  std::vector<uint32_t> f61;
  for (int r = 0; r < 4; ++r) f61.insert(f61.end(), {64, 65, 66, 67});
  f61.insert(f61.end(), {62, 63, 62, 63});
  return {{31, 0x83B3CC50u, 0x4, 4, {32, 33, 34}, 31, false},
          {35, 0x83B3CBF8u, 0x8, 8, {37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}, -1, false},
          {36, 0x83B3CBE8u, 0x10, 0, {48}, 36, false},
          {49, 0x83B3CBE0u, 0x20, 0, {51}, -1, false},
          {50, 0x83B3CB90u, 0x40, 4, {51, 52, 53, 54, 55, 56, 57, 58, 59}, 50, false},
          {60, 0x83B3CB88u, 0x80, 0, {64}, -1, false},
          {61, 0x83B3CAE0u, 0x100, 4, f61, 61, false},
          {68, 0x83B3CAB4u, 0x200, 8, {69, 70, 71, 70}, 68, false},
          {72, 0x83B3CA70u, 0x400, 6, {73, 74, 75, 76, 77, 78, 79, 80}, -1, true}};
}

uint32_t Size(uint32_t k) {
  if (k == 0) return 58;
  if (k <= 29) return kStrings[k - 1];
  if (k == 30) return 14;
  for (const Sequence& s : Sequences()) {
    if (s.item == k) return 8 * uint32_t(s.frames.size() + (s.loop >= 0 ? 1 : 0)) + (s.end_mark ? 2 : 0);
  }
  if (k <= 34) return 444;
  if (k <= 48) return 206;
  if (k <= 67) return 36;
  if (k <= 71) return 70;
  return 206;
}

uint32_t Item(uint32_t k) {
  uint32_t at = kSegment;
  for (uint32_t i = 0; i < k; ++i) at += Size(i);
  return at;
}

bool Copied(uint32_t k) {
  if (k == 0 || k == 30) return false;
  for (const Sequence& s : Sequences()) {
    if (s.item == k) return false;
  }
  return true;
}

// The synthetic executable's copies: descending from the top of the range in item order, a byte apart.
std::map<uint32_t, uint32_t> SourceOf() {
  std::map<uint32_t, uint32_t> sources;
  uint32_t at = kSourcesEnd;
  for (uint32_t k = 1; k < 81; ++k) {
    if (!Copied(k)) continue;
    at -= Size(k) + 1;
    sources[k] = at;
  }
  return sources;
}

std::vector<uint32_t> SourcesInItemOrder() {
  std::vector<uint32_t> v;
  for (const auto& [k, source] : SourceOf()) v.push_back(source);
  return v;
}

class FrameSequencesTest : public GuestTest {
 protected:
  void Prepare() {
    Stub(guest::addr::DataInitHookPoint);
    StubMemoryCopy(guest::addr::Console_memcpy);
    for (uint32_t a = kSources; a < kSourcesEnd; ++a) PutU8(a, Pattern(a));
    for (uint32_t a = kSegment; a < kSegmentEnd; ++a) PutU8(a, 0xEE);
    for (const Sequence& s : Sequences()) {
      // The first entry's duration and flags come with the executable's data; the rest is junk to overwrite.
      PutU16(s.staging, uint16_t(3 + s.item));
      PutU16(s.staging + 2, uint16_t(0x0100 + s.item));
      for (uint32_t i = 4; i < Size(s.item); ++i) PutU8(s.staging + i, 0xDD);
    }
  }

  void Build() {
    ctx().lr = kTestReturn;
    seg::ArcadeSegment_Build(ctx(), base(), member_);
  }

  const std::vector<uint32_t> sources_ = SourcesInItemOrder();
  const seg::ArcadeSegmentMember member_ = seg::FrameSequencesMember(sources_);
};

TEST_F(FrameSequencesTest, BuildsTablesSequencesAndCopies) {
  Prepare();
  const auto before = Snapshot();
  Build();
  ASSERT_EQ(sources_.size(), uint32_t(seg::kFrameSeqCopiedItems));
  EXPECT_EQ(seg::kFrameSeqCopiedItems, 29u + 41u);
  EXPECT_EQ(Item(81), kSegmentEnd);
  EXPECT_EQ(kSegmentEnd - kSegment, 6972u);
  for (uint32_t k = 0; k < 81; ++k) EXPECT_EQ(U32(kSlots + 4 * k), Item(k)) << k;
  for (uint32_t i = 1; i <= 29; ++i) EXPECT_EQ(U16(kSegment + 2 * (i - 1)), Item(i) - Item(0)) << i;
  const uint32_t targets[7] = {31, 35, 50, 49, 60, 68, 72};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(U16(Item(30) + 2 * i), Item(targets[i]) - Item(30)) << i;
  for (const Sequence& s : Sequences()) {
    SCOPED_TRACE(s.item);
    const uint32_t at = Item(s.item);
    EXPECT_EQ(U16(at), 3u + s.item);
    EXPECT_EQ(U16(at + 2), 0x0100u + s.item);
    for (uint32_t e = 0; e < s.frames.size(); ++e) {
      if (e != 0) {
        EXPECT_EQ(U16(at + 8 * e), s.duration) << e;
        EXPECT_EQ(U16(at + 8 * e + 2), 0u) << e;
      }
      EXPECT_EQ(U32(at + 8 * e + 4), Item(s.frames[e])) << e;
    }
    const uint32_t last = at + 8 * uint32_t(s.frames.size());
    if (s.loop >= 0) {
      EXPECT_EQ(U16(last), 0u);
      EXPECT_EQ(U16(last + 2), 0u);
      EXPECT_EQ(U32(last + 4), Item(uint32_t(s.loop)));
    }
    if (s.end_mark) EXPECT_EQ(U16(last), 0x8000u);
    EXPECT_EQ(Bytes(s.staging, Size(s.item)), Bytes(at, Size(s.item)));
  }
  const auto sources = SourceOf();
  for (const auto& [k, source] : sources) {
    std::vector<uint8_t> expected(Size(k));
    for (uint32_t i = 0; i < Size(k); ++i) expected[i] = Pattern(source + i);
    EXPECT_EQ(Bytes(Item(k), Size(k)), expected) << k;
  }
  EXPECT_EQ(U32(kGuard), 0x000007FFu);
  // The hook point once; items of fewer than six bytes go byte by byte, the others through the memory copy.
  EXPECT_EQ(CallsTo(guest::addr::DataInitHookPoint).size(), 1u);
  const auto copies = CallsTo(guest::addr::Console_memcpy);
  uint32_t expected_copies = 0;
  for (uint32_t k = 0; k < 81; ++k) expected_copies += Size(k) >= 6 ? 1 : 0;
  ASSERT_EQ(copies.size(), expected_copies);
  uint32_t last_destination = 0;
  for (const auto& c : copies) {
    EXPECT_GT(uint32_t(c.r[0]), last_destination);  // in item order
    last_destination = uint32_t(c.r[0]);
  }
  EXPECT_EQ(Calls().front().target, guest::addr::DataInitHookPoint);
  EXPECT_EQ(ctx().lr, kTestReturn);
  const auto changes = before.ChangesOutside({{kSlots, 4 * 81},
                                              {kSegment, kSegmentEnd - kSegment},
                                              {kStagingLow, kStagingLowEnd - kStagingLow},
                                              {kStagingHigh, kStagingHighEnd - kStagingHigh}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(FrameSequencesTest, TellingValues) {
  Prepare();
  Build();
  EXPECT_EQ(U8(kSegment), 0x00u);
  EXPECT_EQ(U8(kSegment + 1), 0x3Au);
  const uint16_t table30[7] = {0x000E, 0x0562, 0x0F7A, 0x0F72, 0x110E, 0x1296, 0x1390};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(U16(0x84A200CAu + 2 * i), table30[i]) << i;
  // Index 4 plays frame 64 once and runs into item 61, whose continue entry points to item 61.
  EXPECT_EQ(U32(0x84A211D8u + 4), U32(kSlots + 4 * 64));
  EXPECT_EQ(U32(0x84A211E0u + 8 * 20 + 4), 0x84A211E0u);
  EXPECT_EQ(U16(0x84A211E0u + 8 * 20), 0u);
  // Item 72 ends with the end mark alone.
  EXPECT_EQ(U16(0x84A2145Au + 64), 0x8000u);
  EXPECT_EQ(0x84A2145Au + 66, 0x84A2149Cu);
}

// A set guard bit leaves its record as it stands and copies it; a second run copies every record again.
TEST_F(FrameSequencesTest, SetGuardBitCopiesTheRecordUnfilled) {
  Prepare();
  PutU32(kGuard, 0x00000002u);  // item 30
  for (uint32_t i = 0; i < 14; ++i) PutU8(0x84A21B0Cu + i, uint8_t(0xA0 + i));
  Build();
  for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(U8(0x84A200CAu + i), uint8_t(0xA0 + i)) << i;
  EXPECT_EQ(U32(kGuard), 0x7FFu);
  PutU16(0x84A2145Au + 64, 0);
  Build();
  EXPECT_EQ(U16(0x84A2145Au + 64), 0x8000u);
}

// Without the read-only sources the engine leaves the copied items alone and still builds the staged ones.
TEST_F(FrameSequencesTest, MissingSourcesLeaveTheirItemsUnwritten) {
  Prepare();
  const seg::ArcadeSegmentMember staged_only = seg::FrameSequencesMember({});
  ctx().lr = kTestReturn;
  seg::ArcadeSegment_Build(ctx(), base(), staged_only);
  EXPECT_EQ(U8(Item(1)), 0xEEu);
  EXPECT_EQ(U8(Item(80)), 0xEEu);
  EXPECT_EQ(U16(Item(30)), 0x000Eu);
  EXPECT_EQ(U32(Item(31) + 4), Item(32));
}

}  // namespace arcade_segments_frame_sequences_test
