// The master initialiser over the whole release image's function table: every start-up data-table builder that
// the image holds runs, once each and in the initialiser's order, and every call the builders make finds its
// routine, apart from the callees that the image does not hold yet (listed below with what they are).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "guest/core/tables.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group4/routines.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/shared_image/routines.h"
#include "guest/startup/main/routines.h"
#include "runtime/vela/ppc/call.h"
#include "tests/guest/startup/main/builder_order.h"
#include "tests/support/guest_fixture.h"

namespace startup_order_test {

using pugil::testing::GuestTest;
using startup_order::kBuilderOrder;

constexpr uint32_t kRunner = 0x823E2B00u;
// The initialiser's set-up calls before the builders and the header publisher after them.
constexpr uint32_t kArcadeMemory = 0x823DFD30u, kResetTables = 0x823E1D68u, kScreenImages = 0x823E0900u;
constexpr uint32_t kPublishHeaders = 0x823E15E8u;

vela::PPCFunc* EntryAt(const vela::FunctionTableEntry* t, uint64_t a) {
  for (; t->guest_address || t->host_routine; ++t) {
    if (t->guest_address == a) return t->host_routine;
  }
  return nullptr;
}

// Each builder place gets a routine that notes the call, then runs the image's builder when it has one.
std::vector<uint32_t> g_run;
std::array<vela::PPCFunc*, std::size(kBuilderOrder)> g_real{};
template <size_t N>
void RunBuilder(vela::PPCContext& ctx, uint8_t* base) {
  g_run.push_back(kBuilderOrder[N]);
  if (g_real[N] != nullptr) g_real[N](ctx, base);
}
template <size_t... N>
constexpr auto MakeRunners(std::index_sequence<N...>) {
  return std::array<vela::PPCFunc*, sizeof...(N)>{&RunBuilder<N>...};
}
constexpr auto kRunners = MakeRunners(std::make_index_sequence<std::size(kBuilderOrder)>());

class StartupOrderTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::kBase013FunctionTable);
    for (uint32_t a : {kArcadeMemory, kResetTables, kScreenImages, kPublishHeaders}) Stub(a);
    g_run.clear();
    for (size_t i = 0; i < std::size(kBuilderOrder); ++i) {
      g_real[i] = EntryAt(guest::kBase013FunctionTable, kBuilderOrder[i]);
      Install(kBuilderOrder[i], kRunners[i]);
    }
  }
  void RunInit() {
    g_run.clear();
    vela::ResetUnresolvedCallStats();
    ctx().r1.u64 = kStackTop;
    CallGuest(kRunner);
  }
};

TEST_F(StartupOrderTest, EveryBuilderRunsOnceInOrderAndItsCallsFindTheirRoutines) {
  size_t built = 0;
  for (vela::PPCFunc* fn : g_real) built += fn != nullptr ? 1 : 0;
  RecordProperty("builders_in_image", int(built));
  RunInit();
  EXPECT_EQ(g_run, std::vector<uint32_t>(std::begin(kBuilderOrder), std::end(kBuilderOrder)));
  // The callees that reached the unresolved-call path, found one at a time: each is stubbed and the whole
  // order run again (the builders' guard words make the later runs copy without staging, which calls the same
  // routines).
  std::set<uint32_t> missing;
  for (int round = 0; round < 64 && vela::GetUnresolvedCallStats().count != 0; ++round) {
    const uint32_t target = vela::GetUnresolvedCallStats().last_target;
    if (!missing.insert(target).second) break;
    Stub(target);
    RunInit();
  }
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 0u);
  // Not in the image, each for bytes or places that only the executable's data gives: the per-fighter table
  // builders of the sets the roots so far call, the shared animation image's part copier and the mixed unit's
  // frame data.
  namespace addr = guest::addr;
  const std::set<uint32_t> expected_missing = {
      addr::FrameDataSet_Build,       addr::FrameDataSet2_Build,      addr::FrameDataSet3_Build,
      addr::FrameDataSet4_Build,      addr::FrameDataSet5_Build,      addr::FrameDataSet6_Build,
      addr::FrameDataSet7_Build,      addr::FrameDataSet9_Build,      addr::FrameDataSet10_Build,
      addr::FrameDataSet11_Build,     addr::FrameDataSet12_Build,     addr::FrameDataSet13_Build,
      addr::SharedImage_CopyParts,    addr::FrameData84A772C0_Build,  addr::FrameDataSet8_Build,
      addr::FrameDataSet14_Build,     addr::FrameDataSet15_Build,     addr::FrameDataSet16_Build,
      addr::FrameDataSet17_Build};
  std::string listed;
  for (uint32_t t : missing) {
    char text[16];
    std::snprintf(text, sizeof text, " 0x%08X", t);
    listed += text;
  }
  EXPECT_EQ(missing, expected_missing) << listed;
}

}  // namespace startup_order_test
