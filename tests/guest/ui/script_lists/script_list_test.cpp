// The script lists: creation, reads by position, shuffle and the sort back into the order of appending.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui/script_lists/routines.h"
#include "guest/ui/script_lists/script_list.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace {

namespace addr = guest::addr;
namespace sl = guest::script_list;
using Words = std::vector<uint32_t>;

// Script lists are built in guest memory, changed by the routines under test and read back as
// values and orders. A list record holds an id at +0 and, at +4, the address of an array record
// whose first word is the count; an entry is two words, the value and then the order in which it
// was appended. SetUp must run before Calls(), because it constructs the caller from ctx() and
// base(). The Random_Next stub feeds the shuffle from draws_, so a test fills draws_ first and can
// then predict the exchanges.
class ScriptListTest : public array_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    caller_.emplace(ctx(), base(), addr::DynArray_Append);
    // Draws are handed out front first, and a drained draws_ answers 0 instead of failing. A test
    // that cares how many draws were made therefore has to count the calls.
    Stub(addr::Random_Next, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = draws_.empty() ? 0 : draws_.front();
      if (!draws_.empty()) draws_.erase(draws_.begin());
    });
  }
  guest::Caller& Calls() { return *caller_; }
  // A list of images appended in the given order, as the list builder appends them.
  uint32_t ListOf(Words images) {
    const uint32_t list = sl::ScriptList_Create(Calls(), base(), 2);
    for (uint32_t v : images) {
      // The second word is the count read before the append, so three images get the orders 0, 1
      // and 2. kElement is one scratch entry overwritten for each image, which works because the
      // append copies it into the array.
      PutWords(kElement, {v, U32(U32(list + 4))});
      Call(guest::DynArray_Append, {U32(list + 4), kElement});
    }
    return list;
  }
  Words Values(uint32_t list) {
    Words out;
    // The inner U32 follows the list to its array record and the outer one reads the count there.
    // Values come through ScriptList_GetValue, so this helper also depends on that routine's range
    // check.
    for (uint32_t i = 0; i < U32(U32(list + 4)); ++i) out.push_back(sl::ScriptList_GetValue(Calls(), base(), list, int32_t(i)));
    return out;
  }

  // Optional because the context and base it is built from are fetched only after HeapTest::SetUp
  // has run.
  std::optional<guest::Caller> caller_;
  Words draws_;
};

TEST_F(ScriptListTest, CreateRaisesASmallCapacityAndSetsTheDefaultId) {
  // A requested capacity of 0 is raised to 2, which is the word expected at entries + 4 below.
  const uint32_t list = sl::ScriptList_Create(Calls(), base(), 0);
  ASSERT_NE(list, 0u);
  EXPECT_EQ(U32(list), 0xBA1E2EA0u);
  const uint32_t entries = U32(list + 4);
  EXPECT_EQ(U32(entries + 4), 2u);
  EXPECT_EQ(U32(entries + 8), 8u);
  const auto prints = CallsTo(addr::DebugLogPrintA);
  ASSERT_GE(prints.size(), 1u);
  EXPECT_EQ(prints[0].r3(), 0x82025798u);
  // The message carries 0, matching the capacity passed in and not the raised 2.
  EXPECT_EQ(prints[0].r4(), 0u);
  const auto allocs = CallsTo(addr::Mem_AllocTagged);
  // Eight bytes cover the whole list record: the id word and the array address. The array record
  // is a separate, later allocation.
  EXPECT_EQ(allocs[0].r3(), 8u);
  EXPECT_EQ(allocs[0].r4(), 0x82025760u);
  EXPECT_EQ(allocs[0].r5(), 0x8202577Cu);
  EXPECT_EQ(allocs[0].r6(), 39u);
}

TEST_F(ScriptListTest, RefusedAllocationsLeaveNothingAllocated) {
  // The very first allocation fails here, so creation returns 0 after one message and has nothing
  // to give back.
  Refuse(1);
  EXPECT_EQ(sl::ScriptList_Create(Calls(), base(), 4), 0u);
  EXPECT_EQ(Printed(addr::DebugLogChannelPrint), Words{0x82025738u});
  ClearCalls();
  Refuse(1, 1);  // the record comes, the array record does not
  EXPECT_EQ(sl::ScriptList_Create(Calls(), base(), 4), 0u);
  const auto allocs = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(allocs.size(), 2u);
  // The order matters: the message for the array comes first, then the one from the list creation
  // that gave up because of it.
  EXPECT_EQ(Printed(addr::DebugLogChannelPrint), (Words{0x82025434u, 0x8202570Cu}));
  // One release balances the one allocation that succeeded, the list record.
  ASSERT_EQ(Freed().size(), 1u);
}

TEST_F(ScriptListTest, ReadsOutsideTheListGiveZero) {
  const uint32_t list = ListOf({0x100, 0x200});
  EXPECT_EQ(sl::ScriptList_GetValue(Calls(), base(), list, 1), 0x200u);
  EXPECT_EQ(sl::ScriptList_GetOrder(Calls(), base(), list, 1), 1u);
  // Creation prints through DebugLogPrintA too, so its calls are dropped before the messages of
  // the failed reads are counted.
  ClearCalls();
  // With two entries the valid positions are 0 and 1, so these are the nearest misses on each
  // side: a negative index and the count itself.
  for (int32_t i : {-1, 2}) {
    EXPECT_EQ(sl::ScriptList_GetValue(Calls(), base(), list, i), 0u);
    EXPECT_EQ(sl::ScriptList_GetOrder(Calls(), base(), list, i), 0u);
  }
  // Two positions times two readers give four messages, and both readers print the same one.
  EXPECT_EQ(Printed(addr::DebugLogPrintA), (Words{0x820257D8u, 0x820257D8u, 0x820257D8u, 0x820257D8u}));
}

TEST_F(ScriptListTest, ShuffleMakesHalfAsManyTranspositionsAndSortRestores) {
  const uint32_t list = ListOf({0x100, 0x200, 0x300, 0x400, 0x500});
  // Five entries give 5 / 2 = 2 transpositions of two draws each. A draw is reduced by the count,
  // so 7 becomes 7 % 5 = 2, and the second pair exchanges position 2 with itself.
  draws_ = {1, 3, 7, 7};  // (1, 3), then (2, 2): one exchange
  sl::ScriptList_Shuffle(Calls(), base(), list);
  EXPECT_EQ(CallsTo(addr::Random_Next).size(), 4u);
  EXPECT_EQ(Values(list), (Words{0x100, 0x400, 0x300, 0x200, 0x500}));
  // The order word travels with its value: position 1 now holds 0x400, which was appended fourth
  // and so has order 3. The sort relies on this to restore the sequence.
  EXPECT_EQ(sl::ScriptList_GetOrder(Calls(), base(), list, 1), 3u);
  sl::ScriptList_Sort(Calls(), base(), list);
  EXPECT_EQ(Values(list), (Words{0x100, 0x200, 0x300, 0x400, 0x500}));
}

TEST_F(ScriptListTest, ShortListsAreLeftAlone) {
  const uint32_t one = ListOf({0x100});
  // One entry gives 1 / 2 = 0 transpositions, so neither routine may draw a number or write
  // outside the stack area excluded below.
  const auto before = Snapshot();
  sl::ScriptList_Shuffle(Calls(), base(), one);
  sl::ScriptList_Sort(Calls(), base(), one);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_TRUE(CallsTo(addr::Random_Next).empty());
  const uint32_t two = ListOf({0x100, 0x200});
  // Two entries are the shortest list that changes: one transposition, which takes both draws and
  // swaps positions 0 and 1.
  draws_ = {0, 1};
  sl::ScriptList_Shuffle(Calls(), base(), two);
  EXPECT_EQ(CallsTo(addr::Random_Next).size(), 2u);
  EXPECT_EQ(Values(two), (Words{0x200, 0x100}));
}

TEST_F(ScriptListTest, CompareOrderIsSigned) {
  struct Case {
    int32_t a, b, want;
  };
  for (const Case& c : {Case{0, 1, -1}, Case{1, 0, 1}, Case{2, 2, 0}, Case{-1, 1, -1}}) {
    // Two adjacent entries with the value word left 0, since only the second word is compared. The
    // pair -1 and 1 shows the sign: read as unsigned, -1 would be 0xFFFFFFFF and the answer would
    // be 1 instead of -1.
    PutWords(0x40007000u, {0, uint32_t(c.a), 0, uint32_t(c.b)});
    EXPECT_EQ(sl::ScriptList_CompareOrder(base(), 0x40007000u, 0x40007008u), c.want);
  }
}

TEST_F(ScriptListTest, AppendNamedTakesTheSlotsImageWithTheCountAsItsOrder) {
  constexpr uint32_t kRoot = 0x40008000u, kTable = 0x40009000u, kSlot = 0x4000A000u, kName = 0x4000B000u;
  // The stack pointer starts below the top of the stack so its exact value can be checked after
  // the call; a frame that was not undone would leave it lower.
  ctx().r1.u64 = kStackTop - 0x100;
  PutU32(sl::kUIRootPtr, kRoot);
  // The routine finds the table in two steps, from the root pointer to the root and from there to
  // the word at +16. That table is the first argument expected in the lookup.
  PutU32(kRoot + 16, kTable);
  Stub(addr::UIResource_FindOrCreate2, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kSlot; });
  // Reads the count the way the tests do, through the word at +4. It is 1 before the append, which
  // becomes the new entry's order.
  Stub(addr::ScriptValue_ArrayCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U32(U32(c.r3.u32 + 4)); });
  InstallTable(guest::routine_lists::ui_script_lists);
  const uint32_t list = ListOf({0x100});
  ClearCalls();
  PutU32(kSlot, 0x4242u);
  EXPECT_EQ(Call(guest::ScriptList_AppendNamed, {list, kName, 0}), 0u);
  const auto finds = CallsTo(addr::UIResource_FindOrCreate2);
  ASSERT_EQ(finds.size(), 1u);
  EXPECT_EQ(finds[0].r3(), kTable);
  EXPECT_EQ(finds[0].r4(), kName);
  EXPECT_EQ(finds[0].r5(), 0u);
  EXPECT_EQ(Values(list), (Words{0x100, 0x4242}));
  EXPECT_EQ(sl::ScriptList_GetOrder(Calls(), base(), list, 1), 1u);
  EXPECT_EQ(ctx().r1.u64, kStackTop - 0x100u);
  // A slot that holds no image yet adds nothing and names the image in its message.
  PutU32(kSlot, 0);
  ClearCalls();
  EXPECT_EQ(Call(guest::ScriptList_AppendNamed, {list, kName, 0}), uint32_t(-2));
  const auto prints = CallsTo(addr::DebugLogChannelPrint);
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].r3(), 0x82025808u);
  EXPECT_EQ(prints[0].r4(), kName);
  EXPECT_EQ(U32(U32(list + 4)), 2u);
}

TEST_F(ScriptListTest, TheListOperationsAnswerAtTheirAddresses) {
  InstallTable(guest::routine_lists::ui_script_lists);
  const uint32_t list = Call(guest::ScriptList_Create, {0});
  ASSERT_NE(list, 0u);
  EXPECT_EQ(U32(list), 0xBA1E2EA0u);
  for (uint32_t v : {0x100u, 0x200u, 0x300u}) {
    PutWords(kElement, {v, U32(U32(list + 4))});
    Call(guest::DynArray_Append, {U32(list + 4), kElement});
  }
  // Three entries give one transposition, here of positions 0 and 2, so 0x300 comes to the front
  // with its order of 2.
  draws_ = {0, 2};
  Call(guest::ScriptList_Shuffle, {list});
  EXPECT_EQ(Call(guest::ScriptList_GetValue, {list, 0}), 0x300u);
  EXPECT_EQ(Call(guest::ScriptList_GetOrder, {list, 0}), 2u);
  EXPECT_EQ(Call(guest::ScriptList_GetValue, {list, uint64_t(-1)}), 0u);
  Call(guest::ScriptList_Sort, {list});
  EXPECT_EQ(Values(list), (Words{0x100, 0x200, 0x300}));
  PutWords(0x40007000u, {0, 5, 0, 3});
  EXPECT_EQ(Call(guest::ScriptList_CompareOrder, {0x40007000u, 0x40007008u}), 1u);
  // The whole 64-bit register is checked here and for -1 below, because Call's 32-bit result would
  // not show whether a negative answer was sign-extended.
  EXPECT_EQ(ctx().r3.s64, 1);
  PutWords(0x40007000u, {0, 3, 0, 5});
  Call(guest::ScriptList_CompareOrder, {0x40007000u, 0x40007008u});
  EXPECT_EQ(ctx().r3.s64, -1);
}

}  // namespace
