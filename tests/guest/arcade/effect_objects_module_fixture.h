// The fixture of the effect modules' and stage objects' tests: a work RAM with the effect-object pool, the
// area's routines installed, and recording stubs for every routine of other areas that they call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/effect_objects/routines.h"
#include "tests/support/guest_fixture.h"

namespace effect_objects_module_fixture {

namespace ga = guest::addr;

inline constexpr uint32_t kWorkRam = 0x40000000u;
inline constexpr uint32_t kPool = kWorkRam + 0x1300;
inline constexpr uint32_t kPlayer1 = kWorkRam + 0x700, kPlayer2 = kWorkRam + 0xB00;
inline constexpr uint32_t kNodeTable = 0x83B852B0u, kEffectScene = 0x847FAFB8u;
inline constexpr uint32_t kRuleSetByte = 0x83A3876Du;
inline constexpr uint32_t kHitObject = kWorkRam + 0x2500 + 5 * 192;  // what Obj_Alloc hands out
inline constexpr uint32_t Slot(uint32_t k) { return kPool + 192 * k; }
inline constexpr uint32_t HashOf(uint32_t name) { return 0x7A000000u | (name & 0xFFFF); }

class ModuleTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_effect_objects);
    PutU32(guest::arcade::work_ram::kBaseWord, kWorkRam);
    arc().SetA(5, kWorkRam);
    for (const uint32_t target :
         {ga::HdEffect_Update, ga::CurObj_RunWhenPlayersIdle, ga::CurObj_TypeRoutine47, ga::Round_TickCountdown,
          ga::EffectObj_AdvanceStateAndStart, ga::EffectNode_Detach, ga::CurObj_SwitchAnimationKeepFrame,
          ga::CurObj_StartFrame, ga::CurObj_StepAnimation, ga::SoundCmd_PlayAtObjectVariantA2,
          ga::CurObj_StartAnimationFromList, ga::CurObj_MoveByOwnTable, ga::CurObj_CullAndDispatch,
          ga::Obj_FreeToList5C3, ga::EmitterGroup_Stop}) {
      Stub(target);
    }
    Stub(ga::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    Stub(ga::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = HashOf(uint32_t(c.r3.u64)); });
    Stub(ga::HdEffect_Spawn, [this](vela::PPCContext& c, uint8_t* m) {
      vela::Store32(m, uint32_t(c.r3.u64), spawned_node_);
    });
    Stub(ga::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) {
      uint8_t v = 0;
      if (!random_.empty()) {
        v = random_.front();
        random_.pop_front();
      }
      arc().SetDB(0, v);
    });
    auto alloc = [this](std::deque<uint32_t>& free) {
      if (free.empty()) {
        arc().SetDL(0, 0);
        arc().SetFR(0);
        return;
      }
      arc().SetA(4, free.front());
      free.pop_front();
      arc().SetDL(0, 1);
      arc().SetFR(1);
    };
    Stub(ga::Obj_Alloc, [this, alloc](vela::PPCContext&, uint8_t*) { alloc(pool60_); });
    Stub(ga::Obj_AllocFromList5C6, [this, alloc](vela::PPCContext&, uint8_t*) { alloc(list16_); });
  }

  // Runs a routine of the area with A6 = `object`, from a clean call list.
  void RunAt(uint32_t routine, uint32_t object) {
    arc().SetA(6, object);
    ctx().r1.u64 = kStackTop;
    ClearCalls();
    CallGuest(routine);
  }
  std::vector<uint32_t> CallTargets() const { return pugil::testing::Targets(Calls()); }

  uint64_t gate_ = 1;
  uint32_t spawned_node_ = 0;
  std::deque<uint8_t> random_;
  std::deque<uint32_t> pool60_;
  std::deque<uint32_t> list16_;
};

}  // namespace effect_objects_module_fixture
