#include <gtest/gtest.h>

#include "runtime/vela/ppc/call.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

int g_routine_calls = 0;
int g_hook_calls = 0;
uint64_t g_seen_lr = 0;

PPC_FUNC(Routine) {
  (void)base;
  ++g_routine_calls;
  g_seen_lr = ctx.lr;
  ctx.r3.u64 = 7;
}

// A hook that does its own work and then runs the routine it stands in for, by its C++ name.
PPC_FUNC(Hook) {
  ++g_hook_calls;
  ctx.r4.u64 = 99;
  Routine(ctx, base);
}

PPC_FUNC(Late) {
  (void)base;
  ctx.r3.u64 = 1234;
}

class CallTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_routine_calls = g_hook_calls = 0;
    g_seen_lr = 0;
  }
};

TEST_F(CallTest, CallStoresTheReturnAddressBeforeDispatch) {
  const vela::FunctionTableEntry table[] = {{0x82170000u, &Routine}, {0x83A1C234u, &Routine}, {0, nullptr}};
  auto result = vela::InstallFunctionTable(base(), table);
  EXPECT_EQ(result.installed, 2u);
  vela::Call(ctx(), base(), 0x83A1C234u, 0x82200010u);
  EXPECT_EQ(g_routine_calls, 1);
  EXPECT_EQ(g_seen_lr, 0x82200010u);
  EXPECT_EQ(ctx().r3.u32, 7u);
}

TEST_F(CallTest, HookStandsInForTheRoutineForEveryCaller) {
  const vela::FunctionTableEntry table[] = {{0x82180000u, &Routine}, {0, nullptr}};
  vela::InstallFunctionTable(base(), table);
  EXPECT_EQ(vela::RegisterHook(base(), 0x82180000u, &Hook), &Routine);
  vela::Call(ctx(), base(), 0x82180000u, 0x82200000u);
  EXPECT_EQ(g_hook_calls, 1);
  EXPECT_EQ(g_routine_calls, 1) << "the hook ran the replaced body itself";
  EXPECT_EQ(ctx().r4.u32, 99u);
  EXPECT_EQ(vela::LookupFunction(base(), 0x82180000u), &Hook);
}

TEST_F(CallTest, MissRecordsTheTargetAndReachesTheResolver) {
  vela::Call(ctx(), base(), 0x82190004u, 0x82200020u);
  EXPECT_EQ(ctx().unresolved_target, 0x82190004u);
  auto stats = vela::GetUnresolvedCallStats();
  EXPECT_EQ(stats.count, 1u);
  EXPECT_EQ(stats.last_target, 0x82190004u);
  EXPECT_EQ(stats.last_return, 0x82200020u);

  // Targets outside the code range or off a 4-byte slot miss too, without touching the lookup.
  for (uint32_t target : {0u, 0x82000000u, 0x82190002u, 0xFFFFFFFCu}) {
    vela::Call(ctx(), base(), target, 0);
    EXPECT_EQ(ctx().unresolved_target, target);
  }
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 5u);
}

TEST_F(CallTest, ResolverFindsLateFunctionsAndFillsTheLookup) {
  vela::RegisterLateFunction(0x821A0000u, &Late);
  vela::Call(ctx(), base(), 0x821A0000u, 0);
  EXPECT_EQ(ctx().r3.u32, 1234u);
  EXPECT_EQ(vela::LookupFunction(base(), 0x821A0000u), &Late);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 0u);
}

TEST_F(CallTest, TableEndsAtTheFirstAllZeroEntry) {
  // An entry with only one zero field is not the end.
  const vela::FunctionTableEntry table[] = {
      {0x82170000u, nullptr}, {0, &Routine}, {0x82170008u, &Routine}, {0, nullptr}, {0x8217000Cu, &Routine}};
  EXPECT_EQ(vela::CountFunctionTableEntries(table), 3u);
  auto result = vela::InstallFunctionTable(base(), table);
  EXPECT_EQ(result.installed, 2u);
  EXPECT_EQ(result.skipped, 1u) << "guest address 0 lies outside the code";
  EXPECT_EQ(vela::LookupFunction(base(), 0x82170008u), &Routine);
  EXPECT_EQ(vela::LookupFunction(base(), 0x8217000Cu), nullptr);
}

TEST_F(CallTest, ClearingTheLookupMakesEveryCallMiss) {
  const vela::FunctionTableEntry table[] = {{0x82170000u, &Routine}, {0, nullptr}};
  vela::InstallFunctionTable(base(), table);
  vela::ClearFunctionTable(base());
  EXPECT_EQ(vela::LookupFunction(base(), 0x82170000u), nullptr);
}

}  // namespace
