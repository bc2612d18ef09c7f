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

  int32_t pressed_ = 0, released_ = 0, version_ = 0;
  uint8_t random_ = 0;
};

}  // namespace pugil::testing
