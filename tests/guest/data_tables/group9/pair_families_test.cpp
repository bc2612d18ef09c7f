// The 131-item and 99-block pair families over a synthetic list of the right count and total length (the
// executable gives the real one): every member's filler stores item i's address, start plus the lengths
// before it, and its copy builder calls the filler, copies each item to that place, the two 2-byte items
// a byte at a time, and writes nothing past the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group9/pair_families.h"
#include "guest/data_tables/group9/routines.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group9_pair_families_test {

using namespace data_tables_test;
using guest::data_tables::PairMember;
using guest::data_tables::RunBlock;

// Lengths that add up to the family's total: the telling rows' first lengths, then even lengths that
// make up the rest; the 131-item list's items 53 and 72 are the 2-byte constant.
std::vector<RunBlock> SyntheticList(uint32_t count, uint32_t total, bool two_byte_items) {
  std::vector<RunBlock> list;
  uint32_t left = total;
  for (uint32_t i = 0; i < count; ++i) {
    const bool constant = two_byte_items && (i == 53 || i == 72);
    uint32_t length = constant ? 2 : 12 + 2 * (i % 7);
    if (i + 1 == count) length = left;
    list.push_back({constant ? 0x820BCE48u : 0x820CF000u + 0x60u * i, length});
    left -= length;
  }
  return list;
}

const std::vector<RunBlock>& List131() {
  static const std::vector<RunBlock> list = SyntheticList(guest::data_tables::kItem131Count,
                                                          guest::data_tables::kItem131Bytes, true);
  return list;
}
const std::vector<RunBlock>& List99() {
  static const std::vector<RunBlock> list = SyntheticList(guest::data_tables::kBlock99Count,
                                                          guest::data_tables::kBlock99Bytes, false);
  return list;
}

const std::vector<RunBlock>* g_list = nullptr;
const PairMember* g_member = nullptr;

void Filler(vela::PPCContext&, uint8_t* base) { guest::data_tables::PairMember_Fill(base, *g_member, *g_list); }
void Copier(vela::PPCContext& ctx, uint8_t* base) { guest::data_tables::PairMember_Copy(ctx, base, *g_member, *g_list); }

class PairFamiliesTest : public UnitTest {};

TEST_F(PairFamiliesTest, EveryMemberLaysTheListOutFromItsOwnStart) {
  for (const bool items131 : {true, false}) {
    const auto members = items131 ? guest::data_tables::Item131Members() : guest::data_tables::Block99Members();
    EXPECT_EQ(members.size(), items131 ? 4u : 8u);
    g_list = items131 ? &List131() : &List99();
    for (const PairMember& m : members) {
      g_member = &m;
      EXPECT_EQ(m.start % 8, 0u);
      UnitCase c{"member", {m.copy, 0, &Copier}, {{m.filler, 0, &Filler}}, {m.filler}, {}, {}, {}, {}};
      std::vector<uint32_t> at;
      uint32_t place = m.start;
      for (const RunBlock& b : *g_list) {
        at.push_back(place);
        AddBlock(c, place, b.source, b.length);
        place += b.length;
      }
      EXPECT_EQ(place - m.start, items131 ? 8792u : 11006u);
      c.tables.push_back({m.table, at});
      SCOPED_TRACE(testing::Message() << std::hex << "member at 0x" << m.start);
      RunCase(c);
    }
  }
}

}  // namespace group9_pair_families_test
