// The address-table fillers of the start-up units at places 203 to 221: every entry, in entry order,
// nothing else written, the same values on a second run; and the frame block tables of table sets 2 to 5
// and 7, whose 506 entries climb by the shared layout's block lengths.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/group8/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;

// Builds the expected address lists, runs each table filler on synthetic memory and compares what
// it stored with the list. The first test walks a list of cases and runs each filler twice,
// looking for stores outside its own table. The second test takes the five large frame block
// tables, whose 506 entries it checks by a few fixed entries and by the distances between
// neighbours. Both tests install the routine lists of groups 5 and 8 before the first guest call,
// and both take their memory snapshot right before that call, since the comparison covers what
// changed after it.
struct Steps {
  uint32_t first;
  uint32_t step = 0;
  uint32_t count = 1;
};
// Expands the runs in order into one flat list. A run given as an address alone keeps step 0 and
// count 1 and so yields one entry, while {0x84A7BBEE, 12, 5} yields 0x84A7BBEE, 0x84A7BBFA,
// 0x84A7BC06, 0x84A7BC12 and 0x84A7BC1E.
std::vector<uint32_t> Entries(std::initializer_list<Steps> runs) {
  std::vector<uint32_t> out;
  for (const Steps& r : runs) {
    for (uint32_t k = 0; k < r.count; ++k) out.push_back(r.first + r.step * k);
  }
  return out;
}

// One filler with the table it writes. The number of entries also sets the size of the range the
// filler may touch, so a missing entry here shows up as a change outside the table.
struct FillerCase {
  const char* name;
  uint32_t filler;
  uint32_t table;
  std::vector<uint32_t> entries;
};

// Runs are used where neighbouring addresses keep a fixed distance, plain lists elsewhere. The
// first case expands to ten entries, so its table fills 40 bytes from 0x83B44F98 and ends at
// 0x83B44FC0.
std::vector<FillerCase> Cases() {
  return {
      {"pair blocks", addr::PoolObjAnimPair_FillBlockTable, 0x83B44F98u,
       Entries({{0x84A7BB90u}, {0x84A7BBA4u}, {0x84A7BBEEu, 12, 5}, {0x84A7BC2Au}, {0x84A7BC70u}, {0x84A7BCB6u}})},
      {"library set 2", addr::LibAnimSet2_FillTable, 0x83B45210u, {0x84A7BD08u, 0x84A7BD0Cu, 0x84A7BD28u, 0x84A7BE6Eu}},
      {"table set 3 blocks", addr::FighterTable3Anims_FillBlockTable, 0x83B45D04u, Entries({{0x84A86468u, 18, 16}})},
      {"table set 4 items", addr::FighterTable4Anims_FillTable, 0x83B471E0u,
       Entries({{0x84A865D8u, 24, 3},
                {0x84A86620u, 28, 2},
                {0x84A86658u, 66, 2},
                {0x84A866DCu, 28, 24},
                {0x84A8697Cu},
                {0x84A869BEu, 28, 13},
                {0x84A86B2Au}})},
      {"group blocks 1", addr::PoolObjAnimGroup_FillBlockTable1, 0x83B47724u, {0x84A8B3C8u, 0x84A8B41Eu, 0x84A8B474u}},
      {"group blocks 2", addr::PoolObjAnimGroup_FillBlockTable2, 0x83B47730u,
       Entries({{0x84A8AF58u},
                {0x84A8AF78u},
                {0x84A8B042u},
                {0x84A8B07Cu},
                {0x84A8B0D6u, 34, 6},
                {0x84A8B1A2u, 50, 6},
                {0x84A8B2CEu, 82, 3}})},
      {"group blocks 3", addr::PoolObjAnimGroup_FillBlockTable3, 0x83B4777Cu, {0x84A8AE88u, 0x84A8AF2Eu}},
      {"group blocks 4",
       addr::PoolObjAnimGroup_FillBlockTable4,
       0x83B47784u,
       {0x84A8ACE0u, 0x84A8ACFAu, 0x84A8AD66u, 0x84A8ADE8u, 0x84A8AE6Au}},
      {"group blocks 6", addr::PoolObjAnimGroup_FillBlockTable6, 0x83B477ACu, {0x84A8A9C0u, 0x84A8A9DCu}},
      {"bank blocks 4",
       addr::PoolObjAnimBank_FillBlockTable4,
       0x83B479F0u,
       {0x84A8BAE0u, 0x84A8BAF6u, 0x84A8BB1Eu, 0x84A8BB40u, 0x84A8BB84u, 0x84A8BBFAu, 0x84A8BC4Au, 0x84A8BC7Cu,
        0x84A8BCCCu}},
      {"bank blocks 5", addr::PoolObjAnimBank_FillBlockTable5, 0x83B47A14u, {0x84A8BA88u, 0x84A8BAA4u}},
      {"bank items",
       addr::PoolObjAnimBank_FillTable,
       0x83B47A1Cu,
       {0x84A8B4E0u, 0x84A8B4FCu, 0x84A8B590u, 0x84A8B5ACu, 0x84A8B5C8u, 0x84A8B6ECu, 0x84A8B738u, 0x84A8B79Cu,
        0x84A8B800u, 0x84A8B820u, 0x84A8B840u, 0x84A8B860u, 0x84A8B880u, 0x84A8B8E4u, 0x84A8B904u, 0x84A8B910u,
        0x84A8B928u, 0x84A8B944u, 0x84A8B95Cu, 0x84A8B978u, 0x84A8B990u, 0x84A8B9ACu, 0x84A8B9C4u, 0x84A8B9E0u,
        0x84A8B9F8u, 0x84A8BA14u, 0x84A8BA2Cu, 0x84A8BA48u, 0x84A8BA68u}},
      {"single-frame block", addr::SingleFrameAnim_FillBlockTable, 0x83B488C4u, {0x84A91510u}},
      {"single-frame sequence", addr::SingleFrameAnim_FillTable, 0x83B488C8u, {0x84A914F0u}},
      {"block pool A set", addr::BlockPoolAAnims_FillTable, 0x83B48A74u,
       Entries({{0x84A915E0u}, {0x84A915EEu, 28, 6}})},
      {"library set 3",
       addr::LibAnimSet3_FillTable,
       0x83B48D48u,
       {0x84A941D0u, 0x84A941E2u, 0x84A941FEu, 0x84A9421Au, 0x84A94232u, 0x84A942C6u, 0x84A942DEu, 0x84A94342u,
        0x84A943A6u, 0x84A9440Au, 0x84A9446Eu}},
      {"table set 6 items",
       addr::FighterTable6Anims_FillTable,
       0x83B49A74u,
       {0x84A992D8u, 0x84A992ECu, 0x84A9934Cu, 0x84A99368u, 0x84A993C8u, 0x84A993E4u, 0x84A99444u, 0x84A99460u,
        0x84A994D8u, 0x84A994F4u, 0x84A99554u, 0x84A99570u, 0x84A995B8u, 0x84A995D4u, 0x84A99634u, 0x84A99650u,
        0x84A996B0u}},
      {"per-fighter items", addr::PoolObjFighterAnims_FillTable, 0x83B4A6A0u,
       Entries({{0x84A9D320u},
                {0x84A9D340u, 6, 17},
                {0x84A9D3B8u},
                {0x84A9D3ECu},
                {0x84A9D420u},
                {0x84A9D454u},
                {0x84A9D530u},
                {0x84A9D60Cu},
                {0x84A9D6A0u},
                {0x84A9D6B8u},
                {0x84A9D6D4u},
                {0x84A9D6ECu}})},
  };
}

class Group8FillersTest : public StartupUnitTest {};

// The memory is not reset between cases, so each case takes its own snapshot before its first
// call.
TEST_F(Group8FillersTest, EveryFillerStoresItsEntriesAndNothingElse) {
  InstallTable(guest::routine_lists::data_tables_group5);
  InstallTable(guest::routine_lists::data_tables_group8);
  for (const FillerCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const auto before = Snapshot();
    CallGuest(c.filler);
    // Entries are 4-byte words. The index is printed on failure because the two addresses alone
    // don't tell which entry differs.
    for (size_t k = 0; k < c.entries.size(); ++k) EXPECT_EQ(U32(c.table + 4 * uint32_t(k)), c.entries[k]) << k;
    const auto changes = before.ChangesOutside({{c.table, 4 * uint32_t(c.entries.size())}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    // A filler only stores words, so it must not reach any recorded routine.
    EXPECT_TRUE(Calls().empty());
    // This snapshot is taken after the first run, so the second one is compared with the finished
    // table, and no range is left out.
    const auto after = Snapshot();
    CallGuest(c.filler);
    EXPECT_TRUE(after.Changes().empty());
  }
}

// Block lengths of the shared layout by count, as every set's pool holds them.
const std::map<uint32_t, uint32_t> kLengthCounts = {
    {2, 4},   {12, 79}, {14, 29},  {16, 17}, {18, 38}, {20, 3},  {22, 5},  {24, 4}, {26, 26}, {28, 3},
    {30, 2},  {32, 4},  {34, 157}, {36, 3},  {38, 25}, {40, 5},  {42, 69}, {44, 2}, {46, 9},  {50, 9},
    {104, 6}, {90, 1},  {94, 1},   {96, 1},  {102, 1}, {106, 1}, {122, 1}, {202, 1}};

// Each table must describe the same layout at its own pool address. The test checks the ends, some
// entries in between and the count of each block length instead of spelling out 506 addresses per
// set.
TEST_F(Group8FillersTest, FrameBlockTablesOfSetsTwoToFiveAndSeven) {
  InstallTable(guest::routine_lists::data_tables_group5);
  InstallTable(guest::routine_lists::data_tables_group8);
  struct Set {
    // The pool is the address of the set's first block, and the expected ends of the table are
    // computed from it.
    uint32_t filler, table, pool;
    std::map<uint32_t, uint32_t> named;  // entries the sets' units read, as the tables hold them
  };
  const Set sets[] = {
      {addr::FrameBlockSet2_FillTable,
       0x83B4523Cu,
       0x84A7E2C8u,
       {{464, 0x84A81810u}, {465, 0x84A81812u}, {474, 0x84A81BA4u}}},
      {addr::FrameBlockSet3_FillTable, 0x83B45D44u, 0x84A82830u, {{287, 0x84A84F12u}, {295, 0x84A84F8Au}}},
      {addr::FrameBlockSet4_FillTable, 0x83B469F8u, 0x84A86B38u, {{311, 0x84A894B2u}}},
      {addr::FrameBlockSet5_FillTable, 0x83B47F60u, 0x84A8D8A8u, {{359, 0x84A90616u}, {360, 0x84A90618u}}},
      {addr::FrameBlockSet7_FillTable,
       0x83B49EB8u,
       0x84A9D708u,
       {{372, 0x84AA052Eu},
        {374, 0x84AA054Cu},
        {376, 0x84AA056Au},
        {384, 0x84AA05DAu},
        {385, 0x84AA05EAu},
        {402, 0x84AA06E4u}}},
  };
  for (const Set& s : sets) {
    SCOPED_TRACE(s.table);
    const auto before = Snapshot();
    CallGuest(s.filler);
    EXPECT_EQ(U32(s.table), s.pool);
    EXPECT_EQ(U32(s.table + 4), s.pool + 2);
    // Entry 505 is the last of the 506. Its block starts 15,388 bytes into the pool and is 26
    // bytes long, which gives the 15,414 bytes used below.
    EXPECT_EQ(U32(s.table + 4 * 505), s.pool + 15388);
    for (const auto& [entry, value] : s.named) EXPECT_EQ(U32(s.table + 4 * entry), value) << entry;
    // The entries climb strictly; the lengths between them and the last block's 26 bytes fill 15,414 bytes.
    std::map<uint32_t, uint32_t> counts;
    std::vector<uint32_t> two_byte;
    for (uint32_t k = 0; k < 506; ++k) {
      // The last entry has no successor, so the end of the pool stands in for one. Reading entry
      // 506 would take a word from behind the table.
      const uint32_t next = k == 505 ? s.pool + 15414 : U32(s.table + 4 * (k + 1));
      // The subtraction is unsigned: a repeated entry gives length 0 and a falling one wraps to a
      // huge length. Neither is a key of the expected counts, so comparing the maps also proves
      // that the entries climb.
      const uint32_t length = next - U32(s.table + 4 * k);
      ++counts[length];
      if (length == 2) two_byte.push_back(k);
    }
    // The expected counts add up to 506 blocks, and lengths times counts to 15,414 bytes. They say
    // nothing about the order of the lengths.
    EXPECT_EQ(counts, kLengthCounts);
    // The positions of the shortest blocks tie the order down a little. In set 2, entries 464 and
    // 465 are 0x84A81810 and 0x84A81812, two bytes apart.
    EXPECT_EQ(two_byte, (std::vector<uint32_t>{0, 359, 446, 464}));
    EXPECT_NE(U32(s.table + 4 * 399), U32(s.table + 4 * 407));
    // 2024 bytes are the 506 words of the table. The pool is not among the allowed ranges, as a
    // filler stores addresses and leaves the blocks alone.
    const auto changes = before.ChangesOutside({{s.table, 2024}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
