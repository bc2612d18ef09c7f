// The fixture of module M9's tests: a synthetic player and opponent with the attack routines installed from
// their list, every service they call a recording stub, the tests among them answering from the fixture's
// members, and the player's current frame at the fixture's synthetic AnimFrame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/attacks/routines.h"
#include "guest/fighters/common/switch.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace attacks_m9_fixture {

namespace addr = guest::addr;

class M9AttackTest : public pugil::testing::AttackTest<0x82F90000u> {
 protected:
  static constexpr uint32_t kObject = 0x40004000u, kSecondObject = 0x40004100u;
  void SetUp() override {
    AttackTest::SetUp();
    PutU32(kPlayer + 0x1C, kFrame);
    StubAll({addr::AnimationStep_Call, addr::SpawnObjectType4D_B, addr::Fighter_SpawnFromOffset180,
             addr::Player_PickTableByRulesE});
    Answer(addr::Player_GrabReachCheck, reach_, Reply::Register);
    Answer(addr::CurObj_CheckLanding, landed_, Reply::Register);
    Answer(addr::Player_RandomChoice, chance_, Reply::Register);
    Answer(addr::Player_UpdateGuardState, guard_, Reply::Register);
    Answer(addr::Player_ApplyHeldHit, knocked_out_, Reply::Register);
    Answer(addr::Opponent_CountDownWord7C, escaped_, Reply::Register);
    Answer(addr::CurObj_CountDownWord7C, pace_, Reply::Register);
    // The pool gives its free objects one after the other.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      const bool free = taken_ < free_objects_;
      arc.SetFR(free ? 1 : 0);
      arc.SetDL(0, free ? 1 : 0);
      if (free) arc.SetA(4, taken_++ == 0 ? kObject : kSecondObject);
    });
  }
  void RuleSet(uint8_t value) { PutU8(0x83A3876Du, value); }
  // Runs a dispatch stub that no list places, by its table.
  void RunTable(const guest::fighters::SwitchTable& table) {
    ClearCalls();
    ctx().r1.u64 = kStackTop - 0x100;
    ctx().lr = kTestReturn;
    guest::Caller call(ctx(), base(), kAreaCaller);
    guest::fighters::DispatchState(call, base(), table);
  }
  // The one animation started, for routines that load only D1.w: its number and sub-index.
  void ExpectAnimationWord(uint32_t animation, uint32_t sub_index) const {
    const auto started = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].d[1] & 0xFFFF, animation);
    EXPECT_EQ(started[0].d[0] & 0xFF, sub_index);
  }
  // The registers the one call to `routine` saw: D0 to D7.
  uint32_t D(uint32_t routine, int n) const { return Only(routine).d[n]; }
  int32_t reach_ = 0, landed_ = 0, chance_ = 0, guard_ = 0, knocked_out_ = 0, escaped_ = 0, pace_ = 0;
  int free_objects_ = 2, taken_ = 0;
};

}  // namespace attacks_m9_fixture
