// The set-up of the special-move files' move-program tests: the attack programs' fixture with the move programs
// installed, a free pool object, and the answers of the landing, reach and attack-button tests and of the
// random byte set per case.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace pugil::testing {

class SpecialsTest : public AttackTest<> {
 protected:
  static constexpr uint32_t kObject = kRam + 0x2000;  // the pool object a firing state takes
  static constexpr uint32_t kNoShotFlags = 0x83C19C40u, kRuleSet = 0x83A3876Du;

  void SetUp() override {
    AttackTest<>::SetUp();
    InstallTable(guest::routine_lists::fighters_specials);
    namespace addr = guest::addr;
    StubAll({addr::CurObj_MoveUnlessFrozen, addr::Player_SideMatchesRam3F0});
    free_ = true;
    landed_ = 0;
    reach_ = 0;
    pressed_ = 0;
    random_ = 0;
    StubPoolObject(kObject, free_);
    Answer(addr::CurObj_CheckLanding, landed_, Reply::Register);
    Answer(addr::GorrathFixMoveHelperHook, reach_);
    Answer(addr::Player_ReadAttackButton, pressed_, Reply::Register);
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDW(0, random_); });
  }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }
  // The targets among `watched`, in the order they were called.
  std::vector<uint32_t> Targets(std::initializer_list<uint32_t> watched) const {
    std::vector<uint32_t> out;
    for (const auto& call : Calls())
      for (uint32_t w : watched)
        if (call.target == w) out.push_back(w);
    return out;
  }
  uint8_t P8(uint32_t offset) const { return U8(kPlayer + offset); }
  uint16_t P16(uint32_t offset) const { return U16(kPlayer + offset); }
  void SetP8(uint32_t offset, uint8_t v) { PutU8(kPlayer + offset, v); }
  void SetP16(uint32_t offset, uint16_t v) { PutU16(kPlayer + offset, v); }
  // The voice requests made: D1 (the id) and D3 (the parameter) of each, with D2 (the pan).
  struct Voice {
    uint32_t d1, d2, d3;
    bool operator==(const Voice&) const = default;
  };
  std::vector<Voice> Voices() const {
    std::vector<Voice> out;
    for (const auto& c : CallsTo(guest::addr::SoundCmd_RequestFromRegisters)) out.push_back({c.d[1], c.d[2], c.d[3]});
    return out;
  }
  // The shared button tests answer from the player's input words (+0x390 now, +0x392 the last frame) as the
  // game's do: the bits of D1.w newly pressed (or newly released) into D0.w, FR = D0.w.
  void StubButtonTestsFromInput() {
    namespace addr = guest::addr;
    for (auto [routine, press] : {std::pair{addr::Player_TestNewPress, true},
                                  std::pair{addr::Player_TestNewRelease, false}}) {
      Stub(routine, [this, press](vela::PPCContext&, uint8_t* b) {
        guest::Arc arc(b);
        const uint16_t now = P16(0x390), last = P16(0x392);
        const uint16_t found = uint16_t((press ? now & ~last : last & ~now) & arc.DW(1));
        arc.SetDW(0, found);
        arc.SetFA(0);
        arc.SetFR(int16_t(found));
      });
    }
  }
  std::pair<uint32_t, uint32_t> PlayerBytes(uint32_t from, uint32_t size) const { return {kPlayer + from, size}; }
  std::pair<uint32_t, uint32_t> Registers() const { return {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}; }
  std::pair<uint32_t, uint32_t> Stack() const { return {kStackTop - 0x2000, 0x2000}; }

  bool free_ = true;
  int32_t landed_ = 0, reach_ = 0, pressed_ = 0;
  uint16_t random_ = 0;
};

}  // namespace pugil::testing
