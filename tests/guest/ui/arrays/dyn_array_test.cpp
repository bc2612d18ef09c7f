// The growable arrays: creation, growth, slot access, insertion, removal, sort, copy and the wide texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/ui/arrays/dyn_array.h"
#include "guest/ui/arrays/routines.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace {

namespace addr = guest::addr;
namespace da = guest::dyn_array;
using Words = std::vector<uint32_t>;

// The cases build a 16-byte record in guest memory through the game's routines, with the count at
// +0, the capacity at +4, the element size at +8 and the storage address at +12. They then check
// these words, the status in r3 and the recorded allocator, free and print calls. Status 0 means
// done and -2 means refused, and a refusal has to leave the array usable. Memory snapshots in
// several cases show that nothing outside the expected words was written.
class DynArrayTest : public array_test::HeapTest {
 protected:
  int32_t Status() { return int32_t(ctx().r3.u32); }
};

TEST_F(DynArrayTest, CreateWithCapacityZeroGivesOneZeroedSlotAndOneMessage) {
  const uint32_t array = Call(guest::DynArray_Create, {0, 8});
  ASSERT_NE(array, 0u);
  EXPECT_EQ(U32(array + 0), 0u);
  EXPECT_EQ(U32(array + 4), 1u);
  EXPECT_EQ(U32(array + 8), 8u);
  // The test heap fills fresh blocks with 0xA5, so eight zero bytes here prove that the routine
  // clears the storage itself.
  EXPECT_EQ(Bytes(U32(array + 12), 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(Printed(addr::DebugLogPrintA), Words{0x82025410u});
  const auto allocs = CallsTo(addr::Mem_AllocTagged);
  // The record is allocated first and its storage second. The storage size is the corrected
  // capacity times the element size, 1 x 8 = 8 bytes.
  ASSERT_EQ(allocs.size(), 2u);
  EXPECT_EQ(allocs[0].r3(), 16u);
  EXPECT_EQ(allocs[0].r4(), 0x820253E8u);
  EXPECT_EQ(allocs[0].r5(), 0x82025454u);
  EXPECT_EQ(allocs[0].r6(), 31u);
  EXPECT_EQ(allocs[1].r3(), 8u);
  EXPECT_EQ(allocs[1].r5(), 0x820253FCu);
  EXPECT_EQ(allocs[1].r6(), 385u);
}

TEST_F(DynArrayTest, CreateWhoseRecordIsRefusedGivesZeroAndAMessage) {
  Refuse(1);
  EXPECT_EQ(Call(guest::DynArray_Create, {4, 4}), 0u);
  EXPECT_EQ(Printed(addr::DebugLogChannelPrint), Words{0x82025434u});
  // One request in all: without a record there is nowhere to keep a storage address, so creation
  // stops before it asks for the storage.
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged).size(), 1u);
}

TEST_F(DynArrayTest, CreateWhoseStorageIsRefusedGivesAnEmptyArray) {
  // One allocation is granted and the next refused, so the record exists and its storage does not.
  // This depends on the record being requested first.
  Refuse(1, 1);
  const uint32_t array = Call(guest::DynArray_Create, {4, 4});
  ASSERT_NE(array, 0u);
  EXPECT_EQ(U32(array + 0), 0u);
  // The capacity drops to 0 to match the missing storage, while the element size stays 4. A later
  // append needs that size to work out how many bytes to request.
  EXPECT_EQ(U32(array + 4), 0u);
  EXPECT_EQ(U32(array + 8), 4u);
  EXPECT_EQ(U32(array + 12), 0u);
  EXPECT_EQ(Printed(addr::DebugLogChannelPrint), Words{0x820253C4u});
  // The next element grows the empty array to one slot.
  PutU32(kElement, 77);
  // The single refusal is used up by now, so this growth gets its block.
  EXPECT_EQ(Call(guest::DynArray_Append, {array, kElement}), 0u);
  EXPECT_EQ(U32(array + 4), 1u);
  EXPECT_EQ(Elements(array), Words{77});
}

TEST_F(DynArrayTest, AppendingFiveGrowsThroughOneTwoFourEight) {
  const uint32_t array = Call(guest::DynArray_Create, {1, 4});
  std::vector<uint32_t> capacities;
  for (uint32_t i = 0; i < 5; ++i) {
    PutU32(kElement, 100 + i);
    EXPECT_EQ(Call(guest::DynArray_Append, {array, kElement}), 0u);
    capacities.push_back(U32(array + 4));
  }
  // An append grows the array only when the count has reached the capacity, and each growth here
  // doubles it. The second, third and fifth appends therefore move the elements to a new block,
  // while the fourth still fits in 4 slots.
  EXPECT_EQ(capacities, (Words{1, 2, 4, 4, 8}));
  EXPECT_EQ(Elements(array), (Words{100, 101, 102, 103, 104}));
  // Every old block was freed after its elements moved; the slots past the count are zero.
  EXPECT_EQ(Freed().size(), 3u);
  // Five words take 20 of the 32 bytes. The remaining three slots would show 0xA5 if growth
  // cleared nothing after the moved elements.
  EXPECT_EQ(Bytes(U32(array + 12) + 20, 12), std::vector<uint8_t>(12, 0));
}

TEST_F(DynArrayTest, AtIsBoundedByTheCapacityNotTheCount) {
  // Two elements in four slots: indices 2 and 3 lie past the count but inside the storage, which
  // is the difference this case is about.
  const uint32_t array = WordArray({7, 8}, 4);
  const uint32_t data = U32(array + 12);
  struct Case {
    int32_t index;
    uint32_t want;
  };
  for (const Case& c : {Case{0, data}, Case{2, data + 8}, Case{3, data + 12}, Case{4, 0}, Case{-1, 0}}) {
    // The index goes in through the signed 64-bit view of the register, so -1 arrives
    // sign-extended. It must be rejected as well as 4, the first index past the storage.
    ctx().r4.s64 = c.index;
    ctx().r3.u64 = array;
    Run(guest::DynArray_At);
    EXPECT_EQ(ctx().r3.u32, c.want) << c.index;
  }
  EXPECT_EQ(U32(data + 8), 0u);
}

TEST_F(DynArrayTest, SetCapacityBelowTheCountOnlyLowersTheCount) {
  const uint32_t array = WordArray({1, 2, 3, 4, 5});
  // Starting from one slot, five appends double the capacity to 8, which leaves room above the
  // count before the call under test.
  ASSERT_EQ(U32(array + 4), 8u);
  const uint32_t data = U32(array + 12);
  ClearCalls();
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::DynArray_SetCapacity, {array, 3}), 0u);
  EXPECT_EQ(U32(array + 4), 8u);
  EXPECT_EQ(U32(array), 3u);
  EXPECT_EQ(U32(array + 12), data);
  // Only the count word and the stack may change. The words 4 and 5 stay in the storage, merely
  // out of reach of the count, and the block is neither moved nor trimmed.
  EXPECT_TRUE(before.ChangesOutside({{array, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_TRUE(CallsTo(addr::Mem_AllocTagged).empty());
}

TEST_F(DynArrayTest, GrowthThatIsRefusedKeepsTheArray) {
  const uint32_t array = WordArray({1, 2});
  const uint32_t data = U32(array + 12);
  Refuse(1);
  ctx().r3.u64 = array;
  ctx().r4.s64 = -1;
  Run(guest::DynArray_SetCapacity);
  // The status is compared over all 64 bits, so -2 has to come back sign-extended. The checks
  // below show that the old block is given up only once a new one has been obtained.
  EXPECT_EQ(ctx().r3.s64, -2);
  EXPECT_EQ(U32(array + 4), 2u);
  EXPECT_EQ(U32(array + 12), data);
  EXPECT_EQ(Elements(array), (Words{1, 2}));
}

TEST_F(DynArrayTest, ASizeWhoseBytesPassTheWordRangeIsRefused) {
  const uint32_t array = WordArray({1, 2});
  const uint32_t data = U32(array + 12);
  ClearCalls();
  ctx().r3.u64 = array;
  ctx().r4.s64 = 0x40000001;  // 4-byte elements: 0x100000004 bytes, which a 32-bit size would take as 4
  Run(guest::DynArray_SetCapacity);
  EXPECT_EQ(ctx().r3.s64, -2);
  EXPECT_EQ(U32(array + 4), 2u);
  EXPECT_EQ(U32(array + 12), data);
  // No request at all shows that the byte size is checked before the allocator is asked. A size
  // wrapped to 4 would have been granted, leaving room for one element behind a capacity of
  // 0x40000001.
  EXPECT_TRUE(CallsTo(addr::Mem_AllocTagged).empty());
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
}

TEST_F(DynArrayTest, AppendToAFullArrayThatCannotGrowWritesNothing) {
  const uint32_t array = WordArray({1, 2});
  ClearCalls();
  Refuse(1);
  PutU32(kElement, 9);
  // The snapshot is taken after the element has been written to its scratch address, so the test's
  // own write does not count as a change. Capacity and count are both 2 here, which forces the
  // append to grow.
  const auto before = Snapshot();
  Call(guest::DynArray_Append, {array, kElement});
  // The append hands on the status of the failed growth instead of a code of its own.
  EXPECT_EQ(ctx().r3.s64, -2);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(Elements(array), (Words{1, 2}));
  EXPECT_EQ(Printed(addr::DebugLogChannelPrint), Words{0x820253C4u});
}

TEST_F(DynArrayTest, InsertAfterAndInsertAtPlaceTheElement) {
  struct Case {
    bool after;
    int32_t index;
    Words want;
  };
  // Indices outside the array are clamped, not refused. Inserting after 2 or 5 in a three-element
  // array appends, inserting after -1 or -7 puts the element first, and inserting at 7 appends.
  const Case cases[] = {
      {true, 0, {1, 9, 2, 3}},  {true, 2, {1, 2, 3, 9}},  {true, 5, {1, 2, 3, 9}},
      {true, -1, {9, 1, 2, 3}}, {true, -7, {9, 1, 2, 3}}, {false, 0, {9, 1, 2, 3}},
      {false, 1, {1, 9, 2, 3}}, {false, 7, {1, 2, 3, 9}},
  };
  for (const Case& c : cases) {
    // Three appends leave a capacity of 4, so one slot is free and the insertion only has to shift
    // elements, without growing.
    const uint32_t array = WordArray({1, 2, 3});
    PutU32(kElement, 9);
    guest::Caller call(ctx(), base(), addr::DynArray_Append);
    const int32_t status = c.after ? da::DynArray_InsertAfter(call, base(), array, kElement, c.index)
                                   : da::DynArray_InsertAt(call, base(), array, kElement, c.index);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Elements(array), c.want) << c.after << " " << c.index;
  }
}

TEST_F(DynArrayTest, RemoveAtMovesTheLaterElementsDown) {
  struct Case {
    int32_t index;
    Words want;
  };
  // Index 0 moves two elements down, index 1 moves one, and index 2 removes the last element with
  // nothing behind it to move.
  for (const Case& c : {Case{0, {2, 3}}, Case{1, {1, 3}}, Case{2, {1, 2}}}) {
    const uint32_t array = WordArray({1, 2, 3});
    EXPECT_EQ(Call(guest::DynArray_RemoveAt, {array, uint64_t(c.index)}), 0u);
    EXPECT_EQ(Elements(array), c.want) << c.index;
  }
}

TEST_F(DynArrayTest, ClearKeepsTheStorage) {
  const uint32_t array = WordArray({1, 2, 3});
  const uint32_t data = U32(array + 12);
  EXPECT_EQ(Call(guest::DynArray_Clear, {array}), 0u);
  EXPECT_EQ(U32(array), 0u);
  // The capacity and the block survive, so the array can be filled again up to 4 elements without
  // an allocation.
  EXPECT_EQ(U32(array + 4), 4u);
  EXPECT_EQ(U32(array + 12), data);
}

TEST_F(DynArrayTest, SortHandsTheElementsToTheRuntimeSort) {
  const uint32_t array = WordArray({3, 1, 2});
  Stub(addr::Console_qsort, [this](vela::PPCContext& c, uint8_t*) {
    std::vector<uint32_t> w;
    for (uint32_t i = 0; i < c.r4.u32; ++i) w.push_back(U32(c.r3.u32 + 4 * i));
    std::sort(w.begin(), w.end());
    for (uint32_t i = 0; i < w.size(); ++i) PutU32(c.r3.u32 + 4 * i, w[i]);
  });
  guest::Caller call(ctx(), base(), addr::DynArray_Append);
  EXPECT_EQ(da::DynArray_Sort(call, base(), array, 0x82300000u), 0);
  const auto sorts = CallsTo(addr::Console_qsort);
  ASSERT_EQ(sorts.size(), 1u);
  EXPECT_EQ(sorts[0].r3(), U32(array + 12));
  // The sort gets the count, 3, and not the capacity, 4. With the capacity, the zeroed spare slot
  // would be sorted in among the elements.
  EXPECT_EQ(sorts[0].r4(), 3u);
  EXPECT_EQ(sorts[0].r5(), 4u);
  EXPECT_EQ(sorts[0].r6(), 0x82300000u);
  EXPECT_EQ(Elements(array), (Words{1, 2, 3}));
}

TEST_F(DynArrayTest, SortWithoutComparatorOrElements) {
  Stub(addr::Console_qsort);
  const uint32_t array = WordArray({3, 1});
  guest::Caller call(ctx(), base(), addr::DynArray_Append);
  const auto before = Snapshot();
  // A missing comparator is refused with a message and no memory change, although the array has
  // elements to sort.
  EXPECT_EQ(da::DynArray_Sort(call, base(), array, 0), -2);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(Printed(addr::DebugLogChannelPrint), Words{0x8202538Cu});
  Call(guest::DynArray_Clear, {array});
  // An empty array counts as sorted: the status is 0, and the runtime sort is not called for it
  // either.
  EXPECT_EQ(da::DynArray_Sort(call, base(), array, 0x82300000u), 0);
  EXPECT_TRUE(CallsTo(addr::Console_qsort).empty());
}

TEST_F(DynArrayTest, DestroyFreesStorageAndRecord) {
  const uint32_t array = WordArray({1});
  const uint32_t data = U32(array + 12);
  ClearCalls();
  const auto before = Snapshot();
  Call(guest::DynArray_Destroy, {array});
  // The storage goes first because its address is kept in the record, which must still be valid
  // when that address is read.
  EXPECT_EQ(Freed(), (Words{data, array}));
  EXPECT_EQ(pugil::testing::Targets(Calls()), (Words{addr::Mem_FreeTagged, addr::Mem_FreeTagged}));
  EXPECT_TRUE(before.Changes().empty());
  const uint32_t empty = 0x40002000u;
  // A record placed by hand with no storage, as a refused storage allocation leaves it. Only the
  // record may then be freed, not address 0.
  PutWords(empty, {0, 0, 4, 0});
  ClearCalls();
  Call(guest::DynArray_Destroy, {empty});
  EXPECT_EQ(Freed(), Words{empty});
}

TEST_F(DynArrayTest, TheDestroyRoutineStandsAtItsAddress) {
  const uint32_t array = WordArray({1, 2});
  const uint32_t data = U32(array + 12);
  ClearCalls();
  ctx().r3.u64 = array;
  // This call goes through the guest address instead of the C++ function, so it also checks that
  // the installed table leads that address to the same destroy behaviour.
  CallGuest(addr::ArrayRecord_Clear);
  EXPECT_EQ(Freed(), (Words{data, array}));
}

TEST_F(DynArrayTest, CopyFromTakesTheSourceShapeAndElements) {
  const uint32_t from = WordArray({5, 6, 7});  // capacity 4, element size 4
  const uint32_t to = Call(guest::DynArray_Create, {2, 2});
  PutU16(U32(to + 12), 0x1234);
  EXPECT_EQ(Call(guest::DynArray_CopyFrom, {to, from}), 0u);
  // The old 4 bytes are one 4-byte slot, so the source's capacity of 4 needs a new block.
  EXPECT_EQ(U32(to + 4), 4u);
  EXPECT_EQ(U32(to + 8), 4u);
  EXPECT_EQ(Elements(to), (Words{5, 6, 7}));
  // The source has three elements in four slots, so the fourth slot of the new block, at byte 12,
  // must have been cleared.
  EXPECT_EQ(U32(U32(to + 12) + 12), 0u);
}

TEST_F(DynArrayTest, CopyFromIntoARoomyArrayKeepsItsBlock) {
  const uint32_t from = WordArray({5, 6});          // capacity 2 of 4 bytes
  const uint32_t to = Call(guest::DynArray_Create, {8, 2});  // 16 bytes
  const uint32_t data = U32(to + 12);
  EXPECT_EQ(Call(guest::DynArray_CopyFrom, {to, from}), 0u);
  // The capacity is what the kept block can hold at the new element size, not the source's 2. Four
  // slots are enough for two elements, so no new block is needed.
  EXPECT_EQ(U32(to + 4), 4u);  // 8 x 2 bytes / 4
  EXPECT_EQ(U32(to + 12), data);
  EXPECT_EQ(Elements(to), (Words{5, 6}));
}

TEST_F(DynArrayTest, CopyFromASourceOfElementSizeZeroDoesNotDivide) {
  const uint32_t from = 0x40004000u;
  PutWords(from, {0, 0, 0, 0});
  const uint32_t to = WordArray({1, 2});
  EXPECT_EQ(Call(guest::DynArray_CopyFrom, {to, from}), 0u);
  // The target owns 8 bytes, and turning them into slots of the source's size would divide by
  // zero. The capacity becomes 0 instead.
  EXPECT_EQ(U32(to + 4), 0u);
  EXPECT_EQ(U32(to + 8), 0u);
  EXPECT_EQ(U32(to), 0u);
}

TEST_F(DynArrayTest, TextToWideConvertsWithTheTerminator) {
  struct Case {
    std::string text;
    std::u16string want;
  };
  // The input is UTF-8 and the output UTF-16. A stray byte becomes one U+FFFD and the text goes on
  // after it, a sequence cut off by the terminator gives one, and the overlong three-byte form
  // gives one for the whole sequence. The literals around \xFF are split because the escape would
  // otherwise take the following b as a hex digit.
  const Case cases[] = {
      {"", u""},
      {"Hi", u"Hi"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xFF" "b", u"a\uFFFD" "b"},
      {"\xC3", u"\uFFFD"},
      {"\xE0\x80\x80", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    ClearCalls();
    const uint32_t text = 0x40003000u;
    PutString(text, c.text);
    // All cases share one address, so the terminator is written explicitly to keep a short text
    // from running into the remains of a longer one.
    PutU8(text + uint32_t(c.text.size()), 0);
    const uint32_t out = Call(guest::Text_ToWide, {text});
    ASSERT_NE(out, 0u);
    const auto allocs = CallsTo(addr::Mem_Alloc);
    ASSERT_EQ(allocs.size(), 1u);
    // The size counts 16-bit units, not characters. U+1F600 needs two surrogates, so with the
    // terminator its buffer is 2 x 3 = 6 bytes.
    EXPECT_EQ(allocs[0].r3(), 2 * (c.want.size() + 1)) << c.text;
    std::u16string got;
    for (uint32_t i = 0; U16(out + 2 * i) != 0; ++i) got.push_back(char16_t(U16(out + 2 * i)));
    EXPECT_EQ(got, c.want) << c.text;
    EXPECT_EQ(U16(out + 2 * uint32_t(c.want.size())), 0u);
  }
}

TEST_F(DynArrayTest, TextToWideWhoseBufferIsRefusedGivesZero) {
  PutString(0x40003000u, "abc");
  Refuse(1);
  EXPECT_EQ(Call(guest::Text_ToWide, {0x40003000u}), 0u);
}

}  // namespace
