// The memory-use sections and the memory panel's start values, on a synthetic record with the memory query
// and the display stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/startup/memory_use/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// The record holds the sample, the current section, seven charges from 8, seven budgets from 0x24
// and seven 64-byte names from 0x40. That makes 0x200 bytes, so it ends exactly where the panel
// begins.
constexpr uint32_t kRecord = 0x83E38260u;
constexpr uint32_t kPanel = 0x83E38460u;

// The free-memory query is stubbed to return available_, so tests drive the charges by choosing
// the sample. The stack pointer is set once in SetUp and not before each run.
class MemoryUseTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_memory_use);
    Stub(addr::Mem_QueryFreeBytes, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = available_; });
    ctx().r1.u64 = kStackTop;
  }
  void Run1(uint32_t routine, uint32_t r3, uint32_t r4 = 0) {
    ClearCalls();
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    CallGuest(routine);
  }
  // Fails the test by itself when a byte outside the given range and the stack has changed, so
  // callers can ignore the returned value.
  bool OnlyRecordAndStackChanged(const pugil::testing::MemorySnapshot& before, uint32_t at, uint32_t size) {
    const auto outside = before.ChangesOutside({{at, size}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
    return outside.empty();
  }

  uint32_t available_ = 0;
};

TEST_F(MemoryUseTest, InitSetsBudgetsNamesAndTheFirstSample) {
  const uint32_t names[] = {0x8200D5E4u, 0x8200D5D4u, 0x8200D5C4u, 0x8200D5B8u, 0x8200D5ACu, 0x8200D5A0u, 0x8200D594u};
  // The counts include the terminating zero, which is why the strings written below are one
  // character shorter. The last name takes 12 bytes from 0x8200D594 and so ends right at
  // 0x8200D5A0, where the sixth begins.
  const uint32_t bytes[] = {14, 15, 13, 12, 12, 10, 12};
  const uint32_t budgets[] = {0x02D00000u, 0x04600000u, 0x01400000u, 0x03200000u, 0x03200000u, 0x02400000u, 0x00300000u};
  // The names lie end to end, so a longer copy would bring the next name's bytes into a slot.
  for (uint32_t i = 0; i < 7; ++i) PutString(names[i], std::string(bytes[i] - 1, char('a' + i)));
  // Counters, name slots and the current section all start with values that differ from the
  // expected ones, so the checks show that initialisation really writes them.
  for (uint32_t i = 0; i < 7; ++i) PutU32(kRecord + 8 + 4 * i, 0x1111u);
  for (uint32_t i = 0; i < 7 * 64; ++i) PutU8(kRecord + 0x40 + i, 0xEE);
  PutU32(kRecord + 4, 5);
  available_ = 0x12345678u;
  const auto before = Snapshot();
  Run1(addr::MemSections_Init, kRecord);

  EXPECT_EQ(U32(kRecord + 0), 0x12345678u);
  EXPECT_EQ(U32(kRecord + 4), 0u);
  for (uint32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(U32(kRecord + 8 + 4 * i), 0u);
    EXPECT_EQ(U32(kRecord + 0x24 + 4 * i), budgets[i]);
    const uint32_t slot = kRecord + 0x40 + 64 * i;
    EXPECT_EQ(String(slot), std::string(bytes[i] - 1, char('a' + i)));
    EXPECT_EQ(U8(slot + bytes[i]), 0xEEu);  // the slot past the counted bytes is left alone
  }
  EXPECT_EQ(CallsTo(addr::Mem_QueryFreeBytes).size(), 1u);
  // The allowed range is the whole record and no more, so a write that ran on into the panel
  // behind it would be reported.
  OnlyRecordAndStackChanged(before, kRecord, 0x200);
}

// The current section's charge grows by last minus now, and the total is then held at 0 or above.
// With 900 charged, a move from 400 to 1000 gives 900 - 600 = 300, while a charge of 100 would
// give -500 and becomes 0.
TEST_F(MemoryUseTest, ChargeAddsTheDropSinceTheLastSampleAndNeverGoesBelowZero) {
  const struct {
    uint32_t current, last, now;
    int32_t charged, expected;
  } cases[] = {
      {0, 1000, 400, 0, 600},           // memory taken
      {3, 1000, 400, 50, 650},          // added to what is there
      {6, 400, 1000, 900, 300},         // memory freed lowers the charge
      {5, 400, 1000, 100, 0},           // freed more than taken: 0, not negative
      {2, 0x10, 0xFFFFFFF0u, 0, 0x20},  // the drop is taken modulo 2^32
      {1, 500, 500, 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    for (uint32_t i = 0; i < 7; ++i) PutU32(kRecord + 8 + 4 * i, 0);
    PutU32(kRecord + 0, c.last);
    PutU32(kRecord + 4, c.current);
    PutU32(kRecord + 8 + 4 * c.current, uint32_t(c.charged));
    available_ = c.now;
    const auto before = Snapshot();
    Run1(addr::MemSections_Charge, kRecord);
    EXPECT_EQ(int32_t(U32(kRecord + 8 + 4 * c.current)), c.expected);
    EXPECT_EQ(U32(kRecord + 0), c.now);
    EXPECT_EQ(U32(kRecord + 4), c.current);
    // The first 0x24 bytes are the sample, the section and the seven charges. Budgets and names
    // lie beyond them and must not change.
    OnlyRecordAndStackChanged(before, kRecord, 0x24);
  }
}

TEST_F(MemoryUseTest, ChargeWithACurrentSectionOutsideTheSevenChargesTheWordItsIndexNames) {
  // Section 7 is one past the seven counters: the first budget word takes the charge, as the game does.
  PutU32(kRecord + 0, 1000);
  // Charge words sit at 8 + 4 * section, so section 7 lands on 0x24. That word starts at zero here
  // and takes 1000 - 200 = 800.
  PutU32(kRecord + 4, 7);
  available_ = 200;
  const auto before = Snapshot();
  Run1(addr::MemSections_Charge, kRecord);
  EXPECT_EQ(U32(kRecord + 0), 200u);
  EXPECT_EQ(U32(kRecord + 0x24), 800u);
  EXPECT_TRUE(before.ChangesOutside({{kRecord, 4}, {kRecord + 0x24, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
}

// The record's current section decides whether anything happens. With section 0 current, a call
// that passes 6 takes no sample and leaves the record as it was. With 5 current, the drop of 900
// goes to section 5 before the section returns to 0.
TEST_F(MemoryUseTest, LeaveChargesAndReturnsToSectionZeroOnlyFromAnotherSection) {
  PutU32(kRecord + 0, 1000);
  PutU32(kRecord + 4, 0);
  available_ = 100;
  Run1(addr::MemSections_Leave, kRecord, 6);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kRecord + 0), 1000u);
  EXPECT_EQ(U32(kRecord + 8), 0u);

  PutU32(kRecord + 4, 5);
  Run1(addr::MemSections_Leave, kRecord, 5);
  EXPECT_EQ(U32(kRecord + 4), 0u);
  EXPECT_EQ(U32(kRecord + 8 + 4 * 5), 900u);
  EXPECT_EQ(U32(kRecord + 8), 0u);
  EXPECT_EQ(U32(kRecord + 0), 100u);
}

// The width is a quarter of the display and the height is 26 per row, then both are centred. For
// 1280 by 720 with 7 rows that is 320 and 182, at x (1280 - 320) / 2 = 480 and y (720 - 182) / 2 =
// 269. For width -7 the quarter is -1 and x is -6 / 2 = -3.
TEST_F(MemoryUseTest, PanelStartValuesComeFromTheDisplayAndTheRowCount) {
  const struct {
    int32_t width, height, rows;
    int32_t panel_w, panel_h, x, y;
  } cases[] = {
      {1280, 720, 7, 320, 182, 480, 269},
      {1281, 177, 7, 320, 182, 480, -2},  // -5 / 2 truncates toward zero
      {-7, 0, 0, -1, 0, -3, 0},
  };
  // Writes a pattern that is easy to recognise. The copy stub below really moves 16 bytes, so
  // finding the pattern at panel offset 0x30 proves that the stored vector was carried over into
  // the panel.
  Stub(addr::Vec_StoreVector, [](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < 4; ++i) vela::Store32(b, c.r3.u32 + 4 * i, 0xA0A0A0A0u + i);
  });
  Stub(addr::Vec4Copy, [](vela::PPCContext& c, uint8_t* b) { vela::GuestCopy(b, c.r3.u32, c.r4.u32, 16); });
  Stub(addr::SetGameGlobal847D2D88);
  Stub(addr::MemSections_Init);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // The stubs are installed again for each case because they capture the current row. The
    // display sizes are widened with their sign, so -7 reaches the routine as a negative number.
    Stub(addr::Display_GetModeWordA, [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint64_t(int64_t(c.width)); });
    Stub(addr::Display_GetModeWordB, [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint64_t(int64_t(c.height)); });
    Stub(addr::GetGameGlobal83E5EE14, [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = uint32_t(c.rows); });
    for (uint32_t i = 0; i < 0x58; ++i) PutU8(kPanel + i, 0x5A);
    PutFloat(0x82000AA0u, 0.0f);
    const auto before = Snapshot();
    Run1(addr::MemPanel_Init, kPanel);

    EXPECT_EQ(int32_t(U32(kPanel + 0x20)), c.panel_w);
    EXPECT_EQ(int32_t(U32(kPanel + 0x24)), c.panel_h);
    EXPECT_EQ(int32_t(U32(kPanel + 0x18)), c.x);
    EXPECT_EQ(int32_t(U32(kPanel + 0x1C)), c.y);
    for (uint32_t at : {0x00u, 0x04u, 0x2Cu, 0x54u}) EXPECT_EQ(U32(kPanel + at), 0u) << at;
    EXPECT_EQ(U32(kPanel + 0x28), 0u);  // the four flag bytes
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kPanel + 0x30 + 4 * i), 0xA0A0A0A0u + i);
    for (uint32_t at : {0x44u, 0x48u, 0x4Cu}) EXPECT_EQ(Float(kPanel + at), 0.0f);
    EXPECT_EQ(U32(kPanel + 0x50), 2u);
    EXPECT_EQ(U32(kPanel + 0x08), 0x5A5A5A5Au);  // fields it does not set
    EXPECT_EQ(U32(kPanel + 0x40), 0x5A5A5A5Au);

    std::vector<uint32_t> order;
    for (const auto& call : Calls()) order.push_back(call.target);
    // The row count is fetched between the two display sizes, and the record is initialised last,
    // after the panel's own vector is in place.
    EXPECT_EQ(order, (std::vector<uint32_t>{addr::Display_GetModeWordA, addr::GetGameGlobal83E5EE14,
                                            addr::Display_GetModeWordB, addr::Vec_StoreVector, addr::Vec4Copy,
                                            addr::SetGameGlobal847D2D88, addr::MemSections_Init}));
    // The routine was given the panel in r3 but must pass on the record. With that call stubbed
    // the record stays untouched, so the next check can allow changes in the panel's 0x58 bytes
    // alone.
    EXPECT_EQ(CallsTo(addr::MemSections_Init)[0].r3(), kRecord);
    OnlyRecordAndStackChanged(before, kPanel, 0x58);
  }
}

}  // namespace
