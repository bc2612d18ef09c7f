// The fixture of the attack modules whose routines are called directly (the game reaches them only through
// its tables): the shared attack fixture with each routine called on a Caller of a synthetic routine, the
// test routines answering from the fixture's members, and a motion step that moves the player as the arcade
// program does (brake, then move).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/attacks/routines.h"
#include "runtime/vela/ppc/memory.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace attacks_direct {

namespace addr = guest::addr;
using Routine = void (*)(guest::Caller&, uint8_t*);

// The shared attack fixture with the player's frame on show and the tests every module asks (the reach
// checks, the landing, the random choice and the guard) answering from the fixture's members.
template <uint32_t kHandlerBase>
class AnsweringAttackTest : public pugil::testing::AttackTest<kHandlerBase> {
 protected:
  using Base = pugil::testing::AttackTest<kHandlerBase>;
  using Reply = typename Base::Reply;

  void SetUp() override {
    Base::SetUp();
    this->PutU32(Base::kPlayer + 0x1C, Base::kFrame);
    this->Answer(addr::Player_GrabReachCheck, reach_, Reply::Register);
    this->Answer(addr::Player_ReachCheckMode1, reach_, Reply::Register);
    this->Answer(addr::CurObj_CheckLanding, landed_, Reply::Register);
    this->Answer(addr::Player_RandomChoice, repeat_, Reply::Register);
    this->Answer(addr::Player_UpdateGuardState, guard_, Reply::Register);
  }

  int32_t reach_ = 0, landed_ = 0, repeat_ = 0, guard_ = 0;
};

template <uint32_t kHandlerBase>
class DirectAttackTest : public AnsweringAttackTest<kHandlerBase> {
 protected:
  using Answering = AnsweringAttackTest<kHandlerBase>;
  using Base = typename Answering::Base;
  using Base::arc, Base::base, Base::ctx, Base::CallsTo, Base::ClearCalls, Base::PutU8, Base::PutU16, Base::PutU32,
      Base::Stub, Base::U16, Base::kFrame, Base::kPlayer, Base::kStackTop, Base::S16, Base::PutMotion, Base::Motion;
  using Answering::reach_, Answering::landed_, Answering::repeat_, Answering::guard_;
  using Reply = typename Base::Reply;

  void SetUp() override {
    Answering::SetUp();
    PutU8(kPlayer + 0x12, 1);
    // The motion step brakes, then moves by the velocity words (16.16 positions).
    Stub(addr::CurObj_AccelerateAndMove, [](vela::PPCContext&, uint8_t* b) {
      const uint32_t p = guest::Arc(b).A(6);
      const uint16_t vx = uint16_t(vela::Load16(b, p + 0x3C) - vela::Load16(b, p + 0x40));
      const uint16_t vy = uint16_t(vela::Load16(b, p + 0x3E) - vela::Load16(b, p + 0x42));
      vela::Store16(b, p + 0x3C, vx);
      vela::Store16(b, p + 0x3E, vy);
      vela::Store32(b, p + 0x08, vela::Load32(b, p + 0x08) + uint32_t(int32_t(int16_t(vx))) * 256u);
      vela::Store32(b, p + 0x0C, vela::Load32(b, p + 0x0C) + uint32_t(int32_t(int16_t(vy))) * 256u);
    });
  }
  // The routine called as its caller calls it, on a fresh stack.
  void Run(Routine routine) { this->RunAreaRoutine(routine); }
  // The image word of the frame on show: its high byte (the end bit with it) and its mark.
  void PutImage(uint8_t high, uint8_t mark) {
    PutU8(kPlayer + 0x14, high);
    PutU8(kPlayer + 0x15, mark);
  }
  // The sound pairs asked for, in order.
  std::vector<uint32_t> Pairs() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayObjectSound)) out.push_back(c.d[1]);
    return out;
  }
  // The strength sounds asked for (D0's low byte), in order.
  std::vector<uint32_t> StrengthSounds() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayStrengthSound)) out.push_back(c.d[0] & 0xFF);
    return out;
  }
  static constexpr uint32_t Pair(uint32_t side0, uint32_t side1) { return (side1 << 16) | side0; }
};

}  // namespace attacks_direct
