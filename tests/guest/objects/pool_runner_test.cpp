// The object runners and the scene spawn-list walker on a synthetic work RAM, with synthetic type tables and
// recording stubs for the type routines and allocators.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "guest/objects/pool/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace {

namespace addr = guest::addr;
namespace wr = guest::arcade::work_ram;

constexpr uint32_t kRam = 0x40030000u;
constexpr uint32_t kTypeTable = 0x83A32788u, kTypeRoom = 159;
constexpr uint32_t kList20Table = 0x83A21C34u, kList20Room = 3;
constexpr uint32_t kTable1900 = 0x83A34B2Cu, kRoom1900 = 10;
constexpr uint32_t kHandler = 0x82F30000u;  // synthetic type routines, 4 bytes apart
constexpr uint32_t kPast = 0x82F38000u;     // what the data past a table's room names
constexpr uint32_t kSpawnLists = 0x83B3CE30u, kListTable = 0x40020000u, kList = 0x40021000u;
constexpr uint32_t kAllocators = 0x83A35514u;
constexpr uint32_t kAllocator = 0x82F3C000u;  // synthetic allocators, 4 bytes apart
constexpr uint8_t kEmptyKind = 0x0C;           // its allocator's free list is always empty

struct RoutineEntry {
  uint32_t target, a6, a0;
  uint16_t d7;
  uint32_t d[7];
  int32_t fa, fr;
};

class PoolRunnerTest : public pugil::testing::CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_pool);
    PutU32(wr::kBaseWord, kRam);
    arc().SetA(5, kRam);
    Stub(addr::DebugOutputSink, [this](vela::PPCContext&, uint8_t*) { sink_d0_.push_back(arc().DL(0)); });
    Record(kPast);
  }
  // Type routine `n` (at kHandler + 4n) records how it was entered, then runs `action`.
  void Handler(uint32_t n, std::function<void()> action = nullptr) { Record(kHandler + 4 * n, std::move(action)); }
  void Record(uint32_t target, std::function<void()> action = nullptr) {
    Stub(target, [this, target, action](vela::PPCContext&, uint8_t*) {
      RoutineEntry r{target, arc().A(6), arc().A(0), arc().DW(7), {}, arc().FA(), arc().FR()};
      for (int i = 0; i < 7; ++i) r.d[i] = arc().DL(i);
      runs_.push_back(r);
      if (action) action();
    });
  }
  // A table whose entry t names type routine t for t < room, and past the room (up to type 0xFF) the data
  // after it, which names kPast.
  void LayTable(uint32_t table, uint32_t room) {
    for (uint32_t t = 0; t < 256; ++t) PutU32(table + 4 * t, t < room ? kHandler + 4 * t : kPast);
  }
  static uint32_t Slot(const wr::Pool& pool, uint32_t k) { return kRam + pool.first + k * pool.size; }
  void Activate(const wr::Pool& pool, uint32_t k, uint8_t type, uint8_t active = 1) {
    PutU8(Slot(pool, k) + 0x00, active);
    PutU8(Slot(pool, k) + 0x20, type);
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& r : runs_) out.push_back(r.target);
    return out;
  }
  std::vector<uint32_t> Objects() const {
    std::vector<uint32_t> out;
    for (const auto& r : runs_) out.push_back(r.a6);
    return out;
  }
  std::vector<RoutineEntry> runs_;
  std::vector<uint32_t> sink_d0_;
};

TEST_F(PoolRunnerTest, WithNoActiveObjectThePoolRunnerCallsNothing) {
  LayTable(kTypeTable, kTypeRoom);
  for (uint32_t k = 0; k < 60; ++k) PutU8(Slot(wr::kPool2500, k) + 0x20, 1);  // types, but nothing active
  const auto before = Snapshot();
  Call(addr::ObjPool_Run);
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(sink_d0_, std::vector<uint32_t>{2});
  EXPECT_EQ(arc().DL(0), 2u);
  EXPECT_EQ(arc().A(6), kRam + 0x6A60);
  EXPECT_EQ(arc().DW(7), 0xFFFF);
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(PoolRunnerTest, EveryActiveObjectOfBothPoolsRunsOnceInPoolOrder) {
  LayTable(kTypeTable, kTypeRoom);
  for (uint32_t n : {1u, 5u, 7u}) Handler(n);
  // Any non-zero active byte counts, 0x80 (negative) included.
  Activate(wr::kPool2500, 0, 5);
  Activate(wr::kPool2500, 17, 1, 0x80);
  Activate(wr::kPool2500, 59, 7, 0xFF);
  Activate(wr::kPool5E60, 0, 1, 2);
  Activate(wr::kPool5E60, 15, 5);
  for (int n = 0; n <= 6; ++n) arc().SetDL(n, 0xDEAD0000u + uint32_t(n));
  const auto before = Snapshot();
  Call(addr::ObjPool_Run);
  const std::vector<uint32_t> objects = {Slot(wr::kPool2500, 0), Slot(wr::kPool2500, 17), Slot(wr::kPool2500, 59),
                                         Slot(wr::kPool5E60, 0), Slot(wr::kPool5E60, 15)};
  EXPECT_EQ(Objects(), objects);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kHandler + 20, kHandler + 4, kHandler + 28, kHandler + 4, kHandler + 20}));
  const uint16_t counts[] = {59, 42, 0, 15, 0};
  const int32_t results[] = {1, -128, -1, 2, 1};
  ASSERT_EQ(runs_.size(), 5u);
  for (size_t i = 0; i < runs_.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs_[i].d7, counts[i]);
    EXPECT_EQ(runs_[i].a0, runs_[i].target);  // the routine's own address
    for (uint32_t d : runs_[i].d) EXPECT_EQ(d, 0u);
    EXPECT_EQ(runs_[i].fa, 0);
    EXPECT_EQ(runs_[i].fr, results[i]);
  }
  EXPECT_EQ(arc().A(6), kRam + 0x6A60);
  EXPECT_EQ(arc().DW(7), 0xFFFF);
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(PoolRunnerTest, AHighTypeByteIndexesUpwardAndReadsOnPastTheTablesRoom) {
  LayTable(kTypeTable, kTypeRoom);
  // Past the room the type takes its routine out of the data after the table, as the arcade program does.
  const struct {
    uint8_t type;
    bool in_room;
  } cases[] = {{0x00, true}, {0x80, true}, {0x9E, true}, {0x9F, false}, {0xC0, false}, {0xFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    runs_.clear();
    Handler(c.type);
    Activate(wr::kPool2500, 3, c.type);
    Call(addr::ObjPool_Run);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{c.in_room ? kHandler + 4u * c.type : kPast});
    EXPECT_EQ(runs_[0].a0, Targets()[0]);
  }
}

TEST_F(PoolRunnerTest, ObjectsFreedOrTakenDuringAPassRunByTheirPlace) {
  LayTable(kTypeTable, kTypeRoom);
  // Slot 4 frees itself and takes slots 2 (behind it) and 9 (ahead); slot 9 frees slot 20, ahead of it.
  Handler(1, [this] {
    PutU8(Slot(wr::kPool2500, 4), 0);
    Activate(wr::kPool2500, 2, 2);
    Activate(wr::kPool2500, 9, 3);
  });
  Handler(2);
  Handler(3, [this] { PutU8(Slot(wr::kPool2500, 20), 0); });
  Handler(4);
  Activate(wr::kPool2500, 4, 1);
  Activate(wr::kPool2500, 20, 4);
  Call(addr::ObjPool_Run);
  EXPECT_EQ(Objects(), (std::vector<uint32_t>{Slot(wr::kPool2500, 4), Slot(wr::kPool2500, 9)}));
  // The next pass: slot 4 is free, and the slot taken behind it runs now.
  runs_.clear();
  Call(addr::ObjPool_Run);
  EXPECT_EQ(Objects(), (std::vector<uint32_t>{Slot(wr::kPool2500, 2), Slot(wr::kPool2500, 9)}));
  // A freed slot taken again runs again, with its new type.
  runs_.clear();
  Activate(wr::kPool2500, 4, 4);
  Call(addr::ObjPool_Run);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kHandler + 8, kHandler + 16, kHandler + 12}));
}

TEST_F(PoolRunnerTest, ARoutineThatBreaksA6OrD7CannotMoveTheWalk) {
  LayTable(kTypeTable, kTypeRoom);
  Handler(1, [this] {
    arc().SetA(6, kRam + 0x7F00);
    arc().SetDW(7, 0x7FFF);
  });
  for (uint32_t k = 0; k < 60; k += 10) Activate(wr::kPool2500, k, 1);
  Activate(wr::kPool5E60, 8, 1);
  Call(addr::ObjPool_Run);
  EXPECT_EQ(Objects(), (std::vector<uint32_t>{Slot(wr::kPool2500, 0), Slot(wr::kPool2500, 10), Slot(wr::kPool2500, 20),
                                              Slot(wr::kPool2500, 30), Slot(wr::kPool2500, 40), Slot(wr::kPool2500, 50),
                                              Slot(wr::kPool5E60, 8)}));
  EXPECT_EQ(arc().A(6), kRam + 0x6A60);
  EXPECT_EQ(arc().DW(7), 0xFFFF);
}

// The other two runners: their arrays, tables and the registers they leave to the routines.
TEST_F(PoolRunnerTest, TheList20AndPool1900RunnersWalkTheirOwnArrays) {
  struct Case {
    uint32_t routine, table, room;
    wr::Pool pool;
    uint32_t end;
    std::vector<uint32_t> sink;
    bool d0_offset;  // D0 = type x 4 on entry (else 0)
  };
  const Case cases[] = {
      {addr::ArcadeRunObjectList20, kList20Table, kList20Room, wr::kRecords5200, 0x5C00, {3}, true},
      {addr::ObjPool_Run1900, kTable1900, kRoom1900, wr::kPool1900, 0x2500, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    runs_.clear();
    sink_d0_.clear();
    LayTable(c.table, c.room);
    const uint32_t last = c.pool.records - 1;
    Handler(1, [this] { arc().SetDL(3, 0x33333333u); });  // left for the next routine
    Handler(c.room - 1);
    Activate(c.pool, 0, 1);
    Activate(c.pool, 1, uint8_t(c.room - 1), 2);
    Activate(c.pool, 2, uint8_t(c.room));  // past the room: the next datum's routine runs
    Activate(c.pool, last, 1, 0x80);
    for (int n = 1; n <= 6; ++n) arc().SetDL(n, 0x1000u * uint32_t(n));
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(Objects(),
              (std::vector<uint32_t>{Slot(c.pool, 0), Slot(c.pool, 1), Slot(c.pool, 2), Slot(c.pool, last)}));
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{kHandler + 4, kHandler + 4 * (c.room - 1), kPast, kHandler + 4}));
    ASSERT_EQ(runs_.size(), 4u);
    EXPECT_EQ(runs_[0].d7, last);
    EXPECT_EQ(runs_[1].d7, last - 1);
    EXPECT_EQ(runs_[2].d7, last - 2);
    EXPECT_EQ(runs_[3].d7, 0);
    EXPECT_EQ(runs_[2].d[0], c.d0_offset ? 4 * c.room : 0u);
    EXPECT_EQ(runs_[0].d[0], c.d0_offset ? 4u : 0u);
    EXPECT_EQ(runs_[1].d[0], c.d0_offset ? 4 * (c.room - 1) : 0u);
    EXPECT_EQ(runs_[0].d[3], 0x3000u);      // not cleared
    EXPECT_EQ(runs_[1].d[3], 0x33333333u);  // as the routine before left it
    EXPECT_EQ(runs_[0].a0, kHandler + 4);
    EXPECT_EQ(sink_d0_, c.sink);
    EXPECT_EQ(arc().A(6), kRam + c.end);
    EXPECT_EQ(arc().DW(7), 0xFFFF);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    for (uint32_t k : {0u, 1u, 2u, last}) Activate(c.pool, k, 0, 0);
  }
}

// The spawn-list walker: allocators hand out records from a test-side free list.
class PoolSpawnListTest : public PoolRunnerTest {
 protected:
  void SetUp() override {
    PoolRunnerTest::SetUp();
    PutU32(kSpawnLists, kListTable);
    for (uint32_t k = 0; k < 8; ++k) {
      PutU32(kAllocators + 4 * k, kAllocator + 4 * k);
      Stub(kAllocator + 4 * k, [this](vela::PPCContext&, uint8_t*) {
        allocator_a1_.push_back(arc().A(1));
        if (free_.empty()) {
          arc().SetDL(0, 0);
          arc().SetFR(0);
          return;
        }
        arc().SetA(4, free_.back());
        free_.pop_back();
        arc().SetDL(0, 1);
        arc().SetFR(1);
        arc().SetA(1, 0x12345678u);  // an allocator that breaks the rule
      });
    }
    Stub(kAllocator + 2 * kEmptyKind, [this](vela::PPCContext&, uint8_t*) {
      arc().SetDL(0, 0);
      arc().SetFR(0);
    });
    PutU32(kAllocators + 32, kPast);  // the next datum
    Record(kPast, [this] { arc().SetFR(0); });  // names no free record
  }
  void LayList(uint16_t number, uint16_t count, const std::vector<std::vector<uint8_t>>& entries) {
    PutU16(kRam + 0x498, number);
    PutU32(kListTable + 4 * number, kList);
    PutU16(kList, count);
    uint32_t at = kList + 2;  // entries are 12 bytes with no alignment
    for (const auto& e : entries) {
      PutBytes(at, e);
      at += 12;
    }
  }
  static std::vector<uint8_t> Entry(uint8_t kind, uint8_t n) {
    return {kind, uint8_t(0x10 + n), uint8_t(0x20 + n), uint8_t(0x30 + n), uint8_t(0x40 + n), uint8_t(0x50 + n),
            0x06, n, 0x08, n, 0x0C, n};
  }
  void ExpectSpawned(uint32_t object, uint8_t n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(U8(object + 0x00), 1);
    EXPECT_EQ(U8(object + 0x21), 0x10 + n);
    EXPECT_EQ(U8(object + 0x20), 0x20 + n);
    EXPECT_EQ(U8(object + 0x11), 0x30 + n);
    EXPECT_EQ(U8(object + 0x25), 0x40 + n);
    EXPECT_EQ(U8(object + 0x46), 0x50 + n);
    EXPECT_EQ(U16(object + 0x06), 0x0600 + n);
    EXPECT_EQ(U16(object + 0x08), 0x0800 + n);
    EXPECT_EQ(U16(object + 0x0C), 0x0C00 + n);
  }
  // The bytes of a record the walker writes.
  static std::vector<std::pair<uint32_t, uint32_t>> Owned(uint32_t object) {
    return {{object + 0x00, 1}, {object + 0x06, 4}, {object + 0x0C, 2}, {object + 0x11, 1},
            {object + 0x20, 2}, {object + 0x25, 1}, {object + 0x46, 1}};
  }
  void ExpectOnlyTheseRecords(const pugil::testing::MemorySnapshot& before, const std::vector<uint32_t>& objects) {
    std::vector<std::pair<uint32_t, uint32_t>> allowed = {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                          {kStackTop - kStackSize, kStackSize}};
    for (uint32_t o : objects)
      for (const auto& r : Owned(o)) allowed.push_back(r);
    std::vector<pugil::testing::ByteChange> outside;
    for (const auto& c : before.Changes()) {
      bool inside = false;
      for (const auto& [start, size] : allowed) inside = inside || (c.address - start < size);
      if (!inside) outside.push_back(c);
    }
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
  std::vector<uint32_t> free_;
  std::vector<uint32_t> allocator_a1_;
};

TEST_F(PoolSpawnListTest, EachEntryTakesARecordAndFillsItsFields) {
  const uint32_t a = Slot(wr::kPool2500, 7), b = Slot(wr::kPool2500, 3), c = Slot(wr::kPool5E60, 1);
  PutBytes(a, std::vector<uint8_t>(192, 0xEE));  // a record is not cleared: other fields keep their bytes
  free_ = {c, b, a};
  LayList(18, 2, {Entry(0x08, 1), Entry(0x0A, 2), Entry(0x0E, 3)});
  const auto before = Snapshot();
  Call(addr::Stage_SpawnObjectsFromList);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kAllocator + 16, kAllocator + 20, kAllocator + 28}));
  EXPECT_EQ(allocator_a1_, (std::vector<uint32_t>{kList + 3, kList + 15, kList + 27}));
  ExpectSpawned(a, 1);
  ExpectSpawned(b, 2);
  ExpectSpawned(c, 3);
  EXPECT_EQ(U8(a + 0x02), 0xEE);
  EXPECT_EQ(arc().A(1), kList + 2 + 36);
  EXPECT_EQ(arc().DW(7), 0xFFFF);
  EXPECT_EQ(arc().DL(1), 0x1Cu);
  ExpectOnlyTheseRecords(before, {a, b, c});
}

TEST_F(PoolSpawnListTest, TheCountWordAndTheFreeListsDecideWhatIsCreated) {
  const std::vector<uint32_t> records = {Slot(wr::kPool2500, 0), Slot(wr::kPool2500, 1), Slot(wr::kPool2500, 2)};
  const struct Case {
    uint16_t count;
    size_t free;
    std::vector<uint8_t> kinds;   // one per entry laid out
    std::vector<uint8_t> spawned;  // entry numbers that got a record, in order
    uint16_t d7_after;
  } cases[] = {
      {0, 3, {8}, {0}, 0xFFFF},                // count 0: exactly one entry
      {0xFFFF, 3, {8}, {}, 0xFFFF},            // negative: an empty list
      {0x8000, 3, {8}, {}, 0x8000},
      {2, 2, {8, 8, 8}, {0, 1}, 0xFFFF},       // two free records for three entries
      // An empty free list passes its entry over and the next entry is still read in its place.
      {3, 3, {8, kEmptyKind, 8, 8}, {0, 2, 3}, 0xFFFF},
      // A kind past the allocator table's room calls what the next datum names (here it takes no record).
      {1, 3, {0x10, 0x0A}, {1}, 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " entries " << c.kinds.size());
    free_.assign(records.rbegin() + int(records.size() - c.free), records.rend());
    std::vector<std::vector<uint8_t>> entries;
    for (size_t i = 0; i < c.kinds.size(); ++i) entries.push_back(Entry(c.kinds[i], uint8_t(i)));
    LayList(1, c.count, entries);
    for (uint32_t r : records) PutBytes(r, std::vector<uint8_t>(192, 0));
    const auto before = Snapshot();
    Call(addr::Stage_SpawnObjectsFromList);
    std::vector<uint32_t> spawned;
    for (size_t i = 0; i < c.spawned.size(); ++i) {
      ExpectSpawned(records[i], c.spawned[i]);
      spawned.push_back(records[i]);
    }
    for (size_t i = c.spawned.size(); i < records.size(); ++i) EXPECT_EQ(U8(records[i]), 0);
    EXPECT_EQ(arc().A(1), kList + 2 + 12 * uint32_t(int16_t(c.count) < 0 ? 0 : c.count + 1));
    EXPECT_EQ(arc().DW(7), c.d7_after);
    ExpectOnlyTheseRecords(before, spawned);
  }
}

TEST_F(PoolSpawnListTest, AnOddKindReadsItsAllocatorWordAtKindTimesTwo) {
  // Kind 9 names the word at table + 18, half in one entry and half in the next: the arcade program reads it.
  constexpr uint32_t kOddAllocator = kAllocator + 0x40;
  PutU32(kAllocators + 18, kOddAllocator);
  const uint32_t record = Slot(wr::kPool2500, 5);
  Stub(kOddAllocator, [this, record](vela::PPCContext&, uint8_t*) {
    arc().SetA(4, record);
    arc().SetFR(1);
  });
  LayList(1, 0, {Entry(9, 4)});
  Call(addr::Stage_SpawnObjectsFromList);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kOddAllocator});
  ExpectSpawned(record, 4);
  EXPECT_EQ(arc().DL(1), 18u);
}

}  // namespace
