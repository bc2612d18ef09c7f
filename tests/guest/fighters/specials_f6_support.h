// The fixture fighter file F6's tests share: the attack programs' fixture with the file's list installed,
// button tests that answer what a case presses, rule checks that answer what a case sets, the charge times,
// random windows and floors of the game's data laid out, and one frame of the check list.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "guest/core/call.h"
#include "guest/fighters/specials/f6.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace specials_f6_support {

namespace f6 = guest::fighters::specials::f6;

class F6Test : public pugil::testing::AttackTest<> {
 protected:
  static constexpr uint32_t kSelf = 0x82F80000u;        // the routine the file's host routines run inside
  static constexpr uint32_t kChargeBytes = 0x40003000u;  // the charge times the pointer longs address
  static constexpr uint32_t kRuleSet = 0x83A3876Du, kBonus = 0x83CA6C94u, kMashBonus = 0x83CA6C90u;

  void SetUp() override {
    AttackTest::SetUp();
    pressed_ = released_ = version_ = refused_ = super_refused_ = air_refused_ = 0;
    landed_ = opponent_held_ = in_reach_ = button_ = high_ = 0;
    rule_bits_ = 0;
    random_ = 0x5A5A5A07u;
    InstallTable(guest::routine_lists::fighters_specials);
    namespace addr = guest::addr;
    StubButtonTests(pressed_, released_);
    Answer(addr::Player_HasFlag3B6, version_, Reply::Register);
    // The rule checks refuse what a case sets, and a player already in the special-move state.
    for (auto [routine, answer] : {std::pair{addr::Player_VersionRuleCheckEntry, &refused_},
                                   std::pair{addr::Player_SuperRuleCheckEntry, &super_refused_}}) {
      Stub(routine, [this, answer](vela::PPCContext&, uint8_t* b) {
        const int32_t refused = (*answer != 0 || P(0x03) == 12) ? 1 : 0;
        guest::Arc arc(b);
        arc.SetDL(0, uint32_t(refused));
        arc.SetFR(refused);
        arc.SetFA(0);
      });
    }
    Answer(addr::Player_VersionRuleCheckB, air_refused_, Reply::Register);
    Answer(addr::CurObj_CheckLanding, landed_);
    Answer(addr::Player_CheckAirborneLanding, landed_);
    Answer(addr::Opponent_TestState, opponent_held_);
    Answer(addr::Player_GrabReachCheck, in_reach_);
    Answer(addr::Player_ReachCheckMode1, in_reach_);
    Answer(addr::Player_ReadAttackButton, button_);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = (rule_bits_ >> (c.r3.u32 & 63)) & 1;
    });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, random_); });
    Stub(addr::CurObj_ClearByte80, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0x80, 0); });
    Stub(addr::CurObj_ClearByteB0, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0xB0, 0); });
    StubAll({addr::DebugOutputSink, addr::Player_ResetByFrameFlag, addr::MashCounter_Update,
             addr::CurObj_StartFrame, addr::Player_ResetMoveFields, addr::Player_EnterState4,
});
    Answer(addr::CurObj_NearGroundTest, high_);
    // Charge times 3 for every machine; windows of 5 at the drawn index 7; floors 2 for every strength.
    PutU8(kChargeBytes, 3);
    for (uint32_t pointer : {f6::kChargeSpin, f6::kChargeSpinVersion, f6::kChargeSpinRules, f6::kChargeProj,
                             f6::kChargeProjVersion, f6::kChargeProjRules, f6::kChargeFly, f6::kChargeFlyRules,
                             f6::kChargeSuper, f6::kChargeSuperRules}) {
      PutU32(pointer, kChargeBytes);
    }
    for (uint32_t table : {f6::kWindowsSuper, f6::kWindowsFly, f6::kWindowsProj, f6::kWindowsSpin}) {
      for (uint32_t i = 0; i < 32; ++i) PutU8(table + i, i == 7 ? 5 : 0x55);
    }
    for (uint32_t table : {f6::kFlyFloors, f6::kProjFloors}) {
      for (uint32_t s = 0; s < 6; s += 2) PutU16(table + s, 0x0102);
    }
    PutU8(kBonus, 0);
    PutU8(kMashBonus, 0);
  }
  // One frame of a single dispatcher.
  void FrameOf(void (*dispatcher)(guest::Caller&, uint8_t*), uint16_t stick, int32_t pressed = 0) {
    PutU16(kPlayer + 0x3A4, stick);
    PutU16(kPlayer + 0x390, stick);
    pressed_ = pressed;
    Host(dispatcher);
  }
  void Host(void (*routine)(guest::Caller&, uint8_t*)) {
    guest::Caller call(ctx(), base(), guest::InImage(kSelf));
    routine(call, base());
  }
  // One frame of the check list with this stick value (both input words) and these buttons newly pressed.
  void Frame(uint16_t stick, int32_t pressed = 0) {
    PutU16(kPlayer + 0x3A4, stick);
    PutU16(kPlayer + 0x390, stick);
    pressed_ = pressed;
    Host(f6::F6_CheckList);
  }
  uint8_t P(uint32_t off) const { return U8(kPlayer + off); }
  uint16_t P16(uint32_t off) const { return U16(kPlayer + off); }
  void Put(uint32_t off, uint8_t v) { PutU8(kPlayer + off, v); }
  void Put16(uint32_t off, uint16_t v) { PutU16(kPlayer + off, v); }
  size_t Count(uint32_t routine) const { return CallsTo(routine).size(); }

  int32_t pressed_ = 0, released_ = 0, version_ = 0, refused_ = 0, super_refused_ = 0, air_refused_ = 0;
  int32_t landed_ = 0, opponent_held_ = 0, in_reach_ = 0, button_ = 0, high_ = 0;
  uint64_t rule_bits_ = 0;
  uint32_t random_ = 0x5A5A5A07u;
};

}  // namespace specials_f6_support
