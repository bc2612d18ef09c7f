#include <gtest/gtest.h>

#include "guest/console/routines.h"
#include "guest/core/tables.h"
#include "runtime/vela/ppc/image.h"

namespace {

struct ImageCase {
  const char* name;
  const vela::PPCImageInfo* info;
  uint32_t count;
  uint32_t code_size;
};

class FunctionTableTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(FunctionTableTest, DescriptionHoldsTheImageValues) {
  const auto& c = GetParam();
  EXPECT_EQ(c.info->code_base, 0x82170000u);
  EXPECT_EQ(c.info->code_size, c.code_size);
  EXPECT_EQ(c.info->image_base, 0x82000000u);
  EXPECT_EQ(c.info->image_size, 0x02C10000u);
  EXPECT_EQ(c.info->use_guest_heap, 0);
  EXPECT_EQ(c.info->post_setup_callback, nullptr);
  EXPECT_EQ(c.info->reserved, 0u);
  for (uint8_t b : c.info->padding) EXPECT_EQ(b, 0);
}

TEST_P(FunctionTableTest, EntriesAreSortedUniqueInsideTheCodeAndTerminated) {
  const auto& c = GetParam();
  const vela::FunctionTableEntry* table = c.info->function_table;
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(vela::CountFunctionTableEntries(table), c.count);
  for (uint32_t i = 0; i < c.count; ++i) {
    EXPECT_NE(table[i].host_routine, nullptr);
    EXPECT_GE(table[i].guest_address, c.info->code_base);
    EXPECT_LT(table[i].guest_address, uint64_t(c.info->code_base) + c.info->code_size);
    if (i) {
      EXPECT_LT(table[i - 1].guest_address, table[i].guest_address);
    }
  }
  EXPECT_EQ(table[c.count].guest_address, 0u);
  EXPECT_EQ(table[c.count].host_routine, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Images, FunctionTableTest,
    ::testing::Values(ImageCase{"base013", &guest::kBase013Image, guest::kBase013FunctionCount, 0x018AC244u},
                      ImageCase{"tu023", &guest::kTitleUpdate023Image, guest::kTitleUpdate023FunctionCount,
                                0x018ACA2Cu}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionTableContents, ConsoleRuntimeStandInsStandAtTheirAddresses) {
  auto find = [](const vela::FunctionTableEntry* t, uint64_t a) -> vela::PPCFunc* {
    for (; t->guest_address || t->host_routine; ++t) {
      if (t->guest_address == a) return t->host_routine;
    }
    return nullptr;
  };
  EXPECT_EQ(find(guest::kBase013FunctionTable, 0x839FF460u), &guest::Console_memcpy);
  EXPECT_EQ(find(guest::kBase013FunctionTable, 0x839FF3C0u), &guest::Console_memset);
  EXPECT_EQ(find(guest::kBase013FunctionTable, 0x839C3A48u), &guest::Console_memset_2);
  EXPECT_EQ(find(guest::kTitleUpdate023FunctionTable, 0x839FFBC0u), &guest::Console_memcpy);
}

}  // namespace

#include "guest/console/d3d/routines.h"
#include "guest/console/kernel/routines.h"

namespace {

TEST(FunctionTableContents, HooksStandInFrontOfTheRoutinesTheyReplace) {
  auto find = [](const vela::FunctionTableEntry* t, uint64_t a) -> vela::PPCFunc* {
    for (; t->guest_address || t->host_routine; ++t) {
      if (t->guest_address == a) return t->host_routine;
    }
    return nullptr;
  };
  EXPECT_EQ(find(guest::kBase013FunctionTable, 0x839A14B8u), &pugil::GpuFenceWaitHook_base013);
  EXPECT_EQ(find(guest::kTitleUpdate023FunctionTable, 0x839A1C10u), &pugil::GpuFenceWaitHook_tu023);
  EXPECT_EQ(find(guest::kBase013FunctionTable, 0x83A1BB74u), &pugil::VdSwapHook);
  EXPECT_EQ(find(guest::kTitleUpdate023FunctionTable, 0x83A1C35Cu), &pugil::VdSwapHook);
  EXPECT_EQ(find(guest::kBase013FunctionTable, 0x839C3D20u), &pugil::ShowAchievementsUiHook_base013);
  EXPECT_EQ(find(guest::kTitleUpdate023FunctionTable, 0x839C4480u), &pugil::ShowAchievementsUiHook_tu023);
}

}  // namespace
