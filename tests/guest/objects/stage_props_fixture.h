// The base of the stage props' tests: a synthetic work RAM with A5 on it, A6 on one of its pool objects, the
// props' routines and the object system's shared dispatchers installed, and the callees the props reach
// through the function table stubbed where a test asks for it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "guest/objects/pool/routines.h"
#include "guest/objects/stage_props/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace stage_props_test {

inline constexpr uint32_t kRam = 0x40030000u;
inline constexpr uint32_t kObject = kRam + 0x2500u;
inline constexpr uint32_t kObjectSize = 192;

class StagePropsTest : public pugil::testing::CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_pool);
    InstallTable(guest::routine_lists::objects_stage_props);
    PutU32(guest::arcade::work_ram::kBaseWord, kRam);
    arc().SetA(5, kRam);
    arc().SetA(6, kObject);
  }
  // A type's root entered as the pool runner enters it: D0 to D6 cleared and FA = 0.
  void RunRoot(uint32_t root) {
    for (int n = 0; n <= 6; ++n) arc().SetDL(n, 0);
    arc().SetFA(0);
    Call(root);
  }
  // The common motion step stands in as itself for the object at A6: velocity less acceleration, then the
  // 16.16 position moves by the velocity times 256.
  void StubAccelerateAndMove() {
    Stub(guest::addr::CurObj_AccelerateAndMove, [this](vela::PPCContext&, uint8_t*) {
      const uint32_t object = arc().A(6);
      for (uint32_t axis = 0; axis < 2; ++axis) {
        const uint16_t v = uint16_t(U16(object + 0x3C + 2 * axis) - U16(object + 0x40 + 2 * axis));
        PutU16(object + 0x3C + 2 * axis, v);
        PutU32(object + 0x08 + 4 * axis, U32(object + 0x08 + 4 * axis) + uint32_t(int32_t(int16_t(v)) * 256));
      }
    });
  }
  // The arcade random draw stands in with the bytes of `random_` in turn, `past_end` once they have run out;
  // `draws_` counts the draws.
  void StubRandomDraws(uint8_t past_end = 0) {
    Stub(guest::addr::Arcade_RandomByte, [this, past_end](vela::PPCContext&, uint8_t*) {
      arc().SetDB(0, draws_ < random_.size() ? random_[draws_] : past_end);
      ++draws_;
    });
  }
  // A jump table of the game's data naming `routines` in order.
  void LayJumpTable(uint32_t table, std::initializer_list<uint32_t> routines) {
    uint32_t at = table;
    for (uint32_t r : routines) {
      PutU32(at, r);
      at += 4;
    }
  }
  // Nothing but the object, the arcade registers and the stack changed since `before`.
  void ExpectOnlyObjectWrote(const pugil::testing::MemorySnapshot& before) {
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }

  std::vector<uint8_t> random_;
  size_t draws_ = 0;
};

}  // namespace stage_props_test
