// The round frame and the fight object phase on a synthetic work RAM: the hook button per side and mode,
// the side request, the end of a round, game mode 2, and the fixed order of the object phase.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// SetUp stores 1, 2 and 3 in the three port words below, so the port a call asked for can be
// worked out from its argument. The mode itself is a single byte.
constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint32_t kPortSide1 = 0x83A37C08u, kPortSide2 = 0x83A37C0Cu, kActivePort = 0x83A38770u;
constexpr uint32_t kHookName = 0x820064DCu;

// The routines that the round frame calls are stubs here, so a test judges the frame by the order
// and arguments of those calls and by a few work RAM fields. The stubs capture this and read
// blocked_, held_ and request_ when they are called, so a test can change the answers between two
// calls.
class RoundFrameTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::ActiveUser_Set, addr::CallRegisteredHook, addr::NetMatch_IsRunning, addr::Mode2_UpdateSideInput,
             addr::Fight_ObjectPassWithSlowMotion, addr::Match_SetFlags416, addr::Round_FrameCounter4BE,
             addr::Fight_RoundStep, addr::Fight_RunObjectPhase, addr::Match_RunFrameHelpers});
    Stub(addr::Input_IsBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_; });
    // The bit number is taken from r3 before r3 receives the answer. With 16 p + 130, port 1 gives
    // 146 and bit 18, port 2 gives 162 and bit 34, port 3 gives 178 and bit 50, so the three ports
    // never share a bit.
    Stub(addr::Input_WasPressed, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = (held_ >> (c.r3.u32 & 63)) & 1;
    });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5A5A0000u; });
    // This answer goes back in FR of the emulated registers, not in r3 as with the stubs above, so
    // the register block may change during a frame.
    Stub(addr::Fight_CheckSideRequest, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(request_); });
    PutU32(kPortSide1, 1);
    PutU32(kPortSide2, 2);
    PutU32(kActivePort, 3);
  }
  // Button 130 of port p is r3 = 16 p + 130; the stub takes the low six bits of that as the bit number.
  static uint64_t Held(uint32_t port) { return 1ull << ((port * 16 + 130) & 63); }
  uint32_t blocked_ = 0;
  uint64_t held_ = 0;
  int32_t request_ = 0;
};

// The empty list of allowed writes means that a blocked frame must leave even the emulated
// registers as they were.
TEST_F(RoundFrameTest, BlockedInputEndsTheFrameAtOnce) {
  blocked_ = 1;
  const auto before = Snapshot();
  Call(addr::Fight_RunRoundFrame);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Input_IsBlocked});
  ExpectOnlyWrote(before, {});
}

TEST_F(RoundFrameTest, TheHookButtonOfOneSideCallsTheHookOnce) {
  const struct {
    const char* name;
    uint8_t mode, control, result;
    uint64_t held;
    // Control bit 0 admits side 1 and bit 1 side 2: control 1 asks port 1 only, control 2 port 2
    // only, and 3 asks port 2 only after port 1 said no. Mode 3 asks the active port although
    // control is 0.
    std::vector<uint32_t> ports;  // the ports asked, in order
    // Side 1's button sets user 2 and side 2's sets user 3; the online case calls the hook without
    // setting a user.
    int64_t active_user;          // -1: not set
    bool hook;
  } cases[] = {
      {"side 1", 0, 3, 0, Held(1), {1}, 2, true},
      {"both sides: side 1 first", 0, 3, 0, Held(1) | Held(2), {1}, 2, true},
      {"side 2", 1, 3, 0, Held(2), {1, 2}, 3, true},
      {"side 2 not allowed", 0, 1, 0, Held(2), {1}, -1, false},
      {"side 1 not allowed", 0, 2, 0, Held(1), {2}, -1, false},
      {"nothing held", 0, 3, 0, 0, {1, 2}, -1, false},
      {"online: the active user's port", 3, 0, 0, Held(3), {3}, -1, true},
      {"round result set", 0, 3, 1, Held(1), {}, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kGameMode, c.mode);
    PutU8(kRam + 0x397, c.control);
    PutU8(kRam + 0x584, c.result);
    held_ = c.held;
    Call(addr::Fight_RunRoundFrame);
    std::vector<uint32_t> ports;
    // This undoes 16 p + 130: 146 gives 1, 162 gives 2 and 178 gives 3.
    for (const auto& call : CallsTo(addr::Input_WasPressed)) ports.push_back((call.r3() - 130) / 16);
    EXPECT_EQ(ports, c.ports);
    const auto users = CallsTo(addr::ActiveUser_Set);
    // The size is asserted, not just expected, because users[0] is read next.
    ASSERT_EQ(users.size(), c.active_user < 0 ? 0u : 1u);
    if (c.active_user >= 0) EXPECT_EQ(users[0].r3(), uint32_t(c.active_user));
    const auto hooks = CallsTo(addr::CallRegisteredHook);
    ASSERT_EQ(hooks.size(), c.hook ? 1u : 0u);
    if (c.hook) {
      EXPECT_EQ(CallsTo(addr::HashName)[0].r3(), kHookName);
      // The hash stub gives one fixed value for any name, so finding that value in r3 shows that
      // the hash result was handed to the hook.
      EXPECT_EQ(hooks[0].r3(), 0x5A5A0000u);
      EXPECT_EQ(hooks[0].r4(), 0u);
      EXPECT_EQ(hooks[0].r5(), 0u);
    }
  }
}

TEST_F(RoundFrameTest, TheRoundStepThenTheFightFrameOrTheRoundEnd) {
  const struct {
    const char* name;
    uint8_t mode;
    int32_t request;
    // The last two cases set both the request and the end byte. The request wins over the round
    // end, as the sub-state stays 6, and mode 2 looks at neither.
    uint8_t ended;
    std::vector<uint32_t> tail;  // after the hook test and the session query
    // Both start at 6 and 1. Only a round that ends with no request moves them, to 8 and 2.
    uint16_t sub_state, rounds;
    // The byte starts at 1 and is cleared by the round end and by the side request; the two cases
    // that run the slow-motion pass keep it.
    uint8_t speed;
  } cases[] = {
      {"running", 0, 0, 0,
       {addr::Fight_CheckSideRequest, addr::Round_FrameCounter4BE, addr::Fight_RoundStep,
        addr::Fight_ObjectPassWithSlowMotion},
       6, 1, 1},
      {"round ended", 0, 0, 1,
       {addr::Fight_CheckSideRequest, addr::Round_FrameCounter4BE, addr::Fight_RoundStep,
        addr::Fight_RunObjectPhase, addr::Match_RunFrameHelpers},
       8, 2, 0},
      {"side request", 0, 1, 1, {addr::Fight_CheckSideRequest, addr::Match_SetFlags416}, 6, 1, 0},
      {"game mode 2", 2, 1, 1, {addr::Mode2_UpdateSideInput, addr::Fight_ObjectPassWithSlowMotion}, 6, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kGameMode, c.mode);
    PutU8(kRam + 0x397, 0);
    PutU8(kRam + 0x584, 1);  // no hook test
    // The round step is a stub and cannot end the round, so the end byte is set before the frame
    // runs.
    PutU8(kRam + 0x583, c.ended);
    PutU16(kRam + 0x08, 6);
    PutU16(kRam + 0x542, 1);
    PutU8(kRam + 0x50B, 1);
    request_ = c.request;
    const auto before = Snapshot();
    Call(addr::Fight_RunRoundFrame);
    std::vector<uint32_t> expected{addr::Input_IsBlocked, addr::NetMatch_IsRunning};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U16(kRam + 0x08), c.sub_state);
    EXPECT_EQ(U16(kRam + 0x542), c.rounds);
    EXPECT_EQ(U8(kRam + 0x50B), c.speed);
    // The list is the union over all cases; the exact values are checked just above.
    ExpectOnlyWrote(before, {{kRam + 0x08, 2}, {kRam + 0x542, 2}, {kRam + 0x50B, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// This test uses the plain FightTest because RoundFrameTest replaces Fight_RunObjectPhase, the
// routine under test here, with a stub.
TEST_F(FightTest, TheObjectPhaseRunsItsSystemsInTheirFixedOrder) {
  const std::vector<uint32_t> order{addr::Fight_UpdatePlayerInteraction, addr::Fight_RunCompanions,
                                    addr::ObjPool_Run8At1300,           addr::ObjPool_Run16At1900,
                                    addr::ObjPool_Run,                  addr::ArcadeRunObjectList20,
                                    addr::Fight_RunFixedObjects};
  for (uint32_t r : order) Stub(r);
  const auto before = Snapshot();
  Call(addr::Fight_RunObjectPhase);
  EXPECT_EQ(Called(), order);
  ExpectOnlyWrote(before, {});
}

}  // namespace
