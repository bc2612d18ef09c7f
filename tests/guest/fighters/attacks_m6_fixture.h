// The fixture of range M6's tests: a synthetic player and opponent, range M6's routines installed from the
// attacks list, and recording stubs for every service they call, the tests among them answering FR from
// the fixture's members.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace m6 {

namespace addr = guest::addr;

class M6AttackTest : public pugil::testing::AttackTest<0x82F60000u> {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    PutU32(kPlayer + 0x1C, kFrame);
    Answer(addr::Player_GrabReachCheck, reach_, Reply::Register);
    Answer(addr::Player_ReachCheckMode1, reach_, Reply::Register);
    Answer(addr::Player_ReachCheckIfAllowed, reach_, Reply::Register);
    Answer(addr::CurObj_NearGroundTest, near_ground_, Reply::Register);
    Answer(addr::CurObj_CheckLanding, landed_, Reply::Register);
    Answer(addr::Player_RandomChoice, repeat_, Reply::Register);
    Answer(addr::Player_UpdateGuardState, guard_, Reply::Register);
    Answer(addr::Player_ApplyHeldHit, knocked_out_, Reply::Register);
    Answer(addr::Opponent_CountDownWord7C, escaped_, Reply::Register);
    Answer(addr::CurObj_CountDownWord7C, hit_rate_, Reply::Register);
  }
  int32_t reach_ = 0, near_ground_ = 1, landed_ = 0, repeat_ = 0, guard_ = 0;
  int32_t knocked_out_ = 0, escaped_ = 0, hit_rate_ = 0;
};

}  // namespace m6
