// The four record banks on synthetic read-only data: the fillers' tables, the header staged once with
// the offset of the record each entry names, and every record copied on each run.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group13/units.h"
#include "guest/data_tables/startup_unit.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group13_record_banks_test {

using data_tables_test::Pattern;
using guest::data_tables::StartupUnit;
using guest::data_tables::group13::RecordBank;
using guest::data_tables::group13::RecordBanks;
namespace addr = guest::addr;

constexpr uint32_t kSyntheticSources = 0x82100000u;  // record k's source: this plus its place in the bank

StartupUnit& Unit(size_t n) {
  static std::vector<StartupUnit> units = [] {
    std::vector<StartupUnit> out;
    for (const RecordBank& bank : RecordBanks()) {
      std::vector<uint32_t> sources;
      uint32_t at = 2 * uint32_t(bank.header.size());
      for (const uint32_t size : bank.sizes) {
        sources.push_back(kSyntheticSources + at);
        at += size;
      }
      out.push_back(guest::data_tables::group13::RecordBankUnit(bank, sources));
    }
    return out;
  }();
  return units[n];
}

template <size_t N>
void RunBank(vela::PPCContext& ctx, uint8_t* base) {
  guest::data_tables::RunStartupUnit(ctx, base, Unit(N));
}

struct Expect {
  uint32_t entries, items, table, start, staging, guard, last, copies;
  uint32_t filler;
  vela::PPCFunc* fill;
  vela::PPCFunc* build;
  std::map<uint32_t, uint16_t> header;              // telling header entries
  std::map<uint32_t, uint32_t> items_at;            // telling items and their pool addresses
  std::map<uint32_t, uint32_t> named_more;          // items named by more than one entry, and how often
};

std::vector<Expect> Banks() {
  return {
      {128, 126, 0x83B58558u, 0x84B12418u, 0x84B14948u, 0x84B14A48u, 0x84B148B8u, 122, addr::DataInit_837FDB88,
       &guest::DataInit_837FDB88, &RunBank<0>,
       {{0, 0x1AB0}, {1, 0x24A0}, {13, 0x178C}, {68, 0x178C}, {67, 0x166C}, {77, 0x166C}, {127, 0x0100}},
       {{1, 0x84B12518u}, {2, 0x84B12540u}, {3, 0x84B12580u}, {57, 0x84B13A84u}, {62, 0x84B13BA4u},
        {76, 0x84B13EC8u}, {95, 0x84B1439Cu}, {102, 0x84B14408u}, {126, 0x84B148B8u}},
       {{57, 2}, {62, 2}}},
      {128, 123, 0x83B58368u, 0x84B0F4A8u, 0x84B12310u, 0x84B12410u, 0x84B122F0u, 112, addr::DataInit_837FAB28,
       &guest::DataInit_837FAB28, &RunBank<1>,
       {{0, 0x2E48}, {3, 0x2AA0}, {11, 0x284C}, {17, 0x2718}, {42, 0x2718}, {44, 0x2718}, {45, 0x2720},
        {85, 0x120C}, {123, 0x02F4}, {127, 0x0100}},
       {{1, 0x84B0F5A8u}, {5, 0x84B0F79Cu}, {35, 0x84B106B4u}, {103, 0x84B11BC0u}, {104, 0x84B11BC8u},
        {112, 0x84B11CF4u}, {120, 0x84B11F48u}, {123, 0x84B122F0u}},
       {{103, 3}, {104, 3}, {105, 2}}},
      {128, 128, 0x83B58164u, 0x84B096E8u, 0x84B0F3A0u, 0x84B0F4A0u, 0x84B0F380u, 127, addr::DataInit_837F7C30,
       &guest::DataInit_837F7C30, &RunBank<2>,
       {{0, 0x5C98}, {1, 0x5C14}, {6, 0x5A90}, {15, 0x5598}, {108, 0x1910}, {126, 0x0144}, {127, 0x0100}},
       {{1, 0x84B097E8u}, {10, 0x84B09A5Cu}, {17, 0x84B0ACA4u}, {18, 0x84B0AFF0u}, {19, 0x84B0AFF4u},
        {20, 0x84B0AFF8u}, {113, 0x84B0EC80u}, {122, 0x84B0F178u}, {128, 0x84B0F380u}},
       {}},
      {119, 119, 0x83B57F84u, 0x84B04A28u, 0x84B095F0u, 0x84B096E0u, 0x84B093AAu, 120, addr::DataInit_837F50F8,
       &guest::DataInit_837F50F8, &RunBank<3>,
       {{0, 0x44AE}, {12, 0x4982}, {28, 0x3A76}, {33, 0x3A32}, {36, 0x39F6}, {70, 0x2A16}, {107, 0x0436},
        {113, 0x0252}, {118, 0x00EE}},
       {{1, 0x84B04B16u}, {6, 0x84B04C7Au}, {11, 0x84B04E5Eu}, {49, 0x84B0743Eu}, {70, 0x84B0841Eu},
        {108, 0x84B08ED6u}, {119, 0x84B093AAu}},
       {}},
  };
}

class Group13RecordBanksTest : public data_tables_test::UnitTest {};

TEST_F(Group13RecordBanksTest, EachBankHeaderNamesItsRecords) {
  const auto banks = Banks();
  for (size_t n = 0; n < banks.size(); ++n) {
    const Expect& e = banks[n];
    const RecordBank& bank = RecordBanks()[n];
    SCOPED_TRACE("bank " + std::to_string(n));
    ASSERT_EQ(bank.header.size(), e.entries);
    ASSERT_EQ(bank.sizes.size(), e.items);
    ClearCalls();
    Install(e.filler, e.fill);
    Install(bank.entry, e.build);
    StubMemoryCopy(data_tables_test::kMemoryCopy);
    uint32_t total = 2 * e.entries;
    for (const uint32_t s : bank.sizes) total += s;
    for (uint32_t i = 2 * e.entries; i < total; ++i) PutU8(kSyntheticSources + i, Pattern(kSyntheticSources + i));
    const auto before = Snapshot();
    ctx().r1.u64 = kStackTop;
    CallGuest(bank.entry);
    EXPECT_EQ(ctx().r3.u32, e.last);
    EXPECT_EQ(U32(e.guard), 1u);
    // The table: the bank start, then the records back to back after the header.
    EXPECT_EQ(U32(e.table), e.start);
    for (const auto& [item, at] : e.items_at) EXPECT_EQ(U32(e.table + 4 * item), at) << item;
    EXPECT_EQ(U32(e.table + 4 * e.items) + bank.sizes.back(), e.staging - (n == 1 ? 0 : (n == 3 ? 2 : 4)));
    // The header: the telling entries, each entry at a record's start, every record named.
    for (const auto& [entry, value] : e.header) EXPECT_EQ(U16(e.start + 2 * entry), value) << entry;
    std::map<uint32_t, uint32_t> named;
    for (uint32_t k = 0; k < e.entries; ++k) {
      const uint32_t at = e.start + U16(e.start + 2 * k);
      uint32_t item = 0;
      for (uint32_t i = 1; i <= e.items; ++i) {
        if (U32(e.table + 4 * i) == at) item = i;
      }
      EXPECT_NE(item, 0u) << "entry " << k;
      ++named[item];
      EXPECT_LT(U16(e.start + 2 * k), 0x8000u);
    }
    for (uint32_t i = 1; i <= e.items; ++i) {
      const auto more = e.named_more.find(i);
      EXPECT_EQ(named[i], more == e.named_more.end() ? 1u : more->second) << "item " << i;
    }
    EXPECT_EQ(Bytes(e.staging, 2 * e.entries), Bytes(e.start, 2 * e.entries));
    // Every record holds its source's bytes; the short ones are copied a byte at a time.
    uint32_t memcpys = 0;
    for (const auto& call : Calls()) memcpys += call.target == data_tables_test::kMemoryCopy;
    EXPECT_EQ(memcpys, e.copies);
    for (uint32_t i = 1; i <= e.items; ++i) {
      const uint32_t at = U32(e.table + 4 * i);
      EXPECT_EQ(Bytes(at, bank.sizes[i - 1]), Bytes(kSyntheticSources + (at - e.start), bank.sizes[i - 1])) << i;
    }
    // Nothing outside the table, the pool, the staging, the guard word and the stack.
    for (const auto& change : before.Changes()) {
      const bool inside = (change.address >= e.table && change.address < e.table + 4 * (e.items + 1)) ||
                          (change.address >= e.start && change.address < e.guard + 4) ||
                          (change.address >= kStackTop - 0x10000u && change.address < kStackTop);
      EXPECT_TRUE(inside) << std::hex << change.address;
    }
    // A second run stages nothing and leaves everything as it was.
    PutU16(e.staging, 0x1234);
    const auto after = Snapshot();
    CallGuest(bank.entry);
    EXPECT_EQ(U16(e.start), 0x1234u);
    for (const auto& change : after.Changes()) {
      EXPECT_TRUE(change.address == e.start || change.address == e.start + 1 ||
                  (change.address >= kStackTop - 0x10000u && change.address < kStackTop))
          << std::hex << change.address;
    }
  }
}

}  // namespace group13_record_banks_test
