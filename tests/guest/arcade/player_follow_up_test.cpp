// The follow-up selection of a script-driven player's move.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Checks which follow-up code Player_UpdateGuardState writes to +0x127, the answer it gives in FR,
// and how a second routine dispatches on that code. Byte +0x12 of the player's own frame picks the
// standing or the crouching branch. Standing cases steer the choice mainly through stubbed
// condition routines, crouching ones mostly through bytes of the player.
constexpr uint32_t kMe = ArcadeFlowTest::kSide1, kHim = ArcadeFlowTest::kSide2;
constexpr uint32_t kOwnFrame = 0x40F00000u, kHisFrame = 0x40F00100u;

class FollowUpTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    // One stub body serves the four conditions and looks up answers_ when called; a condition that
    // is not listed answers 0.
    for (const uint32_t test : {addr::Arcade_TestFlag584, addr::Player_CompareFacingToOpponentSide, addr::Cpu_TestFlag212,
                                addr::Cpu_TestFlag213})
      Stub(test, [this, test](vela::PPCContext&, uint8_t*) { arc().SetFR(answers_.count(test) ? answers_[test] : 0); });
    Answer(addr::Arcade_SetD0True, 1);
    Answer(addr::Arcade_ClearD0, 0);
    arc().SetA(6, kMe);
    PutU16(kMe + 0x39E, 0xB00);
    PutU32(kMe + 0x1C, kOwnFrame);
    PutU32(kHim + 0x1C, kHisFrame);
  }
  std::pair<uint8_t, int32_t> Select() {
    Run(addr::Player_UpdateGuardState);
    return {U8(kMe + 0x127), arc().FR()};
  }
  std::map<uint32_t, int32_t> answers_;
};

TEST_F(FollowUpTest, StandingBranch) {
  // The rows follow the priority: 2, then 4, 6 and 8. Code 8 is also the fallback, so only FR
  // separates a jump (1) from nothing to do (0).
  const struct {
    const char* name;
    std::map<uint32_t, int32_t> answers;
    uint8_t crouch_along, opponent_crouching;
    std::pair<uint8_t, int32_t> result;
  } cases[] = {
      {"decided round first", {{addr::Arcade_TestFlag584, 1}, {addr::Cpu_TestFlag212, 1}}, 0, 0, {2, 1}},
      {"wrong facing", {{addr::Player_CompareFacingToOpponentSide, 1}}, 0, 0, {4, 1}},
      {"crouch wins over jump", {{addr::Cpu_TestFlag212, 1}, {addr::Cpu_TestFlag213, 1}}, 0, 0, {6, 1}},
      {"crouch along", {}, 1, 1, {6, 1}},
      {"crouch along, opponent standing", {}, 1, 0, {8, 0}},
      {"jump", {{addr::Cpu_TestFlag213, 1}}, 0, 0, {8, 1}},
      {"nothing", {}, 0, 0, {8, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers_ = c.answers;
    // The crouch-along case is expected to set this byte to 1, so it is cleared before each case.
    PutU8(kMe + 0x212, 0);
    PutU8(kMe + 0x216, c.crouch_along);
    PutU8(kHisFrame + 0x12, c.opponent_crouching);
    EXPECT_EQ(Select(), c.result);
    if (c.crouch_along && c.opponent_crouching) EXPECT_EQ(U8(kMe + 0x212), 1);
  }
}

TEST_F(FollowUpTest, CrouchingBranch) {
  PutU8(kOwnFrame + 0x12, 1);
  const struct {
    const char* name;
    uint8_t decided, jump, crouch, along;
    std::pair<uint8_t, int32_t> result;
  } cases[] = {
      {"decided round", 1, 1, 1, 0, {2, 1}},
      {"jump wins over standing up", 0, 1, 0, 0, {8, 1}},
      {"stand up", 0, 0, 0, 0, {0x0A, 1}},
      {"crouch held", 0, 0, 1, 0, {0x0A, 0}},
      {"crouch held, crouch along never applies", 0, 0, 1, 1, {0x0A, 0}},
  };
  // Cpu_TestFlag212 and 213 answer 0 throughout here, so the differing results come from the bytes
  // +0x212 and +0x213. Code 0x0A gives 1 to stand up and 0 while crouch is held.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers_ = {{addr::Arcade_TestFlag584, c.decided}};
    PutU8(kMe + 0x213, c.jump);
    PutU8(kMe + 0x212, c.crouch);
    PutU8(kMe + 0x216, c.along);
    EXPECT_EQ(Select(), c.result);
  }
}

TEST_F(FollowUpTest, DispatchByTheCode) {
  // Codes go up in twos and entries take 4 bytes, so code 0x0A reaches entry 5, the last one here.
  PutWords(0x83A251A4u, {0, 0, 0, 0, 0, 0x826B0000u});
  Stub(0x826B0000u);
  PutU8(kMe + 0x127, 0x0A);
  // Filled with ones to show that the routine receives the code as a full long, with nothing left
  // in the upper bytes.
  arc().SetDL(0, 0xFFFFFFFFu);
  Run(addr::CurObj_DispatchByte127B);
  ASSERT_EQ(Count(0x826B0000u), 1u);
  EXPECT_EQ(CallsTo(0x826B0000u)[0].d[0], 0x0Au);
}

}  // namespace
