// The fixture of module M9's tests: a synthetic player and opponent with the attack routines installed from
// their list, every service they call a recording stub, the tests among them answering from the fixture's
// members, and the player's current frame at the fixture's synthetic AnimFrame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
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
  // A routine held to the fields it writes on one path: player and work RAM ranges (offset, size).
  using Range = std::pair<uint32_t, uint32_t>;
  struct WriteCase {
    const char* name;
    uint32_t routine;
    uint8_t cue;
    std::vector<Range> writes;
    std::vector<Range> ram = {};
  };
  // A player mid-move (moving forward and falling, the distance run covered, a held hit on the way), the
  // routine run, and every byte it changed outside the registers and the stack inside the case's ranges.
  void ExpectWritesOnly(const WriteCase& c) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x05, 2);
    PutU16(kPlayer + 0x14, c.cue);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x186, 0);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x146, 1);
    PutU8(kPlayer + 0x149, 3);
    PutU16(kPlayer + 0x86, 9);
    PutU8(kPlayer + 0x1A, 0);
    PutU8(kPlayer + 0xE9, 0);
    PutU8(kPlayer + 0xE8, 2);
    PutU16(kPlayer + 0x08, 0x180);
    PutU16(kPlayer + 0x8E, 0x100);
    PutU16(kPlayer + 0xE4, 0x40);
    PutU16(kPlayer + 0x182, 100);
    PutMotion(0x100, 0x10, -0x100, 0x20);
    landed_ = 1;
    chance_ = 1;
    guard_ = 0;
    pace_ = 1;
    const auto before = Snapshot();
    Call(c.routine);
    std::vector<Range> allowed{{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                               {kStackTop - kStackSize, kStackSize}};
    for (auto [offset, size] : c.writes) allowed.push_back({kPlayer + offset, size});
    for (auto [offset, size] : c.ram) allowed.push_back({kRam + offset, size});
    for (const auto& change : before.Changes()) {
      bool inside = false;
      for (auto [at, size] : allowed) inside = inside || change.address - at < size;
      EXPECT_TRUE(inside) << std::hex << "wrote 0x" << change.address;
    }
  }
  // The registers the one call to `routine` saw: D0 to D7.
  uint32_t D(uint32_t routine, int n) const { return Only(routine).d[n]; }
  int32_t reach_ = 0, landed_ = 0, chance_ = 0, guard_ = 0, knocked_out_ = 0, escaped_ = 0, pace_ = 0;
  int free_objects_ = 2, taken_ = 0;
};

}  // namespace attacks_m9_fixture
