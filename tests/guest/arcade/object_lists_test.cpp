// Allocation, release, the per-frame pushes and the object-system reset on a synthetic work RAM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace wr = guest::arcade::work_ram;
namespace addr = guest::addr;

// Checks the guest's object lists, which are stacks of 16-bit record offsets that grow downwards,
// each with a count byte and a pointer in work RAM. The reset fills the free lists from their
// record pools and empties the per-frame lists. An allocation then pops a record, a release clears
// some of its fields and pushes it back, and the per-frame routines push objects until the frame
// end empties their lists. Arguments and results travel in the emulated registers: A6 names the
// object, A4 returns one, D0 tells success. Tests reset first, since the other routines need valid
// counts and pointers.
constexpr uint32_t kRam = 0x40030000u;
constexpr uint32_t kResetWord = 0x83CA6C3Cu, kRebuildLong = 0x83CA6C38u;
constexpr uint32_t kTextWindows = 0x83CD5AF8u;
constexpr uint32_t kSideCounters = 0x83E09DBCu;
constexpr uint8_t kFill = 0xA5;

class ObjectListsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_core);
    Stub(addr::NetMatch_IsRunning);
    // The handler reads gate_ at each call, so a test can change the answer after SetUp has run.
    Stub(addr::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    PutU32(wr::kBaseWord, kRam);
    arc().SetA(5, kRam);
    ctx().r1.u64 = kStackTop;
  }
  void Fill(uint32_t at, uint32_t size) { PutBytes(at, std::vector<uint8_t>(size, kFill)); }
  // Everything the reset may touch holds a pattern first.
  void FillEverything() {
    Fill(kRam, wr::kSize);
    Fill(wr::kListStorage, wr::kListStorageEnd - wr::kListStorage);
    for (uint32_t flash : wr::kFlashRecords) Fill(flash, 0x80);
    Fill(kTextWindows, 96 * 20);
    PutU32(kRebuildLong, 0xFFFFFFFFu);
  }
  void Reset() { CallGuest(addr::ObjSystem_Reset); }
  // Lets one byte, at the address routine_at, hold a value other than zero. Passing 0 for that
  // address matches no byte in the range, so the whole range must then be zero.
  bool AllZeroExcept(uint32_t at, uint32_t size, uint32_t routine_at, uint8_t routine) {
    for (uint32_t i = 0; i < size; ++i) {
      const uint8_t want = at + i == routine_at ? routine : 0;
      if (U8(at + i) != want) return false;
    }
    return true;
  }
  uint64_t gate_ = 1;
};

TEST_F(ObjectListsTest, ResetRebuildsEveryListAndClearsOnlyItsAreas) {
  FillEverything();
  const auto before = Snapshot();
  Reset();
  for (size_t n = 0; n < wr::kLists.size(); ++n) {
    SCOPED_TRACE(n);
    const auto& list = wr::kLists[n];
    if (list.free == nullptr) {
      // A list without a pool starts empty: count zero and the pointer at the top, where the first
      // push will go just below.
      EXPECT_EQ(U8(kRam + list.count), 0);
      EXPECT_EQ(U32(kRam + list.pointer), list.top);
      continue;
    }
    const wr::Pool& pool = *list.free;
    EXPECT_EQ(U8(kRam + list.count), pool.records);
    const uint32_t pointer = U32(kRam + list.pointer);
    // A full free list has its pointer one 16-bit entry per record below the top, so a pool of 8
    // records puts it at top - 16. It is an ASSERT because the loop below reads the entries
    // through this pointer.
    ASSERT_EQ(pointer, list.top - 2 * pool.records);
    for (uint32_t i = 0; i < pool.records; ++i) {
      const uint32_t record = pool.first + (pool.records - 1 - i) * pool.size;  // highest first
      EXPECT_EQ(U16(pointer + 2 * i), record);
      if (&list == &wr::kLists[0]) {
        // Records of list 0 also carry their own index in byte 0x21. It is checked and then
        // zeroed, so that the common all-zero check below holds for this list too.
        EXPECT_EQ(U8(kRam + record + 0x21), pool.records - 1 - i);
        PutU8(kRam + record + 0x21, 0);
      }
      EXPECT_TRUE(AllZeroExcept(kRam + record, pool.size, kRam + record + 0x22, list.routine)) << std::hex << record;
    }
  }
  for (uint32_t flash : wr::kFlashRecords) EXPECT_TRUE(AllZeroExcept(flash, 0x80, flash + 0x22, 12));
  EXPECT_EQ(U16(kResetWord), 0x0106);
  EXPECT_EQ(U32(kRebuildLong), 0u);
  for (uint32_t i = 0; i < 96; ++i) {
    EXPECT_EQ(U8(kTextWindows + 20 * i), 0);
    // Only the first byte of each 20-byte window is cleared; its neighbour must still hold the
    // fill pattern.
    EXPECT_EQ(U8(kTextWindows + 20 * i + 1), kFill);
  }
  for (uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1}) {
    EXPECT_TRUE(AllZeroExcept(kRam + side, wr::kPlayerResetBytes, 0, 0));
    EXPECT_EQ(U8(kRam + side + 0x380), kFill);  // the side's identity survives
    EXPECT_EQ(U8(kRam + side + 0x3FF), kFill);
  }
  EXPECT_TRUE(AllZeroExcept(kRam + 0xF00, 0x200, 0, 0));
  EXPECT_TRUE(AllZeroExcept(kRam + 0x5C60, 0xC0, 0, 0));
  EXPECT_EQ(arc().DL(1), 0u);
  // Nothing else: the globals, the order arrays and the unnamed areas keep their bytes.
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({
                {kRam + 0x5C0, 0x6E4 - 0x5C0},
                {kRam + 0x700, 0x380},
                {kRam + 0xB00, 0x380},
                {kRam + 0xF00, 0x5C00 - 0xF00},
                {kRam + 0x5C60, 0x5D20 - 0x5C60},
                {kRam + 0x5E60, 0x6A60 - 0x5E60},
                {wr::kListStorage, wr::kListStorageEnd - wr::kListStorage},
                {wr::kFlashRecords[0], 0x100},
                {kTextWindows, 96 * 20},
                {kRebuildLong, 8},
                {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                {kStackTop - 0x1000, 0x1000},
            })),
            "");
}

// Records are 192 bytes apart, from offset 0x5140 down to 0x5140 - 59 * 192 = 0x2500. The FA flag
// is set to -1 before each call, so the 0 read afterwards must come from the allocation.
TEST_F(ObjectListsTest, ObjAllocHandsOutTheSixtyObjectsHighestFirstThenAnswersEmpty) {
  Reset();
  for (uint32_t i = 0; i < 60; ++i) {
    arc().SetFA(-1);
    CallGuest(addr::Obj_Alloc);
    ASSERT_EQ(arc().A(4), kRam + 0x5140 - 192 * i) << i;
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(arc().A(0), U32(kRam + 0x61C));
  }
  EXPECT_EQ(U8(kRam + 0x5CA), 0);
  // A failed allocation reports itself through D0 and the flags only. The odd values in A4 and A0
  // must survive, so a caller cannot take a record from A4 without testing D0 first.
  arc().SetA(4, 0x12345678u);
  arc().SetA(0, 0x9ABCDEF0u);
  arc().SetDL(0, 7);
  arc().SetFA(-1);
  const auto before = Snapshot();
  CallGuest(addr::Obj_Alloc);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().FA(), 0);
  EXPECT_EQ(arc().A(4), 0x12345678u);
  EXPECT_EQ(arc().A(0), 0x9ABCDEF0u);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})), "");
}

// Each release has its own set of cleared fields on top of the twelve bytes that they share. Byte
// 0x22, where the reset stores the list's routine, is in none of the sets, so a release leaves it
// as it is.
TEST_F(ObjectListsTest, ReleaseClearsItsMembersFieldsAndTheNextAllocationReturnsTheRecord) {
  const struct {
    const char* name;
    uint32_t alloc, release;
    const wr::ObjectList& list;
    std::vector<uint32_t> cleared;  // record bytes the release clears
  } cases[] = {
      {"Obj_Free", addr::Obj_Alloc, addr::Obj_Free, wr::kLists[10],
       {0x20, 0x21, 0x24, 0x25, 0x5A, 0x5B, 0x50, 0x51, 0x46}},
      {"list 5C3", addr::Obj_AllocFromList5C3, addr::Obj_FreeToList5C3, wr::kLists[3],
       {0x20, 0x21, 0x24, 0x25, 0x50, 0x51, 0x46, 0x62, 0x70, 0x4C, 0x4D, 0x4E, 0x4F, 0x47, 0x56}},
      {"list 5C6", addr::Obj_AllocFromList5C6, addr::Obj_FreeToList5C6, wr::kLists[6],
       {0x20, 0x21, 0x24, 0x25, 0x50, 0x51, 0x5A}},
      {"list 6D8", addr::Obj_AllocFromList6D8, addr::Obj_FreeToList6D8, wr::kLists[21],
       {0x20, 0x21, 0x24, 0x25, 0x5A, 0x5B, 0x50, 0x51, 0x46}},
      {"list 664", addr::WorkRam_NextListEntry, addr::Obj_FreeToList664, wr::kLists[20], {0x20, 0x21, 0x24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const uint8_t count = U8(kRam + c.list.count);
    CallGuest(c.alloc);
    const uint32_t record = arc().A(4);
    ASSERT_EQ(arc().DL(0), 1u);
    const uint32_t size = c.list.free->size;
    // The record is filled with the pattern after the allocation, so a zero found later was
    // written by the release and is not left from the reset.
    Fill(record, size);
    arc().SetA(6, record);
    arc().SetDL(0, 5);
    arc().SetFR(-7);
    arc().SetFA(3);
    CallGuest(c.release);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), -7);  // the flags are left as they were
    EXPECT_EQ(arc().FA(), 3);
    // The count returns to its value from before the allocation, which shows that the record went
    // back on the stack exactly once.
    EXPECT_EQ(U8(kRam + c.list.count), count);
    EXPECT_EQ(arc().A(0), U32(kRam + c.list.pointer));
    std::vector<uint32_t> cleared = {0, 1, 2, 3, 4, 5, 6, 7, 0x10, 0x11, 0x12, 0x13};
    cleared.insert(cleared.end(), c.cleared.begin(), c.cleared.end());
    for (uint32_t i = 0; i < size; ++i) {
      const bool zero = std::find(cleared.begin(), cleared.end(), i) != cleared.end();
      EXPECT_EQ(U8(record + i), zero ? 0 : kFill) << std::hex << i;
    }
    // The list is last in, first out, so the next allocation must hand out the record just
    // released.
    CallGuest(c.alloc);
    EXPECT_EQ(arc().A(4), record);
  }
}

TEST_F(ObjectListsTest, ListOf5C3CountsEachSidesAllocationsOnlyWhenTheGateIsOpen) {
  const struct {
    uint64_t gate;
    uint8_t side;
    uint32_t side0, side1;
  } cases[] = {
      {1, 0, 1, 0},
      {0x101, 1, 0, 1},
      {0x100, 0, 0, 0},  // only the low byte of the answer counts
      {0, 1, 0, 0},      // re-simulated rollback frames are not counted
      {1, 0x80, 0, 0},   // a side byte that is no side counts in the long it names (128 longs before)
  };
  for (const auto& c : cases) {
    Reset();
    ClearCalls();
    gate_ = c.gate;
    PutU32(kSideCounters, 0);
    PutU32(kSideCounters + 4, 0);
    // Side byte 0x80 is used as the signed index -128, and -128 * 4 = -512 bytes from the
    // counters. That long is cleared here so that a count landing there is visible.
    PutU32(kSideCounters - 512, 0);
    arc().SetA(6, kRam + wr::kPlayerSide0);
    PutU8(kRam + wr::kPlayerSide0 + 0x381, c.side);
    const auto before = Snapshot();
    CallGuest(addr::Obj_AllocFromList5C3);
    EXPECT_EQ(arc().A(4), kRam + 0x1300 + 7 * 192);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(U32(kSideCounters), c.side0);
    EXPECT_EQ(U32(kSideCounters + 4), c.side1);
    EXPECT_EQ(U32(kSideCounters - 512), c.side == 0x80 ? 1u : 0u);
    // Both questions are asked on each successful allocation, in this order, even when the gate's
    // answer then prevents counting.
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].target, addr::NetMatch_IsRunning);
    EXPECT_EQ(Calls()[1].target, addr::NetMatch_PresentationGate);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kRam + 0x5C3, 1},
                                                     {kRam + 0x5EC, 4},
                                                     {kSideCounters, 8},
                                                     {kSideCounters - 512, 4},
                                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                     {kStackTop - 0x1000, 0x1000}})),
              "");
  }
  // An empty list asks nobody.
  Reset();
  // Eight calls use up the pool, whose highest record was 0x1300 + 7 * 192. The ninth must fail
  // before it reaches the network services or the counters.
  for (int i = 0; i < 8; ++i) CallGuest(addr::Obj_AllocFromList5C3);
  ClearCalls();
  CallGuest(addr::Obj_AllocFromList5C3);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_TRUE(Calls().empty());
}

// A push stores the object's offset from the work RAM base and not its full address, which is why
// 0x40032500 appears as 0x2500. D0 and the flags must come through unchanged, so a caller may push
// in the middle of other work.
TEST_F(ObjectListsTest, PerFramePushesStackOffsetsAndTheFrameEndEmptiesThem) {
  const struct {
    uint32_t routine;
    size_t list;
  } cases[] = {
      {addr::Obj_PushToList5C4, 4},  {addr::Obj_PushToList5C5, 5},  {addr::Obj_PushToList5C7, 7},
      {addr::Obj_PushToList5C8, 8},  {addr::Obj_PushToList5C9, 9},  {addr::Obj_PushToList5CB, 11},
      {addr::Obj_PushToList5CC, 12}, {addr::Obj_PushToList5CD, 13}, {addr::Obj_PushToList5CE, 14},
      {addr::Obj_PushToList5CF, 15}, {addr::Obj_PushToList5D0, 16}, {addr::Obj_PushToList5D1, 17},
      {addr::Obj_PushToList5D2, 18}, {addr::Obj_PushToList6DF, 19},
  };
  Reset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const auto& list = wr::kLists[c.list];
    arc().SetDL(0, 0x11);
    arc().SetFR(-2);
    const auto before = Snapshot();
    for (uint32_t object : {kRam + 0x2500u, kRam + 0x25C0u}) {
      arc().SetA(6, object);
      CallGuest(c.routine);
    }
    EXPECT_EQ(U8(kRam + list.count), 2);
    EXPECT_EQ(U32(kRam + list.pointer), list.top - 4);
    EXPECT_EQ(arc().A(0), list.top - 4);
    EXPECT_EQ(U16(list.top - 2), 0x2500);
    // The stack grows downwards, so the second object lies at the lower address, where the pointer
    // now stands.
    EXPECT_EQ(U16(list.top - 4), 0x25C0);
    EXPECT_EQ(arc().DL(0), 0x11u);
    EXPECT_EQ(arc().FR(), -2);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kRam + list.count, 1},
                                                     {kRam + list.pointer, 4},
                                                     {list.top - 4, 4},
                                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})),
              "");
  }
  const uint8_t free_count = U8(kRam + 0x5CA);
  // D1 is zero before the call, the same value that ObjSystem_Reset leaves in it.
  arc().SetDL(1, 0);
  CallGuest(addr::ObjSystem_EmptyFrameLists);
  for (const auto& c : cases) {
    EXPECT_EQ(U8(kRam + wr::kLists[c.list].count), 0);
    EXPECT_EQ(U32(kRam + wr::kLists[c.list].pointer), wr::kLists[c.list].top);
  }
  EXPECT_EQ(U8(kRam + 0x5CA), free_count);  // free lists stay as they are
}

// The seventeenth push, offset 0x3100, must be dropped. The sixteenth, 0x2500 + 192 * 15 = 0x3040,
// stays lowest at top - 32, and the word below it belongs to list 5. Without the limit, a crowded
// frame would overwrite the first entry of that list.
TEST_F(ObjectListsTest, PushBeyondCapacityLeavesTheNextListsStackAlone) {
  Reset();
  const auto& list = wr::kLists[4];  // 16 entries; list 5's stack starts right below
  PutU16(list.top - 34, 0xBEEF);
  for (uint32_t i = 0; i < 17; ++i) {
    arc().SetA(6, kRam + 0x2500 + 192 * i);
    CallGuest(addr::Obj_PushToList5C4);
  }
  EXPECT_EQ(U8(kRam + list.count), 16);
  EXPECT_EQ(U32(kRam + list.pointer), list.top - 32);
  EXPECT_EQ(arc().A(0), list.top - 32);
  EXPECT_EQ(U16(list.top - 32), 0x2500 + 192 * 15);
  EXPECT_EQ(U16(list.top - 34), 0xBEEF);
}

}  // namespace
