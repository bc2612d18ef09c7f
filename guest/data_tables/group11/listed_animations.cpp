// Object-data unit 16, the listed animations: three offset tables, 28 frame records of 24-byte frames (23
// looping on themselves, 5 running on into the next record) and five block sets lettered A to E. Set E is
// built here; the builders of sets A to D copy runs whose sources are the executable's (their fillers are
// built here).
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

// Tables of the unit: its pointer table, then block sets A to E.
constexpr uint8_t kUnit16Own = 0;
// Packs a block reference into 16 bits, the table index in the high byte and the entry in the low
// one: E(4) is 0x0504. Sets A to E are 1 to 5 because index 0 is the unit's own pointer table;
// `Unit16RecordFields` splits the value again.
constexpr uint16_t Unit16Block(uint8_t set, uint8_t entry) { return uint16_t(set << 8 | entry); }
constexpr uint16_t A(uint8_t e) { return Unit16Block(1, e); }
constexpr uint16_t B(uint8_t e) { return Unit16Block(2, e); }
constexpr uint16_t C(uint8_t e) { return Unit16Block(3, e); }
constexpr uint16_t D(uint8_t e) { return Unit16Block(4, e); }
constexpr uint16_t E(uint8_t e) { return Unit16Block(5, e); }

// A frame after a record's first. Duration and image are stored high byte first; the block is a
// packed reference.
struct Unit16Frame {
  uint16_t duration;
  uint16_t image;
  uint16_t block;
};

struct Unit16Record {
  uint32_t staged;
  bool loops;        // ends with its continue long, its own address
  uint16_t first;    // frame 0's block
  std::vector<Unit16Frame> rest;
};

std::vector<Unit16Frame> Unit16Entry17() {
  std::vector<Unit16Frame> f;
  const uint8_t blocks[21] = {9, 6, 7, 10, 8, 9, 10, 5, 6, 9, 7, 10, 8, 9, 5, 9, 6, 10, 7, 8, 10};
  // With frame 0 on E(5) this gives 22 frames, so the record takes 22 * 24 + 4 = 532 bytes. Only
  // the last frame carries image word 0x8000.
  for (uint32_t j = 0; j < 21; ++j) f.push_back({1, uint16_t(j == 20 ? 0x8000 : 0), E(blocks[j])});
  return f;
}

// Order matters: record i is pointer-table entry 3 + i, the number used in the offset tables and
// as a loop's target. A record that does not loop has no continue long, so its successor must stay
// right behind it: entry 11 runs on into entry 12. Inserting or moving a record means renumbering
// the offset tables in `Unit16`.
const std::vector<Unit16Record>& Unit16Records() {
  static const std::vector<Unit16Record> r = {
      {0x83B4F404u, true, C(0), {}},
      {0x83B4F3E8u, true, C(1), {}},
      {0x83B4F3CCu, true, C(2), {}},
      {0x83B4F380u, true, D(0), {{8, 0, D(1)}, {6, 0x8000, D(2)}}},
      {0x83B4F2E8u, true, E(0), {{8, 0, E(1)}, {8, 0, E(2)}, {8, 0, E(0)}, {8, 0, E(3)}, {8, 0x8000, E(4)}}},
      {0x83B4F2CCu, true, D(3), {}},
      {0x83B4F2B0u, true, D(4), {}},
      {0x83B4F294u, true, B(0), {}},
      {0x83B4F264u, false, C(5), {{6, 0, C(4)}}},
      {0x83B4F230u, true, C(3), {{6, 0x8000, C(4)}}},
      {0x83B4F200u, false, C(5), {{8, 0, C(6)}}},
      {0x83B4F1CCu, true, C(7), {{8, 0x8000, C(6)}}},
      {0x83B4F1B0u, true, D(5), {}},
      {0x83B4F194u, true, D(6), {}},
      {0x83B4EF80u, true, E(5), Unit16Entry17()},
      {0x83B4EF64u, true, B(1), {}},
      {0x83B4EEE8u, true, B(1), {{4, 0, B(2)}, {4, 0, B(3)}, {3, 0, B(2)}, {1, 0x8001, B(2)}}},
      {0x83B4EE98u, true, B(1), {{59, 0, B(4)}, {1, 0x8001, B(4)}}},
      {0x83B4EE80u, false, B(12), {}},
      {0x83B4EE20u, false, B(5), {{6, 0, B(6)}, {6, 0, B(7)}, {6, 0, B(8)}}},
      {0x83B4EDD0u, true, B(9), {{6, 0, B(10)}, {6, 0x8000, B(11)}}},
      {0x83B4EDB4u, true, B(12), {}},
      {0x83B4ED38u, true, B(12), {{6, 0, B(13)}, {6, 0, B(14)}, {5, 0, B(13)}, {1, 0x8001, B(13)}}},
      {0x83B4ECE8u, true, B(12), {{59, 0, B(15)}, {1, 0x8001, B(15)}}},
      {0x83B4ECCCu, true, A(23), {}},
      {0x83B4EC50u, true, E(11), {{4, 0, E(12)}, {4, 0, E(13)}, {3, 0, E(14)}, {1, 0x8001, E(14)}}},
      {0x83B4EBF0u, false, E(15), {{6, 0, E(16)}, {6, 0, E(17)}, {6, 0x0001, E(18)}}},
      {0x83B4EBA0u, true, E(19), {{4, 0, E(20)}, {6, 0x8002, E(21)}}},
  };
  return r;
}

// Sets both the spacing of the destinations and the length staged, so the two agree. Three looping
// frames give 3 * 24 + 4 = 76 bytes; two frames without a loop give 48.
uint32_t Unit16RecordSize(const Unit16Record& r) {
  return kFrameSize * uint32_t(1 + r.rest.size()) + (r.loops ? 4 : 0);
}

// The block sets: their tables, sizes by entry and pool starts.
struct Unit16Set {
  uint32_t table;
  uint32_t pool;
  std::vector<uint32_t> sizes;
};

// The index must be 0 to 4 for A to E, one less than the table index in a packed reference: set E
// is 4 here and 5 in `E()`. The tables stand back to back, set A's 40 four-byte entries ending at
// 0x83B4EA14 where set B's begin, so a set cannot grow without moving its neighbours.
const Unit16Set& Unit16SetOf(uint32_t set) {
  static const Unit16Set sets[5] = {
      {0x83B4E974u, 0x84AC3138u, [] {
         std::vector<uint32_t> s = {40, 40, 40, 40, 40, 62, 62, 2, 14, 18, 24, 18, 24, 24, 24,
                                    2,  14, 18, 24, 18, 24, 24, 24, 20};
         // Adds entries 24 to 39. The records of this unit use only A(23), the 20-byte block just
         // before them.
         s.insert(s.end(), 16, 12);
         return s;
       }()},
      {0x83B4EA14u, 0x84AC2FE8u, {100, 14, 14, 14, 14, 14, 14, 18, 14, 18, 14, 18, 12, 18, 22, 12}},
      {0x83B4EA54u, 0x84AC2E88u, [] {
         std::vector<uint32_t> s = {22, 36, 54};
         s.insert(s.end(), 20, 12);
         return s;
       }()},
      {0x83B4EAB0u, 0x84AC2C48u, {150, 150, 150, 46, 18, 14, 46}},
      {0x83B4EACCu, 0x84AC2760u, {202, 202, 210, 186, 186, 18, 18, 18, 18, 18, 18,
                                  14,  14,  14,  14,  14,  14, 14, 14, 14, 14, 18}},
  };
  return sets[set];
}

constexpr uint32_t kUnit16ESources[22] = {
    0x820D6720u, 0x820D6650u, 0x820D6578u, 0x820D64B8u, 0x820D63F8u, 0x820D63E0u, 0x820D63CCu, 0x820D63B8u,
    0x820D63A4u, 0x820D6390u, 0x820D637Cu, 0x820D636Cu, 0x820D635Cu, 0x820D634Cu, 0x820D633Cu, 0x820D632Cu,
    0x820D631Cu, 0x820D630Cu, 0x820D62FCu, 0x820D62ECu, 0x820D62DCu, 0x820D62C8u};

}  // namespace

const PointerTable& ObjData16_BlockTable(uint32_t set) {
  static const PointerTable tables[5] = {
      {Unit16SetOf(0).table, Packed(Unit16SetOf(0).pool, Unit16SetOf(0).sizes)},
      {Unit16SetOf(1).table, Packed(Unit16SetOf(1).pool, Unit16SetOf(1).sizes)},
      {Unit16SetOf(2).table, Packed(Unit16SetOf(2).pool, Unit16SetOf(2).sizes)},
      {Unit16SetOf(3).table, Packed(Unit16SetOf(3).pool, Unit16SetOf(3).sizes)},
      {Unit16SetOf(4).table, Packed(Unit16SetOf(4).pool, Unit16SetOf(4).sizes)},
  };
  return tables[set];
}

const std::vector<uint32_t>& Unit16BlockSizes(uint32_t set) { return Unit16SetOf(set).sizes; }

const PointerTable& ObjData16_PointerTable() {
  static const PointerTable table = [] {
    PointerTable t{0x83B4EB24u, {0x84AC1EC0u, 0x84AC1EC6u, 0x84AC1ECCu}};
    // The first record follows the third offset table: 0x84AC1ECC + 34 = 0x84AC1EEE. Each later
    // one starts where the previous ends, so entry 4 is 28 bytes on, at 0x84AC1F0A.
    uint32_t at = 0x84AC1EEEu;
    for (const Unit16Record& r : Unit16Records()) {
      t.entries.push_back(at);
      at += Unit16RecordSize(r);
    }
    return t;
  }();
  return table;
}

namespace {

const StartupUnit& Unit16BlocksE() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData16_BuildBlocksE;
    u.frame = 0xB0;
    u.filler = addr::ObjData16_FillBlockPointersE;
    const std::vector<uint32_t>& at = ObjData16_BlockTable(4).entries;
    for (uint32_t k = 0; k < 22; ++k) u.Fixed(at[k], kUnit16ESources[k], Unit16BlockSizes(4)[k]);
    return &u;
  }();
  return unit;
}

// Lists the bytes to store for one record; `self` is its own pointer-table entry. Frame 0's first
// four bytes, its duration and image, get no field here.
std::vector<InitField> Unit16RecordFields(const Unit16Record& r, uint16_t self) {
  const auto block = [](uint16_t b) { return Entry{uint8_t(b >> 8), uint16_t(b & 0xFF)}; };
  std::vector<InitField> f;
  const bool single = r.rest.empty();
  // Frame 0 gets the continue long only if it is also the last frame; in a longer record the bytes
  // at +24 belong to frame 1.
  AddFrameFields(f, 0, block(r.first), single && r.loops ? Entry{kUnit16Own, self} : kNoContinue);
  uint16_t at = uint16_t(kFrameSize);
  for (size_t j = 0; j < r.rest.size(); ++j) {
    const Unit16Frame& frame = r.rest[j];
    // High byte first: a duration of 59 becomes 0x00, 0x3B and image 0x8001 becomes 0x80, 0x01.
    const uint8_t head[4] = {uint8_t(frame.duration >> 8), uint8_t(frame.duration), uint8_t(frame.image >> 8),
                             uint8_t(frame.image)};
    for (uint16_t i = 0; i < 4; ++i) f.push_back(ByteField(uint16_t(at + i), head[i]));
    const bool last = j + 1 == r.rest.size();
    AddFrameFields(f, at, block(frame.block),
                   last && r.loops ? Entry{kUnit16Own, self} : kNoContinue);
    at = uint16_t(at + kFrameSize);
  }
  return f;
}

const StartupUnit& Unit16() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData16_Build;
    u.frame = 0xE0;
    u.filler = addr::ObjData16_FillPointers;
    u.hook_calls = 2;
    u.nested = addr::ObjData16_BuildBlocksA;
    u.children = {addr::ObjData16_BuildBlocksB, addr::ObjData16_BuildBlocksC, addr::ObjData16_BuildBlocksD,
                     addr::ObjData16_BuildBlocksE};
    u.tables = {ObjData16_PointerTable().table};
    // Pushed after the unit's own table, so set s lands at index s + 1, which is what the packed
    // references expect.
    for (uint32_t s = 0; s < 5; ++s) u.tables.push_back(ObjData16_BlockTable(s).table);
    u.guard_words = {0x84AC34ACu};
    const std::vector<uint32_t>& at = ObjData16_PointerTable().entries;
    // ObjData16_OffsetsA, ObjData16_OffsetsB, ObjData16_OffsetsC
    u.Staged(at[0], 0x84AC34A4u, 6, 0, OffsetTable({19, 20, 21}, 0, kUnit16Own));
    u.Staged(at[1], 0x84AC349Cu, 6, 1, OffsetTable({25, 26, 22}, 1, kUnit16Own));
    // Seventeen two-byte offsets fill the 34 bytes, with no closing 0. Entry 9 stands in slots 6
    // and 7, so both reach the same record.
    u.Staged(at[2], 0x84AC3478u, 34, 2,
             OffsetTable({3, 4, 5, 6, 7, 8, 9, 9, 10, 11, 15, 16, 17, 18, 24, 27, 28}, 2, kUnit16Own));
    uint16_t n = 3;
    for (const Unit16Record& r : Unit16Records()) {
      // n serves as destination entry, as the item's number after the three offset tables (0 to 2)
      // and as the loop target, so it must advance once per record. It runs from 3 to 30.
      u.Staged(at[n], r.staged, Unit16RecordSize(r), n, Unit16RecordFields(r, n));
      ++n;
    }
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

// Index 4 is set E, the same table `Unit16BlocksE` takes its destinations from, so the pointers
// and the copied blocks agree.
PPC_FUNC(ObjData16_FillBlockPointersE) { data_tables::FillPointers(base, data_tables::object_data::ObjData16_BlockTable(4)); }
PPC_FUNC(ObjData16_FillPointers) { data_tables::FillPointers(base, data_tables::object_data::ObjData16_PointerTable()); }
PPC_FUNC(ObjData16_BuildBlocksE) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit16BlocksE()); }
PPC_FUNC(ObjData16_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit16()); }

}  // namespace guest
