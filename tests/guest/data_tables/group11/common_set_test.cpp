// The common-set object-data units (1, 7, 9, 11, 15 and 17) on synthetic memory: each copies the 99 common
// blocks into its own pool, assembles its frame offset table and its looping one-frame records (unit 7 also
// its video-list table, merge block and six video-write lists), and leaves every other byte alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group11_common_set_test {

using data_tables_test::Piece;
using data_tables_test::Range;
using data_tables_test::Routine;
using data_tables_test::UnitCase;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace od = guest::data_tables::object_data;

struct MemberRoutines {
  uint32_t unit;
  Routine build, fill_frames, build_common, fill_common;
};

const std::vector<MemberRoutines>& Routines() {
  static const std::vector<MemberRoutines> r = {
      {1, {addr::ObjData01_Build, 0, &guest::ObjData01_Build},
       {addr::ObjData01_FillFramePointers, 0, &guest::ObjData01_FillFramePointers},
       {addr::ObjData01_BuildCommonSet, 0, &guest::ObjData01_BuildCommonSet},
       {addr::ObjData01_FillCommonPointers, 0, &guest::ObjData01_FillCommonPointers}},
      {7, {addr::ObjData07_Build, 0, &guest::StartupTable228},
       {addr::ObjData07_FillFramePointers, 0, &guest::StartupTable228_Fill1},
       {addr::ObjData07_BuildCommonSet, 0, &guest::ObjData07_BuildCommonSet},
       {addr::ObjData07_FillCommonPointers, 0, &guest::ObjData07_FillCommonPointers}},
      {9, {addr::ObjData09_Build, 0, &guest::StartupTable230},
       {addr::ObjData09_FillFramePointers, 0, &guest::StartupTable230_Fill1},
       {addr::ObjData09_BuildCommonSet, 0, &guest::ObjData09_BuildCommonSet},
       {addr::ObjData09_FillCommonPointers, 0, &guest::ObjData09_FillCommonPointers}},
      {11, {addr::ObjData11_Build, 0, &guest::StartupTable232},
       {addr::ObjData11_FillFramePointers, 0, &guest::StartupTable232_Fill1},
       {addr::ObjData11_BuildCommonSet, 0, &guest::ObjData11_BuildCommonSet},
       {addr::ObjData11_FillCommonPointers, 0, &guest::ObjData11_FillCommonPointers}},
      {15, {addr::ObjData15_Build, 0, &guest::ObjData15_Build},
       {addr::ObjData15_FillFramePointers, 0, &guest::StartupTable238_Fill1},
       {addr::ObjData15_BuildCommonSet, 0, &guest::ObjData15_BuildCommonSet},
       {addr::ObjData15_FillCommonPointers, 0, &guest::ObjData15_FillCommonPointers}},
      {17, {addr::ObjData17_Build, 0, &guest::ObjData17_Build},
       {addr::ObjData17_FillFramePointers, 0, &guest::ObjData17_FillFramePointers},
       {addr::ObjData17_BuildCommonSet, 0, &guest::ObjData17_BuildCommonSet},
       {addr::ObjData17_FillCommonPointers, 0, &guest::ObjData17_FillCommonPointers}},
  };
  return r;
}

// What each unit's layout is, written out from the unit's own description (not from the builders' tables).
struct Expect {
  uint32_t unit;
  uint32_t data, frame_table, staged_start, staged_end;
  uint32_t pool_end;  // the guard word's end
  uint32_t records, first_block;
  uint32_t common_base, slot, guard, guard_value;
  std::vector<uint32_t> frames;  // the frame-pointer table
};

std::vector<uint32_t> Records(uint32_t first, uint32_t n) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(first + 28 * i);
  return out;
}

std::vector<Expect> Expectations() {
  std::vector<Expect> e = {
      {1, 0x83B4AA68u, 0x83B4ABF4u, 0x83B4AC14u, 0x83B4ACD8u, 0x84AA3F6Cu, 7, 48, 0x84AA1458u, 0x84AA3F58u,
       0x84AA3F68u, 0xFFu,
       {0x84AA1380u, 0x84AA1390u, 0x84AA13ACu, 0x84AA13C8u, 0x84AA13E4u, 0x84AA1400u, 0x84AA141Cu, 0x84AA1438u}},
      {9, 0x83B4CDACu, 0x83B4CF38u, 0x83B4CF50u, 0x83B4CFDCu, 0x84AB46B0u, 5, 59, 0x84AB1BA0u, 0x84AB46A0u,
       0x84AB46ACu, 0x3Fu, {0x84AB1B08u}},
      {11, 0x83B4D9B8u, 0x83B4DB44u, 0x83B4DB60u, 0x83B4DC08u, 0x84ABB0ACu, 6, 64, 0x84AB8598u, 0x84ABB098u,
       0x84ABB0A8u, 0x7Fu, {0x84AB84E0u}},
      {15, 0x83B4E724u, 0x83B4E8B0u, 0x83B4E8CCu, 0x83B4E974u, 0x84AC1EBCu, 6, 70, 0x84ABF3A8u, 0x84AC1EA8u,
       0x84AC1EB8u, 0x7Fu, {0x84ABF2F0u}},
      {17, 0x83B4F420u, 0x83B4F5ACu, 0x83B4F5C8u, 0x83B4F670u, 0x84AC607Cu, 6, 76, 0x84AC3568u, 0x84AC6068u,
       0x84AC6078u, 0x7Fu, {0x84AC34B0u}},
      {7, 0x83B4C298u, 0x83B4C424u, 0x83B4C4B0u, 0x83B4C788u, 0x84AAF240u, 26, 16, 0x84AAC6F8u, 0x84AAF1F8u,
       0x84AAF23Cu, 0x0FFFFFFFu,
       {0x84AAC328u, 0x84AAC338u, 0x84AAC36Cu, 0x84AAC3ACu, 0x84AAC3BAu, 0x84AAC3C2u, 0x84AAC3D2u, 0x84AAC3E6u,
        0x84AAC3FAu}},
  };
  for (Expect& x : e) {
    if (x.frames.size() == x.records + 1) continue;  // unit 1's table is written out whole
    const uint32_t first = x.unit == 7 ? 0x84AAC41Cu : x.frames[0] + 2 * (x.records + 1);
    for (const uint32_t r : Records(first, x.records)) x.frames.push_back(r);
  }
  return e;
}

const MemberRoutines& RoutinesOf(uint32_t unit) {
  for (const MemberRoutines& r : Routines()) {
    if (r.unit == unit) return r;
  }
  return Routines()[0];
}

// The four bytes the executable's data section holds at the head of staged record i of a unit.
std::vector<uint8_t> Head(uint32_t unit, uint32_t i) { return {0x00, uint8_t(unit), 0x80, uint8_t(i)}; }

std::vector<uint8_t> RecordBytes(uint32_t unit, uint32_t i, uint32_t block, uint32_t self) {
  std::vector<uint8_t> b = Head(unit, i);
  const std::vector<uint8_t> block_bytes = data_tables_test::Longs({block});
  b.insert(b.end(), block_bytes.begin(), block_bytes.end());
  b.insert(b.end(), 16, 0);
  const std::vector<uint8_t> self_bytes = data_tables_test::Longs({self});
  b.insert(b.end(), self_bytes.begin(), self_bytes.end());
  return b;
}

UnitCase CaseOf(const Expect& x) {
  const MemberRoutines& r = RoutinesOf(x.unit);
  UnitCase c;
  c.name = "unit " + std::to_string(x.unit);
  c.builder = r.build;
  c.routines = {r.fill_frames, r.build_common, r.fill_common};
  c.calls = {r.fill_frames.a, kDataInitHookPoint, kDataInitHookPoint, r.build_common.a, r.fill_common.a};
  std::vector<uint32_t> common;
  uint32_t at = x.common_base;
  for (const od::CommonBlock& block : od::CommonBlockSet()) {
    common.push_back(at);
    c.pieces.push_back({at, block.length, block.source});
    at += block.length;
  }
  c.tables = {{x.data, common}, {x.frame_table, x.frames}};
  c.writable = {{x.common_base, at - x.common_base}, {x.slot, x.pool_end - x.slot},
                {x.staged_start, x.staged_end - x.staged_start}};
  uint32_t record_entry = 1;
  if (x.unit == 7) {
    std::vector<uint16_t> lists = {0};
    for (uint32_t e = 3; e <= 8; ++e) lists.push_back(uint16_t(x.frames[e] - x.frames[0]));
    lists.push_back(0);
    c.pieces.push_back({x.frames[0], 16, 0, data_tables_test::Words(lists), 0x84AAF22Cu});
    std::vector<uint16_t> offsets;
    for (uint32_t v = 0; v < 26; ++v) offsets.push_back(uint16_t(0xE4 + 28 * v));
    c.pieces.push_back({x.frames[1], 52, 0, data_tables_test::Words(offsets), x.slot});
    c.pieces.push_back({0x84AAC36Cu, 64, 0x820D42D0u});
    const uint32_t sizes[6] = {14, 8, 16, 20, 20, 34};
    const uint32_t sources[6] = {0x820D42BCu, 0x820D42B4u, 0x820D42A4u, 0x820D4290u, 0x820D427Cu, 0x820D4258u};
    for (uint32_t k = 0; k < 6; ++k) c.pieces.push_back({x.frames[3 + k], sizes[k], sources[k]});
    record_entry = 9;
  } else {
    std::vector<uint16_t> offsets;
    for (uint32_t v = 0; v < x.records; ++v) offsets.push_back(uint16_t(x.frames[v + 1] - x.frames[0]));
    offsets.push_back(0);
    c.pieces.push_back({x.frames[0], 2 * (x.records + 1), 0, data_tables_test::Words(offsets), x.slot});
  }
  for (uint32_t i = 1; i <= x.records; ++i) {
    const uint32_t self = x.frames[record_entry + i - 1];
    const uint32_t staged = x.staged_end - 28 * i;
    c.pieces.push_back({self, 28, 0, RecordBytes(x.unit, i, common[x.first_block + i - 1], self), staged, {4, 24}});
    c.preset.push_back({staged, Head(x.unit, i)});
  }
  for (size_t k = od::kCommonBlockCount; k < c.pieces.size(); ++k) c.writable.push_back({c.pieces[k].address, c.pieces[k].size});
  c.guards = {{x.guard, x.guard_value}};
  return c;
}

class CommonSetTest : public data_tables_test::UnitTest {};

TEST_F(CommonSetTest, EachUnitBuildsItsTablesRecordsAndCommonCopy) {
  for (const Expect& x : Expectations()) {
    const UnitCase c = CaseOf(x);
    SCOPED_TRACE(c.name);
    RunCase(c);
    // The staged records end where the data region ends, and the pool's last word is the guard word.
    EXPECT_EQ(x.staged_end - x.staged_start, 28 * x.records);
    EXPECT_EQ(x.frame_table + 4 * x.frames.size(), x.staged_start);
    EXPECT_EQ(x.guard + 4, x.pool_end);
  }
}

// The common set is 99 blocks of 11,006 bytes, every length even, thirty of 12 bytes and the longest three of
// 730; their sources lie inside the read-only run they are said to come from and do not overlap there.
TEST_F(CommonSetTest, CommonSetSizesAndSources) {
  const auto set = od::CommonBlockSet();
  ASSERT_EQ(set.size(), 99u);
  uint32_t total = 0, twelve = 0, longest = 0;
  std::set<std::pair<uint32_t, uint32_t>> runs;
  for (const od::CommonBlock& b : set) {
    total += b.length;
    twelve += b.length == 12;
    longest += b.length == 730;
    EXPECT_EQ(b.length % 2, 0u);
    EXPECT_GE(b.source, 0x820D2150u);
    EXPECT_LE(b.source + b.length, 0x820DDE3Au);
    runs.insert({b.source, b.source + b.length});
  }
  EXPECT_EQ(total, 11006u);
  EXPECT_EQ(twelve, 30u);
  EXPECT_EQ(longest, 3u);
  uint32_t end = 0;
  for (const auto& [from, to] : runs) {
    EXPECT_GE(from, end) << std::hex << from;
    end = to;
  }
  // Unit 1's copy runs from 0x84AA1458 to 0x84AA3F56.
  EXPECT_EQ(0x84AA1458u + total, 0x84AA3F56u);
}

// Every pool holds a byte-identical copy of the 99 blocks; the common tables differ by the bases' difference.
TEST_F(CommonSetTest, PoolsHoldIdenticalCommonCopies) {
  std::vector<std::vector<uint8_t>> copies;
  std::vector<std::vector<uint32_t>> tables;
  for (const Expect& x : Expectations()) {
    const UnitCase c = CaseOf(x);
    Prepare(c);
    Build(c);
    copies.push_back(Bytes(x.common_base, 11006));
    std::vector<uint32_t> t;
    for (uint32_t k = 0; k < 99; ++k) t.push_back(U32(x.data + 4 * k) - x.common_base);
    tables.push_back(t);
  }
  for (size_t k = 1; k < copies.size(); ++k) {
    EXPECT_EQ(copies[k], copies[0]) << k;
    EXPECT_EQ(tables[k], tables[0]) << k;
  }
}

// Unit 1's and unit 11's offset tables as the units give them; unit 11's first record sits 2 bytes past a
// 4-byte boundary, and its block pointer's bytes are written there one at a time.
TEST_F(CommonSetTest, OffsetTablesAndUnalignedRecord) {
  const std::vector<Expect> all = Expectations();
  const UnitCase unit1 = CaseOf(all[0]);
  Prepare(unit1);
  Build(unit1);
  EXPECT_EQ(Bytes(0x84AA1380u, 16),
            data_tables_test::Words({0x10, 0x2C, 0x48, 0x64, 0x80, 0x9C, 0xB8, 0}));
  EXPECT_EQ(U32(0x84AA13A8u), 0x84AA1390u);  // record 1 continues with itself

  const UnitCase unit11 = CaseOf(all[2]);
  Prepare(unit11);
  Build(unit11);
  EXPECT_EQ(Bytes(0x84AB84E0u, 14), data_tables_test::Words({0x0E, 0x2A, 0x46, 0x62, 0x7E, 0x9A, 0}));
  EXPECT_EQ(Bytes(0x84AB84F2u, 4), (std::vector<uint8_t>{0x84, 0xAB, 0x9E, 0x8E}));
  // The last 2 bytes of its 16-byte slot stay zero.
  EXPECT_EQ(U16(0x84ABB098u + 14), 0u);
}

// A guard bit already set skips the assembly only: the copy still takes the slot's bytes as they are, and a
// staged record's bytes as the data region holds them.
TEST_F(CommonSetTest, SetGuardBitSkipsAssemblyButStillCopies) {
  const UnitCase c = CaseOf(Expectations()[0]);
  Prepare(c);
  PutU32(0x84AA3F68u, 0x00000003u);  // the offset table and record 1
  const std::vector<uint8_t> slot = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  PutBytes(0x84AA3F58u, slot);
  std::vector<uint8_t> record(28, 0x5A);
  PutBytes(0x83B4ACD8u - 28, record);
  Build(c);
  EXPECT_EQ(Bytes(0x84AA1380u, 16), slot);
  EXPECT_EQ(Bytes(0x84AA1390u, 28), record);
  EXPECT_EQ(Bytes(0x83B4ACD8u - 28, 28), record);
  EXPECT_EQ(U32(0x84AA3F68u), 0xFFu);
  // Record 2 was assembled as usual.
  EXPECT_EQ(U32(0x84AA13ACu + 24), 0x84AA13ACu);
}

}  // namespace group11_common_set_test
