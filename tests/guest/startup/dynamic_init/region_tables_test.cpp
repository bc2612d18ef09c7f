// The region-alias and offset-table initialisers on synthetic region words: what each stores before main,
// where the region words are 0, and with region words set, and that each writes its own words alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/dynamic_init/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

class RegionTablesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_dynamic_init);
  }
  // Resets the stack pointer before each call, so one routine's use of r1 cannot carry over into
  // the next when a test runs several in a row.
  void Run(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
  }
  std::vector<uint32_t> Words(uint32_t at, uint32_t count) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(U32(at + 4 * i));
    return out;
  }
};

TEST_F(RegionTablesTest, AliasesCopyTheirSourceWordPlusTheFixedOffset) {
  const struct {
    uint32_t routine, alias, source, add;
  } cases[] = {
      {guest::addr::RegionAliasInit_83E09E44, 0x83E09E44u, 0x83B65084u, 0},
      {guest::addr::RegionAliasInit_83E09E48, 0x83E09E48u, 0x83E09D78u, 0},
      {guest::addr::RegionAliasInit_83E09E90, 0x83E09E90u, 0x83E09CE8u, 0},
      {guest::addr::RegionAliasInit_83E09EDC, 0x83E09EDCu, 0x83E09D4Cu, 0},
      {guest::addr::RegionAliasInit_83E09EE0, 0x83E09EE0u, 0x83E09D4Cu, 0x400},
      {guest::addr::RegionAliasInit_83E09EF0, 0x83E09EF0u, 0x83E09D4Cu, 0x1000},
      {guest::addr::RegionAliasInit_83E09F10, 0x83E09F10u, 0x83E09D4Cu, 0x2C00},
      {guest::addr::RegionAliasInit_83E09F2C, 0x83E09F2Cu, 0x83E09D68u, 0},
  };
  for (const auto& c : cases) {
    // Region 0 stands for the state before main, the other value for a region that has been set.
    // With 0x40120000, the alias at 0x83E09F10 must become 0x40120000 + 0x2C00 = 0x40122C00.
    for (const uint32_t region : {0u, 0x40120000u}) {
      SCOPED_TRACE(::testing::Message() << std::hex << c.alias << " from region " << region);
      PutU32(c.source, region);
      // The marker makes a skipped store visible. Without it, an alias with offset 0 and region 0
      // would pass just by being 0 already.
      PutU32(c.alias, 0xDEADBEEFu);
      // Taken after the inputs are written, so the comparison shows the routine's own writes and
      // not the test's.
      const auto before = Snapshot();
      Run(c.routine);
      EXPECT_EQ(U32(c.alias), region + c.add);
      const auto changes = before.ChangesOutside({{c.alias, 4}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

// Both aliases copy the region word at 0x83E09D34. Overwriting the first afterwards must not alter
// the second, since each one is a stored copy and not a view of a shared word.
TEST_F(RegionTablesTest, TwoAliasesOfOneSourceAreWordsOfTheirOwn) {
  PutU32(0x83E09D34u, 0x40000000u);
  Run(guest::addr::RegionAliasInit_83E09EBC);
  Run(guest::addr::RegionAliasInit_83E09EC0);
  PutU32(0x83E09EBCu, 0x41000000u);
  EXPECT_EQ(U32(0x83E09EC0u), 0x40000000u);
}

// Tables hold their offsets before main and their addresses once the alias holds one; the tail stays 0.
TEST_F(RegionTablesTest, TablesHoldAliasPlusOffsetAndAZeroTail) {
  // Each entry i of a table is expected to hold the word at aliases[i] plus offsets[i]. An alias
  // of 0 means the entry has no base word, so its offset is itself the full address. The byte size
  // can exceed the entries, and the remainder is the zero tail.
  const struct {
    const char* name;
    uint32_t routine, table, bytes;
    std::vector<uint32_t> aliases;  // one per entry
    std::vector<uint32_t> offsets;
  } cases[] = {
      {"the eight-byte table of one entry", guest::addr::OffsetTableInit_83BEDE48, 0x83BEDE48u, 8, {0x83E09F1Cu}, {0}},
      {"the eight-byte table of two entries", guest::addr::OffsetTableInit_83BEE7C0, 0x83BEE7C0u, 8,
       {0x83E09ED4u, 0x83E09ED4u}, {0, 0x49A4}},
      {"a fighter table", guest::addr::OffsetTableInit_83BEE040, 0x83BEE040u, 128,
       std::vector<uint32_t>(22, 0x83E09EBCu),
       {0, 0x469C, 0x8EE8, 0xDF38, 0x12D68, 0x183C0, 0x1E1A8, 0x246C8, 0x2AD4C, 0x31330, 0x37B4C, 0x3E3A8,
        0x44B48, 0x4B154, 0x515C8, 0x57B90, 0x5DFC4, 0x64384, 0x6A894, 0x70E44, 0x77584, 0x7E280}},
      {"a full table of 27 entries", guest::addr::OffsetTableInit_83BEED98, 0x83BEED98u, 128,
       std::vector<uint32_t>(27, 0x83E09EC4u),
       {0, 0x579C, 0xA1E0, 0xF5B0, 0x148E8, 0x1988C, 0x1F224, 0x24468, 0x29D5C, 0x2F9E8, 0x34194, 0x393C0, 0x3E97C,
        0x43928, 0x489E4, 0x4DDE0, 0x538DC, 0x5B0A8, 0x61194, 0x66B78, 0x6CA4C, 0x70134, 0x75BDC, 0x7A650,
        0x809B8, 0x860FC, 0x8CC88}},
      {"a sixteen-byte table of three", guest::addr::OffsetTableInit_83BEEB28, 0x83BEEB28u, 16,
       {0x83E09F20u, 0x83E09F20u, 0x83E09F20u}, {0, 0x8AD4, 0x11E00}},
      {"a sixty-four-byte table of one", guest::addr::OffsetTableInit_83BEEBD8, 0x83BEEBD8u, 64, {0x83E09F20u}, {0}},
      {"two aliases", guest::addr::OffsetTableInit_83BEE988, 0x83BEE988u, 16, {0x83E09F1Cu, 0x83E09F18u}, {0, 0}},
      {"two aliases, one with an offset", guest::addr::OffsetTableInit_83BEE9D8, 0x83BEE9D8u, 16,
       {0x83E09F1Cu, 0x83E09F18u, 0x83E09F18u}, {0, 0, 0x9FE0}},
      {"an alias and a fixed address", guest::addr::OffsetTableInit_83BEEA18, 0x83BEEA18u, 16, {0x83E09F1Cu, 0},
       {0, 0x83DE9CB8u}},
  };
  for (const auto& c : cases) {
    for (const uint32_t region : {0u, 0x40AA0000u}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", region " << std::hex << region);
      for (const uint32_t alias : c.aliases) {
        // The alias at 0x83E09F18 gets a base 0x10000 higher than the others, so a table that
        // mixed up its two aliases would show wrong words. With region 0x40AA0000, the third entry
        // of the table at 0x83BEE9D8 must be 0x40AB0000 + 0x9FE0 = 0x40AB9FE0.
        if (alias) PutU32(alias, alias == 0x83E09F18u ? region + 0x10000u : region);
      }
      // Fills the table and two words beyond it. The zero tail must therefore be written by the
      // routine, and an overrun would destroy the marker that follows the table.
      for (uint32_t at = 0; at < c.bytes + 8; at += 4) PutU32(c.table + at, 0xA5A5A5A5u);
      const auto before = Snapshot();
      Run(c.routine);
      // Starts out all zero and is then filled from the front, which leaves the tail at 0. A
      // 128-byte table has 32 words, so with 22 entries the last ten must be 0.
      std::vector<uint32_t> expected(c.bytes / 4, 0);
      for (size_t i = 0; i < c.offsets.size(); ++i) {
        const uint32_t alias = c.aliases[i];
        // The alias is read back after the run. That is sound because the change check below also
        // fails if the routine altered an alias word.
        expected[i] = (alias ? U32(alias) : 0) + c.offsets[i];
      }
      EXPECT_EQ(Words(c.table, c.bytes / 4), expected);
      EXPECT_EQ(U32(c.table + c.bytes), 0xA5A5A5A5u) << "the word after the table";
      const auto changes = before.ChangesOutside({{c.table, c.bytes}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

// Every initialiser of the list, run before main (every region word 0), leaves bare offsets: entry 0 of every
// table is 0, and nothing it writes lies outside the alias words and the tables.
TEST_F(RegionTablesTest, BeforeMainEveryTableStartsWithOffsetZero) {
  const auto before = Snapshot();
  // The list ends at the entry with a null host routine. No region word is written in this test,
  // so the sums below rest on those words being 0.
  for (const vela::FunctionTableEntry* e = guest::routine_lists::startup_dynamic_init; e->host_routine; ++e) {
    ctx().r1.u64 = kStackTop;
    CallGuest(uint32_t(e->guest_address));
  }
  // The first range ends at 0x83E09F30, just past the alias word at 0x83E09F2C. The second runs
  // from the first table up to 0x83BEEE28.
  const auto changes = before.ChangesOutside({{0x83E09E44u, 0xEC}, {0x83BEDE48u, 0x83BEEE28u - 0x83BEDE48u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  for (const uint32_t table : {0x83BEDE48u, 0x83BEDE50u, 0x83BEE040u, 0x83BEE7C8u, 0x83BEEA18u, 0x83BEEE18u}) {
    EXPECT_EQ(U32(table), 0u) << std::hex << table;
  }
  // With every base at 0, only the constants remain: the fixed address in the second word of its
  // table, the 0x400 added to an alias, and the second offset of a fighter table.
  EXPECT_EQ(U32(0x83BEEA1Cu), 0x83DE9CB8u);
  EXPECT_EQ(U32(0x83E09EE0u), 0x400u);
  EXPECT_EQ(U32(0x83BEE044u), 0x469Cu);
}

// In the Title Update each initialiser lies 0x7E8 bytes later; the tables there lie 0x80 higher, the region
// words and aliases 0x518 higher, the copied data word 0x80 higher and the fixed address 0x518 higher.
TEST_F(RegionTablesTest, TheTitleUpdateFillsItsOwnAliasesAndTables) {
  // While this scope lives, GA translates base-image addresses to the Title Update's. SetUp
  // installed the routines at their base addresses only, so the loop below installs the same host
  // routines again at the translated ones.
  ImageScope scope(guest::Image::TitleUpdate023);
  for (const vela::FunctionTableEntry* e = guest::routine_lists::startup_dynamic_init; e->host_routine; ++e) {
    ASSERT_EQ(guest::GA(uint32_t(e->guest_address)), uint32_t(e->guest_address) + 0x7E8u);
    Install(guest::GA(uint32_t(e->guest_address)), e->host_routine);
  }
  PutU32(0x83B65104u, 0x12340000u);                     // the data word alias 0x83E09E44 copies
  PutU32(0x83E09D34u + 0x518u, 0x40100000u);           // the region of aliases 0x83E09EBC and 0x83E09EC0
  PutU32(0x83E09D4Cu + 0x518u, 0x40200000u);           // the region of the 0x83E09EE0 family
  PutU32(0x83E09F1Cu + 0x518u, 0x40300000u);           // alias 0x83E09F1C, as the start-up leaves it
  // A routine that forgot to translate an address would pick up this marker, and the sums below
  // would come out visibly wrong.
  PutU32(0x83E09D34u, 0xEEEEEEEEu);                    // image A's places hold what no routine should read
  PutU32(0x83E09F1Cu, 0xEEEEEEEEu);
  const auto before = Snapshot();
  // These have to run before the fighter table is built, because that table takes its base from
  // the alias word that RegionAliasInit_83E09EBC stores.
  for (const uint32_t routine : {addr::RegionAliasInit_83E09E44, addr::RegionAliasInit_83E09EBC,
                                 addr::RegionAliasInit_83E09EE0}) {
    Run(guest::GA(routine));
  }
  EXPECT_EQ(U32(0x83E0A35Cu), 0x12340000u);
  EXPECT_EQ(U32(0x83E0A3D4u), 0x40100000u);
  EXPECT_EQ(U32(0x83E0A3F8u), 0x40200400u);
  // Reads the alias stored at 0x83E0A3D4 a moment ago. The last of the 22 entries becomes
  // 0x40100000 + 0x7E280 = 0x4017E280, and the ten words after it stay 0.
  Run(guest::GA(addr::OffsetTableInit_83BEE040));
  const std::vector<uint32_t> offsets = {0,       0x469C,  0x8EE8,  0xDF38,  0x12D68, 0x183C0, 0x1E1A8, 0x246C8,
                                         0x2AD4C, 0x31330, 0x37B4C, 0x3E3A8, 0x44B48, 0x4B154, 0x515C8, 0x57B90,
                                         0x5DFC4, 0x64384, 0x6A894, 0x70E44, 0x77584, 0x7E280};
  std::vector<uint32_t> expected(32, 0);
  for (size_t i = 0; i < offsets.size(); ++i) expected[i] = 0x40100000u + offsets[i];
  EXPECT_EQ(Words(0x83BEE0C0u, 32), expected);
  // The first entry comes from the alias word written directly above, the second is the fixed
  // address moved up: 0x83DE9CB8 + 0x518 = 0x83DEA1D0.
  Run(guest::GA(addr::OffsetTableInit_83BEEA18));
  EXPECT_EQ(Words(0x83BEEA98u, 4), (std::vector<uint32_t>{0x40300000u, 0x83DEA1D0u, 0, 0}));
  // Lists only Title Update locations, so a store to any base-image alias or table is reported as
  // a change.
  const auto changes = before.ChangesOutside(
      {{0x83E0A35Cu, 4}, {0x83E0A3D4u, 4}, {0x83E0A3F8u, 4}, {0x83BEE0C0u, 128}, {0x83BEEA98u, 16}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
