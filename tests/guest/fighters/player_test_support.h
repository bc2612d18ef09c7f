// The fixture of the common player states' tests: a synthetic work RAM with the two player records, side 1's
// player current in A6, and the states' routines installed from their list.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace pugil::testing {

class PlayerTest : public CallOrderTest {
 protected:
  static constexpr uint32_t kRam = 0x40000000u;
  static constexpr uint32_t kPlayer = kRam + 0x700, kOpponent = kRam + 0xB00;

  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::fighters_common);
    PutU32(0x83E09CC0u, kRam);
    arc().SetA(5, kRam);
    arc().SetA(6, kPlayer);
    PutU16(kPlayer + 0x39E, 0x0B00);
    PutU16(kOpponent + 0x39E, 0x0700);
    PutU8(kPlayer + 0x381, 0);
    PutU8(kOpponent + 0x381, 1);
  }
  // A state table of the game's data holding `routines`.
  void PutTable(uint32_t table, std::initializer_list<uint32_t> routines) {
    uint32_t at = table;
    for (uint32_t r : routines) {
      PutU32(at, r);
      at += 4;
    }
  }
};

// The fixture of the state steps: each test routine they make answers FR from a table (0 unless a case says
// otherwise), and the calls that come after the tests are the step's decisions.
class StateStepTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    for (uint32_t test : Tests()) {
      Stub(test, [this, test](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(answers_[test]); });
    }
    Answers({});
  }
  static std::vector<uint32_t> Tests() {
    namespace addr = guest::addr;
    return {addr::Player_CheckAirborneLanding, addr::Arcade_TestFlag584, addr::Player_CompareFacingToOpponentSide,
            addr::Player_TestDownInput, addr::Player_CallFighterMoveCheckA, addr::Player_CallFighterMoveCheckB,
            addr::Player_TestUpInput, addr::Player_TestGuardCondition, addr::Player_CheckFighterFollowUp};
  }
  void Answers(std::map<uint32_t, int32_t> answers) {
    for (uint32_t test : Tests()) answers_[test] = 0;
    for (auto [test, answer] : answers) answers_[test] = answer;
  }
  // The calls a step made other than its tests and its animation step.
  std::vector<uint32_t> Decided() const {
    std::vector<uint32_t> out;
    for (uint32_t c : Called()) {
      if (!answers_.count(c) && c != guest::addr::CurObj_StepAnimation) out.push_back(c);
    }
    return out;
  }
  std::map<uint32_t, int32_t> answers_;
};

}  // namespace pugil::testing
