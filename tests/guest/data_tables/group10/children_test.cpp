// The sixth start-up group's fillers and block-copy builders, each run on its own: a copy builder's filler
// runs as itself behind a recording stub, and the case checks the table against the addresses the blocks
// were given, each block's bytes and its copy call, and that nothing past the run was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group10_children_test {

using namespace data_tables_test;
namespace addr = guest::addr;

struct Block {
  uint32_t source;
  uint32_t size;
};

// A copy builder with its filler: the blocks go to `at`, the addresses the filler must store.
UnitCase CopyCase(const char* name, Routine copy, Routine fill, uint32_t table, const std::vector<uint32_t>& at,
                  const std::vector<Block>& blocks) {
  UnitCase c{name, copy, {fill}, {fill.a}, {{table, at}}, {}, {}, {}};
  EXPECT_EQ(at.size(), blocks.size());
  for (size_t k = 0; k < blocks.size(); ++k) AddBlock(c, at[k], blocks[k].source, blocks[k].size);
  return c;
}

UnitCase FillCase(const char* name, Routine fill, uint32_t table, const std::vector<uint32_t>& entries) {
  return {name, fill, {}, {}, {{table, entries}}, {}, {}, {}};
}

std::vector<UnitCase> Cases() {
  std::vector<UnitCase> cases;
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
  cases.push_back(FillCase("table 229, the root's items", {addr::StartupTable229_Fill1, 0, &guest::StartupTable229_Fill1},
                           0x83B4C9B8u,
                           {0x84AAF240u, 0x84AAF25Cu, 0x84AAF278u, 0x84AAF294u, 0x84AAF2AEu, 0x84AAF5F6u, 0x84AAF612u,
                            0x84AAF62Eu}));
  return cases;
}

class Group10ChildrenTest : public UnitTest {};

TEST_F(Group10ChildrenTest, EachFillsItsTableAndCopiesItsBlocks) {
  for (const UnitCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    RunCase(c);
  }
}

}  // namespace group10_children_test
