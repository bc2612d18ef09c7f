// The pointer tables of the large data image and of its block pool: every item and block where the image's
// map puts it, end to end, and the fillers store them and nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/group15/units.h"
#include "tests/support/guest_fixture.h"

namespace group15_large_data_tables_test {

namespace ldi = guest::data_tables::large_data_image;

class LargeDataTablesTest : public pugil::testing::GuestTest {};

TEST_F(LargeDataTablesTest, ImageTableHoldsEveryItemEndToEnd) {
  InstallTable(guest::routine_lists::data_tables_group15);
  const auto before = Snapshot();
  ctx().r1.u64 = kStackTop;
  CallGuest(guest::addr::LargeDataImage_FillTable);
  EXPECT_TRUE(before.ChangesOutside({{0x83B66818u, 4 * 271}}).empty());
  std::vector<uint32_t> e(271);
  for (uint32_t k = 0; k < 271; ++k) e[k] = U32(0x83B66818u + 4 * k);
  // Telling items of the map.
  const std::vector<std::pair<uint32_t, uint32_t>> items = {
      {0, 0x84BC2DC8u},   {1, 0x84BC2DD8u},   {2, 0x84BC2E36u},   {32, 0x84BC2EEEu},  {33, 0x84BC2EF0u},
      {48, 0x84BC2FA2u},  {49, 0x84BC2FA4u},  {50, 0x84BC3008u},  {51, 0x84BC3050u},  {53, 0x84BC3100u},
      {55, 0x84BC3228u},  {64, 0x84BC3694u},  {96, 0x84BC3FDCu},  {100, 0x84BC4164u}, {128, 0x84BC4B14u},
      {160, 0x84BC5108u}, {167, 0x84BC51B0u}, {168, 0x84BC51CCu}, {169, 0x84BC51E8u}, {192, 0x84BC57DCu},
      {224, 0x84BC5BCCu}, {256, 0x84BC67FCu}, {262, 0x84BC6974u}, {263, 0x84BC697Eu}, {267, 0x84BC69EEu},
      {268, 0x84BC6A52u}, {269, 0x84BC6A6Eu}, {270, 0x84BC6A72u}};
  for (const auto& [k, at] : items) EXPECT_EQ(e[k], at) << "item " << k;
  // The item-offset lists total 366 bytes, the records 15,040; the image ends below the pool.
  EXPECT_EQ(e[49] - e[2], 366u);
  uint32_t records = 0;
  const std::vector<uint32_t> lengths = ldi::ItemLengths();
  for (uint32_t k = 49; k <= 268; ++k) records += k == 262 ? 0 : lengths[k];
  EXPECT_EQ(records, 15040u);
  EXPECT_EQ(e[270] + lengths[270], 0x84BC6BF8u);
  // Items start on even addresses; 33 of them on addresses that are not multiples of 4.
  uint32_t off_four = 0;
  for (uint32_t k = 0; k < 271; ++k) {
    EXPECT_EQ(e[k] % 2, 0u) << k;
    if (k + 1 < 271) EXPECT_EQ(e[k + 1] - e[k], lengths[k]) << k;
    off_four += e[k] % 4 != 0;
  }
  EXPECT_EQ(off_four, 33u);
}

TEST_F(LargeDataTablesTest, PoolTableHoldsEveryBlockEndToEnd) {
  InstallTable(guest::routine_lists::data_tables_group15);
  const auto before = Snapshot();
  ctx().r1.u64 = kStackTop;
  CallGuest(guest::addr::LargeDataPool_FillTable);
  EXPECT_TRUE(before.ChangesOutside({{0x83B6648Cu, 4 * 227}}).empty());
  const std::vector<std::pair<uint32_t, uint32_t>> blocks = {
      {0, 0x84BC6BF8u},   {1, 0x84BC6C04u},   {2, 0x84BC6C10u},   {5, 0x84BC6C34u},   {36, 0x84BC6DA8u},
      {37, 0x84BC6DB4u},  {54, 0x84BC6ECEu},  {72, 0x84BC6FB4u},  {100, 0x84BC7140u}, {152, 0x84BC747Cu},
      {192, 0x84BC7696u}, {213, 0x84BC7A90u}, {218, 0x84BC7C34u}, {224, 0x84BC7CBEu}, {225, 0x84BC7D2Au},
      {226, 0x84BC7D88u}};
  for (const auto& [k, at] : blocks) EXPECT_EQ(U32(0x83B6648Cu + 4 * k), at) << "block " << k;
  const std::vector<uint32_t> lengths = ldi::PoolLengths();
  uint32_t twelve = 0, total = 0, off_four = 0;
  for (uint32_t k = 0; k < 227; ++k) {
    twelve += lengths[k] == 12;
    total += lengths[k];
    off_four += U32(0x83B6648Cu + 4 * k) % 4 != 0;
  }
  EXPECT_EQ(twelve, 196u);
  EXPECT_EQ(total, 4590u);
  EXPECT_EQ(off_four, 94u);
  EXPECT_EQ(U32(0x83B6648Cu + 4 * 226) + lengths[226], 0x84BC7DE6u);  // two bytes below the scratch area
}

}  // namespace group15_large_data_tables_test
