// The block-pool builders of the units at places 189 to 202 and of the mixed and set animation units: each
// fills its table first, then copies every block whole from its template to the address its table holds
// (2-byte blocks a byte at a time from the shared 2-byte template), and writes nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "guest/data_tables/group7/block_pools.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/group7/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;

// The shared source of the 2-byte blocks, which are filled without a call to the memory copy.
constexpr uint32_t kTwoByteTemplate = 0x820BCE48u;

// Spells out runs of a size and a count: {22, 3}, {18, 2} becomes 22, 22, 22, 18, 18.
std::vector<uint32_t> Sizes(std::initializer_list<std::pair<uint32_t, uint32_t>> runs) {
  std::vector<uint32_t> out;
  for (const auto& [size, count] : runs) out.insert(out.end(), count, size);
  return out;
}

// Templates walking downward from block 0's: block k + 1's lies `gap(size of block k + 1)` below block k's.
template <typename Gap>
std::vector<uint32_t> Below(uint32_t first, const std::vector<uint32_t>& sizes, Gap gap) {
  std::vector<uint32_t> out = {first};
  // The step down uses the size of the block being added, not of the one before, since its
  // template has to fit below. In Unit189, block 3 is the first of 18 bytes, so it lies 20 below
  // block 2: 0x820CCAFC - 20 = 0x820CCAE8. The index is passed too, for rules with an exception at
  // one block.
  for (size_t k = 1; k < sizes.size(); ++k) out.push_back(out.back() - gap(sizes[k], k));
  return out;
}

// Pool addresses are not stored, because the blocks touch and can be added up from `pool` and
// `sizes`. The sizes and sources must be equally long, as both are read with the same index.
struct BuilderCase {
  const char* name;
  uint32_t builder;
  uint32_t table;
  uint32_t pool;
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> sources;
};

std::vector<BuilderCase> Cases() {
  std::vector<BuilderCase> c;
  {
    const auto s = Sizes({{22, 3}, {18, 3}, {22, 3}, {18, 2}});
    c.push_back({"Unit189", addr::Unit189_CopyBlocks, 0x83B41E14u, 0x84A73A70u, s,
                 Below(0x820CCB2Cu, s, [](uint32_t size, size_t) { return size == 22 ? 24u : 20u; })});
  }
  {
    const auto s = Sizes({{90, 6}, {14, 7}});
    c.push_back({"Unit191", addr::Unit191_CopyBlocks, 0x83B42A4Cu, 0x84A74FC0u, s,
                 Below(0x820CCFB8u, s, [](uint32_t size, size_t) { return size == 90 ? 96u : 16u; })});
  }
  {
    const auto s = Sizes({{14, 9}, {10, 3}, {8, 3}, {10, 3}, {8, 2}});
    // Block 14 breaks the walk. Its step of 0 repeats block 13's address, 0x820CD3E8, as a
    // placeholder, so that block 15 lands 12 lower at 0x820CD3DC. The placeholder is then replaced
    // by the separate template of block 14.
    auto src = Below(0x820CD49Cu, s, [](uint32_t size, size_t k) {
      if (k == 14) return 0u;
      return size == 14 ? 16u : (size == 10 ? 12u : 8u);
    });
    src[14] = 0x820CE074u;  // block 15's template goes on 12 bytes below block 13's
    c.push_back({"Unit193", addr::Unit193_CopyBlocks3, 0x83B42D4Cu, 0x84A75D38u, s, src});
  }
  {
    const auto s = Sizes({{126, 6}, {18, 3}, {30, 8}, {48, 2}, {66, 2}});
    c.push_back({"Unit202", addr::Unit202_CopyBlocks, 0x83B44914u, 0x84A78FE8u, s,
                 Below(0x820CEF10u, s, [](uint32_t size, size_t k) {
                   // The two blocks of 66 differ: block 19 steps down by 68, the size rounded up
                   // to four bytes, but block 20 by 72.
                   if (size == 66) return k == 19 ? 68u : 72u;
                   return size == 126 ? 128u : (size == 18 ? 20u : (size == 30 ? 32u : 48u));
                 })});
  }
  c.push_back({"mix ex-blocks",
               addr::PoolObjAnimMix_CopyExBlocks,
               0x83B43994u,
               0x84A774D0u,
               Sizes({{42, 3}}),
               {0x820CE158u, 0x820CE12Cu, 0x820CE100u}});
  c.push_back({"set wide blocks",
               addr::PoolObjAnimSet_CopyWideBlocks,
               0x83B43C58u,
               0x84A77980u,
               Sizes({{102, 4}}),
               {0x820CE418u, 0x820CE3B0u, 0x820CE348u, 0x820CE2E0u}});
  {
    const auto s = Sizes({{12, 7}, {24, 3}, {10, 4}, {22, 8}});
    c.push_back({"set blocks", addr::PoolObjAnimSet_CopyBlocks, 0x83B43C68u, 0x84A77808u, s,
                 Below(0x820CE600u, s, [](uint32_t size, size_t) { return (size + 3) / 4 * 4; })});
  }
  return c;
}

class Group7BlockBuildersTest : public StartupUnitTest {};

TEST_F(Group7BlockBuildersTest, EachBlockIsCopiedWholeToItsTableEntry) {
  InstallTable(guest::routine_lists::data_tables_group6);
  InstallTable(guest::routine_lists::data_tables_group7);
  StubMemoryCopy(addr::Console_memcpy);
  LayReadOnly();
  for (const BuilderCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    uint32_t pool_size = 0;
    for (const uint32_t s : c.sizes) pool_size += s;
    // Taken anew for each case, so the tables and pools filled by earlier cases count as the
    // starting state.
    const auto before = Snapshot();
    CallGuest(c.builder);
    // The builder must come back with the link register it was called with.
    EXPECT_EQ(ctx().lr, kTestReturn);
    std::vector<CopyCall> expected;
    uint32_t at = c.pool;
    for (size_t k = 0; k < c.sizes.size(); ++k) {
      EXPECT_EQ(U32(c.table + 4 * uint32_t(k)), at) << k;
      if (c.sizes[k] == 2) {
        ExpectCopy(at, kTwoByteTemplate, 2);
      } else {
        ExpectCopy(at, c.sources[k], c.sizes[k]);
        expected.push_back({at, c.sources[k], c.sizes[k]});
      }
      at += c.sizes[k];
    }
    // Comparing whole lists fixes the order of the copies as well as their number. The count of
    // calls on the next line then shows that the builder called nothing else.
    EXPECT_EQ(CopiesTo(addr::Console_memcpy), expected);
    EXPECT_EQ(Calls().size(), expected.size());
    // These ranges are a start and a length, not a start and an end. The stack is allowed because
    // the builder runs as a guest routine there.
    const auto changes = before.ChangesOutside(
        {{c.table, 4 * uint32_t(c.sizes.size())}, {c.pool, pool_size}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    // A second run fills the table and copies every block again, to the same bytes.
    const auto after = Snapshot();
    CallGuest(c.builder);
    EXPECT_TRUE(after.Changes().empty());
    // The calls were not cleared between the two runs, so the count doubles.
    EXPECT_EQ(CopiesTo(addr::Console_memcpy).size(), 2 * expected.size());
  }
}

// The templates' places the rules give at their far ends.
TEST_F(Group7BlockBuildersTest, TemplateRulesReachTheirLastBlocks) {
  // The walk adds up its steps, so a wrong step anywhere also shows in the last address. For
  // Unit189 the ten steps are five of 24 and five of 20, 220 in all, and 0x820CCB2C - 220 =
  // 0x820CCA50.
  for (const BuilderCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    if (name == "Unit189") EXPECT_EQ(c.sources[10], 0x820CCA50u);
    if (name == "Unit191") EXPECT_EQ(c.sources[12], 0x820CCD68u);
    if (name == "Unit193") {
      EXPECT_EQ(c.sources[15], c.sources[13] - 12);
      EXPECT_EQ(c.sources[19], 0x820CD3B4u);
    }
    if (name == "Unit202") EXPECT_EQ(c.sources[20], 0x820CEA68u);
  }
}

}  // namespace

// The builders whose templates the executable places, run on synthetic template addresses: each block at
// its table entry, the 2-byte blocks from the shared template, nothing else written.
TEST_F(Group7BlockBuildersTest, BuildersOnGivenTemplates) {
  namespace pools = guest::block_pools;
  InstallTable(guest::routine_lists::data_tables_group6);
  InstallTable(guest::routine_lists::data_tables_group7);
  StubMemoryCopy(addr::Console_memcpy);
  LayReadOnly();
  // `templates` can be smaller than `blocks`: the loop blocks take 26 templates for 28 blocks
  // because two are 2-byte blocks, and Unit194 takes 12 for 16 because four blocks repeat a
  // template.
  struct Member {
    const char* name;
    guest::block_pools::BlockPool (*layout)(std::span<const uint32_t>);
    uint32_t templates, table, blocks, pool_size;
  };
  const Member members[] = {
      {"Unit190 blocks 3", &pools::Unit190Blocks3, 9, 0x83B41FB8u, 9, 182},
      {"loop blocks", &pools::LoopBlocks, 26, 0x83B42BFCu, 28, 558},
      {"Unit194 blocks 3", &pools::Unit194Blocks3, 12, 0x83B43360u, 16, 352},
      {"mix blocks", &pools::MixBlocks, 21, 0x83B439A0u, 23, 528},
      {"Unit198 blocks 2", &pools::Unit198Blocks2, 5, 0x83B44280u, 6, 62},
      {"Unit199 blocks", &pools::Unit199Blocks, 38, 0x83B443C4u, 40, 832},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    std::vector<uint32_t> templates;
    // Templates 0x100 apart keep the sources distinct, so a block filled from its neighbour's
    // template does not pass.
    for (uint32_t i = 0; i < m.templates; ++i) templates.push_back(0x820C4000u + 0x100 * i);
    const guest::block_pools::BlockPool pool = m.layout(templates);
    // Must stop the test on a mismatch, since the loop below reads the blocks by index up to this
    // count.
    ASSERT_EQ(pool.blocks.size(), m.blocks);
    ClearCalls();
    const auto before = Snapshot();
    // Called directly with the context and memory, not through a guest address.
    pools::Copy(ctx(), base(), pool);
    uint32_t copies = 0;
    for (uint32_t k = 0; k < m.blocks; ++k) {
      const guest::InitItem& block = pool.blocks[k];
      EXPECT_EQ(U32(m.table + 4 * k), block.address) << k;
      if (block.length == 2) {
        ExpectCopy(block.address, kTwoByteTemplate, 2);
      } else {
        ExpectCopy(block.address, block.source, block.length);
        ++copies;
      }
    }
    // The expected addresses come from the layout under test, so this total is the separate check
    // on them. For Unit198 it is 2 + 5 * 12 = 62.
    EXPECT_EQ(pool.blocks.back().address + pool.blocks.back().length - pool.blocks.front().address, m.pool_size);
    EXPECT_EQ(CopiesTo(addr::Console_memcpy).size(), copies);
    // Unlike the test of the guest builders, this one allows no stack range.
    const auto changes = before.ChangesOutside({{m.table, 4 * m.blocks}, {pool.blocks.front().address, m.pool_size}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
  // Unit194's two repeated pairs hold the bytes of the blocks they copy.
  const auto unit194 = pools::Unit194Blocks3(std::vector<uint32_t>(12, 0x820C8000u));
  std::vector<uint32_t> sources;
  // Small numbers stand in for addresses, since only the choice of template matters and nothing is
  // copied. The result shows that blocks 6 and 7 repeat 5 and 4, and blocks 14 and 15 repeat 13
  // and 12, each pair in reverse.
  const std::vector<uint32_t> own = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (const guest::InitItem& block : pools::Unit194Blocks3(own).blocks) sources.push_back(block.source);
  EXPECT_EQ(sources, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 11, 12, 12, 11}));
  EXPECT_EQ(unit194.blocks[15].address, 0x84A7684Au);
}
