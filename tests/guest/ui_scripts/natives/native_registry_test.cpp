// The native registry: insert, lookup by name hash, registration by name, a full table and the reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;
using guest::script_natives::EntryAddress;
using guest::script_natives::NativeCapacity;
using guest::script_natives::NativeCount;

// Checks the table of natives in guest memory: a count, a capacity and entries of three words for
// signature, routine and hash. Insert appends at the count and returns the index, and the lookup
// searches the entries below the count for the earliest match. Registration by name goes through
// the routine at kHashName first, which the tests stub, and then inserts under the hash it
// returns. The fixture empties the table before each test. Snapshots taken just before a step show
// which words it wrote, with the guest stack left out where the call may use it.
constexpr uint32_t kHashName = 0x824308A0u;
constexpr uint32_t kNameText = 0x40200000u;

class NativeRegistryTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    guest::NativeTable_Reset(base());
  }
  uint32_t Find(uint32_t hash) {
    ctx().r3.u64 = hash;
    CallGuest(guest::addr::NativeTable_FindByHash);
    return ctx().r3.u32;
  }
};

TEST_F(NativeRegistryTest, AnEmptyTableFindsNothing) {
  for (uint32_t hash : {0u, 1u, 0x6A9CB0D8u, 0xFFFFFFFFu}) EXPECT_EQ(Find(hash), 0xFFFFFFFFu) << hash;
}

TEST_F(NativeRegistryTest, InsertAppendsEntriesInOrderAndWritesNothingElse) {
  const auto snapshot = Snapshot();
  EXPECT_EQ(Register(0x11111111u, 54, kNativeA), 0u);
  EXPECT_EQ(Register(0x22222222u, 213, kNativeB), 1u);
  // The whole register is compared, so the index must leave the upper half 0.
  EXPECT_EQ(ctx().r3.u64, 1u);
  EXPECT_EQ(U32(NativeCount), 2u);
  EXPECT_EQ(U32(EntryAddress(0) + 0), 54u);
  EXPECT_EQ(U32(EntryAddress(0) + 4), kNativeA);
  EXPECT_EQ(U32(EntryAddress(0) + 8), 0x11111111u);
  EXPECT_EQ(U32(EntryAddress(1) + 0), 213u);
  EXPECT_EQ(U32(EntryAddress(1) + 4), kNativeB);
  EXPECT_EQ(U32(EntryAddress(1) + 8), 0x22222222u);
  // 24 bytes are two entries of 12. Anything else outside the count and the stack, such as the
  // capacity or a third entry, must be unchanged.
  EXPECT_TRUE(snapshot.ChangesOutside({{NativeCount, 4}, {EntryAddress(0), 24}, {kStackTop - kStackSize, kStackSize}})
                  .empty());
  EXPECT_EQ(Find(0x22222222u), 1u);
  EXPECT_EQ(Find(0x11111111u), 0u);
  EXPECT_EQ(Find(0x33333333u), 0xFFFFFFFFu);
}

TEST_F(NativeRegistryTest, TheFirstOfTwoEntriesWithOneHashIsFound) {
  Register(0x5555u, 1, kNativeA);
  Register(0x7777u, 1, kNativeB);
  // Differs in signature and routine from the entry at index 0, which shows that the hash alone
  // decides the match and the order breaks the tie.
  Register(0x5555u, 2, kNativeC);
  EXPECT_EQ(Find(0x5555u), 0u);
}

TEST_F(NativeRegistryTest, AFullTableRefusesTheInsertAndWritesNothing) {
  // Lowered from 2,048 so that two inserts fill the table.
  PutU32(NativeCapacity, 2);
  Register(0xA1u, 1, kNativeA);
  Register(0xA2u, 1, kNativeA);
  const auto snapshot = Snapshot();
  // The registers are loaded by hand because the test wants all 64 bits of r3: a refusal is -1
  // across the full register, not just in its low word.
  ctx().r3.u64 = 0xA3u;
  ctx().r4.u64 = 1;
  ctx().r5.u64 = kNativeB;
  CallGuest(guest::addr::NativeTable_Insert);
  EXPECT_EQ(ctx().r3.u64, 0xFFFFFFFFFFFFFFFFull);  // -1
  EXPECT_EQ(U32(NativeCount), 2u);
  // The count is not exempted, so a refused insert may not raise it and then put it back wrongly,
  // nor write past entry 1.
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty())
      << pugil::testing::DescribeChanges(snapshot.Changes());
  EXPECT_EQ(Find(0xA3u), 0xFFFFFFFFu);
}

TEST_F(NativeRegistryTest, TheCountIsComparedWithTheCapacityUnsigned) {
  PutU32(NativeCount, 0x80000000u);  // above a capacity of 2,048 only as an unsigned number
  // Read as signed, the count would be -2,147,483,648, which is below the capacity, and a slot far
  // outside the table would be handed out.
  EXPECT_EQ(guest::NativeTable_AllocSlot(base()), 0xFFFFFFFFu);
  EXPECT_EQ(U32(NativeCount), 0x80000000u);
}

TEST_F(NativeRegistryTest, RegisterByNameHashesTheNameAndInsertsUnderThatHash) {
  PutString(kNameText, "Native_Name");
  // A fixed result makes the text of the name irrelevant; finding 0xC0FFEE01 in the entry proves
  // that the hash came from this routine.
  Stub(kHashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xC0FFEE01u; });
  ctx().r3.u64 = kNameText;
  // Signature and routine come in r4 and r5 and have to be kept across the call of the hash
  // routine to reach the insert.
  ctx().r4.u64 = 197;
  ctx().r5.u64 = kNativeA;
  CallGuest(guest::addr::RegisterNativeByName);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, kHashName);
  EXPECT_EQ(Calls()[0].r3(), kNameText);
  EXPECT_EQ(U32(EntryAddress(0) + 0), 197u);
  EXPECT_EQ(U32(EntryAddress(0) + 4), kNativeA);
  EXPECT_EQ(U32(EntryAddress(0) + 8), 0xC0FFEE01u);
  EXPECT_EQ(Find(0xC0FFEE01u), 0u);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

TEST_F(NativeRegistryTest, RegisterByNameWithANullNameRegistersNothing) {
  Stub(kHashName);
  const auto snapshot = Snapshot();
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 197;
  ctx().r5.u64 = kNativeA;
  CallGuest(guest::addr::RegisterNativeByName);
  // 0 is also the index of the first native, so the result alone does not tell a refusal from a
  // success; the count below does.
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(NativeCount), 0u);
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(NativeRegistryTest, ResetEmptiesTheTableButKeepsTheOldHashWords) {
  Register(0xBEEFu, 54, kNativeA);
  Register(0xCAFEu, 59, kNativeB);
  // A value other than 2,048, so that the reset has something to restore.
  PutU32(NativeCapacity, 7);
  guest::NativeTable_Reset(base());
  EXPECT_EQ(U32(NativeCount), 0u);
  EXPECT_EQ(U32(NativeCapacity), 2048u);
  for (uint32_t i : {0u, 1u}) {
    EXPECT_EQ(U32(EntryAddress(i) + 0), 0u);
    EXPECT_EQ(U32(EntryAddress(i) + 4), 0u);
  }
  // The reset clears two words of an entry and leaves the third. The old hash stays in memory but
  // cannot be found, because the lookup stops at the count, now 0.
  EXPECT_EQ(U32(EntryAddress(0) + 8), 0xBEEFu);
  EXPECT_EQ(U32(EntryAddress(1) + 8), 0xCAFEu);
  EXPECT_EQ(Find(0xBEEFu), 0xFFFFFFFFu);
}

TEST_F(NativeRegistryTest, TheGameSetUpClearsTheRegistryByItsAddress) {
  // Every word of the 2,048 entries holds a pattern; only the first two words of each may change.
  for (uint32_t i = 0; i < 2048; ++i) PutWords(EntryAddress(i), {0x11111111u, 0x22222222u, 0x33333333u});
  // Count and capacity start away from their final values, so the test would notice if either were
  // left as it was.
  PutU32(NativeCount, 9);
  PutU32(NativeCapacity, 7);
  const auto snapshot = Snapshot();
  CallGuest(guest::addr::NativeTable_Clear);
  EXPECT_EQ(U32(NativeCount), 0u);
  EXPECT_EQ(U32(NativeCapacity), 2048u);
  for (const uint32_t i : {0u, 1u, 1000u, 2047u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(U32(EntryAddress(i) + 0), 0u);
    EXPECT_EQ(U32(EntryAddress(i) + 4), 0u);
  }
  for (const auto& c : snapshot.Changes()) {
    // Unsigned subtraction wraps for a lower address to a huge number, so one comparison covers
    // both ends of the four-byte word.
    if (c.address - NativeCount < 4 || c.address - NativeCapacity < 4) continue;
    const uint32_t offset = c.address - EntryAddress(0);
    // The same wrap rejects a change below the table as well as one past its 24,576 bytes. Stack
    // addresses are not excused, so the clear must run without writing there.
    ASSERT_LT(offset, 2048u * 12) << std::hex << c.address;
    // Within an entry, bytes 0 to 7 are signature and routine and 8 to 11 the hash. A change at
    // offset 20 gives 8 and fails.
    EXPECT_LT(offset % 12, 8u) << "a name hash word changed at 0x" << std::hex << c.address;
  }
}

}  // namespace
