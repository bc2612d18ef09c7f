// Module M7's dispatchers on a synthetic player: each one's key byte and table, the key left in D0.b with the
// high byte of D0.w taking part in the offset; the attack-state entry placed where the per-fighter table's
// entry for fighter 7 says, with its hit freeze; the posture and special-kind routes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/attacks/m7.h"
#include "runtime/vela/ppc/call.h"
#include "tests/guest/fighters/attacks_m7_m8_fixture.h"

namespace attacks_m7_switches_test {
namespace {

using attacks_m7_m8::M7M8Test;
namespace addr = guest::addr;

struct Switch {
  const char* name;
  uint32_t routine;  // 0: one with no address (`unplaced`)
  void (*unplaced)(guest::Caller&, uint8_t*);
  uint32_t key, table;
};
const Switch kSwitches[] = {
    {"05", addr::M7_DispatchByte05, nullptr, 0x05, 0x83A2B9ACu},
    {"strike steps", addr::M7_StrikeSteps, nullptr, 0x05, 0x83A2B9D8u},
    {"187", addr::M7_DispatchByte187, nullptr, 0x187, 0x83A2B9E8u},
    {"186A", addr::M7_DispatchByte186A, nullptr, 0x186, 0x83A2B9FCu},
    {"04A", addr::M7_DispatchByte04A, nullptr, 0x04, 0x83A2BA04u},
    {"186B", addr::M7_DispatchByte186B, nullptr, 0x186, 0x83A2BA14u},
    {"04B", addr::M7_DispatchByte04B, nullptr, 0x04, 0x83A2BA60u},
    {"04C", addr::M7_DispatchByte04C, nullptr, 0x04, 0x83A2BA98u},
    {"04D", addr::M7_DispatchByte04D, nullptr, 0x04, 0x83A2BAB4u},
    {"04E", addr::M7_DispatchByte04E, nullptr, 0x04, 0x83A2BABCu},
    {"04F", addr::M7_DispatchByte04F, nullptr, 0x04, 0x83A2BAC4u},
    {"04G", addr::M7_DispatchByte04G, nullptr, 0x04, 0x83A2BACCu},
    {"04H", addr::M7_DispatchByte04H, nullptr, 0x04, 0x83A2BAD4u},
    {"04I", addr::M7_DispatchByte04I, nullptr, 0x04, 0x83A2BADCu},
    {"04J", addr::M7_DispatchByte04J, nullptr, 0x04, 0x83A2BAFCu},
    {"04K", addr::M7_DispatchByte04K, nullptr, 0x04, 0x83A2BB14u},
    {"kind A", 0, guest::M7_DispatchByKindA, 0x186, 0x83A2B9F4u},
    {"sub-state A", 0, guest::M7_SubStateDispatchA, 0x04, 0x83A2BA58u},
    {"sub-state B", 0, guest::M7_SubStateDispatchB, 0x04, 0x83A2BA6Cu},
    {"sub-state C", 0, guest::M7_SubStateDispatchC, 0x04, 0x83A2BA80u},
    {"sub-state D", 0, guest::M7_SubStateDispatchD, 0x04, 0x83A2BA8Cu},
    {"sub-state E", 0, guest::M7_SubStateDispatchE, 0x04, 0x83A2BAA4u},
    {"sub-state F", 0, guest::M7_SubStateDispatchF, 0x04, 0x83A2BAE4u},
};

class M7SwitchTest : public M7M8Test {};

TEST_F(M7SwitchTest, EachDispatcherCallsTheEntryOfItsKeyAndLeavesTheKeyInD0) {
  for (const Switch& s : kSwitches) {
    SCOPED_TRACE(s.name);
    ExpectSwitch(
        [&] {
          if (s.routine != 0) {
            Call(s.routine);
          } else {
            RunUnplaced(s.unplaced);
          }
        },
        s.key, s.table);
  }
}

// The attack-state entry, which the per-fighter table names for fighter 7, at its own address.
TEST_F(M7SwitchTest, TheAttackStateEntryHoldsAHitFreeze) {
  EXPECT_EQ(vela::LookupFunction(base(), guest::GACode(addr::M7_AttackFrame)), &guest::M7_AttackFrame);
  PutU32(0x83A2BA2Cu + 4, Handler(0));  // posture 2
  PutU32(0x83A2BA14u + 8, Handler(1));  // special kind 4
  const struct {
    uint8_t freeze, special;
    std::vector<uint32_t> called;
    uint8_t freeze_after, flag_after;
  } cases[] = {
      {3, 0, {}, 2, 0x55},              // still frozen: nothing else, the flag left alone
      {1, 0, {}, 0, 1},                 // the freeze runs out: the flag set, the attack waits a frame
      {0, 0, {Handler(0)}, 0, 0x55},    // the posture's attack
      {0, 1, {Handler(1)}, 0, 0x55},    // the special kind's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.freeze) << " " << int(c.special));
    PutU8(kPlayer + 0x47, c.freeze);
    PutU8(kPlayer + 0xA0, 0x55);
    PutU8(kPlayer + 0x148, c.special);
    PutU8(kPlayer + 0x188, 2);
    PutU8(kPlayer + 0x186, 4);
    const auto before = Snapshot();
    Call(addr::M7_AttackFrame);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x47), c.freeze_after);
    EXPECT_EQ(U8(kPlayer + 0xA0), c.flag_after);
    ExpectOnlyPlayerWrote(before, {{0x47, 1}, {0xA0, 1}});
  }
}

TEST_F(M7SwitchTest, ThePostureRouteTakesTheSpecialKindsWhileTheFlagIsSet) {
  PutU32(0x83A2BA2Cu + 8, Handler(0));  // posture 4
  PutU32(0x83A2BA14u + 4, Handler(1));  // special kind 2
  PutU8(kPlayer + 0x188, 4);
  PutU8(kPlayer + 0x186, 2);
  Call(addr::M7_DispatchByPosture);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(0)}));
  PutU8(kPlayer + 0x148, 1);
  Call(addr::M7_DispatchByPosture);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(1)}));
}

}  // namespace
}  // namespace attacks_m7_switches_test
