// The game hook table's forwarding routines.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "guest/engine/ui/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

// Runs the forwarding routines against empty and filled table slots. A slot is a 32-bit guest
// address at the table base plus 4 times its index. A routine continues at that address with the
// caller's registers intact or, when the slot is empty, returns with at most r3 changed. The
// kHooks cases drive the first two tests; the last one follows a slot whose address has no
// routine.
constexpr uint32_t kGameHookTable = 0x8480BD30u;

struct HookCase {
  const char* name;
  vela::PPCFunc* fn;
  uint32_t slot;
  // With nullopt, r3 must come back as loaded, 0x1003 here; the result is still checked.
  std::optional<uint32_t> empty_result;
};

const HookCase kHooks[] = {
    {"GameHook_Call1", guest::GameHook_Call1, 1, std::nullopt},
    {"GameHook_Call6", guest::GameHook_Call6, 6, 1u},
    {"GameHook_Call7", guest::GameHook_Call7, 7, 0u},
    {"CallRegisteredHook", guest::CallRegisteredHook, 10, std::nullopt},
    {"GameHook_Call12", guest::GameHook_Call12, 12, std::nullopt},
    {"GameHook_Call14", guest::GameHook_Call14, 14, std::nullopt},
    {"GameHook_Call15", guest::GameHook_Call15, 15, 0u},
};

class GameHookTest : public GuestTest {
 protected:
  void LoadArguments() {
    for (int r = 3; r <= 10; ++r) ctx().gpr(r).u64 = 0x1000 + uint64_t(r);
    ctx().f1.f64 = 2.5;
  }
};

TEST_F(GameHookTest, AnEmptySlotGivesItsDefaultAndTouchesNothingElse) {
  for (const HookCase& h : kHooks) {
    SCOPED_TRACE(h.name);
    LoadArguments();
    ctx().lr = kTestReturn;
    // Copied after the arguments and lr are set, so the byte compare covers the whole context.
    vela::PPCContext expected = ctx();
    if (h.empty_result) expected.r3.u64 = *h.empty_result;
    auto snap = Snapshot();
    Run(h.fn);
    EXPECT_EQ(std::memcmp(&expected, &ctx(), sizeof(expected)), 0);
    EXPECT_TRUE(snap.Changes().empty());
  }
}

TEST_F(GameHookTest, AFilledSlotContinuesInTheGameRoutineWithTheArgumentsUnchanged) {
  for (const HookCase& h : kHooks) {
    SCOPED_TRACE(h.name);
    ClearCalls();
    const uint32_t routine = 0x823BB000u + 8 * h.slot;
    // The other slots get a different address, so reading the wrong one shows as a wrong target;
    // slot 6 expects 0x823BB030.
    for (uint32_t s = 1; s < 16; ++s) PutU32(kGameHookTable + 4 * s, s == h.slot ? routine : 0x823BBF00u);
    Stub(routine, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x77; });
    LoadArguments();
    Run(h.fn);
    ASSERT_EQ(Calls().size(), 1u);
    const auto& call = Calls()[0];
    EXPECT_EQ(call.target, routine);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(call.r[i], 0x1003u + uint64_t(i)) << "r" << i + 3;
    EXPECT_EQ(call.f[0], 2.5);
    EXPECT_EQ(call.lr, kTestReturn) << "a tail call: the game routine returns to the caller";
    EXPECT_EQ(ctx().r3.u32, 0x77u);
  }
}

TEST_F(GameHookTest, ASlotOutsideTheTableIsResolvedByTheRuntime) {
  // Offset 40 is 4 x 10, the slot CallRegisteredHook reads.
  PutU32(kGameHookTable + 40, 0x83A1FFF0u);  // nothing stands there
  vela::ResetUnresolvedCallStats();
  ctx().r3.u64 = 0x14FC1C37u;
  Run(guest::CallRegisteredHook);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 1u);
  EXPECT_EQ(vela::GetUnresolvedCallStats().last_target, 0x83A1FFF0u);
}

}  // namespace
