// The fixture of file F17's move-program tests: the special-move files' fixture with the services F17 calls
// recording, the guard-state update and the rule bits answering what a case sets, and the motion helpers
// and the trail check of the file stubbed so that the steps that call them show each call (their own tests
// put the real routines back).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing {

class F17Test : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    namespace addr = guest::addr;
    StubAll({addr::Player_ResetByFrameFlag, addr::Player_LoadMoveCountByStrength, addr::CurObj_DispatchByte127,
             addr::CurObj_ClampToGlobalLimit, addr::F17_RisingAttack_SpawnEffect, addr::SoundCmd_StopHeldVoice});
    Answer(addr::Player_UpdateState127, new_guard_state_, Reply::Register);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (rules_ >> c.r3.u32) & 1; });
  }
  void Real(uint32_t address, vela::PPCFunc* routine) { Install(address, routine); }
  void SetP32(uint32_t offset, uint32_t v) { PutU32(kPlayer + offset, v); }
  uint32_t P32(uint32_t offset) const { return U32(kPlayer + offset); }
  int16_t PS16(uint32_t offset) const { return int16_t(P16(offset)); }

  int32_t new_guard_state_ = 0;
  uint64_t rules_ = 0;
};

}  // namespace pugil::testing
