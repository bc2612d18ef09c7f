// The fixture of modules M7 and M8's tests: a synthetic player and opponent on their current frames, the
// attack routines installed from the attacks list, and recording stubs for every service the two modules
// call, the test routines among them answering from the fixture's members.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace attacks_m7_m8 {

namespace addr = guest::addr;

class M7M8Test : public pugil::testing::AttackTest<0x82F70000u> {
 protected:
  static constexpr uint32_t kObject = kRam + 0x2500;          // a free pool object
  static constexpr uint32_t kOpponentFrame = 0x40002100u;      // the opponent's AnimFrame on show
  static constexpr uint32_t kSelf = 0x82F7F000u;               // the caller of the routines with no address

  void SetUp() override {
    AttackTest::SetUp();
    PutU32(kPlayer + 0x1C, kFrame);
    PutU32(kOpponent + 0x1C, kOpponentFrame);
    StubAll({addr::Player_ResetByFrameFlag, addr::CurObj_ResetStateB, addr::Player_StopAtFacingWall,
             addr::AnimationStep_Call, addr::CurObj_MoveByTableStep, addr::Player_PickTableByRules});
    Answer(addr::Player_GrabReachCheck, reach_, Reply::Register);
    Answer(addr::CurObj_CheckLanding, landed_, Reply::Register);
    Answer(addr::Opponent_CountDownWord7C, escaped_, Reply::Register);
    Answer(addr::CurObj_CountDownWord7C, hurry_, Reply::Register);
    Answer(addr::Player_ApplyHeldHit, knocked_out_, Reply::Register);
    Answer(addr::CurObj_ClassifyScreenX, band_, Reply::Register);
    StubPoolObject(kObject, free_);
    Stub(addr::Obj_AllocFromList6D8, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetFR(free_ ? 1 : 0);
      if (free_) a.SetA(4, kObject);
    });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, random_); });
  }
  // The dispatcher run by `run` calls the entry of its key byte `key` in `table`, leaves the key in D0.b (the
  // rest of D0 kept, or cleared first), and forms the offset from D0.w with the high byte the caller left.
  template <typename Run>
  void ExpectSwitch(Run run, uint32_t key, uint32_t table, bool clears_d0 = false) {
    PutU32(table + 8, Handler(0));
    PutU32(table + 0x204, Handler(1));
    PutU32(table + 4, Handler(2));
    PutU8(kPlayer + key, 4);
    arc().SetDL(0, 0xAB000000u);
    const auto before = Snapshot();
    run();
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(0)}));
    EXPECT_EQ(arc().DL(0), clears_d0 ? 4u : 0xAB000004u);
    ExpectOnlyPlayerWrote(before, {});
    PutU8(kPlayer + key, 2);
    arc().SetDL(0, 0x00000100u);
    run();
    EXPECT_EQ(Called(), (std::vector<uint32_t>{clears_d0 ? Handler(2) : Handler(1)}));
    EXPECT_EQ(arc().DL(0), clears_d0 ? 2u : 0x00000102u);
    PutU8(kPlayer + key, 0);
  }
  // The routine `body` (one with no guest address) run as its caller runs it.
  template <typename Body>
  void RunUnplaced(Body body) {
    ClearCalls();
    ctx().r1.u64 = kStackTop - 0x100;
    guest::Caller call(ctx(), base(), kSelf);
    body(call, base());
  }
  // Nothing written since `before` but the player's bytes `player` (offset, size), the arcade registers and
  // the ranges `more`.
  void ExpectOnlyPlayerWrote(const pugil::testing::MemorySnapshot& before,
                             std::initializer_list<std::pair<uint32_t, uint32_t>> player,
                             std::initializer_list<std::pair<uint32_t, uint32_t>> more = {}) {
    std::vector<std::pair<uint32_t, uint32_t>> allowed{{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}};
    for (auto [offset, size] : player) allowed.push_back({kPlayer + offset, size});
    for (auto range : more) allowed.push_back(range);
    std::vector<pugil::testing::ByteChange> outside;
    for (const auto& c : before.Changes()) {
      bool inside = c.address - (kStackTop - kStackSize) < kStackSize;
      for (const auto& [start, size] : allowed) inside = inside || (c.address - start < size);
      if (!inside) outside.push_back(c);
    }
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
  }
  int32_t reach_ = 0, landed_ = 0, escaped_ = 0, hurry_ = 0, knocked_out_ = 0, band_ = 0;
  bool free_ = true;
  uint8_t random_ = 0;
};

}  // namespace attacks_m7_m8
