// Named tables on synthetic memory: a new table is unnamed with an empty entry array of at least capacity 2,
// and an allocation that fails gives 0 with the half-made table freed.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_name_tables_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Creates tables with both allocations stubbed, so that each can be made to fail on its own.
// NameTable_Create first takes the table, then its entry array, and links the two; the tests
// follow that order through the recorded calls and the table's two words.
constexpr uint32_t kTable = 0x40500000u, kEntries = 0x40510000u;

class NameTablesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = table_fails_ ? 0 : kTable; });
    Stub(addr::DynArray_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = array_fails_ ? 0 : kEntries; });
    for (const uint32_t a : {addr::Mem_FreeTagged, addr::DebugLogChannelPrint, addr::DebugLogPrintA}) Stub(a);
  }
  bool table_fails_ = false, array_fails_ = false;
};

TEST_F(NameTablesTest, ANewTableIsUnnamedWithAtLeastRoomForTwo) {
  const struct {
    int32_t asked;
    uint32_t capacity;
    bool reported;
  } cases[] = {{0, 2, true}, {1, 2, true}, {-5, 2, true}, {2, 2, false}, {5, 5, false}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU32(kTable, 0);
    // The size is sign-extended to 64 bits, as a guest register would hold it, so -5 arrives as a
    // negative number.
    EXPECT_EQ(CallWith(addr::NameTable_Create, {uint64_t(int64_t(c.asked))}), kTable);
    EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 8u);
    const auto arrays = CallsTo(addr::DynArray_Create);
    ASSERT_EQ(arrays.size(), 1u);
    // Anything below 2, negative sizes included, is raised to 2 and reported once; 2 itself passes
    // silently.
    EXPECT_EQ(arrays[0].r3(), c.capacity) << c.asked;
    EXPECT_EQ(arrays[0].r4(), 8u);
    EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), c.reported ? 1u : 0u) << c.asked;
    // The word was cleared before the call, so the routine must have written this marker for an
    // unnamed table.
    EXPECT_EQ(U32(kTable), 0xBA1E2EA0u);
    EXPECT_EQ(U32(kTable + 4), kEntries);
  }
}

TEST_F(NameTablesTest, AFailedAllocationGivesZeroAndFreesTheHalfMadeTable) {
  array_fails_ = true;
  EXPECT_EQ(CallWith(addr::NameTable_Create, {2}), 0u);
  ASSERT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  // The table already exists when the array fails, so it has to be given back.
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kTable);
  ClearCalls();
  table_fails_ = true;
  EXPECT_EQ(CallWith(addr::NameTable_Create, {2}), 0u);
  // array_fails_ is still set, but without a table the array is never asked for.
  EXPECT_TRUE(CallsTo(addr::DynArray_Create).empty());
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
}

}  // namespace values_name_tables_test
