// The members of the block-copy families, for their tests: the families' lists as the tests lay them out (the
// frame library's 131 items and the common block set's 99 blocks), and the case of one member, a builder that
// calls its filler and copies its list packed from its pool's start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/group12/block_pools.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace data_tables_test {

inline std::vector<ListBlock> FrameLibraryList() {
  std::vector<ListBlock> list;
  for (const auto& b : guest::data_tables::seventh::BlockPoolBlocks()) list.push_back({b.source, b.length});
  return list;
}

inline std::vector<ListBlock> CommonBlockList() {
  std::vector<ListBlock> list;
  for (const auto& b : guest::data_tables::object_data::CommonBlockSet()) list.push_back({b.source, b.length});
  return list;
}

struct CopyMember {
  std::string name;
  Routine builder;
  Routine filler;
  uint32_t table;
  uint32_t pool;
};

// The member's whole case: its filler's call, then the list's copies; its table and its pool.
inline UnitCase CopyMemberCase(const CopyMember& m, const std::vector<ListBlock>& list) {
  UnitCase c{m.name, m.builder, {m.filler}, {m.filler.a}, {}, {}, {}, {}};
  AddPackedBlocks(c, m.table, m.pool, list);
  return c;
}

}  // namespace data_tables_test
