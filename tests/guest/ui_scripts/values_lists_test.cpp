// Named value lists, name lists, handle lists and the 48-byte record search on synthetic memory: pairs added
// from the UI root's named entries and found by hash, values read by index with the range check, names
// resolved into a counted block, handles made of the list id and the new index, and the first record with a
// key.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_lists_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

// Checks the list routines against one owner address that each fixture lays out in its own way: as
// a list of hash and value pairs, as a vector of names or handles, or as a table of 48-byte
// records. The base fixture stubs the UI lookup, the hash, the dynamic array and the logs. Pairs
// flow from a name through the lookup into the array, and are later found by hash or read by
// index. Derived fixtures add stubs for allocation and vector growth. As the layouts overlap, a
// test overwrites the owner's words it needs.
constexpr uint32_t kUiRootPointer = 0x847FAF4Cu;
constexpr uint32_t kRoot = 0x40000000u;
constexpr uint32_t kRootObject = 0x40000100u;
constexpr uint32_t kOwner = 0x40010000u;
constexpr uint32_t kArray = 0x40020000u;     // the pairs' dynamic array: count, capacity, size, data
constexpr uint32_t kPairData = 0x40021000u;
constexpr uint32_t kEntries = 0x40030000u;   // value words of the UI object's named entries
constexpr uint32_t kNames = 0x40040000u;
constexpr uint32_t kVectorData = 0x40050000u;
constexpr uint32_t kBlock = 0x40060000u;
constexpr uint32_t kOut = 0x40070000u;
constexpr uint32_t kRecords = 0x40080000u;
constexpr uint32_t kMsgNoEntry = 0x82028D44u;
constexpr uint32_t kMsgBadIndex = 0x82028D70u;
constexpr uint32_t kMsgUnknownHash = 0x82028D9Cu;

// Starts at 17 and takes h * 31 plus the next byte, wrapping at 32 bits: "a" gives 17 * 31 + 97 =
// 624, and an empty text gives 17. The HashName stub uses it too, so expected and stored hashes
// agree.
uint32_t HostHash(uint8_t* m, uint32_t text) {
  uint32_t h = 17;
  for (uint32_t a = text; vela::Load8(m, a) != 0; ++a) h = h * 31 + vela::Load8(m, a);
  return h;
}

class ValuesListsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutU32(kUiRootPointer, kRoot);
    PutU32(kRoot + 16, kRootObject);
    PutU32(kOwner + 4, kArray);
    PutU32(kArray + 4, 16);
    // An element is 8 bytes: the hash at 0 and the value at 4. Value i is therefore found at
    // kPairData + 8 * i + 4.
    PutU32(kArray + 8, 8);
    PutU32(kArray + 12, kPairData);
    Stub(guest::addr::DebugLogPrintA);
    Stub(guest::addr::DebugLogChannelPrint);
    Stub(guest::addr::FormatIntTemp, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40090000u; });
    Stub(guest::addr::HashName, [](vela::PPCContext& c, uint8_t* m) { c.r3.u64 = HostHash(m, c.r3.u32); });
    // The named entry of a name: the value word of entry (first letter - 'a').
    Stub(guest::addr::UIResource_FindOrCreate3, [](vela::PPCContext& c, uint8_t* m) {
      // Only the first letter chooses the entry, so names must start with a lowercase letter, and
      // two names with the same initial share one value word.
      c.r3.u64 = kEntries + 4 * uint32_t(vela::Load8(m, c.r4.u32) - 'a');
    });
    Stub(guest::addr::DynArray_At, [](vela::PPCContext& c, uint8_t* m) {
      const int32_t i = int32_t(c.r4.u32);
      const bool inside = i >= 0 && uint32_t(i) < vela::Load32(m, c.r3.u32 + 4);
      c.r3.u64 = inside ? vela::Load32(m, c.r3.u32 + 12) + vela::Load32(m, c.r3.u32 + 8) * uint32_t(i) : 0;
    });
    // The stub appends without looking at the capacity, so a test must stay within the 16 slots
    // laid out above.
    Stub(guest::addr::DynArray_Append, [](vela::PPCContext& c, uint8_t* m) {
      const uint32_t n = vela::Load32(m, c.r3.u32);
      const uint32_t to = vela::Load32(m, c.r3.u32 + 12) + 8 * n;
      vela::Store64(m, to, vela::Load64(m, c.r4.u32));
      vela::Store32(m, c.r3.u32, n + 1);
    });
  }

  uint32_t Name(uint32_t i, const std::string& text) {
    // Each name has a 64-byte slot, so a text must fit in 63 characters and its terminator, and
    // using the same number again overwrites the earlier name.
    const uint32_t at = kNames + 64 * i;
    PutString(at, text);
    return at;
  }

  int32_t Add(uint32_t name) { return int32_t(CallWith(guest::addr::ScreenValueList_Add, {kOwner, name, 0x77})); }
  int32_t IndexOf(uint32_t hash) { return int32_t(CallWith(guest::addr::DynArray_IndexOfWord, {kOwner, hash})); }
  // Hides the base fixture's function of the same name, which returns the calls themselves. A test
  // that needs their arguments has to write GuestTest::CallsTo.
  size_t CallsTo(uint32_t target) const {
    size_t n = 0;
    for (const StubCall& c : Calls()) n += c.target == target ? 1 : 0;
    return n;
  }
};

TEST_F(ValuesListsTest, AddedNamesAreFoundInOrderAndAHashTwiceAtItsFirstIndex) {
  PutU32(kEntries + 0, 0xA0);
  PutU32(kEntries + 4, 0xB0);
  PutU32(kEntries + 8, 0xC0);
  const uint32_t a = Name(0, "alpha"), b = Name(1, "beta"), c = Name(2, "gamma_c");
  // Overwrites the third name in place. Its first text starts with g and would pick entry 6, which
  // is empty, while "c" picks entry 2, set to 0xC0 above.
  PutString(c, "c");
  // Success answers 0, not the new index. Adding the first name again is accepted and takes a
  // fourth slot.
  for (const uint32_t n : {a, b, c, a}) EXPECT_EQ(Add(n), 0);
  EXPECT_EQ(U32(kArray), 4u);
  EXPECT_EQ(U32(kPairData + 4), 0xA0u);
  EXPECT_EQ(U32(kPairData + 12), 0xB0u);
  EXPECT_EQ(U32(kPairData + 20), 0xC0u);
  // The hash of "alpha" is stored at indices 0 and 3; the search runs from the front and answers
  // 0.
  EXPECT_EQ(IndexOf(HostHash(base(), a)), 0);
  EXPECT_EQ(IndexOf(HostHash(base(), b)), 1);
  EXPECT_EQ(IndexOf(HostHash(base(), c)), 2);
  EXPECT_EQ(CallsTo(guest::addr::DebugLogChannelPrint), 0u);
}

TEST_F(ValuesListsTest, AddAsksTheUiRootObjectWithTheCallersThirdArgument) {
  PutU32(kEntries, 0x1234);
  const uint32_t a = Name(0, "a");
  ClearCalls();
  Add(a);
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls()[0].target, guest::addr::UIResource_FindOrCreate3);
  // The lookup goes to the object in word 16 of the UI root, not to the root itself.
  EXPECT_EQ(Calls()[0].r3(), kRootObject);
  EXPECT_EQ(Calls()[0].r4(), a);
  EXPECT_EQ(Calls()[0].r5(), 0x77u);
}

TEST_F(ValuesListsTest, AnEmptyNamedEntryIsLoggedAndLeavesTheListUnchanged) {
  const uint32_t a = Name(0, "a");
  const auto before = Snapshot();
  // The entry's value word is still 0, which counts as missing: the answer is -2 and nothing is
  // appended.
  EXPECT_EQ(Add(a), -2);
  EXPECT_EQ(U32(kArray), 0u);
  EXPECT_EQ(CallsTo(guest::addr::DebugLogChannelPrint), 1u);
  EXPECT_EQ(Calls().back().r3(), kMsgNoEntry);
  const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ValuesListsTest, UnknownHashIsLoggedAndAnswersMinusOne) {
  EXPECT_EQ(IndexOf(0x5555), -1);  // empty list
  PutU32(kArray, 1);
  PutU32(kPairData, 0x1111);
  EXPECT_EQ(IndexOf(0x5555), -1);
  EXPECT_EQ(Calls().back().target, guest::addr::DebugLogChannelPrint);
  EXPECT_EQ(Calls().back().r3(), kMsgUnknownHash);
  // The unknown hash is formatted first, and the message gets the resulting text address as its
  // argument.
  EXPECT_EQ(Calls().back().r4(), 0x40090000u);
  EXPECT_EQ(IndexOf(0x1111), 0);
  // Two misses account for both calls; the hit in between formats and logs nothing.
  EXPECT_EQ(CallsTo(guest::addr::FormatIntTemp), 2u);
  EXPECT_EQ(CallsTo(guest::addr::DebugLogChannelPrint), 2u);
  PutU32(kArray, 0xFFFFFFFFu);  // a negative count finds nothing
  // The first pair still holds 0x1111, so an unsigned loop bound would have found it.
  EXPECT_EQ(IndexOf(0x1111), -1);
}

TEST_F(ValuesListsTest, ValueAtReadsInsideTheCountAndLogsOutside) {
  PutU32(kArray, 2);
  PutU32(kPairData + 4, 0xAAAA);
  PutU32(kPairData + 12, 0xBBBB);
  EXPECT_EQ(CallWith(guest::addr::NamedValueList_ValueAt, {kOwner, 0}), 0xAAAAu);
  EXPECT_EQ(CallWith(guest::addr::NamedValueList_ValueAt, {kOwner, 1}), 0xBBBBu);
  EXPECT_EQ(CallsTo(guest::addr::DebugLogPrintA), 0u);
  // The three cases are -1, the count itself, and 15, which is still inside the capacity of 16.
  // The last one shows that the count is the limit, although the array's own element read would
  // accept it.
  for (const uint32_t index : {0xFFFFFFFFu, 2u, 15u}) {
    ClearCalls();
    EXPECT_EQ(CallWith(guest::addr::NamedValueList_ValueAt, {kOwner, index}), 0u);
    EXPECT_EQ(CallsTo(guest::addr::DebugLogPrintA), 1u);
    EXPECT_EQ(Calls().back().r3(), kMsgBadIndex);
  }
}

class ValuesNameListTest : public ValuesListsTest {
 protected:
  void SetUp() override {
    ValuesListsTest::SetUp();
    // The flag is read on each call, so a test can make the allocation fail after the fixture is
    // set up.
    Stub(guest::addr::EngineAlloc_Thunk, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = fail_alloc_ ? 0 : kBlock;
    });
    Stub(guest::addr::NamedEntryTable_Request, [](vela::PPCContext& c, uint8_t* m) {
      // Mixes both request arguments and the first letter into one word, so a swapped argument or
      // a wrong name changes the result: 3, 9 and "a" give 0x03090061.
      c.r3.u64 = (c.r3.u32 << 24) ^ (c.r4.u32 << 16) ^ vela::Load8(m, c.r5.u32);
    });
  }
  void LayNames(const std::vector<std::string>& names) {
    // An empty list gets a null start but a nonzero end. The routine must therefore treat the null
    // start as empty, because the plain difference of the two would look like a large number of
    // names.
    PutU32(kOwner + 8, names.empty() ? 0 : kVectorData);
    PutU32(kOwner + 12, kVectorData + 4 * uint32_t(names.size()));
    for (uint32_t i = 0; i < names.size(); ++i) PutU32(kVectorData + 4 * i, Name(i, names[i]));
  }
  bool fail_alloc_ = false;
};

TEST_F(ValuesNameListTest, TwoNamesGiveACountedBlockOfThreeWords) {
  LayNames({"a", "b"});
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(guest::addr::NameList_RequestAll, {kOwner, 3, 9}), kBlock);
  EXPECT_EQ(Calls()[0].target, guest::addr::EngineAlloc_Thunk);
  // One word for the count and one per name: 4 * (2 + 1) = 12 bytes.
  EXPECT_EQ(Calls()[0].r3(), 12u);
  EXPECT_EQ(U32(kBlock), 2u);
  EXPECT_EQ(U32(kBlock + 4), (3u << 24) ^ (9u << 16) ^ 'a');
  EXPECT_EQ(U32(kBlock + 8), (3u << 24) ^ (9u << 16) ^ 'b');
  const auto changes = before.ChangesOutside({{kBlock, 12}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ValuesNameListTest, EmptyListsAndFailedAllocationAnswerZero) {
  LayNames({});
  EXPECT_EQ(CallWith(guest::addr::NameList_RequestAll, {kOwner, 0, 0}), 0u);
  PutU32(kOwner + 8, kVectorData);
  PutU32(kOwner + 12, kVectorData);  // storage but no names
  EXPECT_EQ(CallWith(guest::addr::NameList_RequestAll, {kOwner, 0, 0}), 0u);
  // An empty list is turned away before any allocation, so no block holding a count of zero is
  // ever made.
  EXPECT_EQ(CallsTo(guest::addr::EngineAlloc_Thunk), 0u);
  LayNames({"a"});
  fail_alloc_ = true;
  EXPECT_EQ(CallWith(guest::addr::NameList_RequestAll, {kOwner, 0, 0}), 0u);
  // With no block to hold the results, no name is requested, and the failure is not logged either.
  EXPECT_EQ(CallsTo(guest::addr::NamedEntryTable_Request), 0u);
  EXPECT_EQ(CallsTo(guest::addr::DebugLogChannelPrint) + CallsTo(guest::addr::DebugLogPrintA), 0u);
}

class ValuesHandleListTest : public ValuesListsTest {
 protected:
  void SetUp() override {
    ValuesListsTest::SetUp();
    // The standard vector's push-back of the word at r4 (the storage here never needs to grow).
    Stub(guest::addr::StdWordVector_PushBack, [](vela::PPCContext& c, uint8_t* m) {
      uint32_t first = vela::Load32(m, c.r3.u32 + 4);
      // A vector without storage is given kVectorData on its first push, so a list can start
      // empty.
      if (first == 0) {
        first = kVectorData;
        vela::Store32(m, c.r3.u32 + 4, first);
        vela::Store32(m, c.r3.u32 + 8, first);
      }
      const uint32_t end = vela::Load32(m, c.r3.u32 + 8);
      vela::Store32(m, end, vela::Load32(m, c.r4.u32));
      vela::Store32(m, c.r3.u32 + 8, end + 4);
    });
  }
  uint32_t Push(uint32_t word) {
    // The handle comes back through the out address in the first argument, not in r3.
    CallWith(guest::addr::HandleList_PushBack, {kOut, kOwner, word});
    return U32(kOut);
  }
};

TEST_F(ValuesHandleListTest, HandleHoldsTheListIdAndTheNewIndex) {
  PutU32(kOwner, 5);
  PutU32(kOwner + 8, kVectorData);
  PutU32(kOwner + 12, kVectorData + 12);
  // Three words are already stored, so the new one gets index 3 and the handle is 0x14000003.
  EXPECT_EQ(Push(0xCAFE), (5u << 26) | 3u);
  EXPECT_EQ(U32(kVectorData + 12), 0xCAFEu);
  // The vector header starts at word 4 of the list, right behind the id, which puts its start and
  // end pointers at 8 and 12 of the owner.
  EXPECT_EQ(Calls().back().r3(), kOwner + 4);
}

TEST_F(ValuesHandleListTest, EmptyListStartsAtZeroAndIdsKeepTheirLowSixBits) {
  PutU32(kOwner, 64 + 7);
  // The id 71 is 64 + 7. Shifting it left by 26 pushes the 64 out of the 32-bit word, so the
  // handle is 0x1C000000 and cannot be told from one of list 7.
  EXPECT_EQ(Push(1), 7u << 26);
  EXPECT_EQ(Push(2), (7u << 26) | 1u);
  EXPECT_EQ(U32(kVectorData + 4), 2u);
}

TEST_F(ValuesListsTest, TheStandardPushBackGrowsByHalfAtLeastByOne) {
  constexpr uint32_t kVector = 0x40A00000u, kWord = 0x40A00100u, kStorage = 0x40B00000u;
  uint32_t next = kStorage;
  Stub(guest::addr::Mem_AllocAligned16, [&](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = next;
    // Every allocation gets its own 4096 bytes, so old and new storage never overlap while the
    // elements are copied.
    next += 0x1000;
  });
  Stub(guest::addr::Mem_DeleteObject);
  Stub(guest::addr::Std_LengthError);
  PutWords(kVector, {0x77, 0, 0, 0});
  std::vector<uint32_t> capacities;
  for (uint32_t w = 1; w <= 7; ++w) {
    PutU32(kWord, 100 + w);
    ClearCalls();
    const uint32_t old_first = U32(kVector + 4);
    CallWith(guest::addr::StdWordVector_PushBack, {kVector, kWord});
    const uint32_t first = U32(kVector + 4), last = U32(kVector + 8);
    ASSERT_EQ((last - first) / 4, w);
    // Push w stores 100 + w, so element i must read 101 + i, also after each move to new storage.
    for (uint32_t i = 0; i < w; ++i) EXPECT_EQ(U32(first + 4 * i), 101 + i);
    capacities.push_back((U32(kVector + 12) - first) / 4);
    // A moved start pointer means the vector grew: one allocation of the new capacity in bytes,
    // and the old storage freed only if there was any.
    if (first != old_first) {
      const auto allocs = GuestTest::CallsTo(guest::addr::Mem_AllocAligned16);
      ASSERT_EQ(allocs.size(), 1u);
      EXPECT_EQ(allocs[0].r3(), 4 * capacities.back());
      const auto frees = GuestTest::CallsTo(guest::addr::Mem_DeleteObject);
      ASSERT_EQ(frees.size(), old_first == 0 ? 0u : 1u);
      if (old_first != 0) EXPECT_EQ(frees[0].r3(), old_first);
    } else {
      EXPECT_TRUE(Calls().empty());
    }
  }
  // Half of the capacity is added, rounded down, but at least one: 1 grows to 2, 2 to 3, 3 to 4, 4
  // to 6 and 6 to 9. The sixth push fits into the 6 slots and so repeats that number.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 3, 4, 6, 6, 9}));
  EXPECT_EQ(U32(kVector), 0x77u);

  // A full vector at the largest count raises the length error and changes nothing.
  PutWords(kVector, {0x77, 0x10000000u, 0x10000000u + 4 * 0x3FFFFFFFu, 0x10000000u + 4 * 0x3FFFFFFFu});
  // The end address wraps past 2^32 to 0x0FFFFFFC, yet the 32-bit difference from the start still
  // gives 0x3FFFFFFF elements. The stubbed error returns here, and even then no allocation or
  // write may follow.
  ClearCalls();
  const auto before = Snapshot();
  CallWith(guest::addr::StdWordVector_PushBack, {kVector, kWord});
  EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{guest::addr::Std_LengthError}));
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ValuesListsTest, Table48AnswersTheFirstRecordWithTheKey) {
  PutU32(kOwner + 0, kRecords);
  PutU32(kOwner + 4, 3);
  // The key is the second word of a record. Records 1 and 2 share the key 0x20, so the search must
  // stop at the first of them.
  PutU32(kRecords + 4, 0x10);
  PutU32(kRecords + 48 + 4, 0x20);
  PutU32(kRecords + 96 + 4, 0x20);
  EXPECT_EQ(CallWith(guest::addr::Table48_FindByKey, {kOwner, 0x20}), kRecords + 48);
  EXPECT_EQ(CallWith(guest::addr::Table48_FindByKey, {kOwner, 0x10}), kRecords);
  EXPECT_EQ(CallWith(guest::addr::Table48_FindByKey, {kOwner, 0x30}), 0u);
  PutU32(kOwner + 4, 0);
  EXPECT_EQ(CallWith(guest::addr::Table48_FindByKey, {kOwner, 0x10}), 0u);
  // The count is signed: -1 behaves like an empty table and does not run through memory, even
  // though record 0 holds the key.
  PutU32(kOwner + 4, 0xFFFFFFFFu);
  EXPECT_EQ(CallWith(guest::addr::Table48_FindByKey, {kOwner, 0x10}), 0u);
}

}  // namespace values_lists_test
