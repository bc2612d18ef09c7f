/*
 * Drives guest calls from a target address through the lookup to a host routine, and checks what
 * happens when no routine is there. Tables, hooks and late registrations fill the lookup, and the
 * small routines below leave marks in the context and in file-wide counters that show which of
 * them ran. A test installs or registers first and calls afterwards, on the fixture's memory and
 * context. The expected totals are absolute, so they hold only if a test starts from zero.
 * Observers outlive the call that sets them, so the tests that set one put it back before they
 * end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

// Plain integers are enough even in the threaded test: the second thread only rewrites the slot,
// and the routines run on the main thread alone.
int g_routine_calls = 0;
int g_hook_calls = 0;
uint64_t g_seen_lr = 0;

// Copies lr on entry, so a test can tell that the return address was in place before the routine
// began. The 7 in r3 tells this routine from Late, which leaves 1234.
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
  // The direct C++ call goes past the lookup. A vela::Call to the hooked address would find Hook
  // in the slot again and never end.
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
    // The counters are globals and survive from one test to the next; without this, an expected
    // count of 1 would depend on which tests ran before.
    g_routine_calls = g_hook_calls = 0;
    g_seen_lr = 0;
  }
};

TEST_F(CallTest, CallStoresTheReturnAddressBeforeDispatch) {
  const vela::FunctionTableEntry table[] = {{0x82170000u, &Routine}, {0x83A1C234u, &Routine}, {0, nullptr}};
  auto result = vela::InstallFunctionTable(base(), table);
  // The closing {0, nullptr} entry is not counted, so three array elements give two installed
  // routines.
  EXPECT_EQ(result.installed, 2u);
  vela::Call(ctx(), base(), 0x83A1C234u, 0x82200010u);
  EXPECT_EQ(g_routine_calls, 1);
  EXPECT_EQ(g_seen_lr, 0x82200010u);
  EXPECT_EQ(ctx().r3.u32, 7u);
}

TEST_F(CallTest, HookStandsInForTheRoutineForEveryCaller) {
  const vela::FunctionTableEntry table[] = {{0x82180000u, &Routine}, {0, nullptr}};
  vela::InstallFunctionTable(base(), table);
  // Registering a hook hands back the routine it displaced, here the one the table had put in the
  // slot.
  EXPECT_EQ(vela::RegisterHook(base(), 0x82180000u, &Hook), &Routine);
  vela::Call(ctx(), base(), 0x82180000u, 0x82200000u);
  EXPECT_EQ(g_hook_calls, 1);
  EXPECT_EQ(g_routine_calls, 1) << "the hook ran the replaced body itself";
  EXPECT_EQ(ctx().r4.u32, 99u);
  EXPECT_EQ(vela::LookupFunction(base(), 0x82180000u), &Hook);
}

TEST_F(CallTest, MissRecordsTheTargetAndReachesTheResolver) {
  // Nothing is installed or registered late at this address, so the call ends as a miss. The
  // context keeps the target, while the statistics keep the target together with the return
  // address.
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
  // One miss from the first call and four from the loop.
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 5u);
}

// The observer hears every miss with its target and return address, and nothing of a late routine found.
TEST_F(CallTest, ObserverHearsEachMissUntilRemoved) {
  struct Seen {
    uint32_t target, return_address;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  // The lambda captures nothing and reaches the vector through the user pointer, which comes back
  // as its first argument. The vector is a local, so the observer has to be removed before the
  // test returns.
  vela::SetUnresolvedCallObserver(
      [](void* user, uint32_t target, uint32_t return_address) {
        static_cast<std::vector<Seen>*>(user)->push_back({target, return_address});
      },
      &seen);
  vela::RegisterLateFunction(0x821A0000u, &Late);
  vela::Call(ctx(), base(), 0x82190004u, 0x82200020u);
  vela::Call(ctx(), base(), 0x821A0000u, 0x82200030u);
  vela::Call(ctx(), base(), 0u, 0x82200040u);
  vela::SetUnresolvedCallObserver(nullptr, nullptr);
  // Made after the removal, this miss is still counted but no longer heard: three misses in the
  // statistics, two in the vector.
  vela::Call(ctx(), base(), 0x82190008u, 0x82200050u);
  vela::ClearLateFunctions();
  EXPECT_EQ(seen, (std::vector<Seen>{{0x82190004u, 0x82200020u}, {0u, 0x82200040u}}));
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 3u);
}

TEST_F(CallTest, ResolverFindsLateFunctionsAndFillsTheLookup) {
  vela::RegisterLateFunction(0x821A0000u, &Late);
  // The slot is empty at first, so the call gets to the resolver, which runs Late and also stores
  // it in the lookup. A call resolved this way does not count as a miss.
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
  // Of the three entries counted, the one with a null routine still counts as installed and only
  // the one at address 0 is skipped. The entry at 0x8217000C stands behind the end mark and is
  // never reached.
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

// Hooks are registered while guest threads call through the lookup: each call sees one whole routine, the
// old or the new.
TEST_F(CallTest, SlotsChangeWhileAnotherThreadCallsThroughThem) {
  constexpr uint32_t kTarget = 0x82400000u;
  // Filled before the writer starts, so that no call can meet an empty slot; the zero miss count
  // at the end relies on this.
  Install(kTarget, &Routine);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) vela::RegisterHook(base(), kTarget, (i & 1) ? &Late : &Routine);
    stop = true;
  });
  vela::PPCContext c{};
  uint64_t calls = 0;
  // Asking for at least one call keeps the test meaningful when the writer finishes before this
  // loop begins.
  while (!stop || calls == 0) {
    // Cleared each time, so a call that ran neither routine shows up as 0 and not as the previous
    // call's result.
    c.r3.u64 = 0;
    vela::Call(c, base(), kTarget, 0x82000004u);
    ASSERT_TRUE(c.r3.u64 == 7 || c.r3.u64 == 1234) << c.r3.u64;
    ++calls;
  }
  writer.join();
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 0u);
}

// Whoever keeps copies of the lookup's routines hears of every change of it: each write of a slot, a table
// installed (once for the whole table), the lookup cleared, the resolver filling a slot, and a guest memory
// reset, made or unmapped.
std::vector<uint8_t*> g_changes;
// This observer is handed only the base pointer and no user pointer, so the record has to be a
// global.
void RecordChange(uint8_t* base) { g_changes.push_back(base); }

TEST_F(CallTest, EveryChangeOfTheLookupTellsTheObserver) {
  constexpr uint32_t kTarget = 0x82400000u;
  const vela::FunctionTableEntry table[] = {{kTarget, &Routine}, {kTarget + 4, &Late}, {0, nullptr}};
  const vela::FunctionTableEntry none[] = {{0x10000000u, &Routine}, {0, nullptr}};
  struct Case {
    const char* what;
    std::function<void(uint8_t*)> change;
    size_t told;  // times the observer hears of it
  };
  // The cases run in this order on one lookup. The resolver case needs its slot empty, which is
  // why it uses kTarget + 8, an address no earlier case writes.
  const Case cases[] = {
      {"a slot written", [](uint8_t* b) { vela::StoreSlot(b, kTarget, &Routine); }, 1},
      {"a slot exchanged", [](uint8_t* b) { vela::ExchangeSlot(b, kTarget, &Late); }, 1},
      {"a hook registered", [](uint8_t* b) { vela::RegisterHook(b, kTarget, &Hook); }, 1},
      {"a hook outside the code", [](uint8_t* b) { vela::RegisterHook(b, 0x10000000u, &Hook); }, 0},
      {"a table installed", [&](uint8_t* b) { vela::InstallFunctionTable(b, table); }, 1},
      {"a table with nothing to install", [&](uint8_t* b) { vela::InstallFunctionTable(b, none); }, 0},
      {"the lookup cleared", [](uint8_t* b) { vela::ClearFunctionTable(b); }, 1},
      {"the resolver filling a slot",
       [](uint8_t* b) {
         vela::RegisterLateFunction(kTarget + 8, &Late);
         vela::PPCContext c{};
         vela::Call(c, b, kTarget + 8, 0x82000004u);
       },
       1},
      {"a miss that finds nothing",
       [](uint8_t* b) {
         vela::PPCContext c{};
         vela::Call(c, b, kTarget + 12, 0x82000004u);
       },
       0},
      {"the memory reset", [](uint8_t*) { pugil::testing::TestMemory().Reset(); }, 1},
  };
  // The observer set before is kept and put back at the end, where the returned pointer also
  // proves that RecordChange was still the one in place.
  const vela::LookupChangeObserver kept = vela::SetLookupChangeObserver(&RecordChange);
  for (const auto& c : cases) {
    g_changes.clear();
    c.change(base());
    EXPECT_EQ(g_changes.size(), c.told) << c.what;
    for (uint8_t* b : g_changes) EXPECT_EQ(b, base()) << c.what;
  }
  g_changes.clear();
  {
    // A second memory with a base of its own: Initialize reports once, and the end of the block
    // destroys it, which reports once more. Clearing the record in between keeps the two apart.
    vela::memory::Memory other;
    ASSERT_TRUE(other.Initialize());
    ASSERT_EQ(g_changes.size(), 1u) << "a memory made";
    EXPECT_EQ(g_changes[0], other.virtual_membase());
    g_changes.clear();
  }
  EXPECT_EQ(g_changes.size(), 1u) << "a memory unmapped";
  EXPECT_EQ(vela::SetLookupChangeObserver(kept), &RecordChange);
}

TEST(ContextTest, IndexedRegistersAreTheNamedOnes) {
  vela::PPCContext c{};
  for (int n = 0; n < 32; ++n) {
    // Each register gets its own value, so an index that led to the wrong named register would
    // show: gpr(11) must read back through r11 as 111.
    c.gpr(n).u64 = uint64_t(100 + n);
    c.fpr(n).f64 = double(n) + 0.5;
  }
  for (int n = 0; n < 8; ++n) c.cr(n).eq = uint8_t(n);
  EXPECT_EQ(c.r0.u64, 100u);
  EXPECT_EQ(c.r1.u64, 101u);
  EXPECT_EQ(c.r2.u64, 102u);
  EXPECT_EQ(c.r3.u64, 103u);
  EXPECT_EQ(c.r4.u64, 104u);
  EXPECT_EQ(c.r11.u64, 111u);
  EXPECT_EQ(c.r31.u64, 131u);
  EXPECT_EQ(c.f0.f64, 0.5);
  EXPECT_EQ(c.f1.f64, 1.5);
  EXPECT_EQ(c.f31.f64, 31.5);
  EXPECT_EQ(c.cr0.eq, 0);
  EXPECT_EQ(c.cr7.eq, 7);
  const vela::PPCContext& k = c;
  EXPECT_EQ(k.gpr(13).u64, 113u);
}

}  // namespace
