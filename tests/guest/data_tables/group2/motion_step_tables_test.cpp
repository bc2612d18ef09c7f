// The motion step tables, in both images: the 69 tables at their pool addresses, their sizes, the telling
// rows, the mirror symmetry of every direction table, table 68's wrapped dy values, the copies out of the
// builder's own frame, and nothing written outside the pointer table, the pool and the stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/data_tables/group2/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace motion_step_tables_test {

using data_tables_test::kMemoryCopy;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// The addresses written out here are image A's, and In() turns one into the active image's. The
// pool runs from kPool to kPoolEnd, 0x1374 = 4,980 bytes, and the first test reaches the same
// figure by adding up the table sizes.
constexpr uint32_t kPointers = 0x83B3E800u;
constexpr uint32_t kPool = 0x84A4FFC8u;
constexpr uint32_t kPoolEnd = 0x84A5133Cu;

// Counts steps, not bytes; a step is a dx and a dy of two bytes each, so callers multiply by 4.
// Tables 0 to 16 hold 37 steps together, then come 15 tables of 8, 18 of 16, 15 of 32 and 320
// steps in the last four: 1,245 steps, or 4,980 bytes.
uint32_t Entries(uint32_t k) {
  if (k <= 16) return k == 4 ? 4 : (k == 8 ? 3 : 2);
  if (k <= 31) return 8;
  if (k <= 49) return 16;
  if (k <= 64) return 32;
  return k == 67 ? 128 : 64;
}

// Each run of equal-sized tables has its own base, because tables 4 and 8 break the 8-byte stride:
// table 4 takes 16 bytes, so table 5 starts at 0x84A4FFC8 + 32 + 16 = 0x84A4FFF8. The bases are
// written out instead of summed from Entries, which lets the first test check the two functions
// against each other.
uint32_t Address(uint32_t k) {
  if (k <= 4) return 0x84A4FFC8u + 8 * k;
  if (k <= 8) return 0x84A4FFF8u + 8 * (k - 5);
  if (k <= 16) return 0x84A5001Cu + 8 * (k - 9);
  if (k <= 31) return 0x84A5005Cu + 32 * (k - 17);
  if (k <= 49) return 0x84A5023Cu + 64 * (k - 32);
  if (k <= 64) return 0x84A506BCu + 128 * (k - 50);
  const uint32_t last[4] = {0x84A50E3Cu, 0x84A50F3Cu, 0x84A5103Cu, 0x84A5123Cu};
  return last[k - 65];
}

class MotionStepTablesTest : public data_tables_test::UnitTest {
 protected:
  // The pointer routine goes in as a stub that runs the real routine, so its call is recorded and
  // the pointer table is still filled. Both routines are registered at the active image's address,
  // so an ImageScope has to be open before this runs.
  void Prepare() {
    const bool b = guest::ActiveImage() != guest::Image::Base013;
    Install(b ? addr_b::MotionStepTables_Init : addr::MotionStepTables_Init, &guest::MotionStepTables_Init);
    Stub(b ? addr_b::MotionStepTables_InitPointers : addr::MotionStepTables_InitPointers,
         [](vela::PPCContext& x, uint8_t* m) { guest::MotionStepTables_InitPointers(x, m); });
    StubMemoryCopy(In(kMemoryCopy));
    // Fills the pool with a marker, so a step the builder failed to write reads back as 0xEEEE, or
    // -4370, and not as a plausible zero.
    for (uint32_t a = kPool; a < kPoolEnd; ++a) PutU8(In(a), 0xEE);
  }
  void Build() {
    // The stack pointer is set afresh for each run because the frame checks measure down from
    // kStackTop.
    ctx().r1.u64 = kStackTop;
    CallGuest(guest::ActiveImage() != guest::Image::Base013 ? addr_b::MotionStepTables_Init
                                                            : addr::MotionStepTables_Init);
  }
  // Reads the table at its expected address, not through the pointer table, so a wrong pointer
  // cannot hide a misplaced table. The casts restore the sign: 0xFF80 reads as -128.
  std::pair<int16_t, int16_t> Step(uint32_t k, uint32_t i) const {
    const uint32_t at = In(Address(k)) + 4 * i;
    return {int16_t(U16(at)), int16_t(U16(at + 2))};
  }
};

TEST_F(MotionStepTablesTest, TablesLieAtTheirAddressesAndAreCopiedFromTheFrame) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    ClearCalls();
    Prepare();
    // Taken after Prepare, so the pool fill and the stubs do not count as the builder's writes.
    const auto before = Snapshot();
    Build();
    uint32_t total = 0;
    for (uint32_t k = 0; k < 69; ++k) {
      EXPECT_EQ(U32(In(kPointers) + 4 * k), In(Address(k))) << k;
      // Each table has to end exactly where the next begins; table 68 has no successor, so its end
      // is compared with kPoolEnd further down.
      if (k < 68) EXPECT_EQ(Address(k) + 4 * Entries(k), Address(k + 1)) << k;
      total += 4 * Entries(k);
    }
    EXPECT_EQ(total, 4980u);
    EXPECT_EQ(Address(68) + 256, kPoolEnd);
    const auto& calls = Calls();
    // One call for the pointer table and 69 copies. This has to be an ASSERT, since the loop below
    // indexes up to calls[69].
    ASSERT_EQ(calls.size(), 70u);
    EXPECT_EQ(calls[0].target, In(addr::MotionStepTables_InitPointers));
    for (uint32_t k = 0; k < 69; ++k) {
      // Copies must come in table order. The arguments are the destination in r3, the source in r4
      // and the byte count in r5.
      const auto& copy = calls[1 + k];
      EXPECT_EQ(copy.target, In(kMemoryCopy));
      EXPECT_EQ(copy.r3(), In(Address(k))) << k;
      EXPECT_EQ(copy.r5(), 4 * Entries(k)) << k;
      // From a buffer of the builder's own 5,360-byte frame.
      EXPECT_GE(copy.r4(), kStackTop - 0x14F0u) << k;
      EXPECT_LE(copy.r4() + copy.r5(), kStackTop) << k;
    }
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_EQ(ctx().lr, kTestReturn);
    for (const auto& change : before.Changes()) {
      // Three windows may change: the 69 pointers, the pool, and 8 KiB below the stack top, which
      // leaves room under the 5,360-byte frame for anything deeper.
      const bool inside = (change.address >= In(kPointers) && change.address < In(kPointers) + 4 * 69) ||
                          (change.address >= In(kPool) && change.address < In(kPoolEnd)) ||
                          (change.address >= kStackTop - 0x2000u && change.address < kStackTop);
      EXPECT_TRUE(inside) << std::hex << change.address;
    }
  }
}

TEST_F(MotionStepTablesTest, TellingRows) {
  Prepare();
  Build();
  using S = std::pair<int16_t, int16_t>;
  // A row lists a table's leading steps, and only those are compared. Table 17 is given in full
  // and shows the order of a direction table: it starts at positive dy, reaches its largest dx a
  // quarter of the way round, negative dy at half and negative dx at three quarters.
  const std::vector<std::pair<uint32_t, std::vector<S>>> rows = {
      {0, {{0, 0}, {0, 0}}},
      {1, {{128, 0}, {-128, 0}}},
      {4, {{512, 0}, {-512, 0}, {0, 0}, {0, 0}}},
      {8, {{1024, 0}, {-1024, 0}, {0, 0}}},
      {17, {{0, 224}, {180, 158}, {256, 0}, {180, -158}, {0, -224}, {-180, -158}, {-256, 0}, {-180, 158}}},
      {32, {{0, 224}, {97, 206}, {180, 158}, {236, 85}, {256, 0}}},
      {50, {{0, 224}, {49, 219}, {97, 206}, {142, 186}, {180, 158}}},
      {65, {{0, 672}, {75, 668}, {149, 658}, {222, 642}, {293, 620}}},
      {66, {{0, 2240}, {250, 2228}, {498, 2195}, {741, 2141}, {977, 2067}, {1205, 1973}}},
      {67, {{0, 224}, {12, 223}, {25, 222}, {37, 221}, {49, 219}}},
      {68, {{0, -1856}, {250, -1867}, {498, -1900}, {741, -1954}, {977, -2028}, {1205, 1973}}},
  };
  for (const auto& [k, steps] : rows) {
    for (uint32_t i = 0; i < steps.size(); ++i) EXPECT_EQ(Step(k, i), steps[i]) << k << " " << i;
  }
  EXPECT_EQ(Step(68, 63), S(-250, -1867));
  // With 128 steps the quarter turn is step 32 and the half turn step 64, the same extents of 256
  // and 224 that table 17 reaches at steps 2 and 4.
  EXPECT_EQ(Step(67, 32), S(256, 0));
  EXPECT_EQ(Step(67, 64), S(0, -224));
  EXPECT_EQ(Step(16, 0), S(2048, 0));
  EXPECT_EQ(Step(31, 2), S(2048, 0));
  EXPECT_EQ(Step(31, 0), S(0, 1792));
  EXPECT_EQ(Step(49, 4), S(2048, 0));
  EXPECT_EQ(Step(35, 4), S(576, 0));
  // The pool's last entry.
  EXPECT_EQ(int16_t(U16(0x84A51338u)), -250);
  EXPECT_EQ(int16_t(U16(0x84A5133Au)), -1867);
}

TEST_F(MotionStepTablesTest, DirectionTablesAreMirrored) {
  Prepare();
  Build();
  for (uint32_t k = 17; k <= 67; ++k) {
    const uint32_t n = Entries(k);
    // Steps 0 and n / 2 are left out: for i = 0 the index n - i would already be the next table's
    // first step. At i = n / 4 the first check compares a step with itself, which forces its dy to
    // be zero.
    for (uint32_t i = 1; i <= n / 4; ++i) {
      const auto [dx, dy] = Step(k, i);
      // With n = 8 and i = 1, step 1 is (180, 158), so step 3 must be (180, -158), step 7 (-180,
      // 158) and step 5 (-180, -158). The casts bring the negated values back from int, so both
      // pairs have the same type.
      EXPECT_EQ(Step(k, n / 2 - i), std::make_pair(dx, int16_t(-dy))) << k << " " << i;
      EXPECT_EQ(Step(k, n - i), std::make_pair(int16_t(-dx), dy)) << k << " " << i;
      EXPECT_EQ(Step(k, n / 2 + i), std::make_pair(int16_t(-dx), int16_t(-dy))) << k << " " << i;
    }
  }
}

// Table 68 is table 66 with the dy values outside -2048..2047 moved by 4096 towards zero before they are cut
// to whole units: entries 0 to 4, 28 to 36 and 60 to 63; its dx values reach +2560 and -2560 unwrapped.
TEST_F(MotionStepTablesTest, TableSixtyEightWrapsItsLargeDyValues) {
  Prepare();
  Build();
  std::vector<uint32_t> differ;
  for (uint32_t i = 0; i < 64; ++i) {
    EXPECT_EQ(Step(68, i).first, Step(66, i).first) << i;
    // Indices are collected in rising order, so one vector comparison proves both that the listed
    // steps differ and that no others do.
    if (Step(68, i).second != Step(66, i).second) differ.push_back(i);
    EXPECT_GE(Step(68, i).second, -2048) << i;
    EXPECT_LE(Step(68, i).second, 2047) << i;
  }
  EXPECT_EQ(differ, (std::vector<uint32_t>{0, 1, 2, 3, 4, 28, 29, 30, 31, 32, 33, 34, 35, 36, 60, 61, 62, 63}));
  // The order of shifting and cutting shows in step 1. Table 66 has 2228 there, and 2228 - 4096
  // would be -1868; shifting first leaves a fraction that is cut towards zero, giving -1867. Step
  // 0 has no such difference: 2240 - 4096 = -1856.
  const int16_t first[] = {-1856, -1867, -1900, -1954, -2028};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Step(68, i).second, first[i]) << i;
  const int16_t middle[] = {2028, 1954, 1900, 1867, 1856, 1867, 1900, 1954, 2028};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(Step(68, 28 + i).second, middle[i]) << i;
  const int16_t last[] = {-2028, -1954, -1900, -1867};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Step(68, 60 + i).second, last[i]) << i;
  EXPECT_EQ(Step(68, 16).first, 2560);
  EXPECT_EQ(Step(68, 48).first, -2560);
  // Step 5 has a dy of 1973, the first one below 2048, so it must match table 66 unchanged.
  EXPECT_EQ(Step(68, 5), Step(66, 5));
}

}  // namespace motion_step_tables_test
