// The copies of the frame library (sets 1 to 3) and of the common block set (pools A and B) through their own
// table slots: each filler stores its blocks' addresses, packed from the pool's start in list order, and
// each builder calls its filler and copies the blocks there (the 2-byte blocks a byte at a time), writes
// nothing else, and a second run changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/group12/block_pools.h"
#include "guest/data_tables/group8/routines.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group8_family_copies_test {

using namespace data_tables_test;
namespace addr = guest::addr;

std::vector<ListBlock> LibraryList() {
  std::vector<ListBlock> list;
  for (const auto& b : guest::data_tables::seventh::BlockPoolBlocks()) list.push_back({b.source, b.length});
  return list;
}

std::vector<ListBlock> CommonList() {
  std::vector<ListBlock> list;
  for (const auto& b : guest::data_tables::object_data::CommonBlockSet()) list.push_back({b.source, b.length});
  return list;
}

struct Member {
  std::string name;
  Routine builder;
  Routine filler;
  uint32_t table;
  uint32_t pool;
  bool library;
  // Entries the Parts give: {entry, address}.
  std::vector<std::pair<uint32_t, uint32_t>> telling;
};

class FamilyCopiesTest : public UnitTest {};

TEST_F(FamilyCopiesTest, EachCopyFillsItsTableAndCopiesItsListPacked) {
  const std::vector<Member> members = {
      {"library set 1", {addr::LibAnimSet1_CopyLibrary, 0, &guest::LibAnimSet1_CopyLibrary},
       {addr::LibAnimSet1_FillLibraryTable, 0, &guest::LibAnimSet1_FillLibraryTable}, 0x83B44BCCu, 0x84A796C0u, true,
       {{0, 0x84A796C0u}, {130, 0x84A796C0u + 8776}}},
      {"library set 2", {addr::LibAnimSet2_CopyLibrary, 0, &guest::LibAnimSet2_CopyLibrary},
       {addr::LibAnimSet2_FillLibraryTable, 0, &guest::LibAnimSet2_FillLibraryTable}, 0x83B45004u, 0x84A7BF18u, true,
       {{0, 0x84A7BF18u}, {53, 0x84A7BF18u + 5512}, {72, 0x84A7BF18u + 6532}}},
      {"library set 3", {addr::LibAnimSet3_CopyLibrary, 0, &guest::LibAnimSet3_CopyLibrary},
       {addr::LibAnimSet3_FillLibraryTable, 0, &guest::LibAnimSet3_FillLibraryTable}, 0x83B48B3Cu, 0x84A944D8u, true,
       {{53, 0x84A95A60u}, {72, 0x84A95E5Cu}, {130, 0x84A9672Fu - 15}}},
      {"block pool A", {addr::BlockPoolA_CopyBlocks, 0, &guest::BlockPoolA_CopyBlocks},
       {addr::BlockPoolA_FillBlockTable, 0, &guest::BlockPoolA_FillBlockTable}, 0x83B488E8u, 0x84A91698u, false,
       {{0, 0x84A91698u}, {16, 0x84A91698u + 1430}, {33, 0x84A91698u + 2548}, {98, 0x84A91698u + 10972}}},
      {"block pool B", {addr::BlockPoolB_CopyBlocks, 0, &guest::BlockPoolB_CopyBlocks},
       {addr::BlockPoolB_FillBlockTable, 0, &guest::BlockPoolB_FillBlockTable}, 0x83B4907Cu, 0x84A967C8u, false,
       {{0, 0x84A967C8u}, {42, 0x84A967C8u + 4144}, {91, 0x84A967C8u + 9632}}},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    UnitCase c{m.name, m.builder, {m.filler}, {m.filler.a}, {}, {}, {}, {}};
    AddPackedBlocks(c, m.table, m.pool, m.library ? LibraryList() : CommonList());
    RunCase(c);
    for (const auto& [entry, address] : m.telling) EXPECT_EQ(U32(m.table + 4 * entry), address) << entry;
    // The run ends where the list's length takes it; the byte after it is not written.
    const uint32_t end = m.pool + (m.library ? 8792u : 11006u);
    EXPECT_EQ(U8(end), 0u);
  }
}

}  // namespace group8_family_copies_test
