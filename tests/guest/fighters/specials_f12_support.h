// The set-up of fighter file F12's tests: the game's tables of the file's command machines, charge times,
// windows, strength gates and deferred starts laid out, and the shared button tests, rule checks and clears
// answering as the game's do.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f12_support {

namespace addr = guest::addr;

inline constexpr uint32_t kBonus = 0x83CA6C94u, kChargeByte = 0x40003000u;
inline constexpr uint32_t kChargeArrays[] = {0x83B41B24u, 0x83B41BA8u, 0x83B41C4Cu};
inline constexpr uint32_t kWindowTables = 0x83A30798u;  // five tables of 32 bytes, back to back
inline constexpr uint32_t kGates = 0x83A30868u;         // four gate tables of three words, 8 bytes apart
inline constexpr uint32_t kDeferredTable = 0x83A30888u, kDispatch87 = 0x83A3077Cu;
inline constexpr uint32_t kStates1 = 0x83A309C8u, kStates2 = 0x83A309DCu, kStates3 = 0x83A309F8u;
inline constexpr uint32_t kStates4 = 0x83A30A70u, kStates5 = 0x83A30A0Cu;

class F12Test : public pugil::testing::SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::CurObj_DispatchByte127, addr::Player_ResetByFrameFlag, addr::Player_EnterState4});
    PutU8(kChargeByte, 3);
    for (uint32_t array : kChargeArrays)
      for (uint32_t i = 0; i < 5; ++i) PutU32(array + 4 * i, kChargeByte);
    for (uint32_t i = 0; i < 5 * 32; ++i) PutU8(kWindowTables + i, 5);
    for (uint32_t i = 0; i < 4 * 4; ++i) PutU16(kGates + 2 * i, 0);
    PutU8(kBonus, 0);
    PutU8(kBonus + 1, 0);
    PutWords(kStates1, {addr::F12_Cmd1ChargeBegin, addr::F12_Cmd1ChargeHold, addr::F12_Cmd1Release,
                     addr::F12_Cmd1LastStick, addr::F12_Cmd1Buttons});
    PutWords(kStates2, {addr::F12_Cmd2ChargeBegin, addr::F12_Cmd2ChargeHold, addr::F12_Cmd2Release,
                     addr::F12_Cmd2StepBit1, addr::F12_Cmd2StepBit0, addr::F12_Cmd2LastStick, addr::F12_Cmd2Buttons});
    PutWords(kStates3, {addr::F12_Cmd3ChargeBegin, addr::F12_Cmd3ChargeHold, addr::F12_Cmd3Release,
                     addr::F12_Cmd3LastStick, addr::F12_Cmd3Buttons});
    PutWords(kStates4, {addr::F12_Cmd4ChargeBegin, addr::F12_Cmd4ChargeHold, addr::F12_Cmd4Release,
                     addr::F12_Cmd4LastStick, addr::F12_Cmd4Buttons});
    PutWords(kStates5, {addr::F12_Cmd5ChargeBegin, addr::F12_Cmd5ChargeHold, addr::F12_Cmd5Release,
                     addr::F12_Cmd5LastStick, addr::F12_Cmd5Buttons});
    PutWords(kDeferredTable, {addr::F12_Move3DeferredStart, addr::F12_Move4DeferredStart, addr::F12_Move6DeferredStart,
                           addr::F12_Move5DeferredStart, addr::F12_Move7DeferredStart, addr::F12_Move2DeferredStart,
                           addr::F12_Move1DeferredStart});
    StubButtonTestsFromInput();
    Answer(addr::Player_VersionRuleCheckEntry, refused_);
    Answer(addr::Player_VersionRuleCheckMarked, super_refused_);
    for (uint32_t byte : {0x88u, 0x8Cu, 0x90u}) {
      const uint32_t routine = byte == 0x88u   ? addr::CurObj_ClearByte88
                               : byte == 0x8Cu ? addr::CurObj_ClearByte8C
                                               : addr::CurObj_ClearByte90;
      Stub(routine, [this, byte](vela::PPCContext&, uint8_t*) { SetP8(byte, 0); });
    }
  }
  // One run of the check list with this stick word and these buttons down (the last run's become the
  // buttons of the last frame).
  void Frame(uint16_t stick, uint16_t buttons = 0) {
    SetP16(0x392, P16(0x390));
    SetP16(0x390, buttons);
    SetP16(0x3A4, stick);
    ClearCalls();
    CallGuest(addr::F12_CheckList);
  }
  void Rules(bool on) { PutU8(kRuleSet, on ? 1 : 0); }
  int32_t refused_ = 0, super_refused_ = 0;
};

}  // namespace specials_f12_support
