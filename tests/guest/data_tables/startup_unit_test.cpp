// The start-up unit record: a copy of a unit keeps its staged items' fields after the original is gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "guest/data_tables/startup_unit.h"

namespace startup_unit_test {

using guest::data_tables::OffsetTable;
using guest::data_tables::StartupUnit;

TEST(StartupUnitTest, CopiesNameTheirOwnFields) {
  auto original = std::make_unique<StartupUnit>();
  original->Fixed(0x84000000u, 0x82000000u, 8);
  original->Staged(0x84000008u, 0x84000100u, 4, 0, OffsetTable({1, 2}, 0));
  original->Staged(0x8400000Cu, 0x84000104u, 2, 1, OffsetTable({3}, 0));
  std::vector<StartupUnit> copies(2);
  copies[0] = *original;
  copies.push_back(*original);  // the vector may move its elements
  original.reset();
  for (const StartupUnit& copy : copies) {
    if (copy.items.empty()) continue;
    ASSERT_EQ(copy.items.size(), 3u);
    EXPECT_TRUE(copy.items[0].fields.empty());
    EXPECT_EQ(copy.items[1].fields.data(), copy.fields[0].data());
    EXPECT_EQ(copy.items[2].fields.data(), copy.fields[1].data());
    ASSERT_EQ(copy.items[1].fields.size(), 2u);
    EXPECT_EQ(copy.items[1].fields[1].label, 2);
    EXPECT_EQ(copy.items[2].fields[0].label, 3);
  }
}

}  // namespace startup_unit_test
