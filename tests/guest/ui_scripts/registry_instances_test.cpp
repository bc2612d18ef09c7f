// Per-slot instances of named scripts and their frozen tables: one instance per slot and owner key (a new
// one every time for the auxiliary slot), the references a request refuses, a failed copy, and the word
// tables of a slot, of the global slot (once) and of the auxiliary slot.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace registry_instances_test {

namespace sr = guest::script_registry;
namespace addr = guest::addr;

// Builds a small script registry by hand in guest memory and drives its request, freeze and free
// routines against it. The fixture lays out one table, two entries and three slots, and stubs the
// allocators, the script code helpers and the array growth. A test usually goes through Request,
// reads the reference back from kOut, then checks the slot arrays, the entry's pairs and the
// recorded calls. Freeze tests make their instances first, because a frozen table is a copy of the
// words the slot holds at that moment.
constexpr uint32_t kTable = 0x47000000u;
constexpr uint32_t kEntries = 0x47010000u;
constexpr uint32_t kLayout = 0x47020000u;
constexpr uint32_t kSlotArrays = 0x47030000u;
constexpr uint32_t kFrozen = 0x47031000u;
constexpr uint32_t kCounts = 0x47032000u;
constexpr uint32_t kSizes = 0x47033000u;
constexpr uint32_t kBlocks = 0x47040000u;
constexpr uint32_t kHeap = 0x47100000u;  // bump storage of every allocation stub
constexpr uint32_t kOut = 0x47060000u;
constexpr uint32_t kStack = 0x47F00000u;
// The low 18 bits are all set and neither 0x04000000 (entry) nor 0x08000000 (instance) is. It is
// the answer to a failed copy and also one of the references a request refuses.
constexpr uint32_t kNone = 0x0003FFFFu;
constexpr int32_t kSlots = 3;

class InstancesTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_registry);
    ctx().r1.u64 = kStack;
    PutU32(sr::kSlotLayoutPtr, kLayout);
    PutU32(kLayout + sr::kLayoutSlotCount, uint32_t(kSlots));
    // Each fixed array is a data pointer, a count and an allocation mode. The slot arrays hold one
    // 16-byte vector header per slot, so slot 1's is at kSlotArrays + 16; the frozen flags take a
    // byte per slot, the counts and sizes a word.
    PutWords(kTable + sr::kTableSlotArrays, {kSlotArrays, uint32_t(kSlots), 1});
    PutWords(kTable + sr::kTableSlotFrozen, {kFrozen, uint32_t(kSlots), 1});
    PutWords(kTable + sr::kTableSlotCounts, {kCounts, uint32_t(kSlots), 1});
    PutWords(kTable + sr::kTableSlotSizes, {kSizes, uint32_t(kSlots), 1});
    // Two entries, with blocks of 3 and 5 words.
    for (uint32_t i = 0; i < 2; ++i) {
      // An entry is 32 bytes: name hash, content hash, block, number, then a four-word vector of
      // key and reference pairs whose first-element pointer is at byte 20. Zeros there mean no
      // storage yet.
      PutWords(kEntries + 32 * i, {0x10 + i, 0x20 + i, kBlocks + 0x100 * i, i, 0, 0, 0, 0});
      // The length in words starts at bit 20 of the header, so entry 1 gets 3 + 2 * 1 = 5 words,
      // or 20 bytes.
      PutWords(kBlocks + 0x100 * i, {(3 + 2 * i) << 20 | 1, 0xAA00 + i, 0xFF});
    }
    // 64 bytes are two entries of 32, so entry indexes 0 and 1 are valid and 2 is the first one
    // out of range.
    PutWords(kTable, {0, kEntries, kEntries + 64, kEntries + 64});
    const auto bump = [this](vela::PPCContext& c, uint8_t*) {
      if (fail_) {
        c.r3.u64 = 0;
        return;
      }
      c.r3.u64 = kHeap + used_;
      used_ += (c.r3.u32 + 15) & ~15u;
    };
    Stub(addr::ScriptMem_AllocTagged, bump);
    Stub(addr::EngineAlloc_Thunk, bump);
    Stub(addr::Mem_Alloc, bump);
    Stub(addr::Mem_Free);
    Stub(addr::ScriptCode_CheckNativeCalls);
    Stub(addr::ScriptCode_ByteSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (U32(c.r3.u32) >> 20) * 4; });
    Stub(addr::ScriptCode_Instantiate);
    // The slot goes in from bit 18 and the index below it: slot 1, index 0 gives 0x08040000. The
    // reference is both stored through r3 and returned in r3.
    Stub(addr::HandlerRef_MakeScript, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t ref = 0x08000000u | c.r4.u32 << 18 | c.r5.u32;
      PutU32(c.r3.u32, ref);
      c.r3.u64 = ref;
    });
    Stub(addr::WordVector_PushBack, [this](vela::PPCContext& c, uint8_t*) { Push(c.r3.u32, U32(c.r4.u32), 4); });
    // r4 points to two words, the key and the reference, which go in together as one 8-byte
    // element.
    Stub(addr::InstancePairArray_PushBack, [this](vela::PPCContext& c, uint8_t*) {
      Push(c.r3.u32, U32(c.r4.u32), 8, U32(c.r4.u32 + 4));
    });
  }
  // A growable array that grows by 64 bytes of fresh storage when full.
  void Push(uint32_t array, uint32_t word, uint32_t size, uint32_t second = 0) {
    // A null first pointer and a full array both lead here. The old elements are copied and the
    // old block is left as it was, so only the header tells which storage is current.
    if (U32(array + 4) == 0 || U32(array + 8) == U32(array + 12)) {
      // Each block is 0x400 bytes, room for 256 words or 128 pairs.
      const uint32_t fresh = kHeap + 0x80000 + grow_;
      grow_ += 0x400;
      const uint32_t bytes = U32(array + 4) == 0 ? 0 : U32(array + 8) - U32(array + 4);
      if (bytes != 0) PutBytes(fresh, Bytes(U32(array + 4), bytes));
      PutWords(array + 4, {fresh, fresh + bytes, fresh + 0x400});
    }
    const uint32_t last = U32(array + 8);
    PutU32(last, word);
    if (size == 8) PutU32(last + 4, second);
    PutU32(array + 8, last + size);
  }
  uint32_t Request(int32_t slot, uint32_t key, uint32_t ref) {
    // Zero is no expected answer, so a routine that leaves kOut unwritten shows up as a mismatch.
    PutU32(kOut, 0);
    // The slot is sign-extended so that -1 arrives as a negative 64-bit register value.
    CallWith(addr::NamedEntryTable_RequestInstance, {kOut, kTable, uint64_t(int64_t(slot)), key, ref});
    return U32(kOut);
  }
  uint32_t SlotWord(uint32_t array, uint32_t i) const { return U32(U32(array + 4) + 4 * i); }
  bool fail_ = false;
  uint32_t used_ = 0, grow_ = 0;
};

TEST_F(InstancesTest, ARequestMakesAnInstanceOncePerSlotAndKey) {
  const uint32_t first = Request(1, 0x77, 0x04000001u);
  EXPECT_EQ(first, 0x08000000u | 1u << 18 | 0);
  const uint32_t slot1 = kSlotArrays + 16;
  const uint32_t copy = SlotWord(slot1, 0);
  EXPECT_EQ(Bytes(copy, 20), Bytes(kBlocks + 0x100, 20));
  const auto inst = CallsTo(addr::ScriptCode_Instantiate);
  // The lines below index the first call, so the test must stop here if there is none.
  ASSERT_EQ(inst.size(), 1u);
  EXPECT_EQ(inst[0].r3(), 1u);
  EXPECT_EQ(uint32_t(inst[0].r[1]), 0x77u);
  EXPECT_EQ(uint32_t(inst[0].r[2]), copy);
  // The pair is recorded on the entry; the same request is answered from it.
  EXPECT_EQ(U32(U32(kEntries + 32 + 20)), 0x77u);
  EXPECT_EQ(U32(U32(kEntries + 32 + 20) + 4), first);
  ClearCalls();
  EXPECT_EQ(Request(1, 0x77, 0x04000001u), first);
  EXPECT_TRUE(CallsTo(addr::ScriptCode_Instantiate).empty());
  // Another key or another slot makes another instance.
  EXPECT_EQ(Request(1, 0x78, 0x04000001u), 0x08000000u | 1u << 18 | 1);
  EXPECT_EQ(Request(2, 0x77, 0x04000001u), 0x08000000u | 2u << 18 | 0);
  // The global slot numbers its instances on its own, so the first one has index 0 and the
  // reference is 0x0BFC0000.
  EXPECT_EQ(Request(255, 0x77, 0x04000000u), 0x08000000u | 255u << 18 | 0);
}

// Slot and key are the same in both requests, yet the index moves from 0 to 1: for slot 254 the
// first instance does not answer the second request.
TEST_F(InstancesTest, TheAuxiliarySlotMakesANewInstanceEveryTime) {
  EXPECT_EQ(Request(254, 5, 0x04000000u), 0x08000000u | 254u << 18 | 0);
  EXPECT_EQ(Request(254, 5, 0x04000000u), 0x08000000u | 254u << 18 | 1);
  EXPECT_EQ(CallsTo(addr::ScriptCode_Instantiate).size(), 2u);
}

TEST_F(InstancesTest, UnacceptableSlotsAndReferencesComeBackUnchanged) {
  struct Case { const char* name; int32_t slot; uint32_t ref; };
  const Case cases[] = {{"slot -1", -1, 0x04000000u}, {"slot = count", kSlots, 0x04000000u},
                        {"slot 253", 253, 0x04000000u}, {"index = count", 0, 0x04000002u},
                        {"instance ref", 0, 0x08000000u}, {"none", 0, kNone}};
  for (const Case& c : cases) {
    ClearCalls();
    const auto snapshot = Snapshot();
    EXPECT_EQ(Request(c.slot, 1, c.ref), c.ref) << c.name;
    EXPECT_TRUE(Calls().empty()) << c.name;
    // Request itself zeroes kOut, so those four bytes are left out of the comparison.
    EXPECT_TRUE(snapshot.ChangesOutside({{kOut, 4}}).empty()) << c.name;
  }
}

// The copy comes before any bookkeeping, so a null allocation leaves neither a word in the slot's
// array nor a pair on the entry that later requests would find.
TEST_F(InstancesTest, AFailedCopyRecordsNothing) {
  fail_ = true;
  EXPECT_EQ(Request(0, 1, 0x04000000u), kNone);
  EXPECT_TRUE(CallsTo(addr::ScriptCode_Instantiate).empty());
  EXPECT_TRUE(CallsTo(addr::InstancePairArray_PushBack).empty());
  EXPECT_EQ(U32(kSlotArrays + 4), 0u);
}

TEST_F(InstancesTest, AFrozenGlobalSlotAnswersWithIndexZeroAndTakesNoMore) {
  Request(255, 1, 0x04000000u);
  PutU8(kTable + sr::kTableGlobalFrozen, 1);
  // Key 2 and entry 1 are both new here, yet the answer names the instance made before the flag
  // was set, and the array still holds one word.
  EXPECT_EQ(Request(255, 2, 0x04000001u), 0x08000000u | 255u << 18 | 0);
  EXPECT_EQ((U32(kTable + sr::kTableGlobalArray + 8) - U32(kTable + sr::kTableGlobalArray + 4)) / 4, 1u);
}

TEST_F(InstancesTest, FreezingASlotCopiesItsWordsAndRecordsCountAndBytes) {
  Request(1, 1, 0x04000000u);
  Request(1, 2, 0x04000001u);
  // A stale size shows that the freeze stores the new sum instead of adding to the old one.
  PutU32(kSizes + 4, 0x999);
  ClearCalls();
  const uint32_t t = CallWith(addr::NamedEntryTable_FreezeSlot, {kTable, 1});
  ASSERT_NE(t, 0u);
  // The frozen table is two words, the count and a pointer to the copied instance addresses.
  EXPECT_EQ(U32(t), 2u);
  EXPECT_EQ(U32(U32(t + 4)), SlotWord(kSlotArrays + 16, 0));
  EXPECT_EQ(U32(U32(t + 4) + 4), SlotWord(kSlotArrays + 16, 1));
  EXPECT_EQ(U32(kCounts + 4), 2u);
  // Entry 0's copy has 3 words and entry 1's has 5, hence 12 and 20 bytes.
  EXPECT_EQ(U32(kSizes + 4), 12u + 20u);
  EXPECT_EQ(U8(kFrozen + 1), 1u);
  const auto allocs = CallsTo(addr::EngineAlloc_Thunk);
  ASSERT_EQ(allocs.size(), 2u);
  // The first allocation is the two-word record, the second the two instance words; both come to 8
  // bytes.
  EXPECT_EQ(allocs[0].r3(), 8u);
  EXPECT_EQ(uint32_t(allocs[0].r[2]), 386u);
  EXPECT_EQ(allocs[1].r3(), 8u);
  EXPECT_EQ(uint32_t(allocs[1].r[2]), 389u);
  EXPECT_EQ(CallsTo(addr::ScriptCode_CheckNativeCalls).size(), 2u);
}

TEST_F(InstancesTest, FreezingAnEmptySlotStillMarksIt) {
  PutU32(kSizes, 7);
  PutU32(kCounts, 7);
  EXPECT_EQ(CallWith(addr::NamedEntryTable_FreezeSlot, {kTable, 0}), 0u);
  EXPECT_EQ(U8(kFrozen), 1u);
  EXPECT_EQ(U32(kCounts), 0u);
  EXPECT_EQ(U32(kSizes), 0u);
  // Slots -1 and 3 lie outside the per-slot arrays, so here, unlike for an empty slot, not even a
  // flag may be written.
  const auto snapshot = Snapshot();
  EXPECT_EQ(CallWith(addr::NamedEntryTable_FreezeSlot, {kTable, uint64_t(int64_t(-1))}), 0u);
  EXPECT_EQ(CallWith(addr::NamedEntryTable_FreezeSlot, {kTable, uint64_t(kSlots)}), 0u);
  EXPECT_TRUE(snapshot.Changes().empty());
}

TEST_F(InstancesTest, FreezingWithoutDataStorageGivesAnEmptyTable) {
  Request(0, 1, 0x04000000u);
  uint32_t calls = 0;
  // Installed after the request so that the count starts with the freeze: the record gets storage,
  // the words do not. The count then has to be 0, or a reader would follow the null pointer.
  Stub(addr::EngineAlloc_Thunk, [&calls](vela::PPCContext& c, uint8_t*) { c.r3.u64 = calls++ == 0 ? kHeap + 0x70000 : 0; });
  const uint32_t t = CallWith(addr::NamedEntryTable_FreezeSlot, {kTable, 0});
  ASSERT_EQ(t, kHeap + 0x70000);
  EXPECT_EQ(U32(t), 0u);
  EXPECT_EQ(U32(t + 4), 0u);
  EXPECT_EQ(U8(kFrozen), 1u);
}

TEST_F(InstancesTest, TheGlobalSlotFreezesOnce) {
  Request(255, 1, 0x04000000u);
  const uint32_t t = CallWith(addr::NamedEntryTable_FreezeGlobal, {kTable});
  ASSERT_NE(t, 0u);
  EXPECT_EQ(U32(t), 1u);
  EXPECT_EQ(U8(kTable + sr::kTableGlobalFrozen), 1u);
  EXPECT_EQ(uint32_t(CallsTo(addr::EngineAlloc_Thunk).back().r[2]), 468u);
  // The flag set by the first freeze makes the second return 0 although the slot still has an
  // instance.
  EXPECT_EQ(CallWith(addr::NamedEntryTable_FreezeGlobal, {kTable}), 0u);
}

TEST_F(InstancesTest, TheAuxiliaryTableIsCopiedAfreshEachTimeAndFreed) {
  Request(254, 1, 0x04000000u);
  const uint32_t a = CallWith(addr::NamedEntryTable_CopyAuxTable, {kTable});
  const uint32_t b = CallWith(addr::NamedEntryTable_CopyAuxTable, {kTable});
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(U32(b), 1u);
  // That is two for each copy, the record and its words, matching the two blocks freed below.
  EXPECT_EQ(CallsTo(addr::Mem_Alloc).size(), 4u);
  EXPECT_EQ(U8(kTable + sr::kTableGlobalFrozen), 0u);
  ClearCalls();
  CallWith(addr::WordTable_Free, {0, a});
  const auto freed = CallsTo(addr::Mem_Free);
  ASSERT_EQ(freed.size(), 2u);
  // The words go first because their address is kept in the record.
  EXPECT_EQ(freed[0].r3(), U32(a + 4));
  EXPECT_EQ(freed[1].r3(), a);
  ClearCalls();
  // A null table is accepted and frees nothing.
  CallWith(addr::WordTable_Free, {0, 0});
  EXPECT_TRUE(Calls().empty());
}

}  // namespace registry_instances_test
