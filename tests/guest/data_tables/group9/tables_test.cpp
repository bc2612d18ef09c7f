// The fifth start-up group's builders on synthetic memory: the roots with their fillers run as themselves
// and their copy builders standing as stubs that fill the entries the roots read, and the copy builders with
// their fillers; each case checks the tables, every item, the calls and copies, the guard word and that
// nothing else was written, then runs again.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "guest/data_tables/group9/routines.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group9_tables_test {

using namespace data_tables_test;
namespace addr = guest::addr;

constexpr uint32_t kNone = 0;  // no image B address of its own: the test's code rule places it

const std::vector<uint32_t> kCopy2Of208 = {0x84A82228u, 0x84A8223Cu, 0x84A82286u, 0x84A82292u, 0x84A8229Eu,
                                           0x84A822AAu, 0x84A822B6u, 0x84A822C2u, 0x84A82308u, 0x84A8234Eu};
const std::vector<uint32_t> kCopy3Of208 = {
    0x84A81FF8u, 0x84A81FFAu, 0x84A82040u, 0x84A82086u, 0x84A820CCu, 0x84A82112u, 0x84A82124u,
    0x84A82130u, 0x84A8213Cu, 0x84A82148u, 0x84A82154u, 0x84A82160u, 0x84A8216Cu, 0x84A82178u,
    0x84A82184u, 0x84A82190u, 0x84A8219Cu, 0x84A821A8u, 0x84A821AAu, 0x84A821B6u, 0x84A821C2u,
    0x84A821CEu, 0x84A821DAu, 0x84A821E6u, 0x84A821F2u, 0x84A82200u, 0x84A8220Eu, 0x84A8221Au};

const TableSlice& Copy2Of208() {
  static const TableSlice s{0x83B45B88u, 0, kCopy2Of208};
  return s;
}
const TableSlice& Copy3Of208() {
  static const TableSlice s{0x83B45BB0u, 0, kCopy3Of208};
  return s;
}

UnitCase Table208() {
  const std::vector<uint32_t> e = {0x84A81F20u, 0x84A81F2Eu, 0x84A81F4Au, 0x84A81F66u,
                                   0x84A81F82u, 0x84A81F9Eu, 0x84A81FBAu, 0x84A81FD6u};
  UnitCase c{"start-up table 208",
             {addr::StartupTable208, kNone, &guest::StartupTable208},
             {{addr::StartupTable208_Fill1, kNone, &guest::StartupTable208_Fill1},
              {addr::StartupTable208_Copy2, kNone, &FakeFiller<Copy2Of208>},
              {addr::StartupTable208_Copy3, kNone, &FakeFiller<Copy3Of208>}},
             {addr::StartupTable208_Fill1, kDataInitHookPoint, addr::StartupTable208_Copy2, addr::StartupTable208_Copy3},
             {{0x83B45C20u, e}, SliceTable(Copy2Of208()), SliceTable(Copy3Of208())},
             {},
             {},
             {}};
  AddList(c, e[0], 0x84A82394u, {0x000E, 0x002A, 0x0046, 0x0062, 0x007E, 0x009A, 0x00B6});
  const uint32_t blocks[7] = {0x84A82286u, 0x84A82292u, 0x84A8229Eu, 0x84A822AAu, 0x84A822B6u, 0x84A82130u, 0x84A8213Cu};
  for (uint32_t k = 1; k <= 7; ++k) AddSequence(c, e[k], 0x83B45CE8u - 28 * (k - 1), {{blocks[k - 1]}}, e[k]);
  AddGuard(c, 0x84A823A4u, 0xFF);
  return c;
}

UnitCase Table217() {
  UnitCase c{"start-up table 217",
             {addr::StartupTable217, kNone, &guest::StartupTable217},
             {{addr::StartupTable217_Fill1, kNone, &guest::StartupTable217_Fill1}},
             {addr::StartupTable217_Fill1, kDataInitHookPoint},
             {{0x83B48B38u, {0x84A941ACu}}},
             {},
             {},
             {}};
  AddBlock(c, 0x84A941ACu, 0x820D26ECu, 32);
  return c;
}

struct Block {
  uint32_t source;
  uint32_t size;
};

UnitCase CopyCase(const char* name, Routine copy, Routine fill, uint32_t table, const std::vector<uint32_t>& at,
                  const std::vector<Block>& blocks) {
  UnitCase c{name, copy, {fill}, {fill.a}, {{table, at}}, {}, {}, {}};
  EXPECT_EQ(at.size(), blocks.size());
  for (size_t k = 0; k < blocks.size(); ++k) AddBlock(c, at[k], blocks[k].source, blocks[k].size);
  return c;
}

UnitCase Copy2Of208Case() {
  return CopyCase("table 208, ten blocks", {addr::StartupTable208_Copy2, kNone, &guest::StartupTable208_Copy2},
                  {addr::StartupTable208_Copy2_Fill, kNone, &guest::StartupTable208_Copy2_Fill}, 0x83B45B88u,
                  kCopy2Of208,
                  {{0x820DF390u, 20},
                   {0x820CF4A0u, 74},
                   {0x820CF490u, 12},
                   {0x820CFC5Cu, 12},
                   {0x820CFC50u, 12},
                   {0x820DF384u, 12},
                   {0x820DF378u, 12},
                   {0x820CFC08u, 70},
                   {0x820CFBC0u, 70},
                   {0x820DF330u, 70}});
}

UnitCase Copy3Of208Case() {
  const uint32_t k2 = 0x820BCE48u;
  return CopyCase("table 208, twenty-eight items", {addr::StartupTable208_Copy3, kNone, &guest::StartupTable208_Copy3},
                  {addr::StartupTable208_Copy3_Fill, kNone, &guest::StartupTable208_Copy3_Fill}, 0x83B45BB0u,
                  kCopy3Of208,
                  {{k2, 2},           {0x820DF2B0u, 70}, {0x820CD108u, 70}, {0x820CD0C0u, 70}, {0x820CD078u, 70},
                   {0x820CD060u, 18}, {0x820CD054u, 12}, {0x820CD048u, 12}, {0x820CCBD4u, 12}, {0x820CFC90u, 12},
                   {0x820CCBC8u, 12}, {0x820CFCA8u, 12}, {0x820CFC9Cu, 12}, {0x820CD03Cu, 12}, {0x820CFC90u, 12},
                   {0x820CCBC8u, 12}, {0x820CFCA8u, 12}, {k2, 2},           {0x820CD030u, 12}, {0x820CFC84u, 12},
                   {0x820DF2A4u, 12}, {0x820CFC78u, 12}, {0x820CCBBCu, 12}, {0x820DF298u, 12}, {0x820CD020u, 14},
                   {0x820CFC68u, 14}, {0x820DF28Cu, 12}, {0x820CD014u, 12}});
}

UnitCase Fill1Of219() {
  return {"table 219, the root's items",
          {addr::StartupTable219_Fill1, kNone, &guest::StartupTable219_Fill1},
          {},
          {},
          {{0x83B49208u, {0x84A96748u, 0x84A96752u, 0x84A9676Eu, 0x84A9678Au, 0x84A967A6u}}},
          {},
          {},
          {}};
}

class Group9TablesTest : public UnitTest, public ::testing::WithParamInterface<UnitCase (*)()> {};

TEST_P(Group9TablesTest, BuildsItsTablesOnceAndCopiesThemAgain) {
  const UnitCase c = GetParam()();
  SCOPED_TRACE(c.name);
  RunCase(c);
}

INSTANTIATE_TEST_SUITE_P(Group9, Group9TablesTest,
                         ::testing::Values(&Table208, &Table217, &Copy2Of208Case, &Copy3Of208Case, &Fill1Of219));

// The two copies of the executable's 2-byte constant in table 208's third run are its two bytes, whatever
// they are: two different executables give two different runs.
TEST_F(Group9TablesTest, TheTwoByteItemsAreTheExecutablesConstant) {
  const UnitCase c = Copy3Of208Case();
  for (const uint16_t constant : {uint16_t(0x1234), uint16_t(0xFE01)}) {
    ClearCalls();
    Prepare(c);
    PutU16(In(0x820BCE48u), constant);
    Build(c);
    EXPECT_EQ(U16(In(0x84A81FF8u)), constant);
    EXPECT_EQ(U16(In(0x84A821A8u)), constant);
  }
}

}  // namespace group9_tables_test
