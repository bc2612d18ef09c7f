// The fifth start-up group's fillers and copy builders that serve other areas' roots, each run on its own: a
// copy builder's filler runs as itself, or, where another area builds it, as a stub that stores the
// addresses its own list gives; each case checks the table, each block's bytes and copy call, and that
// nothing outside the run (the gap after an odd block included) was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group9/routines.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group9_children_test {

using namespace data_tables_test;
namespace addr = guest::addr;

// One run of bytes to copy: where it starts in the executable's data and how long it is. The
// destination is kept apart, so that one list can be laid out at two places, as the five-block
// list is for tables 212 and 213.
struct Block {
  uint32_t source;
  uint32_t size;
};

// Gives each block's destination when the blocks lie end to end from start, an odd length being
// rounded up so that the next block keeps an even distance from start. A 13-byte block moves the
// next one on by 14, a 20-byte block by 20. The address is stored before start moves, so the first
// result is start itself and an empty list gives an empty vector.
std::vector<uint32_t> Laid(uint32_t start, const std::vector<Block>& blocks) {
  std::vector<uint32_t> at;
  for (const Block& b : blocks) {
    at.push_back(start);
    start += b.size + (b.size & 1);
  }
  return at;
}

// Describes a copy builder and the filler it calls, be that the real routine or a stub. The
// filler's address is the one expected call, the table must hold the addresses in at, and block k
// must arrive at at[k], so the two lists have to be equally long and in the same order.
UnitCase CopyCase(const char* name, Routine copy, Routine fill, uint32_t table, const std::vector<uint32_t>& at,
                  const std::vector<Block>& blocks) {
  UnitCase c{name, copy, {fill}, {fill.a}, {{table, at}}, {}, {}, {}};
  EXPECT_EQ(at.size(), blocks.size());
  for (size_t k = 0; k < blocks.size(); ++k) AddBlock(c, at[k], blocks[k].source, blocks[k].size);
  return c;
}

// Here the filler is itself the routine under test: it gets no helper routines, is expected to
// call nothing, and is judged by the entries it leaves in its table.
UnitCase FillCase(const char* name, Routine fill, uint32_t table, const std::vector<uint32_t>& entries) {
  return {name, fill, {}, {}, {{table, entries}}, {}, {}, {}};
}

// The order is that of the destinations; the sources jump back and forth, so sorting them would
// change every address Laid works out after the first difference. The lengths add up to 364 bytes.
const std::vector<Block> kTenBlocks = {{0x820DF390u, 20}, {0x820CF4A0u, 74}, {0x820CF490u, 12}, {0x820CFC5Cu, 12},
                                       {0x820CFC50u, 12}, {0x820DF384u, 12}, {0x820DF378u, 12}, {0x820CFC08u, 70},
                                       {0x820CFBC0u, 70}, {0x820DF330u, 70}};
// Shared by the five-block cases of tables 212 and 213, which place the same 420 bytes at
// different addresses, so a change here has to fit both address lists.
const std::vector<Block> kFiveBlocks = {
    {0x820D0EBCu, 26}, {0x820D0E50u, 108}, {0x820D0818u, 130}, {0x820D0DC8u, 130}, {0x820D0DACu, 26}};

// The fillers other areas build, standing as stubs that store what their lists give.
const TableSlice& Fill205() {
  // The fields are the table's address, the index of the first entry given and the entries
  // themselves. The slice sits behind a function because that function is the template argument
  // which gives FakeFiller its data.
  static const TableSlice s{0x83B44F98u, 0,
                            {0x84A7BB90u, 0x84A7BBA4u, 0x84A7BBEEu, 0x84A7BBFAu, 0x84A7BC06u, 0x84A7BC12u, 0x84A7BC1Eu,
                             0x84A7BC2Au, 0x84A7BC70u, 0x84A7BCB6u}};
  return s;
}
const TableSlice& Fill209() {
  static const TableSlice s = [] {
    TableSlice t{0x83B45D04u, 0, {}};
    // Entries stand 18 bytes apart, the length of each block copied to them; the last is
    // 0x84A86468 + 18 * 15 = 0x84A86576.
    for (uint32_t i = 0; i < 16; ++i) t.values.push_back(0x84A86468u + 18 * i);
    return t;
  }();
  return s;
}
const TableSlice& Fill212Copy2() {
  static const TableSlice s{0x83B47724u, 0, {0x84A8B3C8u, 0x84A8B41Eu, 0x84A8B474u}};
  return s;
}
const TableSlice& Fill212Copy5() {
  // The steps between these addresses are 26, 108, 130 and 130, the first four lengths in
  // kFiveBlocks.
  static const TableSlice s{0x83B47784u, 0, {0x84A8ACE0u, 0x84A8ACFAu, 0x84A8AD66u, 0x84A8ADE8u, 0x84A8AE6Au}};
  return s;
}
const TableSlice& Fill212Copy7() {
  static const TableSlice s{0x83B477ACu, 0, {0x84A8A9C0u, 0x84A8A9DCu}};
  return s;
}
const TableSlice& Fill213Copy6() {
  static const TableSlice s{0x83B47A14u, 0, {0x84A8BA88u, 0x84A8BAA4u}};
  return s;
}
const TableSlice& Fill215Copy2() {
  static const TableSlice s{0x83B488C4u, 0, {0x84A91510u}};
  return s;
}

// A copy builder whose filler another area builds.
template <const TableSlice& (*Slice)()>
UnitCase StubbedFillerCase(const char* name, Routine copy, uint32_t filler, const std::vector<Block>& blocks) {
  // The slice serves twice, as what the stub stores and as what the case expects, so the two
  // cannot drift apart. The table address is passed on without the slice's first index, which
  // works because the slices used here start at entry 0.
  return CopyCase(name, copy, {filler, 0, &FakeFiller<Slice>}, Slice().table, Slice().values, blocks);
}

std::vector<UnitCase> Cases() {
  std::vector<UnitCase> cases;
  // The 544 bytes end at 0x84A7BB50, the very address that table 205's first entry names below, so
  // a copy that ran long would reach the next table's data.
  cases.push_back(CopyCase("table 204, one block", {addr::StartupTable204_Copy2, 0, &guest::StartupTable204_Copy2},
                           {addr::StartupTable204_Copy2_Fill, 0, &guest::StartupTable204_Copy2_Fill}, 0x83B44F90u,
                           {0x84A7B930u}, {{0x820CF270u, 544}}));
  {
    const std::vector<uint32_t> at = Laid(0x84A7BB90u, kTenBlocks);
    // Checks the hand-written stub addresses against the block lengths before they are used, so
    // that a slip in either list shows up here and not as a puzzling copy failure.
    EXPECT_EQ(at, Fill205().values);
    EXPECT_EQ(at.back() + 70, 0x84A7BCFCu);
    cases.push_back(StubbedFillerCase<Fill205>("table 205, ten blocks",
                                               {addr::StartupTable205_Copy2, 0, &guest::StartupTable205_Copy2},
                                               addr::StartupTable205_Copy2_Fill, kTenBlocks));
  }
  {
    std::vector<Block> blocks;
    // Sources go down by 20 while destinations go up by 18: block 0 is read from 0x820CFDE0 and
    // block 15 from 300 bytes lower, 0x820CFCB4. Only 18 of each 20 source bytes are copied.
    for (uint32_t i = 0; i < 16; ++i) blocks.push_back({0x820CFDE0u - 20 * i, 18});
    EXPECT_EQ(blocks.back().source, 0x820CFCB4u);
    EXPECT_EQ(Fill209().values.back() + 18, 0x84A86588u);  // where the root's second guard word lies
    cases.push_back(StubbedFillerCase<Fill209>("table 209, sixteen blocks",
                                               {addr::StartupTable209_Copy2, 0, &guest::StartupTable209_Copy2},
                                               addr::StartupTable209_Copy2_Fill, blocks));
  }
  cases.push_back(StubbedFillerCase<Fill212Copy2>("table 212, three blocks",
                                                  {addr::StartupTable212_Copy2, 0, &guest::StartupTable212_Copy2},
                                                  addr::StartupTable212_Copy2_Fill,
                                                  {{0x820D05B8u, 86}, {0x820D0560u, 86}, {0x820D0508u, 86}}));
  cases.push_back(StubbedFillerCase<Fill212Copy5>("table 212, five blocks",
                                                  {addr::StartupTable212_Copy5, 0, &guest::StartupTable212_Copy5},
                                                  addr::StartupTable212_Copy5_Fill, kFiveBlocks));
  cases.push_back(StubbedFillerCase<Fill212Copy7>("table 212, two blocks",
                                                  {addr::StartupTable212_Copy7, 0, &guest::StartupTable212_Copy7},
                                                  addr::StartupTable212_Copy7_Fill,
                                                  {{0x820D0BACu, 28}, {0x820D0B38u, 114}}));
  {
    const std::vector<Block> blocks = {
        {0x820D0724u, 32}, {0x820D0CE0u, 202}, {0x820A87ACu, 58}, {0x820A8750u, 90}, {0x820A872Cu, 34},
        {0x820A8708u, 34}, {0x820A86E4u, 34},  {0x820A86C0u, 34}, {0x820D0CB8u, 34}, {0x820A869Cu, 34},
        {0x820D06F0u, 50}, {0x820D06BCu, 50},  {0x820D0C84u, 50}, {0x820D0C50u, 50}, {0x820A8668u, 50},
        {0x820D0C1Cu, 50}, {0x820D0BC8u, 82},  {0x820D0668u, 82}, {0x820D0610u, 82}};
    const std::vector<uint32_t> at = Laid(0x84A8D2B8u, blocks);
    // The eighteen lengths before the last block add up to 1050, or 0x41A, which puts that block
    // at 0x84A8D2B8 + 0x41A. Its own 82 bytes bring the run to 1132.
    EXPECT_EQ(at.back(), 0x84A8D6D2u);
    EXPECT_EQ(at.back() + 82 - 0x84A8D2B8u, 1132u);
    cases.push_back(CopyCase("table 213, nineteen blocks", {addr::StartupTable213_Copy2, 0, &guest::StartupTable213_Copy2},
                             {addr::StartupTable213_Copy2_Fill, 0, &guest::StartupTable213_Copy2_Fill}, 0x83B47950u, at,
                             blocks));
  }
  // The three copy builders of table 213 that begin here and on either side use tables that touch:
  // nineteen entries from 0x83B47950 end at 0x83B4799C, and five more end at 0x83B479B0. One entry
  // too many would overwrite the neighbour's first.
  cases.push_back(CopyCase("table 213, five blocks", {addr::StartupTable213_Copy3, 0, &guest::StartupTable213_Copy3},
                           {addr::StartupTable213_Copy3_Fill, 0, &guest::StartupTable213_Copy3_Fill}, 0x83B4799Cu,
                           {0x84A8D110u, 0x84A8D12Au, 0x84A8D196u, 0x84A8D218u, 0x84A8D29Au}, kFiveBlocks));
  {
    std::vector<Block> blocks = {{0x820DAC30u, 318}, {0x820D1840u, 318}, {0x820D1828u, 18}, {0x820DAC04u, 38}};
    for (const uint32_t s : {0x820DAB48u, 0x820DAA88u, 0x820DA9C8u, 0x820DA908u}) blocks.push_back({s, 186});
    for (const uint32_t s : {0x820D16B0u, 0x820DA790u, 0x820D1538u, 0x820DA618u}) blocks.push_back({s, 374});
    for (const uint32_t s : {0x820D1318u, 0x820D10F8u, 0x820D0ED8u, 0x820DA3F8u}) blocks.push_back({s, 542});
    const std::vector<uint32_t> at = Laid(0x84A8BD20u, blocks);
    // These four checks pin the start of each group of equal lengths and the last block. The first
    // four blocks take 318 + 318 + 18 + 38 = 692 bytes, 0x2B4, so the 186-byte group starts at
    // 0x84A8BD20 + 0x2B4 = 0x84A8BFD4.
    EXPECT_EQ(at[4], 0x84A8BFD4u);
    EXPECT_EQ(at[8], 0x84A8C2BCu);
    EXPECT_EQ(at[12], 0x84A8C894u);
    EXPECT_EQ(at[15], 0x84A8CEEEu);
    cases.push_back(CopyCase("table 213, sixteen blocks", {addr::StartupTable213_Copy4, 0, &guest::StartupTable213_Copy4},
                             {addr::StartupTable213_Copy4_Fill, 0, &guest::StartupTable213_Copy4_Fill}, 0x83B479B0u, at,
                             blocks));
  }
  cases.push_back(StubbedFillerCase<Fill213Copy6>("table 213, two blocks",
                                                  {addr::StartupTable213_Copy6, 0, &guest::StartupTable213_Copy6},
                                                  addr::StartupTable213_Copy6_Fill,
                                                  {{0x820D1C04u, 28}, {0x820D1BC8u, 58}}));
  cases.push_back(StubbedFillerCase<Fill215Copy2>("table 215, one block",
                                                  {addr::StartupTable215_Copy2, 0, &guest::StartupTable215_Copy2},
                                                  addr::StartupTable215_Copy2_Fill, {{0x820D2080u, 202}}));

  cases.push_back(FillCase("table 203", {addr::StartupTable203_Fill1, 0, &guest::StartupTable203_Fill1}, 0x83B44DD8u,
                           {0x84A79510u, 0x84A79518u, 0x84A79534u, 0x84A79658u}));
  // The entry names 8 bytes that no routine of the tree writes; it is stored all the same.
  cases.push_back(FillCase("table 204", {addr::StartupTable204_Fill1, 0, &guest::StartupTable204_Fill1}, 0x83B44F94u,
                           {0x84A7B928u}));
  cases.push_back(FillCase("table 205", {addr::StartupTable205_Fill1, 0, &guest::StartupTable205_Fill1}, 0x83B44FC0u,
                           {0x84A7BB50u, 0x84A7BB54u, 0x84A7BB70u}));
  {
    std::vector<uint32_t> e = {0x84A7E178u};
    // Entry 0 is followed by a 24-byte step, the later entries by 28 each, so entry 11 is
    // 0x84A7E190 + 280.
    for (uint32_t k = 1; k <= 11; ++k) e.push_back(0x84A7E190u + 28 * (k - 1));
    EXPECT_EQ(e.back(), 0x84A7E2A8u);
    cases.push_back(FillCase("table 207", {addr::StartupTable207_Fill1, 0, &guest::StartupTable207_Fill1}, 0x83B45A24u, e));
  }
  {
    // Thirty-five entries in three even stretches: 1 to 16 and 18 to 25 step by 28, 27 to 34 by
    // 52. Entries 0, 17 and 26 stand alone, with 32, 18 and 16 bytes before the next entry. The
    // checks below pin the last entry of each stretch.
    std::vector<uint32_t> e = {0x84A823A8u};
    for (uint32_t k = 1; k <= 16; ++k) e.push_back(0x84A823C8u + 28 * (k - 1));
    e.push_back(0x84A82588u);
    for (uint32_t k = 18; k <= 25; ++k) e.push_back(0x84A8259Au + 28 * (k - 18));
    e.push_back(0x84A8267Au);
    for (uint32_t k = 27; k <= 34; ++k) e.push_back(0x84A8268Au + 52 * (k - 27));
    EXPECT_EQ(e[16], 0x84A8256Cu);
    EXPECT_EQ(e[25], 0x84A8265Eu);
    EXPECT_EQ(e[34], 0x84A827F6u);
    cases.push_back(FillCase("table 209", {addr::StartupTable209_Fill1, 0, &guest::StartupTable209_Fill1}, 0x83B4652Cu, e));
  }
  cases.push_back(FillCase("table 212", {addr::StartupTable212_Fill1, 0, &guest::StartupTable212_Fill1}, 0x83B477B4u,
                           {0x84A8A850u, 0x84A8A86Cu, 0x84A8A874u, 0x84A8A890u, 0x84A8A8ACu, 0x84A8A8C4u, 0x84A8A8E0u,
                            0x84A8A8FCu, 0x84A8A918u, 0x84A8A91Cu, 0x84A8A934u, 0x84A8A94Cu, 0x84A8A968u, 0x84A8A984u,
                            0x84A8A9A0u}));
  // These five entries end at 0x83B477AC, where the two-block table starts, and that one ends at
  // 0x83B477B4, where the table filled in the case above starts.
  cases.push_back(FillCase("table 212, sixth child's blocks",
                           {addr::StartupTable212_Copy6_Fill, 0, &guest::StartupTable212_Copy6_Fill}, 0x83B47798u,
                           {0x84A8AA50u, 0x84A8AAF4u, 0x84A8AB98u, 0x84A8AC2Eu, 0x84A8ACC4u}));
  cases.push_back(FillCase("table 214", {addr::StartupTable214_Fill1, 0, &guest::StartupTable214_Fill1}, 0x83B48748u,
                           {0x84A8D738u, 0x84A8D744u, 0x84A8D808u, 0x84A8D824u, 0x84A8D840u, 0x84A8D874u}));
  return cases;
}

class Group9ChildrenTest : public UnitTest {};

TEST_F(Group9ChildrenTest, EachFillsItsTableAndCopiesItsBlocks) {
  // The cases are built inside the test body, so the checks in Cases count towards this test. All
  // cases share the one test, and the trace is what names the failing one.
  for (const UnitCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    RunCase(c);
  }
}

}  // namespace group9_children_test
