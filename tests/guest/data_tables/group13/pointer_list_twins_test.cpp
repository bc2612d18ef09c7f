// The twin units with a pointer list over three offset headers, on synthetic sources for the items whose
// sources the executable gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group13/units.h"
#include "guest/data_tables/startup_unit.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group13_pointer_list_twins_test {

using data_tables_test::Longs;
using data_tables_test::Packed;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
using guest::data_tables::StartupUnit;
using guest::data_tables::group13::PointerListTwins;
namespace addr = guest::addr;

// Synthetic places of items 11 to 23's sources: 96-byte stretches from here.
constexpr uint32_t kSources = 0x82120000u;

// Thirteen addresses 0x60 apart, the last at 0x82120480. TwinCase works out the same places for
// its pieces, so a new start or step has to reach both.
std::vector<uint32_t> SyntheticSources() {
  std::vector<uint32_t> out;
  for (uint32_t k = 0; k < 13; ++k) out.push_back(kSources + 0x60 * k);
  return out;
}

// The index is a template argument because a routine is installed as a plain function pointer,
// with no room for one at run time. Each N keeps its own static unit, built at its first run and
// reused after that.
template <size_t N>
void RunTwin(vela::PPCContext& ctx, uint8_t* base) {
  static const StartupUnit unit =
      guest::data_tables::group13::PointerListTwinUnit(PointerListTwins()[N], SyntheticSources());
  guest::data_tables::RunStartupUnit(ctx, base, unit);
}

UnitCase TwinCase(uint32_t entry, vela::PPCFunc* run, uint32_t filler, vela::PPCFunc* fill, uint32_t table,
                  uint32_t pool, uint32_t item7) {
  // Twenty-five items lie end to end. The last starts at 0xEFC and ends at 0xF5C, where the
  // staging areas begin. The guard word at 0xFA4 expects four bits, for the pointer list and the
  // three headers.
  const std::vector<uint32_t> sizes = {16, 10, 10, 196, 152, 104, 976, 976, 20, 32, 96, 96, 96,
                                       96, 96, 96, 96,  96,  96,  96,  96,  96, 96, 96, 96};
  // Header offsets count from the header itself. Item 1 starts at 0x10, so its 0x05A8 names 0x5B8,
  // which is item 7; item 2 starts at 0x1A, so its 0x01CE names 0x1E8, which is item 6. The two
  // headers share items 3, 4, 5 and 8.
  const std::vector<uint32_t> at = Packed(pool, sizes);
  UnitCase c{"twin at 0x" + std::to_string(pool),
             {entry, 0, run},
             {{filler, 0, fill}},
             {filler, kDataInitHookPoint},
             {{table, at}},
             {{at[0], 16, 0, Longs({at[1], at[9], at[2], 0}), pool + 0xF94, {0, 4, 8}},
              {at[1], 10, 0, Words({0x0014, 0x00D8, 0x0170, 0x05A8, 0x0978}), pool + 0xF88},
              {at[2], 10, 0, Words({0x000A, 0x00CE, 0x0166, 0x01CE, 0x096E}), pool + 0xF7C},
              {at[3], 196, 0x820F6C68u},
              {at[4], 152, 0x820F6BD0u},
              {at[5], 104, 0x820F6B68u},
              {at[6], 976, 0x82106C18u},
              {at[7], 976, item7},
              {at[8], 20, 0x82106830u},
              {at[9], 32, 0,
               Words({0x0020, 0x0080, 0x00E0, 0x0140, 0x0020, 0x01A0, 0x0200, 0x0260, 0x02C0, 0x0320, 0x0380,
                      0x03E0, 0x0440, 0x04A0, 0x0500, 0x0560}),
               pool + 0xF5C},
              {at[10], 96, 0x821067D0u}},
             {{pool, 0xFA8}},
             {{pool + 0xFA4, 0xF}}};
  // Item k reads slot k - 11, so item 11 takes the first synthetic source and item 23 the
  // thirteenth.
  for (uint32_t k = 11; k <= 23; ++k) c.pieces.push_back({at[k], 96, kSources + 0x60 * (k - 11)});
  c.pieces.push_back({at[24], 96, 0x820F6618u});
  return c;
}

class Group13PointerListTwinsTest : public data_tables_test::UnitTest {};

TEST_F(Group13PointerListTwinsTest, TwinsBuildTheirListsHeadersAndItems) {
  const UnitCase twins[] = {
      TwinCase(addr::StartupTable_Builder104, &RunTwin<0>, addr::DataInit_83815708, &guest::DataInit_83815708,
               0x83B594E0u, 0x84B37618u, 0x82106848u),
      TwinCase(addr::StartupTable_Builder138, &RunTwin<1>, addr::DataInit_83803A90, &guest::DataInit_83803A90,
               0x83B58940u, 0x84B1A638u, 0x820F6798u),
  };
  for (const UnitCase& c : twins) {
    SCOPED_TRACE(c.name);
    RunCase(c);
    EXPECT_EQ(ctx().r3.u32, c.pieces.back().address);
    EXPECT_EQ(c.pieces.back().address - c.pieces.front().address, 0xEFCu);
  }
}

}  // namespace group13_pointer_list_twins_test
