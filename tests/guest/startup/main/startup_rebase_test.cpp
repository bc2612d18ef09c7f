// The region aliases and offset tables from before main to after the master initialiser: the C runtime's
// initialisers leave bare offsets while every region word is 0, the arcade memory set-up publishes the
// regions, and the master initialiser turns the offsets into addresses inside the arcade block.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/console/routines.h"
#include "guest/startup/arcade_memory/routines.h"
#include "guest/startup/dynamic_init/routines.h"
#include "guest/startup/main/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kRawBlock = 0x40000010u;  // what the allocator gives; the block starts at the next 64 KiB
constexpr uint32_t kBlock = 0x40010000u;
constexpr uint32_t kAliasSourceWord = 0x83B65084u, kAliasCopy = 0x83E09E44u;

class StartupRebaseTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_dynamic_init);
    InstallTable(guest::routine_lists::startup_arcade_memory);
    InstallTable(guest::routine_lists::startup_main);
    Install(addr::Console_memset, &guest::Console_memset);
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = blocks_.empty() ? 0 : blocks_.front();
      if (!blocks_.empty()) blocks_.pop_front();
    });
    for (const uint32_t callee : {addr::ImageRegistry_Reset, addr::ArcadeScreen_CreateTextures,
                                  addr::FighterPoolHeaders_Build}) {
      Stub(callee);
    }
    PutU32(kAliasSourceWord, 0x83A40000u);
  }

  // What the C runtime does before main: every initialiser of the list, once each.
  void RunInitialisers() {
    for (const vela::FunctionTableEntry* e = guest::routine_lists::startup_dynamic_init; e->host_routine; ++e) {
      ctx().r1.u64 = kStackTop;
      CallGuest(uint32_t(e->guest_address));
    }
  }
  void RunStartup() {
    blocks_ = {kRawBlock, 0x50000000u, 0x51000000u};
    ctx().r1.u64 = kStackTop;
    CallGuest(addr::StaticInitRunner);
  }
  std::vector<uint32_t> Words(uint32_t at, uint32_t count) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(U32(at + 4 * i));
    return out;
  }

  std::deque<uint32_t> blocks_;
};

// The per-fighter table at 0x83BEE040: 22 offsets from alias 0x83E09EBC, then ten zero words.
TEST_F(StartupRebaseTest, AFighterTableHoldsOffsetsUntilStartUpAndAddressesAfter) {
  constexpr uint32_t kTable = 0x83BEE040u, kAlias = 0x83E09EBCu;
  const std::vector<uint32_t> offsets = {0,       0x469C,  0x8EE8,  0xDF38,  0x12D68, 0x183C0, 0x1E1A8, 0x246C8,
                                         0x2AD4C, 0x31330, 0x37B4C, 0x3E3A8, 0x44B48, 0x4B154, 0x515C8, 0x57B90,
                                         0x5DFC4, 0x64384, 0x6A894, 0x70E44, 0x77584, 0x7E280};
  RunInitialisers();
  std::vector<uint32_t> expected = offsets;
  expected.resize(32, 0);
  EXPECT_EQ(Words(kTable, 32), expected);
  EXPECT_EQ(U32(kAlias), 0u);

  RunStartup();
  const uint32_t region = kBlock + 0xAA000u;
  EXPECT_EQ(U32(kAlias), region);
  for (uint32_t i = 0; i < offsets.size(); ++i) expected[i] = region + offsets[i];
  EXPECT_EQ(Words(kTable, 32), expected);  // words 22..31 still 0
}

// Each alias holds 0 (or its fixed offset) before start-up and its region's address after it; every entry of
// the tables the start-up rebases gains its own alias's address, whatever alias the table mixes in.
TEST_F(StartupRebaseTest, EveryRebasedEntryGainsItsAliasAddress) {
  const struct {
    uint32_t alias, before, region_offset;
  } aliases[] = {
      {0x83E09EBCu, 0, 0xAA000},    {0x83E09EC0u, 0, 0xAA000},    {0x83E09EC4u, 0, 0x14C000},
      {0x83E09EC8u, 0, 0x1EE000},   {0x83E09ECCu, 0, 0x202000},   {0x83E09ED0u, 0, 0x234000},
      {0x83E09ED4u, 0, 0x254000},   {0x83E09EE0u, 0x400, 0x25C400}, {0x83E09F14u, 0, 0x25F000},
      {0x83E09F18u, 0, 0x266000},   {0x83E09F1Cu, 0, 0x275000},   {0x83E09F20u, 0, 0x27C000},
      {0x83E09F24u, 0, 0x295000},   {0x83E09F28u, 0, 0x2FD000},   {0x83E09F2Cu, 0, 0x30B000},
  };
  RunInitialisers();
  for (const auto& a : aliases) EXPECT_EQ(U32(a.alias), a.before) << std::hex << a.alias;
  EXPECT_EQ(U32(kAliasCopy), 0x83A40000u);

  const struct {
    const char* name;
    uint32_t word, offset, alias;  // alias 0: the word keeps its offset
  } entries[] = {
      {"the 8-byte table's one entry", 0x83BEDE48u, 0, 0x83E09F1Cu},
      {"the 8-byte table's zero word", 0x83BEDE4Cu, 0, 0},
      {"an entry of the ten at 0x83BEDE50", 0x83BEDE74u, 0x4B320, 0x83E09F24u},
      {"the table of eight at 0x83BEDEA0", 0x83BEDEBCu, 0x2931C, 0x83E09ECCu},
      {"the table of nine at 0x83BEE780", 0x83BEE7A0u, 0x249E4, 0x83E09EC0u},
      {"the zero tail after it", 0x83BEE7A4u, 0, 0},
      {"the second 8-byte table's last word", 0x83BEE7C4u, 0x49A4, 0x83E09ED4u},
      {"the table of four at 0x83BEE7C8", 0x83BEE7D4u, 0xFB64, 0x83E09ED0u},
      {"the zero tail after it", 0x83BEE7D8u, 0, 0},
      {"a record's second entry", 0x83BEE8FCu, 0x5B8C, 0x83E09F14u},
      {"a record's zero word", 0x83BEE90Cu, 0, 0},
      {"a mixed record's first alias", 0x83BEE9D8u, 0, 0x83E09F1Cu},
      {"a mixed record's second alias", 0x83BEE9DCu, 0, 0x83E09F18u},
      {"a mixed record's second alias plus an offset, left as it is", 0x83BEE9E0u, 0x9FE0, 0},
      {"the fixed address of a mixed record, left as it is", 0x83BEEA1Cu, 0x83DE9CB8u, 0},
      {"a run of three", 0x83BEEB30u, 0x11E00, 0x83E09F20u},
      {"the table of seven at 0x83BEEB58", 0x83BEEB70u, 0x2E92C, 0x83E09EC4u},
      {"the zero tail after it", 0x83BEEB74u, 0, 0},
      {"a record of the last alias", 0x83BEED3Cu, 0x7F04, 0x83E09F28u},
      {"the last entry of the 27", 0x83BEEE00u, 0x8CC88, 0x83E09EC4u},
      // The start-up's list runs on through the five zero words to the next table, which become the bare base.
      {"a zero word the start-up's run passes", 0x83BEEE04u, 0, 0x83E09EC4u},
      {"the last table's last entry", 0x83BEEE20u, 0x8C80, 0x83E09EC4u},
      {"the last table's zero word", 0x83BEEE24u, 0, 0},
  };
  for (const auto& e : entries) EXPECT_EQ(U32(e.word), e.offset) << "before: " << e.name;

  RunStartup();
  EXPECT_EQ(U32(kAliasCopy), 0x83A40000u);
  for (const auto& a : aliases) EXPECT_EQ(U32(a.alias), kBlock + a.region_offset) << std::hex << a.alias;
  for (const auto& e : entries) {
    EXPECT_EQ(U32(e.word), e.offset + (e.alias ? U32(e.alias) : 0)) << "after: " << e.name;
  }
  // The builders are not built yet: each is called by address and misses.
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 300u);
}

}  // namespace
