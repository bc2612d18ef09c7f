// The sixth start-up group's fillers and block-copy builders, each run on its own: a copy builder's filler
// runs as itself behind a recording stub, and the case checks the table against the addresses the blocks
// were given, each block's bytes and its copy call, and that nothing past the run was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/init_pair.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group10/units.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group10_children_test {

using namespace data_tables_test;
namespace addr = guest::addr;

// One block to copy: the guest address it is read from and its length in bytes. Destinations live
// in a separate list, so one set of blocks can serve two runs, as the forty items do for tables
// 239 and 244.
struct Block {
  uint32_t source;
  uint32_t size;
};

// A copy builder with its filler: the blocks go to `at`, the addresses the filler must store.
UnitCase CopyCase(const char* name, Routine copy, Routine fill, uint32_t table, const std::vector<uint32_t>& at,
                  const std::vector<Block>& blocks) {
  // The initializers are positional: name, routine under test, routines it calls, expected calls,
  // expected tables, then three lists left empty here. The filler is given twice, once as a
  // routine to install and once as the first expected call; AddBlock then extends the case block
  // by block.
  UnitCase c{name, copy, {fill}, {fill.a}, {{table, at}}, {}, {}, {}};
  // The loop indexes both lists with the same k, so they must be equally long. An ASSERT macro
  // would not compile here, because it returns without a value and this function returns a
  // UnitCase.
  EXPECT_EQ(at.size(), blocks.size());
  for (size_t k = 0; k < blocks.size(); ++k) AddBlock(c, at[k], blocks[k].source, blocks[k].size);
  return c;
}

// The filler is itself the routine under test, so no further routines and no calls are expected,
// and the table's entries are the whole result to compare.
UnitCase FillCase(const char* name, Routine fill, uint32_t table, const std::vector<uint32_t>& entries) {
  return {name, fill, {}, {}, {{table, entries}}, {}, {}, {}};
}

// Packed addresses of blocks of the sizes given, each on an even address.
std::vector<uint32_t> Laid(uint32_t start, const std::vector<Block>& blocks) {
  // The result has one address per block, the first being `start` itself; an empty list gives an
  // empty result.
  std::vector<uint32_t> at;
  for (const Block& b : blocks) {
    at.push_back(start);
    // The lowest bit of the size is the padding: 17 bytes advance the address by 18, while 12
    // bytes advance it by 12. The addresses stay even only if `start` is even.
    start += b.size + (b.size & 1);
  }
  return at;
}

// The order is part of the data, since an item's position decides both its table entry and its
// destination. Some sources repeat, for example items 7 and 15 both read the 2 bytes at
// 0x820BCE48, and each repeat still gets a destination of its own.
std::vector<Block> FortyItems() {
  return {{0x820D7CF4u, 40}, {0x820D7CCCu, 40}, {0x820D5E54u, 40}, {0x820CCCE0u, 40}, {0x820CCCB8u, 40},
          {0x820CCC78u, 62}, {0x820CCC38u, 62}, {0x820BCE48u, 2},  {0x820D5E44u, 14}, {0x820D5E30u, 18},
          {0x820CCC20u, 24}, {0x820CE93Cu, 18}, {0x820D5E18u, 24}, {0x820CE924u, 24}, {0x820CE90Cu, 24},
          {0x820BCE48u, 2},  {0x820CCC10u, 14}, {0x820D5E04u, 18}, {0x820D7CB4u, 24}, {0x820CE8F8u, 18},
          {0x820D5DECu, 24}, {0x820D5DD4u, 24}, {0x820CE8E0u, 24}, {0x820CE8CCu, 20}, {0x820CE8C0u, 12},
          {0x820CCC04u, 12}, {0x820CCBF8u, 12}, {0x820CCC04u, 12}, {0x820CCBECu, 12}, {0x820D5DC8u, 12},
          {0x820CE8B4u, 12}, {0x820D5DC8u, 12}, {0x820CE8A8u, 12}, {0x820CE89Cu, 12}, {0x820CE890u, 12},
          {0x820CE89Cu, 12}, {0x820CCBE0u, 12}, {0x820D5DBCu, 12}, {0x820D7CA8u, 12}, {0x820CE884u, 12}};
}

// Appends to the caller's list. Each scope below holds the data of one table's run, and the sums
// checked there guard the typed sizes: a wrong size shifts the later addresses computed by Laid.
void MoreCases(std::vector<UnitCase>& cases) {
  {
    // Block 6 covers 17 bytes from 0x84ABB22C to 0x84ABB23C and block 7 starts at 0x84ABB23E,
    // which leaves 0x84ABB23D untouched. The root of table 234 uses blocks 0 and 1 of this run.
    const std::vector<Block> blocks = {
        {0x820D5410u, 24}, {0x820DF244u, 40}, {0x820DF1D0u, 114}, {0x820DF158u, 114}, {0x820DF14Cu, 12},
        {0x820DF140u, 12}, {0x820DF12Cu, 17}, {0x820DF118u, 17},  {0x820DF104u, 17},  {0x820DF0F0u, 17},
        {0x820DF0DCu, 17}, {0x820D53FCu, 17}, {0x820D53E8u, 17},  {0x820D53D4u, 17},  {0x820D53C0u, 17},
        {0x820DF0C8u, 17}};
    // The byte after each 17-byte block is left as it is: the case lets nothing write there.
    cases.push_back(CopyCase("table 234, sixteen blocks", {addr::StartupTable234_Copy2, 0, &guest::StartupTable234_Copy2},
                             {addr::StartupTable234_Copy2_Fill, 0, &guest::StartupTable234_Copy2_Fill}, 0x83B4DC08u,
                             {0x84ABB0F0u, 0x84ABB108u, 0x84ABB130u, 0x84ABB1A2u, 0x84ABB214u, 0x84ABB220u,
                              0x84ABB22Cu, 0x84ABB23Eu, 0x84ABB250u, 0x84ABB262u, 0x84ABB274u, 0x84ABB286u,
                              0x84ABB298u, 0x84ABB2AAu, 0x84ABB2BCu, 0x84ABB2CEu},
                             blocks));
  }
  {
    // Both tables copy the same sources in the same order, so the two runs differ by a constant
    // 0x84AC8140 - 0x84AC3138 = 0x5008 in every address.
    const std::vector<Block> items = FortyItems();
    const std::vector<uint32_t> at239 = Laid(0x84AC3138u, items);
    const std::vector<uint32_t> at244 = Laid(0x84AC8140u, items);
    // These literals check Laid against known addresses. The seven items before item 7 take 5 * 40
    // + 2 * 62 = 324 = 0x144 bytes, and 0x84AC3138 + 0x144 = 0x84AC327C.
    EXPECT_EQ(at239[7], 0x84AC327Cu);
    EXPECT_EQ(at239[15], 0x84AC3310u);
    EXPECT_EQ(at239[39], 0x84AC346Cu);
    // The last item is 12 bytes long, so its address plus 12 is the end of the run; 832 is the sum
    // of the forty sizes.
    EXPECT_EQ(at239[39] + 12 - 0x84AC3138u, 832u);
    EXPECT_EQ(at244[7], 0x84AC8284u);
    EXPECT_EQ(at244[15], 0x84AC8318u);
    EXPECT_EQ(at244[39], 0x84AC8474u);
    cases.push_back(CopyCase("table 239, forty items", {addr::StartupTable239_Copy2, 0, &guest::StartupTable239_Copy2},
                             {addr::StartupTable239_Copy2_Fill, 0, &guest::StartupTable239_Copy2_Fill}, 0x83B4E974u,
                             at239, items));
    cases.push_back(CopyCase("table 244, the same forty items",
                             {addr::StartupTable244_Copy2, 0, &guest::StartupTable244_Copy2},
                             {addr::StartupTable244_Copy2_Fill, 0, &guest::StartupTable244_Copy2_Fill}, 0x83B4FDA0u,
                             at244, items));
  }
  {
    // This table starts at 0x83B4EA14, directly after the forty 4-byte entries from 0x83B4E974. A
    // filler that stored one entry too many there would overwrite the first entry here.
    const std::vector<Block> blocks = {
        {0x820D5F80u, 100}, {0x820D5F6Cu, 14}, {0x820D5F5Cu, 14}, {0x820D5F4Cu, 14}, {0x820D5F3Cu, 14}, {0x820D5F2Cu, 14},
        {0x820D5F1Cu, 14},  {0x820D5F08u, 18}, {0x820D5EF8u, 14}, {0x820D5EE4u, 18}, {0x820D5ED4u, 14}, {0x820D5EC0u, 18},
        {0x820D5EB4u, 12},  {0x820D5EA0u, 18}, {0x820D5E88u, 22}, {0x820D5E7Cu, 12}};
    const std::vector<uint32_t> at = Laid(0x84AC2FE8u, blocks);
    EXPECT_EQ(at.back(), 0x84AC3126u);
    // The run ends at 0x84AC3132, 6 bytes before the forty-item run of the same table group starts
    // at 0x84AC3138.
    EXPECT_EQ(at.back() + 12 - 0x84AC2FE8u, 330u);
    cases.push_back(CopyCase("table 239, sixteen blocks", {addr::StartupTable239_Copy3, 0, &guest::StartupTable239_Copy3},
                             {addr::StartupTable239_Copy3_Fill, 0, &guest::StartupTable239_Copy3_Fill}, 0x83B4EA14u, at,
                             blocks));
  }
  {
    // Three larger blocks come first, then twenty of 12 bytes. The last starts at 112 + 19 * 12 =
    // 340 = 0x154 bytes into the run, and its end, 0x84AC2FE8, is where the sixteen-block run
    // above begins.
    std::vector<Block> blocks = {{0x820D6064u, 22}, {0x820D969Cu, 36}, {0x820D602Cu, 54}};
    const uint32_t repeated[5] = {0x820D6014u, 0x820D9690u, 0x820D9678u, 0x820D6020u, 0x820D9684u};
    // The five sources are taken as a whole group twice, so block 3 and block 8 share a source,
    // not blocks 3 and 4. The copies are separate blocks at separate addresses.
    for (int round = 0; round < 2; ++round) {
      for (const uint32_t s : repeated) blocks.push_back({s, 12});
    }
    for (const uint32_t s : {0x820D6008u, 0x820D5FFCu, 0x820D966Cu, 0x820D9660u, 0x820D9654u, 0x820D9648u, 0x820D963Cu,
                             0x820D5FF0u, 0x820D9630u, 0x820D5FE4u}) {
      blocks.push_back({s, 12});
    }
    const std::vector<uint32_t> at = Laid(0x84AC2E88u, blocks);
    EXPECT_EQ(at.back(), 0x84AC2FDCu);
    cases.push_back(CopyCase("table 239, twenty-three blocks",
                             {addr::StartupTable239_Copy4, 0, &guest::StartupTable239_Copy4},
                             {addr::StartupTable239_Copy4_Fill, 0, &guest::StartupTable239_Copy4_Fill}, 0x83B4EA54u, at,
                             blocks));
  }
  {
    const std::vector<Block> blocks = {{0x820D6230u, 150}, {0x820D6198u, 150}, {0x820D6100u, 150}, {0x820D60D0u, 46},
                                       {0x820D60BCu, 18},  {0x820D60ACu, 14},  {0x820D607Cu, 46}};
    // The six blocks before the last add up to 3 * 150 + 46 + 18 + 14 = 528 = 0x210 bytes, which
    // gives the address checked next.
    const std::vector<uint32_t> at = Laid(0x84AC2C48u, blocks);
    EXPECT_EQ(at.back(), 0x84AC2E58u);
    cases.push_back(CopyCase("table 239, seven blocks", {addr::StartupTable239_Copy5, 0, &guest::StartupTable239_Copy5},
                             {addr::StartupTable239_Copy5_Fill, 0, &guest::StartupTable239_Copy5_Fill}, 0x83B4EAB0u, at,
                             blocks));
  }
  {
    std::vector<Block> blocks;
    // Sources step down by 72 but 70 bytes are copied, so the 2 bytes after each source block are
    // not part of the copy. Destinations step up by exactly 70 and lie end to end.
    for (uint32_t k = 0; k < 7; ++k) blocks.push_back({0x820D72F0u - 72 * k, 70});
    std::vector<uint32_t> at;
    for (uint32_t k = 0; k < 7; ++k) at.push_back(0x84AC63A0u + 70 * k);
    cases.push_back(CopyCase("table 241, seven blocks", {addr::StartupTable241_Copy2, 0, &guest::StartupTable241_Copy2},
                             {addr::StartupTable241_Copy2_Fill, 0, &guest::StartupTable241_Copy2_Fill}, 0x83B4F670u, at,
                             blocks));
  }
  {
    const std::vector<Block> blocks = {{0x820D7414u, 18}, {0x820D7400u, 18}, {0x820D73ECu, 18}, {0x820D73D0u, 26},
                                       {0x820D73B4u, 26}, {0x820D73A0u, 18}, {0x820D738Cu, 18}, {0x820D7378u, 18},
                                       {0x820D7358u, 30}, {0x820D7338u, 30}};
    const std::vector<uint32_t> at = {0x84AC62C0u, 0x84AC62D2u, 0x84AC62E4u, 0x84AC62F6u, 0x84AC6310u,
                                      0x84AC632Au, 0x84AC633Cu, 0x84AC634Eu, 0x84AC6360u, 0x84AC637Eu};
    // Its filler names block 0 a second time, in entry 10.
    UnitCase c = CopyCase("table 241, ten blocks", {addr::StartupTable241_Copy3, 0, &guest::StartupTable241_Copy3},
                          {addr::StartupTable241_Copy3_Fill, 0, &guest::StartupTable241_Copy3_Fill}, 0x83B4F68Cu, at,
                          blocks);
    // Added after CopyCase so that its length check and its copies still see ten blocks. The table
    // then has eleven entries, but block 0 is expected to be copied once.
    c.tables[0].second.push_back(0x84AC62C0u);
    cases.push_back(c);
  }
  {
    std::vector<Block> blocks;
    std::vector<uint32_t> at;
    // Same pattern as the seven blocks: sources go down by 32 for 30 copied bytes, destinations go
    // up by 30. The last block goes from 0x820D7428 to 0x84AC629E.
    for (uint32_t k = 0; k < 6; ++k) {
      blocks.push_back({0x820D74C8u - 32 * k, 30});
      at.push_back(0x84AC6208u + 30 * k);
    }
    cases.push_back(CopyCase("table 241, six blocks", {addr::StartupTable241_Copy4, 0, &guest::StartupTable241_Copy4},
                             {addr::StartupTable241_Copy4_Fill, 0, &guest::StartupTable241_Copy4_Fill}, 0x83B4F6B8u, at,
                             blocks));
  }
  {
    std::vector<Block> blocks = {{0x820D7B00u, 118}, {0x820D7A88u, 118}, {0x820D7A10u, 118},
                                 {0x820D79C0u, 76},  {0x820D7970u, 76},  {0x820D7920u, 76}};
    // Here k is the block's index in the whole list, hence the k - 6 in the address. The eight
    // sources step down by 56 for 54 copied bytes, ending at 0x820D7760 for k = 13.
    for (uint32_t k = 6; k <= 13; ++k) blocks.push_back({0x820D78E8u - 56 * (k - 6), 54});
    for (const Block b : {Block{0x820D7708u, 86}, Block{0x820D76B0u, 86}, Block{0x820D7658u, 86}, Block{0x820D75F8u, 90},
                          Block{0x820D7598u, 90}, Block{0x820D7538u, 90}, Block{0x820D7524u, 18}, Block{0x820D7510u, 18},
                          Block{0x820D74FCu, 18}, Block{0x820D74E8u, 18}}) {
      blocks.push_back(b);
    }
    const std::vector<uint32_t> at = Laid(0x84AC6B00u, blocks);
    EXPECT_EQ(at.back(), 0x84AC713Cu);
    // The total of all twenty-four sizes: 354 + 228 + 432 + 258 + 270 + 72 = 1614.
    EXPECT_EQ(at.back() + 18 - 0x84AC6B00u, 1614u);
    cases.push_back(CopyCase("table 243, twenty-four blocks",
                             {addr::StartupTable243_Copy2, 0, &guest::StartupTable243_Copy2},
                             {addr::StartupTable243_Copy2_Fill, 0, &guest::StartupTable243_Copy2_Fill}, 0x83B4F874u, at,
                             blocks));
  }
  // This and the next case run the filler alone. The matching copies are tested further down,
  // where the whole child runs from synthetic routine addresses.
  cases.push_back(FillCase("table 223, fourth child's blocks",
                           {addr::StartupTable223_Copy4_Fill, 0, &guest::StartupTable223_Copy4_Fill}, 0x83B4AD58u,
                           {0x84AA4088u, 0x84AA40CAu}));
  cases.push_back(FillCase("table 223, fifth child's blocks",
                           {addr::StartupTable223_Copy5_Fill, 0, &guest::StartupTable223_Copy5_Fill}, 0x83B4AD60u,
                           {0x84AA4064u, 0x84AA4076u}));
  // For the roots' items the case covers the stored addresses alone; no block is added, so the
  // contents at those addresses are not compared.
  cases.push_back(FillCase("table 224, the root's items", {addr::StartupTable224_Fill1, 0, &guest::StartupTable224_Fill1},
                           0x83B4B63Cu,
                           {0x84AA43B8u, 0x84AA441Cu, 0x84AA4444u, 0x84AA445Eu, 0x84AA446Cu, 0x84AA4484u, 0x84AA449Cu,
                            0x84AA44B4u, 0x84AA44CCu, 0x84AA44E8u, 0x84AA4500u}));
  {
    // Entries 2 to 17 step by 28; entries 18 to 33 by the lengths of the root's sixteen blocks.
    std::vector<uint32_t> e = {0x84AA8188u, 0x84AA81A8u};
    // The last step gives 0x84AA81CA + 28 * 15 = 0x84AA836E, and 28 more bytes lead to 0x84AA838A,
    // where the blocks begin.
    for (uint32_t i = 2; i <= 17; ++i) e.push_back(0x84AA81CAu + 28 * (i - 2));
    EXPECT_EQ(e.back(), 0x84AA836Eu);
    uint32_t at = 0x84AA838Au;
    // Each address is stored before its length is added, so after the loop `at` is one past the
    // last block.
    for (const uint32_t length : {18, 22, 22, 20, 18, 22, 22, 22, 20, 20, 22, 22, 20, 20, 22, 22}) {
      e.push_back(at);
      at += length;
    }
    // The sixteen lengths add up to 334 = 0x14E, so the last byte is 0x84AA838A + 0x14E - 1.
    EXPECT_EQ(at - 1, 0x84AA84D7u);
    cases.push_back(FillCase("table 225, the root's items", {addr::StartupTable225_Fill1, 0, &guest::StartupTable225_Fill1},
                             0x83B4B718u, e));
  }
  cases.push_back(FillCase("table 227, the root's items", {addr::StartupTable227_Fill1, 0, &guest::StartupTable227_Fill1},
                           0x83B4C228u,
                           {0x84AAC230u, 0x84AAC238u, 0x84AAC24Cu, 0x84AAC260u, 0x84AAC274u, 0x84AAC28Au, 0x84AAC2ACu,
                            0x84AAC2CEu, 0x84AAC2E6u, 0x84AAC2FEu}));
  // Entry 1 lies 14 bytes after entry 0, and from there the entries step by 28.
  cases.push_back(FillCase("table 238, the root's items", {addr::StartupTable238_Fill1, 0, &guest::StartupTable238_Fill1},
                           0x83B4E8B0u,
                           {0x84ABF2F0u, 0x84ABF2FEu, 0x84ABF31Au, 0x84ABF336u, 0x84ABF352u, 0x84ABF36Eu, 0x84ABF38Au}));
  // The steps are irregular, from 28 up to 236 bytes, so the addresses are written out instead of
  // computed.
  cases.push_back(FillCase("table 243, the root's items", {addr::StartupTable243_Fill1, 0, &guest::StartupTable243_Fill1},
                           0x83B4F928u,
                           {0x84AC65A8u, 0x84AC65C4u, 0x84AC65E8u, 0x84AC660Cu, 0x84AC6630u, 0x84AC6654u, 0x84AC6678u,
                            0x84AC66CCu, 0x84AC66F0u, 0x84AC6734u, 0x84AC6778u, 0x84AC6864u, 0x84AC68C8u, 0x84AC690Cu,
                            0x84AC6950u}));
}

std::vector<UnitCase> Cases() {
  std::vector<UnitCase> cases;
  // The destinations lie end to end: 0x84AB18A0 + 234 = 0x84AB198A, and so on for all nine blocks.
  cases.push_back(CopyCase("table 229, nine blocks",
                           {addr::StartupTable229_Copy2, 0, &guest::StartupTable229_Copy2},
                           {addr::StartupTable229_Copy2_Fill, 0, &guest::StartupTable229_Copy2_Fill}, 0x83B4C788u,
                           {0x84AB18A0u, 0x84AB198Au, 0x84AB19A8u, 0x84AB19F8u, 0x84AB1A48u, 0x84AB1A90u, 0x84AB1AAAu,
                            0x84AB1AC4u, 0x84AB1AD0u},
                           {{0x820DDF00u, 234},
                            {0x820D4344u, 30},
                            {0x820CEA18u, 80},
                            {0x820DDEB0u, 80},
                            {0x820DDE68u, 72},
                            {0x820DDE48u, 26},
                            {0x820DE538u, 26},
                            {0x820DDE3Cu, 12},
                            {0x820D4310u, 50}}));
  // Entries 4 and 5 are 840 bytes apart while their neighbours are 26 or 28 apart, so this table
  // cannot be written as one arithmetic run.
  cases.push_back(FillCase("table 229, the root's items", {addr::StartupTable229_Fill1, 0, &guest::StartupTable229_Fill1},
                           0x83B4C9B8u,
                           {0x84AAF240u, 0x84AAF25Cu, 0x84AAF278u, 0x84AAF294u, 0x84AAF2AEu, 0x84AAF5F6u, 0x84AAF612u,
                            0x84AAF62Eu}));
  MoreCases(cases);
  return cases;
}

// Adds nothing to UnitTest; it names the suite that both tests here belong to.
class Group10ChildrenTest : public UnitTest {};

TEST_F(Group10ChildrenTest, EachFillsItsTableAndCopiesItsBlocks) {
  // The cases are built inside the test body, so a failed check in their builders counts against
  // this test. The trace then names the case in whatever RunCase reports.
  for (const UnitCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    RunCase(c);
  }
}

}  // namespace group10_children_test

namespace group10_children_test {

// Table 223's children that no list places, run on the engine from synthetic places: the second copy
// builder's 23 items (the 2-byte constant twice) fill exactly the 528 bytes from 0x84AA4190, and the
// fourth and fifth leave the 6 bytes between their runs alone.
constexpr uint32_t kSyntheticCopy = 0x8371A000u;
// The test installs ChildFiller at this address and expects the call there, and ChildCopy passes
// the same address on, so the three uses must agree.
constexpr uint32_t kSyntheticFiller = 0x8371A100u;

// The routines are plain function pointers and cannot capture the child they work on, so it is
// handed over here. It must be set before RunCase, as both routines dereference it without a
// check.
const guest::data_tables::Table223Child* g_child = nullptr;

void ChildFiller(vela::PPCContext&, uint8_t* base) {
  guest::data_tables::FillRun(base, g_child->table, g_child->start, g_child->blocks);
}
// Uses the same start and block list as ChildFiller, so the table entries and the copies derive
// from one description of the run.
void ChildCopy(vela::PPCContext& ctx, uint8_t* base) {
  guest::data_tables::RunCopyBuilder(ctx, base, {kSyntheticCopy, kSyntheticFiller, g_child->start, g_child->blocks});
}

TEST_F(Group10ChildrenTest, TheChildrenOfTable223WithoutPlacesLayTheirRunsOut) {
  // Only the addresses in `at` are written by hand. Table, sources and lengths are read from the
  // child itself, so this test checks the layout and not those values.
  struct Expected {
    const guest::data_tables::Table223Child& child;
    std::vector<uint32_t> at;
  };
  // The 2-byte items are at 0x84AA4230 and 0x84AA4232. Seven addresses are listed and sixteen
  // 12-byte items follow, which makes the 23.
  std::vector<uint32_t> copy2 = {0x84AA4190u, 0x84AA41FEu, 0x84AA421Eu, 0x84AA4230u, 0x84AA4232u, 0x84AA4234u, 0x84AA428Au};
  for (uint32_t k = 0; k < 16; ++k) copy2.push_back(0x84AA42E0u + 12 * k);
  const Expected cases[] = {{guest::data_tables::Table223Copy2(), copy2},
                            {guest::data_tables::Table223Copy4(), {0x84AA4088u, 0x84AA40CAu}},
                            {guest::data_tables::Table223Copy5(), {0x84AA4064u, 0x84AA4076u}}};
  for (const Expected& e : cases) {
    g_child = &e.child;
    UnitCase c{"table 223 child", {kSyntheticCopy, 0, &ChildCopy}, {{kSyntheticFiller, 0, &ChildFiller}},
               {kSyntheticFiller}, {{e.child.table, e.at}}, {}, {}, {}};
    // The loop indexes both lists, so a mismatch has to stop the test here.
    ASSERT_EQ(e.at.size(), e.child.blocks.size());
    for (size_t k = 0; k < e.at.size(); ++k) AddBlock(c, e.at[k], e.child.blocks[k].source, e.child.blocks[k].length);
    SCOPED_TRACE(testing::Message() << std::hex << "run at 0x" << e.child.start);
    RunCase(c);
  }
  EXPECT_EQ(copy2.back() + 12 - 0x84AA4190u, 528u);
  ClearCalls();
  // The root's entries have no case of their own: they are stored through the shared fill routine
  // and read back below.
  const std::span<const uint32_t> entries = guest::data_tables::Table223Fill1Entries();
  guest::InitPair_FillTable(base(), guest::data_tables::kTable223Fill1Table, entries);
  const uint32_t expected[9] = {0x84AA3F70u, 0x84AA3F80u, 0x84AA3F9Cu, 0x84AA3FB8u, 0x84AA3FD4u,
                                0x84AA3FF0u, 0x84AA400Cu, 0x84AA4028u, 0x84AA4044u};
  // The table address is spelled out instead of using kTable223Fill1Table, so a wrong constant
  // fails as well.
  for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(U32(0x83B4AD6Cu + 4 * k), expected[k]) << k;
}

}  // namespace group10_children_test
