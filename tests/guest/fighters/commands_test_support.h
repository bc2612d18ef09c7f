// The fixture of the command recogniser's tests: the fighters' shared fixture with the command routines
// installed, the button tests and the version flag answering what a case sets, the random byte a case
// chooses, clear routines that clear their byte, and a file's jump tables laid out in the game's data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "guest/fighters/commands/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace pugil::testing {

class CommandTest : public AttackTest<> {
 protected:
  static constexpr uint32_t kSimpleFlags = 0x83E37F64u, kWindowBonus = 0x83CA6C94u, kRuleSet = 0x83A3876Du;

  void SetUp() override {
    AttackTest::SetUp();
    InstallTable(guest::routine_lists::fighters_commands);
    Answer(guest::addr::Player_TestNewPress, pressed_, Reply::Register);
    Answer(guest::addr::Player_TestNewRelease, released_, Reply::Register);
    Answer(guest::addr::Player_HasFlag3B6, version_, Reply::Register);
    Stub(guest::addr::Arcade_RandomByte,
         [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0x5A5A5A00u | random_); });
    for (auto [routine, byte] : {std::pair{guest::addr::CurObj_ClearByte90, 0x90u},
                                 {guest::addr::CurObj_ClearByte94, 0x94u},
                                 {guest::addr::CurObj_ClearByte98, 0x98u},
                                 {guest::addr::CurObj_ClearByteA0, 0xA0u}}) {
      Stub(routine, [this, byte](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + byte, 0); });
    }
    StubAll({guest::addr::DebugOutputSink, guest::addr::F1_Move0Decide, guest::addr::F1_Move2Decide,
             guest::addr::F1_Move4Decide, guest::addr::F1_Move6Decide, guest::addr::F1_Move8Decide});
  }
  void Stick(uint16_t value) { PutU16(kPlayer + 0x3A4, value); }
  // Arcade_ClearD0 as the game's: D0, FR and FA cleared.
  void StubClearD0() {
    Stub(guest::addr::Arcade_ClearD0, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetDL(0, 0);
      arc.SetFR(0);
      arc.SetFA(0);
    });
  }
  void Simple(bool on) { PutU8(kSimpleFlags, on ? 1 : 0); }
  void AlternativeRules(bool on) { PutU8(kRuleSet, on ? 1 : 0); }
  // Every entry of a random window table the same base window.
  void FillWindows(uint32_t table, uint8_t window) {
    for (uint32_t i = 0; i < 32; ++i) PutU8(table + i, window);
  }
  // F1's five jump tables as its commands read them (moves 6 and 8 with their intermediate steps in the
  // order of the commands 1, 5, 4, 6, 2 and 4, 6, 2, 4, 6, 2).
  void LayOutF1Tables() {
    namespace addr = guest::addr;
    PutTable(0x83A2E688, {addr::F1_Move2FirstStick, addr::F1_Move2Stick5, addr::F1_Move2LastStick,
                          addr::F1_Move2ButtonWindow});
    PutTable(0x83A2E628, {addr::F1_Move8FirstStick, addr::F1_Move8Stick6, addr::F1_Move8Stick2,
                          addr::F1_Move8Stick4, addr::F1_Move8Stick6, addr::F1_Move8LastStick,
                          addr::F1_Move8ButtonWindow});
    PutTable(0x83A2E618, {addr::F1_Move4FirstStick, addr::F1_Move4Stick4, addr::F1_Move4LastStick,
                          addr::F1_Move4ButtonWindow});
    PutTable(0x83A2E654, {addr::F1_Move6FirstStick, addr::F1_Move6Stick5, addr::F1_Move6Stick4,
                          addr::F1_Move6Stick6, addr::F1_Move6LastStick, addr::F1_Move6ButtonWindow});
    PutTable(0x83A2E644, {addr::F1_Move0FirstStick, addr::F1_Move0Stick6, addr::F1_Move0LastStick,
                          addr::F1_Move0ButtonWindow});
  }

  // F14's four jump tables as its commands read them.
  void LayOutF14Tables() {
    namespace addr = guest::addr;
    PutTable(0x83A31100, {addr::F14_SuperThrowCmdStep1, addr::F14_SuperThrowCmdStep2, addr::F14_SuperThrowCmdStep3,
                          addr::F14_SuperThrowCmdStep4, addr::F14_SuperThrowCmdStep5, addr::F14_SuperThrowCmdStep6,
                          addr::F14_SuperThrowCmdStep7, addr::F14_SuperThrowCmdStep8,
                          addr::F14_SuperThrowCmdButton});
    PutTable(0x83A31190, {addr::F14_ThrowAltCmdStep1, addr::F14_ThrowAltCmdStep2, addr::F14_ThrowAltCmdStep3,
                          addr::F14_ThrowAltCmdStep4, addr::F14_ThrowAltCmdButton});
    PutTable(0x83A311A4, {addr::F14_ThrowCmdStep1, addr::F14_ThrowCmdStep2, addr::F14_ThrowCmdStep3,
                          addr::F14_ThrowCmdStep4, addr::F14_ThrowCmdButton});
    PutTable(0x83A31124, {addr::F14_LeapCmdStep1, addr::F14_LeapCmdStep2, addr::F14_LeapCmdStep3,
                          addr::F14_LeapCmdButtonWait});
  }

  // The permission checks refuse while `refused` is set, and for a player already in a special move.
  void RefuseChecks(std::initializer_list<uint32_t> checks, const int32_t& refused) {
    for (uint32_t check : checks) {
      Stub(check, [this, &refused](vela::PPCContext&, uint8_t* b) {
        const int32_t no = refused != 0 || U8(guest::Arc(b).A(6) + 0x03) == 0x0C ? 1 : 0;
        guest::Arc arc(b);
        arc.SetFR(no);
        arc.SetDL(0, uint32_t(no));
        arc.SetFA(0);
      });
    }
  }

  // D0 and the flags the meter routine sees, the event counter leaving other values in them; the meter
  // routine then leaves others again.
  struct AtMeter {
    uint32_t d0 = 0;
    int32_t fr = 0, fa = 0;
  };
  void WatchTheMeter(AtMeter& seen) {
    Stub(guest::addr::Match_BumpEventCounter, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetDL(0, 0x77);
      arc.SetFR(-5);
      arc.SetFA(9);
    });
    Stub(guest::addr::Player_AddSuperMeter, [&seen](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      seen = {arc.DL(0), arc.FR(), arc.FA()};
      arc.SetDL(0, 0x99);
      arc.SetFR(0);
      arc.SetFA(3);
    });
  }

  int32_t pressed_ = 0, released_ = 0, version_ = 0;
  uint8_t random_ = 0;
};

// File F14's commands on synthetic tables: its jump tables, the direction tables of the paths the tests
// enter, windows of 9, the permission checks refusing what a case sets (and a player already in a special
// move), the reach checks answering what a case sets, and one stick code written to both input words.
class F14CommandTest : public CommandTest {
 protected:
  static constexpr uint32_t kPendingTable = 0x83A31048u;

  void SetUp() override {
    CommandTest::SetUp();
    namespace addr = guest::addr;
    LayOutF14Tables();
    for (uint32_t table : {0x83A30EB4u, 0x83A30ED4u, 0x83A30EF4u}) FillWindows(table, 9);
    // The super throw: pairs by rule set, then one table per step (index 0 and 1 given).
    PutBytes(0x83A30F48, {5, 4, 6, 4, 9, 10, 5, 6});
    PutBytes(0x83A30F50, {5, 4, 6, 4});
    PutBytes(0x83A30F54, {4, 8, 4, 4, 4, 4, 4, 4});
    PutBytes(0x83A30F5C, {6, 9, 6, 6, 6, 6, 6, 6});
    PutBytes(0x83A30F64, {2, 10, 2, 2, 2, 2, 2, 2});
    PutBytes(0x83A30F6C, {1, 5, 1, 1, 1, 1, 1, 1});
    PutBytes(0x83A30F74, {9, 9, 9, 9});
    PutBytes(0x83A30F78, {5, 6, 5, 5, 5, 5, 5, 5});
    PutBytes(0x83A31058, {4, 2, 4, 4, 4, 4, 4, 4});
    PutBytes(0x83A31060, {4, 4, 4, 4});
    // The second throw command, and the throw.
    PutBytes(0x83A30F88, {4, 6, 4, 5});
    PutBytes(0x83A30F8C, {6, 2, 8, 1});
    PutBytes(0x83A31134, {2, 4, 2, 2});
    PutBytes(0x83A30F94, {4, 5, 4, 6, 6, 2, 5, 1});
    PutBytes(0x83A30F9C, {6, 4, 6, 6, 6, 6, 6, 6});
    PutBytes(0x83A31138, {2, 1, 2, 2, 2, 2, 2, 2});
    // The leap's least windows by strength: 3, 5 and 7 frames left.
    PutU16(0x83A30F80, 3);
    PutU16(0x83A30F82, 5);
    PutU16(0x83A30F84, 7);
    // The permission checks refuse what a case refuses, and a player already in a special move.
    for (uint32_t check : {addr::Player_VersionRuleCheckEntry, addr::Player_VersionRuleCheckB,
                           addr::VezovRosterValueHook}) {
      Stub(check, [this](vela::PPCContext&, uint8_t* b) {
        const int32_t no = refused_ != 0 || U8(guest::Arc(b).A(6) + 0x03) == 0x0C ? 1 : 0;
        guest::Arc arc(b);
        arc.SetFR(no);
        arc.SetDL(0, uint32_t(no));
        arc.SetFA(0);
      });
    }
    Answer(addr::Player_ReachCheckIfAllowed, reach_, Reply::Register);
    Answer(addr::Player_GrabReachCheck, caught_, Reply::Register);
  }
  // One stick code in the screen input word (its low four bits) and in the facing-relative word.
  void Code(uint8_t code) {
    PutU16(kPlayer + 0x390, uint16_t((U16(kPlayer + 0x390) & 0xFFF0) | code));
    PutU16(kPlayer + 0x3A4, code);
  }
  // One frame of the check list with this stick code and these buttons found.
  void Frame(uint8_t code, int32_t pressed = 0) {
    Code(code);
    pressed_ = pressed;
    Call(guest::addr::F14_CheckList);
  }

  int32_t refused_ = 0, reach_ = 1, caught_ = 1;
};

}  // namespace pugil::testing
