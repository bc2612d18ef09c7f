// Fighter file F9's dispatchers: the table and index byte of each, D0's upper bytes kept, the hit pause
// (resumed on the frame it runs out or a frame later, mirrored or not), the attack by kind and sub-index,
// and the attack-button entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/f9.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f9_dispatch_test {

namespace addr = guest::addr;
namespace f9 = guest::fighters::specials::f9;
using pugil::testing::SpecialsTest;

class F9DispatchTest : public SpecialsTest {
 protected:
  // Table `table` holds handler i at entry i (8 entries).
  void PutHandlers(uint32_t table) {
    for (uint32_t i = 0; i < 8; ++i) PutU32(table + 4 * i, Handler(i));
  }
  std::vector<uint32_t> HandlersCalled() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls())
      if (c.target >= kHandler && c.target < kHandler + 0x20) out.push_back((c.target - kHandler) / 4);
    return out;
  }
};

TEST_F(F9DispatchTest, EachDispatcherReadsItsByteAndTableAndKeepsTheRestOfD0) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t table, byte;
  };
  for (Case c : {Case{guest::F9_DispatchMoveCode, f9::kByMoveCode, 0x98},
                 Case{guest::F9_SubStateStubA, f9::kSubStatesA, 0x04},
                 Case{guest::F9_SubStateStubB, f9::kSubStatesB, 0x04},
                 Case{guest::F9_DispatchButtonIndex, f9::kByButtonIndex, 0x187},
                 Case{guest::F9_DispatchStateA, f9::kStatesA, 0x04},
                 Case{guest::F9_DispatchFlightStep, f9::kFlightSteps, 0xA7}}) {
    SetUp();
    PutHandlers(c.table);
    SetP8(c.byte, 6);
    arc().SetDL(0, 0x12340000u);
    Run(c.routine);
    EXPECT_EQ(HandlersCalled(), std::vector<uint32_t>{3}) << std::hex << c.table;
    EXPECT_EQ(arc().DL(0), 0x12340006u);
  }
}

// With the pause at 3 every dispatcher counts it to 2; at 1 only the first three run the state at once; at 0
// every one runs it. The sub-sub-state dispatcher keeps no copy of the pause.
TEST_F(F9DispatchTest, TheHitPauseHoldsTheStateAndResumesItOnTheRightFrame) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t table, byte;
    bool same_frame, mirror;
  };
  for (Case c : {Case{guest::F9_HitStopThenDispatchA, f9::kPausedStatesA, 0x04, true, true},
                 Case{guest::F9_HitStopThenDispatchB, f9::kPausedStatesB, 0x04, true, true},
                 Case{guest::F9_HitStopThenDispatchC, f9::kPausedStatesC, 0x04, true, true},
                 Case{guest::F9_HitStopOrDispatch05, f9::kPausedSubSubStates, 0x05, false, false},
                 Case{guest::F9_HitStopDispatchByVersion, f9::kPausedStatesFirst, 0x04, false, true},
                 Case{guest::F9_RunMoveStatesA, f9::kPausedStatesVersion, 0x04, false, true}}) {
    for (uint8_t pause : {3, 1, 0}) {
      SetUp();
      PutHandlers(c.table);
      SetP8(c.byte, 2);
      SetP8(0x47, pause);
      SetP8(0xA6, 0x99);
      arc().SetDL(0, 0);
      Run(c.routine);
      const bool runs = pause == 0 || (pause == 1 && c.same_frame);
      EXPECT_EQ(HandlersCalled(), runs ? std::vector<uint32_t>{1} : std::vector<uint32_t>{})
          << std::hex << c.table << " " << int(pause);
      EXPECT_EQ(P8(0x47), pause == 0 ? 0 : pause - 1);
      EXPECT_EQ(P8(0xA6), pause == 3 && c.mirror ? 2 : 0x99);
    }
  }
}

TEST_F(F9DispatchTest, TheVersionFlagHandsThePausedStatesToTheTwin) {
  Stub(addr::F9_RunMoveStatesA);
  PutHandlers(f9::kPausedStatesFirst);
  SetP8(0x3B6, 1);
  SetP8(0x47, 2);
  Run(guest::F9_HitStopDispatchByVersion);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::F9_RunMoveStatesA});
  EXPECT_EQ(P8(0x47), 2);
}

TEST_F(F9DispatchTest, TheAttackIsChosenByKindThenSubIndex) {
  for (uint8_t kind : {0, 2}) {
    SetUp();
    PutHandlers(f9::kLowerAttacks);
    for (uint32_t i = 0; i < 4; ++i) PutU32(f9::kUpperAttacks + 4 * i, Handler(4 + i));
    SetP8(0x186, kind);
    SetP8(0x180, 1);
    arc().SetDL(0, 0);
    Run(guest::F9_AttackByKindAndStrength);
    EXPECT_EQ(HandlersCalled(), std::vector<uint32_t>{kind ? 5u : 1u}) << int(kind);
    EXPECT_EQ(arc().A(1), kind ? f9::kUpperAttacks : f9::kLowerAttacks);
  }
}

TEST_F(F9DispatchTest, TheAttackButtonEntryStartsTheStanceTwoAttackOnlyOnANewButton) {
  Stub(addr::F9_Stance2AttackEntry, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc(b).SetDL(0, 1);
    guest::Arc(b).SetFR(1);
  });
  arc().SetDL(0, 0x55u);
  const auto before = Snapshot();
  Run(guest::F9_AttackButtonEntry);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ReadAttackButton});
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().FA(), 0);
  ExpectOnlyWrote(before, {Registers()});
  pressed_ = 1;
  ClearCalls();
  Run(guest::F9_AttackButtonEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton, addr::F9_Stance2AttackEntry}));
  EXPECT_EQ(arc().FR(), 1);
}

}  // namespace specials_f9_dispatch_test
