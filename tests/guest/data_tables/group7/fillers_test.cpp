// The address-table fillers of the start-up units at places 180 to 202: every entry, in entry order, nothing
// else written, and the same values on a second run.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/group7/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;

// Entries written as the tables give them: runs of `count` addresses `step` apart.
struct Steps {
  // The run's first address; it is stored as it is, whatever the step.
  uint32_t first;
  // With the defaults, a lone address in braces is a run of one, so irregular entries can stand
  // among the regular runs without extra numbers.
  uint32_t step = 0;
  uint32_t count = 1;
};
// Turns the runs into one flat list in table order. The order of the runs matters, because an
// entry's place in the list decides which table word it is compared with.
std::vector<uint32_t> Entries(std::initializer_list<Steps> runs) {
  std::vector<uint32_t> out;
  for (const Steps& r : runs) {
    // {0x84A75322, 70, 4} gives 0x84A75322, 0x84A75368, 0x84A753AE and 0x84A753F4. One more step
    // would reach 0x84A7543A, which is the next entry of that table, so the step is also the size
    // of those blocks.
    for (uint32_t k = 0; k < r.count; ++k) out.push_back(r.first + r.step * k);
  }
  return out;
}

// The length of `entries` is also the expected length of the table: it sets both how many words
// are compared and how many bytes the filler may change. An entry left out here therefore appears
// as a change outside the table if the filler alters that word.
struct FillerCase {
  const char* name;
  uint32_t filler;
  uint32_t table;
  std::vector<uint32_t> entries;
};

// Many of these tables are direct neighbours, which is useful when checking a count. The second
// block table of Unit190 has 7 + 16 = 23 words from 0x83B41F5C and ends at 0x83B41FB8, where the
// third begins; that one has 9 words and ends at 0x83B41FDC, where the fourth begins. Regular runs
// can be checked in the same way: in Unit191, six steps of 90 from 0x84A74FC0 reach 0x84A751DC,
// the start of the 14-byte run.
std::vector<FillerCase> Cases() {
  return {
      {"Unit186", addr::Unit186_FillTable, 0x83B41A94u, {0x84A63640u}},
      {"Unit189 blocks",
       addr::Unit189_FillBlockTable,
       0x83B41E14u,
       {0x84A73A70u, 0x84A73A86u, 0x84A73A9Cu, 0x84A73AB2u, 0x84A73AC4u, 0x84A73AD6u, 0x84A73AE8u, 0x84A73AFEu,
        0x84A73B14u, 0x84A73B2Au, 0x84A73B3Cu}},
      {"Unit190 blocks 2", addr::Unit190_FillBlockTable2, 0x83B41F5Cu,
       Entries({{0x84A74B20u},
                {0x84A74B8Eu},
                {0x84A74BAEu},
                {0x84A74BC0u},
                {0x84A74BC2u},
                {0x84A74BC4u},
                {0x84A74C1Au},
                {0x84A74C70u, 12, 16}})},
      {"Unit190 blocks 3",
       addr::Unit190_FillBlockTable3,
       0x83B41FB8u,
       {0x84A74A68u, 0x84A74AA2u, 0x84A74AB0u, 0x84A74AC0u, 0x84A74AD4u, 0x84A74AE2u, 0x84A74AF0u, 0x84A74AFEu,
        0x84A74B10u}},
      {"Unit190 blocks 4", addr::Unit190_FillBlockTable4, 0x83B41FDCu,
       Entries({{0x84A74838u},
                {0x84A7483Au, 70, 4},
                {0x84A74952u},
                {0x84A74964u, 12, 11},
                {0x84A749E8u},
                {0x84A749EAu, 12, 6},
                {0x84A74A32u},
                {0x84A74A40u},
                {0x84A74A4Eu},
                {0x84A74A5Au}})},
      {"Unit191 blocks", addr::Unit191_FillBlockTable, 0x83B42A4Cu,
       Entries({{0x84A74FC0u, 90, 6}, {0x84A751DCu, 14, 7}})},
      {"Unit191 items", addr::Unit191_FillTable, 0x83B42A80u,
       Entries({{0x84A74E58u}, {0x84A74EECu}, {0x84A74EFCu, 28, 7}})},
      {"loop blocks", addr::PoolObjAnimLoop_FillBlockTable, 0x83B42BFCu,
       Entries({{0x84A75320u},
                {0x84A75322u, 70, 4},
                {0x84A7543Au},
                {0x84A7544Cu, 12, 11},
                {0x84A754D0u},
                {0x84A754D2u, 12, 6},
                {0x84A7551Au},
                {0x84A75528u},
                {0x84A75536u},
                {0x84A75542u}})},
      {"loop items", addr::PoolObjAnimLoop_FillTable, 0x83B42C6Cu, {0x84A75258u}},
      {"Unit193 blocks 2", addr::Unit193_FillBlockTable2, 0x83B42D40u, Entries({{0x84A75E1Cu, 18, 3}})},
      {"Unit193 blocks 3", addr::Unit193_FillBlockTable3, 0x83B42D4Cu,
       Entries({{0x84A75D38u, 14, 9},
                {0x84A75DB6u, 10, 3},
                {0x84A75DD4u, 8, 3},
                {0x84A75DECu, 10, 3},
                {0x84A75E0Au, 8, 2}})},
      {"Unit193 blocks 4", addr::Unit193_FillBlockTable4, 0x83B42D9Cu,
       Entries({{0x84A75B90u, 12, 4},
                {0x84A75BC0u, 8, 6},
                {0x84A75BF0u, 24, 5},
                {0x84A75C68u, 8, 2},
                {0x84A75C78u, 38, 3},
                {0x84A75CEAu, 14, 2},
                {0x84A75D06u, 8, 6}})},
      {"Unit194 blocks 1", addr::Unit194_FillBlockTable1, 0x83B43330u, Entries({{0x84A76AD8u, 202, 6}})},
      {"Unit194 blocks 3",
       addr::Unit194_FillBlockTable3,
       0x83B43360u,
       {0x84A76710u, 0x84A76722u, 0x84A76734u, 0x84A7674Au, 0x84A76760u, 0x84A7676Eu, 0x84A7677Cu, 0x84A7678Au,
        0x84A76798u, 0x84A767A2u, 0x84A767ACu, 0x84A767C2u, 0x84A767D8u, 0x84A767FEu, 0x84A76824u, 0x84A7684Au}},
      {"mix ex-blocks", addr::PoolObjAnimMix_FillExBlockTable, 0x83B43994u, {0x84A774D0u, 0x84A774FAu, 0x84A77524u}},
      {"mix blocks", addr::PoolObjAnimMix_FillBlockTable, 0x83B439A0u,
       Entries({{0x84A772C0u},
                {0x84A7732Eu},
                {0x84A7734Eu},
                {0x84A77360u},
                {0x84A77362u},
                {0x84A77364u},
                {0x84A773BAu},
                {0x84A77410u, 12, 16}})},
      {"mix items",
       addr::PoolObjAnimMix_FillTable,
       0x83B439FCu,
       {0x84A76FF8u, 0x84A77070u, 0x84A7708Cu, 0x84A77094u, 0x84A7709Cu, 0x84A770B0u, 0x84A770B4u, 0x84A770B8u,
        0x84A77118u, 0x84A77134u, 0x84A77194u, 0x84A771B0u, 0x84A771F8u, 0x84A77214u, 0x84A7723Eu, 0x84A77268u,
        0x84A77292u}},
      {"set wide blocks", addr::PoolObjAnimSet_FillWideBlockTable, 0x83B43C58u, Entries({{0x84A77980u, 102, 4}})},
      {"set blocks", addr::PoolObjAnimSet_FillBlockTable, 0x83B43C68u,
       Entries({{0x84A77808u, 12, 7}, {0x84A7785Cu, 24, 3}, {0x84A778A4u, 10, 4}, {0x84A778CCu, 22, 8}})},
      {"set items",
       addr::PoolObjAnimSet_FillTable,
       0x83B43CC0u,
       {0x84A77568u, 0x84A77578u, 0x84A77588u, 0x84A775C4u, 0x84A775D8u, 0x84A7761Cu, 0x84A77630u, 0x84A77654u,
        0x84A77668u, 0x84A776DCu, 0x84A776F0u, 0x84A77734u, 0x84A77758u, 0x84A7779Cu, 0x84A777B8u, 0x84A777CCu,
        0x84A777E0u, 0x84A777F4u}},
      {"Unit198 blocks 2", addr::Unit198_FillBlockTable2, 0x83B44280u, Entries({{0x84A78034u}, {0x84A78036u, 12, 5}})},
      {"Unit199 blocks", addr::Unit199_FillBlockTable, 0x83B443C4u,
       Entries({{0x84A78438u}, {0x84A78460u}, {0x84A78488u}, {0x84A784B0u}, {0x84A784D8u},
                {0x84A78500u}, {0x84A7853Eu}, {0x84A7857Cu}, {0x84A7857Eu}, {0x84A7858Cu},
                {0x84A7859Eu}, {0x84A785B6u}, {0x84A785C8u}, {0x84A785E0u}, {0x84A785F8u},
                {0x84A78610u}, {0x84A78612u}, {0x84A78620u}, {0x84A78632u}, {0x84A7864Au},
                {0x84A7865Cu}, {0x84A78674u}, {0x84A7868Cu}, {0x84A786A4u}, {0x84A786B8u, 12, 16}})},
      {"Unit200 blocks", addr::Unit200_FillBlockTable, 0x83B4461Cu, Entries({{0x84A789F8u, 12, 11}, {0x84A78AC4u}})},
      {"Unit201 items", addr::Unit201_FillTable, 0x83B448F0u, {0x84A78B10u, 0x84A78B14u}},
      {"Unit202 blocks", addr::Unit202_FillBlockTable, 0x83B44914u,
       Entries({{0x84A78FE8u, 126, 6},
                {0x84A792DCu, 18, 3},
                {0x84A79312u, 30, 8},
                {0x84A79402u},
                {0x84A79432u},
                {0x84A79462u},
                {0x84A794A4u}})},
      {"Unit202 items",
       addr::Unit202_FillTable,
       0x83B44968u,
       {0x84A78DA0u, 0x84A78DB0u, 0x84A78DC0u, 0x84A78E24u, 0x84A78E48u, 0x84A78E94u, 0x84A78EB8u, 0x84A78F24u,
        0x84A78F48u, 0x84A78F6Cu, 0x84A78F90u, 0x84A78FA4u, 0x84A78FC0u, 0x84A78FD4u}},
  };
}

// Only names the suite. The tests install the routines themselves, since this base is not the
// group's own fixture.
class Group7FillersTest : public StartupUnitTest {};

TEST_F(Group7FillersTest, EveryFillerStoresItsEntriesAndNothingElse) {
  // Both groups' lists go in once, before the loop, and serve the cases in turn on the same
  // memory.
  InstallTable(guest::routine_lists::data_tables_group6);
  InstallTable(guest::routine_lists::data_tables_group7);
  for (const FillerCase& c : Cases()) {
    // Adds the case's name to a failure message, which otherwise would show only the entry's
    // index.
    SCOPED_TRACE(c.name);
    // Taken inside the loop, so the tables filled by earlier cases are part of the starting state
    // and only this filler's writes can show up.
    const auto before = Snapshot();
    CallGuest(c.filler);
    // Entry k is the 32-bit word at table + 4 * k, so entry 22 of the table at 0x83B41F5C is read
    // from 0x83B41FB4.
    for (size_t k = 0; k < c.entries.size(); ++k) EXPECT_EQ(U32(c.table + 4 * uint32_t(k)), c.entries[k]) << k;
    // The range is a start and a length in bytes. No stack range is added, so a filler that
    // changed stack memory would fail here.
    const auto changes = before.ChangesOutside({{c.table, 4 * uint32_t(c.entries.size())}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    // The fillers do no copying and call no stubbed routine. The record is not cleared between
    // cases, so a call made in a second run would be caught by the next case.
    EXPECT_TRUE(Calls().empty());
    // A second run stores the same values.
    const auto after = Snapshot();
    CallGuest(c.filler);
    // The second snapshot already holds the filled table, so no range needs to be allowed: storing
    // the same addresses again leaves memory unchanged.
    EXPECT_TRUE(after.Changes().empty());
  }
}

}  // namespace
